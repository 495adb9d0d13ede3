// The number format's digits, kind and display text.
#include "dialogs/model/NumberFormatRules.h"

namespace numberformat {
namespace {

// Leading blanks and a sign are taken, reading stops at the first other character, no digits
// give 0; a number too large to hold stops growing.
long readInteger(const char16_t* text, std::uint32_t length) {
    std::uint32_t i = 0;
    while (i < length && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long value = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < 100000000L) {
            value = value * 10 + (text[i] - u'0');
        }
    }
    return negative ? -value : value;
}

}  // namespace

kestrel::WideString GetDigits(const kestrel::WideString& format) {
    const std::uint32_t dot = format.isNull() ? kestrel::WideString::npos : format.findLast(u".");
    if (format.isEmpty() || dot == kestrel::WideString::npos) {
        return kestrel::WideString(u"5");
    }
    kestrel::WideString digits;
    digits.format(u"%d", static_cast<int>(readInteger(format.c_str() + dot + 1, format.getLength() - dot - 1)));
    return digits;
}

const char16_t* GetPrecisionKind(const kestrel::WideString& format) {
    const std::uint32_t n = format.isNull() ? 0 : format.getLength();
    return n > 0 && format.c_str()[n - 1] == u'f' ? kDecimalPlaces : kSignificantFigures;
}

kestrel::WideString GetDisplayValue(const kestrel::WideString& format) {
    kestrel::WideString text = GetDigits(format);
    text += u" ";
    text += GetPrecisionKind(format);
    return text;
}

kestrel::WideString Build(const kestrel::WideString& digits, const kestrel::WideString& kind) {
    kestrel::WideString format(u"%.");
    format += digits.isNull() ? u"" : digits.c_str();
    format += !kind.isNull() && kind == kDecimalPlaces ? u"f" : u"g";
    return format;
}

}  // namespace numberformat
