// The rules of the parameter grids: row kinds, the one write path, the context menus, the panes'
// instruction and tabs, and the debug and information grids' collections.
#include <gtest/gtest.h>

#include "grids/model/DebugInfoGridRules.h"
#include "grids/tests/GridFakes.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/ParamContextMenu.h"
#include "grids/model/ParamPaneRules.h"
#include "grids/tests/ParameterFixtures.h"
#include "grids/model/ParameterRowRules.h"
#include "grids/model/ParameterUtil.h"
#include "grids/model/ParameterValueWriter.h"
#include "grids/model/PropertyGridCore.h"
#include "shell/tests/SettingsFixture.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "zqcore/Registry.h"

namespace {

using Collection = gridtest::Collection;

// ---- Row kinds

// A node whose enabling script may run, and services that say whether the parameter is enabled.
class EnablingServices : public gridtest::ScriptedServices {
public:
    EnablingServices() : ScriptedServices(false) {}
    // The answer is the same for every parameter, so the enabled column of a row case is the only
    // thing that decides it.
    bool IsParameterEnabled(const kestrel::iParameter*) override { return enabled; }
    bool enabled = true;
};

// One line of the table: the parameter as declared, the state of the grid and of the script, and
// the choice expected from them.
struct RowCase {
    const char* what;
    const char16_t* name;
    const char16_t* type;
    int flags;                      // parameter flags (4 multi-valued)
    // The number of texts decides how the value is stored: none leaves the declared value, one is
    // set as a plain text, and more are set as a string array.
    std::vector<std::u16string> values;
    std::vector<std::u16string> legal;
    bool editable;
    bool enabled;
    paramrows::RowClass rowClass;
    unsigned rowFlags;              // after AdjustGridItemFlags
    bool mask;
};

TEST(ParameterRowKinds, EachKindOfParameterGetsItsRowClassAndFlags) {
    using paramrows::RowClass;
    // The descriptions explain the flag sums: edit box 1, button 2, list 4, colour swatch 8,
    // expression glyph 16, chain glyph 32. A link type with button and chain is thus 2 + 32 = 34,
    // and a one-line expression is 1 + 2 + 16 = 19.
    const RowCase cases[] = {
        {"a password is masked with an edit box", u"P", u"PasswordType", 2, {u"x"}, {}, true, true, RowClass::Item, 1, true},
        {"a two-line expression: button and glyph, no edit box", u"E", u"ExpressionType", 2, {u"a\nb"}, {}, true, true,
         RowClass::F4Item, 2 + 16, false},
        {"a one-line expression also gets the edit box", u"E", u"ExpressionType", 2, {u"a"}, {}, true, true,
         RowClass::F4Item, 1 + 2 + 16, false},
        {"a script: the button only", u"S", u"ScriptType", 2, {u"x"}, {}, true, true, RowClass::F4Item, 2, false},
        {"a URL: edit box and button", u"U", u"URLType", 2, {u"x"}, {}, true, true, RowClass::Item, 3, false},
        {"a colour: button and swatch", u"C", u"ColorType", 2, {u"red"}, {}, true, true, RowClass::Item, 10, false},
        {"a colour of a read-only grid keeps the swatch", u"C", u"ColorType", 2, {u"red"}, {}, false, true,
         RowClass::Item, 8, false},
        {"a group row has no editor", u"G", u"GroupType", 2, {}, {}, true, true, RowClass::Item, 0, false},
        {"a date has the calendar list", u"D", u"DateType", 2, {u"x"}, {}, true, true, RowClass::DateItem, 4, false},
        {"a link type: button with the chain glyph", u"L", u"LinkParentParameterType", 2, {u"x"}, {}, true, true,
         RowClass::Item, 34, false},
        {"multi-valued without legal values, one value", u"M", u"StringType", 2 | 4, {u"a"}, {}, true, true,
         RowClass::Item, 3, false},
        {"multi-valued without legal values, two values", u"M", u"StringType", 2 | 4, {u"a", u"b"}, {}, true, true,
         RowClass::Item, 2, false},
        {"the queue name, single-valued with legal values", u"Queue Name", u"StringType", 2, {u"q1"}, {u"q1", u"q2"},
         true, true, RowClass::Item, 5, false},
        {"single-valued with legal values: the list only", u"Mode", u"StringType", 2, {u"a"}, {u"a", u"b"}, true, true,
         RowClass::Item, 4, false},
        {"a plain string is browsed with F4", u"T", u"StringType", 2, {u"a"}, {}, true, true, RowClass::F4Item, 1, false},
        {"an enabling script that says no empties the flags", u"U", u"URLType", 2, {u"x"}, {}, true, false,
         RowClass::Item, 0, false},
    };
    for (const RowCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Services, node and collection are new for each case, so no value, legal list or script
        // answer carries over to the next one.
        EnablingServices services;
        services.enabled = row.enabled;
        gridtest::FakeNode node;
        Collection c;
        kestrel::iParameter* parameter = c.add(row.name, row.type, row.flags);
        if (row.values.size() == 1) {
            c.property(row.name)->setValue(row.values[0].c_str());
        } else if (!row.values.empty()) {
            // A list is needed even though the row kind depends on little more than the count: two
            // values take the edit box away from a multi-valued row, 3 becoming 2.
            c.setTexts(row.name, row.values);
        }
        kestrel::Array<kestrel::WideString> legal;
        for (const std::u16string& value : row.legal) {
            legal.add(kestrel::WideString(value.c_str()));
        }
        // Cases without legal values pass an empty array here, which counts as having none.
        parameter->setLegalValues(legal);
        // This has to be set before the facts are collected, so that the answer in
        // services.enabled can take effect.
        node.allowScripts = true;
        const paramrows::RowChoice choice = paramrows::ChooseParameterRow(paramrows::CollectRowFacts(*parameter, &node));
        // Whether the grid is editable comes in only here, and only for choices that ask for the
        // adjustment. For the colour row of a read-only grid it turns 2 + 8 into 8: the button
        // goes and the swatch stays.
        const unsigned flags = choice.adjust ? AdjustGridItemFlags(row.editable, choice.flags) : choice.flags;
        // The enum values are compared as integers so that a failure prints readable numbers.
        EXPECT_EQ(static_cast<int>(choice.rowClass), static_cast<int>(row.rowClass));
        EXPECT_EQ(flags, row.rowFlags);
        EXPECT_EQ(choice.passwordMask, row.mask);
    }
}

TEST(ParameterRowKinds, AStylesheetRowSelectsByValueElseByName) {
    // The two arrays run in parallel: index 1 is both Fancy and id-fancy. The result is that
    // shared index, or -1 if the text is in neither array.
    kestrel::Array<kestrel::WideString> names;
    kestrel::Array<kestrel::WideString> values;
    for (const char16_t* name : {u"Plain", u"Fancy"}) {
        names.add(kestrel::WideString(name));
    }
    for (const char16_t* value : {u"id-plain", u"id-fancy"}) {
        values.add(kestrel::WideString(value));
    }
    EXPECT_EQ(paramrows::StylesheetSelection(names, values, u"id-fancy"), 1);  // the value wins
    EXPECT_EQ(paramrows::StylesheetSelection(names, values, u"Fancy"), 1);     // else the name
    EXPECT_EQ(paramrows::StylesheetSelection(names, values, u"other"), -1);
}

TEST(ParameterRowKinds, TabModesFilterAndNameTheirEditDefinitionCommand) {
    // Tab 5 (any other value) filters as the ordinary tab.
    const struct {
        int tab;
        unsigned filter;
        int command;
    } cases[] = {{0, 1, 33733}, {1, 2, 33734}, {2, 28, 33735}, {5, 1, 33733}};
    // Each tab number has to agree in two functions, its row filter and its command. Tab 2
    // combines three bits, 4 + 8 + 16 = 28, while tabs 0 and 1 filter by a single bit.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.tab);
        EXPECT_EQ(paramrows::TabModeFilterFlags(row.tab), row.filter);
        EXPECT_EQ(paramrows::InterfaceBuilderCommandOfTab(row.tab), row.command);
    }
}

