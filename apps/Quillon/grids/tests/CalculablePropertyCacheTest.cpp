// The calculable properties cache against the stand-in's protocol database, through the primary
// connection of the server list.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "grids/model/CalculablePropertyCache.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "kestrel/iProperty.h"

namespace {

standin::Scenario calculableScenario(standin::Pairs categories) {
    standin::Scenario s = QuillonConnectionTest::connectionScenario();
    s.database.calculableCategories = std::move(categories);
    return s;
}

// Five entries come down to two names: "alpha" and "ALPHA" differ in case alone and sit in
// different categories, while the empty one and "$x" must not appear.
const standin::Pairs kNames = {{"Size", {"Beta", "alpha"}}, {"Other", {"ALPHA", "", "$x"}}};

class CalculableProperties : public QuillonConnectionTest::StandInConnection {
protected:
    explicit CalculableProperties(standin::Pairs categories = kNames)
        : StandInConnection(calculableScenario(std::move(categories))) {
        // The cache is given no connection, so the list must hold this one before a test asks its
        // first question.
        logOn(connection.get());
        CQNServerList::GetInstance().Append(connection.get());
    }
    ~CalculableProperties() override { CQNServerList::GetInstance().Clear(); }

    int requests(const std::string& operation) const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }

    CCalculablePropertyCache cache;
};

TEST_F(CalculableProperties, NamesAreSortedWithoutCaseOnceEachAndScriptNamesAreDropped) {
    EXPECT_TRUE(cache.ConfirmCalculableProperties());
    // False means that nothing had to be loaded, not that the cache is unusable; the request
    // counts stay at 1.
    EXPECT_FALSE(cache.ConfirmCalculableProperties());
    EXPECT_EQ(requests("GetCalculableProperties"), 1);
    EXPECT_EQ(requests("GetCalculablePropertiesByCategory"), 1);

    // One of the two alpha forms (the sort is stable: the first fetched), then Beta.
    EXPECT_EQ(std::string(cache.GetPropertyNames().c_str()), "alpha\nBeta");
    EXPECT_EQ(std::string(cache.GetLowerCasePropertyNames().c_str()), "alpha\nbeta");
    EXPECT_EQ(cache.GetPropertyMap().getCount(), 2u);
    EXPECT_TRUE(cache.IsCalculableProperty(u"ALPHA"));
    EXPECT_TRUE(cache.IsCalculableProperty(u"alpha"));
    EXPECT_FALSE(cache.IsCalculableProperty(u"$x"));
    ASSERT_NE(cache.GetPropertiesByCategory(), nullptr);
    EXPECT_NE(cache.GetPropertiesByCategory()->find(u"Size"), nullptr);
    // The application's cache was confirmed by the question too.
    EXPECT_TRUE(CCalculablePropertyCache::GetApplicationCache().IsLoaded());
    CCalculablePropertyCache::GetApplicationCache().Clear();
}

TEST_F(CalculableProperties, AfterClearTheNextQuestionFetchesAgainAndAFailureIsTriedAgain) {
    // Asking for the names loads the cache without a confirming call, which makes this the first
    // of the two requests counted below.
    cache.GetPropertyNames();
    cache.Clear();
    EXPECT_FALSE(cache.IsLoaded());
    EXPECT_EQ(cache.GetPropertyMap().getCount(), 2u);
    EXPECT_EQ(requests("GetCalculableProperties"), 2);

    // After the failed Refresh the cache must count as not loaded, or the confirming call below
    // would return false.
    server.inject(standin::Fault::serverFault("no names").on("GetCalculableProperties"));
    EXPECT_FALSE(cache.Refresh());
    EXPECT_FALSE(cache.IsLoaded());
    EXPECT_TRUE(cache.ConfirmCalculableProperties());
    EXPECT_EQ(std::string(cache.GetPropertyNames().c_str()), "alpha\nBeta");
}

class WideCalculableProperties : public CalculableProperties {
protected:
    WideCalculableProperties() : CalculableProperties({{"Size", {"\xCE\xA9mega", "b"}}}) {}
};

TEST_F(WideCalculableProperties, ANameBeyondOneByteLoadsInUtf8) {
    EXPECT_TRUE(cache.ConfirmCalculableProperties());
    // "b" comes first although it was sent second: U+0062 sorts below U+03A9, which the bytes CE
    // A9 encode.
    EXPECT_EQ(std::string(cache.GetPropertyNames().c_str()), "b\n\xCE\xA9mega");
    EXPECT_TRUE(cache.IsCalculableProperty(u"\u03A9mega"));
    CCalculablePropertyCache::GetApplicationCache().Clear();
}

}  // namespace
