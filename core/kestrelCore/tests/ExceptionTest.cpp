// The exception record: first messages of the kinds, the stack and its views, copying and logging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

using kestrel::Exception;

namespace {

// Builds Exception records through their constructors, appendMessage and copying, then checks two
// things side by side: the stack of messages and locations, read through what, getErrorMessage and
// the block views, and the lines the record wrote to the error log. Clearing the log before each
// test lets the tests compare exact lines and counts. The last two tests arm AllocFailure to fail
// one allocation at a time, moving on to the next until the work completes untouched, and check
// what message, stack and memory remain.
class ExceptionRecord : public testing::Test {
protected:
    void SetUp() override { kestrel::test::clearErrorLog(); }
};

TEST_F(ExceptionRecord, KindsWordTheirFirstMessage) {
    struct Case {
        // Returning Exception by value slices the derived kind away, so the table also checks that
        // the message lives in the base record and survives.
        std::function<Exception()> make;
        const char16_t* message;
    };
    const Case cases[] = {
        {[] { return kestrel::NotImplementedException(u"iNode"); }, u"Interface not supported: iNode"},
        {[] { return kestrel::NotImplementedException(); }, u"Interface not supported: "},
        {[] { return kestrel::NotImplementedException("iValue"); }, u"Interface not supported: iValue"},
        {[] { return kestrel::DataRecordTypeException(); },
         u"The required data type is not found in the current data record."},
        {[] { return kestrel::DataRecordTypeException("T"); },
         u"Data type \"T\" is not found in the current data record."},
        {[] { return kestrel::DataRecordTypeException("T", "U"); },
         u"Data types \"T\" and \"U\" were not found in the current data record."},
        {[] { return kestrel::Win32Exception(u"Open failed"); }, u"Open failed"},
        // The code prints as unsigned hexadecimal, so a negative code shows all eight digits.
        {[] { return kestrel::Win32Exception(u"Open failed", -2147467259); },
         u"Open failed: 0x80004005"},
        {[] { return kestrel::MemoryException(3, 16); },
         u"No more memory is available: 3 objects of size 16 requested"},
        {[] { return kestrel::TimeoutException(); },
         u"Operation has overrun its specified timeout limit."},
        {[] { return kestrel::TimeoutException(u"after %d ms", 60000); }, u"after 60000 ms"},
        {[] { return kestrel::PropertyAccessException(); }, u"Property value access violation."},
        {[] { return kestrel::OutOfRangeException(u"Width", 1, 9, 12); },
         u"Width: Index \"12\" out of range: [1,9]"},
        {[] { return kestrel::BadParameterException(u"Mode", u"Fast"); },
         u"Parameter \"Mode\" value \"Fast\" is unrecognized; perhaps your system components need "
         u"updating?"},
        {[] { return kestrel::DiffErrorException("%hs differs", "Port"); }, u"Port differs"},
    };
    for (const Case& c : cases) {
        Exception e = c.make();
        // Must stop before a null what() is turned into a string. The label takes the first ten
        // units, so a row's message must be at least that long; the shortest here, Open failed,
        // has 11.
        ASSERT_NE(e.what(), nullptr) << std::string(c.message, c.message + 10);
        EXPECT_EQ(std::u16string(e.what()), c.message);
        EXPECT_EQ(e.getMessageTotal(), 1u);
    }
}

TEST_F(ExceptionRecord, InvalidIndexMessageFollowsTheRangeRule) {
    struct Case {
        kestrel::InvalidIndexException e;
        const char16_t* message;
    };
    // Two values are the index and the upper bound, with a lower bound of 0; three give both
    // bounds. A negative upper bound, or a lower bound above the upper, means zero items and
    // outranks equality, as -3 and -3 show; otherwise equal bounds name one legal value.
    const Case cases[] = {
        // An empty container reports index and count - 1 = -1.
        {{7, -1}, u"An invalid index value (7) has been detected; there are zero items"},
        // A one-element container.
        {{7, 0}, u"An invalid index value (7) has been detected; only legal value is 0"},
        {{7, 4}, u"An invalid index value (7) has been detected; legal values are between 0 and 4"},
        {{7, 2, 5}, u"An invalid index value (7) has been detected; legal values are between 2 and 5"},
        {{1, 3, 3}, u"An invalid index value (1) has been detected; only legal value is 3"},
        // Equal but negative bounds: nothing is legal.
        {{1, -3, -3}, u"An invalid index value (1) has been detected; there are zero items"},
        {{1, 5, 2}, u"An invalid index value (1) has been detected; there are zero items"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(c.e.what()), c.message);
    }
}

TEST_F(ExceptionRecord, ExceptionNamesAreFixed) {
    EXPECT_EQ(std::u16string(Exception().GetExceptionName()), u"Quillon exception");
    EXPECT_EQ(std::u16string(kestrel::TimeoutException().GetExceptionName()), u"Quillon exception");
    EXPECT_EQ(std::u16string(kestrel::InvalidParameterValueException().GetExceptionName()),
              u"Quillon InvalidParameterValue exception");
}

TEST_F(ExceptionRecord, EmptyStackReadsAsNothing) {
    Exception e;
    // what() tells an empty stack by returning null, while the other views give empty strings.
    EXPECT_EQ(e.what(), nullptr);
    EXPECT_EQ(std::u16string(e.getErrorMessage(0)), u"");
    EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u"\n")), u"");
    EXPECT_EQ(std::string(e.getCharErrorMessageBlock("\n")), "");
    // With no entry to attach to, the location is dropped and does not create an entry.
    e.defineLocation(u"nowhere");
    EXPECT_EQ(e.getMessageTotal(), 0u);
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());
}