// ---- The one write path

// A node that records its indicators and can stand for a database shortcut.
class IndicatorNode : public gridtest::FakeNode {
public:
    void SetLoopBadge(int badge) override { loop = badge; }
    void SetParallelBadge(int badge) override { parallel = badge; }
    void RefreshIcon() override { ++iconRefreshes; }
    bool IsByRefSubprotocol() override { return byRef; }
    // Clearing byRef makes the node an ordinary one from here on, so a later write finds no
    // shortcut and copies stays at 1.
    void MakeLocalSubprotocolCopy() override {
        byRef = false;
        ++copies;
    }
    // Badges begin at -1 because 0 is a badge that a write can set, so an untouched node can be
    // told from one whose badge was switched off.
    int loop = -1;
    int parallel = -1;
    int iconRefreshes = 0;
    bool byRef = false;
    int copies = 0;
};

class RecordingView : public paramwrite::iParameterWriteView {
public:
    void ReloadKeepingState() override { ++reloads; }
    void ShowRowText(const char16_t* caption, const char16_t* text) override {
        // Each call is kept as caption=text, which lets a test compare the row and its new text in
        // one string.
        rows.push_back(gridtest::narrow(caption) + "=" + gridtest::narrow(text));
    }
    void UpdateItemFlags() override {
        // The call is counted before it may throw, so a failing refresh is recorded as well.
        ++flagUpdates;
        // This gives a test a failure from the view in the middle of a write, without any fault in
        // the parameter itself.
        if (failFlags) {
            kestrel::throwError(u"the rows could not be refreshed");
        }
    }
    void ShowParameterHelp(kestrel::iProperty*, iGridNode*) override { ++helps; }
    int reloads = 0;
    int flagUpdates = 0;
    int helps = 0;
    bool failFlags = false;
    std::vector<std::string> rows;
};

