/*
 * Runs a TaskQueue on tasks that block until they are let go, so that the set of those started can
 * be compared with what the limits allow. The first test goes through a table of queues, each with
 * steps that release some tasks and check which have started; the second stops a queue with one
 * task running and one waiting. The tasks point to a Gates, which is declared before the queue and
 * so outlives it.
 */
#include "LocalService/TaskQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <set>

using LocalService::TaskQueue;
using namespace std::chrono_literals;
using testing::UnorderedElementsAreArray;

namespace {

/// Tasks that say when they start and then wait until they are let go.
class Gates {
public:
    std::function<void()> task(const std::string& name)
    {
        return [this, name] {
            std::unique_lock lock(m_mutex);
            m_started.insert(name);
            m_changed.notify_all();
            // Waiting frees the mutex for the other tasks. A name released before its task starts
            // is remembered, so that task passes at once.
            m_changed.wait(lock, [&] { return m_released.contains(name); });
        };
    }

    void release(const std::string& name)
    {
        const std::lock_guard lock(m_mutex);
        m_released.insert(name);
        // Tasks and the checking thread wait on the same condition, so waking just one might wake
        // the wrong one.
        m_changed.notify_all();
    }

    /// Once the expected have started, and a moment more for any others.
    std::set<std::string> startedOnceThese(const std::set<std::string>& expected)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return std::ranges::includes(m_started, expected); });
        // Never satisfied, so it waits the full 50 ms with the mutex free, in which a task that
        // started wrongly would show itself.
        m_changed.wait_for(lock, 50ms, [] { return false; });
        return m_started;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_started;
    std::set<std::string> m_released;
};

struct Step {
    /// Those let go before the check.
    std::set<std::string> released;
    // All started so far, those released included, as names stay in m_started.
    std::set<std::string> started;
};

struct Case {
    const char* name;
    TaskQueue::Limits limits;
    /// Name, owner and bytes of each task, in the order added.
    std::vector<std::tuple<std::string, QString, qint64>> tasks;
    std::vector<Step> steps;
};

} // namespace

TEST(TaskQueueTest, TasksStartAsTheirOwnersAndTheMemoryAllow)
{
    // In the third case a1 holds 60 of 100, so b1's 60 must wait, and c1 waits behind it though
    // its 30 would fit; once a1 ends, b1 and c1 take 90.
    const std::vector<Case> cases{
        {"An owner has two workers at most, and the others go on",
         {.workers = 4, .bytes = 100},
         {{"a1", "a", 0}, {"a2", "a", 0}, {"a3", "a", 0}, {"a4", "a", 0}, {"b1", "b", 0}},
         {{{}, {"a1", "a2", "b1"}},
          {{"a1"}, {"a1", "a2", "a3", "b1"}},
          {{"a2", "a3"}, {"a1", "a2", "a3", "a4", "b1"}}}},
        {"No more workers than there are",
         {.workers = 2, .bytes = 100},
         {{"a1", "a", 0}, {"b1", "b", 0}, {"c1", "c", 0}},
         {{{}, {"a1", "b1"}}, {{"b1"}, {"a1", "b1", "c1"}}}},
        {"A task waits for room, and what comes after it waits too",
         {.workers = 8, .bytes = 100},
         {{"a1", "a", 60}, {"b1", "b", 60}, {"c1", "c", 30}},
         {{{}, {"a1"}}, {{"a1"}, {"a1", "b1", "c1"}}}},
        {"Those of an owner at its limit hold nobody back",
         {.workers = 8, .bytes = 100},
         {{"a1", "a", 40}, {"a2", "a", 40}, {"a3", "a", 90}, {"b1", "b", 20}},
         {{{}, {"a1", "a2", "b1"}}}},
        {"A task larger than the whole room runs alone",
         {.workers = 8, .bytes = 100},
         {{"a1", "a", 10}, {"b1", "b", 1000}, {"c1", "c", 10}},
         {{{}, {"a1"}}, {{"a1"}, {"a1", "b1"}}, {{"b1"}, {"a1", "b1", "c1"}}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Gates gates;
        TaskQueue queue(test.limits);
        for (const auto& [name, owner, bytes] : test.tasks)
            queue.add({owner, bytes, gates.task(name)});
        for (const Step& step : test.steps) {
            std::ranges::for_each(step.released, std::bind_front(&Gates::release, &gates));
            EXPECT_THAT(gates.startedOnceThese(step.started), UnorderedElementsAreArray(step.started));
        }
        // Some cases end with tasks still blocked, which would never return; releasing a name
        // twice changes nothing.
        for (const auto& [name, owner, bytes] : test.tasks)
            gates.release(name);
    }
}

TEST(TaskQueueTest, StoppingDropsWhatWaitsAndWaitsForWhatRuns)
{
    Gates gates;
    TaskQueue queue({.workers = 1});
    std::atomic<bool> isDone = false;
    queue.add({"a", 0, [&] {
                   gates.task("a1")();
                   isDone = true;
               }});
    queue.add({"b", 0, gates.task("b1")});
    ASSERT_EQ(gates.startedOnceThese({"a1"}), std::set<std::string>{"a1"});
    EXPECT_EQ(queue.count(), 2);

    // stop() blocks this thread until a1 returns, so another has to release it.
    std::thread releaser([&] {
        std::this_thread::sleep_for(50ms);
        gates.release("a1");
    });
    queue.stop();
    releaser.join();

    EXPECT_TRUE(isDone);
    EXPECT_EQ(queue.count(), 0);
    queue.add({"c", 0, gates.task("c1")});
    EXPECT_EQ(queue.count(), 0);
}
