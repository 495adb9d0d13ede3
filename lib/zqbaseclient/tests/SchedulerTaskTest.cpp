// SchedulerTask: the cron search with a fixed now, the flag lists, the texts of the values, the
// property form and copies.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/SchedulerTask.h"
#include "zqcore/Regex.h"

namespace {

using kestrel::DateTimeValue;
using kestrel::WideString;

// The two trailing zeros leave nothing below the minute, so expected times can be written as whole
// minutes.
DateTimeValue at(int year, int month, int day, int hour, int minute) {
    DateTimeValue value;
    value.set(year, month, day, hour, minute, 0, 0);
    return value;
}

std::string wallClock(const DateTimeValue& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.getYear(), value.getMonth(),
                  value.getDayOfMonth(), value.getHour(), value.getMinute(), value.getSecond());
    return text;
}

// Sets the trigger type and the spec and nothing else, so the cron tests also show that the search
// does not need a name, owner or protocol. getTriggerSpec returns a writable reference, so the
// assignment changes the task itself.
SchedulerTask cronTask(const char16_t* spec) {
    SchedulerTask task;
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.getTriggerSpec() = spec;
    return task;
}

struct CronCase {
    const char* what;
    const char16_t* spec;
    DateTimeValue now;
    // Minutes taken off the time in the spec: with 60, a run at 10:00 is expected at 09:00.
    int offset;
    // None goes together with a search that finds no run, so the expected return value needs no
    // column of its own.
    SchedulerTask::TaskFrequency frequency;
    const char* next;  // wall clock of the next run; empty when there is none
};

// The fields of a spec are second, minute, hour, day of month, month, day of week and year. Days
// of the week count from Sunday as 1, so 2-6 is Monday to Friday. From Saturday evening the 19th,
// day 7, the search passes over Sunday, day 1, and stops at Monday the 21st, day 2.
TEST(SchedulerTaskCron, NextRunOfEachKindOfSpecFromAFixedNow) {
    // 2026-12-19 is a Saturday.
    const CronCase cases[] = {
        {"daily after its time: tomorrow", u"0 30 2 * * ? *", at(2026, 12, 17, 3, 0), 0, SchedulerTask::Daily,
         "2026-12-18 02:30:00"},
        {"daily before its time: today", u"0 30 2 * * ? *", at(2026, 12, 17, 1, 0), 0, SchedulerTask::Daily,
         "2026-12-17 02:30:00"},
        {"server offset 60 moves 10:00 to 09:00", u"0 0 10 * * ? *", at(2026, 12, 17, 8, 0), 60,
         SchedulerTask::Daily, "2026-12-17 09:00:00"},
        {"weekly Monday to Friday on a Saturday evening", u"0 0 9 ? * 2-6 *", at(2026, 12, 19, 20, 0), 0,
         SchedulerTask::Weekly, "2026-12-21 09:00:00"},
        {"weekly on the day itself, before the time", u"0 0 9 ? * 5 *", at(2026, 12, 17, 8, 0), 0,
         SchedulerTask::Weekly, "2026-12-17 09:00:00"},
        {"weekly on the day itself, after the time: a week on", u"0 0 9 ? * 5 *", at(2026, 12, 17, 10, 0), 0,
         SchedulerTask::Weekly, "2026-12-24 09:00:00"},
        {"monthly: the next 15th of January or June", u"0 0 12 15 1,6 ? *", at(2026, 12, 17, 8, 0), 0,
         SchedulerTask::Monthly, "2027-01-15 12:00:00"},
        {"monthly: 31 February never comes", u"0 0 12 31 2 ? *", at(2026, 12, 17, 8, 0), 0, SchedulerTask::None, ""},
        {"monthly: a month list of * ends", u"0 0 12 1 * ? *", at(2026, 12, 17, 8, 0), 0, SchedulerTask::None, ""},
        {"monthly: a month list of 0 ends", u"0 0 12 1 0 ? *", at(2026, 12, 17, 8, 0), 0, SchedulerTask::None, ""},
        {"monthly: a garbage day list ends", u"0 0 12 x 3 ? *", at(2026, 12, 17, 8, 0), 0, SchedulerTask::None, ""},
        {"one time in a future year", u"0 0 12 1 1 ? 2030", at(2026, 12, 17, 8, 0), 0, SchedulerTask::OneTime,
         "2030-01-01 12:00:00"},
        {"one time in a past year", u"0 0 12 1 1 ? 2020", at(2026, 12, 17, 8, 0), 0, SchedulerTask::None, ""},
        {"six fields do not match", u"0 0 12 * * ?", at(2026, 12, 17, 8, 0), 0, SchedulerTask::None, ""},
        {"an eighth field is ignored", u"0 30 2 * * ? * extra", at(2026, 12, 17, 3, 0), 0, SchedulerTask::Daily,
         "2026-12-18 02:30:00"},
    };
    for (const CronCase& c : cases) {
        const SchedulerTask task = cronTask(c.spec);
        DateTimeValue next;
        // Starts as a real frequency, so a result of None proves that the call wrote it.
        SchedulerTask::TaskFrequency frequency = SchedulerTask::Daily;
        // The two null pointers leave out the regex and the field array that a caller may keep,
        // and the last argument replaces the current time. Without it the expected dates would
        // depend on the day the test runs.
        const bool found = task.getNextRunTime(next, frequency, c.offset, nullptr, nullptr, &c.now);
        EXPECT_EQ(frequency, c.frequency) << c.what;
        EXPECT_EQ(found, c.frequency != SchedulerTask::None) << c.what;
        // The content of next is compared only after a successful search; without a run there is
        // no expected time.
        if (found) {
            EXPECT_EQ(wallClock(next), c.next) << c.what;
        }
    }
}