// The real core and write function run against a recording document, node and view. Member order
// matters here: services comes first and so is in place while the others are built, and core is
// destroyed before the node it was linked to.
class SetPropertyValueTest : public testing::Test {
protected:
    SetPropertyValueTest() : core(nullptr) {
        // The node gets its document before it is linked, so the core is handed a node that can
        // already reach the undo steps and the running state.
        node.document = &document;
        core.SetLinkNode(&node);
    }
    kestrel::iProperty* set(const char16_t* name, std::vector<std::u16string> texts) {
        kestrel::Array<kestrel::WideString> values;
        for (const std::u16string& text : texts) {
            values.add(kestrel::WideString(text.c_str()));
        }
        // Every write uses default options and the fixture's view. A null result means that the
        // write was refused, that it failed, or that the name is unknown.
        return paramwrite::SetPropertyValue(core, paramwrite::WriteOptions{}, name, values, true, view);
    }
    std::string text(const char16_t* name) {
        kestrel::WideString out;
        // The parameter is looked up again on each call, so the text is what the collection holds
        // now. The name must exist.
        node.parameters->find(name)->getValue().findString(out);
        return gridtest::narrow(out.c_str());
    }

    gridtest::ScriptedServices services{false};
    gridtest::FakeDocument document;
    IndicatorNode node;
    CPropertyGridCore core;
    RecordingView view;
};

TEST_F(SetPropertyValueTest, AnUnknownNameRecordsNothing) {
    // An unknown name has to be noticed before the undo step is opened; otherwise the user would
    // get a step that undoes nothing.
    EXPECT_EQ(set(u"Missing", {u"x"}), nullptr);
    EXPECT_TRUE(document.snapshots.empty());
    EXPECT_EQ(view.flagUpdates, 0);
}

TEST_F(SetPropertyValueTest, OneEditIsOneUndoStepNamedWithoutQuotes) {
    node.param(u"Count").setType(u"LongType");
    ASSERT_NE(set(u"Count", {u"5"}), nullptr);
    EXPECT_EQ(text(u"Count"), "5");
    // The name of the step holds the parameter's name as it is, with no quotes around it. Opening
    // and closing are recorded separately and must carry the same text, once each.
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter Count"});
    EXPECT_EQ(document.ends, std::vector<std::string>{"Edit Parameter Count"});
    // One write leads to one refresh of the row flags, one of the help and one of the icon; a
    // second refresh would show up in these counts.
    EXPECT_EQ(view.flagUpdates, 1);
    EXPECT_EQ(view.helps, 1);
    EXPECT_EQ(node.iconRefreshes, 1);
    EXPECT_EQ(node.valueChanged, std::vector<std::string>{"Count"});
}

TEST_F(SetPropertyValueTest, TheNodeHearsWhetherAnImplementationParameterChanged) {
    // The rows show the order of the rules. A plain component gives false even for a parameter
    // with state 1; on a subprotocol state 1 gives true and state 0 gives false; with -1 the
    // parameter's name decides.
    const struct {
        const char* why;
        bool protocolNode;
        const char16_t* name;
        int userImpl;
        bool implementation;
    } cases[] = {
        {"a plain component has no implementation parameters", false, u"Count", 1, false},
        {"marked as implementation on a subprotocol", true, u"Count", 1, true},
        {"marked as not implementation", true, u"Count", 0, false},
        {"unmarked: an implementation name is a base implementation parameter", true, u"ComponentHelp", -1, true},
    };
    for (const auto& row : cases) {
        node.protocolNode = row.protocolNode;
        node.componentGuid = u"{A}";
        node.param(row.name).setType(u"StringType");
        node.param(row.name).setUserImpl(static_cast<kestrel::UserImplState>(row.userImpl));
        // The node is shared by all rows of the table, so the record is emptied to leave only the
        // flag of the write that follows.
        node.implementationFlags.clear();
        ASSERT_NE(set(row.name, {u"x"}), nullptr) << row.why;
        EXPECT_EQ(node.implementationFlags, std::vector<bool>{row.implementation}) << row.why;
    }
}

