// Tests of the function factory: lookup and argument counts, declarations, Define's signatures,
// the extension gate, external functions and lookups while the registry changes.
#include "zqParser/FunctionFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Array;
using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::NumberNode;

// ---- Doubles

// The server configuration: only its store of named property lists is used.
class DeclarationServer final : public kestrel::test::UnusedServerConfigAndDB {
    KESTREL_CLASS(DeclarationServer, kestrel::kNoPool)

    static DeclarationServer* make() { return newInstance(); }

    // External::declare() writes the property "Functions" into this collection, and getXMLObject()
    // hands out the same one.
    Ptr<CPropertyCollection> declarations = CPropertyCollection::newInstance();

    using kestrel::test::UnusedServerConfigAndDB::getXMLObject;
    // A name that does not match returns false and leaves the caller's pointer as it was, so the
    // server looks as if it had no such list.
    bool getXMLObject(const char16_t* name, Ptr<kestrel::iPropertyCollection>& object, int) override {
        if (!WideString(name).equals(u"ServerKestrelScriptFunctionDecls")) {
            return false;
        }
        // The collection itself is handed out, not a snapshot, so a test may call declare() after
        // the server is in use and the next lookup sees the new list. The loops that declare anew
        // for each case depend on this.
        object = declarations.get();
        return true;
    }

private:
    // Construction and destruction are private, so a test cannot put the object on the stack. It
    // comes from make() and is held in a Ptr.
    DeclarationServer() = default;
    DeclarationServer(const DeclarationServer&) = default;
    ~DeclarationServer() override = default;
};

// A parse context with component parameters (null allowed) and a server (null allowed); with
// failParameters it refuses the parameters as a context without any does.
class GateContext final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(GateContext, kestrel::kNoPool)

    static GateContext* make() { return newInstance(); }

    Ptr<CPropertyCollection> parameters;
    Ptr<DeclarationServer> server;
    bool failParameters = false;

    // The two ways of having no parameters end differently: a null return makes the gate report an
    // unknown function, while this exception reaches the caller with its own message.
    kestrel::iPropertyCollection* _getComponentParameters() override {
        if (failParameters) {
            throw kestrel::Exception(u"Context component parameters are not defined");
        }
        return parameters.get();
    }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return server.get(); }

private:
    GateContext() = default;
    GateContext(const GateContext&) = default;
    ~GateContext() override = default;
};

KESTREL_DEFINE_CLASS(DeclarationServer, "Veltrane.test.zqParser.DeclarationServer", kestrel::iServerConfigAndDB)
KESTREL_DEFINE_CLASS(GateContext, "Veltrane.test.zqParser.GateContext", kestrel::iContext)

// What the last call of a test factory on this thread saw.
thread_local std::u16string g_lastName;
// Both records are per thread because the readers of the thread test run numberFactory at the same
// time. One string assigned by several threads would be a data race.
thread_local int g_lastLine = 0;

// A number node whose value is K, or the number of arguments for K -1.
template <int K>
zqRefCount<zqValueExprImp> numberFactory(std::int32_t line, zqExpressionVariableFactory&,
                                         const zqRefCount<zqBasicExpressionListImp>& arguments,
                                         const char16_t* name) {
    // The name is copied as text, so the record does not depend on the caller's pointer after the
    // factory returns.
    g_lastName = name;
    g_lastLine = line;
    // The node's value tells a test which factory ran. numberFactory<-1> called with two arguments
    // gives 2, while numberFactory<7> gives 7 for any number of arguments.
    return makeRef<NumberNode>(line, K == -1 ? static_cast<double>(arguments->Size()) : K);
}

// A built-in of this executable, registered while it loads as the library's built-ins are.
const zqFunctionRegistration g_loadedBuiltIn(u"ffLoadedAtStart", 1, 2, numberFactory<-1>);

// Fails while the node is being built. The line in its message is the one it was handed, so a test
// can see that the call's line arrived and that the text was passed on unchanged.
zqRefCount<zqValueExprImp> failingFactory(std::int32_t line, zqExpressionVariableFactory&,
                                          const zqRefCount<zqBasicExpressionListImp>&, const char16_t*) {
    throw kestrel::Exception(u"line %d, the node refused", line);
}

