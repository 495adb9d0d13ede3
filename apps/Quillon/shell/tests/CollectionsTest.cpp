// CQNCollections: records made from the server's columns, and the look-ups by identifier and name.
#include <gtest/gtest.h>

#include "connection/model/Collections.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::raised;
using kestrel::test::wideTexts;

TEST(Collections, ColumnsOfUnequalLengthLeaveTheListEmpty) {
    CQNCollections collections;
    collections.Fill(wideTexts({u"a/x"}), wideTexts({u"X"}), wideTexts({u""}), wideTexts({u""}), wideTexts({u"a/x"}));
    ASSERT_EQ(collections.GetCount(), 1);
    EXPECT_EQ(raised([&] {
                  collections.Fill(wideTexts({u"a/x", u"a/y"}), wideTexts({u"X"}), wideTexts({u"", u""}),
                                   wideTexts({u"", u""}), wideTexts({u"a/x", u"a/y"}));
              }),
              "Mismatching sizes in collection names and collection information arrays");
    EXPECT_EQ(collections.GetCount(), 0);
}

TEST(Collections, LookUpsFoldLettersAndFindTheFirst) {
    CQNCollections collections;
    collections.Fill(wideTexts({u"acme/Tools", u"ACME/tools", u"b/c"}), wideTexts({u"First", u"Second", u"first"}),
                     wideTexts({u"2", u"", u""}), wideTexts({u"3", u"", u""}), wideTexts({u"4", u"ACME/tools", u"b/c"}));
    EXPECT_EQ(collections.FindCollectionByID(u"acme/tools"), 0);  // two differ only in case: the first
    EXPECT_EQ(collections.FindCollectionByDisplayName(u"FIRST"), 0);
    EXPECT_EQ(collections.FindCollectionByID(u"b/c"), 2);
    EXPECT_EQ(collections.FindCollectionByID(u"b"), -1);
    EXPECT_EQ(collections.FindCollectionByID(u""), -1);
    EXPECT_EQ(collections.FindCollectionByDisplayName(nullptr), -1);
    const CQNCollections::Collection& record = collections.GetCollection(0);
    EXPECT_EQ(narrow(record.secondValue.c_str()) + narrow(record.thirdValue.c_str()) + narrow(record.fourthValue.c_str()),
              "234");
    EXPECT_EQ(narrow(record.GetNamespace().c_str()), "acme");
    EXPECT_THROW(collections.GetCollection(3), kestrel::InvalidIndexException);
    EXPECT_THROW(collections.GetCollection(-1), kestrel::InvalidIndexException);
}

}  // namespace
