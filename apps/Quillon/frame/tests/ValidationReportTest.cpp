// The Validation pane's report of validation results: the action line, the note on protocols that
// are not open, the verdicts by action and status, the severity words and which labels lead to
// their components.
#include <gtest/gtest.h>

#include <string>

#include "frame/model/ValidationReport.h"
#include "connection/model/ValidationResults.h"

namespace {

using validationreport::Colour;

std::u16string reportText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

TEST(ValidationReport, TheVerdictIsWordedAndColouredByTheActionAndTheStatus) {
    struct Case {
        const char16_t* action;
        std::int32_t status;
        const char16_t* verdict;
        Colour colour;
    };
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
        SCOPED_TRACE(std::string(c.action, c.action + std::char_traits<char16_t>::length(c.action)) + " " +
                     std::to_string(c.status));
        CValidationResults results;
        results.SetActionName(c.action);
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
    const char16_t* one = u"Note: The validated protocol is not open. To save the validation results, please print "
                          u"them or copy them to another document.";
    const char16_t* several = u"Note: The validated protocols are not open. To save the validation results, please "
                              u"print them or copy them to another document.";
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
    const Case cases[] = {
        {0, u"3:0", u"Sub\\Inner Filter", u"Error", Colour::Red, u"Sub\\Inner Filter", u"3:0"},
        {1, u"2", u"", u"Warning", Colour::Orange, u"2", u"2"},        // no name: the id
        {2, u"-1", u"Unknown", u"Info", Colour::Black, u"Unknown", u""},  // no component
        {3, u"PROTOCOL", u"Demo", u"Info", Colour::Black, u"Demo", u""},  // the protocol itself
        {7, u"", u"", u"Info", Colour::Black, u"", u""},
    };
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

}  // namespace
