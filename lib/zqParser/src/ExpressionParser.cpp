// zqExpressionParser: parsing script texts into parsed scripts, function declarations, and the
// parse step of the expression cache.
#include "zqParser/ExpressionParser.h"

#include <antlr/ANTLRException.hpp>

#include <new>

#include "CheckScriptParser.h"
#include "KestrelHash.h"
#include "ReportingLexers.h"
#include "ScriptParser.h"
#include "WideStringInputBuffer.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iContext.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/EvaluationSupport.h"
#include "zqParser/ExpressionCache.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

// Turns script texts into runnable expression lists, checks texts for syntax errors and declares
// functions. The parsing entry points meet in one parse function that gathers syntax messages into
// a single failure and hands the finished list its variables. CheckExpression uses a separate
// checking parser and answers with messages instead of a failure. Loading the library installs
// parseForCache as the expression cache's parse step.
KESTREL_DEFINE_CLASS(zqExpressionParser, kestrel::kExpressionParserClassTag, kestrel::iExpressionParser)

namespace {

using kestrel::Array;
using kestrel::WideString;

enum class StartRule { Script, ExpressionList };

// One parse: the input, lexer, parser and variables live only for this call. Syntax messages are
// collected and become one failure at the end; a core exception from building a node passes on
// at once.
kestrel::Ptr<zqExpressionListImp> parse(const WideString& text, kestrel::iContext* context, StartRule rule,
                                        Array<WideString>* functionNames, zqPropertyUseMap* uses) {
    zqExpressionVariableFactory variables(context);
    // The map may be null, as it is for a plain statement list; ExpressionUsesDataProperties
    // passes one to learn what the text uses.
    variables.SetPropertyUseMap(uses);
    Array<WideString> messages;
    WideStringInputBuffer input(text.c_str());
    ReportingScriptLexer lexer(input, messages);
    ReportingScriptParser parser(lexer, messages);
    parser.setFunctionNames(functionNames);
    kestrel::Ptr<zqExpressionListImp> list;
    try {
        list = rule == StartRule::Script ? parser.script(variables) : parser.expressionList(variables);
    } catch (const antlr::ANTLRException& error) {
        // A lexical error, or a failure of the runtime itself, ends the parse with what it says.
        parser.reportError(error.toString());
    } catch (const zqExpressionUnboundException& unbound) {
        // An unbound variable met while nodes are built leaves here as a core exception, so a
        // caller that catches kestrel::Exception, such as ExpressionUsesDataProperties, sees it
        // like a syntax failure.
        WideString report;
        zqComposeUndefinedPropertyReport(unbound, report);
        throw kestrel::Exception(u"%ls", report.c_str());
    }
    parser.setFunctionNames(nullptr);
    // Lexer and parser write into the same message array, so the report keeps the order in which
    // they spoke, one message to a line: "a" and "b" give "a\nb\n".
    if (lexer.failed() || parser.failed()) {
        WideString report;
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            report += messages[i];
            report += u"\n";
        }
        throw kestrel::Exception(u"%ls", report.c_str());
    }
    if (list.get() == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    // The list must own the variables before it runs: at the start of a run it goes through this
    // array to drop the bindings of the previous record. The array is counted and so outlives the
    // factory, which ends with this call.
    list->SetVariables(variables.GetVariables());
    return list;
}

// The runtime's own containers report a failed allocation as std::bad_alloc.
template <class Body>
decltype(auto) reportingMemory(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, 0);
    }
}

// The cache calls its parse step with a text and a context. A function pointer carries no default
// arguments, so this wrapper supplies ParseExpression's other two.
kestrel::Ptr<zqExpressionListImp> parseForCache(const WideString& text, kestrel::iContext* context) {
    return zqExpressionParser::ParseExpression(text, context);
}

// Installs the expression cache's parse step when the library loads.
[[maybe_unused]] const bool parseStepInstalled = (CExpressionCache::SetParseFunction(parseForCache), true);

}  // namespace

kestrel::Ptr<zqExpressionListImp> zqExpressionParser::ParseExpression(const WideString& text,
                                                                      kestrel::iContext* context,
                                                                      Array<WideString>* functionNames,
                                                                      zqPropertyUseMap* uses) {
    return reportingMemory([&] { return parse(text, context, StartRule::Script, functionNames, uses); });
}

