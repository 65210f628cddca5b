#include "support/Sandbox.h"

#include "Platform/Core/OpenUrl.h"

#include "support/FakeWebEngine.h"

#include <QDir>
#include <QStandardPaths>

// The network's path is worked out before `HOME` changes; afterwards it would point into the
// temporary home.
Sandbox::Sandbox(int& argc, char** argv)
{
    // The local service's person network, which scripts/install-packages.sh fetched into the user's own data home.
    if (qEnvironmentVariableIsEmpty("MATTECRAFT_PERSON_NETWORK"))
        qputenv("MATTECRAFT_PERSON_NETWORK", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                                 .append("/mattecraft/Models/selfie_segmentation.tflite")
                                                 .toUtf8());
    qputenv("HOME", m_home.path().toUtf8());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "MATTECRAFT_SETTINGS", "LANGUAGE"})
        qunsetenv(name);
    // A runtime folder must belong to its user alone, so the mode is 0700.
    QDir(m_home.path()).mkdir("run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_home.filePath("run").toUtf8());
    // Keeps tests away from the user's own secret service.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");

    m_application = std::make_unique<QApplication>(argc, argv);
    WebView::setEngineFactory([](const WebDecisions& decisions) { return new FakeWebEngine(decisions); },
                              FakeWebEngine::kUserAgent);
    OpenUrl::setOpener([](const QUrl& url, const Action&) {
        openedUrls().append(url);
        return true;
    });
}

QList<QUrl>& Sandbox::openedUrls()
{
    // Static, so the list is shared and grows over the whole process unless a test clears it.
    static QList<QUrl> urls;
    return urls;
}
