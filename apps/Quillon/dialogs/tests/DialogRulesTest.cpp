// Tests of the dialogs' rules apart from widgets: closing, rename checks, the message box's growth,
// the progress mapping and the visual style record.
#include <string>

#include <gtest/gtest.h>

#include "dialogs/model/DialogRules.h"
#include "definitions/model/LinkDialogTexts.h"
#include "dialogs/model/MessageBoxGrowth.h"
#include "dialogs/model/MultiValueRules.h"
#include "dialogs/model/ProgressMapping.h"
#include "core/model/QNVisualStyle.h"
#include "dialogs/model/RenameRules.h"

namespace {

kestrel::Array<kestrel::WideString> textArray(std::initializer_list<const char16_t*> texts) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* text : texts) {
        out.add(kestrel::WideString(text));
    }
    return out;
}

std::string asciiOf(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

}  // namespace

TEST(DialogRules, CloseDecisionsFollowCanCloseAndTheValidator) {
    using A = DialogCloseAction;
    // OK asks CanClose first, then the validator.
    EXPECT_EQ(dialogrules::OnOK(false, false, true, true), A::Stay);
    EXPECT_EQ(dialogrules::OnOK(true, true, false, true), A::Stay);
    EXPECT_EQ(dialogrules::OnOK(true, true, true, true), A::EndModal);
    EXPECT_EQ(dialogrules::OnOK(true, false, false, false), A::DestroyModeless);
    // Cancel never asks CanClose.
    EXPECT_EQ(dialogrules::OnCancel(false, false, true), A::EndModal);
    EXPECT_EQ(dialogrules::OnCancel(true, false, false), A::Stay);
    // Apply: the validator answers and the dialog stays; without one the window goes, modal or not.
    EXPECT_EQ(dialogrules::OnApply(false, true), A::Stay);
    EXPECT_EQ(dialogrules::OnApply(true, true), A::ApplyValidator);
    EXPECT_EQ(dialogrules::OnApply(true, false), A::DestroyModeless);
    // The notice: 1 after OK, 2 after Cancel, nothing for Apply or an unnamed dialog.
    EXPECT_EQ(dialogrules::CloseNoticeResult(0, kestrel::WideString(u"Find")), 1);
    EXPECT_EQ(dialogrules::CloseNoticeResult(1, kestrel::WideString(u"Find")), 2);
    EXPECT_EQ(dialogrules::CloseNoticeResult(2, kestrel::WideString(u"Find")), 0);
    EXPECT_EQ(dialogrules::CloseNoticeResult(0, kestrel::WideString(u"")), 0);
}

TEST(DialogRules, HelpOpensUnlessAStatedMinimumIsNotMet) {
    int asked = 0;
    const auto unmet = [&](const char16_t*) {
        ++asked;
        return false;
    };
    EXPECT_TRUE(dialogrules::ShouldOpenHelp(false, kestrel::WideString(u"8.9"), unmet));
    EXPECT_TRUE(dialogrules::ShouldOpenHelp(true, kestrel::WideString(u""), unmet));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(dialogrules::ShouldOpenHelp(true, kestrel::WideString(u"8.9"), unmet));
    EXPECT_EQ(asked, 1);
}

