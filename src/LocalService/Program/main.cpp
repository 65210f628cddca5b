#include "LocalService/Service.h"
#include "Platform/Memory/Allocator.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <sysexits.h>

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    // Blocked before any thread starts, so that they all leave these signals to `sigwait`.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    setUpAllocator();

    // Drawing templates needs fonts, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription("Stands in for Matte Craft's web services, on this machine only.");
    parser.addHelpOption();
    parser.addOption({"data", "The folder for its state and for the app's settings.ini.", "DIR"});
    parser.addOption({"port", "The port to listen on, in place of a free one.", "N", "0"});
    parser.process(application);
    bool isPort = false;
    const int port = parser.value("port").toUShort(&isPort);
    if (parser.value("data").isEmpty() || !isPort)
        parser.showHelp(EXIT_FAILURE);

    const auto service = LocalService::Service::start({.dataFolder = parser.value("data"), .port = port});
    if (!service) {
        std::cerr << service.error().message.toStdString() << '\n';
        // Apart from other failures, so that a script can tell the user that a service is already running.
        return service.error().code == LocalService::FolderLock::kHeld ? EX_TEMPFAIL : EXIT_FAILURE;
    }
    std::cout << "listening on " << (*service)->url().toStdString() << std::endl;

    int received = 0;
    sigwait(&endSignals, &received);
    return EXIT_SUCCESS;
}
