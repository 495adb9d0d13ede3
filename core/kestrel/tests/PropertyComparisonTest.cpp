// Tests of the comparison of properties, property collections and lists of texts.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/IntegerValue.h"
#include "kestrel/PropertyComparison.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestProperty;

// The names of the properties, joined by spaces.
std::string names(const Array<const iProperty*>& properties) {
    std::string out;
    for (std::uint32_t i = 0; i < properties.getSize(); ++i) {
        // The separator goes before each name except the first, so the result has no trailing
        // space.
        out += (i > 0 ? " " : "") + test::narrow(properties[i]->getName());
    }
    return out;
}

// An empty item adds only its separator: "ALPHA" followed by an empty text gives "ALPHA " with a
// trailing space. A list holding one empty text gives the same result as a list without items.
std::string texts(const Array<WideString>& items) {
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i > 0 ? " " : "") + test::narrow(items[i].c_str());
    }
    return out;
}

// Asking for the info object is what gives the property metadata, even when the flags are 0. The
// metadata list is asked for only when there is an entry to add, so a null entry leaves it
// untouched and the rows about absent lists stay meaningful.
TestProperty* withMetaData(const char16_t* name, const char16_t* text, std::uint32_t flags, const char16_t* entry) {
    TestProperty* property = TestProperty::make(name, text);
    iMetaData* info = property->getInfo();
    info->setMetaDataFlags(MetaDataFlags(flags));
    if (entry != nullptr) {
        static_cast<TestCollection*>(info->getMetaData())->add(entry, u"1");
    }
    return property;
}

