// qnbrowser::PageValue: the argument texts of page calls and the typed JSON of script answers.
#include "QNBrowser/PageValue.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"
#include "kestrelCore/NumberText.h"

namespace qnbrowser {

namespace {

// Writes a page value in two forms: the plain text of a call argument, and JSON that wraps each
// value in an object naming its type. Both entry points start from an empty string and pass it
// down a recursive writer that appends to it, so nested values land in one buffer. An array may
// hold packed numbers, full elements or both, and the numbers come first in either form. One
// classification decides between int and double for packed numbers and for those made by ofNumber
// alike.
void appendDecimal(kestrel::WideString& out, std::int64_t value) {
    char16_t digits[32];
    out += kestrel::util::Int64ToStr(value, digits, 32);
}

void appendDouble(kestrel::WideString& out, double value) {
    char16_t buffer[80];
    out += kestrel::util::doubleToString(value, buffer, 80);
}

// A date travels as its whole seconds; one before 1970 keeps its sign rather than wrapping into a
// huge unsigned number.
std::int64_t wholeSeconds(double seconds) {
    // Floor goes down where a plain cast would go towards zero: 86400.75 gives 86400, and -1.5
    // gives -2, not -1.
    return static_cast<std::int64_t>(std::floor(seconds));
}

void appendQuoted(kestrel::WideString& out, const kestrel::WideString& text) {
    // The encoder changes its argument in place, so it works on a copy. The quotes are added
    // afterwards, or they would be escaped too.
    kestrel::WideString encoded(text);
    kestrel::util::JSONEncode(encoded);
    out += u'"';
    out += encoded;
    out += u'"';
}

void appendArgumentText(kestrel::WideString& out, const PageValue& value) {
    switch (value.kind) {
    case PageValue::Kind::String:
        out += value.text;
        break;
    case PageValue::Kind::Bool:
        // A boolean lives in the number field: 0 is false, anything else true.
        out += value.number != 0 ? kestrel::util::VLT_True : kestrel::util::VLT_False;
        break;
    case PageValue::Kind::Int:
        appendDecimal(out, static_cast<std::int64_t>(value.number));
        break;
    case PageValue::Kind::Double:
        appendDouble(out, value.number);
        break;
    case PageValue::Kind::Date:
        appendDecimal(out, wholeSeconds(value.number));
        break;
    case PageValue::Kind::Array:
        out += u'[';
        for (std::size_t i = 0; i < value.numbers.size(); ++i) {
            if (i > 0) {
                out += u", ";
            }
            // The packed number becomes a temporary value so that it gets the same kind, and so
            // the same text, as a number held as an element.
            appendArgumentText(out, PageValue::ofNumber(value.numbers[i]));
        }
        for (std::size_t i = 0; i < value.elements.size(); ++i) {
            // The first element needs a separator too when packed numbers stand before it: numbers
            // {1} with the element "a" give "[1, a]".
            if (i > 0 || !value.numbers.empty()) {
                out += u", ";
            }
            // A null, undefined or missing element appends nothing but keeps its separator, so an
            // object followed by null reads "[object, ]".
            appendArgumentText(out, value.elements[i]);
        }
        out += u']';
        break;
    case PageValue::Kind::Function:
        out += value.text;
        break;
    case PageValue::Kind::Object:
        out += u"object";
        break;
    case PageValue::Kind::Missing:
    case PageValue::Kind::Null:
    case PageValue::Kind::Undefined:
        break;
    }
}

// The text before a value of each type, {"type":"<type>","value":, made once: answers of many
// thousands of values append it for each.
const kestrel::WideString& header(const char16_t* type) {
    struct Header {
        const char16_t* type;
        kestrel::WideString text;
    };
    // Filled on the first call; the language lets just one thread run the initializer while others
    // wait. The list is not changed afterwards, so the references handed out stay valid.
    static const std::vector<Header> headers = [] {
        std::vector<Header> made;
        for (const char16_t* name : {VLT_CEF_JSON_Type_String, VLT_CEF_JSON_Type_Bool, VLT_CEF_JSON_Type_Int,
                                     VLT_CEF_JSON_Type_Double, VLT_CEF_JSON_Type_Null, VLT_CEF_JSON_Type_Undefined,
                                     VLT_CEF_JSON_Type_Date, VLT_CEF_JSON_Type_Array, VLT_CEF_JSON_Type_Function,
                                     VLT_CEF_JSON_Type_Object}) {
            kestrel::WideString text(u"{\"");
            text += VLT_CEF_JSON_Header_Type;
            text += u"\":\"";
            text += name;
            text += u"\",\"";
            text += VLT_CEF_JSON_Header_Value;
            text += u"\":";
            made.push_back({name, text});
        }
        return made;
    }();
    for (const Header& entry : headers) {
        // Compared by address, not by characters: callers pass the very constants listed above,
        // which makes the lookup a few pointer comparisons.
        if (entry.type == type) {
            return entry.text;
        }
    }
    // A pointer that matches no entry gets the first header, that of a string.
    return headers.front().text;
}

void appendHeader(kestrel::WideString& out, const char16_t* type) {
    out += header(type);
}

void appendNullValue(kestrel::WideString& out) {
    out += VLT_CEF_JSON_Value_Null;
}

// The typed JSON of a number, with its kind as ofNumber reads it.
void appendNumber(kestrel::WideString& out, double number) {
    if (PageValue::kindOfNumber(number) == PageValue::Kind::Int) {
        out += header(VLT_CEF_JSON_Type_Int);
        // The cast cannot overflow, since kindOfNumber gives Int just for whole values within 32
        // bits.
        kestrel::util::appendInteger(out, static_cast<int>(number));
    } else {
        out += header(VLT_CEF_JSON_Type_Double);
        appendDouble(out, number);
    }
    out += u'}';
}

void appendTypedJson(kestrel::WideString& out, const PageValue& value) {
    switch (value.kind) {
    case PageValue::Kind::Missing:
        // Returns before the closing brace at the end, because no header has opened one; a missing
        // value on its own gives an empty text.
        return;
    case PageValue::Kind::String:
        appendHeader(out, VLT_CEF_JSON_Type_String);
        appendQuoted(out, value.text);
        break;
    case PageValue::Kind::Bool:
        appendHeader(out, VLT_CEF_JSON_Type_Bool);
        out += value.number != 0 ? kestrel::util::VLT_True : kestrel::util::VLT_False;
        break;
    case PageValue::Kind::Int:
        appendHeader(out, VLT_CEF_JSON_Type_Int);
        kestrel::util::appendInteger(out, static_cast<int>(value.number));
        break;
    case PageValue::Kind::Double:
        appendHeader(out, VLT_CEF_JSON_Type_Double);
        appendDouble(out, value.number);
        break;
    case PageValue::Kind::Null:
        appendHeader(out, VLT_CEF_JSON_Type_Null);
        appendNullValue(out);
        break;
    case PageValue::Kind::Undefined:
        appendHeader(out, VLT_CEF_JSON_Type_Undefined);
        // Undefined has the same value text as null, so a reader tells the two apart by the type
        // alone.
        appendNullValue(out);
        break;
    case PageValue::Kind::Date:
        appendHeader(out, VLT_CEF_JSON_Type_Date);
        appendDecimal(out, wholeSeconds(value.number));
        break;
    case PageValue::Kind::Array:
        appendHeader(out, VLT_CEF_JSON_Type_Array);
        out += u'[';
        for (std::size_t i = 0; i < value.numbers.size(); ++i) {
            if (i > 0) {
                out += u", ";
            }
            appendNumber(out, value.numbers[i]);
        }
        for (std::size_t i = 0; i < value.elements.size(); ++i) {
            // Same separator rule as in the argument text: the packed numbers already written
            // count as earlier items.
            if (i > 0 || !value.numbers.empty()) {
                out += u", ";
            }
            appendTypedJson(out, value.elements[i]);
        }
        out += u']';
        break;
    case PageValue::Kind::Function:
        appendHeader(out, VLT_CEF_JSON_Type_Function);
        appendQuoted(out, value.text);
        break;
    case PageValue::Kind::Object:
        appendHeader(out, VLT_CEF_JSON_Type_Object);
        out += u'{';
        // Keys and elements are paired by index, and the loop ends with the shorter list, so
        // neither is read past its end.
        for (std::size_t i = 0; i < value.elements.size() && i < value.keys.size(); ++i) {
            if (i > 0) {
                out += u',';
            }
            appendQuoted(out, value.keys[i]);
            out += u':';
            appendTypedJson(out, value.elements[i]);
        }
        out += u'}';
        break;
    }
    // Closes the brace opened by the header; each kind except Missing comes through here.
    out += u'}';
}

// Room for the typed JSON of a value, a little more than it takes: an answer of a large array is
// written into one block instead of growing through several (each new block costs its pages).
std::uint64_t roomForTypedJson(const PageValue& value) {
    // Two places for each character allow for one escape such as \" apiece: a text of 5 characters
    // counts 48 + 10 = 58. The sum is kept in 64 bits so that the caller can compare it with its
    // limit before narrowing.
    std::uint64_t room = 48 + 2 * std::uint64_t{value.text.getLength()};
    for (const kestrel::WideString& key : value.keys) {
        room += 4 + 2 * std::uint64_t{key.getLength()};
    }
    for (const PageValue& element : value.elements) {
        room += 2 + roomForTypedJson(element);
    }
    // Packed numbers count at a flat rate without being looked at: 1000 of them add 40000.
    room += 40 * std::uint64_t{value.numbers.size()};
    return room;
}

}  // namespace

PageValue::Kind PageValue::kindOfNumber(double value) {
    // NaN and the infinities fail the first test. Minus zero equals 0 in a comparison, so its sign
    // bit has to be asked: 0.0 is Int, -0.0 is Double. 2147483647 is still Int, 2147483648 is
    // Double.
    const bool whole = std::isfinite(value) && std::trunc(value) == value && value >= -2147483648.0 &&
                       value <= 2147483647.0 && !(value == 0 && std::signbit(value));
    return whole ? Kind::Int : Kind::Double;
}

PageValue PageValue::ofNumber(double value) {
    PageValue result;
    result.number = value;
    result.kind = kindOfNumber(value);
    return result;
}

kestrel::WideString ArgumentText(const PageValue& value) {
    // Starts from an explicit empty text, which is what a kind that appends nothing returns.
    kestrel::WideString out(u"");
    appendArgumentText(out, value);
    return out;
}

kestrel::WideString TypedJson(const PageValue& value) {
    kestrel::WideString out(u"");
    const std::uint64_t room = roomForTypedJson(value);
    // The reservation takes a 32-bit count. A larger estimate skips it, and the string then grows
    // while it is written.
    if (room < 0x7FFFFFFF) {
        out.reserve(static_cast<std::uint32_t>(room));
    }
    appendTypedJson(out, value);
    return out;
}

}  // namespace qnbrowser
