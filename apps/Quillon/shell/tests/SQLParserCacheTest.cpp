// Tests of the application's SQL parser cache: one parser per data source and user, made again
// when the connection's user changed.
#include "shell/model/SQLParserCache.h"

#include <gtest/gtest.h>

#include "sqldesigner/model/SQLParser.h"

namespace {

using kestrel::WideString;

TEST(SQLParserCache, AParserServesItsDataSourceUntilTheUserChanges) {
    SQLParserCache cache;
    const WideString ann(u"corp\\ann");
    SQLParser& first = cache.Get(ann, WideString(u"odbc"), WideString(u"Sales"), WideString(u"dbo"), WideString(u"orders"));
    EXPECT_EQ(first.GetIdentity(), ann);
    EXPECT_EQ(&cache.Get(ann, WideString(u"odbc"), WideString(u"Sales"), WideString(u"dbo"), WideString(u"orders")), &first)
        << "the same data source and user: the cached parser";

    // Texts that join to the same letters are still another data source.
    EXPECT_NE(&cache.Get(ann, WideString(u"odbcSa"), WideString(u"les"), WideString(u"dbo"), WideString(u"orders")), &first);
    EXPECT_EQ(cache.GetCount(), 2u);

    SQLParser& other = cache.Get(ann, WideString(u"odbc"), WideString(u"Sales"), WideString(u"dbo"), WideString(u"items"));
    EXPECT_NE(&other, &first);
    EXPECT_EQ(cache.GetCount(), 3u);

    // After a change of user the data source gets a new parser, which replaces the old one.
    SQLParser& bob = cache.Get(WideString(u"corp\\bob"), WideString(u"odbc"), WideString(u"Sales"), WideString(u"dbo"),
                               WideString(u"orders"));
    EXPECT_EQ(bob.GetIdentity(), WideString(u"corp\\bob"));
    EXPECT_EQ(cache.GetCount(), 3u);
    SQLParser& annAgain =
        cache.Get(WideString(u"corp\\ANN"), WideString(u"odbc"), WideString(u"Sales"), WideString(u"dbo"), WideString(u"orders"));
    EXPECT_EQ(annAgain.GetIdentity(), WideString(u"corp\\ANN")) << "identities compare exactly";

    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
}

}  // namespace
