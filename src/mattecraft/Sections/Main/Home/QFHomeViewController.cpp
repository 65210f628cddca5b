/*
 * Builds the home tab: a picture at the back and, over it, a scrolling column with a header, two
 * large cards and a row of three small ones. Taps lead to the photo picker, the ID-photo screen or
 * the guide to photo clearing, and are logged. The user's album is loaded at the start only if
 * access to the library has already been given; otherwise the first pick that passes the
 * authorization check starts it. From then on each change in the library loads the album again.
 */
#include "mattecraft/Sections/Main/Home/QFHomeViewController.h"

#include "Platform/Core/Console.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Photos/PhotoLibrary.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/ScrollView.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/IDCardMade/QFIDPhotoHomeVC.h"
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"
#include "mattecraft/Sections/photoClear/QFPhotoClearGuideViewController.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"

#include <QDir>

using QFEraserBehaviorLog::Event;

void QFHomeViewController::viewDidLoad()
{
    QFBaseViewController::viewDidLoad();
    setNavigationBarHidden(true);
    buildCards();

    if (isGranted(PhotoLibrary::shared().authorizationStatus()))
        followPhotoLibrary();
    QFEraserNetwork::shared().startMonitoring();
    // The folder is empty when there is no documents folder, and then nothing is created. `mkpath`
    // also makes missing parents and accepts a folder that already exists.
    if (const QString packages = QFFileTools::packagesFolder(); !packages.isEmpty())
        QDir().mkpath(packages);
    NotificationCenter::shared().observe(QFNetworkDidChangeNotification, this, [] { printLine("has network"); });
}

void QFHomeViewController::buildCards()
{
    setBackground(QColor(0xF6F6F6));
    // Created before the scroll view, so it lies beneath it. It is not part of the column, which
    // is why its size is set by hand.
    auto* backdrop = new ImageView(this, imageNamed("home_background"), ContentMode::aspectFill);
    backdrop->resize(width(), backdrop->sizeHint().height());

    auto* tableView = named(new ScrollView(this), "homeCards");
    tableView->setShowsIndicator(false);
    makeColumn(this)->addWidget(tableView);
    QWidget* content = tableView->content();
    QVBoxLayout* rows = makeColumn(content);

    rows->addWidget(new QFHomeHeaderView(content));
    const FeatureCard cutout{QFLang("one_click_cutout"), QFLang("describe1"), "home_cell_green", "home_cell_switch"};
    rows->addWidget(new QFHomeTypeTableViewCell(content, "cell_0", cutout, [this] {
        pickPhotos(ShowPhotoToCutType::removeBackground);
        QFEraserBehaviorLog::log(Event::click_home_one_click_cutout);
    }));
    const FeatureCard white{QFLang("one_click_white_bg"), QFLang("describe2"), "home_cell_blue", "home_cell_clothes"};
    rows->addWidget(new QFHomeTypeTableViewCell(content, "cell_1", white, [this] {
        pickPhotos(ShowPhotoToCutType::whiteBackground);
        QFEraserBehaviorLog::log(Event::click_home_one_click_white_bg);
    }));
    rows->addWidget(
        named(new QFHomeEntranceTableViewCell(content, std::bind_front(&QFHomeViewController::handleEntrance, this)),
              "cell_2"));
    // Takes up the spare height on a tall screen, so that the cards stay together at the top.
    rows->addStretch();
}

void QFHomeViewController::handleEntrance(QFHomeEntranceTableViewCell::Tag tag)
{
    switch (tag) {
    case QFHomeEntranceTableViewCell::idPhoto:
        openIDPhotoHome();
        QFEraserBehaviorLog::log(Event::click_home_IDphoto_button);
        break;
    case QFHomeEntranceTableViewCell::retouch:
        pickPhotos(ShowPhotoToCutType::mosaic);
        QFEraserBehaviorLog::log(Event::click_home_retouch_button);
        break;
    case QFHomeEntranceTableViewCell::photoClear:
        QFEraserBehaviorLog::log(Event::click_home_clear_portrait);
        // Only the key's presence counts, not its value. Until it is stored, a tap opens the guide
        // instead of the picker.
        if (UserDefaults::shared().contains(kFirstPhotoClearKey))
            pickPhotos(ShowPhotoToCutType::clear);
        else
            navigationController()->push(std::make_unique<QFPhotoClearGuideViewController>());
        break;
    }
}

// The type is captured by value because the answer may come after the caller's object is gone.
// Access may have been granted just now, so the album is followed from here too.
void QFHomeViewController::pickPhotos(const ShowPhotoToCutType& type)
{
    checkPhotoAuthorization(*this, [this, type](bool isLimited) {
        followPhotoLibrary();
        pushAssetPicker(*this, type, isLimited);
    });
}

void QFHomeViewController::openIDPhotoHome()
{
    QFEraserBehaviorLog::log(Event::click_home_iDphoto2);
    auto screen = std::make_unique<QFIDPhotoHomeVC>();
    // Empty while the album is still loading, or when there is none.
    screen->userAlbum = m_userAlbum;
    navigationController()->push(std::move(screen));
}

void QFHomeViewController::followPhotoLibrary()
{
    // Each pick comes through here. A live connection tests as true, so a second one is never made
    // and a change loads the album once.
    if (m_libraryChanges)
        return;
    m_libraryChanges =
        connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, this, &QFHomeViewController::loadUserAlbum);
    loadUserAlbum();
}

void QFHomeViewController::loadUserAlbum()
{
    // Dropped before the request, so `userAlbum` gives nothing, rather than an outdated album,
    // until the answer arrives. The first album in the answer is kept; an empty list leaves none.
    m_userAlbum.reset();
    QFPhotoLibraryManager::shared().requestAuthorization(
        guarded(this, [this](const QFAlbumList& albums, bool) { m_userAlbum = albums.value(0); }));
}
