// An explorer pane's worker on real threads: the events it takes are applied in order on the
// worker, the latest one standing for a burst, and a close while workers are inside slow steps
// ends each of them at its next check, after the step.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "explorer/model/ExplorerPaneWorker.h"

namespace explorerworkertest {
namespace {

// What the workers' steps did, readable from the test's thread.
class Record {
public:
    void add(const std::string& line) {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_lines.push_back(line);
        }
        m_changed.notify_all();
    }
    // Waits until the record holds that many lines; the lines.
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_lines.size() >= count; });
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// A gate the steps wait at until the test opens it.
class Gate {
public:
    void pass() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_open; });
    }
    void open() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

ExplorerEvent eventAt(const char16_t* path, std::int32_t code = ExplorerEvent::Saved) {
    ExplorerEvent event;
    event.code = code;
    event.path = kestrel::WideString(path);
    return event;
}

std::string textOf(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* at = text.c_str(); at != nullptr && *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

const ExplorerEventReceiver kNetworkPane{};

TEST(ExplorerPaneWorkers, TheWorkerAppliesWhatThePaneTakesAndOnlyThat) {
    CExplorerPaneWorker worker;
    Record record;
    Gate gate;
    std::jthread thread([&](std::stop_token stop) {
        worker.Run(
            [&](const ExplorerEvent& event, const std::function<bool()>&) {
                record.add(textOf(event.path));
                if (textOf(event.path) == "first") {
                    gate.pass();
                }
            },
            stop);
    });
    worker.OnChangeEvent(eventAt(u"first"), kNetworkPane);
    EXPECT_EQ(record.waitFor(1), std::vector<std::string>{"first"});
    EXPECT_EQ(worker.GetPaneStatus(), CExplorerPaneWorker::Applying);
    // While the first is applied: a burst, an event the pane ignores, and the burst's last.
    worker.OnChangeEvent(eventAt(u"second"), kNetworkPane);
    worker.OnChangeEvent(eventAt(u"ignored", ExplorerEvent::PrimaryChanged), kNetworkPane);
    worker.OnChangeEvent(eventAt(u"third"), kNetworkPane);
    EXPECT_TRUE(worker.UpdateInProcess());
    gate.open();
    const std::vector<std::string> applied = record.waitFor(3);
    EXPECT_EQ(applied, (std::vector<std::string>{"first", "third", "third"}))
        << "each request applies the latest event the pane took";
    worker.RequestExit();
    thread.join();
    EXPECT_TRUE(worker.GetStopCondition().wait(0));
}

// The pane's own reads queue beside the events: none replaces another, each runs once in its order
// after the step under way, the pane counts as busy until the last has run, and one still queued
// at the exit never runs.
TEST(ExplorerPaneWorkers, PostedReadsRunInTheirOrderBesideTheEventsAndNoneAfterTheExit) {
    CExplorerPaneWorker worker;
    Record record;
    Gate firstStep;
    Gate lastRead;
    std::jthread thread([&](std::stop_token stop) {
        worker.Run(
            [&](const ExplorerEvent& event, const std::function<bool()>&) {
                record.add("event " + textOf(event.path));
                firstStep.pass();
            },
            stop);
    });
    worker.OnChangeEvent(eventAt(u"Protocols"), kNetworkPane);
    record.waitFor(1);
    for (const char* folder : {"Users", "Components"}) {
        worker.Post([&record, folder](const std::function<bool()>&) { record.add(std::string("read ") + folder); });
    }
    worker.Post([&](const std::function<bool()>&) {
        record.add("read last");
        lastRead.pass();
    });
    firstStep.open();
    EXPECT_EQ(record.waitFor(4),
              (std::vector<std::string>{"event Protocols", "read Users", "read Components", "read last"}));
    EXPECT_TRUE(worker.UpdateInProcess()) << "inside the last read";
    bool ranAfterExit = false;
    worker.Post([&](const std::function<bool()>&) { ranAfterExit = true; });
    worker.RequestExit();
    lastRead.open();
    thread.join();
    EXPECT_FALSE(ranAfterExit);
    EXPECT_EQ(record.waitFor(4).size(), 4u);
    EXPECT_TRUE(worker.GetStopCondition().wait(0));
}

TEST(ExplorerPaneWorkers, AClosingFrameEndsEachWorkerAfterItsStepAndJoinsIt) {
    constexpr int kWorkers = 3;
    std::vector<std::unique_ptr<CExplorerPaneWorker>> workers;
    std::vector<std::jthread> threads;
    Record record;
    Gate slowCall;
    for (int i = 0; i < kWorkers; ++i) {
        workers.push_back(std::make_unique<CExplorerPaneWorker>());
    }
    for (int i = 0; i < kWorkers; ++i) {
        CExplorerPaneWorker& worker = *workers[static_cast<std::size_t>(i)];
        threads.emplace_back([&worker, &record, &slowCall, i](std::stop_token stop) {
            worker.Run(
                [&](const ExplorerEvent&, const std::function<bool()>&) {
                    record.add("begun " + std::to_string(i));
                    slowCall.pass();  // the server's answer, late
                    record.add("ended " + std::to_string(i));
                },
                stop);
        });
        worker.OnChangeEvent(eventAt(u"Protocols"), kNetworkPane);
    }
    record.waitFor(kWorkers);
    // The close: every worker asked to end, then events that must not be applied any more.
    for (auto& worker : workers) {
        worker->RequestExit();
        EXPECT_FALSE(worker->GetStopCondition().wait(0)) << "still inside its step";
        worker->OnChangeEvent(eventAt(u"late"), kNetworkPane);
    }
    slowCall.open();
    for (std::jthread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> lines = record.waitFor(2 * kWorkers);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(2 * kWorkers)) << "no step after the exit";
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), "ended " + std::to_string(i)), lines.end())
            << "worker " << i << " finished its step";
        EXPECT_TRUE(workers[static_cast<std::size_t>(i)]->GetStopCondition().wait(0));
    }
}

}  // namespace
}  // namespace explorerworkertest
