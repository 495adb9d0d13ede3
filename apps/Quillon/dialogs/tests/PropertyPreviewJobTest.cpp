// The property chooser's preview run on the stand-in: what the previewer is sent, what its answers
// show, and a preview stopped by its hint while the server still waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "dialogs/model/PropertyPreviewJob.h"
#include "connection/tests/StandInConnection.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"

namespace {

class PropertyPreview : public QuillonConnectionTest::StandInConnection {
protected:
    PropertyPreview() {
        logOn(connection.get());
        (void)CParameterCollection::Tag();
        component = kestrel::Ptr<kestrel::iComponentInfo>(kestrel::CComponentInfo::newInstance());
        component->setName(u"Reader");
        // Source and Maximum bear the names of values that the request sets itself. They differ on
        // purpose, in/a.txt against userdata:/in/a.txt and 9 against 7, so a test can see which of
        // the two was sent.
        parameter(u"Source", 2, u"in/a.txt");
        parameter(u"Delimiter", 2, u"tab");
        parameter(u"Hidden", 0, u"x");
        parameter(u"Maximum", 2, u"9");
    }
    void parameter(const char16_t* name, int flags, const char16_t* value) {
        component->setParameter(name, VLT_StringType, flags, u"", u"");
        // The lookup works only after setParameter has put the name into the component.
        component->getParameterValues()->find(name)->setValue(value);
    }
    void script(const std::string& protocol, standin::Job job) {
        // The scenario is shared with the running server, so it is touched only under the state
        // lock.
        std::lock_guard<std::mutex> guard(server.stateLock());
        // A second script for the same protocol replaces the first, which lets one test run
        // through several answers.
        server.scenario().protocolJobs[protocol] = std::move(job);
    }
    static standin::Job answering(int status, standin::Pairs results) {
        standin::Job job;
        job.statuses = {status};
        job.results = std::move(results);
        return job;
    }
    PropertyPreviewRequest request(const std::u16string& identity) const {
        PropertyPreviewRequest r;
        r.source = u"userdata:/in/a.txt";
        r.maximum = 7;
        r.identity = identity;
        r.parameters = component->getParameterValues();
        r.parameterNames = CPropertyPreviewJob::PreviewableParameters(r.parameters);
        return r;
    }
    // Returns a copy, so the caller can read it after the lock is released. Call it after a run
    // has launched something, since back() needs at least one entry.
    standin::Scenario::BlockingLaunch lastLaunch() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().blockingLaunches.back();
    }
    static std::vector<std::string> valuesOf(const standin::Pairs& pairs, const std::string& name) {
        for (const auto& [key, values] : pairs) {
            if (key == name) {
                return values;
            }
        }
        // Stands for a name that was not sent at all, so a test can tell this from a name sent
        // with an empty value.
        return {"(none)"};
    }
    kestrel::Ptr<kestrel::iComponentInfo> component;
};

}  // namespace