TEST_F(ExceptionRecord, StackJoinsOldestFirst) {
    Exception e(u"a");
    e.appendMessage(u"b");
    e.appendMessage("c%d", 3);
    EXPECT_EQ(e.getMessageTotal(), 3u);
    EXPECT_EQ(std::u16string(e.what()), u"a");
    EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u"\n")), u"a\nb\nc3");
    // A null separator joins the texts directly; below, an index one past the newest entry reads
    // as empty.
    EXPECT_EQ(std::u16string(e.getErrorMessageBlock(nullptr)), u"abc3");
    EXPECT_EQ(std::u16string(e.getErrorMessage(3)), u"");
    std::vector<std::string> expected = {"Kestrel Error: a", "Kestrel Error: b",
                                         "Kestrel Error: c3"};
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

TEST_F(ExceptionRecord, CharBlockIsUtf8WithNarrowSeparator) {
    Exception e(u"caf\u00e9");
    e.appendMessage(u"\U0001F600");
    // A lone surrogate cannot be written in UTF-8 and becomes "?".
    const char16_t lone[] = {u'x', 0xD800, 0};
    e.appendMessage(u"%ls", lone);
    EXPECT_EQ(std::string(e.getCharErrorMessageBlock(" | ")),
              "caf\xC3\xA9 | \xF0\x9F\x98\x80 | x?");
}

TEST_F(ExceptionRecord, NarrowTextThatIsNotUtf8BecomesAMarker) {
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte, so the text is not valid
    // UTF-8 and the marker takes its place.
    Exception e("%hs", "\xC3\x28");
    EXPECT_EQ(std::u16string(e.what()), u"Error in text conversion");
}

TEST_F(ExceptionRecord, PlainTextIsNeverAFormat) {
    const char16_t* fromOutside = u"100% done %s %ls";
    // The braces are needed: with parentheses this line would declare a function e taking a
    // parameter named fromOutside.
    Exception e{kestrel::PlainText(fromOutside)};
    e.appendMessage(kestrel::PlainText("50% %d"));
    EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u"|")), u"100% done %s %ls|50% %d");
}

TEST_F(ExceptionRecord, LocationsBelongToTheNewestEntry) {
    Exception e(u"one");
    e.appendMessage(u"two");
    // Goes to entry 1, the newest; entry 0 gets its location by index. Index 5 is out of range,
    // and the calls with it change nothing.
    e.defineLocation(u"here");
    e.setLocation(0, u"there");
    e.setLocation(5, u"ignored");
    e.setErrorMessage(5, u"ignored");
    e.setErrorMessage(0, u"ONE %d", 1);
    std::vector<kestrel::WideString> messages, locations;
    // Hands the entries over and leaves the stack empty, as the count of 0 below checks.
    e.dumpStack(messages, locations, true);
    ASSERT_EQ(messages.size(), 2u);
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(std::u16string(messages[0].c_str()), u"ONE 1");
    EXPECT_EQ(std::u16string(locations[0].c_str()), u"there");
    EXPECT_EQ(std::u16string(messages[1].c_str()), u"two");
    EXPECT_EQ(std::u16string(locations[1].c_str()), u"here");
    EXPECT_EQ(e.getMessageTotal(), 0u);
    // setErrorMessage writes no log line.
    EXPECT_EQ(kestrel::test::errorLogLines().size(), 2u);
}