TEST_F(SetPropertyValueTest, LocationsAreCompleted) {
    // The parameter's name picks the prefix, since both parameters have the same type: Destination
    // is completed with job:/ and Source with userdata:/.
    node.param(u"Destination").setType(u"URLType");
    ASSERT_NE(set(u"Destination", {u"out.txt"}), nullptr);
    EXPECT_EQ(text(u"Destination"), "job:/out.txt");
    // The stored text differs from the typed one, so the view must be told, or the row would go on
    // showing out.txt.
    EXPECT_EQ(view.rows, std::vector<std::string>{"Destination=job:/out.txt"});

    node.param(u"Source").setType(u"URLType");
    // Each part between commas is completed separately; one prefix for the whole text would leave
    // b.txt without a location.
    ASSERT_NE(set(u"Source", {u"a.txt,b.txt"}), nullptr);
    EXPECT_EQ(text(u"Source"), "userdata:/a.txt,userdata:/b.txt");
}

TEST_F(SetPropertyValueTest, RunOptionsDriveTheLoopAndParallelBadges) {
    node.param(u"RunToCompletion").setType(u"StringType");
    // The category form of the option gives badge 2, while a plain true gives 1, as the table of
    // parameter names further down also shows.
    ASSERT_NE(set(u"RunToCompletion", {u"true - for each category"}), nullptr);
    EXPECT_EQ(node.loop, 2);
    node.param(u"Parallel Processing Options").setType(u"BoolType");
    ASSERT_NE(set(u"Parallel Processing Options", {u"true"}), nullptr);
    EXPECT_EQ(node.parallel, 1);
}

TEST_F(SetPropertyValueTest, AnEmptyListOnASingleValuedParameterStoresAnEmptyArray) {
    node.param(u"Name").setType(u"StringType");
    // An empty list differs from a list with one empty text: it has no element to store as a
    // single value.
    kestrel::Array<kestrel::WideString> nothing;
    ASSERT_NE(paramwrite::SetPropertyValue(core, paramwrite::WriteOptions{}, u"Name", nothing, true, view), nullptr);
    const kestrel::Value& value = node.parameters->find(u"Name")->getRawValue();
    // The class of the raw value is checked because the text alone cannot tell the cases apart: an
    // empty array and an empty string both read as "".
    EXPECT_NE(dynamic_cast<const kestrel::StringArrayValue*>(&value), nullptr);
    kestrel::WideString first;
    value.findString(first);
    EXPECT_EQ(gridtest::narrow(first.c_str()), "");
}

TEST_F(SetPropertyValueTest, ARunningProtocolRefusesAndReloadsTheRows) {
    node.param(u"Name").setType(u"StringType");
    // This value is put in directly, past the write path, so that there is a known text which the
    // refused write must leave alone.
    node.parameters->find(u"Name")->setValue(u"before");
    document.running = true;
    EXPECT_EQ(set(u"Name", {u"after"}), nullptr);
    EXPECT_EQ(text(u"Name"), "before");
    EXPECT_EQ(document.messages, std::vector<std::string>{"Unable to edit a running protocol"});
    // The row still shows the edit that was not stored, so the rows are reloaded to bring back the
    // old text.
    EXPECT_EQ(view.reloads, 1);
}

// Only the subprotocol's own (implementation) parameters belong to its database version: writing
// one makes the shortcut its own copy first, writing any other keeps the shortcut.
TEST_F(SetPropertyValueTest, ADatabaseShortcutIsMadeItsOwnCopyFirst) {
    // On a plain component the mark on Name would not count as implementation, so the node has to
    // be a subprotocol for this rule to show.
    node.protocolNode = true;
    node.param(u"Name").setType(u"StringType");
    node.param(u"Name").setUserImpl(static_cast<kestrel::UserImplState>(1));
    node.param(u"Label").setType(u"StringType");
    node.byRef = true;
    // Label has to be written first. After the write to Name the node is no longer a shortcut, and
    // a count of 0 extra copies for Label would prove nothing.
    ASSERT_NE(set(u"Label", {u"y"}), nullptr);
    EXPECT_EQ(node.copies, 0);
    EXPECT_EQ(text(u"Label"), "y");
    ASSERT_NE(set(u"Name", {u"x"}), nullptr);
    EXPECT_EQ(node.copies, 1);
    // The value must be in the parameter after the copy was made, so the write does not get lost
    // on the way from shortcut to copy.
    EXPECT_EQ(text(u"Name"), "x");
}

TEST_F(SetPropertyValueTest, AFailingWriteReturnsNothingAndClosesItsStep) {
    node.param(u"Name").setType(u"StringType");
    view.failFlags = true;
    // The exception from the view is turned into a null result and does not reach the caller.
    EXPECT_EQ(set(u"Name", {u"x"}), nullptr);
    EXPECT_EQ(document.snapshots.size(), 1u);
    // The step is closed although the write failed. A step left open would take in whatever the
    // user edits next.
    EXPECT_EQ(document.ends.size(), 1u);
}

