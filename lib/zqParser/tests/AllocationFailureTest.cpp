// Defining functions and filling the expression cache with their allocations failing in turn:
// every pass ends in a clean error, keeps no block, and leaves the registry or the cache whole.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ExpressionCache.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::Array;
using kestrel::WideString;
using kestrel::test::failEachAllocation;
using kestrel::test::FailingRun;
using zqParserTest::narrow;

// "<minimum>..<maximum> <body>:<names>" of a defined function, or "(none)" for parts it lacks.
std::string definition(const char16_t* name) {
    std::string text;
    std::int32_t minimum = -1;
    std::int32_t maximum = -1;
    text += zqFunctionFactory::GetNumArguments(name, minimum, maximum)
                ? std::to_string(minimum) + ".." + std::to_string(maximum)
                : "(none)";
    WideString body;
    Array<WideString> names;
    if (!zqFunctionFactory::FindDefineInfo(WideString(name), body, names)) {
        return text + " (none)";
    }
    text += " " + narrow(body.c_str()) + ":";
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        text += (i > 0 ? "," : "") + narrow(names[i].c_str());
    }
    return text;
}

TEST(AllocationFailure, ARedefinitionReplacesTheWholeDefinitionOrNothing) {
    failEachAllocation([](FailingRun& run) {
        zqFunctionFactory::DefineFunction(WideString(u"number ffAllocRedefined(number x)"), WideString(u"x"));
        const bool failed = run([] {
            zqFunctionFactory::DefineFunction(WideString(u"string ffAllocRedefined(string a, value b)"),
                                              WideString(u"a"));
        });
        EXPECT_EQ(definition(u"ffAllocRedefined"), failed ? "1..1 x:x" : "2..2 a:a,b") << "pass " << run.n();
        // Back as the pass found it, so that what the registry keeps is the same after every pass.
        zqFunctionFactory::DefineFunction(WideString(u"number ffAllocRedefined(number x)"), WideString(u"x"));
    });
}

TEST(AllocationFailure, ANewDefinitionThatFailsLeavesNoTrace) {
    for (std::uint64_t n = 1;; ++n) {
        const std::string suffix = std::to_string(n);
        const std::u16string name = u"ffAllocNew" + std::u16string(suffix.begin(), suffix.end());
        const WideString signature((u"number " + name + u"(number x, string y)").c_str());
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        bool failed = false;
        try {
            zqFunctionFactory::DefineFunction(signature, WideString(u"x"));
        } catch (const kestrel::Exception&) {
            failed = true;
        }
        kestrel::AllocFailure::failNth(0);
        kestrel::AllocFailure::stop();
        if (!failed) {
            EXPECT_EQ(definition(name.c_str()), "2..2 x:x,y");
            break;
        }
        // Nothing half made: the name is unknown, so the same definition is not refused later.
        EXPECT_EQ(definition(name.c_str()), "(none) (none)") << "failing allocation " << n;
        zqFunctionFactory::DefineFunction(signature, WideString(u"x"));
        EXPECT_EQ(definition(name.c_str()), "2..2 x:x,y") << "failing allocation " << n;
    }
}

kestrel::Ptr<zqExpressionListImp> parseText(const WideString& text, kestrel::iContext*) {
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionListImp::newInstance();
    script->Add(makeRef<zqParserTest::TextNode>(1, text.c_str()));
    return script;
}

TEST(AllocationFailure, TheExpressionCacheHoldsTheNewListOrNothing) {
    const zqCacheParseFunction saved = CExpressionCache::SetParseFunction(parseText);
    Array<WideString> older;
    older.add(WideString(u"old"));
    Array<WideString> newer;
    newer.add(WideString(u"a"));
    newer.add(WideString(u"b"));
    failEachAllocation([&](FailingRun& run) {
        CExpressionCache cache;
        cache.SetValues(nullptr, older);
        const bool failed = run([&] { cache.SetValues(nullptr, newer); });
        kestrel::ExpressionContext context;
        if (failed) {
            EXPECT_EQ(cache.GetNumberOfExpressions(), 0u) << "pass " << run.n();
        } else {
            ASSERT_EQ(cache.GetNumberOfExpressions(), 2u);
            EXPECT_EQ(narrow(cache.GetExpressionAt(1)->getString(context).c_str()), "b");
        }
    });
    CExpressionCache::SetParseFunction(saved);
}

