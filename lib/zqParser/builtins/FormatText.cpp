// The formatter of format() and the debug built-ins, and the format() built-in.
#include "FormatText.h"

#include <cstddef>
#include <cstdint>

#include "BuiltInNodes.h"
#include "kestrel/FormatArgs.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Format.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

// The most units one conversion appends.
constexpr std::uint32_t kLongestOutput = 8191;
// The most units a conversion may take, "%" and letter included.
constexpr std::uint32_t kLongestConversion = 63;
// Width and precision are held at this bound. Any larger one gives the same first 8191 units: a
// number's digits (at most 309 before the point, and a double's exact expansion ends within
// about 1100 after it) and its padding then already fill them.
constexpr int kLargestField = 32768;

bool isFlag(char16_t unit) {
    switch (unit) {
        case u' ': case u'#': case u'*': case u'+': case u'-': case u'.': case u'l':
            return true;
        default:
            return unit >= u'0' && unit <= u'9';
    }
}

enum class Kind { Number, Integer, Text, Other };

Kind kindOf(char16_t letter) {
    switch (letter) {
        case u'e': case u'E': case u'f': case u'g': case u'G':
            return Kind::Number;
        case u'd': case u'i': case u'o': case u'x': case u'X': case u'c':
            return Kind::Integer;
        case u's':
            return Kind::Text;
        default:
            return Kind::Other;
    }
}

// The conversion rewritten as a format of our own: its flags, then "*.*" for the width and
// precision (passed as arguments), then the letter. Only these units reach the formatter, so no
// text of the script is ever read as a format.
class CleanConversion {
public:
    // `flags` runs from after the "%" to before the letter.
    CleanConversion(const char16_t* flags, std::uint32_t count, char16_t letter) {
        bool inPrecision = false;
        bool widthStarted = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const char16_t unit = flags[i];
            if (unit >= u'1' && unit <= u'9') {
                addDigit(inPrecision ? m_precision : m_width, unit);
                widthStarted = widthStarted || !inPrecision;
            } else if (unit == u'0') {
                if (inPrecision || widthStarted) {
                    addDigit(inPrecision ? m_precision : m_width, unit);
                } else {
                    addFlag(u'0');
                }
            } else if (unit == u'.') {
                inPrecision = true;
                m_precision = 0;
            } else if (unit == u'-' || unit == u'+' || unit == u' ' || unit == u'#') {
                addFlag(unit);
            }
            // "l" and "*" change nothing.
        }
        m_format[m_length++] = u'*';
        m_format[m_length++] = u'.';
        m_format[m_length++] = u'*';
        if (letter == u's') {
            m_format[m_length++] = u'l';
        }
        m_format[m_length++] = letter;
        m_format[m_length] = 0;
    }

    const char16_t* format() const { return m_format; }
    int width() const { return m_width; }
    int precision() const { return m_precision; }

private:
    static void addDigit(int& field, char16_t digit) {
        field = field * 10 + (digit - u'0');
        field = field > kLargestField ? kLargestField : field;
    }
    void addFlag(char16_t flag) {
        for (std::uint32_t i = 1; i < m_length; ++i) {
            if (m_format[i] == flag) {
                return;
            }
        }
        m_format[m_length++] = flag;
    }

    // "%", at most five distinct flags, "*.*", "l" and the letter.
    char16_t m_format[16] = {u'%'};
    std::uint32_t m_length = 1;
    int m_width = 0;
    int m_precision = -1;  // none
};

// Prints one value through the system's formatter and appends what it gives, at most
// kLongestOutput units and nothing from a character 0 on (a "%c" of 0 ends its own output).
void appendConverted(WideString& result, const CleanConversion& conversion, const kestrel::FormatArg& value) {
    const kestrel::FormatArg arguments[] = {conversion.width(), conversion.precision(), value};
    char16_t buffer[kLongestOutput + 1];
    int length = kestrel::formatBounded(buffer, kLongestOutput, conversion.format(), {arguments, 3});
    if (length < 0) {
        length = static_cast<int>(kLongestOutput);  // longer: the first units were written
    }
    std::uint32_t kept = 0;
    while (kept < static_cast<std::uint32_t>(length) && buffer[kept] != 0) {
        ++kept;
    }
    result.append(buffer, kept);
}

WideString part(const char16_t* text, std::uint32_t count) {
    WideString copy;
    copy.assign(text, count);
    return copy;
}

}  // namespace

void zqFormatText(ExpressionContext& context, int line, const zqBasicExpressionListImp& arguments,
                  WideString& result) {
    result = u"";
    // A copy of its own: evaluating a value may change the text the pattern came from, or, through
    // a recursive defined function, run this same node again.
    const WideString pattern = arguments.Element(0)->AsString(context);
    const std::uint64_t count = arguments.Size();
    if (count == 1) {
        result = pattern;
        return;
    }
    const char16_t* text = pattern.c_str();
    const std::uint32_t length = pattern.getLength();
    std::uint64_t next = 1;
    std::uint32_t at = 0;
    while (at < length) {
        if (text[at] != u'%') {
            const std::uint32_t start = at;
            while (at < length && text[at] != u'%') {
                ++at;
            }
            result.append(text + start, at - start);
            continue;
        }
        const std::uint32_t start = at++;
        while (at < length && isFlag(text[at])) {
            if (at - start == kLongestConversion) {
                break;
            }
            ++at;
        }
        if (at - start == kLongestConversion && at < length) {
            throw kestrel::Exception(u"line %ld, Invalid format string for format() function near %ls", line,
                                     part(text + start, kLongestConversion).c_str());
        }
        if (at == length) {
            result.append(text + start + 1, at - start - 1);  // no letter: the flags stand as they are
            break;
        }
        const char16_t letter = text[at++];
        const Kind kind = kindOf(letter);
        if (kind == Kind::Other) {
            result.append(text + start + 1, at - start - 1);
            continue;
        }
        if (next >= count) {
            throw kestrel::Exception(u"line %ld, Not enough arguments for format() function near '%ls'", line,
                                     part(text + start, at - start).c_str());
        }
        zqValueExprImp& value = *arguments.Element(next++);
        const std::uint32_t flagCount = at - start - 2;
        if (kind == Kind::Text && flagCount == 0) {
            result += value.AsString(context);
            continue;
        }
        const CleanConversion conversion(text + start + 1, flagCount, letter);
        if (kind == Kind::Number) {
            appendConverted(result, conversion, value.AsDouble(context));
        } else if (kind == Kind::Integer) {
            appendConverted(result, conversion, zqTruncateToInt32(value.AsDouble(context)));
        } else {
            const WideString& argumentText = value.AsString(context);
            appendConverted(result, conversion, argumentText.isNull() ? u"" : argumentText.c_str());
        }
    }
}

zqFormatExprImp::zqFormatExprImp(int line, zqExpressionVariableFactory&,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqStringExprImp(line), m_arguments(zqTakeArgumentList(arguments)) {}

void zqFormatExprImp::Reset() { m_arguments->Reset(); }

const WideString& zqFormatExprImp::AsString(ExpressionContext& context) {
    FormatText(context);
    return GetString();
}

void zqFormatExprImp::FormatText(ExpressionContext& context) {
    zqFormatText(context, GetLineNum(), *m_arguments, GetString());
}

namespace {

const zqFunctionRegistration g_format(u"format", 1, -1, zqMakeBuiltIn<zqFormatExprImp>);

}  // namespace
