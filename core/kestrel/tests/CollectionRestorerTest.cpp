// Tests of the collection restorer: removal of unspecified properties and restoration at the end.
#include <gtest/gtest.h>

#include <string>

#include "PropertyDoubles.h"
#include "TestSupport.h"
#include "kestrel/CollectionRestorer.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestProperty;

std::string namesOf(const TestCollection& collection) {
    std::string out;
    for (std::uint32_t i = 0; i < collection.getSize(); ++i) {
        out += (i == 0 ? "" : ",") + test::narrow(collection.get(i)->getName());
    }
    return out;
}

Ptr<TestCollection> threeProperties() {
    Ptr<TestCollection> collection(TestCollection::make());
    collection->add(TestProperty::make(u"a", u"1"))->m_flags = 2;
    collection->add(TestProperty::make(u"b", u"2"))->getInfo()->getMetaData()->define(u"m", StringValue(u"x"), 0);
    collection->add(TestProperty::make(u"c", u"3"));
    return collection;
}

TEST(CollectionRestorer, RemovesTheUnspecifiedAndRestoresEverythingAtTheEnd) {
    Ptr<TestCollection> collection = threeProperties();
    {
        util::CollectionRestorer restorer(collection.get());
        const char16_t* keep[] = {u"c", u"a", u"not there", u"B"};
        restorer.RemoveUnspecified(keep, 4);
        EXPECT_EQ(namesOf(*collection), "a,c") << "names are compared exactly";
        collection->at(u"a")->setValue(u"changed");
        restorer.RemoveUnspecified(keep, 0);
        EXPECT_EQ(namesOf(*collection), "") << "count 0 empties the collection";
    }
    EXPECT_EQ(namesOf(*collection), "a,b,c");
    WideString text;
    collection->at(u"a")->getValue().getString(text);
    EXPECT_EQ(test::narrow(text.c_str()), "1");
    EXPECT_EQ(collection->at(u"a")->m_flags, 2);
    ASSERT_NE(collection->at(u"b")->findMetaData(), nullptr);
    EXPECT_NE(collection->at(u"b")->findMetaData()->find(u"m"), nullptr);
}

TEST(CollectionRestorer, CopiesRestoreTheSameSnapshotAndNullGuardsNothing) {
    Ptr<TestCollection> collection = threeProperties();
    {
        util::CollectionRestorer first(collection.get());
        {
            util::CollectionRestorer second(first);
            collection->remove(u"a");
        }
        EXPECT_EQ(namesOf(*collection), "a,b,c") << "the copy restored on its end";
        collection->remove(u"b");
    }
    EXPECT_EQ(namesOf(*collection), "a,b,c");

    util::CollectionRestorer nothing(nullptr);
    nothing.RemoveUnspecified(nullptr, 0);
}

}  // namespace
}  // namespace kestrel