TEST_F(ExceptionRecord, CopyKeepsEntriesAndMarkerButNotDelayedLogging) {
    Exception original(u"x");
    original.setDelayedLogging(true);
    original.markHasTracedProtocolStateInfo();
    original.appendMessage(u"y");
    // The copy takes over x, y and the marker without logging them again; its own z is written at
    // once. The y is still waiting in original, so the log holds x and z.
    Exception copy(original);
    EXPECT_TRUE(copy.hasTracedProtocolStateInfo());
    EXPECT_EQ(std::u16string(copy.getErrorMessageBlock(u",")), u"x,y");
    // The copy logs at once, the original only when destroyed.
    copy.appendMessage(u"z");
    EXPECT_EQ(kestrel::test::errorLogLines(),
              (std::vector<std::string>{"Kestrel Error: x", "Kestrel Error: z"}));

    Exception assigned(u"w");
    assigned.setDelayedLogging(true);
    // Assignment leaves the target's own delayed setting on, so the next message waits. The log
    // then has x, z and w.
    assigned = copy;
    assigned.appendMessage(u"not yet");
    EXPECT_EQ(kestrel::test::errorLogLines().size(), 3u);  // "w" only
}

TEST_F(ExceptionRecord, DelayedLoggingWritesRemainingEntriesAtDestruction) {
    {
        // The constructor logs hidden at once. The delayed write at destruction covers the whole
        // stack, not only what was added later, so hidden appears twice.
        Exception e(u"hidden");
        e.setDelayedLogging(true);
        e.appendMessage(u"a");
        e.appendMessage(u"b");
        EXPECT_EQ(kestrel::test::errorLogLines().size(), 1u);
    }
    EXPECT_EQ(kestrel::test::errorLogLines(),
              (std::vector<std::string>{"Kestrel Error: hidden", "Kestrel Error: hidden",
                                        "Kestrel Error: a", "Kestrel Error: b"}));
    kestrel::test::clearErrorLog();
    {
        Exception e(u"caught");
        e.setDelayedLogging(true);
        // Marks the error as handled, which cancels the write that destruction would make.
        e.catchClass(u"C", u"m");
    }
    // A caught error carries nothing further.
    EXPECT_EQ(kestrel::test::errorLogLines(), std::vector<std::string>{"Kestrel Error: caught"});
}

TEST_F(ExceptionRecord, LongMessageIsKeptWhole) {
    // Longer than the first formatting buffer; the exclamation mark at the end would be lost if
    // the text were cut.
    std::u16string text(20000, u'q');
    Exception e(u"%ls!", text.c_str());
    EXPECT_EQ(std::u16string(e.what()), text + u"!");
}

TEST_F(ExceptionRecord, UnformattableMessageIsNotBuiltFromTheFailedText) {
    // %y is not a conversion, so the message is the marker and the format itself; the 3 appears
    // nowhere.
    Exception e(u"value %y", 3);
    EXPECT_EQ(std::u16string(e.what()), u"(unable to format message): value %y");
}

TEST_F(ExceptionRecord, HresultWithoutSystemTextPushesNothing) {
    Exception e(u"base");
    // Drops the line that constructing e has logged, so the expected list holds only what the two
    // calls write.
    kestrel::test::clearErrorLog();
    e.addHRESULTErrorToStack(static_cast<int>(0x80070005u));
    e.addHRESULTErrorToStack(static_cast<int>(0x80004005u));
    EXPECT_EQ(e.getMessageTotal(), 1u);
    EXPECT_EQ(kestrel::test::errorLogLines(),
              (std::vector<std::string>{"AddHRESULTErrorToStack: HR not found",
                                        "AddHRESULTErrorToStack: ",
                                        "AddHRESULTErrorToStack: "}));
}


// ---- Making an exception while memory runs out

// One way of making an exception, and the first messages it may end with: the whole text, or a
// shortened form that the failing allocation allows; the fixed text of a message that could not
// be kept is always allowed. `make` puts the first message in a text whose room is reserved, so
// that the test itself allocates nothing while the switch is armed.
struct MadeException {
    const char* what;
    std::function<void(std::u16string&)> make;
    std::vector<std::u16string> messages;
};

// Assigns into room the caller reserved, so it needs no allocation. A missing message becomes
// (null), which no row allows, so it fails the test.
void keepFirst(const Exception& e, std::u16string& out) { out = e.what() != nullptr ? e.what() : u"(null)"; }

