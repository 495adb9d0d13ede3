// CSchedulerServiceClient against the loopback HTTP stand-in: listing, adding and deleting tasks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kestrel/DoubleValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "StandIn/StandIn.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::textOrEmpty;
using kestrel::WideString;
using standin::FormPart;
using standin::HttpAnswer;
using standin::HttpRequest;
using HttpStandIn = standin::StandIn;

// Two tasks; the second carries its runtime parameters as an escaped property list.
const char* const kTaskList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<qn:tasks xmlns:qn=\"http://www.veltrane.com/xml/qn\">\n"
    " <qn:item><qn:TaskName>Nightly</qn:TaskName><qn:TaskSpec>/Protocols/Nightly</qn:TaskSpec>"
    "<qn:TriggerType>cron</qn:TriggerType><qn:TriggerSpec>0 30 2 * * ? *</qn:TriggerSpec>"
    "<qn:TaskType>Protocol</qn:TaskType></qn:item>\n"
    " <qn:item><qn:TaskName>Weekly &amp; more</qn:TaskName><qn:TaskSpec>/Protocols/Weekly</qn:TaskSpec>"
    "<qn:TriggerType>Once</qn:TriggerType><qn:TriggerSpec>0 0 9 ? * 2-6 *</qn:TriggerSpec>"
    "<qn:TaskType>Service</qn:TaskType><qn:Disabled>USER_DISABLED</qn:Disabled>"
    "<qn:Properties>&lt;?xml version=\"1.0\" encoding=\"UTF-8\"?&gt;&lt;vlt:data "
    "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\"&gt;&lt;vlt:proplist&gt;"
    "&lt;vlt:propval name=\"Count\" lVal=\"3\"/&gt;&lt;vlt:propval name=\"Label\"&gt;x&lt;/vlt:propval&gt;"
    "&lt;/vlt:proplist&gt;&lt;/vlt:data&gt;</qn:Properties></qn:item>\n"
    "</qn:tasks>\n";

std::u16string runtimeOf(const SchedulerTask& task) {
    std::u16string out;
    const kestrel::iPropertyCollection* properties = task.getRuntimeProperties();
    for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
        WideString value;
        properties->get(i)->getValue().getString(value);
        out += std::u16string(properties->get(i)->getName()) + u"=" + textOrEmpty(value) + u";";
    }
    return out;
}

SchedulerTask validTask(std::int32_t trigger) {
    SchedulerTask task;
    task.getName() = u"Nightly";
    task.getProtocol() = u"/Protocols/Nightly";
    task.setTaskType(SchedulerTask::TaskProtocol);
    task.setTriggerType(trigger);
    task.getTriggerSpec() = u"0 30 2 * * ? *";
    return task;
}

TEST(SchedulerServiceClient, ListsTheTasksOfTheAnswer) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{200, kTaskList}; });
    CSchedulerServiceClient client(u"session-1", server.wideUrl("").c_str(), u"alice");
    kestrel::Array<SchedulerTask> tasks;
    ASSERT_TRUE(client.getTasks(tasks));
    ASSERT_EQ(tasks.getSize(), 2u);
    EXPECT_EQ(textOrEmpty(tasks[0].getName()), u"Nightly");
    EXPECT_EQ(tasks[0].getTriggerType(), SchedulerTask::TriggerCron);
    EXPECT_EQ(tasks[0].getDisabledReason(), 0);
    EXPECT_EQ(tasks[0].getRuntimeProperties(), nullptr);
    EXPECT_EQ(textOrEmpty(tasks[1].getName()), u"Weekly & more");
    EXPECT_EQ(tasks[1].getTaskType(), SchedulerTask::TaskService);
    EXPECT_EQ(tasks[1].getDisabledReason(), SchedulerTask::DisabledUserDisabled);
    EXPECT_EQ(runtimeOf(tasks[1]), u"Count=3;Label=x;");
    const HttpRequest request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/schedulercrud/alice");
    EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 1u);
    EXPECT_EQ(request.header("X-Kestrel-Session"), "session-1");
}

