// The pattern node of LIKE and RLIKE: turning a LIKE pattern into a regular expression and choosing
// the cheapest matcher for the prepared pattern.
#include <utility>

#include "kestrel/CText.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/OperatorNodes.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

// The characters that mean something in a regular expression.
constexpr char16_t kSpecialCharacters[] = u"\\.*?+^$()[]{}|";

bool isSpecial(char16_t unit) {
    for (const char16_t* special = kSpecialCharacters; *special != 0; ++special) {
        if (*special == unit) {
            return true;
        }
    }
    return false;
}

bool hasSpecial(const char16_t* text, std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i) {
        if (isSpecial(text[i])) {
            return true;
        }
    }
    return false;
}

// A LIKE pattern (not empty) as a regular expression. "%" at either end leaves that end open,
// otherwise it is anchored; inside, "%" is any run and "_" any one character; "[" ... "]" is copied
// as it stands, so "[%]" and "[_]" are the way to write those characters. There is no escape.
WideString likeToRegex(const WideString& pattern) {
    const char16_t* units = pattern.c_str();
    const std::uint32_t length = pattern.getLength();
    const bool openStart = units[0] == u'%';
    const bool openEnd = units[length - 1] == u'%';
    std::uint32_t end = openEnd ? length - 1 : length;
    // A lone "%" is both the first and the last character.
    std::uint32_t i = openStart ? 1 : 0;
    if (i > end) {
        i = end;
    }
    WideString regex(openStart ? u"" : u"^");
    while (i < end) {
        const char16_t unit = units[i];
        if (unit == u'%') {
            regex += u".*";
        } else if (unit == u'_') {
            regex += u'.';
        } else if (unit == u'[') {
            do {
                regex += units[i];
            } while (units[i] != u']' && ++i < end);
        } else {
            if (isSpecial(unit)) {
                regex += u'\\';
            }
            regex += unit;
        }
        ++i;
    }
    if (!openEnd) {
        regex += u'$';
    }
    return regex;
}

}  // namespace

zqLikeExprImp::zqLikeExprImp(int line, zqOperand text, zqOperand pattern, bool caseSensitive, bool regex)
    : zqBooleanExprImp(line),
      m_text(std::move(text)),
      m_pattern(std::move(pattern)),
      m_caseSensitive(caseSensitive),
      m_regex(regex) {}

// The prepared pattern is no per-evaluation state: it survives.
void zqLikeExprImp::Reset() {
    m_text->Reset();
    m_pattern->Reset();
}

void zqLikeExprImp::ResetCalculated() {
    m_text->ResetCalculated();
    m_pattern->ResetCalculated();
}

bool zqLikeExprImp::AsBool(ExpressionContext& context) {
    const WideString& pattern = m_pattern->AsString(context);
    // An absent and an empty pattern count as the same.
    if (!m_havePattern || !(pattern == m_lastPattern)) {
        Prepare(pattern);
    }
    return Matches(m_text->AsString(context));
}

// A pattern is remembered only once it is ready, so that one that failed is prepared, and its
// failure reported, again on the next request.
void zqLikeExprImp::Prepare(const WideString& pattern) {
    m_havePattern = false;
    m_matcher = Matcher::None;
    m_lastPattern = pattern;
    Matcher matcher = Matcher::Regex;
    if (pattern.isEmpty()) {
        m_prepared = u"";
    } else {
        m_prepared = m_regex ? pattern : likeToRegex(pattern);
        matcher = ChooseMatcher();
    }
    if (matcher == Matcher::Regex) {
        Compile();
    }
    m_matcher = matcher;
    m_havePattern = true;
}

zqLikeExprImp::Matcher zqLikeExprImp::ChooseMatcher() {
    const char16_t* units = m_prepared.c_str();
    const std::uint32_t length = m_prepared.getLength();
    if (length > 2 && units[0] == u'^' && units[length - 1] == u'$' && !hasSpecial(units, 1, length - 1)) {
        m_prepared.mid(1, length - 2, m_needle);
        return Matcher::Equality;
    }
    if (!hasSpecial(units, 0, length)) {
        m_needle = m_prepared;
        return Matcher::Substring;
    }
    return Matcher::Regex;
}

void zqLikeExprImp::Compile() {
    try {
        m_expression.SetExpression(m_prepared.c_str(),
                                   zqRegex::DotMatchesAll | (m_caseSensitive ? 0 : zqRegex::IgnoreCase));
    } catch (const kestrel::MemoryException&) {
        throw;
    } catch (kestrel::Exception& refused) {
        throw kestrel::Exception(u"line %d, Error parsing expression in the LIKE clause: %ls", GetLineNum(),
                                 refused.getErrorMessageBlock(u"\n"));
    }
}

bool zqLikeExprImp::Matches(const WideString& text) {
    switch (m_matcher) {
    case Matcher::Equality:
        return m_caseSensitive ? m_needle == text : m_needle.equalsNoCase(text);
    case Matcher::Substring:
        // The empty needle is an open run ("%"), which every text holds.
        if (m_needle.isEmpty()) {
            return true;
        }
        if (text.isEmpty()) {
            return false;
        }
        return (m_caseSensitive ? kestrel::findText(text.c_str(), m_needle.c_str())
                                : kestrel::findTextNoCase(text.c_str(), m_needle.c_str())) != nullptr;
    case Matcher::Regex:
        return m_expression.Search(text.c_str()).Found();
    case Matcher::None:
        break;
    }
    return false;
}
