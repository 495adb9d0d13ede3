// Which run-error locations point at a node, and the automatic parameters asked for and added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/AutoParamMap.h"
#include "document/model/DocumentErrorRules.h"
#include "kestrelCore/Exception.h"

namespace {

// Checks how a run error's location is matched to a node's run-time id, the text for a subprotocol
// whose master is missing, and how CAutoParamMap remembers names it could not add yet. The
// location rules work on strings alone, so no document is opened. The map is driven through
// callbacks whose answers the tests choose: Ensure records a new name and asks for it at once,
// Update asks again for what is still pending. kPrefix has the 39 units that are dropped from a
// longer location.
const std::u16string kPrefix(39, u'p');

// The id must stand at the start of the rest and be followed by a colon or the end: 1:2:7 belongs
// to 1:2, 1:23 does not. The prefix goes by length alone, as the row mixing p and q shows.
TEST(DocumentErrorRulesTest, MatchesLocationsAfterTheirPrefix) {
    struct Case {
        std::u16string location;
        const char16_t* runtimeId;
        bool matches;
    };
    const std::vector<Case> cases = {
        {kPrefix + u"1:2", u"1:2", true},
        {kPrefix + u"1:2:7", u"1:2", true},
        {kPrefix + u"1:2", u"1:2", true},
        {kPrefix + u"1:23", u"1:2", false},
        {kPrefix + u"x1:2", u"1:2", false},
        {kPrefix + u"1:2A", u"1:2a", true},  // the rest compared with A-Z folded
        {kPrefix + u"1:2a:7", u"1:2A", true},
        {kPrefix, u"1:2", false},                   // exactly 39: nothing is left
        {kPrefix + u"123456", u"123456", true},    // 45 characters: the last 6
        {u"pppppp" + std::u16string(33, u'q') + u"654321", u"654321", true},
        {u"1:2", u"1:2", true},                     // short locations have no prefix
        {u"1", u"1:2", false},
        {kPrefix + u"1:2", u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentErrorRules::LocationMatches(kestrel::WideString(c.location.c_str()),
                                                      kestrel::WideString(c.runtimeId)),
                  c.matches)
            << c.location.size();
    }
    kestrel::Array<kestrel::WideString> locations;
    locations.add(kestrel::WideString((kPrefix + u"3").c_str()));
    locations.add(kestrel::WideString((kPrefix + u"1:2:7").c_str()));
    EXPECT_TRUE(DocumentErrorRules::AnyLocationMatches(locations, kestrel::WideString(u"1:2")));
    // The 2 inside 1:2:7 does not count, because an id is compared from the start of the rest.
    EXPECT_FALSE(DocumentErrorRules::AnyLocationMatches(locations, kestrel::WideString(u"2")));
}

TEST(DocumentErrorRulesTest, NamesTheSubprotocolWhoseMasterIsMissing) {
    EXPECT_EQ(std::u16string(DocumentErrorRules::InvalidReferenceMessage(u"Sub").c_str()),
              u"Component \"Sub\" is configured to run by reference. However, the master component cannot be found.");
}

TEST(AutoParamMapTest, AddsANameOnceAndRetriesWhatCouldNotBeAddedYet) {
    CAutoParamMap map;
    bool topLevelExists = false;
    std::vector<std::u16string> tries;
    const CAutoParamMap::Adder add = [&](const char16_t* name) {
        tries.emplace_back(name);
        return topLevelExists;
    };
    map.Ensure(u"Reporting Stylesheet", add);
    map.Ensure(u"REPORTING STYLESHEET", add);
    // The refused first try still recorded the name, and names compare without case, so the second
    // Ensure asks nothing.
    EXPECT_EQ(tries.size(), 1u);
    EXPECT_TRUE(map.Has(u"reporting stylesheet"));
    EXPECT_FALSE(map.IsAdded(u"Reporting Stylesheet"));

    topLevelExists = true;
    map.Ensure(u"Other", add);
    // Other was added at once by its own Ensure, so only Reporting Stylesheet is asked for again.
    EXPECT_TRUE(map.Update(add));
    EXPECT_TRUE(map.IsAdded(u"Reporting Stylesheet"));
    EXPECT_EQ(tries, (std::vector<std::u16string>{u"Reporting Stylesheet", u"Other", u"Reporting Stylesheet"}));
    EXPECT_FALSE(map.Update(add));
    EXPECT_EQ(tries.size(), 3u);
}

TEST(AutoParamMapTest, AFailureEndsTheRetriesWithTheAnswerSoFar) {
    CAutoParamMap map;
    const CAutoParamMap::Adder notYet = [](const char16_t*) { return false; };
    map.Ensure(u"A", notYet);
    map.Ensure(u"B", notYet);
    int calls = 0;
    const CAutoParamMap::Adder failSecond = [&](const char16_t*) -> bool {
        if (++calls == 2) {
            throw kestrel::Exception(u"no definitions");
        }
        return true;
    };
    // The exception for B stays inside Update, which still answers true because A was added before
    // it.
    EXPECT_TRUE(map.Update(failSecond));
    EXPECT_TRUE(map.IsAdded(u"A"));
    EXPECT_FALSE(map.IsAdded(u"B"));
}

}  // namespace
