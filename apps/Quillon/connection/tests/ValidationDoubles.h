// Scripted stand-ins of the validator's environment, rule source and runner side.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection/model/ProtocolValidator.h"
#include "connection/model/ValidationServices.h"
#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/PropertyCollection.h"

// Scripts the sides the validator talks to: the environment with its windows, the source of the
// rules, and the server that runs the validation job. A test fills in the environment's fields and
// its server's job; the environment hands out rule sources and that server, the server hands out
// job calls, and these play the script back while recording what was asked. A launch may run on a
// worker thread while the test waits on its own, so the recorded calls and the launch flags are
// kept under the server's mutex.
inline std::u16string text16(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

// The job as the script wants it: the launch's status and job id, the statuses of later polls, and
// the result properties given at the launch or at the fetch.
struct ScriptedJob {
    // 6 is the status of a finished job, so by default the job is over when the launch returns and
    // nothing is polled.
    int launchStatus = 6;
    std::u16string jobId = u"job-1";
    // Used up one per poll, in order; once they run out, polls answer 6, so a polling loop comes
    // to an end.
    std::vector<int> pollStatuses;
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> results;
    // When false, the launch leaves its result collection as it was and the results come from
    // GetJobResults alone.
    bool resultsAtLaunch = true;
    bool noEndpoint = false;
    bool holdLaunch = false;  // the launch waits until Release
};

// The job is filled in before the worker starts, because fill and the end of the launch read it
// without the mutex.
class ScriptedValidationServer : public iValidationServer {
public:
    ScriptedJob job;
    std::mutex mutex;
    std::condition_variable released;
    bool launchHeldOpen = true;
    bool launching = false;
    std::vector<std::u16string> calls;
    std::size_t polls = 0;
    std::u16string launchedXml;
    std::u16string launchedAction;

    // The flag is set under the mutex that the launch waits with, so a Release that comes before
    // the wait is not lost. It is not raised again, so later launches on this server are not held.
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex);
        launchHeldOpen = false;
        released.notify_all();
    }
    // Gives up silently after 2000 rounds of at least 1 ms, so a launch that never comes shows in
    // the test's later checks and not here.
    void WaitUntilLaunching() {
        for (int i = 0; i < 2000; ++i) {
            {
                // The lock ends with this inner block, before the sleep; held through the sleep,
                // it would keep the launch from setting the flag.
                const std::lock_guard<std::mutex> lock(mutex);
                if (launching) {
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<std::u16string> Calls() {
        const std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // Takes the mutex itself, so it must not be called with the mutex held; the launch and
    // GetJobStatus, which hold it, append to calls directly.
    void note(const std::u16string& call) {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }

    kestrel::WideString GetRunnerEndpoint() override {
        if (job.noEndpoint) {
            // The worker turns this exception into an item of its run, with the exception's text
            // as the message.
            throw kestrel::Exception(u"No runner endpoint");
        }
        return kestrel::WideString(u"https://127.0.0.1/runner");
    }
    std::unique_ptr<iValidationJobCalls> BorrowRunner(const char16_t* endpoint) override;

    void fill(kestrel::iPropertyCollection* results) {
        for (const auto& [name, values] : job.results) {
            kestrel::Array<kestrel::WideString> texts;
            for (const std::u16string& value : values) {
                texts.add(kestrel::WideString(value.c_str()));
            }
            // One value is defined as a plain string, and none or several as a string array.
            // {"Messages", {"late"}} arrives as a string and {"m1", "m2", "m3"} as an array, so
            // the reader of the results has to take both forms.
            if (texts.getSize() == 1) {
                results->define(name.c_str(), kestrel::StringValue(texts[0].c_str()), 0);
            } else {
                results->define(name.c_str(), kestrel::StringArrayValue(texts), 0);
            }
        }
    }
};

class ScriptedJobCalls : public iValidationJobCalls {
public:
    explicit ScriptedJobCalls(ScriptedValidationServer& server) : m_server(server) {}
    int LaunchBlockingProtocol(const char16_t* protocolPath, const kestrel::iPropertyCollection* parameters,
                               std::uint32_t timeoutMs, bool releaseOnCompletion,
                               kestrel::iPropertyCollection* results, kestrel::WideString& text) override {
        // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
        // function that returns int.
        EXPECT_EQ(timeoutMs, 10000u);
        EXPECT_TRUE(releaseOnCompletion);
        // The text goes both ways: it comes in as "2" and leaves holding the job id.
        EXPECT_EQ(text16(text), u"2");
        {
            // A unique_lock, since the wait below gives the mutex up while it blocks; otherwise
            // neither Release nor WaitUntilLaunching could get in.
            std::unique_lock<std::mutex> lock(m_server.mutex);
            m_server.calls.push_back(u"Launch " + std::u16string(protocolPath));
            kestrel::WideString xml;
            parameters->find(VLT_ValidationXML)->getValue().getString(xml);
            m_server.launchedXml = text16(xml);
            kestrel::WideString action;
            parameters->find(VLT_ValidationAction)->getValue().getString(action);
            m_server.launchedAction = text16(action);
            // Raised after the call, the XML and the action are recorded and under the same lock,
            // so whoever sees the flag also sees them.
            m_server.launching = true;
            if (m_server.job.holdLaunch) {
                m_server.released.wait(lock, [&] { return !m_server.launchHeldOpen; });
            }
        }
        if (m_server.job.resultsAtLaunch) {
            m_server.fill(results);
        }
        text = m_server.job.jobId.c_str();
        return m_server.job.launchStatus;
    }
    int GetJobStatus(const char16_t* jobId) override {
        const std::lock_guard<std::mutex> lock(m_server.mutex);
        m_server.calls.push_back(u"Status " + std::u16string(jobId));
        // The index moves under the same lock as the recorded call, so the n-th recorded poll gets
        // the n-th scripted status.
        if (m_server.polls < m_server.job.pollStatuses.size()) {
            return m_server.job.pollStatuses[m_server.polls++];
        }
        return 6;
    }
    void GetJobResults(const char16_t* jobId, kestrel::iPropertyCollection* results) override {
        m_server.note(u"Results " + std::u16string(jobId));
        m_server.fill(results);
    }
    void ReleaseJob(const char16_t* jobId) override { m_server.note(u"Release " + std::u16string(jobId)); }
    void StopJob(const char16_t* jobId) override { m_server.note(u"Stop " + std::u16string(jobId)); }

private:
    ScriptedValidationServer& m_server;
};

// Defined after ScriptedJobCalls because make_unique needs the complete type. The borrowed object
// refers to this server without owning it, so the server has to outlive it.
inline std::unique_ptr<iValidationJobCalls> ScriptedValidationServer::BorrowRunner(const char16_t*) {
    return std::make_unique<ScriptedJobCalls>(*this);
}

class ScriptedRuleSource : public iValidationRuleSource {
public:
    ScriptedRuleSource(std::vector<std::pair<std::u16string, std::u16string>> rules, std::vector<std::u16string> found,
                       int& loads)
        : m_rules(std::move(rules)), m_found(std::move(found)), m_loads(loads) {}
    void LoadRules(kestrel::Ptr<kestrel::iPropertyCollection>& rules) override {
        // The counter belongs to the environment and is held by reference, so it adds up over
        // sources that are made and dropped.
        ++m_loads;
        rules = CPropertyCollection::newInstance();
        for (const auto& [name, value] : m_rules) {
            rules->define(name.c_str(), kestrel::StringValue(value.c_str()), 0);
        }
    }
    bool FindComponent(const char16_t* path) override {
        for (const std::u16string& found : m_found) {
            // Compares the text exactly, case included.
            if (found == path) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::pair<std::u16string, std::u16string>> m_rules;
    std::vector<std::u16string> m_found;
    int& m_loads;
};

// The windows: the dialog polls the task until it ends (or cancels at its first tick).
class ScriptedValidationEnvironment : public iValidationEnvironment {
public:
    std::vector<std::pair<std::u16string, std::u16string>> rules;
    std::vector<std::u16string> foundPaths{u"Protocols/Admin/Engine", u"Protocols/Admin/Rules"};
    std::u16string enginePath = u"Protocols/Admin/Engine";
    std::u16string rulesPath = u"Protocols/Admin/Rules";
    std::vector<std::u16string> publicTabPrefixes{u"Protocols"};
    std::shared_ptr<ScriptedValidationServer> server = std::make_shared<ScriptedValidationServer>();
    kestrel::Ptr<kestrel::iComponentInfo> validatedObject;
    bool cancel = false;
    int loads = 0;
    int dialogs = 0;
    int firstPoll = -1;
    int shownResults = 0;
    std::vector<std::u16string> statusTexts;
    std::vector<std::u16string> errorMessages;

    void ReadPaths(CQNServerConnection*, kestrel::WideString& engine, kestrel::WideString& rulesOut) override {
        engine = enginePath.c_str();
        rulesOut = rulesPath.c_str();
    }
    std::unique_ptr<iValidationRuleSource> RulesOf(CQNServerConnection*) override {
        // Rules and paths are copied as they stand at this call; a later change by a test reaches
        // the validator only when it asks for a new source.
        return std::make_unique<ScriptedRuleSource>(rules, foundPaths, loads);
    }
    std::shared_ptr<iValidationServer> PrimaryServer() override { return server; }
    bool IsInPublicTab(const char16_t* path) override {
        const std::u16string text(path);
        for (const std::u16string& prefix : publicTabPrefixes) {
            // True when the text starts with the prefix: "Protocols/Shared" passes and
            // "jsmith/Mine" does not. No folder boundary is looked for, so "ProtocolsX" would pass
            // too.
            if (text.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    void SetStatusText(const char16_t* text) override { statusTexts.emplace_back(text); }
    bool RunProgressDialog(ThreadTask& task) override {
        ++dialogs;
        // Taken before any wait, so a test can check what a task reports when its dialog opens.
        firstPoll = task.GetUpdatedProgressStatus();
        if (cancel) {
            // Cancelling only after the launch is recorded makes the cancel meet a job that is
            // really being launched. The return value true stands for a cancel, false for a task
            // that ended.
            server->WaitUntilLaunching();
            return true;
        }
        for (int i = 0; i < 20000; ++i) {
            const int status = task.GetUpdatedProgressStatus();
            // 1 and 2 are the states of a task still at work; any other value ends the dialog.
            if (status != 1 && status != 2) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the worker never ended";
        return false;
    }
    void ShowResults(CValidationResults&, CLinkNode*) override { ++shownResults; }
    void ShowErrorMessage(const char16_t* text) override { errorMessages.emplace_back(text); }
    kestrel::Ptr<kestrel::iComponentInfo> ReadValidatedObject(CQNServerConnection*,
                                                              const kestrel::Array<unsigned char>&) override {
        return validatedObject;
    }
    void PrepareBytes(CQNServerConnection*, kestrel::Array<unsigned char>&) override {}
    kestrel::Ptr<kestrel::iComponentInfo> LoadByGuid(const char16_t*) override { return {}; }
};
