// The regular-expression built-ins and their registration.
#include "RegexFunctions.h"

#include <string_view>

#include "ShownText.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

// rmatch and rsubst replace the first match unless told "g"; rsplit splits at every match.
constexpr int kSplitDefaults = zqRegex::Global;

using builtin_text::shown;

bool sameText(const WideString& kept, const char16_t* text) { return shown(kept) == std::u16string_view(text); }

}  // namespace

// ---- The compiled pattern of a call site

void zqRegexCache::Prepare(int line, const char16_t* pattern, const char16_t* replacement, const char16_t* options,
                           int defaults) {
    const char16_t* optionText = options != nullptr ? options : u"";
    const char16_t* replacementText = replacement != nullptr ? replacement : u"";
    if (m_compiled && sameText(m_pattern, pattern) && sameText(m_replacement, replacementText) &&
        sameText(m_options, optionText)) {
        return;
    }
    m_compiled = false;
    m_pattern = pattern;
    m_replacement = replacementText;
    m_options = optionText;
    try {
        const int flags = zqRegex::OptionsFromString(options, defaults);
        if (replacement != nullptr) {
            m_regex.SetSubstitution(pattern, replacement, flags);
        } else {
            m_regex.SetExpression(pattern, flags);
        }
    } catch (const kestrel::MemoryException&) {
        throw;
    } catch (kestrel::Exception& refused) {
        throw kestrel::Exception(u"line %ld, Error parsing regular expression: %ls", line,
                                 refused.getErrorMessageBlock(u"\n"));
    }
    ++m_compilations;
    m_compiled = true;
}

// ---- rmatch and rsplit

zqRegexArrayExprImp::zqRegexArrayExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Kind kind)
    : zqValueResultExprImp(line),
      m_kind(kind),
      m_text(zqTakeArgument(arguments, 1)),
      m_pattern(zqTakeArgument(arguments, 2)),
      m_options(zqTakeOptionalArgument(arguments, 3)),
      m_limit(kind == Kind::Split ? zqTakeOptionalArgument(arguments, 4) : nullptr) {}

void zqRegexArrayExprImp::Reset() {
    zqResetArgument(m_text);
    zqResetArgument(m_pattern);
    zqResetArgument(m_options);
    zqResetArgument(m_limit);
}

const kestrel::Value& zqRegexArrayExprImp::AsValue(ExpressionContext& context) {
    // A copy: the match reads it, and reading the other arguments may change what the
    // argument's text refers to.
    m_subject = shown(m_text->AsString(context));
    const WideString pattern(shown(m_pattern->AsString(context)));
    const WideString options(m_options != nullptr ? shown(m_options->AsString(context)) : u"");
    const std::int32_t limit = m_limit != nullptr ? zqTruncateToInt32(m_limit->AsDouble(context)) : 0;
    if (m_kind == Kind::Match) {
        m_cache.Prepare(GetLineNum(), pattern.c_str(), nullptr, m_options != nullptr ? options.c_str() : nullptr, 0);
        m_cache.Regex().Search(m_subject.c_str()).GetMatchingStrings(m_result.getArray());
    } else {
        m_cache.Prepare(GetLineNum(), pattern.c_str(), nullptr, m_options != nullptr ? options.c_str() : nullptr,
                        kSplitDefaults);
        m_cache.Regex().Search(m_subject.c_str()).GetSplitStrings(m_result.getArray(), limit);
    }
    return m_result;
}

bool zqRegexArrayExprImp::AsBool(ExpressionContext& context) { return AsValue(context).getSize() > 0; }

double zqRegexArrayExprImp::AsDouble(ExpressionContext& context) { return AsValue(context).getSize(); }

void zqRegexArrayExprImp::Evaluate(ExpressionContext& context) {
    if (m_kind == Kind::Split) {
        zqRefuseAsStatement(GetLineNum(), u"rsplit");
    }
    m_text->AsString(context);
    m_pattern->AsString(context);
}

// ---- rsubst

zqRegexSubstituteExprImp::zqRegexSubstituteExprImp(int line, zqExpressionVariableFactory&,
                                                   const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqStringExprImp(line),
      m_text(zqTakeArgument(arguments, 1)),
      m_pattern(zqTakeArgument(arguments, 2)),
      m_replacement(zqTakeArgument(arguments, 3)),
      m_options(zqTakeOptionalArgument(arguments, 4)) {}

void zqRegexSubstituteExprImp::Reset() {
    zqResetArgument(m_text);
    zqResetArgument(m_pattern);
    zqResetArgument(m_replacement);
    zqResetArgument(m_options);
}

const WideString& zqRegexSubstituteExprImp::AsString(ExpressionContext& context) {
    const WideString text(shown(m_text->AsString(context)));
    const WideString pattern(shown(m_pattern->AsString(context)));
    const WideString replacement(shown(m_replacement->AsString(context)));
    const WideString options(m_options != nullptr ? shown(m_options->AsString(context)) : u"");
    m_cache.Prepare(GetLineNum(), pattern.c_str(), replacement.c_str(),
                    m_options != nullptr ? options.c_str() : nullptr, 0);
    GetString() = m_cache.Regex().Substitute(text.c_str());
    return GetString();
}

// ---- Registration

namespace {

template <zqRegexArrayExprImp::Kind kind>
zqRefCount<zqValueExprImp> makeArray(std::int32_t line, zqExpressionVariableFactory&,
                                     const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqRegexArrayExprImp>(line, arguments, kind);
}

const zqFunctionRegistration g_registrations[] = {
    {u"rmatch", 2, 3, makeArray<zqRegexArrayExprImp::Kind::Match>},
    {u"rsplit", 2, 4, makeArray<zqRegexArrayExprImp::Kind::Split>},
    {u"rsubst", 3, 4, zqMakeBuiltIn<zqRegexSubstituteExprImp>},
};

}  // namespace
