// Tests of a parameter's text evaluation: tokens, nested tokens, unknown tokens, cycles,
// expressions and password masking.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/XylemObjects.h"

using kestrel::Ptr;
using kestrel::WideString;

namespace {

std::u16string joinedItems(const kestrel::Value& value) {
    kestrel::Array<WideString> texts;
    value.getArray(texts);
    std::u16string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i > 0 ? u"|" : u"") + std::u16string(texts[i].c_str() != nullptr ? texts[i].c_str() : u"");
    }
    return out;
}

std::u16string failureText(const kestrel::Exception& error) {
    const char16_t* text = error.what();
    return text != nullptr ? text : u"";
}

// A collection whose context answers it as the component parameters and a global property list.
class ParameterTokens : public ::testing::Test {
protected:
    ParameterTokens() {
        m_context->parameters = m_collection.get();
        m_collection->_setContext(m_context.get());
        m_context->globalData = m_root.get();
        m_globals = m_root->addChild(u"globals");
    }
    ~ParameterTokens() override {
        m_context->parameters = nullptr;
        m_collection->_setContext(nullptr);
    }

    CParameter& set(const char16_t* name, std::vector<const char16_t*> values, const char16_t* type = nullptr) {
        m_collection->declare(name);
        kestrel::iProperty* property = m_collection->find(name);
        auto* parameter = static_cast<CParameter*>(property->getAs(CParameter::Tag()));
        if (type != nullptr) {
            parameter->setType(type);
        }
        kestrel::StringArrayValue texts;
        for (const char16_t* value : values) {
            texts.add(value);
        }
        parameter->setValue(texts);
        return *parameter;
    }
    void setGlobal(const char16_t* name, const char16_t* value) { m_globals->properties().define(name, value, 0); }
    std::u16string read(const char16_t* name) { return joinedItems(m_collection->find(name)->getValue()); }
    std::u16string failureOf(const char16_t* name) {
        try {
            read(name);
        } catch (const kestrel::Exception& error) {
            return failureText(error);
        }
        return u"(no failure)";
    }

    Ptr<zqParserTest::JobContextDouble> m_context{zqParserTest::JobContextDouble::make()};
    Ptr<CParameterCollection> m_collection{CParameterCollection::newInstance()};
    Ptr<kestrel::test::TestNode> m_root{kestrel::test::TestNode::make(u"root")};
    kestrel::test::TestNode* m_globals = nullptr;
};

TEST_F(ParameterTokens, TokensAreReplacedByTheValuesTheyName) {
    set(u"a", {u"x", u"y"});
    set(u"list", {u"1,2", u"3"});
    set(u"y", {u"1"});
    set(u"x1", {u"nested"});
    set(u"f", {u"file"});
    setGlobal(u"P", u"global P");
    setGlobal(u"g", u"$(a) stays");
    setGlobal(u"veltraneroot", u"R");
    struct Case {
        const char16_t* name;
        std::vector<const char16_t*> values;
        std::u16string expected;
    } cases[] = {
        {u"whole", {u"$(a)"}, u"x|y"},
        {u"inside", {u"p$(a)q"}, u"px,yq"},
        {u"quoted", {u"<$(list)>"}, u"<\"1,2\",3>"},
        {u"twice", {u"$(y)$(y)", u"-$(y)-"}, u"11|-1-"},
        {u"nestedName", {u"$(x$(y))"}, u"nested"},
        {u"unclosed", {u"ab$(cd"}, u"ab$(cd"},
        {u"trailing", {u"ab$("}, u"ab$("},
        {u"P", {u"[$(P)]"}, u"[global P]"},
        {u"globalText", {u"$(g)"}, u"$(a) stays"},
        {u"Source", {u"$(VeltraneRoot)\\Data\\s/$(f)"}, u"Data\\s/file"},
        {u"notSource", {u"$(veltraneroot)/data/s"}, u"R/data/s"},
    };
    for (const Case& c : cases) {
        set(c.name, c.values);
        EXPECT_EQ(read(c.name), c.expected) << std::string(c.expected.begin(), c.expected.end());
    }
    EXPECT_TRUE(m_context->debugLines.empty());
}

TEST_F(ParameterTokens, AnUnknownTokenIsReportedIgnoredOrFailsAsTheSettingSays) {
    set(u"P", {u"a$(zz)b"});
    EXPECT_EQ(read(u"P"), u"a$(zz)b");
    ASSERT_EQ(m_context->debugLines.size(), 1u);
    EXPECT_NE(m_context->debugLines[0].find(u"Parameter \"P\" contains unknown token: $(zz)."), std::u16string::npos);

    setGlobal(VLT_MissingParameterTokenAction, u"IGNORE");
    EXPECT_EQ(read(u"P"), u"a$(zz)b");
    EXPECT_EQ(m_context->debugLines.size(), 1u);

    set(VLT_MissingParameterTokenAction, {}).setValue(u"Error");
    EXPECT_EQ(failureOf(u"P"), u"Parameter 'P' contains unknown token: $(zz). To ignore this error, create a global "
                               u"property or add a parameter named 'MissingParameterTokenAction' with a value 'Ignore'.");
}