// The nodes hold 0, 1, 2 and so on, but the test factories look at the length of the list at most.
// A count of 0 gives an empty list, which is a legal argument list, unlike the null pointer passed
// in WhatTheFactoryRaisesAndAMissingListPassOn.
zqRefCount<zqBasicExpressionListImp> arguments(int count) {
    zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
    for (int i = 0; i < count; ++i) {
        list->Add(makeRef<NumberNode>(1, i));
    }
    return list;
}

// The value of the call's node, or its failure's first message.
std::string call(const char16_t* name, int count, zqExpressionVariableFactory& variables, int line = 3) {
    std::string result = "(nothing thrown)";
    try {
        // Lookup, count check and building happen in this one call and evaluation follows inside
        // the same try, so a failure at any of these steps comes back as text.
        zqRefCount<zqValueExprImp> node = zqFunctionFactory::GetFunctionByName(name, line, variables, arguments(count));
        kestrel::ExpressionContext context;
        // The cast to int makes the text "2" and not "2.000000", which is what std::to_string
        // prints for a double.
        result = std::to_string(static_cast<int>(node->AsDouble(context)));
    } catch (const kestrel::Exception& e) {
        result = narrow(e.what());
    }
    return result;
}

// The fixture does not reset the registry: what one test registers is still there for the next.
// Tests therefore use names of their own, beginning with "ff", and a new test should do the same.
class FunctionFactoryTest : public ::testing::Test {
protected:
    // With no context there is no server to ask for declarations, so a name missing from the
    // registry is simply unknown.
    zqExpressionVariableFactory m_noContext{nullptr};
};

// ---- Lookup and argument counts

TEST_F(FunctionFactoryTest, NamesAreFoundInAnyLetterCaseAndQuotedAsWritten) {
    // A maximum of -1 means no upper limit, which is why the same entry accepts both two arguments
    // and none below.
    zqFunctionFactory::RegisterFunction(u"ffLookup", 0, -1, numberFactory<-1>);
    EXPECT_EQ(call(u"FFLOOKUP", 2, m_noContext, 9), "2");
    // The factory receives the spelling of the call, not the one used to register the name.
    EXPECT_EQ(narrow(g_lastName.c_str()), "FFLOOKUP");
    EXPECT_EQ(g_lastLine, 9);
    EXPECT_EQ(call(u"fflookup", 0, m_noContext), "0");
    // One letter more than the registered name is enough to miss it, so a matching beginning does
    // not count as a match.
    EXPECT_EQ(call(u"ffLookUps", 0, m_noContext, 7), "line 7, Unknown function 'ffLookUps' found in expression.");
}

// The message has three forms. Equal bounds give one number, a maximum of -1 gives "or more", and
// other bounds give "0 to 2". The function is quoted as the call spelled it, so "ffCOUNT" appears
// although "ffCount" is registered.
TEST_F(FunctionFactoryTest, ArgumentCountsAreCheckedWithTheMessageOfTheEntrysShape) {
    struct Case {
        std::int32_t minimum;
        std::int32_t maximum;
        int given;
        const char* expected;
    };
    const Case cases[] = {
        // Exact count: too many and too few.
        {2, 2, 3, "line 4, The function 'ffCOUNT' requires 2 parameters."},
        {2, 2, 1, "line 4, The function 'ffCOUNT' requires 2 parameters."},
        {2, 2, 2, "2"},
        {0, 0, 1, "line 4, The function 'ffCOUNT' requires 0 parameters."},
        {0, 0, 0, "0"},
        // No maximum.
        {1, -1, 0, "line 4, The function 'ffCOUNT' requires 1 or more parameters."},
        {1, -1, 6, "6"},
        // A range: both ends are allowed.
        {0, 2, 3, "line 4, The function 'ffCOUNT' requires 0 to 2 parameters."},
        {1, 3, 0, "line 4, The function 'ffCOUNT' requires 1 to 3 parameters."},
        {1, 3, 1, "1"},
        {1, 3, 3, "3"},
    };
    for (const Case& each : cases) {
        // Registering the same name again replaces the counts of the previous case, so one name
        // can serve the whole table.
        zqFunctionFactory::RegisterFunction(u"ffCount", each.minimum, each.maximum, numberFactory<-1>);
        EXPECT_EQ(call(u"ffCOUNT", each.given, m_noContext, 4), each.expected)
            << each.minimum << ".." << each.maximum << " given " << each.given;
    }
}

