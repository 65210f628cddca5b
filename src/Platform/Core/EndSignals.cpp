/*
 * Turns three signals into an orderly exit: the handler raises an eventfd counter, and a notifier
 * on the main loop answers it. It needs qApp to exist.
 */
#include "Platform/Core/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/eventfd.h>

void quitOnEndSignals()
{
    // A handler may do next to nothing, so it only wakes the main loop.
    static const int bell = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (bell < 0)
        return;
    auto* listener = new QSocketNotifier(bell, QSocketNotifier::Read, qApp);
    QObject::connect(listener, &QSocketNotifier::activated, listener, [listener] {
        // The counter is not read back, so the descriptor stays readable and would otherwise fire
        // again.
        listener->setEnabled(false);
        QCoreApplication::exit(0);
    });

    struct sigaction action = {};
    action.sa_handler = [](int) { eventfd_write(bell, 1); };
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}
