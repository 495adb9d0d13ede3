// Tests of the difference texts of the comparison window: every kind in the engine's words, the
// protocol and its components by name, nested findings on indented lines.
#include <gtest/gtest.h>

#include <string>

#include "compare/tests/CompareFixtures.h"
#include "compare/model/ProtocolComparer.h"
#include "compare/model/ProtocolDiffText.h"
#include "Xylem/ComponentIdentity.h"
#include "XylemClient/ProtocolDiffItem.h"
#include "kestrel/iComponentInfo.h"

namespace {

using Item = kestrel::iProtocolDiffItem;

// Latin-1 texts, one byte a unit.
std::string diffText(const kestrel::WideString& text) {
    // An empty text and a null pointer both end the loop at once and give "". A unit is cut to its
    // low byte, so the bar, 0xA6, comes out as the single byte that "\xA6" stands for in the
    // expected texts.
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

// Finds the protocol part of a read model. The plain pointer is used only while the fixture's
// newer and older hold the two models.
kestrel::iProtocolInfo* protocolOf(const kestrel::Ptr<kestrel::iComponentInfo>& model) {
    return static_cast<kestrel::iProtocolInfo*>(model->findAs(kestrel::iProtocolInfo::Tag()));
}

// Changed.xml looked at, Base.xml its base.
class ProtocolDiffTextTest : public testing::Test {
protected:
    // The members below are built in the order of their declaration before this body runs, so both
    // models and the comparer exist here. The changed protocol goes to the left side, which is why
    // its values come first in the texts ("6 vs. 5"). GoogleTest builds a new fixture for each
    // test, so each one has its own comparison. A constructor cannot use ASSERT_TRUE, hence
    // EXPECT_TRUE.
    ProtocolDiffTextTest() {
        comparer.GetLeftSide().SetDiffProtocol(newer.get(), nullptr, false, false);
        comparer.GetRightSide().SetDiffProtocol(older.get(), nullptr, false, false);
        kestrel::WideString error;
        EXPECT_TRUE(comparer.Compare(error));
    }
    kestrel::Ptr<kestrel::iComponentInfo> newer = comparetest::readFixture("Changed.xml");
    kestrel::Ptr<kestrel::iComponentInfo> older = comparetest::readFixture("Base.xml");
    CProtocolComparer comparer;
};

TEST_F(ProtocolDiffTextTest, TheComparisonOfTheFixturesReadsByNameWithoutIdsOrDepthMarks) {
    // Literals with no comma between them join into one entry, so the first three make one text of
    // three lines and the array has six entries. Their order is the order of the comparer's list.
    // The space after \xA6 ends the hex escape: a hex digit right behind it would be read as part
    // of it.
    const char* expected[] = {
        "Modified component: Reader\n"
        "  Modified parameter: Files\n"
        "    a.txt \xA6 c.txt vs. a.txt \xA6 b.txt",  // several values, separated by the engine's bar
        "Modified subprotocol: Sub\n"
        "  Modified component: Inner\n"
        "    Modified parameter: Limit\n"
        "      6 vs. 5",  // the protocol looked at first, as the window shows the sides
        "Deleted component: Writer",
        "Deleted pipe: Sub no longer connects to Writer from the Pass Port",
        "Deleted pipe: Filter no longer connects to Writer from the Fail Port",
        "Modified protocol: Main",  // the protocol by its name, never "-1"
    };
    // An ASSERT, as the loop below is only meaningful when both lists have the same length.
    ASSERT_EQ(comparer.GetDiffItemCount(CProtocolComparer::TopLevel), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(diffText(comparer.GetDiffText(CProtocolComparer::TopLevel, static_cast<int>(i))), expected[i]) << i;
    }
    // The level inside Sub names its own components.
    EXPECT_EQ(diffText(comparer.GetDiffText(u"2", 0)), "Modified component: Inner\n  Modified parameter: Limit\n    6 vs. 5");
    // Level "2" has one difference, at index 0, so index 1 lies just past its end and must give an
    // empty text.
    EXPECT_EQ(diffText(comparer.GetDiffText(u"2", 1)), "") << "no such item";
}

TEST_F(ProtocolDiffTextTest, EachKindHasItsWordsAndItsNames) {
    const kestrel::iProtocolInfo* base = protocolOf(older);
    const kestrel::iProtocolInfo* looked = protocolOf(newer);
    // The identity is read from the Base.xml model, not written out here, so the expected text of
    // the last row follows the fixture.
    const kestrel::WideString subGuid = kestrel::GetComponentGuidProperty(
        kestrel::GetPropertyCollection(base->getComponentByLocalID(2)));
    const std::string sub = "Sub (" + diffText(subGuid) + ")";
    // Each row holds a setter, the two protocols the names are looked up in and the text expected.
    // The setters are lambdas without captures, which convert to plain function pointers. Rows
    // with null protocols check what is left of a text when no name can be looked up.
    const struct {
        void (*set)(Item&);
        const kestrel::iProtocolInfo* older;
        const kestrel::iProtocolInfo* newer;
        std::string text;
        const char* why;
    } rows[] = {
        {[](Item& i) { i.SetNewComponent(1); }, base, looked, "New component: Filter", "named in the protocol looked at"},
        {[](Item& i) { i.SetNewComponent(3); }, base, looked, "New component: 3", "a component not found goes by its id"},
        {[](Item& i) { i.SetDeletedComponent(3); }, nullptr, nullptr, "Deleted component: 3", "so without protocols"},
        {[](Item& i) { i.SetReplacedComponent(0); }, base, looked, "Replaced component: Reader", "named in the base"},
        {[](Item& i) { i.SetNewPipe(0, 1, 1); }, base, looked, "New pipe: Reader connects to Filter from the Pass Port", ""},
        {[](Item& i) { i.SetDeletedPipe(1, 3, 0); }, base, looked, "Deleted pipe: Filter no longer connects to Writer from the No Port", ""},
        {[](Item& i) { i.SetModifiedProtocol(0xFFFFFFFFu, 4); }, base, looked, "Modified protocol: Main", "the protocol's name"},
        {[](Item& i) { i.SetModifiedProtocol(0xFFFFFFFFu, 4); }, nullptr, nullptr, "Modified protocol", "a protocol without one"},
        {[](Item& i) { i.SetModifiedComponent(0xFFFFFFFFu, {}); }, base, looked, "Modified protocol component: Main", ""},
        {[](Item& i) { i.SetModifiedComponentType(2, {}); }, base, looked, "Different component type: Sub\n  " + sub + " vs. " + sub,
         "the same name on both sides: told apart by identity"},
    };
    for (const auto& row : rows) {
        // Adds the row's expected text to the message of a failure, as the rows share one
        // EXPECT_EQ.
        SCOPED_TRACE(row.text);
        // A new item for each row, so no kind or value set by an earlier row can remain in it.
        kestrel::Ptr<Item> item(kestrel::CProtocolDiffItem::newInstance());
        row.set(*item);
        EXPECT_EQ(diffText(CProtocolDiffText::Describe(*item, row.older, row.newer)), row.text) << row.why;
    }
}

}  // namespace
