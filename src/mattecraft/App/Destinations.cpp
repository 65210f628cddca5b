/*
 * Fills the shared PhotoDestinations with one factory for each place a photo can go, so that a
 * picker can open a screen without including its class. A factory builds a fresh screen on each
 * call and passes its ownership to the caller. Installing again simply replaces the factories.
 */
#include "mattecraft/App/Destinations.h"

#include "mattecraft/Sections/IDCardMade/QFIDCardMadeController.h"
#include "mattecraft/Sections/Main/Eraser/Batch/QFBatchEraserVC.h"
#include "mattecraft/Sections/Main/Eraser/Controller/QFPhotoPreViewController.h"
#include "mattecraft/Sections/RemoveMosaic/QFRemoveMosaicController.h"
#include "mattecraft/Sections/photoClear/QFPhotoClearViewController.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"

void installPhotoDestinations()
{
    PhotoDestinations& destinations = PhotoDestinations::shared();
    destinations.editor = [](const auto& option) { return std::make_unique<QFPhotoPreViewController>(option); };
    destinations.idPhotoMaker = [](const auto& standard) { return std::make_unique<QFIDCardMadeController>(standard); };
    destinations.batch = [](const auto& manager, const QList<Asset>& assets, const ShowPhotoToCutType& type) {
        // The constructor takes just the manager and the assets, so the type has to be set before
        // the screen is handed out.
        auto screen = std::make_unique<QFBatchEraserVC>(manager, assets);
        screen->type = type;
        return screen;
    };
    destinations.markRemoval = [](const auto& photo) { return std::make_unique<QFRemoveMosaicController>(photo); };
    destinations.clarity = [](const PhotoAsset& asset) {
        auto screen = std::make_unique<QFPhotoClearViewController>();
        screen->asset = asset;
        return screen;
    };
}