TEST(NodeIndicators, TheTableOfParameterNames) {
    using paramwrite::Indicator;
    // Names and values are matched without regard to case. A value that is not known, such as
    // sometimes, gives badge 0 and still names its indicator, so an earlier badge is cleared; a
    // name outside the table gives no indicator at all.
    const struct {
        const char16_t* name;
        const char16_t* value;
        Indicator indicator;
        int badge;
    } cases[] = {
        {u"RunToCompletion", u"False", Indicator::Loop, 0},
        {u"RunToCompletion", u"True", Indicator::Loop, 1},
        {u"RunToCompletion", u"True - For Each Data Record", Indicator::Loop, 1},
        {u"runtocompletion", u"TRUE - FOR EACH CATEGORY", Indicator::Loop, 2},
        {u"RunToCompletion", u"sometimes", Indicator::Loop, 0},
        {u"Reinitialize For Each Data", u"true", Indicator::Loop, 1},
        {u"OnGeneralError", u"Fail", Indicator::GeneralError, 1},
        {u"OnDataTypeError", u"Ignore", Indicator::DataTypeError, 0},
        {u"Other", u"Pass", Indicator::None, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(gridtest::narrow(row.name) + " " + gridtest::narrow(row.value));
        kestrel::StringValue value(row.value);
        // The decision needs only a name and a value, so the table can be checked without a node
        // or a document.
        const paramwrite::IndicatorCall call = paramwrite::DecideIndicator(row.name, value);
        EXPECT_EQ(call.indicator, row.indicator);
        EXPECT_EQ(call.badge, row.badge);
    }
}

// ---- Context menus

std::vector<std::string> described(const parammenu::MenuFacts& facts) {
    // The menu becomes one text per entry, which makes its order comparable. In these texts "-" is
    // a separator, "[" with a caption opens a popup, "]" closes it, and a trailing "*" marks a
    // checked entry.
    std::vector<std::string> out;
    for (const kestrel::WideString& line : parammenu::Describe(parammenu::DecideMenu(facts))) {
        out.push_back(gridtest::narrow(line.c_str()));
    }
    return out;
}

// The common starting point is a selected row in a grid that has group rows and a clipboard value
// that may be pasted. Each test then changes only the facts it is about, and the rest keep the
// defaults of MenuFacts.
parammenu::MenuFacts rowFacts(const char16_t* type) {
    parammenu::MenuFacts facts;
    facts.hasRow = true;
    facts.type = type;
    facts.hasGroupRows = true;
    facts.valuePaste = true;
    return facts;
}

using GridLines = std::vector<std::string>;

TEST(ParamContextMenu, NoRowGivesMenu555WithThePasteNamedUnderShift) {
    parammenu::MenuFacts facts;
    facts.hasGroupRows = true;
    // The id of the menu and its entries are decided by separate calls on the same facts, so both
    // are checked.
    EXPECT_EQ(parammenu::MenuIdOf(facts), 555);
    EXPECT_EQ(described(facts), (GridLines{"Edit Component...", "Collapse All", "Expand All"}));
    facts.shift = true;
    facts.canPasteParameter = true;
    // The name becomes part of the caption, in quotes, so the user sees what the paste would bring
    // in.
    facts.clipboardParameterName = u"X";
    facts.canAutofill = true;
    EXPECT_EQ(described(facts),
              (GridLines{"Edit Component...", "Autofill Parameters...", "Paste Parameter \"X\"", "Collapse All", "Expand All"}));
}

TEST(ParamContextMenu, TheImplementationTabOffersNoPromoteAndEditsWith33734) {
    parammenu::MenuFacts facts = rowFacts(u"StringType");
    facts.hasParentComponent = true;
    // This is the command that the tab table above pairs with tab 1, and 33733 is the one of tab
    // 0. Nothing else changes between the two menus, so the command alone decides whether 33758 is
    // offered.
    facts.interfaceBuilderCommand = 33734;
    parammenu::Menu menu = parammenu::DecideMenu(facts);
    EXPECT_EQ(parammenu::FindCommand(menu, 33758), nullptr);
    ASSERT_NE(parammenu::FindCommand(menu, 33734), nullptr);
    facts.interfaceBuilderCommand = 33733;
    menu = parammenu::DecideMenu(facts);
    EXPECT_NE(parammenu::FindCommand(menu, 33758), nullptr);  // the parameters tab offers it
}

TEST(ParamContextMenu, APasswordRowHasNoValueCopyOrPaste) {
    // Both states are tried because Shift builds copy and paste as popups, and a rule applied only
    // to the plain entries would miss those.
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        parammenu::MenuFacts facts = rowFacts(u"PasswordType");
        facts.shift = shift;
        // With this and the value paste from rowFacts, both kinds of paste are possible, so an
        // entry that is absent is absent because of the password type.
        facts.definitionPaste = true;
        parammenu::Menu menu = parammenu::DecideMenu(facts);
        EXPECT_EQ(parammenu::FindCommand(menu, 33750), nullptr);
        EXPECT_EQ(parammenu::FindCommand(menu, 33749), nullptr);
        EXPECT_EQ(parammenu::FindCommand(menu, 33741), nullptr);
    }
}