TEST(SchedulerTaskCron, AKeptRegexAndTheFieldsServeLaterCalls) {
    // Starts without an expression. The first search fills it and leaves it with the caller, which
    // the HasExpression check below confirms.
    zqRegex regex;
    kestrel::Array<WideString> fields;
    const DateTimeValue now = at(2026, 12, 17, 3, 0);
    DateTimeValue next;
    SchedulerTask::TaskFrequency frequency;
    ASSERT_TRUE(cronTask(u"0 30 2 * * ? *").getNextRunTime(next, frequency, 0, &regex, &fields, &now));
    // There are eight entries for a spec of seven fields, so an entry has to be reached through
    // the index constants and not by its position in the spec.
    ASSERT_EQ(fields.getSize(), 8u);
    EXPECT_EQ(fields[SchedulerTask::CRON_HOUR_IDX], WideString(u"2"));
    EXPECT_TRUE(regex.HasExpression());
    // The same regex and array go into a search with another spec. The Weekly result shows that
    // the fields of the earlier daily spec do not linger.
    ASSERT_TRUE(cronTask(u"0 0 9 ? * 2-6 *").getNextRunTime(next, frequency, 0, &regex, &fields, &now));
    EXPECT_EQ(frequency, SchedulerTask::Weekly);
}

TEST(SchedulerTaskCron, ANonCronTaskLeavesNextAlone) {
    SchedulerTask task = cronTask(u"0 30 2 * * ? *");
    // The spec stays a valid daily one, so the refusal below can come from the trigger type alone.
    task.setTriggerType(SchedulerTask::TriggerInterval);
    // A recognisable time: if the call wrote to next before refusing, the last comparison would
    // show it.
    DateTimeValue next = at(2001, 2, 3, 4, 5);
    SchedulerTask::TaskFrequency frequency = SchedulerTask::Daily;
    EXPECT_FALSE(task.getNextRunTime(next, frequency, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(frequency, SchedulerTask::None);
    EXPECT_EQ(wallClock(next), "2001-02-03 04:05:00");
}

TEST(SchedulerTaskCron, AFieldOutOfRangeFailsWithTheDateRangeMessage) {
    const DateTimeValue now = at(2026, 12, 17, 8, 0);
    DateTimeValue next;
    SchedulerTask::TaskFrequency frequency;
    try {
        // The fixed year makes this a one-time task. Month 13 gets past the match of the fields
        // and fails as a date, so the caller sees an exception, unlike the monthly 31 February or
        // the six-field spec, which quietly end in None.
        cronTask(u"0 0 12 1 13 ? 2030").getNextRunTime(next, frequency, 0, nullptr, nullptr, &now);
        // FAIL returns from the test rather than throwing, so the catch below does not swallow it.
        FAIL() << "month 13 was accepted";
    } catch (kestrel::Exception& e) {
        const std::u16string text = e.getErrorMessageBlock(u"\n");
        EXPECT_NE(text.find(u"month outside of range"), std::u16string::npos);
        EXPECT_NE(text.find(u"getNextRunTime"), std::u16string::npos);
    }
}

TEST(SchedulerTaskCron, FailurePathsOfTheSearchUnderFailingAllocations) {
    const DateTimeValue now = at(2026, 12, 17, 8, 0);
    // The specs take three ways through the search: a monthly run that is found, a weekly run, and
    // a monthly date that never comes.
    for (const char16_t* spec : {u"0 0 12 15 1,6 ? *", u"0 0 9 ? * 2-6 *", u"0 0 12 31 2 ? *"}) {
        kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
            // The task and the outputs are made outside run, so the part handed to run is the
            // search alone. Its result is not checked, because the subject here is how the search
            // behaves when an allocation fails.
            const SchedulerTask task = cronTask(spec);
            DateTimeValue next;
            SchedulerTask::TaskFrequency frequency;
            run([&] { task.getNextRunTime(next, frequency, 0, nullptr, nullptr, &now); });
        });
    }
}

