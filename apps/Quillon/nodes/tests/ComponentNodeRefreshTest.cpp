// The refresh of a node's component parameters, the clean-up of a written copy and run-time ids.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/model/ComponentNodeRefresh.h"
#include "nodes/model/MadeIdentities.h"
#include "nodes/tests/NodeTestSupport.h"
#include "kestrel/Guid.h"
#include "kestrel/IntegerArrayValue.h"

using nodetest::has;
using nodetest::listOf;
using nodetest::setText;
using nodetest::setTexts;
using nodetest::valueOf;

namespace {

// A services double whose explorer has one component. Just the path lookup is overridden, so
// anything else the refresh asks of its services gets the base class's answer.
class ExplorerKnows : public iNodeRefreshServices {
public:
    // On a miss the path argument is left as it came in and the return value alone says so. The
    // refresh therefore has to go by the result before it uses the path.
    bool FindExplorerPathByGuid(const char16_t* guid, kestrel::WideString& path) override {
        if (kestrel::WideString(guid) == u"{11111111-2222-3333-4444-555555555555}") {
            path = u"/Library/Readers/Reader";
            return true;
        }
        return false;
    }
};

// The refresh has two results: it changes the component in place and fills the settings. This
// helper returns the settings, and the tests read the component through the pointer they still
// hold. Services may be null, in which case the component has to get its values without an
// explorer.
ComponentNodeSettings refresh(kestrel::iComponentInfo* c, iNodeRefreshServices* services = nullptr) {
    ComponentNodeSettings settings;
    CComponentNodeRefresh::Refresh(c, false, true, services, settings);
    return settings;
}

}  // namespace

TEST(ComponentNodeRefresh, ABareComponentGainsEveryNodeParameterWithItsDefault) {
    auto c = nodetest::component(u"Bare");
    const ComponentNodeSettings settings = refresh(c.get());

    const std::u16string guid = valueOf(c.get(), VLT_ComponentGUID);
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38. A failure stops the test here,
    // because front() and back() on an empty string are undefined.
    ASSERT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), u'{');
    EXPECT_EQ(guid.back(), u'}');
    EXPECT_EQ(nodetest::text(settings.guid), guid);
    EXPECT_EQ(valueOf(c.get(), VLT_ComponentIcon), u"ComponentNode");
    // Present but empty: the has check tells a stored empty text from a parameter that is not
    // there. The settings still carry the name "Bare" as display name further down, so the
    // fallback to the component's name is not written back.
    EXPECT_TRUE(has(c.get(), VLT_ComponentDisplayName));
    EXPECT_EQ(valueOf(c.get(), VLT_ComponentDisplayName), u"");
    EXPECT_EQ(std::u16string(c->findParameter(VLT_ComponentDisabled)->getType()), VLT_LongType);
    EXPECT_EQ(c->getParameterValues()->find(VLT_ComponentDisabled)->getValue().getInteger(), 0);
    EXPECT_EQ(valueOf(c.get(), VLT_ComponentPoint), u"50 -50");
    EXPECT_EQ(listOf(c.get(), VLT_ComponentAttributes), u"ComponentTakesInput|ComponentReturnsPass|ComponentReturnsFail");
    // Four values are legal while three are set by default, so the fourth has to be chosen by
    // someone before it counts.
    EXPECT_EQ(c->findParameter(VLT_ComponentAttributes)->getLegalValues().getSize(), 4u);
    EXPECT_TRUE(has(c.get(), VLT_ComponentStickyNotes));
    EXPECT_EQ(valueOf(c.get(), VLT_ComponentPath), u"Unknown");
    // The new attributes count at once: all three ports, and their help says "Generic".
    EXPECT_TRUE(settings.takesInput && settings.returnsPass && settings.returnsFail);
    // The list has nine elements: "100" at 0, two empty ones, then the port texts at 3, 5 and 7,
    // with an empty element after each of them.
    EXPECT_EQ(listOf(c.get(), VLT_ComponentHelp), u"100|||Generic||Generic||Generic|");
    EXPECT_EQ(nodetest::text(settings.displayName), u"Bare");
    // The refresh makes up a GUID but no local id; -1 means that none has been given.
    EXPECT_EQ(c->getLocalID(false), -1);
}