TEST(ParamContextMenu, WhileRunningOnlyCopyAndTheGroupEntriesRemainButTypeRulesComeFirst) {
    parammenu::MenuFacts facts = rowFacts(u"StringType");
    facts.running = true;
    // These three facts would bring further entries into the menu of a stopped protocol, so the
    // short list below shows that running overrides them.
    facts.hasParentComponent = true;
    facts.legalTypesLoaded = true;
    facts.typeMayBeInitialised = true;
    EXPECT_EQ(described(facts), (GridLines{"-", "Copy Name", "Copy Value", "-", "Collapse All", "Expand All"}));
    // A group row keeps its own rule whether or not the protocol runs.
    parammenu::MenuFacts group = rowFacts(u"GroupType");
    // The menu is recorded before running is set, and the two are compared as a whole, order
    // included.
    const GridLines stopped = described(group);
    group.running = true;
    EXPECT_EQ(described(group), stopped);
    // Two equal menus could both be empty, so this makes sure that the group row really offers its
    // edit entry.
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), "Edit Parameter..."), stopped.end());
}

TEST(ParamContextMenu, WithoutGroupRowsNoCollapseEntriesAndNoSeparator) {
    parammenu::MenuFacts facts = rowFacts(u"StringType");
    facts.hasGroupRows = false;
    facts.legalTypesLoaded = true;
    facts.typeMayBeInitialised = true;
    // The popup is made to appear so that there is something in front of the place where the
    // collapse entries would stand.
    const GridLines lines = described(facts);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Collapse All"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Expand All"), lines.end());
    EXPECT_EQ(lines.back(), "]");  // the "Initialize Using" popup ends the menu, no separator after it
}

TEST(ParamContextMenu, AComparisonGridGetsMenu558) {
    parammenu::MenuFacts facts = rowFacts(u"StringType");
    // Read-only alone switches to the other menu. It keeps copying and collapsing, has no
    // separators, and leaves out the paste although rowFacts allows one.
    facts.readOnly = true;
    EXPECT_EQ(parammenu::MenuIdOf(facts), 558);
    EXPECT_EQ(described(facts), (GridLines{"Copy Name", "Copy Value", "Collapse All", "Expand All"}));
}

TEST(ParamContextMenu, InitializeUsingNeedsTheLegalTypesAndChecksTheCurrentSource) {
    parammenu::MenuFacts facts = rowFacts(u"URLType");
    // With the legal types not yet loaded the popup is absent as a whole, not shown empty.
    GridLines lines = described(facts);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "[Initialize Using"), lines.end());
    facts.legalTypesLoaded = true;
    facts.typeMayBeInitialised = true;
    // The command names the source now in use, and the entry with that command gets the check
    // mark, seen below as the trailing star.
    facts.initUsingCommand = 33765;
    lines = described(facts);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Initialize Using"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Provided Content...*"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Data Property..."), lines.end());  // no parent, no port
}

TEST(ParamContextMenu, ShiftOffersTheCopyAndPastePopups) {
    parammenu::MenuFacts facts = rowFacts(u"StringType");
    // Under Shift the single copy and paste entries give way to popups, so the plain Copy Name
    // must be gone and not merely joined by the popup. The same holds for Paste Value, though
    // rowFacts allows that paste.
    facts.shift = true;
    facts.definitionPaste = true;
    const GridLines lines = described(facts);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Copy Name"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Copy"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Paste"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Paste Value"), lines.end());
}

TEST(ParamContextMenu, TheValueCopyRefusesAPasswordWhateverTheMenuOffered) {
    Collection c;
    c.add(u"Secret", u"PasswordType", 2, u"hunter2");
    c.add(u"Name", u"StringType", 2, u"ann");
    c.add(u"List", u"StringType", 2 | 4);
    c.setTexts(u"List", {u"first", u"second"});
    kestrel::WideString text;
    // The password is asked first, while text is still untouched, so the empty text afterwards
    // shows that the refusal wrote nothing into it.
    EXPECT_FALSE(parammenu::CopyableValueText(c.property(u"Secret"), text));
    EXPECT_EQ(gridtest::gridText(text), u"");
    ASSERT_TRUE(parammenu::CopyableValueText(c.property(u"Name"), text));
    EXPECT_EQ(gridtest::gridText(text), u"ann");
    ASSERT_TRUE(parammenu::CopyableValueText(c.property(u"List"), text));
    // A parameter with several values gives only its first one, with no joining.
    EXPECT_EQ(gridtest::gridText(text), u"first");
}

