// Usage scores with a fixed clock and a settings store of the test's own: fading, rounding,
// keys with commas, the most-used list and which uses count.
#include <gtest/gtest.h>

#include <algorithm>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerList.h"
#include "core/model/RegistryKeys.h"
#include "explorer/model/HitScoreGenerator.h"
#include "explorer/tests/ExplorerConnections.h"
#include "shell/tests/SettingsFixture.h"
#include "zqcore/Registry.h"

namespace {

using explorertest::Connection;
using kestrel::WideString;

constexpr std::time_t kToday = 1720094400;  // 4 July 2024, noon UTC
constexpr std::time_t kDay = 24 * 3600;

class HitScores : public SettingsFixture {
protected:
    void TearDown() override { CQNServerList::GetInstance().Clear(); }

    static WideString keyPath() { return CQNRegistryKeys::GetInstance().GetSectionKey(CHitScoreGenerator::KeyName); }
    static std::vector<WideString> texts(std::initializer_list<const char16_t*> items) {
        std::vector<WideString> out;
        for (const char16_t* item : items) {
            out.emplace_back(item);
        }
        return out;
    }
    // The store as an earlier run left it, saved on the day given.
    static void store(std::time_t savedOn, const std::vector<WideString>& protocols,
                      const std::vector<WideString>& components = {}) {
        const CHitScoreGenerator dated(keyPath(), [savedOn] { return savedOn; });
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        ASSERT_TRUE(registry.Create(keyPath().c_str(), 0, zqRegistry::AccessAll));
        registry.SetValue(u"Protocols", protocols);
        registry.SetValue(u"Components", components);
        registry.SetValue(CHitScoreGenerator::DateValueName, dated.GetDateToday().c_str());
    }
    static std::vector<WideString> stored(const char16_t* name) {
        zqRegistry registry;
        std::vector<WideString> values;
        EXPECT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        EXPECT_TRUE(registry.Open(keyPath().c_str(), zqRegistry::AccessRead));
        registry.GetValue(name, values);
        std::sort(values.begin(), values.end(), [](const WideString& a, const WideString& b) {
            return std::u16string(a.c_str()) < std::u16string(b.c_str());
        });
        return values;
    }
    static ComponentDefStruct item(const char16_t* path, const kestrel::Ptr<CQNServerConnection>& server = {}) {
        ComponentDefStruct made;
        made.path = path;
        made.connection = server;
        return made;
    }
    static CHitScoreGenerator on(std::time_t day) { return CHitScoreGenerator(keyPath(), [day] { return day; }); }
};

TEST_F(HitScores, SameDayKeepsScoresAboveOneTenthAndSavesThemRounded) {
    store(kToday, texts({u"Dropped,0.1", u"Low,0.14", u"High,0.16", u"a,b,c,2.0", u"NoComma", u",1.0", u"Trail,"}));
    const CHitScoreGenerator scores = on(kToday);
    const ComponentDefStruct low = item(u"Protocols\\Low");
    const ComponentDefStruct commas = item(u"Protocols\\a,b,c");
    EXPECT_DOUBLE_EQ(scores.GetHitScore(&low, CHitScoreGenerator::KindOfRecord), 0.14);
    EXPECT_DOUBLE_EQ(scores.GetHitScore(&commas, CHitScoreGenerator::KindProtocols), 2.0);
    EXPECT_EQ(scores.GetHitScore(&commas, CHitScoreGenerator::KindComponents), 0.0) << "another area's table";
    const ComponentDefStruct dropped = item(u"Protocols\\Dropped");
    EXPECT_EQ(scores.GetHitScore(&dropped, CHitScoreGenerator::KindOfRecord), 0.0);
    scores.SaveHitScores();
    EXPECT_EQ(stored(u"Protocols"), texts({u"High,0.2", u"Low,0.1", u"a,b,c,2.0"}));
    WideString date;
    zqRegistry registry;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Open(keyPath().c_str(), zqRegistry::AccessRead));
    ASSERT_TRUE(registry.GetValue(CHitScoreGenerator::DateValueName, date));
    EXPECT_EQ(date, scores.GetDateToday());
    EXPECT_EQ(date.getLength(), 10u);
    EXPECT_EQ(date.c_str()[2], u'-');
    EXPECT_EQ(date.c_str()[5], u'-');
}

