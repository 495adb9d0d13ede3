// kestrel::DoubleValue and the conversions from it.
#include "kestrel/DoubleValue.h"

#include <cstring>

#include "kestrel/ByteStream.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/NumberText.h"
#include "DoubleSteps.h"
#include "ScalarConversions.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(DoubleValue, "Veltrane.value.DoubleValue", Value)

DoubleValue::~DoubleValue() = default;

void DoubleValue::serialize(iByteOutputStream& out) const {
    guarded(u"DoubleValue", u"serialize", [&] {
        Value::serialize(out);
        out.writeDouble(m_value);
    });
}

void DoubleValue::deserialize(iByteInputStream& in) {
    guarded(u"DoubleValue", u"deserialize", [&] {
        Value::deserialize(in);
        double value = 0.0;
        in.readDouble(value);
        m_value = value;
    });
}

std::uint64_t DoubleValue::hash() const {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &m_value, sizeof bits);
    std::uint64_t h = 0;
    for (int i = 0; i < 8; ++i) {
        h = h * 31 + ((bits >> (8 * i)) & 0xFF);
    }
    return h;
}

int DoubleValue::getInteger() const { return detail::truncateToInt(m_value); }

bool DoubleValue::getBoolean() const { return m_value != 0.0; }

Value* DoubleValue::cloneValue() const { return m_class().takeCopy(*this); }

void DoubleValue::getString(WideString& out) const {
    guarded(u"DoubleValue", u"getString", [&] {
        char16_t text[32];
        out = util::doubleToString(m_value, text, 32);
    });
}

void DoubleValue::getArray(Array<WideString>& out) const {
    guarded(u"DoubleValue", u"getArray", [&] { getString(setOneElement(out)); });
}

void DoubleValue::getArray(Array<double>& out) const {
    guarded(u"DoubleValue", u"getArray", [&] { setOneElement(out) = m_value; });
}

void DoubleValue::getArray(Array<int>& out) const {
    guarded(u"DoubleValue", u"getArray", [&] { setOneElement(out) = getInteger(); });
}

void DoubleValue::getArray(Array<bool>& out) const {
    guarded(u"DoubleValue", u"getArray", [&] { setOneElement(out) = getBoolean(); });
}

const ClassTag& DoubleValue::getArrayValueType() const { return DoubleArrayValue::Tag(); }

void DoubleValue::assignToSameClass(Value& target) const {
    sameClass<DoubleValue>(target).m_value = m_value;
}

int DoubleValue::compare(const Value& other) const {
    if (other.getClassTag() != Tag()) {
        return 1;
    }
    const double theirs = sameClass<DoubleValue>(other).m_value;
    if (m_value == theirs) {
        return 0;
    }
    return m_value < theirs ? -1 : 1;
}

void DoubleValue::clear() { m_value = 0.0; }

void DoubleValue::onDeactivate() {}

// ---- Conversions

void DoubleValue::registerConverters() {
    static const FunctionConverter<DoubleValue, BooleanValue, &scalarToBoolean<DoubleValue>> toBoolean;
    static const FunctionConverter<DoubleValue, ByteValue, &scalarToByte<DoubleValue>> toByte;
    static const FunctionConverter<DoubleValue, DoubleValue, &scalarToDouble<DoubleValue>> toDouble;
    static const FunctionConverter<DoubleValue, IntegerValue, &scalarToInteger<DoubleValue>> toInteger;
    static const FunctionConverter<DoubleValue, StringValue, &scalarToString<DoubleValue>> toString;
    static const FunctionConverter<DoubleValue, BooleanArrayValue, &scalarToBooleanArray<DoubleValue>> toBooleanArray;
    static const FunctionConverter<DoubleValue, DoubleArrayValue, &scalarToDoubleArray<DoubleValue>> toDoubleArray;
}

void DoubleValue::setFromXMLText(const WideString& text, const WideString&) { m_value = StringValue::doubleOf(text.c_str()); }

}  // namespace kestrel
