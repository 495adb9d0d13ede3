// The Validation pane's report of validation results: the action line, the note on protocols that
// are not open, the verdicts by action and status, the severity words and which labels lead to
// their components.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/model/ValidationReport.h"
#include "connection/model/ValidationResults.h"

namespace {

using validationreport::Colour;

// Turns a null c_str() into empty text, as building a std::u16string from null is undefined. The
// copy also makes the checks compare characters rather than pointers.
std::u16string reportText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

TEST(ValidationReport, TheVerdictIsWordedAndColouredByTheActionAndTheStatus) {
    struct Case {
        const char16_t* action;
        std::int32_t status;
        const char16_t* verdict;
        Colour colour;
    };
    // The action picks the wording and the status the outcome. Status 3 shows the difference:
    // Validate, in any letter case, treats it like 1 and fails in red, while Save and MailTo may
    // continue in orange.
    const Case cases[] = {
        {u"Validate", 0, u"Validation passed", Colour::Green},
        {u"Validate", 1, u"Validation failed", Colour::Red},
        {u"Validate", 3, u"Validation failed", Colour::Red},  // the explicit command may not go on
        {u"Validate", 2, u"Validation passed", Colour::Green},  // any other status passes
        {u"Save", 0, u"Action allowed", Colour::Green},
        {u"Save", 1, u"Action denied", Colour::Red},
        {u"Save", 3, u"Continue action with validation failures", Colour::Orange},
        {u"validate", 3, u"Validation failed", Colour::Red},  // the action's name, A-Z folded
        {u"MailTo", 3, u"Continue action with validation failures", Colour::Orange},
    };
    for (const Case& c : cases) {
        // Narrows the action unit by unit, which is enough for these ASCII names, so a failing row
        // is reported as, say, "Save 3".
        SCOPED_TRACE(std::string(c.action, c.action + std::char_traits<char16_t>::length(c.action)) + " " +
                     std::to_string(c.status));
        CValidationResults results;
        results.SetActionName(c.action);
        // AddValidation returns a reference to the run held in the results, so the status set
        // through it is what Build sees.
        results.AddValidation(u"Protocols/Shared/Sort", nullptr).status = c.status;
        const validationreport::Report report = validationreport::Build(results);
        ASSERT_EQ(report.tables.size(), 1u);
        EXPECT_EQ(reportText(report.tables[0].name), u"Protocols/Shared/Sort");
        EXPECT_EQ(reportText(report.tables[0].verdict), c.verdict);
        EXPECT_EQ(report.tables[0].verdictColour, c.colour);
    }
}

TEST(ValidationReport, TheActionLineAndTheNoteOnProtocolsThatAreNotOpen) {
    struct Case {
        const char* what;
        int runs;
        bool open;
        bool cancel;
        const char16_t* action;
        const char16_t* note;
        bool showNote;
    };
    // The note's text is filled in even when it is not to be shown, so showNote decides, not
    // whether the text is empty. Exactly one run takes the singular; the cancelled row with none
    // takes the plural.
    const char16_t* one = u"Note: The validated protocol is not open. To save the validation results, please print "
                          u"them or copy them to another document.";
    const char16_t* several = u"Note: The validated protocols are not open. To save the validation results, please "
                              u"print them or copy them to another document.";
    // An open protocol changes showNote and nothing else. Cancelling replaces the whole action
    // line, so the name Export no longer appears in it.
    const Case cases[] = {
        {"one file", 1, false, false, u"Action: Export", one, true},
        {"two files", 2, false, false, u"Action: Export", several, true},
        {"an open protocol", 1, true, false, u"Action: Export", one, false},
        {"cancelled", 0, false, true, u"Action was cancelled by user", several, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CValidationResults results;
        results.SetActionName(u"Export");
        results.SetFromOpenProtocol(c.open);
        for (int i = 0; i < c.runs; ++i) {
            results.AddValidation(u"P", nullptr);
        }
        if (c.cancel) {
            results.Cancel();
        }
        const validationreport::Report report = validationreport::Build(results);
        EXPECT_EQ(reportText(report.action), c.action);
        EXPECT_EQ(reportText(report.note), c.note);
        EXPECT_EQ(report.showNote, c.showNote);
        // One table for each run, and none for the cancelled action. The cast avoids comparing a
        // signed with an unsigned number.
        EXPECT_EQ(report.tables.size(), static_cast<std::size_t>(c.runs));
    }
}

// Each message keeps the order of its run; its label is the component's name, else its id, and it
// leads to the component only when the protocol is open and the id names one.
TEST(ValidationReport, MessagesKeepTheirOrderAndOnlyComponentsOfAnOpenProtocolAreLinks) {
    struct Case {
        std::int32_t severity;
        const char16_t* location;
        const char16_t* name;
        const char16_t* word;
        Colour colour;
        const char16_t* label;
        const char16_t* link;  // with the protocol open
    };
    // Severity 0 and 1 have their own word and colour; 2, 3 and 7 all come out as a black Info.
    // "-1", "PROTOCOL" and an empty location give no link, though a name still serves as the
    // label. With both name and location empty the label is empty too.
    const Case cases[] = {
        {0, u"3:0", u"Sub\\Inner Filter", u"Error", Colour::Red, u"Sub\\Inner Filter", u"3:0"},
        {1, u"2", u"", u"Warning", Colour::Orange, u"2", u"2"},        // no name: the id
        {2, u"-1", u"Unknown", u"Info", Colour::Black, u"Unknown", u""},  // no component
        {3, u"PROTOCOL", u"Demo", u"Info", Colour::Black, u"Demo", u""},  // the protocol itself
        {7, u"", u"", u"Info", Colour::Black, u"", u""},
    };
    // The same messages are built twice, and the link alone depends on the flag: "3:0" leads to
    // its component when the protocol is open and is empty when it is not, while the label stays
    // the same.
    for (const bool open : {true, false}) {
        CValidationResults results;
        results.SetActionName(u"Validate");
        results.SetFromOpenProtocol(open);
        ValidationRun& run = results.AddValidation(u"Demo", nullptr);
        for (const Case& c : cases) {
            run.AddItem(u"message", c.severity, c.location, c.name);
        }
        const validationreport::Report report = validationreport::Build(results);
        ASSERT_EQ(report.tables.size(), 1u);
        ASSERT_EQ(report.tables[0].messages.size(), std::size(cases));
        // Matching by index needs equal lengths, which the assertion above makes sure of, and
        // shows that Build passes messages on in the order they were added.
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::to_string(i) + (open ? " open" : " not open"));
            const validationreport::Message& message = report.tables[0].messages[i];
            EXPECT_EQ(reportText(message.severity), cases[i].word);
            EXPECT_EQ(message.colour, cases[i].colour);
            EXPECT_EQ(reportText(message.label), cases[i].label);
            EXPECT_EQ(reportText(message.link), open ? cases[i].link : u"");
            EXPECT_EQ(reportText(message.text), u"message");
        }
    }
}