// The path comes from the first source that has one: the explorer, then the path already stored,
// then "Unknown". The four rows cross a known and an unknown GUID with and without a stored path.
TEST(ComponentNodeRefresh, TheExplorerGivesThePathOfAKnownGuid) {
    struct Row {
        const char16_t* guid;
        const char16_t* stored;  // null: no path stored
        const char16_t* path;
    } rows[] = {
        {u"{11111111-2222-3333-4444-555555555555}", nullptr, u"/Library/Readers/Reader"},
        {u"{11111111-2222-3333-4444-555555555555}", u"Protocols\\Old", u"/Library/Readers/Reader"},  // the explorer wins
        {u"{99999999-2222-3333-4444-555555555555}", u"Protocols\\Demo", u"Protocols\\Demo"},  // not known: kept
        {u"{99999999-2222-3333-4444-555555555555}", nullptr, u"Unknown"},
    };
    for (const Row& row : rows) {
        auto c = nodetest::component(u"Reader");
        setText(c.get(), VLT_ComponentGUID, row.guid);
        // The parameter is left out altogether for a null row, since a missing path is the case to
        // prove, not an empty one.
        if (row.stored != nullptr) {
            setText(c.get(), VLT_ComponentPath, row.stored);
        }
        ExplorerKnows explorer;
        // The returned settings are dropped here; what counts is the path written into the
        // component.
        refresh(c.get(), &explorer);
        EXPECT_EQ(valueOf(c.get(), VLT_ComponentPath), row.path);
    }
}

TEST(ComponentNodeRefresh, ALocationStoredAsIntegersBecomesText) {
    struct Row {
        std::vector<int> numbers;
        const char16_t* expected;
    };
    const Row rows[] = {
        {{120, -40}, u"120 -40"},   // two integers are the point
        {{1, 2, 3}, u"50 -50"},     // anything else is the default point
    };
    for (const Row& row : rows) {
        auto c = nodetest::component(u"Placed");
        // The parameter is declared with the integer type first, because the value is set below
        // through the property that find returns, and that has to exist.
        c->setParameter(VLT_ComponentPoint, VLT_LongType, 2, u"", u"");
        kestrel::Array<int> numbers;
        for (int n : row.numbers) {
            numbers.add(n);
        }
        c->getParameterValues()->find(VLT_ComponentPoint)->setValue(kestrel::IntegerArrayValue(numbers));
        refresh(c.get());
        EXPECT_EQ(valueOf(c.get(), VLT_ComponentPoint), row.expected);
        // The type has to change together with the value: a text left under the integer type would
        // contradict its own declaration. This holds for the default point as well as for the
        // converted one.
        EXPECT_EQ(std::u16string(c->findParameter(VLT_ComponentPoint)->getType()), VLT_StringType);
    }
}

TEST(ComponentNodeRefresh, RunToCompletionTextsGiveTheirModes) {
    struct Row {
        const char16_t* text;
        int mode;
    };
    const Row rows[] = {
        {u"False", 0},
        {u"True", 1},
        {u"true - for each data record", 1},
        {u"true - for each category", 2},  // letters are folded
        {u"Sometimes", 0},                 // an unknown text is off
    };
    for (const Row& row : rows) {
        auto c = nodetest::component(u"Looped");
        setText(c.get(), VLT_RunToCompletion, row.text);
        // The failure message narrows the first five units of the text. "True" has four letters,
        // so its fifth unit is the terminating zero, still inside the literal; a row with a text
        // of fewer than four letters would be read past its end.
        EXPECT_EQ(refresh(c.get()).runToCompletion, row.mode) << std::string(row.text, row.text + 5);
    }
}

// The extension goes when the whole name matches in any letter case, and the rest keeps its
// spelling: "protocolnode.WMF" gives "protocolnode". Another extension or another name passes
// through unchanged.
TEST(ComponentNodeRefresh, OnlyAProtocolNodeWmfIconLosesItsExtension) {
    struct Row {
        const char16_t* icon;
        const char16_t* name;
    };
    const Row rows[] = {
        {u"ProtocolNode.wmf", u"ProtocolNode"},
        {u"protocolnode.WMF", u"protocolnode"},
        {u"ProtocolNode.bmp", u"ProtocolNode.bmp"},
        {u"Reader.wmf", u"Reader.wmf"},
    };
    for (const Row& row : rows) {
        // Starting from a text that no row expects shows that the call wrote the result.
        kestrel::WideString name(u"before");
        CComponentNodeRefresh::ParseComponentIcon(row.icon, name);
        EXPECT_EQ(nodetest::text(name), row.name);
    }
    kestrel::WideString kept(u"before");
    // An empty icon text is no icon at all, so the caller's name stays as it was instead of being
    // emptied.
    CComponentNodeRefresh::ParseComponentIcon(u"", kept);
    EXPECT_EQ(nodetest::text(kept), u"before");
}

