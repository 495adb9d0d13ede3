// The failed check's report over the real parser's messages, the button states and the stored
// display switches and guide state.
#include <gtest/gtest.h>

#include <string>

#include "core/model/RegistryKeys.h"
#include "editors/model/EditorSettings.h"
#include "editors/model/ScriptCheckReport.h"
#include "shell/tests/SettingsFixture.h"
#include "zqParser/ExpressionParser.h"

namespace {

// Checks the rules behind the script editor's dialogs as plain functions, with no window involved.
// Messages, made up here or taken from the real parser, go into BuildReport together with a
// callback that supplies the text of a line, and the report's text and fault line are compared.
// The remaining tests cover when the OK and Apply buttons are enabled, how one stored number holds
// the guide's state, and how the display switches are read from and written to the settings.
scriptcheck::Messages checkReportMessages(std::initializer_list<const char16_t*> texts) {
    scriptcheck::Messages messages;
    for (const char16_t* text : texts) {
        messages.add(kestrel::WideString(text));
    }
    return messages;
}

// A null text compares as empty, since a std::u16string cannot be built from a null pointer.
std::u16string checkReportText(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

kestrel::WideString checkReportLine(int line) {
    const std::string digits = std::to_string(line);
    return kestrel::WideString((u"text of " + std::u16string(digits.begin(), digits.end())).c_str());
}

TEST(ScriptCheckReport, MessagesWalkedFromTheLastThreeAtMostAndTheFirstNamedLineSelected) {
    struct Case {
        std::initializer_list<const char16_t*> messages;
        const char16_t* text;
        int faultLine;
    };
    const Case cases[] = {
        {{u"second, line 7", u"first, line 3"}, u"first, line 3\nsecond, line 7\n\nLine [3]: text of 2\n\n", 2},
        {{u"no number here"}, u"no number here\n", -1},
        {{u"line 0, at the start"}, u"line 0, at the start\n", -1},
        {{u"d", u"c", u"b", u"a"}, u"a\nb\nc\n", -1},
        {{u"line 9 is not shown", u"c", u"b", u"a"}, u"a\nb\nc\n", -1},
        {{u"Line 4 in capitals", u"line 5"}, u"line 5\nLine 4 in capitals\n\nLine [5]: text of 4\n\n", 4},
    };
    for (const Case& c : cases) {
        const scriptcheck::Report report = scriptcheck::BuildReport(checkReportMessages(c.messages), checkReportLine);
        EXPECT_EQ(checkReportText(report.text), std::u16string(c.text));
        EXPECT_EQ(report.faultLine, c.faultLine);
    }
}

TEST(ScriptCheckReport, TheParsersTwoErrorsReportedInItsOrderWithTheFirstOnesLine) {
    scriptcheck::Messages messages;
    // The script has a fault on its first and third lines. CheckExpression returns true even so,
    // and the faults are found in the messages.
    ASSERT_TRUE(zqExpressionParser::CheckExpression(kestrel::WideString(u"1 +;\n\n2 * ;"), messages));
    ASSERT_GE(messages.getSize(), 2U);
    const kestrel::WideString first = messages[0];
    // The dialog walks the list reversed, so that the report starts with the parser's first message.
    scriptcheck::Messages reversed;
    // The index is unsigned, so the loop counts from the size down to 1 and reads i - 1; a test
    // for i >= 0 would never end.
    for (std::uint32_t i = messages.getSize(); i > 0; --i) {
        reversed.add(messages[i - 1]);
    }
    const scriptcheck::Report report = scriptcheck::BuildReport(reversed, checkReportLine);
    // rfind with position 0 can match only at the start, so a result of 0 means that the report
    // begins with the parser's first message.
    EXPECT_EQ(checkReportText(report.text).rfind(checkReportText(first), 0), 0U) << checkReportText(report.text).size();
    EXPECT_EQ(report.faultLine, scriptcheck::FaultLineOf(first));
    EXPECT_EQ(report.faultLine, 0);
}

TEST(ScriptCheckReport, OkRefusedOnlyForAModifiedRunningTextApplyOnlyForAModifiedIdleOne) {
    struct Case {
        bool modified;
        bool running;
        bool ok;
        bool apply;
    };
    const Case cases[] = {{false, false, true, false}, {true, false, true, true}, {false, true, true, false},
                          {true, true, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(scriptcheck::OkEnabled(c.modified, c.running), c.ok) << c.modified << c.running;
        EXPECT_EQ(scriptcheck::ApplyEnabled(c.modified, c.running), c.apply) << c.modified << c.running;
    }
}

TEST(ScriptCheckReport, GuideStateReadAndStoredWithoutDrift) {
    struct Case {
        int stored;
        bool open;
        float proportion;
    };
    // 0 means closed, and values such as 40 or 65 are the script's share in percent. 1 and -3 mean
    // open without a usable share, so the default of 0.5 applies.
    const Case cases[] = {{0, false, 0.5F}, {1, true, 0.5F}, {65, true, 0.65F}, {-3, true, 0.5F}, {40, true, 0.4F}};
    for (const Case& c : cases) {
        const scriptcheck::GuideState state = scriptcheck::GuideStateOf(c.stored, 0.5F);
        EXPECT_EQ(state.open, c.open) << c.stored;
        EXPECT_FLOAT_EQ(state.scriptProportion, c.proportion) << c.stored;
    }
    // 0.65F lies slightly below 0.65, so cutting off the fraction could store 64 and let the split
    // creep with each save. A closed guide stores 0 whatever its share.
    EXPECT_EQ(scriptcheck::StoredGuideValue(true, scriptcheck::GuideStateOf(65, 0.5F).scriptProportion), 65);
    EXPECT_EQ(scriptcheck::StoredGuideValue(false, 0.8F), 0);
}

class EditorSettingsStore : public SettingsFixture {};

TEST_F(EditorSettingsStore, NothingStoredIsAllOffAndOnlyOneIsOn) {
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetEditorSettingsKey();
    editorsettings::Switches none = editorsettings::Load();
    EXPECT_FALSE(none.lineNumbers || none.folding || none.lineWrapping);
    editorsettings::Store(key, editorsettings::kLineNumbers, true);
    // Written as a bare number because Store takes only a bool. Just the value 1 counts as on, so
    // the 2 must load as off.
    editorsettings::WriteNumber(key, editorsettings::kFolding, 2);
    editorsettings::Store(key, editorsettings::kLineWrapping, false);
    const editorsettings::Switches stored = editorsettings::Load();
    EXPECT_TRUE(stored.lineNumbers);
    EXPECT_FALSE(stored.folding);
    EXPECT_FALSE(stored.lineWrapping);
    int value = -1;
    ASSERT_TRUE(editorsettings::ReadNumber(key, editorsettings::kLineNumbers, value));
    EXPECT_EQ(value, 1);
}

}  // namespace