// The registration object is a global of this file, so its constructor has put the name into the
// registry by the time a test body runs. No test registers this name itself.
TEST_F(FunctionFactoryTest, AStaticRegistrationIsThereBeforeAnyParse) {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"ffloadedatstart", minimum, maximum));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 2);
    EXPECT_GT(g_loadedBuiltIn.id, 0);
    EXPECT_EQ(call(u"ffLoadedAtStart", 2, m_noContext), "2");
}

TEST_F(FunctionFactoryTest, RegisteringAgainKeepsTheIdAndReplacesCountsAndFactory) {
    const std::int32_t first = zqFunctionFactory::RegisterFunction(u"ffAgain", 1, 1, numberFactory<5>);
    const std::int32_t next = zqFunctionFactory::RegisterFunction(u"ffAgainNext", 0, 0, numberFactory<5>);
    // Ids of new names follow one another. This holds only while nothing else registers a new name
    // between the two calls.
    EXPECT_EQ(next, first + 1);
    EXPECT_EQ(zqFunctionFactory::RegisterFunction(u"FFAGAIN", 0, 2, numberFactory<8>), first);
    // Neither registration uses -5, so the checks below can pass only if the lookup wrote both
    // values.
    std::int32_t minimum = -5;
    std::int32_t maximum = -5;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"ffagain", minimum, maximum));
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 2);
    // A call without arguments fits only the second registration (0 to 2, not exactly 1), and 8
    // comes from its factory, so counts and factory were replaced together.
    EXPECT_EQ(call(u"ffAgain", 0, m_noContext), "8");
}

TEST_F(FunctionFactoryTest, AnUnknownNameGivesNoCountsAndLeavesThemAlone) {
    // Two different start values also reveal one output being copied into the other.
    std::int32_t minimum = -5;
    std::int32_t maximum = -6;
    EXPECT_FALSE(zqFunctionFactory::GetNumArguments(u"ffNeverSeen", minimum, maximum));
    EXPECT_EQ(minimum, -5);
    EXPECT_EQ(maximum, -6);
}

TEST_F(FunctionFactoryTest, ADeclaredFunctionChecksItsCountsButCannotBeBuilt) {
    const std::int32_t id = zqFunctionFactory::DeclareFunction(u"ffDeclared", 1, 1, false);
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    ASSERT_TRUE(zqFunctionFactory::GetNumArguments(u"FFDECLARED", minimum, maximum));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 1);
    // The counts are checked before the missing factory is noticed: one argument gets as far as
    // "has not been implemented", while two arguments, in the call after this, fail on the count.
    EXPECT_EQ(call(u"ffDECLARED", 1, m_noContext, 2),
              "line 2, The function 'ffDECLARED' has not been implemented. Please contact HALCYRA Support.");
    EXPECT_EQ(call(u"ffDECLARED", 2, m_noContext, 2), "line 2, The function 'ffDECLARED' requires 1 parameters.");
    // Declaring a known name again, even in other letter case, returns the id it already has.
    EXPECT_EQ(zqFunctionFactory::DeclareFunction(u"ffdeclared", 0, 0, true), id);
}

TEST_F(FunctionFactoryTest, ADeclarationWithoutKeepTakesTheFactoryAway) {
    const std::int32_t id = zqFunctionFactory::RegisterFunction(u"ffShadowed", 0, 0, numberFactory<4>);
    // The last argument decides whether a factory already registered is kept. With true, only the
    // counts change, so the entry still builds its node with value 4.
    EXPECT_EQ(zqFunctionFactory::DeclareFunction(u"ffShadowed", 0, 3, true), id);
    EXPECT_EQ(call(u"ffShadowed", 0, m_noContext), "4");
    EXPECT_EQ(zqFunctionFactory::DeclareFunction(u"ffShadowed", 0, 3, false), id);
    // Three arguments fit the declared range of 0 to 3, so this failure can come only from the
    // missing factory and not from the count check.
    EXPECT_EQ(call(u"ffShadowed", 3, m_noContext, 1),
              "line 1, The function 'ffShadowed' has not been implemented. Please contact HALCYRA Support.");
}

