#pragma once

#include "Platform/Photos/PhotoAsset.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// The base of the screens that have the service retouch one photo of the library.
class RetouchScreen : public QFBaseViewController {
protected:
    struct Retouched {
        QImage image;
    };

    /// Shows a wait, then hands the upright photo on, at most 2048 pixels a side. Otherwise it says what is wrong.
    void loadPhoto(const std::optional<PhotoAsset>& asset, std::function<void(const QImage&)> completion);

    /// A completion for the retouching roads that downloads their result. `completion` gets nothing on any failure.
    std::function<void(const std::optional<QUrl>&)>
    downloading(std::function<void(const std::optional<Retouched>&)> completion);

    /// Covers the screen's content with a message, and with the button "emptyAction" if there is a `retry`.
    void showFailure(const QString& text, Action retry = {});

    /// Whether the result shown would be lost by leaving. While it would, leaving asks first.
    void setResultUnsaved(bool isUnsaved) { m_isResultUnsaved = isUnsaved; }
    /// Writes the result into the album, unless it is there already and unchanged since: then it only says so.
    void saveResult(const QImage& result, Action didSaveAll = {});
    bool shouldPop(bool byGesture) override;

private:
    bool m_isResultUnsaved = false;
};