TEST_F(ParameterTokens, WithoutGlobalPropertiesAnUnknownTokenIsNotReported) {
    kestrel::Array<WideString> out;
    WideString text(u"$(zz)");
    EXPECT_FALSE(CParameter::ReplaceTokensInString(m_context.get(), u"P", text, static_cast<std::uint32_t>(-1),
                                                   m_collection.get(), nullptr, CParameter::EVAL_TOKENS, out));
    ASSERT_EQ(out.getSize(), 1u);
    EXPECT_EQ(std::u16string(out[0].c_str()), u"$(zz)");
    EXPECT_TRUE(m_context->debugLines.empty());
}

TEST_F(ParameterTokens, ACircularChainFailsTheSameWayEveryTime) {
    set(u"A", {u"$(B)"});
    set(u"B", {u"$(A)"});
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::u16string failure = failureOf(u"A");
        const std::u16string prefix =
            u"A circular dependency has been detected between the following parameter-token pairs: ";
        ASSERT_EQ(failure.substr(0, prefix.size()), prefix) << attempt;
        const std::u16string pairs = failure.substr(prefix.size(), failure.find(u'\n') - prefix.size());
        EXPECT_TRUE(pairs.rfind(u"A:B, B:A", 0) == 0 || pairs.rfind(u"B:A, A:B", 0) == 0) << attempt;
    }
    // The same parameter reached twice is no cycle.
    set(u"c", {u"v"});
    set(u"d", {u"$(c)-$(c)", u"$(c)"});
    EXPECT_EQ(read(u"d"), u"v-v|v");
}

// Only a nested token that is the whole name can give several texts: inside a longer name they are
// joined into one.
TEST_F(ParameterTokens, ANestedTokenMustGiveOneText) {
    set(u"y", {u"1", u"2"});
    set(u"n", {u"$($(y))"});
    EXPECT_NE(failureOf(u"n").find(u"Unable to resolve nested token: 2 values found in replaced text"),
              std::u16string::npos);
}

TEST_F(ParameterTokens, ExpressionsAreEvaluatedAfterTheirTokens) {
    set(u"n", {u"2"});
    CParameter& e = set(u"e", {u"1 + $(n)", u""}, VLT_ExpressionType);
    EXPECT_EQ(read(u"e"), u"3|");
    // The parsed texts are reused; a changed token value gives a new text to parse.
    e.resetCalculableProperties();
    EXPECT_EQ(read(u"e"), u"3|");
    m_collection->find(u"n")->setValue(u"5");
    EXPECT_EQ(read(u"e"), u"6|");
    set(u"text", {u"#missing"}, VLT_TextExpressionType);
    EXPECT_EQ(read(u"text"), u"#UNDEFINED");
    set(u"plain", {u"#missing"}, VLT_ExpressionType);
    EXPECT_NE(failureOf(u"plain").find(u"missing"), std::u16string::npos);
}

TEST_F(ParameterTokens, ScriptsSeeATokenNamingAPasswordMasked) {
    set(u"pwd", {u"secret"}, VLT_PasswordType);
    set(u"empty", {u""}, VLT_PasswordType);
    set(u"B", {u"x$(pwd)"});
    set(u"C", {u"$(pwd)"});
    set(u"D", {u"[$(empty)]"});
    set(u"S", {u"parameter(\"B\")"}, VLT_ExpressionType);

    // The component itself reads the real text.
    EXPECT_EQ(read(u"B"), u"xsecret");
    EXPECT_EQ(read(u"C"), u"secret");
    {
        CParameter::MaskPasswordsScope masked;
        EXPECT_EQ(read(u"B"), u"x*****");
        EXPECT_EQ(read(u"C"), u"*****");
        EXPECT_EQ(read(u"D"), u"[]");
    }
    EXPECT_EQ(read(u"S"), u"x*****");
    EXPECT_EQ(read(u"B"), u"xsecret");
}

