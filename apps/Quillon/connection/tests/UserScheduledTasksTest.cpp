// Tests of the rewrite of a user's scheduled tasks against the stand-in's scheduler.
#include "connection/model/UserScheduledTasks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "StandIn/StandIn.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/SchedulerServiceClient.h"

namespace {

std::string item(const std::string& name, const std::string& trigger, const std::string& disabled) {
    std::string text = "<qn:TaskName>" + name + "</qn:TaskName><qn:TaskSpec>/Protocols/" + name +
                       "</qn:TaskSpec><qn:TriggerType>" + trigger +
                       "</qn:TriggerType><qn:TriggerSpec>0 30 2 * * ? *</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType>";
    // An enabled task is listed without the Disabled element, so an empty text adds none instead
    // of an empty element.
    return disabled.empty() ? text : text + "<qn:Disabled>" + disabled + "</qn:Disabled>";
}

standin::Scenario schedulerScenario() {
    standin::Scenario scenario;
    scenario.users.push_back(standin::User{"ann", "pw", "S1", {}, false});
    return scenario;
}

// The fields of each task written back, by task name.
std::map<std::string, std::map<std::string, std::string>> written(standin::StandIn& server) {
    std::map<std::string, std::map<std::string, std::string>> byName;
    std::lock_guard<std::mutex> guard(server.stateLock());
    for (const auto& fields : server.scenario().designer.addedTasks) {
        std::map<std::string, std::string> form(fields.begin(), fields.end());
        // Two recorded tasks of one name would fall into one entry, so the size of the result
        // counts distinct names.
        byName[form["$name"]] = form;
    }
    return byName;
}

TEST(UserScheduledTasks, RecurringTasksAreWrittenBackAndOnlyUnauthorisedOnesEnabled) {
    standin::Scenario scenario = schedulerScenario();
    scenario.designer.schedulerTasks["ann"] = {
        item("Refused", "cron", "UNAUTHORIZED"),     // disabled as unauthorised: written back enabled
        item("Paused", "cron", "USER_DISABLED"),     // disabled by the user: written back as it was
        item("Blocked", "cron", "BLOCKED_BY_ADMIN"), // disabled by an administrator: the same
        item("Nightly", "cron", ""),                 // enabled: written back enabled
        item("Once", "Once", "UNAUTHORIZED"),        // no recurring schedule (frequency 0): not written
    };
    standin::StandIn server(scenario);
    CSchedulerServiceClient scheduler(u"S1", kestrel::test::widen(server.url("")).c_str(), u"ann");
    EXPECT_TRUE(UserScheduledTasks::Rewrite(scheduler, 150));
    const auto tasks = written(server);
    // Five tasks are listed and "Once" is left out, which leaves four names.
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks.count("Once"), 0u);
    EXPECT_EQ(tasks.at("Refused").at("$disabled"), "NONE");
    EXPECT_EQ(tasks.at("Nightly").at("$disabled"), "NONE");
    EXPECT_EQ(tasks.at("Paused").at("$disabled"), "USER_DISABLED");
    EXPECT_EQ(tasks.at("Blocked").at("$disabled"), "BLOCKED_BY_ADMIN");
}

TEST(UserScheduledTasks, AUserWithoutTasksChangesNothing) {
    // With true the user has a list that is empty; with false there is no entry for the user at
    // all. Rewrite returns true for the first and false for the second, and adds no task in either
    // case.
    for (const bool hasList : {true, false}) {
        standin::Scenario scenario = schedulerScenario();
        if (hasList) {
            scenario.designer.schedulerTasks["ann"] = {};
        }
        standin::StandIn server(scenario);
        CSchedulerServiceClient scheduler(u"S1", kestrel::test::widen(server.url("")).c_str(), u"ann");
        EXPECT_EQ(UserScheduledTasks::Rewrite(scheduler, 0), hasList) << "the flag is as the scheduler reports it";
        EXPECT_TRUE(written(server).empty());
    }
}

}  // namespace
