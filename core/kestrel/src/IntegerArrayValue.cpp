// kestrel::IntegerArrayValue: element access, the forms and the conversions of an integer array.
#include "kestrel/IntegerArrayValue.h"

#include <climits>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(IntegerArrayValue, "Veltrane.value.IntegerArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"IntegerArrayValue";

void setDecimal(int element, WideString& text) {
    text = u"";
    text += element;
}

}  // namespace

IntegerArrayValue::IntegerArrayValue(const int* elements, std::uint32_t count) {
    if (elements != nullptr) {
        m_array.assign(elements, count);
    }
}

IntegerArrayValue::IntegerArrayValue(const unsigned int* elements, std::uint32_t count) {
    if (elements == nullptr) {
        return;
    }
    m_array.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_array.add(static_cast<int>(elements[i]));
    }
}

IntegerArrayValue::IntegerArrayValue(const long* elements, std::uint32_t count) {
    guarded(kClass, u"IntegerArrayValue", [&] {
        if (elements == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (elements[i] < INT_MIN || elements[i] > INT_MAX) {
                throw Exception(u"Item %u (%I64d) does not fit in a 32-bit integer", i,
                                static_cast<std::int64_t>(elements[i]));
            }
        }
        m_array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            m_array.add(static_cast<int>(elements[i]));
        }
    });
}

IntegerArrayValue::~IntegerArrayValue() = default;

IntegerArrayValue& IntegerArrayValue::operator=(const IntegerArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

IntegerArrayValue& IntegerArrayValue::operator=(const Array<int>& elements) {
    m_array = elements;
    return *this;
}

// ---- Value

std::uint64_t IntegerArrayValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        h = h * 31 + static_cast<std::uint64_t>(static_cast<std::int64_t>(m_array[i]));
    }
    return h;
}

Value* IntegerArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void IntegerArrayValue::getArray(Array<WideString>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        setDecimal(m_array[i], out[i]);
    }
}

void IntegerArrayValue::getArray(Array<double>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i];
    }
}

void IntegerArrayValue::getArray(Array<int>& out) const { out = m_array; }

void IntegerArrayValue::getArray(Array<bool>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i] != 0;
    }
}

const ClassTag& IntegerArrayValue::getItemValueType() const { return IntegerValue::Tag(); }

void IntegerArrayValue::assignToSameClass(Value& target) const {
    *static_cast<IntegerArrayValue*>(target.getAs(Tag())) = *this;
}

int IntegerArrayValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const IntegerArrayValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- ArrayValue

void IntegerArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        appendElementsOf(
            value, kClass, [](const Value& v) { return v.getInteger(); },
            [](const ArrayValue& a, std::uint32_t i) { return a.getIthInteger(i); },
            [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) { return n.getIntegerAt(at); },
            [this](int element) { m_array.add(element); });
    });
}

void IntegerArrayValue::appendValueFromXMLText(const WideString& text, const WideString&) {
    guarded(kClass, u"appendValueFromXMLText", [&] { m_array.add(StringValue::integerOf(text.c_str())); });
}

void IntegerArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] { m_array.insertAt(index, value.getInteger()); });
}

double IntegerArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] { return static_cast<double>(m_array[index]); });
}

int IntegerArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return m_array[index]; });
}

bool IntegerArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return m_array[index] != 0; });
}

void IntegerArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] { setDecimal(m_array[index], text); });
}

void IntegerArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holdNewValue<IntegerValue>(holder, m_array[index]); });
}

void IntegerArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] { IntegerValue(m_array[index]).assignTo(target); });
}

void IntegerArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] { m_array[index] = value.getInteger(); });
}

// ---- Conversions

namespace {

void toBooleanArray(const IntegerArrayValue& from, BooleanArrayValue& to) {
    convertEachElement(from, to, [](int element, bool& out) { out = element != 0; });
}

void toDoubleArray(const IntegerArrayValue& from, DoubleArrayValue& to) {
    convertEachElement(from, to, [](int element, double& out) { out = element; });
}

void toIntegerArray(const IntegerArrayValue& from, IntegerArrayValue& to) { to = from; }

void toStringArray(const IntegerArrayValue& from, StringArrayValue& to) {
    convertEachElement(from, to, [](int element, WideString& out) { setDecimal(element, out); });
}

// The first element; an empty array fails with the zero-length message of its reader.
void toStringValue(const IntegerArrayValue& from, StringValue& to) { from.getString(to.getString()); }
void toIntegerValue(const IntegerArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const IntegerArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toBooleanValue(const IntegerArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }

// A null holds no content to give or take: the null stays a null, the array becomes empty.
void toNull(const IntegerArrayValue&, NullValue&) {}
void nullToIntegerArray(const NullValue&, IntegerArrayValue& to) { to.resize(0); }

// A scalar becomes the only element.
template <class From>
void scalarToIntegerArray(const From& from, IntegerArrayValue& to) {
    to.resize(1);
    to[0] = from.getInteger();
}

// A text is read as a list of whole numbers; a failed read keeps the numbers before it.
void textToIntegerArray(const StringValue& from, IntegerArrayValue& to) {
    WideString text;
    from.getString(text);
    util::stringToIntegerArray(text.c_str(), to.getArray(), false);
}

}  // namespace

void IntegerArrayValue::registerConverters() {
    static const FunctionConverter<IntegerArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<IntegerArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<IntegerArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<IntegerArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<IntegerArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<IntegerArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<IntegerArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<IntegerArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<IntegerArrayValue, NullValue, &toNull> nullValue;
    static const FunctionConverter<NullValue, IntegerArrayValue, &nullToIntegerArray> fromNull;
    static const FunctionConverter<BooleanValue, IntegerArrayValue, &scalarToIntegerArray<BooleanValue>> fromBoolean;
    static const FunctionConverter<ByteValue, IntegerArrayValue, &scalarToIntegerArray<ByteValue>> fromByte;
    static const FunctionConverter<DoubleValue, IntegerArrayValue, &scalarToIntegerArray<DoubleValue>> fromDouble;
    static const FunctionConverter<IntegerValue, IntegerArrayValue, &scalarToIntegerArray<IntegerValue>> fromInteger;
    static const FunctionConverter<StringValue, IntegerArrayValue, &textToIntegerArray> fromText;
}

}  // namespace kestrel
