// The regular-expression built-ins rmatch, rsplit and rsubst, and the compiled pattern that each
// call site keeps.
#pragma once

#include <cstdint>

#include "BuiltInNodes.h"
#include "kestrel/BaseString.h"
#include "kestrel/StringArrayValue.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"
#include "zqcore/Regex.h"

class zqExpressionVariableFactory;

// The pattern of one call site, compiled again only when its pattern, replacement or option text
// changes (an absent option text is the empty one), so that a script calling the built-in in a
// loop compiles once. A pattern that does not compile is not kept: the next evaluation compiles
// it again and fails again. Failures of the engine become "line <line>, Error parsing regular
// expression: <the engine's messages>".
class zqRegexCache {
public:
    // The options are zqRegex's option letters added to `defaults`; the replacement is null for a
    // pattern that only searches.
    void Prepare(int line, const char16_t* pattern, const char16_t* replacement, const char16_t* options,
                 int defaults);
    zqRegex& Regex() { return m_regex; }
    // How many times the pattern was compiled, for the tests.
    std::uint32_t Compilations() const { return m_compilations; }

private:
    zqRegex m_regex;
    bool m_compiled = false;
    kestrel::WideString m_pattern;
    kestrel::WideString m_replacement;
    kestrel::WideString m_options;
    std::uint32_t m_compilations = 0;
};

// rmatch(text, pattern [, options]): the whole match, then each group, as a text array (empty for
// no match); rsplit(text, pattern [, options [, limit]]): the pieces between matches, splitting at
// every match unless a limit stops it. Read as a truth value the array says whether it has
// elements, as a number how many; refused as statements. Run for no value, rmatch reads its text
// and pattern only and rsplit fails.
class zqRegexArrayExprImp final : public zqValueResultExprImp {
public:
    enum class Kind { Match, Split };
    zqRegexArrayExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Kind kind);

    void Reset() override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

    const zqRegexCache& Cache() const { return m_cache; }

private:
    Kind m_kind;
    zqRefCount<zqValueExprImp> m_text;
    zqRefCount<zqValueExprImp> m_pattern;
    zqRefCount<zqValueExprImp> m_options;
    zqRefCount<zqValueExprImp> m_limit;
    zqRegexCache m_cache;
    kestrel::WideString m_subject;
    kestrel::StringArrayValue m_result;
};

// rsubst(text, pattern, replacement [, options]): the text with the replacement in place of the
// first match, or of every match with the option "g".
class zqRegexSubstituteExprImp final : public zqStringExprImp {
public:
    zqRegexSubstituteExprImp(int line, zqExpressionVariableFactory& variables,
                             const zqRefCount<zqBasicExpressionListImp>& arguments);

    void Reset() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;

    const zqRegexCache& Cache() const { return m_cache; }

private:
    zqRefCount<zqValueExprImp> m_text;
    zqRefCount<zqValueExprImp> m_pattern;
    zqRefCount<zqValueExprImp> m_replacement;
    zqRefCount<zqValueExprImp> m_options;
    zqRegexCache m_cache;
};
