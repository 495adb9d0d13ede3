// kestrel::StringFingerprintValue and the conversions from and to it.
#include "kestrel/StringFingerprintValue.h"
#include "DoubleSteps.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(StringFingerprintValue, "Veltrane.value.StringFingerprintValue", StringArrayValue)

StringFingerprintValue::~StringFingerprintValue() = default;

StringFingerprintValue& StringFingerprintValue::operator=(const StringFingerprintValue& other) {
    StringArrayValue::operator=(other);
    return *this;
}

StringFingerprintValue& StringFingerprintValue::operator=(const StringArrayValue& other) {
    StringArrayValue::operator=(other);
    return *this;
}

StringFingerprintValue& StringFingerprintValue::operator=(const Array<WideString>& elements) {
    StringArrayValue::operator=(elements);
    return *this;
}

Value* StringFingerprintValue::cloneValue() const { return m_class().takeCopy(*this); }

void StringFingerprintValue::getArray(Array<WideString>& out) const { out = m_array; }

void StringFingerprintValue::getArray(Array<int>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = fingerprintIntegerOf(m_array[i]);
    }
}

void StringFingerprintValue::getArray(Array<double>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = util::stringToDouble(m_array[i].c_str(), nullptr);
    }
}

void StringFingerprintValue::getArray(Array<bool>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = util::stringToBoolean(m_array[i].c_str(), nullptr);
    }
}

void StringFingerprintValue::assignToSameClass(Value& target) const {
    *static_cast<StringFingerprintValue*>(target.getAs(Tag())) = *this;
}

int StringFingerprintValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const StringFingerprintValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- Conversions

namespace {

void decimalText(int number, WideString& text) {
    text = u"";
    text += number;
}

using detail::doubleText;

void toStringFingerprint(const StringFingerprintValue& from, StringFingerprintValue& to) { to = from; }
void toStringArray(const StringFingerprintValue& from, StringArrayValue& to) { to = from.getArray(); }
void stringArrayToStringFingerprint(const StringArrayValue& from, StringFingerprintValue& to) { to = from; }

// Item-wise, each text as one item.
void toBooleanArray(const StringFingerprintValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }
void toDoubleArray(const StringFingerprintValue& from, DoubleArrayValue& to) { from.getArray(to.getArray()); }
void toIntegerArray(const StringFingerprintValue& from, IntegerArrayValue& to) { from.getArray(to.getArray()); }
void toIntegerFingerprint(const StringFingerprintValue& from, IntegerFingerprintValue& to) {
    from.getArray(to.getArray());
}

// The first item as the text array reads it (no hash: a text that is no integer gives what the
// integer reader makes of it); an empty fingerprint fails with the zero-length message.
void toBooleanValue(const StringFingerprintValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toIntegerValue(const StringFingerprintValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const StringFingerprintValue& from, DoubleValue& to) { to = from.getDouble(); }
void toStringValue(const StringFingerprintValue& from, StringValue& to) { from.getString(to.getString()); }

void stringToStringFingerprint(const StringValue& from, StringFingerprintValue& to) {
    to.resize(1);
    to[0] = from.getString();
}

void integerToStringFingerprint(const IntegerValue& from, StringFingerprintValue& to) {
    to.resize(1);
    decimalText(from.getInteger(), to[0]);
}

void doubleToStringFingerprint(const DoubleValue& from, StringFingerprintValue& to) {
    to.resize(1);
    doubleText(from.getDouble(), to[0]);
}

// Item-wise, as decimal text.
template <class From>
void integersToStringFingerprint(const From& from, StringFingerprintValue& to) {
    convertEachElement(from, to, [](int number, WideString& out) { decimalText(number, out); });
}

// Item-wise, as the double formatter writes them.
template <class From>
void doublesToStringFingerprint(const From& from, StringFingerprintValue& to) {
    convertEachElement(from, to, [](double number, WideString& out) { doubleText(number, out); });
}

// The 1-based numbers of the bits that are on, ascending, as decimal text.
void bitsetToStringFingerprint(const BitsetValue& from, StringFingerprintValue& to) {
    Array<int> numbers;
    from.getArray(numbers);
    to.resize(numbers.getSize());
    for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
        decimalText(numbers[i], to[i]);
    }
}

// A null leaves no item.
void nullToStringFingerprint(const NullValue& /*from*/, StringFingerprintValue& to) { to.resize(0); }

}  // namespace

void StringFingerprintValue::registerConverters() {
    static const FunctionConverter<StringFingerprintValue, StringFingerprintValue, &toStringFingerprint> self;
    static const FunctionConverter<StringFingerprintValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<StringFingerprintValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<StringFingerprintValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<StringFingerprintValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<StringFingerprintValue, IntegerFingerprintValue, &toIntegerFingerprint>
        integerFingerprint;
    static const FunctionConverter<StringFingerprintValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<StringFingerprintValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<StringFingerprintValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<StringFingerprintValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<StringArrayValue, StringFingerprintValue, &stringArrayToStringFingerprint>
        fromStringArray;
    static const FunctionConverter<StringValue, StringFingerprintValue, &stringToStringFingerprint> fromString;
    static const FunctionConverter<IntegerValue, StringFingerprintValue, &integerToStringFingerprint> fromInteger;
    static const FunctionConverter<DoubleValue, StringFingerprintValue, &doubleToStringFingerprint> fromDouble;
    static const FunctionConverter<IntegerArrayValue, StringFingerprintValue,
                                   &integersToStringFingerprint<IntegerArrayValue>>
        fromIntegerArray;
    static const FunctionConverter<IntegerFingerprintValue, StringFingerprintValue,
                                   &integersToStringFingerprint<IntegerFingerprintValue>>
        fromIntegerFingerprint;
    static const FunctionConverter<DoubleArrayValue, StringFingerprintValue,
                                   &doublesToStringFingerprint<DoubleArrayValue>>
        fromDoubleArray;
    static const FunctionConverter<DoubleFingerprintValue, StringFingerprintValue,
                                   &doublesToStringFingerprint<DoubleFingerprintValue>>
        fromDoubleFingerprint;
    static const FunctionConverter<BitsetValue, StringFingerprintValue, &bitsetToStringFingerprint> fromBitset;
    static const FunctionConverter<NullValue, StringFingerprintValue, &nullToStringFingerprint> fromNull;
}

}  // namespace kestrel
