#include "Platform/Core/EndSignals.h"
#include "Platform/Core/InstanceLock.h"
#include "Platform/Core/Settings.h"
#include "Platform/Memory/Allocator.h"
#include "Platform/UI/Images.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/App/AppDelegate.h"
#include "mattecraft/App/QFLaunchViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
/// The web engine, loaded for its user agent, keeps what its own threads allocated until the process ends, and so
/// does the font configuration that it reads (whose stacks end in that library).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}
#endif

namespace {

/// EX_TEMPFAIL, as the local service ends when another holds its folder.
constexpr int kAlreadyRunning = 75;

/// Says why the app ends before it has touched any of its files: in the terminal, and in a dialog where there is a
/// screen to show it on.
int refuseToStart(const Error& error)
{
    const bool isHeld = error.code == InstanceLock::kHeld;
    const QString message = isHeld ? QFLang("key_alreadyRunning") : QFLang("key_cannotStart").arg(error.message);
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    if (QGuiApplication::platformName() != "offscreen") {
        QMessageBox box(isHeld ? QMessageBox::Information : QMessageBox::Critical, QFLang("key_lunch_appname"), message,
                        QMessageBox::Ok);
        // Qt's own words for its buttons would be English whatever the app's language.
        box.button(QMessageBox::Ok)->setText(QFLang("key_alert_suer"));
        box.setObjectName("refusalDialog");
        const QPixmap logo = QPixmap::fromImage(imageNamed("toplogo", {48, 48}));
        box.setIconPixmap(logo);
        box.setWindowIcon(logo);
        QObject::connect(&box, &QMessageBox::finished, qApp, &QCoreApplication::quit);
        box.show();
        QApplication::exec();
    }
    return isHeld ? kAlreadyRunning : 1;
}

} // namespace

/// Usage: mattecraft [PHOTO_FOLDER]
int main(int argc, char** argv)
{
    // As the service does: a photo's buffers keep their pages from one edit to the next.
    setUpAllocator();
    const QApplication application(argc, argv);
    quitOnEndSignals();
    // Before anything reads or writes the app's files, which a second copy would share.
    const Result<std::unique_ptr<InstanceLock>> lock = InstanceLock::take();
    if (!lock)
        return refuseToStart(lock.error());
    if (const QString photos = QApplication::arguments().value(1); !photos.isEmpty())
        Settings::set("photos/folder", photos);

    AppDelegate delegate;
    delegate.launch();
    showLaunchScreen();
    return QApplication::exec();
}