TEST_F(PropertyPreview, TheSourcePreviewerIsSentTheComponentAndAnswersItsData) {
    script("Source Previewer", answering(6, {{"FileText", {"a\tb\n1\t2\n"}}}));
    CPropertyPreviewJob job(connection.get());
    std::u16string text;
    ASSERT_TRUE(job.Run(request(u"{GUID-1}"), text));
    EXPECT_EQ(text, u"a\tb\n1\t2\n");
    // The hint is empty again once the run is over, which is why its form is checked below on the
    // sent parameters instead.
    EXPECT_TRUE(job.Hint().empty());

    const standin::Scenario::BlockingLaunch sent = lastLaunch();
    EXPECT_EQ(sent.protocol, "Source Previewer");
    EXPECT_EQ(sent.timeoutMs, 10000);
    EXPECT_EQ(valuesOf(sent.parameters, "Delimiter"), std::vector<std::string>{"tab"});
    EXPECT_EQ(valuesOf(sent.parameters, "Hidden"), std::vector<std::string>{"(none)"});  // not visible
    EXPECT_EQ(valuesOf(sent.parameters, "Source"), std::vector<std::string>{"userdata:/in/a.txt"});
    EXPECT_EQ(valuesOf(sent.parameters, "Maximum"), std::vector<std::string>{"7"});  // the count, not the parameter
    EXPECT_EQ(valuesOf(sent.parameters, "WebExports"), std::vector<std::string>{"FileText"});
    EXPECT_EQ(valuesOf(sent.parameters, "SourceComponent"), std::vector<std::string>{"{GUID-1}"});
    EXPECT_EQ(valuesOf(sent.parameters, "__PoolId"), std::vector<std::string>{"client_utils"});
    // The value differs from run to run, so only its form is tested: upper-case hex digits in
    // groups of 8, 4, 4, 4 and 12 within braces. If it was not sent, "(none)" fails the match and
    // is printed.
    const std::string hint = valuesOf(sent.parameters, "__JobIDHint").front();
    EXPECT_TRUE(std::regex_match(hint, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
        << hint;
}

TEST_F(PropertyPreview, TheJoinComponentRunsTheJoinPreviewerWithoutASourceComponent) {
    script("Join Previewer", answering(6, {{"FileText", {"j\n"}}}));
    CPropertyPreviewJob job(connection.get());
    std::u16string text;
    // The identity alone picks the protocol here; the rest of the request is the same as for the
    // source previewer.
    ASSERT_TRUE(job.Run(request(u"{d24316c3-9d5c-4b5d-adf3-28f258f11858}"), text));
    const standin::Scenario::BlockingLaunch sent = lastLaunch();
    EXPECT_EQ(sent.protocol, "Join Previewer");
    EXPECT_EQ(valuesOf(sent.parameters, "SourceComponent"), std::vector<std::string>{"(none)"});
}

TEST_F(PropertyPreview, AnswersOtherThanDataGiveTheirMessage) {
    struct Row {
        standin::Job job;
        std::u16string text;
    };
    standin::Job failing = answering(7, {});
    // This message comes through the job's error list, while the cancelled row brings its own as
    // an ErrorText result. Both must end up in the same output text.
    failing.errors = {"The file is locked"};
    const Row rows[] = {
        {answering(5, {}), u"Job canceled."},
        {answering(5, {{"ErrorText", {"Stopped by admin"}}}), u"Stopped by admin"},
        {failing, u"The file is locked"},
        {answering(6, {}), u"Property not found: FileText"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        script("Source Previewer", row.job);
        CPropertyPreviewJob job(connection.get());
        std::u16string text;
        EXPECT_FALSE(job.Run(request(u"{GUID-1}"), text));
        EXPECT_EQ(text, row.text);
    }
}

TEST_F(PropertyPreview, TheKeepGuidAndTheEditedParametersMetadataNameTheComponent) {
    // With no KeepPropertiesGUID among the parameters, the first argument is the answer. Once the
    // parameter has a value it wins, although its flags of 0 would keep it from being sent as a
    // visible one.
    EXPECT_EQ(CPropertyPreviewJob::Identity(u"{NODE}", component->getParameterValues(), nullptr), u"{NODE}");
    parameter(u"KeepPropertiesGUID", 0, u"{KEEP}");
    EXPECT_EQ(CPropertyPreviewJob::Identity(u"{NODE}", component->getParameterValues(), nullptr), u"{KEEP}");
}

TEST_F(PropertyPreview, AStopByTheHintEndsTheWaitingPreview) {
    standin::Job slow = answering(6, {{"FileText", {"a\n"}}});
    // The scripted answer would be a success, but it is held back for a minute. A false result
    // soon after the stop therefore comes from the stop and not from the answer.
    slow.launchDelayMs = 60000;
    script("Source Previewer", slow);
    CPropertyPreviewJob job(connection.get());
    std::u16string text;
    std::atomic<bool> ended{false};
    // Starts as true, so the false expected below can only have come from Run.
    bool ok = true;
    std::thread worker([&] {
        // ok and text are plain variables written by this thread; the test may read them only
        // after the join. ended is atomic because the polling loop reads it while the thread runs.
        ok = job.Run(request(u"{GUID-1}"), text);
        ended = true;
    });
    // The stop waits until the server holds the job under its hint: the case of a preview that is
    // still waiting for its answer.
    std::u16string hint;
    // Also leaves when the run ends early, so a launch that fails does not keep the test polling
    // for ever.
    while (!ended && hint.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Taken anew in each round and after the sleep, so the server can get the lock in between
        // to register the job.
        std::lock_guard<std::mutex> guard(server.stateLock());
        for (const auto& [id, held] : server.scenario().jobs) {
            if (!held.launchHint.empty()) {
                hint = std::u16string(held.launchHint.begin(), held.launchHint.end());
            }
        }
    }
    // Hint and Stop are called from this thread while Run is still blocked in the worker, so both
    // must work across threads.
    EXPECT_EQ(job.Hint(), hint);
    job.Stop();
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, u"Job canceled.");
    std::lock_guard<std::mutex> guard(server.stateLock());
    const std::vector<std::string>& stopped = server.scenario().stopped;
    // The server was asked to stop the job by its hint, the name known to the client before any
    // answer has come.
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), std::string(hint.begin(), hint.end())), stopped.end());
}
