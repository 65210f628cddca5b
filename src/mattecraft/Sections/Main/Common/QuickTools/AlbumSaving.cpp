/*
 * Writes pictures into the photo album one after another and reports the outcome. saveToAlbum has
 * the user log in if necessary and then starts a Saving, which alternates between encoding in the
 * background and writing, until its list is empty or a write fails. A flag attached to the screen
 * marks a run in progress: the constructor sets it and end clears it. The functions below choose
 * the file format and make the button for the bar.
 */
#include "mattecraft/Sections/Main/Common/QuickTools/AlbumSaving.h"

#include "Platform/Core/Attached.h"
#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Photos/PhotoLibrary.h"
#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"

#include <QCoreApplication>

namespace {

struct SavingState : QObject {
    bool isUnderWay = false;
};

/// One call of `saveToAlbum`. It outlives its screen, and deletes itself when it is over.
class Saving : public QObject {
public:
    // The application is the parent, not the screen, so the run survives the screen. Screen and
    // toast are held by QPointer and tested before use for the same reason.
    Saving(Screen& screen, QList<AlbumPicture> pictures, Action didSaveAll)
        : QObject(qApp), m_screen(&screen), m_pictures(std::move(pictures)), m_didSaveAll(std::move(didSaveAll)),
          m_toast(Toast::showLoading(QFLang("key_album_saving"), &screen))
    {
        attached<SavingState>(screen).isUnderWay = true;
    }

    void saveNext()
    {
        // Also the way out for a call without pictures, which counts as a success.
        if (m_pictures.isEmpty())
            return succeed();
        // The next picture is encoded only after this one is written, which keeps the order and
        // holds one encoded file at a time.
        runInBackground(this, m_pictures.first().encode, [this](const QByteArray& data) {
            PhotoLibrary::shared().saveImageData(data, guarded(this, std::bind_front(&Saving::didWrite, this)));
        });
    }

private:
    void didWrite(const Result<PhotoAsset>& saved)
    {
        if (!saved)
            return fail(saved.error());
        // Removed only once written. The local copy keeps the callback alive while it runs.
        const AlbumPicture picture = m_pictures.takeFirst();
        if (m_screen)
            notify(picture.didSave);
        saveNext();
    }

    void succeed()
    {
        // The flag is cleared before didSaveAll runs, so that the action may start another save.
        // The members remain usable here, because deleteLater waits for the event loop.
        end();
        notify(m_didSaveAll);
        // The sheet needs a visible screen to stand on; a user who has moved on gets a toast that
        // is tied to no screen.
        if (!m_screen || !m_screen->isOnScreen()) {
            Toast::showSuccess(QFLang("key_alert_saved"));
            return;
        }
        QFKTAlertView::showAttributedAlert(
            m_screen, QFLang("key_alert_saved"), imageNamed("alreadsaveicon"), QFLang("key_alert_gohome"),
            QFLang("key_close"),
            guarded(m_screen.data(), [screen = m_screen] { screen->navigationController()->popToRoot(); }));
    }

    void fail(const Error& error)
    {
        end();
        QFCommonBridge::QFLocalLog::info("图片保存错误信息 + " + error.message);
        Toast::showError(QFLang("save_failed"));
    }

    void end()
    {
        if (m_toast)
            m_toast->dismiss();
        if (m_screen)
            attached<SavingState>(*m_screen).isUnderWay = false;
        deleteLater();
    }

    QPointer<Screen> m_screen;
    QList<AlbumPicture> m_pictures;
    Action m_didSaveAll;
    QPointer<Toast> m_toast;
};

} // namespace

void saveToAlbum(Screen& screen, const QList<AlbumPicture>& pictures, Action didSaveAll)
{
    // The wait covers neither the bar nor the keyboard.
    if (attached<SavingState>(screen).isUnderWay)
        return;
    // The pictures and the action are copied, as a login may delay the start beyond this call. The
    // screen is held by reference, which works because requestLogin drops the action once its
    // opener is gone.
    const auto save = [=, &screen] { (new Saving(screen, pictures, didSaveAll))->saveNext(); };
    if (UserCenter::shared().isLogin)
        save();
    else
        requestLogin(&screen, save);
}

bool isSeeThrough(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return false;
    // In this format each pixel is one QRgb with its alpha unmultiplied, which the cast below
    // relies on.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        // One pixel with an alpha of 254 is enough, and the search stops there. An opaque picture
        // is read to its end.
        if (std::any_of(row, row + pixels.width(), [](QRgb pixel) { return qAlpha(pixel) < 255; }))
            return true;
    }
    return false;
}

QByteArray albumFile(const QImage& picture)
{
    return isSeeThrough(picture) ? ImageCodec::encodePng(picture) : ImageCodec::encodeJpeg(picture, 1);
}

Button* addSaveItem(Screen& screen, const QString& title, Action onTap)
{
    const ButtonLook look{
        .font = systemFont(14, QFont::Medium), .textColor = Qt::white, .backdrop = {Theme::current().accent, 4}};
    auto* button = new Button(&screen, "save", title, look, std::move(onTap));
    // Leaves 12 points on either side of the title: a text 40 wide gives a button of 64.
    button->setFixedSize(textWidth(title, look.font) + 24, 28);
    button->setEnabled(false);
    screen.navigationBar().setRightItems({button});
    return button;
}
