// NumericSpin: the numeric spin button's range, step, integer position, wrap and value text.
#pragma once

#include "kestrel/BaseString.h"

// The value lives in the buddy's text; the integer position exists only so that the arrows
// behave. Numbers are read and written without the locale: the decimal point is ".".
class NumericSpin {
public:
    static constexpr int MaxIntRange = 0x7fff;
    static constexpr const char16_t* RangeMessage = u"Value must be between 0 and 1000";

    double minValue = 0.0;
    double maxValue = 100.0;
    double delta = 1.0;
    int intRange = 100;
    int decimals = -1;          // -1: automatic ("%g")
    kestrel::WideString format;  // empty: automatic
    bool trimZeros = true;
    kestrel::WideString error;

    // Stores the three values; false (and intRange untouched) for a zero delta.
    bool SetRangeAndDelta(double low, double high, double step);
    // The integer position of a value; false when max equals min (nothing is set).
    bool PositionOf(double value, int& position) const;
    // The value after a step of the arrows by steps (negative: down), capped or wrapped.
    double Step(double value, int steps, bool wrap) const;
    // The buddy's text for a value.
    kestrel::WideString TextOf(double value) const;
    kestrel::WideString FormatValue(double value) const;
    // The buddy's text read as a number, as far as it is one (0 when it is none).
    static double ParseValue(const kestrel::WideString& text);
    // Refuses values below 0 and above 1000, whatever the range.
    bool Validate(double value);
};
