// kestrel::StringValue and the conversions from it.
#include "kestrel/StringValue.h"

#include <utility>

#include "kestrel/ByteStream.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "ScalarConversions.h"

namespace kestrel {

namespace {

// Pooled texts keep buffers up to this many units for their next use.
constexpr std::uint32_t kKeptCapacity = 1000;

}  // namespace

// Holds one wide text as a value and reads it on demand as a number, a boolean, an array or XML
// text. The scalar getters hand the text to the static parsing methods and store no result, so a
// change of the text shows in the next read. The array getters for double and bool build on those
// getters. Streams, comparison and copying within the class work on the same text member.
KESTREL_DEFINE_CLASS(StringValue, "Veltrane.value.StringValue", Value)

StringValue::StringValue(const char* text) {
    m_text = text;
}

StringValue::StringValue(const char16_t* text) {
    m_text = text;
}

StringValue::~StringValue() = default;

StringValue& StringValue::operator=(const StringValue& other) {
    m_text = other.m_text;
    return *this;
}

StringValue& StringValue::operator=(const WideString& text) {
    m_text = text;
    return *this;
}

StringValue& StringValue::operator=(const char* text) {
    m_text = text;
    return *this;
}

StringValue& StringValue::operator=(const char16_t* text) {
    m_text = text;
    return *this;
}

void StringValue::serialize(iByteOutputStream& out) const {
    guarded(u"StringValue", u"serialize", [&] {
        // The base part goes first and the text second; deserialize reads in this same order, so
        // the two must change together.
        Value::serialize(out);
        out.writeString(m_text);
    });
}

void StringValue::deserialize(iByteInputStream& in) {
    guarded(u"StringValue", u"deserialize", [&] {
        Value::deserialize(in);
        in.readString(m_text);
    });
}

std::uint64_t StringValue::hash() const {
    std::uint64_t h = 0;
    // Null and empty texts both hash to 0, and the scan ends at the first zero unit. Overflow
    // wraps, as the sum is unsigned. For "ab" the steps are 97, then 97 * 31 + 98 = 3105.
    for (const char16_t* unit = m_text.c_str(); unit != nullptr && *unit != 0; ++unit) {
        h = h * 31 + *unit;
    }
    return h;
}

int StringValue::integerOf(const char16_t* text) { return util::stringToInteger(text, nullptr, true); }

double StringValue::doubleOf(const char16_t* text) { return util::stringToDouble(text); }

bool StringValue::booleanOf(const char16_t* text) { return util::stringToBoolean(text); }

int StringValue::getInteger() const { return integerOf(m_text.c_str()); }

bool StringValue::getBoolean() const { return booleanOf(m_text.c_str()); }

Value* StringValue::cloneValue() const {
    return guarded(u"StringValue", u"cloneValue", [&]() -> Value* { return m_class().takeCopy(*this); });
}

double StringValue::getDouble() const { return doubleOf(m_text.c_str()); }

void StringValue::getString(WideString& out) const {
    guarded(u"StringValue", u"getString", [&] { out = m_text; });
}

void StringValue::getArray(Array<WideString>& out) const {
    guarded(u"StringValue", u"getArray", [&] { setOneElement(out) = m_text; });
}

void StringValue::getArray(Array<double>& out) const {
    guarded(u"StringValue", u"getArray", [&] { setOneElement(out) = getDouble(); });
}

void StringValue::getArray(Array<int>& out) const {
    // Here the text is parsed as a list, so the result is not tied to one element as in the other
    // array getters.
    guarded(u"StringValue", u"getArray", [&] { util::stringToIntegerArray(m_text.c_str(), out, false); });
}

void StringValue::getArray(Array<bool>& out) const {
    guarded(u"StringValue", u"getArray", [&] { setOneElement(out) = getBoolean(); });
}

const ClassTag& StringValue::getArrayValueType() const { return StringArrayValue::Tag(); }

void StringValue::assignToSameClass(Value& target) const {
    guarded(u"StringValue", u"assignToSameClass",
            [&] { sameClass<StringValue>(target).m_text = m_text; });
}

int StringValue::compare(const Value& other) const {
    // Values of another class are ordered by class name, so the cast below is reached only when
    // the tags match.
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    const WideString& theirs = sameClass<StringValue>(other).m_text;
    // A null text sorts before a non-null one, even an empty one: null against "" gives 0 - 1 =
    // -1, and two nulls give 0. This also keeps null pointers out of the loop below.
    if (m_text.isNull() || theirs.isNull()) {
        return (m_text.isNull() ? 0 : 1) - (theirs.isNull() ? 0 : 1);
    }
    const char16_t* a = m_text.c_str();
    const char16_t* b = theirs.c_str();
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // The sign gives the order by unit value, with case counted. A prefix comes first: "a" against
    // "ab" stops at 0 and 'b' and gives -98.
    return static_cast<int>(*a) - static_cast<int>(*b);
}

// The ampersand goes first, so that the entities written after it are not escaped again.
bool StringValue::getXMLText(WideString& text, WideString& typeName) const {
    return guarded(u"StringValue", u"getXMLText", [&] {
        text = m_text;
        // A null text is passed on as null, without any replacement.
        if (!text.isNull()) {
            text.replace(u"&", u"&amp;");
            text.replace(u"\"", u"&quot;");
            text.replace(u"'", u"&apos;");
            text.replace(u">", u"&gt;");
            text.replace(u"<", u"&lt;");
        }
        typeName = u"";
        return true;
    });
}

void StringValue::setFromXMLText(const WideString& text, const WideString&) {
    // The text is stored as it comes; no entity is decoded here, and the type name is ignored.
    guarded(u"StringValue", u"setFromXMLText", [&] { m_text = text; });
}

void StringValue::clear() { m_text.reserve(0); }

void StringValue::onDeactivate() {
    if (m_text.getCapacity() > kKeptCapacity) {
        // The cast picks the char16_t overload, since a bare nullptr would fit the narrow pointer
        // as well. A capacity of exactly 1000 is still kept.
        m_text = static_cast<const char16_t*>(nullptr);
    }
}

void StringValue::attachString(WideString& text) {
    // Attaching the value's own text must change nothing, so a move onto itself is avoided.
    // Otherwise the caller's text has been moved from and its content should not be relied on.
    if (&text != &m_text) {
        m_text = std::move(text);
    }
}

// ---- Conversions

namespace {

void stringToString(const StringValue& from, StringValue& to) { to = from.getString(); }

}  // namespace

void StringValue::registerConverters() {
    // Function-local statics are built once, on the first call, and last until the program ends;
    // further calls build no second set.
    static const FunctionConverter<StringValue, BooleanValue, &scalarToBoolean<StringValue>> toBoolean;
    static const FunctionConverter<StringValue, ByteValue, &scalarToByte<StringValue>> toByte;
    static const FunctionConverter<StringValue, DoubleValue, &scalarToDouble<StringValue>> toDouble;
    static const FunctionConverter<StringValue, IntegerValue, &scalarToInteger<StringValue>> toInteger;
    static const FunctionConverter<StringValue, StringValue, &stringToString> toString;
    static const FunctionConverter<StringValue, BooleanArrayValue, &scalarToBooleanArray<StringValue>> toBooleanArray;
    static const FunctionConverter<StringValue, DoubleArrayValue, &scalarToDoubleArray<StringValue>> toDoubleArray;
}

}  // namespace kestrel
