// NumericSpin: integer positions, steps with tolerance and wrap, and the value's text.
#include "dialogs/controls/model/NumericSpin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

bool NumericSpin::SetRangeAndDelta(double low, double high, double step) {
    minValue = low;
    maxValue = high;
    delta = step;
    if (step == 0.0) {
        return false;
    }
    const double steps = std::fabs((high - low) / step);
    intRange = steps > MaxIntRange ? MaxIntRange : static_cast<int>(steps);
    return true;
}

bool NumericSpin::PositionOf(double value, int& position) const {
    if (maxValue == minValue) {
        return false;
    }
    if (value < minValue) {
        position = 0;
    } else if (value > maxValue) {
        position = intRange;
    } else {
        position = static_cast<int>((value - minValue) / (maxValue - minValue) * intRange + 0.5);
    }
    return true;
}

double NumericSpin::Step(double value, int steps, bool wrap) const {
    double next = value + steps * delta;
    if (steps < 0) {
        const double tolerance = std::max(1e-9, std::fabs(std::max(next, minValue)) * 1e-9);
        if (minValue - next > tolerance) {
            next = wrap ? maxValue : minValue;
        }
    } else {
        const double tolerance = std::max(1e-9, std::fabs(std::max(next, maxValue)) * 1e-9);
        if (next - maxValue > tolerance) {
            next = wrap ? minValue : maxValue;
        }
    }
    return next;
}

kestrel::WideString NumericSpin::TextOf(double value) const {
    if (!format.isEmpty()) {
        kestrel::WideString text;
        text.format(format.c_str(), value);
        return text;
    }
    return FormatValue(value);
}

namespace {

// Trailing zeros and then a trailing point go, when the text has a point at all.
std::u16string withoutTrailingZeros(std::u16string text) {
    if (text.find(u'.') == std::u16string::npos) {
        return text;
    }
    while (!text.empty() && text.back() == u'0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == u'.') {
        text.pop_back();
    }
    return text;
}

std::u16string spinUnits(const kestrel::WideString& text) {
    return text.isEmpty() ? std::u16string() : std::u16string(text.c_str());
}

}  // namespace

kestrel::WideString NumericSpin::FormatValue(double value) const {
    kestrel::WideString general;
    general.format(u"%g", value);
    if (decimals == -1) {
        return general;
    }
    const bool exponent = spinUnits(general).find(u'e') != std::u16string::npos;
    kestrel::WideString pattern;
    pattern.format(exponent ? u"%%.%de" : u"%%.%df", decimals);
    kestrel::WideString text;
    text.format(pattern.c_str(), value);
    if (!trimZeros) {
        return text;
    }
    std::u16string units = spinUnits(text);
    if (exponent) {
        const std::size_t at = units.find(u'e');
        if (at != std::u16string::npos && units.find(u'.') != std::u16string::npos) {
            units = withoutTrailingZeros(units.substr(0, at)) + units.substr(at);
        }
    } else {
        units = withoutTrailingZeros(units);
    }
    return kestrel::WideString(units.c_str());
}

double NumericSpin::ParseValue(const kestrel::WideString& text) {
    // The locale's decimal point does not enter: only ASCII digits, sign, "." and an exponent.
    std::string narrow;
    for (const char16_t unit : spinUnits(text)) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : ' ';
    }
    std::size_t begin = narrow.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return 0.0;
    }
    std::size_t end = begin;
    auto digits = [&] {
        while (end < narrow.size() && narrow[end] >= '0' && narrow[end] <= '9') {
            ++end;
        }
    };
    if (narrow[end] == '+' || narrow[end] == '-') {
        ++end;
    }
    digits();
    if (end < narrow.size() && narrow[end] == '.') {
        ++end;
        digits();
    }
    const std::size_t mantissaEnd = end;
    if (end < narrow.size() && (narrow[end] == 'e' || narrow[end] == 'E')) {
        ++end;
        if (end < narrow.size() && (narrow[end] == '+' || narrow[end] == '-')) {
            ++end;
        }
        const std::size_t exponentDigits = end;
        digits();
        if (end == exponentDigits) {
            end = mantissaEnd;
        }
    }
    // from_chars never consults the locale; a leading "+" it does not take.
    std::size_t first = begin;
    if (first < end && narrow[first] == '+') {
        ++first;
    }
    double result = 0.0;
    std::from_chars(narrow.data() + first, narrow.data() + end, result);
    return result;
}

bool NumericSpin::Validate(double value) {
    if (value < 0 || value > 1000) {
        error = RangeMessage;
    } else {
        error = u"";
    }
    return error.isEmpty();
}