// The page's table of one protocol, byte for byte: every severity, a link, the ids that name no
// component, and a name and a message whose markup is text.
TEST(ValidationReport, TheTableOfOneProtocolIsWrittenAsTheGoldenFile) {
    CValidationResults results;
    results.SetActionName(u"Validate");
    // Without this the rows would carry no links, and the table could not match a golden file that
    // includes one.
    results.SetFromOpenProtocol(true);
    ValidationRun& run = results.AddValidation(u"<b>Demo</b>", nullptr);
    run.status = 1;
    run.AddItem(u"No <rows> at all", 0, u"3:0", u"Sub\\Inner Filter");
    run.AddItem(u"Reads slowly & late", 1, u"0", u"<b>");
    run.AddItem(u"Not placed", 2, u"-1", u"Unknown");
    run.AddItem(u"The protocol has no owner", 2, u"protocol", u"Demo");
    const validationreport::Report report = validationreport::Build(results);
    ASSERT_EQ(report.tables.size(), 1u);
    const kestrel::WideString html = validationreport::SerializeInfoToTableText(report.tables[0]);

    // Opened as binary so that no line ending is translated on reading, as the comparison is byte
    // for byte.
    std::ifstream in(std::string(QUILLON_FRAME_TEST_DATA) + "/validation-report-one-protocol.html", std::ios::binary);
    // A missing or misplaced file stops the test here instead of showing up as a difference from
    // an empty text.
    ASSERT_TRUE(in.good());
    std::ostringstream golden;
    golden << in.rdbuf();
    std::string expected = golden.str();
    // Lets the golden file end in a newline, as editors like to leave one. The written table is
    // not trimmed, so it must not end in one itself.
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) {
        expected.pop_back();
    }
    std::string written;
    for (const char16_t* at = html.c_str(); at != nullptr && *at != 0; ++at) {
        written += static_cast<char>(*at);
    }
    EXPECT_EQ(written, expected);
}

// No component id can end the link's script string or its attribute.
TEST(ValidationReport, AComponentIdStaysInsideItsLink) {
    // Three layers are escaped. For the script string, a quote and a backslash each get a
    // backslash: a'b\c becomes a\'b\\c. For the attribute, a double quote becomes &quot;. For the
    // URL, a percent sign becomes %25, because a javascript: address is percent-decoded before it
    // runs: %27 would turn into a quote there, whereas %2527 decodes back to the plain text %27.
    const struct {
        const char16_t* id;
        const char* href;
    } rows[] = {
        {u"3:0", "javascript:DoLink('3:0')"},
        {u"a'b\\c", "javascript:DoLink('a\\'b\\\\c')"},
        {u"x\"onclick=\"y", "javascript:DoLink('x&quot;onclick=&quot;y')"},
        {u"%27);alert(1)//", "javascript:DoLink('%2527);alert(1)//')"},
    };
    for (const auto& row : rows) {
        // Filled in by hand rather than through Build, so the id reaches the serializer exactly as
        // the row gives it.
        validationreport::Message message;
        message.severity = u"Error";
        message.label = u"L";
        message.link = row.id;
        message.text = u"m";
        const kestrel::WideString html = validationreport::SerializeInfoItemToTableText(message);
        std::string written;
        for (const char16_t* at = html.c_str(); *at != 0; ++at) {
            written += static_cast<char>(*at);
        }
        // Looks for the whole element from its opening to its closing tag. Anything of the id that
        // got out of the attribute would stand between href and the label and break the match.
        EXPECT_NE(written.find(std::string("<a href=\"") + row.href + "\">L</a>"), std::string::npos) << written;
    }
}

}  // namespace
