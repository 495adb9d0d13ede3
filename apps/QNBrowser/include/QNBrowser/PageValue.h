// qnbrowser::PageValue: a value of page script as the page walker hands it over, and the two texts
// the designer writes of it: the argument text of a page call and the typed JSON of a script answer.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace qnbrowser {

// How deep a page value may nest (arrays in arrays, members of objects). The walker refuses deeper
// values and cycles before anything reaches the designer; the conversions into PageValue refuse
// them again, since a page may call the bridge without the walker.
inline constexpr int kMaxPageValueDepth = 64;

// One value, tagged with its kind as script knows it. A number is an Int when it is whole, within
// 32 bits and not -0 (script does not tell 2 from 2.0 either); the conversions into PageValue decide.
struct PageValue {
    enum class Kind { Missing, String, Bool, Int, Double, Null, Undefined, Date, Array, Function, Object };

    Kind kind = Kind::Missing;
    kestrel::WideString text;        // String: the text; Function: its name
    double number = 0;               // Bool (0 or 1), Int, Double; Date: seconds since 1970
    std::vector<PageValue> elements; // Array: the elements; Object: the members' values
    std::vector<kestrel::WideString> keys;  // Object: the members' names, in the same order
    // Array: an array of numbers only may hold them here instead of in elements (elements empty),
    // each a number as ofNumber reads it; answers of many thousands of numbers are common.
    std::vector<double> numbers;

    static PageValue ofNumber(double value);
    // The kind of a number: Int or Double.
    static Kind kindOfNumber(double value);
};

// The text a page call hands on for one argument: a text unchanged, "true"/"false", a whole number
// in decimal, another number as doubleToString writes it, a date as its whole seconds since 1970,
// an array as "[" + its elements' texts joined by ", " + "]" (texts unquoted), a function's name,
// "object" for any other object, and the empty text for null, undefined or no value.
kestrel::WideString ArgumentText(const PageValue& value);

// The typed JSON of a script answer: {"type":"<kind>","value":<value>} without blanks, arrays'
// elements joined by ", ", objects' members by ",", texts JSON-encoded in quotes, NaN, Inf, -Inf
// and NA unquoted as doubleToString writes them. No value at all gives the empty text.
kestrel::WideString TypedJson(const PageValue& value);

}  // namespace qnbrowser
