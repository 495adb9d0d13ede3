// The component definition editor's rules: its pages, the builder buttons and tips, the help list,
// the promotion warning, the icon names and the result paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/ShellText.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "definitions/model/InterfacePortRules.h"

namespace {

using ifacerules::BuilderButtons;
using ifacerules::BuilderFacts;
using ifacerules::BuilderHelpText;
using ifacerules::BuilderHelpTopic;
using ifacerules::ButtonTip;
using ifacerules::EditorPages;
using ifacerules::EditorTitle;
using ifacerules::GetIconText;
using ifacerules::HelpListForEditing;
using ifacerules::HelpListForWriting;
using ifacerules::IsButtonEnabled;
using ifacerules::kAdd;
using ifacerules::kAddAlias;
using ifacerules::kCopy;
using ifacerules::kDelete;
using ifacerules::kEdit;
using ifacerules::kModeImplementation;
using ifacerules::kModeParameters;
using ifacerules::kModeRuntime;
using ifacerules::kMove;
using ifacerules::kPageHelpText;
using ifacerules::kPageIcon;
using ifacerules::kPageImplementation;
using ifacerules::kPageParameters;
using ifacerules::kPagePortsAndIcon;
using ifacerules::kPagePromote;
using ifacerules::kPageResults;
using ifacerules::kPageRuntime;
using ifacerules::kPaste;
using ifacerules::kPromote;
using ifacerules::kRemoveAlias;
using ifacerules::kToggleHidden;
using ifacerules::kUnpromote;
using ifacerules::PageOfContext;
using ifacerules::PageText;
using ifacerules::PromotionScriptWarning;
using ifacerules::ResetEditContext;
using ifacerules::SelectionPageOfContext;
using ifacerules::SplitResultPaths;
using ifacerules::Texts;

Texts ifaceTexts(std::initializer_list<const char16_t*> values) {
    Texts list;
    for (const char16_t* value : values) {
        list.add(kestrel::WideString(value));
    }
    return list;
}

TEST(InterfaceEditorRules, TheTopLevelProtocolAndAComponentInADiagramShowTheirOwnPages) {
    const struct {
        bool inDiagram, protocol, withComponents;
        std::vector<int> pages;
    } cases[] = {
        {false, true, false, {kPageHelpText, kPageIcon, kPageParameters, kPageRuntime, kPageImplementation, kPageResults}},
        {false, true, true,
         {kPageHelpText, kPageIcon, kPageParameters, kPageRuntime, kPageImplementation, kPageResults, kPagePromote}},
        {true, false, false, {kPageHelpText, kPagePortsAndIcon, kPageParameters, kPageRuntime, kPageImplementation}},
        {true, true, true, {kPageHelpText, kPagePortsAndIcon, kPageParameters, kPageRuntime, kPageImplementation, kPagePromote}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditorPages(c.inDiagram, c.protocol, c.withComponents), c.pages) << c.inDiagram << c.protocol;
    }
    EXPECT_EQ(std::u16string(PageText(kPageImplementation)), u"Implementation");
}

TEST(InterfaceEditorRules, TheContextChoosesTheFirstPageAndAnImplementationNameThatIsNotOneGoesToParameters) {
    const struct {
        int context, page, selectionPage;
    } cases[] = {{2, kPageHelpText, kPageParameters}, {3, kPageImplementation, kPageImplementation},
                 {4, kPageResults, kPageParameters},   {5, kPagePortsAndIcon, kPageParameters},
                 {6, kPageRuntime, kPageRuntime},      {1, kPageParameters, kPageParameters},
                 {0, kPageParameters, kPageParameters}};
    for (const auto& c : cases) {
        EXPECT_EQ(PageOfContext(c.context), c.page) << c.context;
        EXPECT_EQ(SelectionPageOfContext(c.context), c.selectionPage) << c.context;
    }
    EXPECT_EQ(ResetEditContext(3, true, false), 1);
    EXPECT_EQ(ResetEditContext(3, true, true), 3);
    EXPECT_EQ(ResetEditContext(3, false, false), 3);
    EXPECT_EQ(ResetEditContext(6, true, false), 6);
    EXPECT_EQ(unitsOf(EditorTitle(kestrel::WideString(u"Sort\r\nRows"))), u"Edit - Sort  Rows");
}

TEST(InterfaceEditorRules, TheRuntimePageNeverAddsPastesDeletesOrAliases) {
    BuilderFacts facts;
    facts.mode = kModeRuntime;
    facts.rowSelected = facts.namesParameter = facts.clipboardHasParameters = true;
    facts.canPromote = facts.canUnpromote = facts.canAlias = facts.canUnalias = true;
    for (const int id : {kAdd, kPaste, kDelete, kAddAlias}) {
        EXPECT_FALSE(IsButtonEnabled(id, facts)) << id;
    }
    facts.implementationGrid = true;
    EXPECT_FALSE(IsButtonEnabled(kRemoveAlias, facts));
    facts.implementationGrid = false;
    for (const int id : {kEdit, kCopy, kMove, kToggleHidden, kPromote, kUnpromote}) {
        EXPECT_TRUE(IsButtonEnabled(id, facts)) << id;
    }
}

TEST(InterfaceEditorRules, AnErrorHandlingRowAnEmptyClipboardAndTheGridKindDisableTheirButtons) {
    BuilderFacts facts;
    facts.rowSelected = facts.namesParameter = true;
    facts.errorHandlingRow = true;
    facts.canPromote = facts.canAlias = facts.canUnalias = true;
    for (const int id : {kEdit, kCopy, kDelete, kPaste}) {
        EXPECT_FALSE(IsButtonEnabled(id, facts)) << id;
    }
    EXPECT_TRUE(IsButtonEnabled(kAdd, facts));
    EXPECT_TRUE(IsButtonEnabled(kAddAlias, facts));
    EXPECT_FALSE(IsButtonEnabled(kRemoveAlias, facts));
    facts.implementationGrid = true;
    facts.mode = kModeImplementation;
    EXPECT_FALSE(IsButtonEnabled(kAddAlias, facts));
    EXPECT_TRUE(IsButtonEnabled(kRemoveAlias, facts));
    EXPECT_FALSE(IsButtonEnabled(kPromote, facts));
    facts.rowSelected = false;
    for (const int id : BuilderButtons()) {
        EXPECT_EQ(IsButtonEnabled(id, facts), id == kAdd) << id;
    }
}

TEST(InterfaceEditorRules, TheMoveAndToggleTipsFollowThePageAndTheRow) {
    EXPECT_EQ(unitsOf(ButtonTip(kMove, kModeImplementation, true, false)), u"Move to Runtime Tab");
    EXPECT_EQ(unitsOf(ButtonTip(kMove, kModeImplementation, false, false)), u"Move to Parameters Tab");
    EXPECT_EQ(unitsOf(ButtonTip(kMove, kModeParameters, true, false)), u"Move to Implementation Tab");
    EXPECT_EQ(unitsOf(ButtonTip(kMove, kModeRuntime, false, false)), u"Move to Implementation Tab");
    EXPECT_EQ(unitsOf(ButtonTip(kToggleHidden, kModeParameters, false, false)), u"Show parameter in interface");
    EXPECT_EQ(unitsOf(ButtonTip(kToggleHidden, kModeParameters, false, true)), u"Hide parameter in interface");
    EXPECT_EQ(unitsOf(ButtonTip(kPaste, kModeParameters, false, false)), u"Paste Parameter");
    EXPECT_TRUE(unitsOf(BuilderHelpText(kModeRuntime)).find(u"cannot be added or deleted.") != std::u16string::npos);
    EXPECT_EQ(unitsOf(BuilderHelpTopic(kModeRuntime)), u"user\\ui\\dialogs\\edit_dialog_runtime.htm");
}

TEST(InterfaceEditorRules, AShortHelpListIsShownAsNineAndALongOneKeepsItsExtrasWhenWritten) {
    const Texts five = ifaceTexts({u"zero", u"Sums rows \t\n", u"desc", u"in", u"in comment"});
    const Texts shown = HelpListForEditing(five);
    ASSERT_EQ(shown.getSize(), 9u);
    EXPECT_EQ(unitsOf(shown[1]), u"Sums rows");
    EXPECT_EQ(unitsOf(shown[4]), u"in comment");
    EXPECT_EQ(unitsOf(shown[8]), u"");
    EXPECT_EQ(HelpListForWriting(five).getSize(), 9u);

    const Texts eleven = ifaceTexts({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
    EXPECT_EQ(HelpListForEditing(eleven).getSize(), 9u);
    const Texts written = HelpListForWriting(eleven);
    ASSERT_EQ(written.getSize(), 11u);
    EXPECT_EQ(unitsOf(written[10]), u"10");
}

TEST(InterfaceEditorRules, ThePromotionWarningNamesTheScriptsAndWhatHappensToThem) {
    const kestrel::WideString caption(u"Rows");
    EXPECT_TRUE(PromotionScriptWarning(caption, false, false, false, 0).isEmpty());
    const std::u16string validation = unitsOf(PromotionScriptWarning(caption, false, true, false, 0));
    EXPECT_EQ(validation,
              u"The selected parameter (\"Rows\") includes a Validation Script. The promoted parameter will "
              u"automatically inherit the script. It is important to review the script after promotion in case any "
              u"errors have been introduced. For example, if you change the name of the parameter when promoting it, "
              u"you may need to make equivalent changes in the script.\n\nWould you like to continue?");
    const struct {
        bool enabling, validationScript, legal;
        int mode;
        const char16_t* part;
    } cases[] = {
        {true, false, false, 0, u"includes an Enable Script. The promoted parameter will automatically inherit the script."},
        {false, false, true, 2, u"includes a Legal Values Script. This script will be copied to the linked parent parameter."},
        {true, false, true, 0, u"includes an Enable Script and a Legal Values Script. The promoted parameter will automatically inherit the scripts."},
        {false, true, true, 2, u"includes a Validation Script and a Legal Values Script. These scripts will be copied"},
        {true, true, true, 0, u"includes an Enable Script, a Validation Script and a Legal Values Script."},
    };
    for (const auto& c : cases) {
        const std::u16string message = unitsOf(PromotionScriptWarning(caption, c.enabling, c.validationScript, c.legal, c.mode));
        EXPECT_NE(message.find(c.part), std::u16string::npos) << std::string(message.begin(), message.end());
    }
}

TEST(InterfaceEditorRules, IconNamesAreListedAsTheIconPagesShowThem) {
    const struct {
        const char16_t* name;
        const char16_t* shown;
    } cases[] = {{u"ComponentNode", u"Component"},
                 {u"ProtocolNode", u"Protocol"},
                 {u"ProtocolNode.webservice", u"Protocol (Web Service)"},
                 {u"protocolnode.TESSARY", u"Protocol (Tessary)"},
                 {u"ProtocolNode.Custom", u"Protocol (Custom)"},
                 {u"ProtocolNode.", u"Protocol"},
                 {u"MyNode", u"My"},
                 {u"Node", u"Node"},
                 {u"Sorter", u"Sorter"}};
    for (const auto& c : cases) {
        EXPECT_EQ(unitsOf(GetIconText(kestrel::WideString(c.name))), c.shown);
    }
}

TEST(InterfaceEditorRules, ResultPathsAreTheNonEmptyTrimmedLines) {
    const Texts paths = SplitResultPaths(kestrel::WideString(u"  a/b.txt \r\n\n   \n\tc.csv\n"));
    ASSERT_EQ(paths.getSize(), 2u);
    EXPECT_EQ(unitsOf(paths[0]), u"a/b.txt");
    EXPECT_EQ(unitsOf(paths[1]), u"c.csv");
    EXPECT_EQ(SplitResultPaths(kestrel::WideString(u"")).getSize(), 0u);
}

TEST(InterfacePortRules, StoredTypesAreShownAndStoredBackAsThePageShowsThem) {
    const Texts none = ifaceports::SplitTypes(kestrel::WideString(u"None"));
    ASSERT_EQ(none.getSize(), 1u);
    EXPECT_EQ(unitsOf(none[0]), u"None") << "an active port stored \"None\" shows \"None\"";
    EXPECT_EQ(ifaceports::ShownTypes(none, false).getSize(), 0u) << "an inactive port shows nothing";
    const Texts mixed = ifaceports::SplitTypes(kestrel::WideString(u"generic data,\"Rows, sorted\""));
    ASSERT_EQ(mixed.getSize(), 2u);
    EXPECT_EQ(unitsOf(mixed[0]), u"Generic");
    EXPECT_EQ(unitsOf(mixed[1]), u"Rows, sorted");
    EXPECT_EQ(ifaceports::SplitTypes(ifaceports::JoinTypes(mixed)).getSize(), 2u) << "a quoted name reads back whole";
    EXPECT_EQ(unitsOf(ifaceports::JoinTypes(Texts())), u"None");
    EXPECT_EQ(unitsOf(ifaceports::LinkedPortMessage(ifaceports::kInput)),
              u"Unable to turn off the input port.  There are links connected to the port.");
    EXPECT_EQ(unitsOf(ifaceports::LinkedPortMessage(ifaceports::kFail)),
              u"Unable to turn off the fail port.  There are links connected to the port.");
    const Texts choices = ifaceports::TypeChoices(ifaceTexts({u"Molecule", u"Reaction"}));
    ASSERT_EQ(choices.getSize(), 3u);
    EXPECT_EQ(unitsOf(choices[0]), u"Generic");
    EXPECT_EQ(unitsOf(choices[2]), u"Reaction");
}

}  // namespace
