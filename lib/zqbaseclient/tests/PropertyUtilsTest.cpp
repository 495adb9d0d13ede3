// CPropertyUtils: series parameter names and the promoted-from stack on real properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyUtils.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::text;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;

Ptr<CProperty> newProperty() {
    Ptr<CProperty> property(CProperty::newInstance());
    property->SetName(u"Promoted");
    return property;
}

// The stack's elements from the bottom, or {"(none)"} without the entry.
std::vector<std::string> stackOf(const kestrel::iProperty* property) {
    // A missing entry gives the marker "(none)", while an entry that holds an empty array gives an
    // empty list. The tests rely on this difference to tell a removed entry from an emptied one.
    const kestrel::iProperty* entry = kestrel::util::findMetadata(property, VLT_PromotedFromNew);
    if (entry == nullptr) {
        return {"(none)"};
    }
    std::vector<std::string> names;
    // A null here ends the loop at once, so an entry that is not an array reads as an empty list
    // and not as its text.
    const auto* stack =
        static_cast<const kestrel::StringArrayValue*>(entry->getRawValue().findAs(kestrel::StringArrayValue::Tag()));
    for (std::uint32_t i = 0; stack != nullptr && i < stack->getArray().getSize(); ++i) {
        names.push_back(text(stack->getArray()[i]));
    }
    return names;
}

// A name that does not parse still has its outputs written: empty root, empty label and index -1.
// The row with "File 1 2" shows the choice of run: both 1 and 2 follow white space, the last is
// taken, and "File 1" is left as the root.
TEST(SeriesParameterName, ParsesTheLastDigitRunThatWhiteSpacePrecedes) {
    struct Row {
        const char16_t* name;
        bool parsed;
        const char* root;
        // Also the result expected from getSeriesParameterIndex, so -1 stands for a name without
        // an index.
        int index;
        const char* label;
    };
    // In "12 abc" the same digits serve twice, as root "12" and as index 12, but "12" alone has no
    // white space and does not parse. "File2" fails for the same reason.
    const Row rows[] = {
        {u"Input File 2", true, "Input File", 2, ""},
        {u"Input File 2 extra", true, "Input File", 2, "extra"},
        // No white space between the index and the label.
        {u"Input File 2extra", true, "Input File", 2, "extra"},
        // The last run wins; the earlier one stays in the root.
        {u"File 1 2", true, "File 1", 2, ""},
        // A label holding white space and digits does not survive.
        {u"File 2 x 5", true, "File 2 x", 5, ""},
        // A name that opens with its digit run splits at the white space after it.
        {u"12 abc", true, "12", 12, "abc"},
        {u"File 01", true, "File", 1, ""},
        // Any Unicode white space separates; the label loses its leading white space.
        {u"Input\u30007\u2003 tail", true, "Input", 7, "tail"},
        // The largest index; one more is beyond int and no index.
        {u"File 2147483647", true, "File", 2147483647, ""},
        {u"File 2147483648", false, "", -1, ""},
        {u"File2", false, "", -1, ""},
        {u"12", false, "", -1, ""},
        {u"Alpha", false, "", -1, ""},
        // Only ASCII digits are digits (Arabic-Indic two).
        {u"File \u0662", false, "", -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(row.name));
        // The outputs start with old values so that a parse which left one of them unwritten would
        // show.
        WideString root(u"old root");
        WideString label(u"old label");
        int index = 99;
        EXPECT_EQ(CPropertyUtils::parseSeriesParameterName(row.name, root, index, label), row.parsed);
        EXPECT_EQ(text(root), row.root);
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(text(label), row.label);
        EXPECT_EQ(CPropertyUtils::getSeriesParameterIndex(row.name), row.index);
    }
}