// A parse either hands out the whole script or fails cleanly; whatever it built on the way goes.
TEST(AllocationFailure, AParseGivesTheWholeScriptOrAnError) {
    const WideString text(u"#s := 0; for #i in reverse 3 .. 1 loop #s += #i; end loop;\n"
                          u"if #s > 1 then #t := \"a\\t\" . 'b'; else #t := ''; end if; #s + 1 - -2");
    failEachAllocation([&](FailingRun& run) {
        kestrel::Ptr<zqExpressionListImp> script;
        const bool failed = run([&] { script = zqExpressionParser::ParseExpression(text, nullptr); });
        if (!failed) {
            kestrel::ExpressionContext context;
            EXPECT_EQ(script->getDouble(context), 9.0) << "pass " << run.n();
        }
    });
}

// A bad script fails with all its messages, or for the allocation alone, and leaves nothing behind.
TEST(AllocationFailure, ABadScriptReportsAllItsMessagesOrAnAllocationFailure) {
    const WideString text(u"a := ;\nif b then c := 1 end if;\nx := \"\r\" + (1;\n d := !");
    failEachAllocation([&](FailingRun& run) {
        run([&] {
            try {
                zqExpressionParser::ParseExpression(text, nullptr);
            } catch (const kestrel::Exception&) {
                // The script's own failure is the complete outcome; only a failed allocation passes.
                if (kestrel::AllocFailure::hasFailed()) {
                    throw;
                }
            }
        });
    });
    EXPECT_EQ(zqParserTest::failureOf([&] { zqExpressionParser::ParseExpression(text, nullptr); }),
              "line 1:6: unexpected token: ;\nline 2:6: unexpected token: then\nline 2:18: unexpected token: end\n"
              "line 3, Unexpected newline in literal string.\nline 4:7: expecting a right paren ')', found ';'\n"
              "line 5:7: unexpected char: '!'\n");
}

// A check either collects all ten messages of the text or fails cleanly, keeping nothing of its own.
TEST(AllocationFailure, ACheckCollectsItsMessagesOrFailsCleanly) {
    const WideString text(u"break; ElseIf := f(1);\nwhile x loop y := \"\\q\"; end;\nx is between 1 10; a := !");
    failEachAllocation([&](FailingRun& run) {
        Array<WideString> messages;
        bool failed = false;
        if (!run([&] { failed = zqExpressionParser::CheckExpression(text, messages); })) {
            EXPECT_TRUE(failed);
            EXPECT_EQ(messages.getSize(), 10u) << "pass " << run.n();
        }
    });
}


// Every rule of the grammar, its recovery from errors and a defined function's call, parsed (and the
// good ones run) with each allocation failing in turn: a parse hands out its whole script or fails
// cleanly, and keeps nothing of what it built on the way.
TEST(AllocationFailure, EveryRuleParsesWhollyOrFailsCleanly) {
    zqFunctionFactory::DefineFunction(WideString(u"number ffAllocDefined(number x, string y)"),
                                      WideString(u"#z := x; y . #z"));
    const char16_t* const scripts[] = {
        // Loops, blocks, break and return.
        u"#i := 0; while #i < 3 loop #i++; if #i > 1 then break; end if; end loop; "
        u"foreach #x in #i loop #n += 1; end loop; return #i",
        // Indexes, prefix and postfix updates, every assignment.
        u"#a[1][2] := 'x'; ++#a[1][2]; --#a[1]; #a[1]--; #b .= 'c'; #b -= 1; #b *= 2; #b /= 3",
        // The keyword tests, conditional, modulo and the variables of every sigil.
        u"#x is not case like 'a*' or #y between 1 and 2 and #z is defined and #w unique or "
        u"#x nocase rlike 'a' or #x ne 'c' or (@g ? %l % 3 : x)",
        // Comments, numbers and joined double-quoted strings.
        u"/* c */ 1 + .5 + 1e3 + 2.5E-2 . \"y\" \"z\" // d\n",
        // Errors that each rule recovers from.
        u"1 + ; if then; for #i in 1 .. loop end loop; #a[; f(; x is; 1 ? 2",
        // A function the factory does not know, and a lexical error.
        u"nosuchfunction(1); 'unterminated",
        // A defined function's call, bound when it runs.
        u"ffAllocDefined(1, 'a')",
    };
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(narrow(script));
        const WideString text(script);
        failEachAllocation([&](FailingRun& run) {
            run([&] {
                try {
                    Array<WideString> names;
                    zqPropertyUseMap uses(31);
                    kestrel::Ptr<zqExpressionListImp> parsed =
                        zqExpressionParser::ParseExpression(text, nullptr, &names, &uses);
                    kestrel::ExpressionContext context;
                    parsed->getString(context);
                } catch (const kestrel::Exception&) {
                    // A script's own failure is a complete outcome; only a failed allocation passes.
                    if (kestrel::AllocFailure::hasFailed()) {
                        throw;
                    }
                }
            });
        });
    }
}

}  // namespace