TEST(RenameRules, NamesAreCheckedInTheirOrder) {
    const struct {
        const char16_t* entered;
        bool mustDiffer;
        std::initializer_list<const char16_t*> existing;
        const char* message;
    } rows[] = {
        // empty comes first
        {u"", true, {u"Alpha"}, "Please enter a name."},
        // an existing name in another case
        {u"alpha", false, {u"Beta", u"ALPHA"}, "Name \"alpha\" already exists. Please enter a different name."},
        // with existing names the old name is accepted: must-differ applies only without them
        {u"old", true, {u"Beta"}, ""},
        // without existing names the old name, in any case, must change
        {u"OLD", true, {}, "Please rename Proposed"},
        {u"old", false, {}, ""},
        {u"New", true, {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(asciiOf(kestrel::WideString(row.entered)));
        const kestrel::WideString message = CRenameRules::Check(kestrel::WideString(row.entered), kestrel::WideString(u"Old"),
                                                                kestrel::WideString(u"Proposed"), row.mustDiffer,
                                                                textArray(row.existing));
        EXPECT_EQ(asciiOf(message), row.message);
    }
}

TEST(MessageBoxGrowth, TheMessageAndTheCheckBoxPushTheButtonsDown) {
    const MessageBoxGeometry present{180, 80, 100, 26, 140};
    // A taller message: dialog, check box and buttons move by the same 60.
    const MessageBoxGeometry tall = MessageBoxGrowth::Grow(present, 140, true, 26);
    EXPECT_EQ(tall.dialogHeight, 240);
    EXPECT_EQ(tall.messageHeight, 140);
    EXPECT_EQ(tall.checkBoxTop, 160);
    EXPECT_EQ(tall.checkBoxHeight, 26);
    EXPECT_EQ(tall.buttonsTop, 200);
    // A two-line check text grows the box and pushes the buttons further.
    const MessageBoxGeometry twoLines = MessageBoxGrowth::Grow(present, 80, true, 40);
    EXPECT_EQ(twoLines.checkBoxHeight, 40);
    EXPECT_EQ(twoLines.buttonsTop, 154);
    EXPECT_EQ(twoLines.dialogHeight, 194);
    // No check box: the buttons rise into its place.
    const MessageBoxGeometry noBox = MessageBoxGrowth::Grow(present, 80, false, 0);
    EXPECT_EQ(noBox.buttonsTop, 100);
    EXPECT_EQ(noBox.dialogHeight, 140);
    // A shorter message shrinks the dialog.
    EXPECT_EQ(MessageBoxGrowth::Grow(present, 20, true, 26).dialogHeight, 120);
}

TEST(ProgressMapping, StatusesMoveTheBarAndEndThePolling) {
    EXPECT_EQ(ProgressMapping::Range(0), 5);
    EXPECT_EQ(ProgressMapping::Range(-3), 5);
    EXPECT_EQ(ProgressMapping::Range(10), 10);
    EXPECT_EQ(ProgressMapping::Interval(0), 100);
    EXPECT_EQ(ProgressMapping::Interval(250), 250);
    const struct {
        int status;
        int from, range, to;
        bool red, finish;
    } rows[] = {
        {1, 3, 5, 0, false, false},    // waiting: back to 0
        {2, 3, 5, 4, false, false},    // working: one step
        {2, 5, 5, 0, false, false},    // working at the end: wraps
        {3, 2, 10, 10, false, true},   // finished: the whole bar, whatever its range
        {4, 2, 5, 5, true, true},      // failed: full and red
        {7, 2, 5, 0, false, true},     // anything else: empty, and the end
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        const ProgressStep step = ProgressMapping::ForStatus(row.status);
        EXPECT_EQ(ProgressMapping::NextPosition(step.bar, row.from, row.range), row.to);
        EXPECT_EQ(step.red, row.red);
        EXPECT_EQ(step.finish, row.finish);
    }
}

TEST(QNVisualStyle, OneRecordWithThePalette) {
    const QNVisualStyle& style = QNVisualStyle::Get();
    EXPECT_EQ(&style, &QNVisualStyle::Get());
    EXPECT_EQ(style.errorColor, QNRgb(239, 24, 33));
    EXPECT_EQ(style.infoColor, QNRgb(65, 105, 225));
    EXPECT_EQ(style.warningColor, QNRgb(238, 201, 0));
    EXPECT_EQ(style.gridLineColor, QNRgb(150, 150, 150));
    EXPECT_EQ(style.readOnlyBackColor, QNRgb(235, 235, 235));
    EXPECT_EQ(style.toolkitTheme, 3);
    EXPECT_EQ(style.buttonStyle, 4096);
    EXPECT_EQ(style.reportStyle, 2);
    // The editor's background is the button face halfway to white.
    EXPECT_EQ(style.editorBackColor, QNVisualStyle::Blend(style.buttonFaceColor, QNRgb(255, 255, 255), 50));
    EXPECT_EQ(QNVisualStyle::Blend(QNRgb(200, 100, 0), QNRgb(255, 255, 255), 50), QNRgb(227, 177, 127));
}

namespace {

// The values joined by "|", each in brackets, so that empty values and their count show.
std::string joined(const kestrel::Array<kestrel::WideString>& values) {
    std::string out;
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        out += (i == 0 ? "[" : "|[") + asciiOf(values[i]) + "]";
    }
    return out;
}

}  // namespace

TEST(MultiValueRules, TheEditTextsLinesBecomeValues) {
    const struct {
        const char16_t* text;
        const char* values;
    } cases[] = {
        {u"a\nb\nc\n", "[a]|[b]|[c]"},               // one value a line, the last line end gives none
        {u"a  \nb\t\n", "[a]|[b]"},                  // blanks at the end of a line dropped
        {u"a\\\nb", "[a\\nb]"},                      // a continued line joins the next one
        {u"a\\\nb\\\nc", "[a\\nb\\nc]"},             // a chain of continued lines is one value
        {u"a\nb\\", "[a]|[b\\n]"},                   // a continued last line keeps "\n" on its own
        {u"a\r\nb\r\n", "[a]|[b]"},                  // a pasted text with CR LF split at the pairs
        {u"a\n\nb", "[a]|[]|[b]"},                   // two line ends in a row: an empty value
        {u"\\\nb", "[\\nb]"},                        // a line of a backslash alone continues too
        {u"", ""},                                   // an empty text: no values
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(asciiOf(kestrel::WideString(row.text)));
        EXPECT_EQ(joined(multivalue::ValuesOf(kestrel::WideString(row.text))), row.values);
    }
}

TEST(MultiValueRules, ValuesStandOneALineAndTheSelectionDialogSplitsAnOpenListsText) {
    EXPECT_EQ(asciiOf(multivalue::EditTextOf(textArray({u"a", u"b"}))), "a\nb\n");
    EXPECT_EQ(asciiOf(multivalue::EditTextOf(textArray({u""}))), "") << "one empty value opens an empty box";
    EXPECT_EQ(joined(multivalue::ValuesOf(multivalue::EditTextOf(textArray({u"a", u"", u"b"})))), "[a]|[]|[b]");

    EXPECT_EQ(joined(multivalue::PresentValues(false, textArray({u"A,C"}))), "[A]|[C]");
    EXPECT_EQ(joined(multivalue::PresentValues(true, textArray({u"A,C"}))), "[A,C]") << "a closed list keeps the text";
    EXPECT_EQ(joined(multivalue::PresentValues(false, textArray({u"A", u"B,C"}))), "[A]|[B,C]");
    EXPECT_EQ(joined(multivalue::PresentValues(false, textArray({u""}))), "");
}

TEST(LinkDialogTexts, TheChosenNameSelectsItsLastEqualCandidateElseTheFirst) {
    const kestrel::Array<kestrel::WideString> candidates = textArray({u"Zeta", u"Count", u"COUNT", u"Alpha"});
    const struct {
        const char16_t* chosen;
        std::uint32_t index;
    } cases[] = {
        {u"count", 2},  // A-Z folded, the last equal one
        {u"Alpha", 3},
        {u"Other", 0},  // none equal: the first
        {u"", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(asciiOf(kestrel::WideString(row.chosen)));
        EXPECT_EQ(linkdialogs::ChosenCandidate(candidates, kestrel::WideString(row.chosen)), row.index);
    }
    EXPECT_EQ(linkdialogs::ChosenCandidate(kestrel::Array<kestrel::WideString>(), kestrel::WideString(u"x")), 0u);
}