struct ExtractCase {
    const char* what;
    const char16_t* text;
    const char* flags;  // '1' for each value set, from value 1
};

// Value n of the list sets flags[n - 1]. With seven flags, "2,4-6" sets indexes 1, 3, 4 and 5,
// which reads 0101110. Values outside 1 to 7 are ignored, while a range that starts inside is cut
// at 7: "6-4000000000" gives 6 and 7, although its end does not fit a signed 32-bit integer.
TEST(SchedulerTaskCronFields, ListTextsToFlags) {
    const ExtractCase cases[] = {
        {"single values and a range", u"2,4-6", "0101110"},
        {"a range that ends before it starts", u"5-3", "0000000"},
        {"0 and values beyond the count", u"0,8,9-12", "0000000"},
        {"a range running past the count is cut", u"6-4000000000", "0000011"},
        {"blanks around items", u" 1 , 7 ", "1000001"},
        {"* names nothing", u"*", "0000000"},
        {"the empty text", u"", "0000000"},
    };
    for (const ExtractCase& c : cases) {
        // All flags start as true, so the zeros expected in the results prove that the call clears
        // what the text does not name.
        bool flags[7] = {true, true, true, true, true, true, true};
        SchedulerTask::ExtractCronField(c.text, flags, 7);
        std::string got;
        for (bool f : flags) {
            got += f ? '1' : '0';
        }
        EXPECT_EQ(got, c.flags) << c.what;
    }
}

// The way back from flags to text. A range is written from three neighbours upwards: 1101111
// becomes "1,2,4-7", with the pair 1 and 2 listed singly.
TEST(SchedulerTaskCronFields, FlagsToListTextsAppend) {
    struct Case {
        const char* what;
        const char* flags;
        // Text already in the target is kept. A comma is put before the first item only when there
        // is such text, so "x" becomes "x,3-5" while an empty target gets no leading comma.
        const char16_t* before;
        const char16_t* text;
    } cases[] = {
        {"runs of one, two and four", "1101111", u"", u"1,2,4-7"},
        {"a pair", "1100000", u"", u"1,2"},
        {"a run of three", "0011100", u"", u"3-5"},
        {"appended after a comma", "0011100", u"x", u"x,3-5"},
        {"nothing set", "0000000", u"", u""},
    };
    for (const Case& c : cases) {
        bool flags[7];
        for (int i = 0; i < 7; ++i) {
            flags[i] = c.flags[i] == '1';
        }
        WideString text(c.before);
        SchedulerTask::GetCronField(flags, 7, text);
        // c_str() may be null for an empty text, and building a std::u16string from a null pointer
        // is undefined, hence the fallback to u"".
        EXPECT_EQ(std::u16string(text.c_str() ? text.c_str() : u""), std::u16string(c.text)) << c.what;
    }
    // Day 6 stays 6 and day 7 wraps to 0.
    EXPECT_EQ(SchedulerTask::ConvertDTVDayOfWeekToCron(6), 6);
    EXPECT_EQ(SchedulerTask::ConvertDTVDayOfWeekToCron(7), 0);
}