// ---- Panes

TEST(ParamPanes, TheInstructionIsPlacedCentred) {
    // Width is the client's less 10 on each side, 300 - 20 = 280. A height of 80 leaves 60 at y =
    // (80 - 60) / 2 = 10, and a height of 400 gives the full 100 at y = (400 - 100) / 2 = 150. A
    // client without width gets a fixed placement instead of a negative size.
    const struct {
        parampanes::Rect client;
        parampanes::Placement expected;
    } cases[] = {
        {{0, 0, 300, 80}, {10, 10, 280, 60}},     // a low client: 20 less than its height
        {{0, 0, 300, 400}, {10, 150, 280, 100}},  // else 100 high, centred
        {{0, 0, 0, 400}, {10, 10, 300, 100}},     // an empty client
    };
    for (const auto& row : cases) {
        const parampanes::Placement p = parampanes::PositionInstruction(row.client);
        EXPECT_EQ(p.x, row.expected.x);
        EXPECT_EQ(p.y, row.expected.y);
        EXPECT_EQ(p.width, row.expected.width);
        EXPECT_EQ(p.height, row.expected.height);
    }
}

// The instruction stands below the rows the grid shows, placed in that part as in a pane of its size.
TEST(ParamPanes, TheInstructionStandsBelowTheRows) {
    // The vertical position is worked out in the remaining part and then moved down by the rows.
    // With rows down to 20 of 100, 80 are left: 60 high at 20 + 10 = 30. With rows down to 100 of
    // 400, 300 are left: y = 100 + (300 - 100) / 2 = 200. With nothing left, the result is that of
    // an empty client.
    const struct {
        parampanes::Rect client;
        int rowsBottom;
        parampanes::Placement expected;
    } cases[] = {
        {{0, 0, 300, 400}, 0, {10, 150, 280, 100}},    // no rows: the whole client
        {{0, 0, 300, 100}, 20, {10, 30, 280, 60}},     // one row: 80 left, 20 less high than that
        {{0, 0, 300, 400}, 100, {10, 200, 280, 100}},  // centred in what is left
        {{0, 0, 300, 100}, 180, {10, 10, 300, 100}},   // rows past the bottom: nothing left
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.rowsBottom);
        // BelowRows cuts the client first and PositionInstruction then treats the rest like any
        // pane, so the centring rule exists in one place.
        const parampanes::Placement p = parampanes::PositionInstruction(parampanes::BelowRows(row.client, row.rowsBottom));
        EXPECT_EQ(p.x, row.expected.x);
        EXPECT_EQ(p.y, row.expected.y);
        EXPECT_EQ(p.width, row.expected.width);
        EXPECT_EQ(p.height, row.expected.height);
    }
}

TEST(ParamPanes, TheInstructionFollowsTheActiveDocumentAndTheRows) {
    // The lookup result is dereferenced at once, so the parameters pane must have an entry in the
    // table of texts.
    const parampanes::PaneTexts& pane = *parampanes::FindPaneTexts(parampanes::kParameters);
    using parampanes::ActiveDocument;
    // In a diagram the rows decide: the instruction shows only while the grid has none.
    EXPECT_FALSE(parampanes::UpdateInstruction(pane, ActiveDocument::Diagram, true).visible);
    EXPECT_TRUE(parampanes::UpdateInstruction(pane, ActiveDocument::Diagram, false).visible);
    const parampanes::Instruction html = parampanes::UpdateInstruction(pane, ActiveDocument::Html, false);
    EXPECT_TRUE(html.visible);
    EXPECT_EQ(gridtest::gridText(kestrel::WideString(html.text)), u"Parameters are not definable on this item.");
    // With no document the instruction stays hidden even though there are no rows, unlike in a
    // diagram.
    EXPECT_FALSE(parampanes::UpdateInstruction(pane, ActiveDocument::None, false).visible);
}

class ParamTabSetting : public SettingsFixture {};

TEST_F(ParamTabSetting, TheParametersTabComesToTheFrontUnlessTheSettingIsZero) {
    const char16_t* key = u"Software\\Veltrane\\Test\\DockingPaneLayouts";
    // This is asked before the key is created, so it covers a user without the setting: a missing
    // value counts as on.
    EXPECT_TRUE(parampanes::ShowParameterTabOnAdd(key));
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Create(key, 0, zqRegistry::AccessAll));
    ASSERT_TRUE(registry.SetValue(parampanes::kShowParameterTabValue, std::int32_t{0}));
    // The same key is asked again after each change and the answer follows at once, so the setting
    // is read on every call and not remembered.
    EXPECT_FALSE(parampanes::ShowParameterTabOnAdd(key));
    ASSERT_TRUE(registry.SetValue(parampanes::kShowParameterTabValue, std::int32_t{1}));
    EXPECT_TRUE(parampanes::ShowParameterTabOnAdd(key));
}

