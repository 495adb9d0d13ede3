// Tests of the expression cache: parsing once per list of texts, the statement check, and what a
// failed list leaves behind.
#include "zqParser/ExpressionCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::Array;
using kestrel::test::wideTexts;
using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::failureOf;
using zqParserTest::narrow;

// The parse step stands in for the parser: "bad" does not parse, "idle" is a script whose first
// statement does nothing, and any other text is a script whose value is the text.
std::map<std::string, int> g_parses;
kestrel::iContext* g_lastContext = nullptr;

Ptr<zqExpressionListImp> parseDouble(const WideString& text, kestrel::iContext* context) {
    const std::string key = narrow(text.c_str());
    ++g_parses[key];
    g_lastContext = context;
    if (key == "bad") {
        throw kestrel::Exception(u"line 1, syntax error");
    }
    Ptr<zqExpressionListImp> script = zqExpressionListImp::newInstance();
    if (key == "idle") {
        script->Add(makeRef<zqParserTest::NumberNode>(1, 1.0));
    }
    script->Add(makeRef<zqParserTest::TextNode>(2, text.c_str()));
    return script;
}

class ExpressionCacheTest : public ::testing::Test {
protected:
    ExpressionCacheTest() : m_saved(CExpressionCache::SetParseFunction(parseDouble)) { g_parses.clear(); }
    ~ExpressionCacheTest() override { CExpressionCache::SetParseFunction(m_saved); }

    // The value of each cached script, joined by "|".
    std::string values(const CExpressionCache& cache) {
        std::string joined;
        for (std::uint32_t i = 0; i < cache.GetNumberOfExpressions(); ++i) {
            joined += (i > 0 ? "|" : "") + narrow(cache.GetExpressionAt(i)->getString(m_context).c_str());
        }
        return joined;
    }

    kestrel::ExpressionContext m_context;
    CExpressionCache m_cache;

private:
    zqCacheParseFunction m_saved;
};

TEST_F(ExpressionCacheTest, EqualTextsAreParsedOnceAndAnyChangeParsesEveryText) {
    m_cache.SetValues(nullptr, wideTexts({u"a", u"b"}));
    m_cache.SetValues(nullptr, wideTexts({u"a", u"b"}));
    EXPECT_EQ(values(m_cache), "a|b");
    EXPECT_EQ(g_parses["a"], 1);
    EXPECT_EQ(g_parses["b"], 1);

    m_cache.SetValues(nullptr, wideTexts({u"a", u"c"}));
    EXPECT_EQ(values(m_cache), "a|c");
    EXPECT_EQ(g_parses["a"], 2);

    m_cache.SetValues(nullptr, wideTexts({u"a"}));
    EXPECT_EQ(values(m_cache), "a");
    EXPECT_EQ(g_parses["a"], 3);
}

TEST_F(ExpressionCacheTest, ANullTextEqualsAnEmptyOneAndTheContextIsNotCompared) {
    Array<WideString> withNull;
    withNull.add(WideString());
    m_cache.SetValues(nullptr, wideTexts({u""}));
    Ptr<kestrel::test::TestContext> context = kestrel::test::TestContext::make();
    m_cache.SetValues(context.get(), withNull);
    EXPECT_EQ(g_parses[""], 1);
    EXPECT_EQ(g_lastContext, nullptr);
    m_cache.SetValues(context.get(), wideTexts({u"x"}));
    EXPECT_EQ(g_lastContext, context.get());
}

TEST_F(ExpressionCacheTest, AnEmptyListAndClear) {
    m_cache.SetValues(nullptr, wideTexts({}));
    EXPECT_EQ(m_cache.GetNumberOfExpressions(), 0u);
    EXPECT_THROW(m_cache.GetExpressionAt(0), kestrel::InvalidIndexException);

    m_cache.SetValues(nullptr, wideTexts({u"a"}));
    EXPECT_THROW(m_cache.GetExpressionAt(1), kestrel::InvalidIndexException);
    m_cache.Clear();
    EXPECT_EQ(m_cache.GetNumberOfExpressions(), 0u);
    m_cache.SetValues(nullptr, wideTexts({u"a"}));
    EXPECT_EQ(g_parses["a"], 2);
}

TEST_F(ExpressionCacheTest, CopiesShareTheParsedScripts) {
    m_cache.SetValues(nullptr, wideTexts({u"a", u"b"}));
    CExpressionCache copy(m_cache);
    CExpressionCache assigned;
    assigned = m_cache;
    EXPECT_EQ(copy.GetExpressionAt(1).get(), m_cache.GetExpressionAt(1).get());
    EXPECT_EQ(assigned.GetExpressionAt(0).get(), m_cache.GetExpressionAt(0).get());
    // The copy knows the texts too: nothing is parsed again.
    copy.SetValues(nullptr, wideTexts({u"a", u"b"}));
    EXPECT_EQ(g_parses["a"], 1);
}

TEST_F(ExpressionCacheTest, AFailedListIsNotKept) {
    struct Case {
        std::initializer_list<const char16_t*> list;
        const char* failure;
        int laterParsed;  // how often the text after the failing one was parsed
    };
    const Case cases[] = {
        // The parse of the first text fails: the rest is not parsed.
        {{u"bad", u"later"}, "line 1, syntax error", 0},
        // A statement before the last does nothing.
        {{u"idle", u"later"}, "line 1, Statement doesn't appear to do anything.", 0},
        // The second text fails after the first was parsed.
        {{u"a", u"bad"}, "line 1, syntax error", 0},
    };
    for (const Case& each : cases) {
        g_parses.clear();
        m_cache.SetValues(nullptr, wideTexts({u"old"}));
        EXPECT_EQ(failureOf([&] { m_cache.SetValues(nullptr, wideTexts(each.list)); }), each.failure);
        EXPECT_EQ(g_parses["later"], each.laterParsed);
        // Nothing of the older list is handed out for the new one.
        EXPECT_EQ(m_cache.GetNumberOfExpressions(), 0u);
        // The same texts again are parsed again, and fail again.
        EXPECT_EQ(failureOf([&] { m_cache.SetValues(nullptr, wideTexts(each.list)); }), each.failure);
        EXPECT_EQ(m_cache.GetNumberOfExpressions(), 0u);
    }
    g_parses.clear();
    EXPECT_EQ(failureOf([&] { m_cache.SetValues(nullptr, wideTexts({u"bad"})); }), "line 1, syntax error");
    EXPECT_EQ(failureOf([&] { m_cache.SetValues(nullptr, wideTexts({u"bad"})); }), "line 1, syntax error");
    EXPECT_EQ(g_parses["bad"], 2);
}

TEST_F(ExpressionCacheTest, WithoutAParserNothingIsCached) {
    CExpressionCache::SetParseFunction(nullptr);
    EXPECT_EQ(failureOf([&] { m_cache.SetValues(nullptr, wideTexts({u"a"})); }), "No KestrelScript parser is available");
    EXPECT_EQ(m_cache.GetNumberOfExpressions(), 0u);
}

}  // namespace
