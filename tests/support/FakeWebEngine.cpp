/*
 * Stands in for a browser engine whose loads stay open until the test calls finish or fail. A
 * request goes through navigate, which consults the decisions and updates the history, and then
 * show, which emits the signals of a starting load.
 */
#include "support/FakeWebEngine.h"

namespace {

QPointer<FakeWebEngine> latestEngine;

} // namespace

FakeWebEngine::FakeWebEngine(const WebDecisions& decisions) : m_decisions(decisions)
{
    latestEngine = this;
}

FakeWebEngine* FakeWebEngine::latest()
{
    return latestEngine;
}

void FakeWebEngine::finish(const QString& title)
{
    m_isLoading = false;
    emit committed();
    emit titleChanged(title);
    emit progressChanged(1);
    emit finished();
}

void FakeWebEngine::fail(int code, const QString& message)
{
    m_isLoading = false;
    emit failed(code, message);
}

void FakeWebEngine::follow(const QUrl& url, bool inNewWindow)
{
    navigate({url, true, inNewWindow});
}

void FakeWebEngine::stop()
{
    if (m_isLoading)
        fail(WebError::kCancelled, {});
}

void FakeWebEngine::navigate(const WebNavigation& navigation)
{
    const bool isAllowed = !m_decisions.allowsNavigation || m_decisions.allowsNavigation(navigation);
    if (!isAllowed || navigation.wantsNewWindow || !navigation.url.scheme().startsWith("http"))
        return;
    // Drops the forward entries: after going back from b to a in the history a, b, loading c
    // leaves a, c. Loading the current address again adds no entry.
    m_history.resize(m_position + 1);
    if (!m_history.endsWith(navigation.url))
        m_history << navigation.url;
    show(m_history.size() - 1);
}

void FakeWebEngine::show(qsizetype position)
{
    latestEngine = this;
    m_position = position;
    m_isLoading = true;
    loads << m_history.value(position);
    emit urlChanged(loads.last());
    emit started();
    emit progressChanged(0.1);
}
