/*
 * Queues actions on the application's event loop and counts pending work. Each queued action
 * carries a `PendingWork`, so the count drops only once it has run or been discarded; without an
 * application it is dropped at once.
 */
#include "Platform/Core/MainQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

std::atomic<int> pendingCount = 0;

} // namespace

bool isMainThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

void postToMain(Action action)
{
    if (qApp)
        QMetaObject::invokeMethod(
            qApp, [action = std::move(action), pending = PendingWork()] { action(); }, Qt::QueuedConnection);
}

void postToMain(const QObject* context, Action action)
{
    postToMain(guarded(context, std::move(action)));
}

PendingWork::PendingWork()
{
    ++pendingCount;
}

PendingWork::PendingWork(const PendingWork&) : PendingWork() {}

PendingWork::~PendingWork()
{
    --pendingCount;
}

int PendingWork::count()
{
    return pendingCount;
}
