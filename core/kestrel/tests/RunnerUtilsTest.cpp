// Tests of the job status predicates, the launch test for fresh job statistics, the run environment
// and the coding of component names as file names.
#include "kestrel/RunnerUtils.h"

#include <gtest/gtest.h>

#include "kestrel/Constants.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iContext.h"
#include "kestrel/iSession.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestContext;
using test::TestNode;
using test::messageOf;
using test::textOf;
using test::unusedOperation;

// A session whose user, tenant and session texts differ from those the configuration gives in the
// test below, such as "ann" against "bob". The result then shows which source was read.
class SessionDouble final : public iSession {
    KESTREL_CLASS(SessionDouble, kNoPool)

    static SessionDouble* make() { return newInstance(); }
    const char16_t* GetUsername() const override { return u"ann"; }
    const char16_t* GetTenantID() const override { return u"t-1"; }
    // Returns a reference, so the text has to be a member that lives as long as the session; a
    // local WideString would dangle.
    const WideString& GetSessionString() const override { return m_session; }
    void SetCredentialsString(const char16_t*, WideString*) override { unusedOperation(); }
    bool Deserialize(const char16_t*, WideString&) override { unusedOperation(); }

private:
    SessionDouble() : m_session(u"s-42") {}
    SessionDouble(const SessionDouble&) = default;
    ~SessionDouble() override = default;
    WideString m_session;
};

KESTREL_DEFINE_CLASS(SessionDouble, "Veltrane.test.Session", iSession)

TEST(JobStatus, PredicatesFollowTheStateTable) {
    // One column per predicate: initializing, running, clientStats, paused, done, error, termination,
    // exited.
    struct Row {
        // Held as a plain int so that the table can also include values such as -1, which is cast
        // to JobStatus in the loop.
        int status;
        const char* truths;
    };
    // Reads column by column: status 5 has "00001011", so it is done, with termination and with
    // process exited, but not with error. Status 4 differs only in the last column: it counts as
    // done, though the process has not exited.
    const Row rows[] = {
        {0, "10100000"},  {1, "10100000"},  {2, "01100000"},  {3, "00110000"},
        {4, "00001010"},  {5, "00001011"},  {6, "00001001"},  {7, "00001101"},
        {8, "00001101"},  {9, "00001101"},  {10, "00000000"}, {11, "00010000"},
        {12, "10100000"}, {13, "01100000"}, {14, "00000000"}, {-1, "00000000"},
    };
    for (const Row& row : rows) {
        const auto s = static_cast<JobStatus>(row.status);
        std::string actual;
        // The order of these calls must match the columns of the table. A new predicate needs a
        // place here and a digit in every row.
        for (bool truth : {util::isInitializing(s), util::isRunning(s), util::isRunningClientStats(s),
                           util::isPaused(s), util::isDone(s), util::isDoneWithError(s),
                           util::isDoneWithTermination(s), util::isDoneWithProcessExited(s)}) {
            actual += truth ? '1' : '0';
        }
        // Comparing the whole string shows all eight answers for a status in one failure message.
        EXPECT_EQ(actual, row.truths) << "status " << row.status;
    }
}

