// The user's scheduled tasks in the jobs pane: the task menu and the enable step, a task's row
// entry, an existing task read into the schedule dialog's choice and read back to its cron entry,
// and the task the dialog sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/model/JobMenuRules.h"
#include "jobs/model/ScheduleParameters.h"
#include "jobs/model/ScheduledTasks.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// A null c_str is read as the empty text, since a std::u16string must not be built from null.
std::u16string taskText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

std::u16string PropertyText(const kestrel::iPropertyCollection* properties, const char16_t* name) {
    const kestrel::iProperty* property = properties != nullptr ? properties->find(name) : nullptr;
    if (property == nullptr) {
        return u"<none>";
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return taskText(text);
}

// The getters return references, so the texts are set by assigning to them. The name given here is
// what the row entry later reports as its id.
SchedulerTask CronTask(const char16_t* name, const char16_t* protocol, const char16_t* cron) {
    SchedulerTask task;
    task.getName() = name;
    task.getProtocol() = protocol;
    task.getTriggerSpec() = cron;
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.setTaskType(SchedulerTask::TaskProtocol);
    return task;
}

// A fixed moment in 2026 makes the one-time entry of 2017 lie in the past and the one of 2027
// ahead, whenever the test runs.
kestrel::DateTimeValue Now() {
    kestrel::DateTimeValue now;
    now.set(2026, 6, 10, 12, 0, 0, 0);
    return now;
}

// Reason 0 means the task is enabled and offers to disable it; 1, 4 and 5 offer to enable it; 2, 3
// and 6 offer neither. An integrated task can just be deleted.
TEST(ScheduledTasks, TaskMenuByDisabledReason) {
    struct Case {
        std::int32_t reason;
        bool integrated;
        std::vector<std::u16string> items;
    };
    const std::vector<Case> cases = {
        {0, false, {u"Edit...", u"Disable Task", u"", u"Delete"}},
        {1, false, {u"Edit...", u"Enable Task", u"", u"Delete"}},
        {2, false, {u"Edit...", u"", u"Delete"}},
        {3, false, {u"Edit...", u"", u"Delete"}},
        {4, false, {u"Edit...", u"Enable Task", u"", u"Delete"}},
        {5, false, {u"Edit...", u"Enable Task", u"", u"Delete"}},
        {6, false, {u"Edit...", u"", u"Delete"}},
        {0, true, {u"Delete"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> items;
        // Menu entries are compared by text; the one without text sits between the other commands
        // and Delete.
        for (const jobmenu::Item& item : jobmenu::TaskRowMenu(c.reason, c.integrated)) {
            items.push_back(taskText(item.text));
        }
        EXPECT_EQ(items, c.items) << "reason " << c.reason << (c.integrated ? " integrated" : "");
    }
}

// The step depends on the reason the row shows and the one the server reports now. Equal reasons 0
// and 4 swap into each other. A server reason of 1 asks for a new log-on whatever the row says.
// The remaining pairs, such as a row at 0 with the server at 4, just refresh.
TEST(ScheduledTasks, EnableStepByRowAndServerReason) {
    struct Case {
        std::int32_t row;
        std::int32_t server;
        jobtasks::EnableStep step;
        std::int32_t sent;
    };
    const std::vector<Case> cases = {
        {0, 0, jobtasks::EnableStep::Change, 4},      // enabled: the user disables it
        {4, 4, jobtasks::EnableStep::Change, 0},      // disabled by the user: enabled again
        {4, 1, jobtasks::EnableStep::LogOnAgain, 4},  // the server refused its credentials meanwhile
        {1, 1, jobtasks::EnableStep::LogOnAgain, 1},
        {0, 4, jobtasks::EnableStep::Refresh, 0},     // the row is out of date
        {2, 2, jobtasks::EnableStep::Refresh, 2},
    };
    for (const Case& c : cases) {
        // Starts at a value that is no reason, so a step that left it unset would show. When
        // nothing is changed, it comes back with the row's own reason.
        std::int32_t sent = -1;
        EXPECT_EQ(jobtasks::EnableTask(c.row, c.server, sent), c.step) << c.row << "/" << c.server;
        EXPECT_EQ(sent, c.sent) << c.row << "/" << c.server;
    }
}

TEST(ScheduledTasks, RowEntryOfATaskWithANextRun) {
    const kestrel::DateTimeValue now = Now();
    // The day of month is "?" and the days of week are filled in, which is how the entry is
    // recognised as weekly below.
    SchedulerTask weekly = CronTask(u"1480000000_123", u"/Protocols/Demo/My Flow", u"0 30 8 ? * 2-4,6 *");
    weekly.setDisabledReason(SchedulerTask::DisabledUserDisabled);
    jobtasks::TaskEntry entry;
    // Passing now fixes the moment from which the next run is sought; the return value says
    // whether there is one.
    ASSERT_TRUE(jobtasks::SetScheduledTaskInfo(weekly, 0, nullptr, entry, &now));
    EXPECT_EQ(taskText(entry.id), u"1480000000_123");
    // The protocol's name is the last part of its path.
    EXPECT_EQ(taskText(entry.protocolName), u"My Flow");
    EXPECT_EQ(entry.frequency, SchedulerTask::Weekly);
    EXPECT_EQ(entry.disabledReason, SchedulerTask::DisabledUserDisabled);
    EXPECT_GT(entry.startTime, 0);

    // The row is built from the entry alone, without the SchedulerTask, so what a row needs has to
    // be in the entry first.
    const std::shared_ptr<CJobRecord> row = jobtasks::MakeTaskRow(entry, nullptr);
    EXPECT_EQ(row->GetKind(), CJobRecord::ScheduledTask);
    EXPECT_EQ(taskText(row->GetClientType()), u"Scheduler");
    // The expected text comes from the same CJobRecord function, so rewording a status does not
    // break this test; 4 is the reason for a task its user disabled.
    EXPECT_EQ(taskText(row->GetStatusText()), taskText(CJobRecord::GetStatusForScheduledTask(4, 3)));

    // A one-time task whose moment has passed has no next run and no row.
    const SchedulerTask past = CronTask(u"old", u"/Protocols/Old", u"10 9 8 3 3 ? 2017");
    EXPECT_FALSE(jobtasks::SetScheduledTaskInfo(past, 0, nullptr, entry, &now));

    kestrel::Array<SchedulerTask> tasks;
    tasks.add(past);
    tasks.add(weekly);
    // The result points into the array itself, so it holds just as long as the array is not
    // changed. The search runs over the raw list and finds the past task too, although that one
    // gets no row.
    EXPECT_EQ(jobtasks::FindScheduledTask(tasks, u"1480000000_123"), &tasks[1]);
    // Ids match without regard to case.
    EXPECT_EQ(jobtasks::FindScheduledTask(tasks, u"OLD"), &tasks[0]);
    // An empty id finds nothing, so a row without one cannot pick a task by accident.
    EXPECT_EQ(jobtasks::FindScheduledTask(tasks, u""), nullptr);
}

TEST(ScheduledTasks, ExistingTaskReadIntoTheChoiceGivesItsCronEntryBack) {
    const kestrel::DateTimeValue now = Now();
    // One entry for each frequency: daily, weekly, monthly and one-time. Each is parsed into a
    // Choice and written again, so SetCronEntry and GetCronEntry must agree on ranges, lists and
    // question marks.
    for (const char16_t* cron : {u"0 30 8 * * ? *", u"0 30 8 ? * 2-4,6 *", u"0 0 6 1,15 1,7 ? *", u"10 9 8 3 3 ? 2027"}) {
        jobtasks::LoadedTask loaded;
        ASSERT_TRUE(jobtasks::SetCronEntry(CronTask(u"t", u"/Protocols/P", cron), 0, loaded, &now)) << testing::PrintToString(std::u16string(cron));
        EXPECT_EQ(taskText(jobschedule::GetCronEntry(loaded.choice)), std::u16string(cron));
    }
}

TEST(ScheduledTasks, ExistingTaskExpiryAndParameters) {
    const kestrel::DateTimeValue now = Now();
    SchedulerTask task = CronTask(u"t", u"/Protocols/P", u"0 30 8 * * ? *");
    kestrel::Ptr<kestrel::iPropertyCollection> runtime(CPropertyCollection::newInstance());
    // These two names carry the task's own settings in the same collection as the run parameters.
    // SetCronEntry turns _expirejob into expire and expiry and keeps both names out of the
    // parameters, so they do not appear as the user's own values.
    runtime->define(u"_expirejob", u"172800", 0);
    runtime->define(u"_blocking", u"0", 0);
    runtime->define(u"Region", u"North", 0);
    task.setRuntimeProperties(runtime.get());
    jobtasks::LoadedTask loaded;
    ASSERT_TRUE(jobtasks::SetCronEntry(task, 0, loaded, &now));
    EXPECT_TRUE(loaded.expire);
    EXPECT_EQ(loaded.expiry, 172800);
    EXPECT_EQ(PropertyText(loaded.parameters.get(), u"Region"), u"North");
    EXPECT_EQ(PropertyText(loaded.parameters.get(), u"_expirejob"), u"<none>");
    EXPECT_EQ(PropertyText(loaded.parameters.get(), u"_blocking"), u"<none>");

    jobtasks::LoadedTask plain;
    ASSERT_TRUE(jobtasks::SetCronEntry(CronTask(u"t", u"/Protocols/P", u"0 30 8 * * ? *"), 0, plain, &now));
    EXPECT_FALSE(plain.expire);
    // Without _expirejob the expiry is off, but the amount still holds 86400, which
    // ExpiryForDisplay shows as 1 Days.
    EXPECT_EQ(plain.expiry, 86400);
}

TEST(ScheduledTasks, TaskToSend) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters(CPropertyCollection::newInstance());
    parameters->define(u"Region", u"South", 0);
    // Without a listed task, BuildTask makes the path and id itself, and the id also serves as the
    // name. The expiry is written because expire is true.
    const SchedulerTask fresh =
        jobtasks::BuildTask(nullptr, kestrel::WideString(u"0 30 8 * * ? *"), u"a\\b", 1700000000, parameters.get(), true, 3600);
    EXPECT_EQ(taskText(fresh.getProtocol()), u"a/b");
    EXPECT_EQ(taskText(fresh.getTriggerSpec()), u"0 30 8 * * ? *");
    EXPECT_EQ(fresh.getTriggerType(), SchedulerTask::TriggerCron);
    // The id is made from the slashed path; hashing "a\b" would give another one.
    EXPECT_EQ(taskText(fresh.getID()), taskText(jobschedule::NewTaskId(1700000000, u"a/b")));
    EXPECT_EQ(taskText(fresh.getName()), taskText(fresh.getID()));
    EXPECT_TRUE(fresh.isValid());
    EXPECT_EQ(PropertyText(fresh.getRuntimeProperties(), u"_blocking"), u"0");
    EXPECT_EQ(PropertyText(fresh.getRuntimeProperties(), u"_expirejob"), u"3600");
    EXPECT_EQ(PropertyText(fresh.getRuntimeProperties(), u"Region"), u"South");

    // An edited task keeps its name, protocol and other properties; the parameters overwrite.
    SchedulerTask listed = CronTask(u"T1", u"/Protocols/Demo/Flow", u"0 0 6 * * ? *");
    kestrel::Ptr<kestrel::iPropertyCollection> runtime(CPropertyCollection::newInstance());
    runtime->define(u"Region", u"North", 0);
    runtime->define(u"Keep", u"yes", 0);
    // An old expiry is there on purpose: the edit below passes expire as false, which must remove
    // it rather than leave 60 standing.
    runtime->define(u"_expirejob", u"60", 0);
    listed.setRuntimeProperties(runtime.get());
    // The path argument counts for new tasks alone, so "ignored" must not show up in the result.
    // The properties start from the listed task's, then the parameters go on top: Region turns
    // from North to South and Keep stays.
    const SchedulerTask edited =
        jobtasks::BuildTask(&listed, kestrel::WideString(u"0 30 8 ? * 2 *"), u"ignored", 1700000000, parameters.get(), false, 0);
    EXPECT_EQ(taskText(edited.getName()), u"T1");
    EXPECT_EQ(taskText(edited.getProtocol()), u"/Protocols/Demo/Flow");
    EXPECT_EQ(taskText(edited.getTriggerSpec()), u"0 30 8 ? * 2 *");
    EXPECT_EQ(PropertyText(edited.getRuntimeProperties(), u"Region"), u"South");
    EXPECT_EQ(PropertyText(edited.getRuntimeProperties(), u"Keep"), u"yes");
    EXPECT_EQ(PropertyText(edited.getRuntimeProperties(), u"_blocking"), u"0");
    EXPECT_EQ(PropertyText(edited.getRuntimeProperties(), u"_expirejob"), u"<none>");
    // The listed task itself is untouched.
    EXPECT_EQ(PropertyText(listed.getRuntimeProperties(), u"Region"), u"North");
}

TEST(ScheduledTasks, Texts) {
    // The question takes the whole protocol path and names its last part; the title takes the name
    // as it is.
    EXPECT_EQ(taskText(jobtasks::DeleteTaskQuestion(kestrel::WideString(u"/Protocols/Demo/My Flow"))),
              u"Are you sure you want to delete the scheduled task for 'My Flow'?");
    EXPECT_EQ(taskText(jobtasks::EditTitle(kestrel::WideString(u"My Flow"))), u"Schedule 'My Flow'");
}

}  // namespace

// The schedule dialog's grid rows from a task's run parameters and back: a list is one text of
// lines; a row left alone keeps its parameter as it was; changed rows and new rows are written.
TEST(ScheduleParameters, RunParametersBecomeRowsAndComeBack) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters(CPropertyCollection::newInstance());
    parameters->define(u"Region", u"North", 0);
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"a"));
    names.add(kestrel::WideString(u"b"));
    // A list parameter sits beside a plain one to show that it survives the way through a text
    // field.
    parameters->define(u"Names", kestrel::StringArrayValue(names), 0);
    parameters->define(u"_blocking", u"0", 0);
    // The pairs are one flat list, name then value, so two parameters give four texts. The items
    // of a list are joined with line breaks into one value, "a\nb".
    const scheduleparams::Texts pairs = scheduleparams::ToPairs(parameters.get());
    std::u16string joined;
    for (std::uint32_t i = 0; i < pairs.getSize(); ++i) {
        joined += taskText(pairs[i]) + u"|";
    }
    EXPECT_EQ(joined, u"Region|North|Names|a\nb|") << "the task's own settings are no rows";
    // A task without run parameters may pass null and gets no rows.
    EXPECT_EQ(scheduleparams::ToPairs(nullptr).getSize(), 0u);

    const struct {
        const char16_t* region;
        const char16_t* names;
        const char16_t* regionAfter;
        std::uint32_t namesAfter;  // how many texts the list holds
    } cases[] = {
        {u"North", u"a\nb", u"North", 2},
        {u"South", u"a\nb", u"South", 2},
        {u"North", u"a\nb\nc", u"North", 3},
        {u"North", u"only", u"North", 1},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy, because FromPairs changes the collection it is given.
        kestrel::Ptr<kestrel::iPropertyCollection> copy(CPropertyCollection::newInstance());
        copy->assignFrom(parameters.get(), true);
        scheduleparams::Texts rows;
        // The rows use the same flat layout ToPairs gives, and Added is a name the collection does
        // not have yet.
        for (const char16_t* text : {u"Region", c.region, u"Names", c.names, u"Added", u"1"}) {
            rows.add(kestrel::WideString(text));
        }
        scheduleparams::FromPairs(rows, *copy);
        EXPECT_EQ(PropertyText(copy.get(), u"Region"), c.regionAfter);
        kestrel::Array<kestrel::WideString> values;
        // Names is read back as an array: "a\nb\nc" splits into three items, and "only" gives a
        // single one.
        copy->find(u"Names")->getRawValue().getArray(values);
        EXPECT_EQ(values.getSize(), c.namesAfter) << testing::PrintToString(std::u16string(c.names));
        EXPECT_EQ(PropertyText(copy.get(), u"Added"), u"1");
        // _blocking has no row, and FromPairs leaves properties without a row as they are instead
        // of removing them.
        EXPECT_EQ(PropertyText(copy.get(), u"_blocking"), u"0") << "untouched";
    }
}