// Scopes count: one that ends inside another (a script run by a masked reader) leaves the outer
// one masking, and a scope masks only on the thread that holds it.
TEST_F(ParameterTokens, MaskingLastsUntilTheOutermostScopeOfTheThreadEnds) {
    set(u"pwd", {u"secret"}, VLT_PasswordType);
    set(u"C", {u"$(pwd)"});
    {
        CParameter::MaskPasswordsScope outer;
        {
            CParameter::MaskPasswordsScope inner;
            EXPECT_EQ(read(u"C"), u"*****");
        }
        EXPECT_EQ(read(u"C"), u"*****");
        bool activeElsewhere = true;
        std::thread other([&activeElsewhere] { activeElsewhere = CParameter::MaskPasswordsScope::active(); });
        other.join();
        EXPECT_FALSE(activeElsewhere);
    }
    EXPECT_FALSE(CParameter::MaskPasswordsScope::active());
    EXPECT_EQ(read(u"C"), u"secret");
}

TEST_F(ParameterTokens, TracesNeverShowAPassword) {
    set(u"n", {u"9"});
    set(u"pwd", {u"secret"}, VLT_PasswordType);
    set(u"own", {u"s3cr3t$(n)"}, VLT_PasswordType);
    set(u"B", {u"x$(pwd)"});
    set(u"L", {u"$(pwd)", u"y"});
    const char16_t* targets[] = {u"GetEvaluatedTextDebug", u"DoReplaceMacroTokensDebug",
                                 u"ReplaceTokensInStringDebug"};
    kestrel::test::clearErrorLog();
    for (const char16_t* target : targets) {
        kestrel::Exception::setDebugTarget(target, true);
    }
    EXPECT_EQ(read(u"B"), u"xsecret");
    EXPECT_EQ(read(u"L"), u"secret|y");
    EXPECT_EQ(read(u"own"), u"s3cr3t9");
    for (const char16_t* target : targets) {
        kestrel::Exception::setDebugTarget(target, false);
    }
    std::string all;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("ReplaceTokensInString: param B: STARTING"), std::string::npos) << all;
    EXPECT_NE(all.find("*****"), std::string::npos) << all;
    EXPECT_EQ(all.find("secret"), std::string::npos) << all;
    EXPECT_EQ(all.find("s3cr3t"), std::string::npos) << all;
}

// Each thread has its own marks: the same chain read on two threads at once is no cycle.
TEST(ParameterTokensThreads, EachThreadMarksItsOwnPairs) {
    auto readMany = [](std::u16string& outcome) {
        Ptr<zqParserTest::JobContextDouble> context(zqParserTest::JobContextDouble::make());
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        context->parameters = collection.get();
        collection->_setContext(context.get());
        collection->declare(u"A");
        collection->declare(u"B");
        collection->find(u"A")->setValue(u"a$(B)");
        collection->find(u"B")->setValue(u"b");
        try {
            for (int i = 0; i < 2000; ++i) {
                outcome = joinedItems(collection->find(u"A")->getValue());
            }
        } catch (const kestrel::Exception& error) {
            outcome = failureText(error);
        }
        collection->_setContext(nullptr);
        context->parameters = nullptr;
    };
    std::u16string first;
    std::u16string second;
    std::thread one(readMany, std::ref(first));
    std::thread two(readMany, std::ref(second));
    one.join();
    two.join();
    EXPECT_EQ(first, u"ab");
    EXPECT_EQ(second, u"ab");
}

TEST_F(ParameterTokens, TokensAndReferencesAreReplacedForTheInterface) {
    set(u"a", {u"x"});
    CParameter& p = set(u"p", {u"<$(a)>"});
    kestrel::Array<WideString> out;
    p.getTextWithTokensReplaced(m_context.get(), nullptr, nullptr, out);
    ASSERT_EQ(out.getSize(), 1u);
    EXPECT_EQ(std::u16string(out[0].c_str()), u"<x>");
}