TEST_F(HitScores, AnotherDayFadesEveryScore) {
    store(kToday - kDay, texts({u"Used,1.0", u"Faint,0.11"}), texts({u"Tool,4.0"}));
    const CHitScoreGenerator scores = on(kToday);
    const ComponentDefStruct used = item(u"Protocols\\Used");
    const ComponentDefStruct tool = item(u"Components\\Tool");
    EXPECT_DOUBLE_EQ(scores.GetHitScore(&used, CHitScoreGenerator::KindOfRecord), 0.85);
    EXPECT_DOUBLE_EQ(scores.GetHitScore(&tool, CHitScoreGenerator::KindOfRecord), 3.4);
    scores.SaveHitScores();
    EXPECT_EQ(stored(u"Protocols"), texts({u"Used,0.8"}));
    EXPECT_EQ(stored(u"Components"), texts({u"Tool,3.4"}));
}

TEST_F(HitScores, MostUsedRanksByScoreThenNaturalOrder) {
    const kestrel::Ptr<CQNServerConnection> primary = Connection(u"ann");
    CQNServerList::GetInstance().Append(primary.get());
    store(kToday, texts({u"item10,2.0", u"Item9,2.0", u"Rare,0.5"}), texts({u"Tool,3.0"}));
    CHitScoreGenerator scores = on(kToday);
    ComponentDefStruct own = item(u"ann\\Mine", primary);
    scores.OnHitCountIncrement(&own);
    EXPECT_TRUE(scores.HasChanged(CHitScoreGenerator::KindAll));
    std::vector<WideString> list;
    scores.GetMOUList(list, 10, CHitScoreGenerator::KindAll);
    EXPECT_EQ(list, texts({u"Components\\Tool", u"Protocols\\Item9", u"Protocols\\item10", u"ann\\Mine", u"Protocols\\Rare"}));
    EXPECT_FALSE(scores.HasChanged(CHitScoreGenerator::KindAll));
    scores.GetMOUList(list, 2, CHitScoreGenerator::KindProtocols);
    EXPECT_EQ(list, texts({u"Protocols\\Item9", u"Protocols\\item10"}));
    scores.SetChanged(CHitScoreGenerator::KindComponents);
    EXPECT_TRUE(scores.HasChanged(CHitScoreGenerator::KindAll));
    EXPECT_FALSE(scores.HasChanged(CHitScoreGenerator::KindProtocols));
}

TEST_F(HitScores, AUseCountsOnceAndTellsTheAreasPane) {
    const kestrel::Ptr<CQNServerConnection> primary = Connection(u"ann");
    const kestrel::Ptr<CQNServerConnection> second = Connection(u"bob", u"http://second.test:9090/veltrane/locator");
    CQNServerList::GetInstance().Append(primary.get());
    CQNServerList::GetInstance().Append(second.get());
    CHitScoreGenerator scores = on(kToday);
    std::vector<int> panes;
    scores.SetPaneNotice([&](int pane, const ComponentDefStruct&) { panes.push_back(pane); });
    std::vector<WideString> list;
    scores.GetMOUList(list, 10, CHitScoreGenerator::KindAll);

    ComponentDefStruct otherUsers = item(u"bob\\Mine", second);
    scores.OnHitCountIncrement(&otherUsers);
    EXPECT_EQ(otherUsers.hitScore, -1.0) << "the second server's user area of another user is not counted";
    EXPECT_FALSE(scores.HasChanged(CHitScoreGenerator::KindAll));
    EXPECT_TRUE(panes.empty());

    const struct {
        ComponentDefStruct record;
        int pane;
    } cases[] = {
        {item(u"Protocols\\Demo", primary), 1},
        {item(u"Components\\Sorter", second), 2},
        {item(u"ann\\Mine", primary), 0},
    };
    for (auto c : cases) {
        panes.clear();
        scores.OnHitCountIncrement(&c.record);
        EXPECT_EQ(c.record.hitScore, 1.0);
        EXPECT_EQ(panes, std::vector<int>{c.pane});
    }
    ComponentDefStruct unconnected = item(u"Protocols\\Demo");
    scores.OnHitCountIncrement(&unconnected);
    EXPECT_EQ(scores.GetHitScore(&cases[0].record, CHitScoreGenerator::KindOfRecord), 1.0) << "no server: no use";
}

}  // namespace