// ---- Debug and information grids

TEST(DebugParameterGrid, AFirstLoadDeclaresTheSixPortExpressionsAndASecondNothing) {
    Collection c;
    // One of the six exists beforehand, with a value of its own. Five are therefore added, the
    // existing one keeps its place at the front, and its text must still be keep at the end.
    c.add(u"Pass Port Expression", u"ExpressionType", 2, u"keep");
    EXPECT_EQ(debuggrid::EnsurePortExpressionParameters(*c.params()), 5);
    EXPECT_EQ(c.names(), u"Pass Port Expression,Pass Port Initial Expression,Pass Port Final Expression,"
                         u"Fail Port Initial Expression,Fail Port Expression,Fail Port Final Expression");
    kestrel::iParameter* fail = c.parameter(u"Fail Port Expression");
    EXPECT_EQ(gridtest::gridText(kestrel::WideString(fail->getType())), u"ExpressionType");
    EXPECT_EQ(fail->getFlags(), 2);
    EXPECT_EQ(gridtest::gridText(kestrel::WideString(fail->getHelp())),
              u"An expression that is executed on data that comes out of the fail port.  This expression is only "
              u"invoked while debugging the protocol, and it is useful for writing debug messages, for "
              u"example:<BLOCKQUOTE>\t<P><FONT face=\"Courier\">debugMessage(\"Hello\");</FONT></P></BLOCKQUOTE><P>Or "
              u"if the Name property is defined:</P><BLOCKQUOTE>\t<P><FONT face=\"Courier\">debugMessage(\"Name=\" . "
              u"Name);</FONT></P></BLOCKQUOTE>");
    // The function returns how many parameters it added, so 0 shows that a second load finds all
    // six and declares nothing twice.
    EXPECT_EQ(debuggrid::EnsurePortExpressionParameters(*c.params()), 0);
    kestrel::WideString kept;
    c.property(u"Pass Port Expression")->getValue().findString(kept);
    EXPECT_EQ(gridtest::gridText(kept), u"keep");
    int shown = 0;
    // All six are declared, but only two of the names pass the filter for display, so the
    // collection and the visible rows must not be taken for the same list.
    for (std::uint32_t i = 0; i < c.props()->getSize(); ++i) {
        shown += debuggrid::IsShownPortExpression(c.props()->get(i)->getName()) ? 1 : 0;
    }
    EXPECT_EQ(shown, 2);
}

TEST(ComponentInformationGrid, TheRowsComeInTheirOrderFromACopy) {
    Collection c;
    // The declarations are deliberately in another order than the expected rows, so the order
    // below has to come from the functions and not from the input.
    c.add(u"ComponentGUID", u"StringType", 8, u"{guid}");
    // Speed is declared with flags 2 where its neighbours have 8, and it must not appear among the
    // rows.
    c.add(u"Speed", u"LongType", 2, u"3");
    c.add(u"RegistrationDate", u"StringType", 8, u"2020-01-01");
    c.add(u"Registrant", u"StringType", 8, u"ann");
    c.add(u"Component Path", u"StringType", 8, u"Components\\A");
    // This runs before EnsureParameters. After both calls the collection holds the nine names
    // below, of which only Component Path was there at the start.
    infogrid::HideOptionParameters(*c.params());
    // No date for the latest version is given in these facts, which is why its row reads Not
    // Found.
    infogrid::InfoFacts facts;
    facts.runsOnClient = true;
    facts.programIdentifier = u"Veltrane.Thing.1";
    facts.localId = 4;
    facts.runtimeId = u"0.4";
    infogrid::EnsureParameters(*c.params(), facts);
    EXPECT_EQ(c.names(), u"Author,Component Path,Date,Date of Latest Version,Runs on Client,Component Type GUID,"
                         u"Component Local ID,Component Full ID,Program Identifier");
    kestrel::WideString latest;
    c.property(u"Date of Latest Version")->getValue().findString(latest);
    EXPECT_EQ(gridtest::gridText(latest), u"Not Found");
    EXPECT_FALSE(ParameterUtil::IsHidden(c.parameter(u"Author")));
    // Only the latest version's date of a component gets the upgrade button.
    EXPECT_EQ(infogrid::RowFlags(u"Date of Latest Version", u"Not Found", false), 0u);
    // The same row gives 0 for Not Found and 2 for a date. With the last argument true, even a
    // date gives 0.
    EXPECT_EQ(infogrid::RowFlags(u"Date of Latest Version", u"2021-02-02", false), 2u);
    EXPECT_EQ(infogrid::RowFlags(u"Date of Latest Version", u"2021-02-02", true), 0u);
    EXPECT_EQ(infogrid::RowFlags(u"Author", u"ann", false), 0u);
}

}  // namespace