TEST_F(ExceptionRecord, MakingAnExceptionNeverFailsForLackOfMemory) {
    const std::u16string longText(20000, u'q');
    const Exception original(u"the original");
    // The callables and expected texts are built here, before counting starts; those that capture
    // by reference use longText and original, which outlive the table.
    const std::vector<MadeException> cases = {
        // A formatted wide message: its text and its entry both allocate.
        {"wide format", [](std::u16string& out) { keepFirst(Exception(u"value %d of %ls", 7, u"seven"), out); },
         {u"value 7 of seven"}},
        // A narrow format is widened after formatting; the widening has its own text for no memory.
        {"narrow format", [](std::u16string& out) { keepFirst(Exception("narrow %hs", "text"), out); },
         {u"narrow text", u"Out of memory for text conversion"}},
        {"plain wide text",
         [](std::u16string& out) { keepFirst(Exception(kestrel::PlainText(u"as it stands %d")), out); },
         {u"as it stands %d"}},
        {"plain narrow text",
         [](std::u16string& out) { keepFirst(Exception(kestrel::PlainText("narrow as it stands")), out); },
         {u"narrow as it stands", u"Out of memory for text conversion"}},
        // The marker of a format that cannot be applied is built on the heap too.
        {"unformattable", [](std::u16string& out) { keepFirst(Exception(u"value %y", 3), out); },
         {u"(unable to format message): value %y"}},
        // Past the first buffer: the whole text, or its first 7,999 units when the long one fails.
        {"long message", [&](std::u16string& out) { keepFirst(Exception(u"%ls!", longText.c_str()), out); },
         {longText + u"!", longText.substr(0, 7999)}},
        // The memory error is made the same way as any other.
        {"memory error", [](std::u16string& out) { keepFirst(kestrel::MemoryException(2, 8), out); },
         {u"No more memory is available: 2 objects of size 8 requested"}},
        {"first message appended",
         [](std::u16string& out) {
             Exception e;
             e.appendMessage(u"appended %d", 1);
             keepFirst(e, out);
         },
         {u"appended 1"}},
        // The copy that every rethrow makes.
        {"copy", [&](std::u16string& out) { keepFirst(Exception(original), out); }, {u"the original"}},
    };
    for (const MadeException& made : cases) {
        // Fails the first allocation, then the second, and so on, until a round ends without
        // reaching the nth. If making the error takes three, rounds 1 to 3 each lose one and round
        // 4 runs undisturbed and ends the loop.
        for (std::uint64_t n = 1;; ++n) {
            std::u16string message;
            // 20001 units, enough for the longest result, longText and its exclamation mark, so
            // assigning the message does not allocate while the switch is armed.
            message.reserve(longText.size() + 1);
            kestrel::AllocFailure::start();
            kestrel::AllocFailure::failNth(n);
            bool threw = false;
            try {
                made.make(message);
            } catch (...) {
                threw = true;
            }
            // Results are taken into plain variables and the switch is put off before the checks,
            // because the test macros and the vector below allocate too.
            const bool reached = kestrel::AllocFailure::hasFailed();
            kestrel::AllocFailure::failNth(0);
            const std::int64_t outstanding = kestrel::AllocFailure::outstanding();
            kestrel::AllocFailure::stop();
            EXPECT_FALSE(threw) << made.what << ", failing allocation " << n;
            std::vector<std::u16string> allowed = made.messages;
            if (reached) {
                // Only a real failure excuses the fixed text; an undisturbed round must give one
                // of the row's own messages.
                allowed.push_back(kestrel::kexMessageNotKept);
            }
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), message), allowed.end())
                << made.what << ", failing allocation " << n << ": " << kestrel::test::narrow(message.c_str());
            // Zero is required after a failure as well: whatever a half-made error had obtained
            // must have been given back.
            EXPECT_EQ(outstanding, 0) << made.what << ", failing allocation " << n;
            // HasFailure ends the loop too, since a broken case might otherwise go on reporting
            // for n after n.
            if (!reached || HasFailure()) {
                break;
            }
        }
    }
}

// A message added to an error that has one already fails as the memory error and leaves the
// stack as it was.
TEST_F(ExceptionRecord, AMessageThatCannotBeAddedFailsAsTheMemoryError) {
    for (std::uint64_t n = 1;; ++n) {
        // Made afresh each round and before counting starts, so the failing allocation falls into
        // appendMessage and not into the first message.
        Exception e(u"first");
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        // The outcome texts are short enough for the string's own storage in common libraries; a
        // longer one would allocate while the switch is armed.
        std::string outcome = "added";
        try {
            e.appendMessage(u"second %d", 2);
        } catch (const kestrel::MemoryException&) {
            outcome = "memory error";
        } catch (...) {
            outcome = "a foreign error";
        }
        const bool reached = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::failNth(0);
        kestrel::AllocFailure::stop();
        // A failure in writing the log line loses only the line.
        EXPECT_TRUE(outcome == "added" || (reached && outcome == "memory error"))
            << "failing allocation " << n << ": " << outcome;
        // Either the whole new entry is there or none of it; a half-added second message would
        // show in the block.
        EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u",")), outcome == "added" ? u"first,second 2" : u"first")
            << "failing allocation " << n;
        if (!reached || HasFailure()) {
            break;
        }
    }
}

}  // namespace
