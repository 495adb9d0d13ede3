// The server test's worker on its own thread against a dialog side that records what reaches it:
// a halt while a stage waits, while polling and while the worker waits for the UI thread's answer;
// the program's end. Without widgets, so that ThreadSanitizer runs it.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/tests/ServerTestDoubles.h"
#include "dialogs/model/ServerTestParams.h"

namespace {


// Pages as scripted; the read of the gated page waits until the test opens the gate.
class GatedNet : public servertest::ScriptedNet {
public:
    std::string gate;

    bool ReadUrl(const kestrel::WideString& url, std::uint32_t lineLimit, std::uint32_t maxLines,
                 std::vector<kestrel::NarrowString>& lines, kestrel::WideString& error) override {
        if (servertest::stAscii(url) == gate) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        }
        return servertest::ScriptedNet::ReadUrl(url, lineLimit, maxLines, lines, error);
    }
    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

// The dialog's side: the events posted, in order; a question is never answered, as a user who has
// not yet clicked.
class RecordingDialog : public iServerTestDialog {
public:
    void Post(ServerTestEvent event) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
    std::optional<bool> Ask(std::stop_token halt, const kestrel::WideString&) override {
        std::unique_lock<std::mutex> lock(m_lock);
        m_asked = true;
        m_changed.notify_all();
        m_changed.wait(lock, halt, [] { return false; });
        return std::nullopt;
    }

    std::vector<ServerTestEvent> events() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    void waitFor(ServerTestEvent::Kind kind) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] {
            for (const ServerTestEvent& event : m_events) {
                if (event.kind == kind) {
                    return true;
                }
            }
            return false;
        });
    }
    void waitUntilAsked() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_asked; });
    }

private:
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::vector<ServerTestEvent> m_events;
    bool m_asked = false;
};

// A test started as the dialog's Test starts it: the record attached to the dialog's side and handed
// to the worker, the dialog keeping only a weak reference.
struct StartedTest {
    StartedTest(iServerTestNet& net, const std::string& serverText) {
        auto record = std::make_shared<CServerTestParams>();
        record->serverText = servertest::stW(serverText);
        record->m_threadID = 7;
        record->changeActiveServer = true;
        record->m_dlg = dialog;
        weakRecord = record;
        worker = std::jthread([this, &net, record = std::move(record)](std::stop_token stop) mutable {
            result = RunServerTestsThread(std::move(record), net, servertest::stW("9.1"), std::move(stop));
        });
    }
    // The dialog's halt.
    void halt() {
        if (const std::shared_ptr<CServerTestParams> record = weakRecord.lock()) {
            record->Halt();
        }
    }

    const std::shared_ptr<RecordingDialog> dialog = std::make_shared<RecordingDialog>();
    std::weak_ptr<CServerTestParams> weakRecord;
    int result = -1;
    std::jthread worker;
};

bool readAny(const servertest::ScriptedNet& net, const std::string& suffix) {
    for (const std::string& url : net.read) {
        if (url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(ServerTestThreads, AHaltWhileAStageWaitsDropsEveryLaterReportAndTheWorkerEndsAtItsNextCheck) {
    GatedNet net;
    servertest::serveFullServer(net);
    net.gate = servertest::kBase + "/veltrane/serverstatus?version&format=text&nolabel";
    StartedTest test(net, "srv");
    net.waitUntilEntered();
    const std::size_t before = test.dialog->events().size();
    test.halt();
    EXPECT_EQ(test.dialog.use_count(), 1) << "the halted record no longer reaches the dialog";
    net.open();
    test.worker.join();
    EXPECT_TRUE(test.weakRecord.expired()) << "the worker freed its record";
    EXPECT_EQ(test.result, 0);
    const std::vector<ServerTestEvent> events = test.dialog->events();
    EXPECT_EQ(events.size(), before) << "nothing reached the dialog after the halt";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, ServerTestEvent::AppendLog);
    EXPECT_EQ(events.front().threadId, 7);
    EXPECT_FALSE(readAny(net, "/veltrane/serverconfig/Registry?replacetokens=true&settings=SSLROOT"))
        << "no stage after the halted one";
}

TEST(ServerTestThreads, AHaltWhilePollingEndsTheRunWithoutAnotherReport) {
    GatedNet net;
    servertest::serveFullServer(net);
    StartedTest test(net, "srv");
    test.dialog->waitFor(ServerTestEvent::Polling);
    test.halt();
    test.worker.join();
    EXPECT_TRUE(test.weakRecord.expired());
    EXPECT_EQ(test.result, 0);
    const std::vector<ServerTestEvent> events = test.dialog->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, ServerTestEvent::Polling);
    // The rows were numbered by the worker from 0, one per stage, in order.
    int expectedRow = 0;
    for (const ServerTestEvent& event : events) {
        if (event.kind == ServerTestEvent::AddRow) {
            EXPECT_EQ(event.row, expectedRow++);
        }
    }
    EXPECT_EQ(expectedRow, 8) << "every stage of a server that answers them all";
}

// The wait between polls ends at the halt, however long it was to be: an hour's wait that the halt
// did not end would hold this test up for that hour.
TEST(ServerTestThreads, AHaltEndsTheWaitBetweenPolls) {
    auto record = std::make_shared<CServerTestParams>();
    ServerTestSink sink(record);
    bool halted = false;
    std::thread waiter([&] { halted = sink.WaitForHalt(3'600'000); });
    record->Halt();
    waiter.join();
    EXPECT_TRUE(halted);
    EXPECT_TRUE(sink.IsHalted());
}

TEST(ServerTestThreads, AHaltEndsTheWaitForTheUsersAnswerAndTheRunAsANo) {
    GatedNet net;
    StartedTest test(net, "https://srv:9944/veltrane/locator");
    test.dialog->waitUntilAsked();
    test.halt();
    test.worker.join();
    EXPECT_EQ(test.result, 1) << "an unanswered question is no Yes";
    EXPECT_TRUE(test.weakRecord.expired());
    EXPECT_TRUE(test.dialog->events().empty());
    EXPECT_TRUE(net.read.empty());
}

// The program's end stops the worker: the test halts as if the dialog had, and, still attached,
// tells the dialog it has ended.
TEST(ServerTestThreads, TheProgramsEndHaltsAPollingTest) {
    GatedNet net;
    servertest::serveFullServer(net);
    StartedTest test(net, "srv");
    test.dialog->waitFor(ServerTestEvent::Polling);
    test.worker.request_stop();
    test.worker.join();
    EXPECT_TRUE(test.weakRecord.expired());
    const std::vector<ServerTestEvent> events = test.dialog->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, ServerTestEvent::ShuttingDown);
    EXPECT_EQ(events.back().threadId, 7);
}