// Names are matched without regard to case. An unknown group or a null task type gives -1, but an
// unknown disabled reason gives 0, so a caller cannot detect a misspelt reason by testing for a
// negative value.
TEST(SchedulerTaskTexts, ValuesAndTextsBothWays) {
    EXPECT_EQ(SchedulerTask::toTriggerType(u"cRoN"), 0);
    EXPECT_EQ(SchedulerTask::toTriggerType(u"ExternalEvent"), 4);
    EXPECT_EQ(SchedulerTask::toTaskType(nullptr), -1);
    EXPECT_EQ(SchedulerTask::toTaskType(u"javaclass"), 2);
    EXPECT_EQ(SchedulerTask::toTaskGroup(u"Admin"), 0);
    EXPECT_EQ(SchedulerTask::toTaskGroup(u"other"), -1);
    EXPECT_EQ(SchedulerTask::toDisabledReason(u"blocked_by_admin"), 2);
    EXPECT_EQ(SchedulerTask::toDisabledReason(u"whatever"), 0);
    EXPECT_EQ(std::u16string(SchedulerTask::toString(SchedulerTask::TriggerOnce, false)), u"Once");
    // The casts make values that no enumerator has. With false as second argument such a value
    // gives a fixed text; with true, as in the last check, it throws.
    EXPECT_EQ(std::u16string(SchedulerTask::toString(static_cast<SchedulerTask::DisabledReason>(7), false)),
              u"Unsupported Disabled value");
    EXPECT_EQ(std::u16string(SchedulerTask::toString(static_cast<SchedulerTask::SchedulerTaskGroup>(-1), false)),
              u"Unsupported task group");
    EXPECT_THROW(SchedulerTask::toString(static_cast<SchedulerTask::TaskType>(3), true), kestrel::Exception);
}

// A task with all parts that isValid asks for, plus an owner, a password and one runtime property.
// Tests that need an incomplete task take this one and spoil a single part.
SchedulerTask fullTask(std::int32_t group) {
    SchedulerTask task;
    task.getName() = u"Nightly";
    task.getProtocol() = u"/Protocols/Nightly";
    task.setTaskType(SchedulerTask::TaskProtocol);
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.getTriggerSpec() = u"0 30 2 * * ? *";
    task.getOwner() = u"owner";
    // With true, the clear text is encrypted before it is stored. The property test below decrypts
    // it again, and the last test shows that false stores the text unchanged.
    task.setPassword(u"secret", true);
    task.setGroup(group);
    task.getRuntimeProperties()->define(u"Count", kestrel::DoubleValue(2.5), 0);
    return task;
}

// Joins the names in collection order, so the tests that use it also fix the order in which
// properties are written.
std::u16string listedNames(const kestrel::iPropertyCollection& properties) {
    std::u16string names;
    for (std::uint32_t i = 0; i < properties.getSize(); ++i) {
        names += properties.get(i)->getName();
        names += u";";
    }
    return names;
}