// Metadata counts as part of a property's identity. Flags are compared as whole words: 0x2 and
// 0x22 share a bit but still differ. Having metadata with flags 0 and no list is not the same as
// having none.
TEST(PropertyComparison, PropertiesAreIdenticalByNameValueAndMetaData) {
    const struct {
        const char* proves;
        // The Ptr members keep the properties alive for as long as the table exists.
        Ptr<TestProperty> a;
        Ptr<TestProperty> b;
        bool identical;
    } rows[] = {
        {"same name and value", TestProperty::make(u"p", u"v"), TestProperty::make(u"p", u"v"), true},
        {"names compare exactly", TestProperty::make(u"p", u"v"), TestProperty::make(u"P", u"v"), false},
        {"values must compare equal", TestProperty::make(u"p", u"v"), TestProperty::make(u"p", u"w"), false},
        {"one side without metadata", withMetaData(u"p", u"v", 0, nullptr), TestProperty::make(u"p", u"v"), false},
        {"another flag word", withMetaData(u"p", u"v", 0x2, nullptr), withMetaData(u"p", u"v", 0x22, nullptr), false},
        {"equal flags, no lists", withMetaData(u"p", u"v", 0x2, nullptr), withMetaData(u"p", u"v", 0x2, nullptr), true},
        {"equal flags and lists", withMetaData(u"p", u"v", 0x2, u"u"), withMetaData(u"p", u"v", 0x2, u"u"), true},
        {"lists differ", withMetaData(u"p", u"v", 0x2, u"u"), withMetaData(u"p", u"v", 0x2, u"w"), false},
        {"one list missing", withMetaData(u"p", u"v", 0x2, u"u"), withMetaData(u"p", u"v", 0x2, nullptr), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(util::areIdenticalProperties(row.a.get(), row.b.get()), row.identical) << row.proves;
    }
    Ptr<TestProperty> p = TestProperty::make(u"p", u"v");
    EXPECT_TRUE(util::areIdenticalProperties(p.get(), p.get()));
    EXPECT_FALSE(util::areIdenticalProperties(p.get(), nullptr));
    // Null is not identical to anything, not even to null, so equal pointers alone do not decide
    // the answer.
    EXPECT_FALSE(util::areIdenticalProperties(nullptr, nullptr));
}

// Properties are compared index by index, not looked up by name. ab and ba hold the same two
// properties, but position 0 has "a" in one and "b" in the other, so they differ.
TEST(PropertyComparison, CollectionsAreIdenticalPositionByPosition) {
    Ptr<TestCollection> ab = TestCollection::make();
    ab->add(u"a", u"1").add(u"b", u"2");
    Ptr<TestCollection> ab2 = TestCollection::make();
    ab2->add(u"a", u"1").add(u"b", u"2");
    Ptr<TestCollection> ba = TestCollection::make();
    ba->add(u"b", u"2").add(u"a", u"1");
    Ptr<TestCollection> a = TestCollection::make();
    a->add(u"a", u"1");
    Ptr<TestCollection> empty1 = TestCollection::make();
    Ptr<TestCollection> empty2 = TestCollection::make();
    EXPECT_TRUE(util::areIdenticalPropertyCollections(ab.get(), ab2.get()));
    EXPECT_FALSE(util::areIdenticalPropertyCollections(ab.get(), ba.get())) << "order matters";
    EXPECT_FALSE(util::areIdenticalPropertyCollections(ab.get(), a.get())) << "sizes differ";
    EXPECT_TRUE(util::areIdenticalPropertyCollections(empty1.get(), empty2.get()));
    // An empty collection equals another empty one but not a missing one.
    EXPECT_FALSE(util::areIdenticalPropertyCollections(empty1.get(), nullptr));
}

// Here properties are paired by name, unlike in the position-by-position comparison: "same" is at
// index 0 in the first collection and at index 2 in the second, and still counts as unchanged.
TEST(PropertyComparison, ContainersSortPropertiesIntoFourLists) {
    Ptr<TestCollection> first = TestCollection::make();
    first->add(u"same", u"1").add(u"changed", u"1").add(u"old name", u"x");
    Ptr<TestCollection> second = TestCollection::make();
    second->add(u"new name", u"x").add(u"changed", u"2").add(u"same", u"1");
    Array<const iProperty*> onlyInSecond;
    Array<const iProperty*> onlyInFirst;
    Array<const iProperty*> changed;
    Array<const iProperty*> same;
    // Puts an entry in the list beforehand. The call must clear its output lists, or "same" would
    // appear twice in the result.
    same.add(first->get(0u));
    util::comparePropertyContainers(first.get(), second.get(), onlyInSecond, onlyInFirst, changed, same);
    EXPECT_EQ(names(onlyInSecond), "new name");
    EXPECT_EQ(names(onlyInFirst), "old name");
    EXPECT_EQ(names(changed), "changed");
    EXPECT_EQ(names(same), "same");
    EXPECT_EQ(changed[0], second->get(1u)) << "changed points into the second collection";
    EXPECT_EQ(onlyInFirst[0], first->get(2u));

    // With a null collection the call leaves before it clears anything, so the lists still hold
    // the results of the previous call.
    util::comparePropertyContainers(nullptr, second.get(), onlyInSecond, onlyInFirst, changed, same);
    EXPECT_EQ(names(same), "same") << "a none collection leaves the lists alone";
}

TEST(PropertyComparison, StringArraysCompareExactlyOrFolded) {
    Array<WideString> first;
    first.add(WideString(u"Alpha"));
    first.add(WideString(u"beta"));
    first.add(WideString());
    Array<WideString> second;
    second.add(WideString(u"ALPHA"));
    second.add(WideString(u"gamma"));
    second.add(WideString(u""));
    Array<WideString> onlyInSecond;
    Array<WideString> onlyInFirst;
    Array<WideString> inBoth;
    // The third argument selects exact comparison; false folds case. A matched text is reported in
    // the second array's spelling, so "Alpha" and "ALPHA" come out as "ALPHA".
    util::compareStringArrays(first, second, false, onlyInSecond, onlyInFirst, inBoth);
    EXPECT_EQ(texts(inBoth), "ALPHA ") << "folded, and a missing text equals an empty one";
    EXPECT_EQ(texts(onlyInSecond), "gamma");
    EXPECT_EQ(texts(onlyInFirst), "beta");
    // The same lists are passed again and come back with only the new results. Case now counts, so
    // "Alpha" and "ALPHA" each move to the list of texts found on one side only.
    util::compareStringArrays(first, second, true, onlyInSecond, onlyInFirst, inBoth);
    EXPECT_EQ(texts(inBoth), "");
    EXPECT_EQ(texts(onlyInSecond), "ALPHA gamma");
    EXPECT_EQ(texts(onlyInFirst), "Alpha beta");
}

}  // namespace
}  // namespace kestrel