TEST(ComponentNodeRefresh, AStoredCheckpointIsReadAndAnUnusableOneRemoved) {
    auto c = nodetest::component(u"Kept");
    // The elements are the identifier, the state, the record count and the flags, in that order.
    // The flags may be missing, as they are here.
    setTexts(c.get(), VLT_ComponentCheckpoint, {u"{CP}", u"1", u"12"});
    ComponentNodeSettings read = refresh(c.get());
    EXPECT_TRUE(read.checkpointRead);
    EXPECT_EQ(nodetest::text(read.checkpointId), u"{CP}");
    EXPECT_EQ(read.checkpointState, 1);
    EXPECT_EQ(read.checkpointCount, 12);
    EXPECT_EQ(read.checkpointFlags, 1);  // without flags a stored checkpoint is the user's

    // This overwrites the list on the same component. With an empty identifier and no count there
    // is nothing to restore, so the refresh takes the parameter away and a later refresh does not
    // meet it again.
    setTexts(c.get(), VLT_ComponentCheckpoint, {u"", u"1"});
    EXPECT_FALSE(refresh(c.get()).checkpointRead);
    EXPECT_FALSE(has(c.get(), VLT_ComponentCheckpoint));
}

// The stored help has four elements and grows to nine. Element 3 already holds "Mine" and is kept,
// element 5 gets "Generic" for the pass port, and element 7 stays empty because the attributes
// name no fail port.
TEST(ComponentNodeRefresh, ExistingHelpIsPaddedAndGetsGenericPortTexts) {
    auto c = nodetest::component(u"Helped");
    setTexts(c.get(), VLT_ComponentAttributes, {u"ComponentTakesInput", u"ComponentReturnsPass"});
    setTexts(c.get(), VLT_ComponentHelp, {u"100", u"Reads", u"", u"Mine"});
    const ComponentNodeSettings settings = refresh(c.get());
    EXPECT_FALSE(settings.returnsFail);
    EXPECT_EQ(listOf(c.get(), VLT_ComponentHelp), u"100|Reads||Mine||Generic|||");
}

// A parent's id is put in front with a colon, so 3 under "7" gives "7:3". An empty parent and a
// null one both mean a top-level node, whose id is its own number alone.
TEST(ComponentNodeRefresh, RunTimeIdsFollowTheParents) {
    EXPECT_EQ(nodetest::text(CComponentNodeRefresh::MakeRunTimeID(u"", 7)), u"7");
    EXPECT_EQ(nodetest::text(CComponentNodeRefresh::MakeRunTimeID(u"7", 3)), u"7:3");
    EXPECT_EQ(nodetest::text(CComponentNodeRefresh::MakeRunTimeID(nullptr, 12)), u"12");
}

// The rows can be read as bits. State 13 is 8 + 4 + 1 and is cut down to 1, its count 5 becoming
// -1; state 12 lacks the 1 and is dropped. Flags 3 is 2 + 1 and keeps the 1, while flags 2 alone
// is dropped. The first row has no data bits, so even its count of 5 is left alone.
TEST(ComponentNodeRefresh, ACleanCopyKeepsUserCheckpointsOnlyAndWithoutData) {
    struct Row {
        std::vector<std::u16string> stored;
        const char16_t* after;  // null: removed
    };
    const Row rows[] = {
        {{u"{ID}", u"1", u"5", u"1"}, u"{ID}|1|5|1"},   // a user checkpoint without data stays as it is
        {{u"{ID}", u"13", u"5", u"3"}, u"{ID}|1|-1|1"}, // its data goes, the design-cache flag with it
        {{u"{ID}", u"12", u"5"}, nullptr},              // not set: removed
        {{u"{ID}", u"1", u"5", u"2"}, nullptr},         // a design-mode cache only: removed
        {{u"{ID}"}, nullptr},                           // too short: removed
    };
    for (const Row& row : rows) {
        auto c = nodetest::component(u"Written");
        setTexts(c.get(), VLT_ComponentCheckpoint, row.stored);
        // These three are set on each component so that their absence afterwards proves a removal.
        // They have to go whether or not the checkpoint survives.
        setText(c.get(), VLT_DesignMode, u"True");
        setText(c.get(), VLT_ComponentLocalID, u"4");
        setText(c.get(), VLT_RegistrationTags, u"x");
        CComponentNodeRefresh::CleanComponentForXML(c.get(), 0, true, nullptr);
        if (row.after == nullptr) {
            EXPECT_FALSE(has(c.get(), VLT_ComponentCheckpoint));
        } else {
            EXPECT_EQ(listOf(c.get(), VLT_ComponentCheckpoint), row.after);
        }
        EXPECT_FALSE(has(c.get(), VLT_DesignMode));
        EXPECT_FALSE(has(c.get(), VLT_ComponentLocalID));
        EXPECT_FALSE(has(c.get(), VLT_RegistrationTags));
    }
}

