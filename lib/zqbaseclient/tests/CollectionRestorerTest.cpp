// Tests of the collection restorer over the library's collections: removal of the unspecified
// properties and restoration of everything at the end.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/CollectionRestorer.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::namesOf;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::test::narrow;
using kestrel::util::CollectionRestorer;

std::string textOf(const iPropertyCollection& collection, const char16_t* name) {
    kestrel::WideString text;
    collection.find(name)->getValue().getString(text);
    return narrow(text.c_str());
}

Ptr<iPropertyCollection> threeProperties() {
    Ptr<iPropertyCollection> collection(CPropertyCollection::newInstance());
    collection->define(u"a", u"1", 0)->getInfo()->getMetaDataFlags().setWord(2);
    collection->define(u"b", u"2", 0)->getInfo()->getMetaData()->define(u"m", kestrel::StringValue(u"x"), 0);
    collection->define(u"c", u"3", 0);
    return collection;
}

TEST(CollectionRestorer, RemovesTheUnspecifiedAndRestoresEverythingAtTheEnd) {
    Ptr<iPropertyCollection> collection = threeProperties();
    {
        CollectionRestorer restorer(collection.get());
        const char16_t* keep[] = {u"c", u"a", u"not there", u"B"};
        restorer.RemoveUnspecified(keep, 4);
        EXPECT_EQ(namesOf(*collection), "a,c") << "names are compared exactly";
        collection->find(u"c")->setValue(u"changed");
        collection->define(u"new", u"made meanwhile", 0);
        restorer.RemoveUnspecified(keep, 0);
        EXPECT_EQ(namesOf(*collection), "") << "count 0 empties the collection";
    }
    EXPECT_EQ(namesOf(*collection), "a,b,c");
    EXPECT_EQ(textOf(*collection, u"c"), "3");
    // The name's run-time marker is no flag of the snapshot.
    const std::uint32_t flags = collection->find(u"a")->findInfo()->getMetaDataFlags().getWord();
    EXPECT_EQ(flags & ~kestrel::MetaDataFlags::NameUncounted, 2u);
    ASSERT_NE(collection->find(u"b")->findInfo(), nullptr);
    ASSERT_NE(collection->find(u"b")->findInfo()->findMetaData(), nullptr);
    EXPECT_NE(collection->find(u"b")->findInfo()->findMetaData()->find(u"m"), nullptr);
}

TEST(CollectionRestorer, CopiesRestoreTheSameSnapshotAndNullGuardsNothing) {
    Ptr<iPropertyCollection> collection = threeProperties();
    {
        CollectionRestorer first(collection.get());
        {
            CollectionRestorer second(first);
            collection->remove(u"a");
        }
        EXPECT_EQ(namesOf(*collection), "a,b,c") << "the copy restored on its end";
        collection->remove(u"b");
    }
    EXPECT_EQ(namesOf(*collection), "a,b,c");

    CollectionRestorer nothing(nullptr);
    nothing.RemoveUnspecified(nullptr, 0);
}

}  // namespace
