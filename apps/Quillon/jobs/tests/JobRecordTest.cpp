// Job rows of the jobs pane: their kind and client type by the job id, their status texts and
// colours, the messages a change posts to the pane, sharing, expiry and the date cells' order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/model/QNVisualStyle.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/JobRecordDateTime.h"

namespace {

// Compares by content, not by pointer. A null c_str() becomes an empty string, because a
// std::u16string cannot be built from a null pointer; an expected u"" therefore matches a null
// text as well as an empty one.
std::u16string S(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

// Adds the names in the order given, empty and repeated ones included, and Names({}) yields an
// empty list.
CJobRecord::Texts Names(std::initializer_list<const char16_t*> names) {
    CJobRecord::Texts texts;
    for (const char16_t* name : names) {
        texts.add(kestrel::WideString(name));
    }
    return texts;
}

// A row with its posts written down.
struct PostedRow {
    CJobRecord row;
    // Message numbers in the order they arrived. Tests compare the whole list, so an extra or
    // reordered post fails as much as a lost one.
    std::vector<int> posts;

    // The order matters: the id and columns are set before the hook, so nothing the setup posts
    // lands in posts. The hook captures this, so a PostedRow must stay where it was built; a
    // copy's hook would still write to the first object.
    PostedRow(const char16_t* jobId, const CJobRecord::Details& details, bool shareColumn = false) {
        row.SetJobId(jobId);
        // Client names by id prefix. The map is a local, so the pointer given to SetupColumns is
        // good only until this constructor ends.
        CJobRecord::ClientTypeMap types;
        types.put(kestrel::WideString(u"COR"), Names({u"CORVL", u"other"}));
        types.put(kestrel::WideString(u"abc"), Names({u"Tessary"}));
        row.SetupColumns(details, &types, shareColumn);
        row.SetPostHook([this](int message, CJobRecord* from) {
            // The row must name itself as the sender.
            EXPECT_EQ(from, &row);
            posts.push_back(message);
        });
    }
};

TEST(JobRecord, KindClientTypeAndBackgroundComeFromTheId) {
    struct Case {
        const char16_t* jobId;
        bool task;
        std::int32_t kind;
        const char16_t* clientType;
        // Wider than a colour, so that the -1 expected for an own job cannot equal any 32-bit
        // colour value.
        std::int64_t background;
    };
    // Braces and letter case in the id do not matter: {qnc-1} and QNC-2 are both own jobs. {cor-4}
    // finds the key COR, whose first name CORVL is shown as Client SDK; abc-3 goes by Tessary to
    // Web Request. xyz has no key, so its type stays empty, while an empty id counts as an own job
    // of QNClient. The task flag outranks the qnc prefix.
    const Case cases[] = {
        {u"{qnc-1}", false, CJobRecord::OwnJob, u"", -1},
        {u"QNC-2", false, CJobRecord::OwnJob, u"", -1},
        {u"abc-3", false, CJobRecord::OtherClientJob, u"Web Request", 0x99ffff},
        {u"{cor-4}", false, CJobRecord::OtherClientJob, u"Client SDK", 0x99ffff},
        {u"xyz-5", false, CJobRecord::OtherClientJob, u"", 0x99ffff},
        {u"", false, CJobRecord::OwnJob, u"QNClient", -1},
        {u"qnc-6", true, CJobRecord::ScheduledTask, u"Scheduler", 0xffff99},
    };
    for (const Case& c : cases) {
        // Narrows one code unit at a time, which is enough for these ASCII ids; the text only
        // labels a failure.
        SCOPED_TRACE(std::string(c.jobId, c.jobId + std::char_traits<char16_t>::length(c.jobId)));
        CJobRecord::Details details;
        // Must be set before the row is built, since the constructor hands the details to
        // SetupColumns.
        details.isScheduledTask = c.task;
        PostedRow r(c.jobId, details);
        EXPECT_EQ(r.row.GetKind(), c.kind);
        EXPECT_EQ(S(r.row.GetClientType()), c.clientType);
        EXPECT_EQ(CJobRecord::RowBackground(c.kind), c.background);
    }
}

TEST(JobRecord, ClientTypesAreShownByTheirReadableNames) {
    // Letter case is ignored: corvl here and CORVL in the id test both give Client SDK. A name
    // without a readable form comes back as it is, and an empty one stays empty.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"corvl", u"Client SDK"},   {u"NORVL", u".NET SDK"},       {u"JORVL", u"Java SDK"},
        {u"UtilityProtocol", u"Utility"}, {u"REGRESSION", u"Regression"}, {u"Tessary", u"Web Request"},
        {u"Internal Protocol", u"Parallel Subprotocol"}, {u"Something", u"Something"}, {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(CJobRecord::UpdateClientTypeForDisplay(kestrel::WideString(c.first))), c.second);
    }
}

TEST(JobRecord, StatusChangesPostWhatThePaneNeeds) {
    using M = std::vector<int>;
    struct Case {
        std::int32_t from;
        std::int32_t to;
        bool notify;
        bool highlighted;
        M posts;
    };
    // Only 2 to 6 yields 1824, and with notify off it drops out while 1825 still goes. 1823 comes
    // for -1 to 2 and for 2 to 13. Repeating 6 or going from 0 to 2 is silent, but a highlighted
    // row posts 1825 even when 2 follows 2.
    const Case cases[] = {
        {2, 6, true, false, M{1824, 1825}},
        {2, 6, false, false, M{1825}},
        {6, 6, true, false, M{}},
        {-1, 2, true, false, M{1823}},
        {2, 13, true, false, M{1823}},
        {0, 2, true, false, M{}},
        {0, 2, true, true, M{1825}},
        {2, 2, true, true, M{1825}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        PostedRow r(u"qnc-1", {});
        r.row.SetStatus(c.from, false);
        r.row.SetHighlighted(c.highlighted);
        // Cleared after both setup calls, so that posts holds the outcome of the second SetStatus
        // alone.
        r.posts.clear();
        r.row.SetStatus(c.to, c.notify);
        EXPECT_EQ(r.posts, c.posts);
        // The status is stored even where nothing is posted, as in 0 to 2.
        EXPECT_EQ(r.row.GetStatus(), c.to);
    }
}

TEST(JobRecord, ATaskShowsItsScheduleAndIgnoresRunStates) {
    CJobRecord::Details details;
    details.isScheduledTask = true;
    details.taskFrequency = 3;
    PostedRow r(u"task-1", details);
    EXPECT_EQ(S(r.row.GetStatusText()), u"Weekly");
    // On an own job a change to 6 posts, as the test above shows; a task keeps its schedule text
    // and posts nothing.
    r.row.SetStatus(6, true);
    EXPECT_TRUE(r.posts.empty());
    EXPECT_EQ(S(r.row.GetStatusText()), u"Weekly");

    // The arguments match GetStatusForScheduledTask: disabled first, then frequency. Posts was
    // still empty, so the one 1823 below comes from this call.
    r.row.UpdateSchedulerStatus(0, 1);
    EXPECT_EQ(S(r.row.GetStatusText()), u"One Time");
    EXPECT_EQ(r.posts, std::vector<int>{1823});

    // Frequencies 1 to 4 have names; 0 and 9, on either side of that range, give an empty text.
    const std::pair<std::int32_t, const char16_t*> frequencies[] = {{1, u"One Time"}, {2, u"Daily"}, {3, u"Weekly"},
                                                                    {4, u"Monthly"},  {0, u""},      {9, u""}};
    for (const auto& f : frequencies) {
        EXPECT_EQ(S(CJobRecord::GetStatusForScheduledTask(0, f.first)), f.second);
    }
    // rfind with position 0 can match only at the start, so this is a prefix test; what follows
    // "Disabled: " is left open.
    EXPECT_EQ(S(CJobRecord::GetStatusForScheduledTask(1, 2)).rfind(u"Disabled: ", 0), 0u);
}

TEST(JobRecord, StatusColours) {
    const QNVisualStyle& style = QNVisualStyle::Get();
    // The caller's ordinary text colour, which must come back unchanged wherever no status colour
    // applies.
    const std::uint32_t text = 0x123456;
    struct Case {
        std::int32_t kind;
        std::int32_t status;
        std::int32_t disabled;
        std::uint32_t colour;
    };
    // Expected colours are read from the style, so changing the palette needs no change here. The
    // last two rows show that a task ignores its run status: 7 leaves the text colour, and with
    // disabled at 3 the error colour wins over the running colour that 2 gives a job.
    const Case cases[] = {
        {CJobRecord::OwnJob, -1, 0, text},
        {CJobRecord::OwnJob, 6, 0, text},
        {CJobRecord::OwnJob, 7, 0, style.errorColor},
        {CJobRecord::OwnJob, 12, 0, style.warningColor},
        {CJobRecord::OwnJob, 13, 0, style.warningColor},
        {CJobRecord::OtherClientJob, 2, 0, style.runningColor},
        {CJobRecord::OwnJob, 10, 0, style.runningColor},
        {CJobRecord::ScheduledTask, 7, 0, text},
        {CJobRecord::ScheduledTask, 2, 3, style.errorColor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CJobRecord::StatusColor(c.kind, c.status, c.disabled, text), c.colour)
            << c.kind << " " << c.status << " " << c.disabled;
    }
}

TEST(JobRecord, NamesOfARow) {
    // Cuts after the last slash but keeps the star, whereas GetDisplayName keeps the folders and
    // drops the star.
    EXPECT_EQ(S(CJobRecord::LastNamePart(kestrel::WideString(u"a/b/c*"))), u"c*");
    EXPECT_EQ(S(CJobRecord::LastNamePart(kestrel::WideString(u"plain"))), u"plain");
    EXPECT_EQ(S(CJobRecord::GetDisplayName(kestrel::WideString(u"a/b/c*"))), u"a/b/c");
    // Only one trailing star is removed, so a name that itself ends in a star keeps it.
    EXPECT_EQ(S(CJobRecord::GetDisplayName(kestrel::WideString(u"a/b/c**"))), u"a/b/c*");
    EXPECT_EQ(S(CJobRecord::GetDisplayName(kestrel::WideString(u""))), u"");
}

TEST(JobRecord, SharingIsShownAndChangedOnlyWhenItDiffers) {
    // Users come before groups, with a semicolon between entries and none at the end.
    EXPECT_EQ(S(CJobRecord::GetShareDisplayText(Names({u"a", u"b"}), Names({u"g"}))), u"user:a;user:b;group:g");
    EXPECT_EQ(S(CJobRecord::GetShareDisplayText(Names({}), Names({u"g"}))), u"group:g");
    EXPECT_EQ(S(CJobRecord::GetShareDisplayText(Names({}), Names({}))), u"");
    // Entries are compared one by one and exactly: empty ones match, letter case counts, and a
    // longer list differs even when it starts the same.
    EXPECT_TRUE(CJobRecord::CompareArrays(Names({u"a", u""}), Names({u"a", u""})));
    EXPECT_FALSE(CJobRecord::CompareArrays(Names({u"a"}), Names({u"A"})));
    EXPECT_FALSE(CJobRecord::CompareArrays(Names({u"a"}), Names({u"a", u"b"})));

    PostedRow shown(u"qnc-1", {}, true);
    shown.row.SetSharing(Names({u"a"}), Names({u"g"}));
    EXPECT_EQ(S(shown.row.GetShareText()), u"user:a;group:g");
    EXPECT_EQ(shown.posts, std::vector<int>{1825});
    shown.row.SetSharing(Names({u"a"}), Names({u"g"}));
    EXPECT_EQ(shown.posts.size(), 1u) << "the same lists again change nothing";

    PostedRow hidden(u"qnc-1", {}, false);
    // The text is still updated; the missing column suppresses only the post.
    hidden.row.SetSharing(Names({u"a"}), Names({}));
    EXPECT_EQ(S(hidden.row.GetShareText()), u"user:a");
    EXPECT_TRUE(hidden.posts.empty()) << "without the share column nothing is shown again";
}

TEST(JobRecord, ExpiryPostsOnlyWhenItChanges) {
    CJobRecord::Details details;
    // Equal to the first SetExpiry below, which is therefore no change.
    details.expiresTime = 1000;
    PostedRow r(u"qnc-1", details);
    r.row.SetExpiry(1000);
    EXPECT_TRUE(r.posts.empty());
    r.row.SetExpiry(-2);
    EXPECT_EQ(r.posts, std::vector<int>{1825});
    EXPECT_EQ(r.row.GetDetails().expiresTime, -2);
}

// A row reset for a job that has not run yet (a protocol saved under a new name after its run)
// shows none of the old job's sharing or expiry, whichever expiry the old job had; it keeps its
// name. A later job's sharing is taken as new.
TEST(JobRecord, AResetRowForgetsTheOldJobsSharingAndExpiry) {
    // Both values have a caption, "Never" and a date, so an empty caption after the reset proves
    // that the expiry was dropped.
    for (const std::int64_t expiry : {std::int64_t{-2}, std::int64_t{1488528550}}) {
        CJobRecord::Details details;
        details.protocolName = u"Demo";
        details.expiresTime = expiry;
        details.minimumExpiresTime = 3600;
        details.shareUsers = Names({u"a", u"b"});
        details.shareGroups = Names({u"g"});
        PostedRow r(u"qnc-1", details, true);
        r.row.SetEndpoint(u"https://host/runner");
        r.row.SetStartTime(1488528000);
        r.row.SetStatus(6, false);
        // Asserted first, because the empty texts expected after Reset would prove nothing if the
        // row had none to begin with.
        ASSERT_EQ(S(r.row.GetShareText()), u"user:a;user:b;group:g");
        ASSERT_NE(S(CJobRecordDateTime::FromExpiry(r.row.GetDetails().expiresTime).GetCaption()), u"");

        r.row.Reset();
        const CJobRecord::Details after = r.row.GetDetails();
        EXPECT_EQ(S(r.row.GetShareText()), u"") << expiry;
        EXPECT_EQ(after.shareUsers.getSize(), 0u) << expiry;
        EXPECT_EQ(after.shareGroups.getSize(), 0u) << expiry;
        // Checked by its caption, since 0 and -1 both show as empty.
        EXPECT_EQ(S(CJobRecordDateTime::FromExpiry(after.expiresTime).GetCaption()), u"") << expiry;
        EXPECT_EQ(after.minimumExpiresTime, 0) << expiry;
        EXPECT_EQ(S(after.protocolName), u"Demo") << expiry;
        EXPECT_EQ(S(r.row.GetJobId()), u"") << expiry;
        EXPECT_EQ(S(r.row.GetEndpoint()), u"") << expiry;
        EXPECT_EQ(r.row.GetStatus(), -1) << expiry;
        EXPECT_EQ(r.row.GetStartTime(), 0) << expiry;

        // Drops whatever the setup and Reset posted. Had Reset kept the lists, SetSharing would
        // find them equal and post nothing.
        r.posts.clear();
        r.row.SetSharing(Names({u"a", u"b"}), Names({u"g"}));
        EXPECT_EQ(r.posts, std::vector<int>{1825}) << "the old lists are a change for the reset row";
    }
}

TEST(JobRecordDateTime, ExpiryCellsShowAndSortDatedThenNeverThenEmpty) {
    const std::pair<std::int64_t, const char16_t*> shown[] = {{-2, u"Never"}, {0, u""}, {-1, u""}};
    for (const auto& s : shown) {
        EXPECT_EQ(S(CJobRecordDateTime::FromExpiry(s.first).GetCaption()), s.second) << s.first;
    }
    EXPECT_EQ(S(CJobRecordDateTime::FromTime(-1).GetCaption()), u"") << "a start the calendar cannot hold";
    // The time is 3 March 2017, 08:09:10 UTC. Only year and month are checked, because the local
    // zone can move the hour and even the day, but not the month.
    const std::u16string dated = S(CJobRecordDateTime::FromExpiry(1488528550).GetCaption());
    EXPECT_NE(dated.find(u"2017"), std::u16string::npos);
    EXPECT_NE(dated.find(u"Mar"), std::u16string::npos);

    std::vector<CJobRecordDateTime> cells = {
        CJobRecordDateTime::FromExpiry(0),    CJobRecordDateTime::FromExpiry(-2),
        CJobRecordDateTime::FromExpiry(2000), CJobRecordDateTime::FromExpiry(-1),
        CJobRecordDateTime::FromExpiry(1000), CJobRecordDateTime::FromExpiry(-2),
    };
    // Compare below zero means "comes before". The sort is stable, so cells that compare equal
    // keep their input order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CJobRecordDateTime& a, const CJobRecordDateTime& b) { return a.Compare(b) < 0; });
    std::vector<std::int64_t> order;
    for (const auto& cell : cells) {
        order.push_back(cell.GetTime());
    }
    // By plain number -2 would come first; here the dates lead in ascending order, then the two
    // "Never" cells, then the empty ones.
    EXPECT_EQ(order, (std::vector<std::int64_t>{1000, 2000, -2, -2, 0, -1}));
    EXPECT_EQ(CJobRecordDateTime::FromTime(1000).Compare(CJobRecordDateTime::FromTime(1000)), 0);
}

}  // namespace