TEST_F(FunctionFactoryTest, WhatTheFactoryRaisesAndAMissingListPassOn) {
    zqFunctionFactory::RegisterFunction(u"ffFailing", 0, 0, failingFactory);
    EXPECT_EQ(call(u"ffFailing", 0, m_noContext, 6), "line 6, the node refused");
    // A null list ends in an exception that the caller can catch, raised when the pointer is
    // dereferenced.
    EXPECT_EQ(failureOf([&] { zqFunctionFactory::GetFunctionByName(u"ffFailing", 6, m_noContext, nullptr); }),
              "Cannot dereference a NULL pointer");
}

// ---- Define

// Installs a factory per return type whose node's value names the type, for the life of the test.
class DefineTest : public FunctionFactoryTest {
protected:
    // Slot i keeps the previous factory of the type whose enumerator value is i + 1. The
    // destructor computes the type from the slot that way, so the order of these lines must follow
    // the enumerators.
    DefineTest() {
        m_saved[0] = zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::NoValue, numberFactory<1>);
        m_saved[1] = zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::Number, numberFactory<2>);
        m_saved[2] = zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::Text, numberFactory<3>);
        m_saved[3] = zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::TruthValue, numberFactory<4>);
        m_saved[4] = zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::PropertyValue, numberFactory<5>);
        m_saved[5] = zqFunctionFactory::SetDefinedFunctionFactory(zqFunctionFactory::Property, numberFactory<6>);
    }
    // The factories per return type are shared by the whole process. Without putting them back,
    // definitions made by later tests would still build these number nodes.
    ~DefineTest() override {
        for (int i = 0; i < 6; ++i) {
            zqFunctionFactory::SetDefinedFunctionFactory(static_cast<zqFunctionFactory::DefineType>(i + 1), m_saved[i]);
        }
    }

    // Returns "(nothing thrown)" when the definition is accepted, otherwise the message. The
    // default body serves tests that look only at the signature.
    static std::string define(const char16_t* signature, const char16_t* body = u"1") {
        return failureOf([&] { zqFunctionFactory::DefineFunction(WideString(signature), WideString(body)); });
    }

    // Gives the stored definition as body, colon and argument names, as in "x * x:x". Without
    // arguments the text ends at the colon, and "(none)" means that no definition is stored under
    // the name.
    static std::string names(const char16_t* name) {
        WideString body;
        Array<WideString> found;
        if (!zqFunctionFactory::FindDefineInfo(WideString(name), body, found)) {
            return "(none)";
        }
        std::string text = narrow(body.c_str()) + ":";
        for (std::uint32_t i = 0; i < found.getSize(); ++i) {
            text += (i > 0 ? "," : "") + narrow(found[i].c_str());
        }
        return text;
    }

private:
    zqNodeFactory m_saved[6] = {};
};

TEST_F(DefineTest, ADefinitionRegistersItsArgumentCountAndTheFactoryOfItsReturnType) {
    EXPECT_EQ(define(u"number ffSquare(number x)", u"x * x"), "(nothing thrown)");
    EXPECT_EQ(names(u"FFSQUARE"), "x * x:x");
    // The 2 is the mark of the factory for Number, not a square: the body "x * x" is not evaluated
    // here.
    EXPECT_EQ(call(u"ffSquare", 1, m_noContext), "2");
    EXPECT_EQ(call(u"ffSquare", 2, m_noContext, 5), "line 5, The function 'ffSquare' requires 1 parameters.");

    // Defined again: the later definition wins.
    EXPECT_EQ(define(u"String ffSquare(string  a,\tValue b, noderef c, BOOL d, boolean e)", u"a"),
              "(nothing thrown)");
    // Doubled spaces and the tab between the parts of the signature do not become part of the
    // argument names.
    EXPECT_EQ(names(u"ffSquare"), "a:a,b,c,d,e");
    // The return type is now String, so the mark changes from 2 to 3, and the count has grown from
    // one to five.
    EXPECT_EQ(call(u"ffSquare", 5, m_noContext), "3");
}