// References ("$(!" component "!" parameter ")") go to the component database of the context's
// server, and are resolved before tokens, so that tokens in what a reference brings are replaced
// too. The component's name is used by no other test: the process keeps what it found by name for
// the rest of the second.
TEST_F(ParameterTokens, ReferencesAreResolvedThroughTheServerBeforeTokens) {
    // The server's configuration and database lie outside the suite; the component it holds is the
    // protocol model's own.
    Ptr<kestrel::test::TestDatabase> database(kestrel::test::TestDatabase::make());
    Ptr<kestrel::iComponentInfo> source = zqParserTest::makeComponent("TokensRefSource");
    CParameterCollection& parameters = zqParserTest::parametersOf(*source);
    kestrel::StringArrayValue list;
    list.add(u"r1");
    list.add(u"r2");
    for (const char16_t* name : {u"list", u"same", u"withToken"}) {
        parameters.declare(name);
    }
    parameters.get(u"list")->setValue(list);
    parameters.get(u"same")->setValue(u"own name");
    parameters.get(u"withToken")->setValue(u"$(a)");
    database->put(u"TokensRefSource", source.get());
    set(u"a", {u"x"});
    set(u"b", {u"y"});

    struct Case {
        const char16_t* name;
        std::vector<const char16_t*> values;
        std::u16string expected;
    } cases[] = {
        {u"whole", {u"$(!TokensRefSource!list)"}, u"r1|r2"},
        {u"inside", {u"<$(!TokensRefSource!list)>"}, u"<r1,r2>"},
        {u"indexed", {u"<$(!TokensRefSource!list[1])>"}, u"<r2>"},
        // Without a parameter part the reference names the parameter of the referring one's name.
        {u"same", {u"$(!TokensRefSource)"}, u"own name"},
        // Each text of a list is resolved, the one text of a whole reference giving its values.
        {u"several", {u"$(!TokensRefSource!list)", u"z"}, u"r1|r2|z"},
        // References first: the token that the reference brings is replaced as well.
        {u"order", {u"$(!TokensRefSource!withToken)-$(b)"}, u"x-y"},
        {u"unknown", {u"[$(!NoSuchComponent!x)]"}, u"[$(!NoSuchComponent!x)]"},
    };
    m_context->server = database.get();
    for (const Case& c : cases) {
        set(c.name, c.values);
        EXPECT_EQ(read(c.name), c.expected) << std::string(c.expected.begin(), c.expected.end());
    }
    // The interface's replacement resolves references too.
    kestrel::Array<WideString> out;
    static_cast<CParameter*>(m_collection->find(u"order")->getAs(CParameter::Tag()))
        ->getTextWithTokensReplaced(m_context.get(), nullptr, nullptr, out);
    ASSERT_EQ(out.getSize(), 1u);
    EXPECT_EQ(std::u16string(out[0].c_str()), u"x-y");

    // Without a server a reference stays as written, and only the tokens around it are replaced.
    m_context->server = nullptr;
    EXPECT_EQ(read(u"order"), u"$(!TokensRefSource!withToken)-y");
}

TEST_F(ParameterTokens, AWholeTokenOfAnEmptyListLeavesNoText) {
    m_globals->properties().define(u"none", kestrel::StringArrayValue(), 0);
    kestrel::Array<WideString> out;
    WideString text(u"$(none)");
    EXPECT_TRUE(CParameter::ReplaceTokensInString(m_context.get(), u"P", text, 0, m_collection.get(),
                                                  &m_globals->properties(), CParameter::EVAL_TOKENS, out));
    EXPECT_EQ(out.getSize(), 0u);
}

TEST(ParameterText, LimitStringLengthCutsLongTexts) {
    WideString three(u"abc");
    WideString four(u"abcd");
    EXPECT_EQ(std::u16string(CParameter::LimitStringLength(three, 3).c_str()), u"abc");
    EXPECT_EQ(std::u16string(CParameter::LimitStringLength(four, 3).c_str()), u"abc...");
}


// A text with every kind of token read while memory runs out: each pass builds its own parameters
// and globals, reads the text and lets everything go. A read gives the whole text or a clean error,
// and keeps no block, not even a mark of the cycle detector.
TEST(ParameterTokensAllocationFailure, AReadGivesTheWholeTextOrAnErrorAndKeepsNothing) {
    kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        Ptr<zqParserTest::JobContextDouble> context(zqParserTest::JobContextDouble::make());
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        Ptr<kestrel::test::TestNode> root(kestrel::test::TestNode::make(u"root"));
        context->parameters = collection.get();
        collection->_setContext(context.get());
        context->globalData = root.get();
        root->addChild(u"globals")->properties().define(u"P", u"global P", 0);
        const auto set = [&](const char16_t* name, std::vector<const char16_t*> values) {
            collection->declare(name);
            kestrel::StringArrayValue texts;
            for (const char16_t* value : values) {
                texts.add(value);
            }
            collection->find(name)->setValue(texts);
        };
        set(u"a", {u"x", u"y"});
        set(u"y", {u"1"});
        set(u"x1", {u"nested"});
        set(u"w", {u"whole"});
        // A list, a nested name, a global, an unknown token (reported) and a whole-text token.
        set(u"T", {u"<$(a);$(x$(y));$(P);$(zz)>", u"$(w)"});
        // The texts are joined outside the run: the standard string's failures are the test's own.
        const kestrel::Value* value = nullptr;
        if (!run([&] { value = &collection->find(u"T")->getValue(); })) {
            EXPECT_EQ(joinedItems(*value), u"<x,y;nested;global P;$(zz)>|whole");
        }
        collection->_setContext(nullptr);
        context->parameters = nullptr;
    });
}

}  // namespace