TEST(JobStatus, ShutdownGivesAFinalState) {
    struct Row {
        int status;
        int expected;
        const char* why;
    };
    // Status 5, 6 and 9 come back unchanged. 4 becomes 5, 12 becomes 9, and the remaining rows, 2,
    // 13 and even -3, end as 7.
    const Row rows[] = {
        {4, 5, "a stop request ends stopped"},  {5, 5, "final states stay"},  {6, 6, "finished stays"},
        {9, 9, "the last final state stays"},   {12, 9, "queued fails to start"},
        {2, 7, "running ends with an error"},   {13, 7, "so does unreachable"}, {-3, 7, "so do negative values"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(util::ShutdownStatus(static_cast<JobStatus>(row.status)), row.expected) << row.why;
    }
}

TEST(JobStatus, TheFirstRunFromOptionPresentDecidesOnFreshStatistics) {
    EXPECT_TRUE(util::ShouldInitJobStats(nullptr)) << "no launch options";
    Ptr<TestCollection> options(TestCollection::make());
    EXPECT_TRUE(util::ShouldInitJobStats(options.get())) << "none of the options";
    IntegerArrayValue some;
    // One entry is enough to make the value non-empty, and that is what turns the answer to false
    // below.
    some.getArray().add(3);
    options->define(VLT_RunSinglePipeOnly, some, 0);
    EXPECT_FALSE(util::ShouldInitJobStats(options.get())) << "a non-empty value keeps the statistics";
    // The single-pipe option is still defined with its non-empty value, yet the empty checkpoint
    // value now gives true. So the checkpoint option is looked up first, and the first one found
    // settles the answer.
    options->define(VLT_RunFromCheckpoint, IntegerArrayValue(), 0);
    EXPECT_TRUE(util::ShouldInitJobStats(options.get())) << "only the first option found counts";
}

TEST(RunEnvironment, FoldersAndLogOnComeFromTheGlobalConfiguration) {
    Ptr<TestContext> context(TestContext::make(u"job-7"));
    // Starts with old text to prove that the readers clear their output when they find nothing.
    WideString text(u"stale");
    util::getLocalRunDirectory(context.get(), text);
    EXPECT_EQ(textOf(text), u"") << "no global data leaves the text empty";

    context->globalData = TestNode::make(u"global");
    Ptr<TestNode> config(TestNode::make(u"config"));
    // The readers look for the "config" child below the global data. It has no properties yet,
    // which gives the second empty case.
    context->globalData->appendChild(config.get());
    util::getRootDirectory(context.get(), text);
    EXPECT_EQ(textOf(text), u"") << "a missing property leaves it empty";
    // A plain pointer into the node, valid as long as config holds it.
    iPropertyCollection* properties = config->getProperties();
    properties->define(VLT_RunDirectoryLocal, u"/runs/7", 0);
    properties->define(VLT_VeltraneRoot, u"/srv/root", 0);
    properties->define(VLT_UserName_TopLevel, u"bob", 0);
    properties->define(VLT_TenantID_TopLevel, u"t-2", 0);
    properties->define(VLT_SessionID_TopLevel, u"s-1", 0);

    // The readers share one signature, so a plain function pointer lets a single loop run them
    // all.
    struct Row {
        void (*read)(const iContext*, WideString&);
        const char16_t* withoutCredentials;
        const char16_t* withCredentials;
    };
    // The two folders and the job ID are the same with and without credentials. User, tenant and
    // session come from the session when there is one, so "bob" becomes "ann". The job ID is the
    // text the context was made with; no property is defined for it.
    const Row rows[] = {
        {util::getLocalRunDirectory, u"/runs/7", u"/runs/7"},
        {util::getRootDirectory, u"/srv/root", u"/srv/root"},
        {util::getUserName, u"bob", u"ann"},
        {util::getTenantId, u"t-2", u"t-1"},
        {util::getSessionID, u"s-1", u"s-42"},
        {util::getJobID, u"job-7", u"job-7"},
    };
    for (const Row& row : rows) {
        // Must be reset on each pass, because the previous row left a session in the context.
        context->credentials = nullptr;
        row.read(context.get(), text);
        EXPECT_EQ(textOf(text), row.withoutCredentials);
        context->credentials = SessionDouble::make();
        row.read(context.get(), text);
        EXPECT_EQ(textOf(text), row.withCredentials);
    }
}

TEST(RunEnvironment, RefusedCredentialsPassOnWithTheFunctionsName) {
    Ptr<TestContext> context(TestContext::make(u"job-7"));
    context->refuseCredentials = true;
    WideString text;
    try {
        util::getTenantId(context.get(), text);
        FAIL() << "the refusal passes on";
    } catch (Exception& e) {
        EXPECT_EQ(messageOf(e), u"This method is not supported for validation");
        // Searches the joined messages instead of comparing them, since the function name is only
        // a part of that text.
        EXPECT_NE(std::u16string(e.getErrorMessageBlock(u"\n")).find(u"kestrel::util::getTenantId"), std::u16string::npos);
    }
}

TEST(ComponentFileNames, EscapingAndItsReverse) {
    struct Row {
        const char16_t* name;
        const char16_t* prefix;
        const char16_t* file;
        const char16_t* back;  // the name read back from the file name (slashes stay backslashes)
    };
    // In the first row the dot, code 2e, becomes %2e, the slash becomes a backslash and the colon
    // becomes %3a. A null prefix acts like an empty one. The "pre_" row shows that reading back
    // does not strip the prefix.
    const Row rows[] = {
        {u"a.b/c:d", u"", u"a%2eb\\c%3ad", u"a.b\\c:d"},
        {u"plain name", nullptr, u"plain name", u"plain name"},
        {u"x", u"pre_", u"pre_x", u"pre_x"},
        {u"!\"%'*.:;<>?|", u"", u"%21%22%25%27%2a%2e%3a%3b%3c%3e%3f%7c", u"!\"%'*.:;<>?|"},
        {u"tab\there\x1f", u"", u"tab%09here%1f", u"tab\there\x1f"},
        {u"back\\slash", u"", u"back\\slash", u"back\\slash"},
        {u"\u00e9\u4e2d", u"", u"\u00e9\u4e2d", u"\u00e9\u4e2d"},
    };
    for (const Row& row : rows) {
        WideString name(row.name);
        // Converts in place, so the next conversion starts from the file name just checked.
        util::ConvertComponentNameToFileName(name, row.prefix);
        EXPECT_EQ(textOf(name), row.file) << test::narrow(row.name);
        util::ConvertFileNameToComponentName(name);
        EXPECT_EQ(textOf(name), row.back) << test::narrow(row.name);
    }
    // Escaping writes lower-case hex digits, so the rows above never try upper-case ones on the
    // way back.
    WideString upper(u"%2E%3A");
    util::ConvertFileNameToComponentName(upper);
    EXPECT_EQ(textOf(upper), u".:") << "upper-case digits read too";
}

TEST(ComponentFileNames, ALoneOrMalformedPercentIsRefused) {
    // In turn: no digit after the percent sign, just one digit, two characters that are not hex
    // digits, and a good escape followed by a bad one. The last shows that checking goes on after
    // a valid escape.
    for (const char16_t* bad : {u"name%", u"name%4", u"%zz", u"a%2eb%g1"}) {
        WideString name(bad);
        try {
            util::ConvertFileNameToComponentName(name);
            ADD_FAILURE() << test::narrow(bad) << " is refused";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"Illegal character in file name") << test::narrow(bad);
        }
    }
}

}  // namespace
}  // namespace kestrel
