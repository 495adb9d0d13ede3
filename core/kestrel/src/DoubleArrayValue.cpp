// kestrel::DoubleArrayValue and the conversions from it.
#include "kestrel/DoubleArrayValue.h"
#include "DoubleSteps.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(DoubleArrayValue, "Veltrane.value.DoubleArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"DoubleArrayValue";
// A list of positions with a larger one is refused rather than grow a bitset without bound.
constexpr int kMaxBitsetPosition = 10000000;

using detail::doubleText;
using detail::truncateToInt;

}  // namespace

DoubleArrayValue::DoubleArrayValue(const double* elements, std::uint32_t count) { m_array.assign(elements, count); }

DoubleArrayValue::DoubleArrayValue(const float* elements, std::uint32_t count) { m_array.assign(elements, count); }

DoubleArrayValue::~DoubleArrayValue() = default;

DoubleArrayValue& DoubleArrayValue::operator=(const DoubleArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

DoubleArrayValue& DoubleArrayValue::operator=(const Array<double>& elements) {
    m_array = elements;
    return *this;
}

// ---- Value

std::uint64_t DoubleArrayValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        h = h * 31 + util::doubleHashCode(m_array[i]);
    }
    return h;
}

Value* DoubleArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void DoubleArrayValue::getArray(Array<WideString>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        doubleText(m_array[i], out[i]);
    }
}

void DoubleArrayValue::getArray(Array<double>& out) const { out = m_array; }

void DoubleArrayValue::getArray(Array<int>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = truncateToInt(m_array[i]);
    }
}

void DoubleArrayValue::getArray(Array<bool>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i] != 0.0;
    }
}

const ClassTag& DoubleArrayValue::getItemValueType() const { return DoubleValue::Tag(); }

void DoubleArrayValue::assignToSameClass(Value& target) const {
    *static_cast<DoubleArrayValue*>(target.getAs(Tag())) = *this;
}

int DoubleArrayValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const DoubleArrayValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- ArrayValue

void DoubleArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        appendElementsOf(
            value, kClass, [](const Value& v) { return v.getDouble(); },
            [](const ArrayValue& a, std::uint32_t i) { return a.getIthDouble(i); },
            [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) { return n.getDoubleAt(at); },
            [this](double element) { m_array.add(element); });
    });
}

void DoubleArrayValue::appendValueFromXMLText(const WideString& text, const WideString&) {
    guarded(kClass, u"appendValueFromXMLText", [&] { m_array.add(StringValue::doubleOf(text.c_str())); });
}

void DoubleArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] { m_array.insertAt(index, value.getDouble()); });
}

double DoubleArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] { return m_array[index]; });
}

int DoubleArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return truncateToInt(m_array[index]); });
}

bool DoubleArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return m_array[index] != 0.0; });
}

void DoubleArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] { doubleText(m_array[index], text); });
}

void DoubleArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holdNewValue<DoubleValue>(holder, m_array[index]); });
}

void DoubleArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] { DoubleValue(m_array[index]).assignTo(target); });
}

void DoubleArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] { m_array[index] = value.getDouble(); });
}

// ---- Conversions

namespace {

// The elements are 1-based positions; each one above 0 sets its bit. The set grows to the largest
// position, but a list naming a position past ten million is refused before the set is touched,
// unless the set already holds that position.
void toBitset(const DoubleArrayValue& from, BitsetValue& to) {
    const Array<double>& positions = from.getArray();
    int largest = 0;
    for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
        const int position = truncateToInt(positions[i]);
        if (position > largest) {
            largest = position;
        }
    }
    if (to.getNumBits() <= static_cast<std::uint32_t>(largest)) {
        if (largest > kMaxBitsetPosition) {
            throw Exception(u"Cannot convert DoubleArrays contains numbers greater than 10,000,000 to a BitsetValue");
        }
        to.resize(static_cast<std::uint32_t>(largest));
    }
    to.setAll(false);
    for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
        const int position = truncateToInt(positions[i]);
        if (position > 0) {
            to.setOn(static_cast<std::uint32_t>(position - 1));
        }
    }
}

void toStringValue(const DoubleArrayValue& from, StringValue& to) { from.getString(to.getString()); }
void toIntegerValue(const DoubleArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const DoubleArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toBooleanValue(const DoubleArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }

void toBooleanArray(const DoubleArrayValue& from, BooleanArrayValue& to) {
    convertEachElement(from, to, [](double element, bool& out) { out = element != 0.0; });
}

void toDoubleArray(const DoubleArrayValue& from, DoubleArrayValue& to) { to = from; }

void toIntegerArray(const DoubleArrayValue& from, IntegerArrayValue& to) {
    convertEachElement(from, to, [](double element, int& out) { out = truncateToInt(element); });
}

void toStringArray(const DoubleArrayValue& from, StringArrayValue& to) {
    convertEachElement(from, to, [](double element, WideString& out) { doubleText(element, out); });
}

// The low 8 bits of the truncated number.
void toByteArray(const DoubleArrayValue& from, ByteArrayValue& to) {
    convertEachElement(from, to, [](double element, unsigned char& out) {
        out = static_cast<unsigned char>(static_cast<unsigned int>(truncateToInt(element)) & 0xFF);
    });
}

}  // namespace

void DoubleArrayValue::registerConverters() {
    static const FunctionConverter<DoubleArrayValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<DoubleArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<DoubleArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<DoubleArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<DoubleArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<DoubleArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<DoubleArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<DoubleArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<DoubleArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<DoubleArrayValue, ByteArrayValue, &toByteArray> byteArray;
}

}  // namespace kestrel
