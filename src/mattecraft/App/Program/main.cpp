#include "Platform/Core/EndSignals.h"
#include "Platform/Core/Settings.h"
#include "Platform/Memory/Allocator.h"
#include "mattecraft/App/AppDelegate.h"
#include "mattecraft/App/QFLaunchViewController.h"

#include <QApplication>

/// Usage: mattecraft [PHOTO_FOLDER]
int main(int argc, char** argv)
{
    // As the service does: a photo's buffers keep their pages from one edit to the next.
    setUpAllocator();
    const QApplication application(argc, argv);
    quitOnEndSignals();
    if (const QString photos = QApplication::arguments().value(1); !photos.isEmpty())
        Settings::set("photos/folder", photos);

    AppDelegate delegate;
    delegate.launch();
    showLaunchScreen();
    return QApplication::exec();
}
