// Tests of the comparison model: which nodes and pipes differ on which side, the levels inside
// subprotocols, the order of the visit, loading and refreshing the sides, and the preferences.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compare/tests/CompareFixtures.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "compare/model/ComparisonDisplaySwitches.h"
#include "compare/model/ProtocolComparer.h"
#include "compare/model/ProtocolDiffCommandRules.h"
#include "compare/model/ProtocolDiffPreferences.h"
#include "shell/model/QuillonClasses.h"
#include "shell/tests/SettingsFixture.h"
#include "core/model/WyvNetDocServices.h"
#include "Xylem/ComponentInfo.h"

namespace {

using comparetest::readFixture;
using Side = CProtocolComparer::Side;
using Item = kestrel::iProtocolDiffItem;
// Exercises the comparison model through its public calls, mostly with tables of rows that carry
// the reason shown on a failure. ProtocolComparerTest compares Changed.xml with Base.xml anew for
// each of its tests, which rely on the six top-level items and their order. The tests of the sides
// and of the base version use bare comparers or plain numbers instead and fill in just what they
// need. NamedProtocols takes the place of the database, and the preferences test works on the
// store that SettingsFixture provides.
constexpr const char16_t* kTop = CProtocolComparer::TopLevel;

// "kind:id" of each top-level item, pipes as "kind:source>destination/port".
std::string kinds(const CProtocolComparer& comparer, const char16_t* level) {
    // Puts kind, id and order into one string, so that a single comparison checks all three and a
    // failure shows the whole level.
    std::string out;
    for (std::uint32_t i = 0; i < comparer.GetDiffItemCount(level); ++i) {
        const Item* item = comparer.GetDiffItem(level, static_cast<int>(i));
        // The cast to int shows the protocol's own item as -1 instead of 4294967295.
        out += (i > 0 ? " " : "") + std::to_string(item->GetType()) + ":" +
               std::to_string(static_cast<int>(item->GetComponentID()));
        if (item->GetType() == Item::NewPipe || item->GetType() == Item::DeletedPipe) {
            out += ">" + std::to_string(item->GetDestinationComponentID()) + "/" + std::to_string(item->GetPort());
        }
    }
    return out;
}

// Changed.xml on the left, its base on the right, compared.
class ProtocolComparerTest : public testing::Test {
protected:
    ProtocolComparerTest() {
        // The Ptr that readFixture returns ends with this statement, so the side has to hold a
        // reference of its own by then.
        comparer.GetLeftSide().SetDiffProtocol(readFixture("Changed.xml").get(), nullptr, false, false);
        comparer.GetRightSide().SetDiffProtocol(readFixture("Base.xml").get(), nullptr, false, false);
        kestrel::WideString error;
        // EXPECT and not ASSERT, because a fatal assertion returns a value expression, which a
        // constructor does not allow.
        EXPECT_TRUE(comparer.Compare(error));
    }
    CProtocolComparer comparer;
};

// By index the top level holds: 0 the modified component 0, 1 component 2 with a changed inside, 2
// the deleted component 3, 3 the deleted pipe from 2 to 3 on port 1, 4 the deleted pipe from 1 to
// 3 on port 2, 5 the protocol's own item. The tests below depend on these indexes, so a change to
// either fixture file shifts their tables too.
TEST_F(ProtocolComparerTest, TheBaseOnTheRightIsTheOlderSide) {
    // Writer and its two pipes exist only in the base: deleted; Reader and Sub's inside changed.
    EXPECT_EQ(kinds(comparer, kTop), "3:0 4:2 2:3 9:2>3/1 9:1>3/2 6:-1");
    EXPECT_EQ(kinds(comparer, u"2"), "3:0") << "the level inside Sub";
    // The title comes from the model here, because the fixture passes false for keepTitle.
    EXPECT_EQ(comparer.GetLeftSide().GetTitle(), kestrel::WideString(u"Main"));
}

TEST_F(ProtocolComparerTest, NodesAreDifferencesOnlyOnTheSideThatDrawsThem) {
    // Component 3 appears once for each side: the right finds it at index 2, the left must not,
    // although the item is in the same list. The rows with level "1", "2:x" and "" show that a
    // level that cannot be found gives no difference rather than an error.
    const struct {
        Side side;
        const char16_t* level;
        int id;
        int index;  // -1: no difference
        const char* why;
    } rows[] = {
        {Side::LeftSide, kTop, 0, 0, "a modified component is drawn on both sides"},
        {Side::RightSide, kTop, 0, 0, "the same on the right"},
        {Side::LeftSide, kTop, 1, -1, "Filter is unchanged"},
        {Side::RightSide, kTop, 3, 2, "a deleted component is drawn only in the base"},
        {Side::LeftSide, kTop, 3, -1, "the left has no component 3"},
        {Side::LeftSide, kTop, -1, -1, "the protocol's own item is no node"},
        {Side::LeftSide, u"2", 0, 0, "Inner inside Sub"},
        {Side::LeftSide, u"1", 0, -1, "Filter has no inside"},
        {Side::LeftSide, u"2:x", 0, -1, "a malformed level"},
        {Side::LeftSide, u"", 0, -1, "an empty level"},
    };
    for (const auto& row : rows) {
        // Starts at a value no row expects, so a call that leaves it untouched fails. Index 2 must
        // give label 3, and no difference gives -1 + 1 = 0.
        int label = -5;
        EXPECT_EQ(comparer.IsADifferenceNode(row.side, row.level, row.id, label), row.index) << row.why;
        EXPECT_EQ(label, row.index + 1) << row.why;
    }
}

TEST_F(ProtocolComparerTest, PipesMatchTheirEndsAndPort) {
    // The ends 1 and 3 appear with port 2 and with port 1, so a match on the ends alone would fail
    // the third row.
    const struct {
        const char16_t* level;
        int from, to, port;
        int index;
        Item::ProtocolDiffItemType kind;
    } rows[] = {
        {kTop, 2, 3, 1, 3, Item::DeletedPipe},
        {kTop, 1, 3, 2, 4, Item::DeletedPipe},
        {kTop, 1, 3, 1, -1, Item::NotSet},  // the fail pipe is not a pass pipe
        {kTop, 0, 1, 1, -1, Item::NotSet},  // an unchanged pipe
        {u"", 2, 3, 1, -1, Item::NotSet},   // no level
    };
    for (const auto& row : rows) {
        // Starts as a kind that no row expects, so the misses prove that it is set to NotSet and
        // not just left alone.
        Item::ProtocolDiffItemType kind = Item::ModifiedComponent;
        EXPECT_EQ(comparer.IsADifferenceLink(Side::RightSide, row.level, row.from, row.to, row.port, kind), row.index);
        EXPECT_EQ(kind, row.kind);
    }
}

TEST_F(ProtocolComparerTest, OnlySubprotocolsWhoseInsideDiffersAreDifferentProtocols) {
    int index = -5;
    EXPECT_TRUE(comparer.IsADifferentProtocol(u"2", index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(comparer.GetDiffType(kTop, index), Item::ModifiedSubprotocol);
    // The index still holds 1 from the hit above, so the first miss shows that it is reset to -1.
    // Component 0 is modified and component 3 deleted: being a difference is not enough, the
    // inside has to differ.
    for (const char16_t* path : {u"0", u"3", u"2:0", u"-1", u""}) {
        EXPECT_FALSE(comparer.IsADifferentProtocol(path, index)) << "a component without inside, or no path";
        EXPECT_EQ(index, -1);
    }
}

TEST_F(ProtocolComparerTest, TheVisitGoesThroughTheTopLevelInOrderAndStopsAtBothEnds) {
    EXPECT_EQ(comparer.GetCurrentDiff(), -1);
    EXPECT_FALSE(comparer.CanNavigateDiff(0)) << "nothing before the first";
    const int count = static_cast<int>(comparer.GetDiffItemCount(kTop));
    // The first step leads from -1 to 0; with six items the loop ends on index 5, where no next
    // one is left.
    for (int expected = 0; expected < count; ++expected) {
        EXPECT_EQ(comparer.NavigateDiff(1), expected);
    }
    EXPECT_FALSE(comparer.CanNavigateDiff(1));
    EXPECT_EQ(comparer.NavigateDiff(1), -1);
    EXPECT_EQ(comparer.GetCurrentDiff(), count - 1) << "a refused step keeps the current one";
    // The refused step left the current index at 5, so one step back gives 4. Had the refusal
    // stored its -1, there would be nothing to go back to.
    EXPECT_EQ(comparer.NavigateDiff(0), count - 2);
    // The count is one past the last index, the nearest value that must be refused.
    EXPECT_FALSE(comparer.SetCurrentDiff(count));
    EXPECT_TRUE(comparer.SetCurrentDiff(0));
    EXPECT_FALSE(comparer.CanNavigateDiff(0));
    // A new comparison starts the visit again.
    kestrel::WideString error;
    ASSERT_TRUE(comparer.Compare(error));
    EXPECT_EQ(comparer.GetCurrentDiff(), -1);
}

TEST_F(ProtocolComparerTest, AFailedComparisonKeepsTheDifferencesItHad) {
    // A null model leaves the right side without a protocol, which makes Compare fail. The six
    // items counted at the end are those of the comparison made by the fixture's constructor.
    comparer.GetRightSide().SetDiffProtocol(nullptr, nullptr, false, true);
    kestrel::WideString error;
    EXPECT_FALSE(comparer.Compare(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(comparer.GetDiffItemCount(kTop), 6u);
}

TEST_F(ProtocolComparerTest, ACopiedSideDoesNotFollowTheOriginal) {
    kestrel::Ptr<kestrel::iComponentInfo> original = readFixture("Base.xml");
    comparer.GetLeftSide().SetDiffProtocol(original.get(), nullptr, true, true);
    EXPECT_NE(comparer.GetLeftSide().GetModel(), original.get());
    // The rename has to come after the side took its copy. A shared model would carry the new name
    // into the comparison with the right side's own reading of Base.xml.
    original->setName(u"Renamed");
    kestrel::WideString error;
    ASSERT_TRUE(comparer.Compare(error));
    EXPECT_EQ(comparer.GetDiffItemCount(kTop), 0u) << "the copy is the base as it was";
}

// The explorer's item is tried first, then the left side's own path. The rows with version -3 show
// when an identity is needed: the same path is refused with no identity or with the new
// protocol's, and accepted with one of its own. Versions -4, -2 and 3 need no identity, but every
// row without an item still needs a path other than empty or "Unknown".
TEST(ProtocolComparerSides, TheDatabaseVersionIsOnlyOfferedForAProtocolThatHasOne) {
    const char16_t* own = u"{D0000000-0000-0000-0000-000000000001}";
    const char16_t* newProtocol = u"{7b3502d7-fa57-4eb5-838b-fe6ab0bf0e69}";  // the new protocol's, other case
    const struct {
        const char16_t* path;
        int version;
        const char16_t* guid;
        const char16_t* item;  // the explorer's item for it
        const char16_t* base;  // the path compared with; empty: refused
        const char* why;
    } rows[] = {
        {u"Protocols/Demo", -3, u"", nullptr, u"", "a new protocol never saved"},
        {u"Protocols/Demo", -3, newProtocol, nullptr, u"", "made here from the protocol definition"},
        {u"Protocols/Demo", -3, own, nullptr, u"Protocols/Demo", "opened by its database path"},
        {u"Unknown", -3, own, nullptr, u"", "its identity, but no path"},
        {u"Protocols/Demo", -4, u"", nullptr, u"Protocols/Demo", "from the database, its server changed since"},
        {u"Protocols/Demo", -2, u"", nullptr, u"Protocols/Demo", "a job's result"},
        {u"Protocols/Demo", 3, u"", nullptr, u"Protocols/Demo", "opened from the explorer at version 3"},
        {u"unknown", 3, own, nullptr, u"", "\"Unknown\" in any case is no path"},
        {u"", 3, u"", nullptr, u"", "no path to read"},
        {u"Protocols/Old", 3, own, u"Protocols\\Moved", u"Protocols\\Moved", "the explorer's item wins"},
        {u"Unknown", -1, own, u"Protocols\\Found", u"Protocols\\Found", "found by its identity"},
        {u"Protocols/Demo", 3, own, u"", u"Protocols/Demo", "an empty item path is no item"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        CProtocolComparer comparer;
        comparer.GetLeftSide().SetPath(row.path);
        comparer.GetLeftSide().SetSourceVersion(row.version);
        comparer.GetLeftSide().SetGuid(row.guid);
        kestrel::WideString error;
        // An empty base marks a row that must be refused. Result and reason are checked together:
        // a refusal has to give a reason, and a success must leave none.
        const bool configured = *row.base != 0;
        EXPECT_EQ(comparer.ConfigureDiff(row.item, error), configured);
        EXPECT_EQ(error.isEmpty(), configured);
        if (configured) {
            EXPECT_EQ(comparer.GetRightSide().GetPath(), kestrel::WideString(row.base));
            // The title is the path as well, with its separators as given: "Protocols\Moved" keeps
            // its backslash.
            EXPECT_EQ(comparer.GetRightSide().GetTitle(), kestrel::WideString(row.base));
        }
    }
}

// Components read by name: the database of the test.
class NamedProtocols : public iWyvNetDocServices {
public:
    // Registers itself for as long as it lives, so it has to exist before the first load. One at a
    // time: the destructor sets null and does not bring back services that were set before.
    NamedProtocols() { iWyvNetDocServices::Set(this); }
    ~NamedProtocols() override { iWyvNetDocServices::Set(nullptr); }
    CQNServerConnection* GetPrimaryServerConnection() override { return nullptr; }
    bool GetTopLevelComponentInfo(CQNServerConnection*, const char16_t*, kestrel::Ptr<kestrel::iComponentInfo>&) override {
        return false;
    }
    // The version is ignored, and the name must match a key exactly, slashes and case included. A
    // miss returns false and leaves component as it was. The name must not be null, since the
    // lookup makes a std::u16string of it.
    bool CreateComponentByName(CQNServerConnection*, const char16_t* name, int,
                               kestrel::Ptr<kestrel::iComponentInfo>& component, bool) override {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            return false;
        }
        component = found->second;
        return true;
    }
    bool GetAutoParam(const char16_t*, kestrel::Ptr<kestrel::iParameter>&) override { return true; }
    kestrel::WideString GetDefaultStylesheet(CQNServerConnection*) override { return kestrel::WideString(); }
    std::map<std::u16string, kestrel::Ptr<kestrel::iComponentInfo>> byName;
};

TEST(ProtocolComparerSides, TheBaseIsReadByItsPathAndMustBeAProtocol) {
    NamedProtocols database;
    database.byName[u"Protocols/Demo"] = readFixture("Base.xml");
    // A bare component, for the row in which the read succeeds and the check for a protocol is
    // what refuses it.
    kestrel::Ptr<kestrel::CComponentInfo> plain(kestrel::CComponentInfo::newInstance());
    database.byName[u"Components/Plain"] = kestrel::Ptr<kestrel::iComponentInfo>(plain.get());
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    const kestrel::Ptr<CQNServerConnection> server(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    const struct {
        const char16_t* path;
        bool read;
        const char16_t* error;
    } rows[] = {
        {u"Protocols/Demo", true, u""},
        // Read, but no protocol: the reason says so.
        {u"Components/Plain", false, u"\"Components/Plain\" is not a protocol"},
        // Not read: the read reported its own failure.
        {u"Protocols/Missing", false, u""},
    };
    for (const auto& row : rows) {
        CProtocolComparer comparer;
        comparer.GetRightSide().SetPath(row.path);
        // Gives the side its server but no model, so a protocol found there afterwards can only
        // come from the load.
        comparer.GetRightSide().SetDiffProtocol(nullptr, server.get(), false, true);
        kestrel::Ptr<kestrel::iComponentInfo> model;
        // Starts with a text, so the rows that expect an empty error prove that the load clears
        // it.
        kestrel::WideString error(u"before");
        EXPECT_EQ(comparer.LoadBaseProtocol(model, error), row.read);
        EXPECT_EQ(model.get() != nullptr, row.read);
        EXPECT_EQ(comparer.GetRightSide().GetProtocol() != nullptr, row.read);
        // A std::u16string cannot be built from a null pointer, so a null c_str() is compared as
        // an empty text.
        EXPECT_EQ(std::u16string(error.c_str() != nullptr ? error.c_str() : u""), std::u16string(row.error));
    }
}

TEST(ProtocolComparerSides, ARefreshComparesAgainOnlyWhenTheDocumentChanged) {
    CProtocolComparer comparer;
    // The numbers are mere marks of change: the same mark means that the left side is current, the
    // later 43 that it must be loaded again.
    comparer.SetLeftTakenAt(42);
    EXPECT_EQ(comparer.GetRecompareMode(42), 0);
    EXPECT_EQ(comparer.GetRecompareMode(43), 3);
}

TEST(ProtocolDiffCommandRules, SwitchingAndComparingFollowTheWindowInFront) {
    using diffcmd::SwitchFacts;
    // The facts are filled by position, in the order in which SwitchFacts declares its fields:
    // {false, 0, true, true, true, true} is a protocol window that is empty, is a subprotocol and
    // has a comparison open. Another field order would change what the rows mean.
    const struct {
        SwitchFacts facts;
        std::int32_t id;
        bool enabled;
        const char* why;
    } rows[] = {
        {{true, 1, false, false, false, false}, 33999, true, "from a comparison of a window: back to it"},
        {{true, 0, false, false, false, false}, 33999, false, "a comparison of two files has no window"},
        {{false, 0, true, false, false, true}, 33998, true, "a window with its comparison open"},
        {{false, 0, true, true, false, true}, 33998, false, "an empty diagram"},
        {{false, 0, true, true, true, true}, 33998, true, "an empty subprotocol window"},
        {{false, 0, true, false, false, false}, 33998, false, "no comparison open"},
        {{false, 0, false, false, false, false}, 33998, false, "no window"},
    };
    for (const auto& row : rows) {
        // Zero is neither of the two commands, so the check of the id proves that shownId was
        // written.
        std::int32_t shown = 0;
        const doccmd::CommandUpdate update = diffcmd::UpdateSwitchView(row.facts, shown);
        EXPECT_EQ(shown, row.id) << row.why;
        EXPECT_EQ(update.enabled, row.enabled) << row.why;
        EXPECT_FALSE(update.tooltipText.isEmpty()) << "the jump texts hold whether enabled or not";
    }
    EXPECT_TRUE(diffcmd::CompareEnabled({false, false}));
    EXPECT_FALSE(diffcmd::CompareEnabled({true, false})) << "a comparison document";
    EXPECT_FALSE(diffcmd::CompareEnabled({false, true})) << "an empty protocol";
    // A grey compare says why, the button as the item.
    for (const std::int32_t id : {doccmd::ID_COMPARE, doccmd::ID_COMPARE_CONFIGURE}) {
        // Both facts are set here, which also fixes their priority: the text names the comparison
        // and not the empty protocol.
        EXPECT_EQ(kestrel::test::narrow(doccmd::CommandTooltip(diffcmd::UpdateCompare({true, true}, id)).c_str()),
                  "Compare Protocols\nThe protocol is for comparison only");
        EXPECT_EQ(kestrel::test::narrow(diffcmd::UpdateCompare({false, true}, id).tooltipText.c_str()), "The protocol is empty");
    }
    EXPECT_EQ(kestrel::test::narrow(diffcmd::UpdateCompare({false, false}, doccmd::ID_COMPARE_CONFIGURE).tooltipText.c_str()),
              "Compare the protocol with another");
}

TEST(ComparisonLabels, EachNodeKindHasItsStyleAndABranchOrderChangeIsRefused) {
    // Style -1 means no label. Style 3 takes the kinds that concern a component's inside, also
    // when the component itself changed, while style 2 takes changes to the component alone.
    const struct {
        Item::ProtocolDiffItemType kind;
        int style;
    } rows[] = {
        {Item::NewComponent, 0},
        {Item::DeletedComponent, 1},
        {Item::ModifiedComponent, 2},
        {Item::ModifiedComponentType, 2},
        {Item::ReplacedComponent, 2},
        {Item::ModifiedSubprotocol, 3},
        {Item::ModifiedComponentAndSubprotocol, 3},
        {Item::ModifiedComponentTypeNested, 3},
        {Item::NewPipe, -1},  // a pipe's difference is drawn on the pipe, not as a label
        {Item::ModifiedProtocol, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ComparisonLabels::StyleOf(row.kind), row.style) << row.kind;
    }
    // A try block instead of EXPECT_THROW, so that the message of the exception can be compared
    // too.
    try {
        ComparisonLabels::StyleOf(Item::BranchOrderChange);
        // Reached only when StyleOf returned without throwing.
        ADD_FAILURE() << "a branch order change has no label";
    } catch (kestrel::Exception& e) {
        EXPECT_TRUE(kestrel::WideString(e.what()) ==
                    kestrel::WideString(u"Display of Protocol Diff type - BranchOrderChange is not implemented in Client!"));
    }
}

TEST(ComparisonLabels, TheSwitchesStartAsTheKeysExpectAndEveryCornerHasItsPlace) {
    const ComparisonDisplaySwitches fresh;
    EXPECT_EQ(fresh.labelCorner, 2);
    EXPECT_FALSE(fresh.labelColour);
    EXPECT_TRUE(fresh.nodeMarker);
    // Corners 1 to 4 cover the four pairings of -1 and 1; 5 and 6 have horizontal 0 and differ in
    // the vertical. Corner 0 lies outside and must land where corner 2 does.
    const struct {
        int corner;
        int horizontal;
        int vertical;
    } rows[] = {{1, -1, -1}, {2, 1, -1}, {3, 1, 1}, {4, -1, 1}, {5, 0, -1}, {6, 0, 1},
                {0, 1, -1} /* out of range: as 2 */};
    for (const auto& row : rows) {
        const ComparisonLabels::Place place = ComparisonLabels::LabelPlace(row.corner);
        EXPECT_EQ(place.horizontal, row.horizontal) << row.corner;
        EXPECT_EQ(place.vertical, row.vertical) << row.corner;
    }
    // The colour switch gives every style one look; off, the styles differ.
    EXPECT_NE(ComparisonLabels::LabelColours(0, false).background, ComparisonLabels::LabelColours(1, false).background);
    // Styles 0 and 3 are the two ends of the range of styles that carry a label.
    EXPECT_EQ(ComparisonLabels::LabelColours(0, true).background, ComparisonLabels::LabelColours(3, true).background);
}

// Adds nothing to SettingsFixture; it gives the tests of the preferences a group name of their
// own.
class ProtocolDiffPreferencesTest : public SettingsFixture {};

TEST_F(ProtocolDiffPreferencesTest, DefaultsAndOnlyChangedValuesAreStored) {
    CProtocolDiffPreferences& preferences = CProtocolDiffPreferences::GetInstance();
    DiffToolSettings settings;
    preferences.GetDiffSettings(settings);
    EXPECT_TRUE(settings.useDefaultTool);
    EXPECT_EQ(settings.toolArgs, kestrel::WideString(u"\"%1\" \"%2\""));
    EXPECT_EQ(preferences.GetDefaultDiffScale(), 75);
    // Writes back exactly what was read from a store without these values, so each comparison with
    // the stored state finds no change.
    preferences.SetDiffSettings(0, settings);
    EXPECT_EQ(settingsText().find("ProtocolDiff"), std::string::npos) << "nothing changed, nothing written";

    settings.useDefaultTool = false;
    settings.toolPath = u"/usr/bin/textdiff";
    settings.toolArgs = u"";  // an empty text keeps the stored arguments
    preferences.SetDiffSettings(0, settings);
    DiffToolSettings read;
    preferences.GetDiffSettings(read);
    EXPECT_FALSE(read.useDefaultTool);
    EXPECT_EQ(read.toolPath, kestrel::WideString(u"/usr/bin/textdiff"));
    // Nothing was stored for the arguments, so reading gives the default; the next check confirms
    // that it is not a written copy.
    EXPECT_EQ(read.toolArgs, kestrel::WideString(u"\"%1\" \"%2\""));
    EXPECT_EQ(settingsText().find("TextDiffToolArgs"), std::string::npos);

    // Written past the class, which has no setter for the scale. The 900 stays in the store, and
    // the limit is applied on reading.
    zqSettings::SetValue(CProtocolDiffPreferences::GetKey().c_str(), u"DefaultDiffScale", zqSettingValue::ofInt32(900));
    EXPECT_EQ(preferences.GetDefaultDiffScale(), 200) << "kept within the diagram's scales";
}

}  // namespace

namespace {

TEST(ProtocolComparerBase, AWindowIsComparedWithTheVersionItReadOrTheOneBeforeItsSave) {
    // After a save the newest version is passed over and the next lower one taken: 3 is left out
    // of {1, 2, 3}, which gives 2, and {1} has nothing left, which gives -1. The order counts by
    // value and not by position, as the next to last entry of {3, 1, 2} is 1 while 2 is expected.
    const struct {
        std::vector<int> stored;
        int windowVersion;
        bool saved;
        int base;
        const char* proves;
    } rows[] = {
        {{1, 2, 3}, 2, false, 2, "the version the window read, though a newer one is stored"},
        {{1, 2, 3}, 3, true, 2, "saved: the version before the newest, the one it saved"},
        {{1, 2, 3}, 1, true, 2, "the window's own number is not trusted after a save"},
        {{1}, 1, true, -1, "saved as the first version: nothing before it, the newest"},
        {{1, 2}, 5, false, -1, "a version the item does not hold: the newest"},
        {{}, 1, false, -1, "no versions listed: the newest"},
        {{3, 1, 2}, 3, true, 2, "in any order"},
    };
    for (const auto& row : rows) {
        kestrel::Array<int> stored;
        for (const int version : row.stored) {
            stored.add(version);
        }
        EXPECT_EQ(CProtocolComparer::GetBaseVersion(stored, row.windowVersion, row.saved), row.base) << row.proves;
    }
}

}  // namespace

namespace {

TEST(ProtocolComparerClass, TheDesignersTagMakesAComparerBeforeAnyComparisonRan) {
    // The cast gives null for a missing object and for one of another class, so the assertion that
    // follows covers both.
    auto* comparer = dynamic_cast<CProtocolComparer*>(kestrel::newInstance("Veltrane.data.CProtocolComparer"));
    ASSERT_NE(comparer, nullptr);
    // Taken only after the null check; it keeps the comparer alive for the checks below.
    const kestrel::Ptr<CProtocolComparer> held(comparer);
    EXPECT_FALSE(comparer->HasCompared());
    // Before a comparison even the top level is no compared level, so the count is 0 and not an
    // error.
    EXPECT_EQ(comparer->GetDiffItemCount(CProtocolComparer::TopLevel), 0u);
}

}  // namespace