// Several type names share a factory: void and None give 1, bool and Boolean give 4, value and
// NodeRef give 5. The blank inside "ffTypeB( )" counts as no argument, since the call without
// arguments succeeds.
TEST_F(DefineTest, EveryReturnTypeNameChoosesItsFactory) {
    struct Case {
        const char16_t* signature;
        const char16_t* name;
        const char* value;
    };
    const Case cases[] = {
        {u"void ffTypeA()", u"ffTypeA", "1"},        {u"None ffTypeB( )", u"ffTypeB", "1"},
        {u"NUMBER ffTypeC()", u"ffTypeC", "2"},      {u"string ffTypeD()", u"ffTypeD", "3"},
        {u"bool ffTypeE()", u"ffTypeE", "4"},        {u"Boolean ffTypeF()", u"ffTypeF", "4"},
        {u"value ffTypeG()", u"ffTypeG", "5"},       {u"NodeRef ffTypeH()", u"ffTypeH", "5"},
        {u"property ffTypeI()", u"ffTypeI", "6"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(define(each.signature), "(nothing thrown)") << narrow(each.signature);
        EXPECT_EQ(call(each.name, 0, m_noContext), each.value) << narrow(each.signature);
    }
}

// A type can be legal in one place and not in the other: property and void may be returned but not
// taken as arguments, so the two messages list different legal values.
TEST_F(DefineTest, BadSignaturesFailWithTheirMessageAndRegisterNothing) {
    struct Case {
        const char16_t* signature;
        const char* expected;
    };
    const Case cases[] = {
        {u"", "Did not find space between return type and name. Format for define is: <rettype> <name>(type1 arg1[, "
              "...])"},
        {u"numberffBad()", "Did not find space between return type and name. Format for define is: "
                                   "<rettype> <name>(type1 arg1[, ...])"},
        {u"integer ffBad()", "Return type for define is not legal: integer. Legal values are: Void, String, Boolean, "
                             "Value, Property, Number or NodeRef"},
        {u"number ffBad", "Did not find opening parenthesis. Format for define is: <rettype> <name>(type1 arg1[, "
                          "...])"},
        // The argument's type has no name after it.
        {u"number ffBad(number)", "Did not find space between argtype and argname. Format for define is: <rettype> "
                                  "<name>(type1 arg1[, ...])"},
        // A comma with nothing after it.
        {u"number ffBad(number a, )", "Did not find space between argtype and argname. Format for define is: "
                                      "<rettype> <name>(type1 arg1[, ...])"},
        {u"number ffBad(number a", "Did not find closing parenthesis. Format for define is: <rettype> <name>(type1 "
                                   "arg1[, ...])"},
        {u"number ffBad(property p)", "Argument type for p is not legal: property. Legal values are: String, "
                                      "Boolean, Value, Number or NodeRef"},
        {u"number ffBad(number a, void v)", "Argument type for v is not legal: void. Legal values are: String, "
                                            "Boolean, Value, Number or NodeRef"},
        {u"number ffBad(None n)", "Argument type for n is not legal: None. Legal values are: String, Boolean, "
                                  "Value, Number or NodeRef"},
        {u"number ffBad(blob b)", "Argument type for b is not legal: blob. Legal values are: String, Boolean, "
                                  "Value, Number or NodeRef"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(define(each.signature), each.expected) << narrow(each.signature);
    }
    // Some of the signatures fail only at their second argument, after a good first one. The name
    // must still be absent here, so nothing may be registered until the whole signature has been
    // read.
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    EXPECT_FALSE(zqFunctionFactory::GetNumArguments(u"ffBad", minimum, maximum));
    EXPECT_EQ(names(u"ffBad"), "(none)");
}

TEST_F(DefineTest, BuiltInAndDeclaredNamesCannotBeRedefined) {
    zqFunctionFactory::RegisterFunction(u"ffBuiltIn", 1, 1, numberFactory<9>);
    // A declared name has no factory, yet it is as closed to definitions as a built-in. Only names
    // that came from a definition can be defined again, as ffSquare is above.
    zqFunctionFactory::DeclareFunction(u"ffOnlyDeclared", 1, 1, false);
    // The name is refused before the arguments are read.
    EXPECT_EQ(define(u"number FFBUILTIN(blob x)"), "Cannot redefine built-in KestrelScript function FFBUILTIN");
    EXPECT_EQ(define(u"void ffOnlyDeclared()"), "Cannot redefine built-in KestrelScript function ffOnlyDeclared");
    // The refused definition has left the built-in's factory in place and, as the next check
    // shows, has stored no body or argument names.
    EXPECT_EQ(call(u"ffBuiltIn", 1, m_noContext), "9");
    EXPECT_EQ(names(u"ffBuiltIn"), "(none)");
}

TEST_F(DefineTest, TypeNamesAreReadWithoutRegardToLetterCase) {
    struct Case {
        const char16_t* text;
        zqFunctionFactory::DefineType type;
    };
    const Case cases[] = {
        {u"NUMBER", zqFunctionFactory::Number},     {u"Void", zqFunctionFactory::NoValue},
        {u"none", zqFunctionFactory::NoValue},      {u"VALUE", zqFunctionFactory::PropertyValue},
        {u"noderef", zqFunctionFactory::PropertyValue}, {u"String", zqFunctionFactory::Text},
        {u"bool", zqFunctionFactory::TruthValue},   {u"BOOLEAN", zqFunctionFactory::TruthValue},
        {u"Property", zqFunctionFactory::Property},
        // Not legal: other words, a type with white space, no text.
        {u"integer", zqFunctionFactory::NotLegal},  {u" number", zqFunctionFactory::NotLegal},
        {u"", zqFunctionFactory::NotLegal},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(zqFunctionFactory::FindDefineType(WideString(each.text)), each.type) << narrow(each.text);
    }
    EXPECT_EQ(zqFunctionFactory::FindDefineType(WideString()), zqFunctionFactory::NotLegal);
}

TEST_F(FunctionFactoryTest, DefineInfoIsReplacedWhole) {
    Array<WideString> two;
    two.add(WideString(u"a"));
    two.add(WideString(u"b"));
    zqFunctionFactory::RegisterDefineInfo(WideString(u"ffInfo"), WideString(u"a + b"), two);
    // The second entry has no arguments, so names merged with those of the first, or left over
    // from it, would show in the size below. The other letter case must reach the same entry.
    zqFunctionFactory::RegisterDefineInfo(WideString(u"FFINFO"), WideString(u"0"), Array<WideString>());
    WideString body;
    Array<WideString> found;
    ASSERT_TRUE(zqFunctionFactory::FindDefineInfo(WideString(u"ffinfo"), body, found));
    EXPECT_EQ(narrow(body.c_str()), "0");
    EXPECT_EQ(found.getSize(), 0u);
}

// ---- The extension gate

struct Gate : FunctionFactoryTest {
    // The order of these two members matters: the variable factory is built from the context
    // pointer, so the context must be constructed first.
    Ptr<GateContext> context = GateContext::make();
    zqExpressionVariableFactory variables{context.get()};

    // The gate is given no line number, so its messages lack the "line n, " that lookups put in
    // front.
    std::string check(const char16_t* name) {
        return failureOf([&] { zqFunctionFactory::CheckUnsupportedFunction(name, variables); });
    }
};

TEST_F(Gate, ANameMustBeOneItemOfTheExtensionsList) {
    struct Case {
        const char16_t* list;
        const char16_t* name;
        bool allowed;
    };
    const Case cases[] = {
        {u"FileOpen,DataIsNew", u"dataisnew", true},
        {u"FileOpen, Define", u"Define", true},
        {u"FileOpen;Define\nReturnData", u"RETURNDATA", true},
        {u"\"Define\",FileRead", u"Define", true},
        // Only whole items count: a name inside a longer one, or a part of one, does not.
        {u"Undefined", u"Define", false},
        {u"FileOpen", u"File", false},
        {u"DataSetIsNew", u"DataIsNew", false},
        {u"FileOpen,", u"", false},
        {u"", u"Define", false},
    };
    for (const Case& each : cases) {
        // A fresh collection for each case keeps the list of the previous one from allowing a name
        // by accident.
        context->parameters = CPropertyCollection::newInstance();
        context->parameters->define(u"KestrelScript Extensions", each.list, 0);
        const std::string expected =
            each.allowed ? "(nothing thrown)" : "Unknown function '" + narrow(each.name) + "' found in expression.";
        EXPECT_EQ(check(each.name), expected) << narrow(each.list) << " / " << narrow(each.name);
    }
}

TEST_F(Gate, AParameterOfSeveralValuesListsEachOfThem) {
    kestrel::StringArrayValue values;
    values.getArray().add(WideString(u"FileOpen"));
    // A single value may itself be a list. Together the two values give the items FileOpen, Define
    // and FileRead.
    values.getArray().add(WideString(u"Define, FileRead"));
    context->parameters = CPropertyCollection::newInstance();
    context->parameters->define(u"KestrelScript Extensions", values, 0);
    EXPECT_EQ(check(u"fileread"), "(nothing thrown)");
    EXPECT_EQ(check(u"define"), "(nothing thrown)");
    EXPECT_EQ(check(u"FileClose"), "Unknown function 'FileClose' found in expression.");
}

TEST_F(Gate, WithoutContextParameterOrParametersNothingIsAllowed) {
    zqExpressionVariableFactory none(nullptr);
    EXPECT_EQ(failureOf([&] { zqFunctionFactory::CheckUnsupportedFunction(u"Define", none); }),
              "Unknown function 'Define' found in expression.");
    EXPECT_EQ(check(u"Define"), "Unknown function 'Define' found in expression.");
    context->parameters = CPropertyCollection::newInstance();
    // The wanted name stands here as the value of another parameter, which must not open the gate.
    context->parameters->define(u"Other", u"Define", 0);
    EXPECT_EQ(check(u"Define"), "Unknown function 'Define' found in expression.");
    context->failParameters = true;
    // The context's own exception comes through and is not turned into "Unknown function".
    EXPECT_EQ(check(u"Define"), "Context component parameters are not defined");
}

// ---- External functions

// Declarations of the server; making an instance of the class stands for loading its library,
// which registers what registers names.
struct External : FunctionFactoryTest {
    Ptr<GateContext> context = GateContext::make();
    zqExpressionVariableFactory variables{context.get()};
    int made = 0;
    // Holds pointers, not copies of the names. The tests fill it with string literals, which live
    // as long as the program.
    std::vector<const char16_t*> registers;
    // The callback changes made and reads registers through this. As the last member, library is
    // destroyed before both, so they outlive the callback it holds.
    kestrel::test::ScopedClass library{kestrel::ClassTag(u"Veltrane.test.zqParser.ExternalLibrary"), [this] {
                                           ++made;
                                           for (const char16_t* name : registers) {
                                               zqFunctionFactory::RegisterFunction(name, 0, 1, numberFactory<7>);
                                           }
                                           // The kind of object does not matter to these tests; a
                                           // string value stands in for the library's instance.
                                           // What counts is that making it ran the registrations
                                           // above.
                                           return static_cast<kestrel::Object*>(kestrel::StringValue::newInstance());
                                       }};

    // The server starts with an empty store. Until a test calls declare(), it is a server without
    // any function declarations.
    External() { context->server = DeclarationServer::make(); }

    // Each text is one declaration with parts separated by commas: the function's name comes first
    // and the class to make is the fourth part. A later call replaces the list of an earlier one.
    void declare(std::initializer_list<const char16_t*> texts) {
        kestrel::StringArrayValue list;
        for (const char16_t* text : texts) {
            list.getArray().add(WideString(text));
        }
        context->server->declarations->define(u"Functions", list, 0);
    }
};

TEST_F(External, AnUnknownNameIsLoadedFromTheClassItsDeclarationNames) {
    registers = {u"ffExternal", u"ffExternalOther"};
    // The first declaration has only three parts. It must be passed over without ending the
    // search, or the second would not be reached.
    declare({u"ffTooShort,a,b", u"ffExternal,number,(),Veltrane.test.zqParser.ExternalLibrary"});
    EXPECT_EQ(call(u"FFEXTERNAL", 1, variables), "7");
    EXPECT_EQ(made, 1);
    // The library's other functions came with it.
    EXPECT_EQ(call(u"ffExternalOther", 0, variables), "7");
    // The count stays at 1 because the second name was already in the registry, so its lookup did
    // not go back to the declarations.
    EXPECT_EQ(made, 1);
}

TEST_F(External, ADeclarationThatBringsNoFunctionLeavesTheNameUnknown) {
    struct Case {
        const char16_t* declaration;
        int made;
    };
    const Case cases[] = {
        // The class is made but does not register the name.
        {u"ffExtMissing,a,b,Veltrane.test.zqParser.ExternalLibrary", 1},
        // No class of that name anywhere, and names that are no plain class names.
        {u"ffExtMissing,a,b,Veltrane.test.zqParser.NoSuchLibrary", 0},
        {u"ffExtMissing,a,b,../../tmp/evil", 0},
        {u"ffExtMissing,a,b,/tmp/evil.so", 0},
        // Too few parts: skipped.
        {u"ffExtMissing,a,Veltrane.test.zqParser.ExternalLibrary", 0},
    };
    for (const Case& each : cases) {
        // The count shows how far a declaration got: 1 means its class was made, 0 that it was
        // dropped before that. Since registers is empty in this test, the name stays unknown from
        // case to case.
        made = 0;
        declare({each.declaration});
        EXPECT_EQ(call(u"ffExtMissing", 0, variables, 8), "line 8, Unknown function 'ffExtMissing' found in expression.")
            << narrow(each.declaration);
        EXPECT_EQ(made, each.made) << narrow(each.declaration);
    }
}

TEST_F(External, TheFirstMatchingDeclarationDecides) {
    // The library would register the name if the second declaration were tried. A count of 0 at
    // the end therefore proves that the search stopped at the first match, although its class does
    // not exist.
    registers = {u"ffExtFirst"};
    declare({u"ffExtFirst,a,b,Veltrane.test.zqParser.NoSuchLibrary",
             u"ffExtFirst,a,b,Veltrane.test.zqParser.ExternalLibrary"});
    EXPECT_EQ(call(u"ffExtFirst", 0, variables, 2), "line 2, Unknown function 'ffExtFirst' found in expression.");
    EXPECT_EQ(made, 0);
}

TEST_F(External, WithoutServerOrDeclarationsNothingIsLoaded) {
    // The library is ready to supply the name, so a lookup that reached it would succeed and show
    // in made. The first call has a server without declarations, the second has no server.
    registers = {u"ffExtNoServer"};
    EXPECT_EQ(call(u"ffExtNoServer", 0, variables, 1), "line 1, Unknown function 'ffExtNoServer' found in expression.");
    context->server = nullptr;
    EXPECT_EQ(call(u"ffExtNoServer", 0, variables, 1), "line 1, Unknown function 'ffExtNoServer' found in expression.");
    EXPECT_EQ(made, 0);
}

// ---- Threads

// Parses on several threads look functions up while another thread defines, declares and
// registers new names, which makes the registry grow under them.
TEST(FunctionFactory, ThreadsLookUpWhileTheRegistryChanges) {
    // Registered before the first reader starts and not touched again, so a reader may expect the
    // same counts and value on each pass.
    zqFunctionFactory::RegisterFunction(u"ffSteady", 1, 1, numberFactory<-1>);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        // Each reader has its own variable factory, so the threads share only the registry and the
        // two atomics. Mismatches are counted and judged once, after the join.
        readers.emplace_back([&] {
            zqExpressionVariableFactory variables(nullptr);
            while (!done.load()) {
                std::int32_t minimum = 0;
                std::int32_t maximum = 0;
                if (!zqFunctionFactory::GetNumArguments(u"FFSTEADY", minimum, maximum) || minimum != 1 ||
                    maximum != 1) {
                    ++wrong;
                }
                if (call(u"ffSteady", 1, variables) != "1") {
                    ++wrong;
                }
                WideString body;
                Array<WideString> names;
                // The result is ignored because the name appears only in round 5 of the writer, so
                // both answers are right. The call is there to copy a definition out while others
                // are being stored.
                zqFunctionFactory::FindDefineInfo(WideString(u"ffThreadDefined5"), body, names);
            }
        });
    }
    // Each round adds two names, one defined and one declared, and then registers a factory over
    // the declared one. That makes 600 new entries and 300 replacements while the readers search.
    for (int i = 0; i < 300; ++i) {
        const std::string suffix = std::to_string(i);
        const std::u16string defined = u"number ffThreadDefined" + std::u16string(suffix.begin(), suffix.end()) + u"(number a)";
        const std::u16string declared = u"ffThreadDeclared" + std::u16string(suffix.begin(), suffix.end());
        zqFunctionFactory::DefineFunction(WideString(defined.c_str()), WideString(u"a"));
        zqFunctionFactory::DeclareFunction(declared.c_str(), 0, 1, false);
        zqFunctionFactory::RegisterFunction(declared.c_str(), 0, 1, numberFactory<1>);
    }
    // The flag must be set before the joins, since the readers loop until they see it. The joins
    // in turn must come before the end of the test, because the readers use its local variables by
    // reference.
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