// Unlike a non-empty name that does not parse, a null or empty name returns before the outputs are
// reset, so the caller's values survive.
TEST(SeriesParameterName, NullOrEmptyNameLeavesTheOutputsAlone) {
    // The cast gives both elements the same type; a bare nullptr beside u"" would not let the
    // list's type be deduced.
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u""}) {
        WideString root(u"root");
        WideString label(u"label");
        int index = 5;
        EXPECT_FALSE(CPropertyUtils::parseSeriesParameterName(name, root, index, label));
        EXPECT_EQ(text(root), "root");
        EXPECT_EQ(index, 5);
        EXPECT_EQ(text(label), "label");
    }
    EXPECT_EQ(CPropertyUtils::getSeriesParameterIndex(nullptr), -1);
}

// Creating joins root, index and label with single spaces. A null label and an empty one give the
// same name, with no trailing space.
TEST(SeriesParameterName, CreatedNamesParseBackToTheirParts) {
    struct Row {
        const char16_t* label;
        const char* name;
    };
    const Row rows[] = {
        {u"", "Input File 3"},
        {nullptr, "Input File 3"},
        {u"extra", "Input File 3 extra"},
    };
    for (const Row& row : rows) {
        WideString name;
        CPropertyUtils::createSeriesParameterName(u"Input File", 3, row.label, name);
        EXPECT_EQ(text(name), row.name);
        WideString root;
        WideString label;
        int index = -1;
        // An assertion and not an expectation, since the parts compared below mean nothing if the
        // parse failed.
        ASSERT_TRUE(CPropertyUtils::parseSeriesParameterName(name.c_str(), root, index, label));
        EXPECT_EQ(text(root), "Input File");
        EXPECT_EQ(index, 3);
        // For the null label the parse must give empty text, the same as for u"".
        EXPECT_EQ(text(label), narrow(row.label));
    }
    // The leading zero of a parsed index is not kept.
    WideString root;
    WideString label;
    int index = -1;
    ASSERT_TRUE(CPropertyUtils::parseSeriesParameterName(u"File 01", root, index, label));
    WideString made;
    // Root "File", index 1 and an empty label make "File 1", so text that is parsed and created
    // again need not equal the text it came from.
    CPropertyUtils::createSeriesParameterName(root.c_str(), index, label.c_str(), made);
    EXPECT_EQ(text(made), "File 1");
}

// The stack is one metadata entry on the property, an array with the bottom element first and the
// top last. Without the entry, asking, reading and popping all return false.
TEST(PromotedFromStack, PushesAndPopsInStackOrder) {
    Ptr<CProperty> property = newProperty();
    WideString top;
    EXPECT_FALSE(CPropertyUtils::hasPromotedFrom(property.get()));
    EXPECT_FALSE(CPropertyUtils::topPromotedFrom(property.get(), top));
    EXPECT_FALSE(CPropertyUtils::popPromotedFrom(property.get()));

    CPropertyUtils::pushPromotedFrom(property.get(), u"A");
    CPropertyUtils::pushPromotedFrom(property.get(), u"B");
    EXPECT_EQ(stackOf(property.get()), (std::vector<std::string>{"A", "B"}));
    // Defined with the flags value 128 (beside the property's own name marker).
    EXPECT_TRUE(
        kestrel::util::findMetadata(property.get(), VLT_PromotedFromNew)->getInfo()->getMetaDataFlags().isSet(128));
    ASSERT_TRUE(CPropertyUtils::topPromotedFrom(property.get(), top));
    EXPECT_EQ(text(top), "B");

    EXPECT_TRUE(CPropertyUtils::popPromotedFrom(property.get()));
    ASSERT_TRUE(CPropertyUtils::topPromotedFrom(property.get(), top));
    EXPECT_EQ(text(top), "A");
    // The last pop removes the entry.
    EXPECT_TRUE(CPropertyUtils::popPromotedFrom(property.get()));
    // The marker proves that the entry itself is gone; an emptied array left behind would give an
    // empty list.
    EXPECT_EQ(stackOf(property.get()), std::vector<std::string>{"(none)"});
    EXPECT_FALSE(CPropertyUtils::hasPromotedFrom(property.get()));
    EXPECT_FALSE(CPropertyUtils::popPromotedFrom(property.get()));
}