kestrel::Ptr<zqExpressionListImp> zqExpressionParser::ParseExpressionList(const WideString& text,
                                                                          kestrel::iContext* context) {
    return reportingMemory([&] { return parse(text, context, StartRule::ExpressionList, nullptr, nullptr); });
}

void zqExpressionParser::ParseSingleExpression(kestrel::Ptr<kestrel::iExpression>& out, const WideString& text,
                                               kestrel::iContext* context) {
    kestrel::Ptr<zqExpressionListImp> list = ParseExpression(text, context);
    if (list.get() == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    out = static_cast<kestrel::iExpression*>(list.get());
}

// The pointer returned is borrowed: m_expression holds the script until the next call replaces it.
// It is emptied first, so a parse that fails leaves no earlier script behind.
kestrel::iExpression* zqExpressionParser::parseExpression(WideString& script, kestrel::iContext* context) {
    m_expression = nullptr;
    ParseSingleExpression(m_expression, script, context);
    return m_expression.get();
}

// Answers whether a script reads the data record: it does when a parsed variable is local, or else
// when the use map has an entry "property". A text that does not parse answers false.
bool zqExpressionParser::ExpressionUsesDataProperties(const WideString& text) {
    bool uses = false;
    kestrel::guardedCatch(u"zqExpressionParser", u"ExpressionUsesDataProperties", [&] {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kValidationContextClassTag));
        auto* context = static_cast<kestrel::iContext*>(made->findAs(kestrel::iContext::Tag()));
        if (context == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        // The counted holder takes the context before the first owner releases it, so the object
        // has an owner throughout. If the interface is not found, the first owner still has the
        // object when the exception leaves.
        const kestrel::Ptr<kestrel::iContext> held(context);
        made.release();
        zqPropertyUseMap map(31);
        kestrel::Ptr<zqExpressionListImp> script;
        try {
            script = ParseExpression(text, context, nullptr, &map);
        } catch (const kestrel::Exception&) {
            // This leaves the lambda, not the method; uses is still false.
            return;
        }
        const zqRefCount<zqVariableArray> variables = script->GetVariables();
        for (std::uint32_t i = 0; variables && i < variables->getSize(); ++i) {
            if ((*variables)[i]->IsLocal()) {
                uses = true;
                return;
            }
        }
        uses = map.find(WideString(u"property")) != map.end();
    });
    return uses;
}

bool zqExpressionParser::CheckExpressionForErrors(WideString& script, Array<WideString>& messages) {
    return CheckExpression(script, messages);
}

void zqExpressionParser::DeclareFunctions(const Array<WideString>& declarations) {
    for (std::uint32_t i = 0; i < declarations.getSize(); ++i) {
        Array<WideString> parts;
        kestrel::util::singleStringToMultipleStrings(declarations[i].c_str(), u",", parts, false);
        // A declaration reads "name,minimum,maximum": "Foo,1,3" declares Foo with 1 and 3 as its
        // bounds. One with fewer than three parts is passed over, and parts after the third are
        // ignored.
        if (parts.getSize() < 3) {
            continue;
        }
        const int minimum = kestrel::util::stringToInteger(parts[1].c_str(), nullptr, true);
        const int maximum = kestrel::util::stringToInteger(parts[2].c_str(), nullptr, true);
        zqFunctionFactory::DeclareFunction(parts[0].c_str(), minimum, maximum, true);
    }
}

// Every handle table of the scripts goes, with the pool of their keys.
void zqExpressionParser::clearHashMaps() { KestrelHashHandles::Reset(); }

// Returns true when errors were found, not when the text is good. Messages of an earlier check are
// dropped first. The check builds no variables and needs no context, so an undefined property is
// not reported here.
bool zqExpressionParser::CheckExpression(const WideString& text, Array<WideString>& messages) {
    messages.resize(0);
    return reportingMemory([&] {
        WideStringInputBuffer input(text.c_str());
        ReportingCheckScriptLexer lexer(input, messages);
        ReportingCheckScriptParser parser(lexer, messages);
        try {
            parser.script();
        } catch (const antlr::ANTLRException& error) {
            // A lexical error, or nesting beyond the limit, ends the check with what it says.
            parser.reportError(error.toString());
        }
        return lexer.failed() || parser.failed();
    });
}