TEST(ComponentNodeRefresh, ARegistrationWriteStampsVersionAndDateAndDropsThePackage) {
    class Version : public iNodeRefreshServices {
    public:
        // The server version is the one thing this write is given by its services here; the test
        // expects it back unchanged.
        kestrel::WideString GetServerVersion() override { return kestrel::WideString(u"9.1"); }
    } version;
    auto c = nodetest::component(u"Registered");
    setText(c.get(), VLT_OriginalPackage, u"pkg/x");
    CComponentNodeRefresh::CleanComponentForXML(c.get(), 2, false, &version);
    EXPECT_EQ(valueOf(c.get(), VLT_RegistrationVersion), u"9.1");
    // The length alone is checked, since the text depends on when the test runs.
    EXPECT_EQ(valueOf(c.get(), VLT_RegistrationDate).size(), 24u);
    EXPECT_FALSE(has(c.get(), VLT_OriginalPackage));
}

// "reportTable" passes and "ReportViewer" does not, so the report test is more than a look at the
// first letters. The database test finds its word in the middle of a name. The menu texts carry
// their shortcut after a tab.
TEST(ComponentNodeRefresh, IconTestsFoldOnlyTheLetters) {
    EXPECT_TRUE(CComponentNodeRefresh::IsReportIcon(u"reportTable"));
    EXPECT_FALSE(CComponentNodeRefresh::IsReportIcon(u"ReportViewer"));
    EXPECT_TRUE(CComponentNodeRefresh::IsSubprotocolNodeName(u"SubProtocolNode"));
    EXPECT_TRUE(CComponentNodeRefresh::IsDatabaseIcon(u"MyDATABASEReader"));
    EXPECT_EQ(std::u16string(CComponentNodeRefresh::GetEditMenuText(u"ProtocolNode", true)),
              u"Edit Protocol...\tShift+DblClick");
    EXPECT_EQ(std::u16string(CComponentNodeRefresh::GetOpenMenuText(u"Reader")), u"Open Subprotocol\tDblClick");
}

// The identity a refresh made up for a component stored without one is known as made, as identities
// are compared (A-Z folded); no other text is, and a noted text of another form is kept too.
TEST(ComponentNodeRefresh, TheIdentityARefreshMadeUpIsKnownAsMadeInEitherCase) {
    // The component comes without a GUID, so the refresh has to make one up; that is what gets it
    // noted.
    auto c = nodetest::component(u"Bare");
    refresh(c.get());
    const std::u16string made = valueOf(c.get(), VLT_ComponentGUID);
    std::u16string small = made;
    // Hexadecimal letters run from A to F, so folding these is enough; digits, hyphens and braces
    // pass through.
    for (char16_t& unit : small) {
        unit = unit >= u'A' && unit <= u'F' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    }
    madeidentities::Note(kestrel::WideString(u"{not-a-guid-but-kept}"));
    // The made GUID has 38 units, so dropping the first and the last leaves the 36 between the
    // braces. That text must not match: the letter case is folded, but the form is not.
    const struct {
        const char* what;
        std::u16string identity;
        bool found;
    } cases[] = {
        {"as made", made, true},
        {"in small letters", small, true},
        {"without its braces: another text", made.substr(1, made.size() - 2), false},
        {"another of the same form", u"{00000000-0000-4000-8000-000000000000}", false},
        {"a noted text of another form, folded", u"{NOT-A-GUID-BUT-KEPT}", true},
        {"a text of another form never noted", u"{not-a-guid}", false},
        {"an empty text", u"", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(madeidentities::WasMade(kestrel::WideString(row.identity.c_str())), row.found);
    }
}

// The made identities are kept in the order made and put in order when asked about: those made
// after an ask, and one noted twice, are known as made as well as those made before it.
TEST(ComponentNodeRefresh, IdentitiesMadeBeforeAndAfterAnAskAreAllKnownAsMade) {
    std::vector<std::u16string> made;
    // The component is gone when the lambda returns. Its identity lives on in the test's own list
    // and in the noted identities, which belong to no component.
    const auto makeOne = [&made] {
        auto c = nodetest::component(u"Bare");
        refresh(c.get());
        made.push_back(valueOf(c.get(), VLT_ComponentGUID));
    };
    const auto known = [](const std::u16string& identity) {
        return madeidentities::WasMade(kestrel::WideString(identity.c_str()));
    };
    for (int i = 0; i < 3; ++i) {
        makeOne();
    }
    // Asking here, between two rounds of making, forces the ordering to happen once before the 40
    // further identities arrive.
    EXPECT_TRUE(known(made[1]));
    for (int i = 0; i < 40; ++i) {
        makeOne();
    }
    // Noting the first one again puts a duplicate among the 43, which must not hide it or its
    // neighbours from the search.
    madeidentities::Note(kestrel::WideString(made[0].c_str()));
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(known(made[i]));
    }
    // Making a GUID text does not note it; the refresh does that. This one has the right form and
    // still has to be unknown.
    kestrel::WideString never;
    kestrel::util::newGuidText(never);
    EXPECT_FALSE(madeidentities::WasMade(never));
}
