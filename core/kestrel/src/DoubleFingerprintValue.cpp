// kestrel::DoubleFingerprintValue and the conversions from and to it.
#include "kestrel/DoubleFingerprintValue.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(DoubleFingerprintValue, "Veltrane.value.DoubleFingerprintValue", DoubleArrayValue)

DoubleFingerprintValue::~DoubleFingerprintValue() = default;

DoubleFingerprintValue& DoubleFingerprintValue::operator=(const DoubleFingerprintValue& other) {
    DoubleArrayValue::operator=(other);
    return *this;
}

DoubleFingerprintValue& DoubleFingerprintValue::operator=(const DoubleArrayValue& other) {
    DoubleArrayValue::operator=(other);
    return *this;
}

DoubleFingerprintValue& DoubleFingerprintValue::operator=(const Array<double>& elements) {
    DoubleArrayValue::operator=(elements);
    return *this;
}

Value* DoubleFingerprintValue::cloneValue() const { return m_class().takeCopy(*this); }

void DoubleFingerprintValue::assignToSameClass(Value& target) const {
    *static_cast<DoubleFingerprintValue*>(target.getAs(Tag())) = *this;
}

int DoubleFingerprintValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const DoubleFingerprintValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- Conversions

namespace {

void toDoubleFingerprint(const DoubleFingerprintValue& from, DoubleFingerprintValue& to) { to = from; }
void toDoubleArray(const DoubleFingerprintValue& from, DoubleArrayValue& to) { to = from.getArray(); }
void doubleArrayToDoubleFingerprint(const DoubleArrayValue& from, DoubleFingerprintValue& to) { to = from; }

// Item-wise: not 0.0 (a NaN is true), truncated toward zero, as text.
void toBooleanArray(const DoubleFingerprintValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }
void toIntegerArray(const DoubleFingerprintValue& from, IntegerArrayValue& to) { from.getArray(to.getArray()); }
void toIntegerFingerprint(const DoubleFingerprintValue& from, IntegerFingerprintValue& to) {
    from.getArray(to.getArray());
}
void toStringArray(const DoubleFingerprintValue& from, StringArrayValue& to) { from.getArray(to.getArray()); }

// The low 8 bits of each number truncated toward zero.
void toByteArray(const DoubleFingerprintValue& from, ByteArrayValue& to) {
    Array<int> integers;
    from.getArray(integers);
    to.resize(integers.getSize());
    for (std::uint32_t i = 0; i < integers.getSize(); ++i) {
        to[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(integers[i]) & 0xFFu);
    }
}

// The first item; an empty fingerprint fails with the zero-length message.
void toBooleanValue(const DoubleFingerprintValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toIntegerValue(const DoubleFingerprintValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const DoubleFingerprintValue& from, DoubleValue& to) { to = from.getDouble(); }
void toStringValue(const DoubleFingerprintValue& from, StringValue& to) { from.getString(to.getString()); }

// A missing target keeps its missing string.
void toMissingValue(const DoubleFingerprintValue& /*from*/, MissingValue& /*to*/) {}

// The 1-based numbers of the bits that are on, ascending.
void bitsetToDoubleFingerprint(const BitsetValue& from, DoubleFingerprintValue& to) { from.getArray(to.getArray()); }

void doubleToDoubleFingerprint(const DoubleValue& from, DoubleFingerprintValue& to) {
    to.resize(1);
    to[0] = from.getDouble();
}

void integerToDoubleFingerprint(const IntegerValue& from, DoubleFingerprintValue& to) {
    to.resize(1);
    to[0] = static_cast<double>(from.getInteger());
}

// Item-wise, each integer as a double.
void integerArrayToDoubleFingerprint(const IntegerArrayValue& from, DoubleFingerprintValue& to) {
    from.getArray(to.getArray());
}

void integerFingerprintToDoubleFingerprint(const IntegerFingerprintValue& from, DoubleFingerprintValue& to) {
    from.getArray(to.getArray());
}

void stringToDoubleFingerprint(const StringValue& from, DoubleFingerprintValue& to) {
    to.resize(1);
    to[0] = util::stringToDouble(from.getString().c_str(), nullptr);
}

// Each text is one number (a string array would read each text as a list).
void stringArrayToDoubleFingerprint(const StringArrayValue& from, DoubleFingerprintValue& to) {
    convertEachElement(from, to,
                       [](const WideString& text, double& out) { out = util::stringToDouble(text.c_str(), nullptr); });
}

// A null leaves no item.
void nullToDoubleFingerprint(const NullValue& /*from*/, DoubleFingerprintValue& to) { to.resize(0); }

}  // namespace

void DoubleFingerprintValue::registerConverters() {
    static const FunctionConverter<DoubleFingerprintValue, DoubleFingerprintValue, &toDoubleFingerprint> self;
    static const FunctionConverter<DoubleFingerprintValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<DoubleFingerprintValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<DoubleFingerprintValue, ByteArrayValue, &toByteArray> byteArray;
    static const FunctionConverter<DoubleFingerprintValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<DoubleFingerprintValue, IntegerFingerprintValue, &toIntegerFingerprint>
        integerFingerprint;
    static const FunctionConverter<DoubleFingerprintValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<DoubleFingerprintValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<DoubleFingerprintValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<DoubleFingerprintValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<DoubleFingerprintValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<DoubleFingerprintValue, MissingValue, &toMissingValue> missingValue;
    static const FunctionConverter<DoubleArrayValue, DoubleFingerprintValue, &doubleArrayToDoubleFingerprint>
        fromDoubleArray;
    static const FunctionConverter<BitsetValue, DoubleFingerprintValue, &bitsetToDoubleFingerprint> fromBitset;
    static const FunctionConverter<DoubleValue, DoubleFingerprintValue, &doubleToDoubleFingerprint> fromDouble;
    static const FunctionConverter<IntegerValue, DoubleFingerprintValue, &integerToDoubleFingerprint> fromInteger;
    static const FunctionConverter<IntegerArrayValue, DoubleFingerprintValue, &integerArrayToDoubleFingerprint>
        fromIntegerArray;
    static const FunctionConverter<IntegerFingerprintValue, DoubleFingerprintValue,
                                   &integerFingerprintToDoubleFingerprint>
        fromIntegerFingerprint;
    static const FunctionConverter<StringValue, DoubleFingerprintValue, &stringToDoubleFingerprint> fromString;
    static const FunctionConverter<StringArrayValue, DoubleFingerprintValue, &stringArrayToDoubleFingerprint>
        fromStringArray;
    static const FunctionConverter<NullValue, DoubleFingerprintValue, &nullToDoubleFingerprint> fromNull;
}

}  // namespace kestrel
