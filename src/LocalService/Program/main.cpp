#include "LocalService/MemoryReserve.h"
#include "LocalService/Service.h"
#include "Platform/Memory/Allocator.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <pthread.h>
#include <sys/resource.h>
#include <sysexits.h>

#include <csignal>
#include <iostream>

namespace {

/// A thread's stack where the address space is bounded: each reserves its addresses whole, and at the default 8 MiB
/// the service's threads took some 450 MB of them. Its handlers and tasks keep their data on the heap.
constexpr size_t kBoundedStack = 2 << 20;
/// What the service maps as it starts in a bounded address space, its threads' stacks and glibc's heaps among them,
/// with room for a few requests: below it, a thread would fail to start.
constexpr rlim_t kLeastAddressSpace = rlim_t(768) << 20;

/// Sets a bounded address space up for the threads to come. False where it is too small to start in.
bool fitAddressSpace()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    if (limit.rlim_cur < kLeastAddressSpace) {
        std::cerr << "Not enough memory: the address space is bounded to " << (limit.rlim_cur >> 20)
                  << " MiB, and the local service needs " << (kLeastAddressSpace >> 20) << " MiB at least\n";
        return false;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kBoundedStack);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Blocked before any thread starts, so that they all leave these signals to `sigwait`.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endSignals, signal);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    if (!fitAddressSpace())
        return EX_OSERR;
    setUpAllocator();
    LocalService::MemoryReserve::setUp();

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