// The entry may hold a plain text instead of an array. Asking, reading the top and popping treat
// it as a stack with one element, but a push does not keep it.
TEST(PromotedFromStack, SingleTextCountsAsAStackOfOne) {
    Ptr<CProperty> property = newProperty();
    // Defined directly, because a push would write an array and not a plain text.
    property->getInfo()->getMetaData()->define(VLT_PromotedFromNew, u"A", 0);
    WideString top;
    EXPECT_TRUE(CPropertyUtils::hasPromotedFrom(property.get()));
    ASSERT_TRUE(CPropertyUtils::topPromotedFrom(property.get(), top));
    EXPECT_EQ(text(top), "A");
    EXPECT_TRUE(CPropertyUtils::popPromotedFrom(property.get()));
    EXPECT_FALSE(CPropertyUtils::hasPromotedFrom(property.get()));

    // A push replaces the single text rather than stacking on it.
    property->getInfo()->getMetaData()->define(VLT_PromotedFromNew, u"A", 0);
    CPropertyUtils::pushPromotedFrom(property.get(), u"B");
    // The entry is now an array, since stackOf would return an empty list for a plain text.
    EXPECT_EQ(stackOf(property.get()), std::vector<std::string>{"B"});
}

// An entry with no elements counts as no stack when asked or read, yet a pop still removes it and
// returns true. So true from a pop means an entry was there, not that it had a top.
TEST(PromotedFromStack, EmptyArrayIsNoStackButPopsAway) {
    Ptr<CProperty> property = newProperty();
    property->getInfo()->getMetaData()->define(VLT_PromotedFromNew, kestrel::StringArrayValue(), 0);
    // Old text that a failed read must clear: topPromotedFrom returns false here and still empties
    // its output.
    WideString top(u"stale");
    EXPECT_FALSE(CPropertyUtils::hasPromotedFrom(property.get()));
    EXPECT_FALSE(CPropertyUtils::topPromotedFrom(property.get(), top));
    EXPECT_EQ(text(top), "");
    EXPECT_TRUE(CPropertyUtils::popPromotedFrom(property.get()));
    EXPECT_EQ(stackOf(property.get()), std::vector<std::string>{"(none)"});
}

// The top is parsed as a series name, and if its index equals the old one it is made again with
// the new index, keeping root and label. "Input File 2 extra" with 2 and 5 becomes "Input File 5
// extra".
TEST(PromotedFromStack, RenumberingTouchesOnlyATopOfTheOldIndex) {
    struct Row {
        const char16_t* top;
        int oldIndex;
        int newIndex;
        // The whole stack from the bottom, so a renumbering that added or dropped an element would
        // show too.
        std::vector<std::string> after;
    };
    const std::vector<Row> rows = {
        {u"Input File 2", 2, 5, {"Below", "Input File 5"}},
        {u"Input File 2 extra", 2, 5, {"Below", "Input File 5 extra"}},
        // Another index, or a top that is no series name, stays.
        {u"Input File 2", 3, 5, {"Below", "Input File 2"}},
        {u"Input", 2, 5, {"Below", "Input"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(row.top));
        Ptr<CProperty> property = newProperty();
        // Lies under the top to show that the element beneath is kept when the top is replaced.
        CPropertyUtils::pushPromotedFrom(property.get(), u"Below");
        CPropertyUtils::pushPromotedFrom(property.get(), row.top);
        CPropertyUtils::updatePromotionFromMetadata(property.get(), row.oldIndex, row.newIndex);
        EXPECT_EQ(stackOf(property.get()), row.after);
    }
    // Without a stack nothing is made.
    Ptr<CProperty> bare = newProperty();
    CPropertyUtils::updatePromotionFromMetadata(bare.get(), 2, 5);
    EXPECT_EQ(stackOf(bare.get()), std::vector<std::string>{"(none)"});
}

}  // namespace