TEST(SchedulerTaskProperties, OnlyUserTasksCarryOwnerAndPassword) {
    kestrel::Ptr<kestrel::iPropertyCollection> target(CPropertyCollection::newInstance());
    // This entry must be gone afterwards: the call replaces the content of the target instead of
    // adding to it.
    target->define(u"Stale", u"x", 0);
    fullTask(SchedulerTask::GroupUser).toPropertyCollection(target.get());
    // The "Param:" prefix keeps runtime properties apart from the task's own entries, so a runtime
    // property that is itself called TaskType would not collide with the real one.
    EXPECT_EQ(listedNames(*target), u"TaskType;TaskSpec;TriggerType;TriggerSpec;TaskOwner;PWD;Param:Count;");
    WideString password;
    target->get(u"PWD")->getValue().getString(password);
    WideString clear;
    // PWD has to be readable with the default key, so a change of the key on one side alone breaks
    // this round trip.
    CAuthUtils::DecryptPassword(password.c_str(), clear, Authentication::kDefaultKeyText);
    EXPECT_EQ(clear, WideString(u"secret"));
    EXPECT_DOUBLE_EQ(target->get(u"Param:Count")->getValue().getDouble(), 2.5);

    SchedulerTask admin = fullTask(SchedulerTask::GroupAdmin);
    admin.setDisabledReason(SchedulerTask::DisabledUserDisabled);
    // The same target is filled again, so owner and password left over from the user task would
    // show up in the list. Disabled appears now because a reason was set; the first list has no
    // such entry.
    admin.toPropertyCollection(target.get());
    EXPECT_EQ(listedNames(*target), u"TaskType;TaskSpec;TriggerType;TriggerSpec;Disabled;Param:Count;");
    EXPECT_THROW(admin.toPropertyCollection(nullptr), kestrel::Exception);
}

TEST(SchedulerTaskCopies, NeverShareTheirRuntimeProperties) {
    const SchedulerTask original = fullTask(SchedulerTask::GroupUser);
    SchedulerTask copy(original);
    SchedulerTask assigned;
    assigned = original;
    for (SchedulerTask* task : {&copy, &assigned}) {
        // Both the copy constructor and the assignment must give the task a collection of its own.
        // A shared pointer would let the define below reach the original, whose size is checked
        // after the loop.
        ASSERT_NE(task->getRuntimeProperties(), original.getRuntimeProperties());
        EXPECT_EQ(task->getName(), original.getName());
        EXPECT_EQ(task->getPassword(), original.getPassword());
        task->getRuntimeProperties()->define(u"More", u"y", 0);
    }
    EXPECT_EQ(original.getRuntimeProperties()->getSize(), 1u);

    SchedulerTask bare;
    // A task may have no collection at all. Assigning such a task replaces the existing collection
    // with null, and reset then throws instead of creating a new one.
    bare.setRuntimeProperties(nullptr);
    assigned = bare;
    EXPECT_EQ(assigned.getRuntimeProperties(), nullptr);
    EXPECT_THROW(assigned.reset(), kestrel::Exception);

    // With a collection present, reset empties it and keeps it usable. The task type goes to -1,
    // not to 0, which is a value of its own for the types.
    copy.reset();
    EXPECT_TRUE(copy.getName().isEmpty());
    EXPECT_EQ(copy.getTaskType(), -1);
    EXPECT_EQ(copy.getRuntimeProperties()->getSize(), 0u);
}

TEST(SchedulerTaskValidity, NeedsNameSpecTypesAndTriggerSpec) {
    SchedulerTask task = fullTask(SchedulerTask::GroupUser);
    EXPECT_TRUE(task.isValid());
    task.getTriggerSpec() = u"";
    EXPECT_FALSE(task.isValid());
    // The task is rebuilt before each further check, so exactly one part is wrong at a time and a
    // failure points to that part.
    task = fullTask(SchedulerTask::GroupUser);
    task.setTriggerType(-1);
    EXPECT_FALSE(task.isValid());
    task = fullTask(SchedulerTask::GroupUser);
    task.getName() = u"";
    EXPECT_FALSE(task.isValid());
    SchedulerTask plain;
    plain.setPassword(u"already text", false);
    EXPECT_EQ(plain.getPassword(), WideString(u"already text"));
}

}  // namespace
