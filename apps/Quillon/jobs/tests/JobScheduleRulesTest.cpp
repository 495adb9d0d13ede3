// The schedule and share dialogs' rules: cron entries, expiry units, the checks that keep the
// schedule dialog open, a new task's path and id, and the share dialog's lists and OK steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/model/JobScheduleRules.h"
#include "jobs/model/JobShareRules.h"
#include "kestrelCore/Exception.h"

namespace {

using jobschedule::Choice;
using jobschedule::Daily;
using jobschedule::DayNames;
using jobschedule::ExpiryDisplay;
using jobschedule::ExpiryForDisplay;
using jobschedule::GetCronEntry;
using jobschedule::GetCronField;
using jobschedule::Monthly;
using jobschedule::MonthNames;
using jobschedule::NewTaskId;
using jobschedule::OneTime;
using jobschedule::ReadSelection;
using jobschedule::TaskProtocolPath;
using jobschedule::Validate;
using jobschedule::Weekly;

// WideString can hand out a null c_str, and building a std::u16string from null is undefined, so
// null is compared as the empty text.
std::u16string scheduleText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

// Turns one-based positions, as cron counts days and months, into zero-based flags: Selected(7,
// {2, 3, 4, 6}) sets indexes 1, 2, 3 and 5.
std::vector<bool> Selected(std::size_t count, std::initializer_list<int> positions) {
    std::vector<bool> flags(count, false);
    for (int p : positions) {
        // The index is not checked, so a position must lie between 1 and count; 0 would become a
        // huge index.
        flags[p - 1] = true;
    }
    return flags;
}

TEST(JobScheduleRules, CronEntries) {
    Choice daily;
    daily.frequency = Daily;
    daily.when = {0, 30, 8, 1, 1, 2026};

    // The copy carries over the time 8:30:00. The date in when goes with it but leaves no trace in
    // a weekly entry.
    Choice weekly = daily;
    weekly.frequency = Weekly;
    // Positions follow DayNames, where Monday is 2 and Friday is 6, as the combo test below shows.
    weekly.daysOfWeek = Selected(7, {2, 3, 4, 6});

    Choice monthly;
    monthly.frequency = Monthly;
    monthly.when = {0, 0, 6, 1, 1, 2026};
    monthly.daysOfMonth = Selected(31, {1, 15});
    monthly.months = Selected(12, {1, 7});

    Choice once;
    once.frequency = OneTime;
    once.when = {10, 9, 8, 3, 3, 2017};

    // The fields run second, minute, hour, day of month, month, day of week, year. A question mark
    // stands in the day field the choice does not use: the day of week for daily, monthly and
    // one-time tasks, the day of month for weekly ones.
    EXPECT_EQ(scheduleText(GetCronEntry(daily)), u"0 30 8 * * ? *");
    EXPECT_EQ(scheduleText(GetCronEntry(weekly)), u"0 30 8 ? * 2-4,6 *");
    EXPECT_EQ(scheduleText(GetCronEntry(monthly)), u"0 0 6 1,15 1,7 ? *");
    EXPECT_EQ(scheduleText(GetCronEntry(once)), u"10 9 8 3 3 ? 2017");
}

// A run of three or more becomes a range, while two neighbours stay listed: 1, 2, 5, 6, 7 and 31
// give "1,2,5-7,31". With nothing selected the field is empty, not a star, so a caller has to rule
// that out first, as Validate does for weekly and monthly tasks.
TEST(JobScheduleRules, CronFieldsGroupRuns) {
    const struct {
        std::vector<bool> flags;
        const char16_t* field;
    } cases[] = {
        {Selected(7, {2, 3, 4, 6}), u"2-4,6"},
        {Selected(7, {1, 2}), u"1,2"},
        {Selected(7, {1, 2, 3, 4, 5, 6, 7}), u"1-7"},
        {Selected(7, {7}), u"7"},
        {Selected(31, {1, 2, 5, 6, 7, 31}), u"1,2,5-7,31"},
        {Selected(7, {}), u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheduleText(GetCronField(c.flags)), c.field);
    }
}

// The largest unit that divides the seconds without a remainder wins. 172800 is 2 times 86400 and
// shows as 2 Days, while 90 is no whole number of minutes and stays in seconds. A month counts as
// 31 days (2678400) and a year as 365 (31536000).
TEST(JobScheduleRules, ExpiryIsShownInTheLargestExactUnit) {
    const struct {
        std::int64_t seconds;
        std::int64_t amount;
        const char16_t* unit;
    } cases[] = {
        {172800, 2, u"Days"}, {90, 90, u"Seconds"}, {120, 2, u"Minutes"}, {7200, 2, u"Hours"},
        {1209600, 2, u"Weeks"}, {2678400, 1, u"Months"}, {31536000, 1, u"Years"}, {86400, 1, u"Days"},
    };
    for (const auto& c : cases) {
        const ExpiryDisplay shown = ExpiryForDisplay(c.seconds);
        EXPECT_EQ(shown.amount, c.amount) << c.seconds;
        EXPECT_EQ(scheduleText(shown.unit), c.unit) << c.seconds;
    }
}

TEST(JobScheduleRules, ChecksThatKeepTheDialogOpen) {
    // A fixed clock value is passed in, so the cases around "now" do not depend on when the test
    // runs.
    const std::int64_t now = 1'700'000'000;
    // A Choice left at its defaults is a one-time task: the first cases below get the one-time
    // message without setting a frequency.
    Choice once;
    Choice weekly;
    weekly.frequency = Weekly;
    Choice monthlyNoMonths;
    monthlyNoMonths.frequency = Monthly;
    // A day is chosen here, so it is the missing month alone that makes Validate refuse this
    // choice.
    monthlyNoMonths.daysOfMonth = Selected(31, {1});
    Choice daily;
    daily.frequency = Daily;
    // The chosen time must be strictly later than now, but this holds for one-time tasks alone:
    // the weekly, monthly and daily rows pass now itself and get past that check. The expiry text
    // is read just when expire is set, and blanks around the number are accepted.
    const struct {
        const char* what;
        Choice choice;
        std::int64_t when;
        bool expire;
        const char16_t* expiry;
        const char16_t* message;
    } cases[] = {
        {"a one-time task in the past", once, now - 60, false, u"", u"For one time tasks, you must select a time and date in the future."},
        {"a one-time task at this very second", once, now, false, u"", u"For one time tasks, you must select a time and date in the future."},
        {"a one-time task ahead", once, now + 60, false, u"", u""},
        {"weekly without days", weekly, now, false, u"", u"You must select at least one day of the week for weekly tasks."},
        {"monthly without months", monthlyNoMonths, now, false, u"", u"You must select at least one month and day for monthly tasks."},
        {"an expiry that is no integer", daily, now, true, u"1.5", u"You must enter a valid integer for the expiration."},
        {"an empty expiry", daily, now, true, u"", u"You must enter a valid integer for the expiration."},
        {"an unticked expiry is not read", daily, now, false, u"x", u""},
        {"a whole expiry", daily, now, true, u" 12 ", u""},
    };
    for (const auto& c : cases) {
        // An empty message means that nothing keeps the dialog open.
        EXPECT_EQ(scheduleText(Validate(c.choice, c.when, now, c.expire, c.expiry)), c.message) << c.what;
    }
}

TEST(JobScheduleRules, ANewTaskGetsASlashedPathAndAnIdOfTimeAndHash) {
    // Backslashes become slashes before the id is made, because the hash runs over the path's
    // characters and the two spellings would give different ids.
    EXPECT_EQ(scheduleText(TaskProtocolPath(u"a\\b")), u"a/b");
    // h = (97 * 31 + 47) * 31 + 98 for "a", "/", "b"
    EXPECT_EQ(scheduleText(NewTaskId(1700000000, u"a/b")), u"1700000000_" + std::u16string(u"94772"));
    // An empty path leaves the hash at its start value 0, and the id still has both parts.
    EXPECT_EQ(scheduleText(NewTaskId(5, u"")), u"5_0");
}

TEST(JobScheduleRules, ComboTextsAreReadBackByName) {
    // Names match without regard to case, and the order in the text does not matter, since the
    // result is flags by position.
    EXPECT_EQ(ReadSelection(u"monday;Friday", DayNames(), u"Invalid day of week: %ls"), Selected(7, {2, 6}));
    // Empty text selects nothing but still gives a flag for each of the twelve months.
    EXPECT_EQ(ReadSelection(u"", MonthNames(), u"Invalid month: %ls"), Selected(12, {}));
    EXPECT_EQ(ReadSelection(u"July;January", MonthNames(), u"Invalid month: %ls"), Selected(12, {1, 7}));
    // One unknown name fails the whole text, even though the name before it is good.
    EXPECT_THROW(ReadSelection(u"Monday;Funday", DayNames(), u"Invalid day of week: %ls"), kestrel::Exception);
}

TEST(JobShareRules, ListsRoundTripThroughTheirEdits) {
    const jobshare::Texts users = jobshare::SplitNames(u"a;b");
    const jobshare::Texts groups = jobshare::SplitNames(u"g");
    // The sizes are asserted first because users[1] is read below.
    ASSERT_EQ(users.getSize(), 2u);
    ASSERT_EQ(groups.getSize(), 1u);
    EXPECT_EQ(scheduleText(users[1]), u"b");
    EXPECT_EQ(scheduleText(jobshare::JoinNames(users)), u"a;b");
    EXPECT_EQ(scheduleText(jobshare::JoinNames(groups)), u"g");
    // Empty parts are dropped, so empty text gives no names rather than one empty name, and ";a;;"
    // gives just "a".
    EXPECT_EQ(jobshare::SplitNames(u"").getSize(), 0u);
    EXPECT_EQ(jobshare::SplitNames(u";a;;").getSize(), 1u);
}

TEST(JobShareRules, OkAsksBeforeAnExpiryBelowTheMinimumOrAtOnce) {
    using jobshare::OkStep;
    // The expiry counts seconds from now while the minimum is a point in time, so StepOnOk has to
    // add now before comparing: now + 3600 lies before now + 86400 and asks, now + 172800 does
    // not. A minimum of 0 means there is none. Default and never are marker values, not durations,
    // and close without a question.
    const std::int64_t now = 1'700'000'000;
    const struct {
        const char* what;
        std::int64_t expiry;
        std::int64_t minimum;
        OkStep step;
    } cases[] = {
        {"an hour with a minimum a day ahead", 3600, now + 86400, OkStep::AskMinimumExpiry},
        {"two days with a minimum a day ahead", 172800, now + 86400, OkStep::Close},
        {"a duration of 0", 0, 0, OkStep::AskImmediateDeletion},
        {"default below the minimum", jobshare::DefaultExpiry, now + 86400, OkStep::Close},
        {"never", jobshare::NeverExpire, 0, OkStep::Close},
        {"an hour, no minimum", 3600, 0, OkStep::Close},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jobshare::StepOnOk(c.expiry, c.minimum, now), c.step) << c.what;
    }
    EXPECT_EQ(jobshare::EffectiveMinimum(now - 1, now), 0) << "a minimum in the past is none";
    EXPECT_EQ(jobshare::EffectiveMinimum(now + 1, now), now + 1);
    // A negative duration is cut to 0, so it cannot be mistaken for the negative values the dialog
    // uses for default (-1) and never (-2).
    EXPECT_EQ(jobshare::DurationExpiry(-5), 0);
}

}  // namespace