TEST(SchedulerServiceClient, NoListAndEmptyLists) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool answered;
    } cases[] = {
        {"404: the user has no list", 404, "", false},
        {"500: no list", 500, "", false},
        {"a list without items", 200, "<?xml version=\"1.0\"?><qn:tasks xmlns:qn=\"urn:x\"/>", true},
    };
    for (const Case& c : cases) {
        HttpStandIn server([&](const HttpRequest&) { return HttpAnswer{c.status, c.body}; });
        CSchedulerServiceClient client(u"s", server.wideUrl("").c_str(), u"bob");
        kestrel::Array<SchedulerTask> tasks;
        tasks.add(SchedulerTask());
        EXPECT_EQ(client.getTasks(tasks), c.answered) << c.what;
        EXPECT_EQ(tasks.getSize(), 0u) << c.what;
    }
}

TEST(SchedulerServiceClient, TheAddFormCarriesTheTaskInOrder) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{200, ""}; });
    CSchedulerServiceClient client(u"session-2", server.wideUrl("").c_str(), u"alice");
    struct Case {
        std::int32_t trigger;
        bool withProperties;
        const char* triggerText;
        const char* names;
    } cases[] = {
        {SchedulerTask::TriggerCron, false, "Cron", "$name;$protocol;$triggertype;$triggerspec;$disabled;"},
        {SchedulerTask::TriggerFileEvent, false, "Once", "$name;$protocol;$triggertype;$triggerspec;$disabled;"},
        {SchedulerTask::TriggerInterval, true, "Interval",
         "$name;$protocol;$triggertype;$triggerspec;$disabled;$properties;"},
    };
    for (const Case& c : cases) {
        SchedulerTask task = validTask(c.trigger);
        if (c.withProperties) {
            task.getRuntimeProperties()->define(u"Ratio", kestrel::DoubleValue(0.5), 0);
        }
        client.addTask(task);
        const HttpRequest request = server.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 1u);
        const std::vector<FormPart> parts = HttpStandIn::parseMultipart(request);
        std::string names;
        for (const FormPart& p : parts) {
            names += p.name + ";";
        }
        EXPECT_EQ(names, c.names);
        ASSERT_GE(parts.size(), 5u);
        EXPECT_EQ(parts[0].data, "Nightly");
        EXPECT_EQ(parts[2].data, c.triggerText);
        EXPECT_EQ(parts[4].data, "NONE");
        if (c.withProperties) {
            EXPECT_NE(parts[5].data.find("name=\"Ratio\""), std::string::npos);
        }
    }
    SchedulerTask invalid = validTask(SchedulerTask::TriggerCron);
    invalid.getName() = u"";
    EXPECT_THROW(client.addTask(invalid), kestrel::Exception);
}

TEST(SchedulerServiceClient, RefusedAddsAndDeletesRaise) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{500, "<p>broken</p>"}; });
    CSchedulerServiceClient client(u"s", server.wideUrl("").c_str(), u"alice");
    EXPECT_THROW(client.addTask(validTask(SchedulerTask::TriggerCron)), kestrel::Exception);
    EXPECT_THROW(client.deleteTask(u"Nightly"), kestrel::Exception);
}

// The paths that read no XML: a user without a list, and a refused delete.
TEST(SchedulerServiceClient, FailurePathsUnderFailingAllocations) {
    HttpStandIn server([](const HttpRequest& r) { return HttpAnswer{r.method == "GET" ? 404 : 500, ""}; });
    const std::u16string root = server.wideUrl("");
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CSchedulerServiceClient client(u"s", root.c_str(), u"bob");
        kestrel::Array<SchedulerTask> tasks;
        run([&] { EXPECT_FALSE(client.getTasks(tasks)); });
    });
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CSchedulerServiceClient client(u"s", root.c_str(), u"bob");
        run([&] {
            try {
                client.deleteTask(u"x");
                ADD_FAILURE() << "a refused delete passed";
            } catch (const kestrel::Exception& e) {
                if (std::u16string_view(e.what()).find(u"did not delete") == std::u16string_view::npos) {
                    throw;
                }
            }
        });
    });
}

TEST(SchedulerServiceClient, DeletesATaskByItsNameIntact) {
    HttpStandIn server([](const HttpRequest&) { return HttpAnswer{200, "deleted"}; });
    CSchedulerServiceClient client(u"session-3", server.wideUrl("").c_str(), u"alice");
    client.deleteTask(u"a&b c");
    const HttpRequest request = server.requests().back();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.path, "/schedulercrud/alice");
    EXPECT_EQ(request.queryValue("$name"), "a&b c");
    EXPECT_EQ(request.headerCount("X-Kestrel-Session"), 1u);
}

}  // namespace
