// kestrel::IntegerValue and the conversions from it.
#include "kestrel/IntegerValue.h"

#include <climits>

#include "kestrel/ByteStream.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/StringValue.h"
#include "ScalarConversions.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(IntegerValue, "Veltrane.value.IntegerValue", Value)

IntegerValue::~IntegerValue() = default;

IntegerValue& IntegerValue::operator=(const IntegerValue& other) {
    m_value = other.m_value;
    return *this;
}

IntegerValue& IntegerValue::operator=(int value) {
    m_value = value;
    return *this;
}

// Signed overflow is undefined in C++: the sums are taken in unsigned 32-bit arithmetic, which wraps
// as the stored value is meant to.
IntegerValue& IntegerValue::operator+=(int value) {
    m_value = static_cast<int>(static_cast<std::uint32_t>(m_value) + static_cast<std::uint32_t>(value));
    return *this;
}

IntegerValue& IntegerValue::operator-=(int value) {
    m_value = static_cast<int>(static_cast<std::uint32_t>(m_value) - static_cast<std::uint32_t>(value));
    return *this;
}

IntegerValue& IntegerValue::operator*=(int value) {
    m_value = static_cast<int>(static_cast<std::uint32_t>(m_value) * static_cast<std::uint32_t>(value));
    return *this;
}

// Both refused divisions would end the process with a hardware trap.
IntegerValue& IntegerValue::operator/=(int value) {
    return guarded(u"IntegerValue", u"operator /=", [&]() -> IntegerValue& {
        if (value == 0) {
            throw Exception(u"Integer division by zero");
        }
        if (value == -1 && m_value == INT_MIN) {
            throw Exception(u"Integer division overflow");
        }
        m_value /= value;
        return *this;
    });
}

void IntegerValue::serialize(iByteOutputStream& out) const {
    guarded(u"IntegerValue", u"serialize", [&] {
        Value::serialize(out);
        out.writeInt(m_value);
    });
}

void IntegerValue::deserialize(iByteInputStream& in) {
    guarded(u"IntegerValue", u"deserialize", [&] {
        Value::deserialize(in);
        std::int32_t value = 0;
        in.readInt(value);
        m_value = value;
    });
}

std::uint64_t IntegerValue::hash() const { return static_cast<std::uint64_t>(static_cast<std::int64_t>(m_value)); }

int IntegerValue::getInteger() const { return m_value; }

bool IntegerValue::getBoolean() const { return m_value != 0; }

Value* IntegerValue::cloneValue() const { return m_class().takeCopy(*this); }

double IntegerValue::getDouble() const { return m_value; }

void IntegerValue::getString(WideString& out) const {
    guarded(u"IntegerValue", u"getString", [&] {
        out = u"";
        out += m_value;
    });
}

void IntegerValue::getArray(Array<WideString>& out) const {
    guarded(u"IntegerValue", u"getArray", [&] { getString(setOneElement(out)); });
}

void IntegerValue::getArray(Array<double>& out) const {
    guarded(u"IntegerValue", u"getArray", [&] { setOneElement(out) = getDouble(); });
}

void IntegerValue::getArray(Array<int>& out) const {
    guarded(u"IntegerValue", u"getArray", [&] { setOneElement(out) = m_value; });
}

void IntegerValue::getArray(Array<bool>& out) const {
    guarded(u"IntegerValue", u"getArray", [&] { setOneElement(out) = getBoolean(); });
}

const ClassTag& IntegerValue::getArrayValueType() const { return IntegerArrayValue::Tag(); }

void IntegerValue::assignToSameClass(Value& target) const {
    sameClass<IntegerValue>(target).m_value = m_value;
}

int IntegerValue::compare(const Value& other) const {
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    const int theirs = static_cast<const IntegerValue*>(other.getAs(Tag()))->m_value;
    if (m_value == theirs) {
        return 0;
    }
    return m_value < theirs ? -1 : 1;
}

void IntegerValue::clear() { m_value = 0; }

void IntegerValue::onDeactivate() {}

// ---- Conversions

void IntegerValue::registerConverters() {
    static const FunctionConverter<IntegerValue, BooleanValue, &scalarToBoolean<IntegerValue>> toBoolean;
    static const FunctionConverter<IntegerValue, ByteValue, &scalarToByte<IntegerValue>> toByte;
    static const FunctionConverter<IntegerValue, DoubleValue, &scalarToDouble<IntegerValue>> toDouble;
    static const FunctionConverter<IntegerValue, IntegerValue, &scalarToInteger<IntegerValue>> toInteger;
    static const FunctionConverter<IntegerValue, StringValue, &scalarToString<IntegerValue>> toString;
    static const FunctionConverter<IntegerValue, BooleanArrayValue, &scalarToBooleanArray<IntegerValue>> toBooleanArray;
    static const FunctionConverter<IntegerValue, DoubleArrayValue, &scalarToDoubleArray<IntegerValue>> toDoubleArray;
}

void IntegerValue::setFromXMLText(const WideString& text, const WideString&) { m_value = StringValue::integerOf(text.c_str()); }

}  // namespace kestrel
