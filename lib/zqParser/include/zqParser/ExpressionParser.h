// zqExpressionParser: the entry point that turns KestrelScript text into parsed scripts.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/iExpression.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"

namespace kestrel {
struct iContext;
}

// Every parse is self-contained: it makes its own input, lexer, parser and variables and keeps
// nothing once it returns. A syntax or lexical error fails the parse with one kestrel::Exception
// whose message lists every error message of the text in order, each followed by a newline; an
// unknown function, a wrong number of arguments and an unbindable name end the parse at once with
// their own message. The class is created by its tag kestrel::kExpressionParserClassTag for those
// who reach the parser through kestrel::iExpressionParser.
class zqExpressionParser : public kestrel::iExpressionParser {
    KESTREL_CLASS(zqExpressionParser, kestrel::kNoPool)
public:
    zqExpressionParser() = default;
    // Shares the expression held from the last parseExpression.
    zqExpressionParser(const zqExpressionParser& other)
        : kestrel::CountedObject(other), kestrel::iExpressionParser(other), m_expression(other.m_expression) {}
    zqExpressionParser& operator=(const zqExpressionParser&) = delete;

    // Statements separated by ";". The names of the functions called are appended to the list, if
    // one is given, inner calls first and one entry per call; the nodes of the functions that read
    // properties by name are entered in the map, if one is given (borrowed from the script).
    static kestrel::Ptr<zqExpressionListImp> ParseExpression(
        const kestrel::WideString& text, kestrel::iContext* context,
        kestrel::Array<kestrel::WideString>* functionNames = nullptr, zqPropertyUseMap* uses = nullptr);
    // Expressions separated by ",", one element each.
    static kestrel::Ptr<zqExpressionListImp> ParseExpressionList(const kestrel::WideString& text,
                                                                 kestrel::iContext* context);
    // Runs the checking parser over the text: the list is emptied, then receives every error and
    // warning; true when an error was found. Nothing is built.
    static bool CheckExpression(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& messages);
    // Whether the script reads the data record: a data-record variable, or a call of "property".
    // The script is parsed in a new validation context; a text that does not parse answers false,
    // and so does any other failure, which is logged.
    static bool ExpressionUsesDataProperties(const kestrel::WideString& text);
    // ParseExpression's script into the out pointer, as kestrel::iExpression.
    static void ParseSingleExpression(kestrel::Ptr<kestrel::iExpression>& out, const kestrel::WideString& text,
                                      kestrel::iContext* context);

    // Releases the expression of the previous call; the one returned is borrowed until the next
    // call on this instance or its end.
    kestrel::iExpression* parseExpression(kestrel::WideString& script, kestrel::iContext* context) override;
    bool CheckExpressionForErrors(kestrel::WideString& script, kestrel::Array<kestrel::WideString>& messages) override;
    // Each text is "name,minimum,maximum" (-1: no maximum); texts of fewer parts are skipped, parts
    // beyond the third ignored. A function declared so is known to the checker but cannot be built.
    void DeclareFunctions(const kestrel::Array<kestrel::WideString>& declarations) override;
    void clearHashMaps() override;

protected:
    ~zqExpressionParser() override = default;

private:
    kestrel::Ptr<kestrel::iExpression> m_expression;
};
