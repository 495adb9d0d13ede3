// kestrel::IntegerFingerprintValue and the conversions from and to it.
#include "kestrel/IntegerFingerprintValue.h"

#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(IntegerFingerprintValue, "Veltrane.value.IntegerFingerprintValue", IntegerArrayValue)

IntegerFingerprintValue::~IntegerFingerprintValue() = default;

IntegerFingerprintValue& IntegerFingerprintValue::operator=(const IntegerFingerprintValue& other) {
    IntegerArrayValue::operator=(other);
    return *this;
}

IntegerFingerprintValue& IntegerFingerprintValue::operator=(const IntegerArrayValue& other) {
    IntegerArrayValue::operator=(other);
    return *this;
}

IntegerFingerprintValue& IntegerFingerprintValue::operator=(const Array<int>& elements) {
    IntegerArrayValue::operator=(elements);
    return *this;
}

Value* IntegerFingerprintValue::cloneValue() const { return m_class().takeCopy(*this); }

void IntegerFingerprintValue::assignToSameClass(Value& target) const {
    *static_cast<IntegerFingerprintValue*>(target.getAs(Tag())) = *this;
}

int IntegerFingerprintValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const IntegerFingerprintValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

int fingerprintIntegerOf(const WideString& text) {
    const char16_t* units = text.c_str();
    if (util::canCoerceToInteger(units, true)) {
        return util::stringToInteger(units, nullptr, true);
    }
    std::uint32_t h = 0;
    for (const char16_t* unit = units; unit != nullptr && *unit != 0; ++unit) {
        h = h * 31 + (static_cast<std::uint32_t>(*unit) & 0xFFu);
    }
    return static_cast<int>(h);
}

// ---- Conversions

namespace {

constexpr const char16_t* kTooLargeForBitset =
    u"Cannot convert IntegerFingerprintValues containing numbers greater than 10,000,000 to a BitsetValue";
constexpr const char16_t* kTooLargeForBitFingerprint =
    u"Cannot convert IntegerFingerprints containing bits greater than 10,000,000 to a bit fingerprint";

void toIntegerFingerprint(const IntegerFingerprintValue& from, IntegerFingerprintValue& to) { to = from; }
void toIntegerArray(const IntegerFingerprintValue& from, IntegerArrayValue& to) { to = from.getArray(); }
void integerArrayToIntegerFingerprint(const IntegerArrayValue& from, IntegerFingerprintValue& to) { to = from; }

// Item-wise: not 0, as a double, as decimal text.
void toBooleanArray(const IntegerFingerprintValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }
void toDoubleArray(const IntegerFingerprintValue& from, DoubleArrayValue& to) { from.getArray(to.getArray()); }
void toStringArray(const IntegerFingerprintValue& from, StringArrayValue& to) { from.getArray(to.getArray()); }

// The first item; an empty fingerprint fails with the zero-length message.
void toBooleanValue(const IntegerFingerprintValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toIntegerValue(const IntegerFingerprintValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const IntegerFingerprintValue& from, DoubleValue& to) { to = from.getDouble(); }
void toStringValue(const IntegerFingerprintValue& from, StringValue& to) { from.getString(to.getString()); }

// The items are 1-based positions.
void toBitset(const IntegerFingerprintValue& from, BitsetValue& to) {
    setBitsetFromPositions(from.getArray(), to, kTooLargeForBitset);
}

void toBitFingerprint(const IntegerFingerprintValue& from, BitFingerprintValue& to) {
    setBitsetFromPositions(from.getArray(), to, kTooLargeForBitFingerprint);
}

// A missing target keeps its missing string.
void toMissingValue(const IntegerFingerprintValue& /*from*/, MissingValue& /*to*/) {}

// The 1-based numbers of the bits that are on, ascending.
void bitsetToIntegerFingerprint(const BitsetValue& from, IntegerFingerprintValue& to) {
    from.getArray(to.getArray());
}

void integerToIntegerFingerprint(const IntegerValue& from, IntegerFingerprintValue& to) {
    to.resize(1);
    to[0] = from.getInteger();
}

// Item-wise, truncated toward zero.
void doubleArrayToIntegerFingerprint(const DoubleArrayValue& from, IntegerFingerprintValue& to) {
    from.getArray(to.getArray());
}

void stringToIntegerFingerprint(const StringValue& from, IntegerFingerprintValue& to) {
    to.resize(1);
    to[0] = fingerprintIntegerOf(from.getString());
}

void stringArrayToIntegerFingerprint(const StringArrayValue& from, IntegerFingerprintValue& to) {
    convertEachElement(from, to, [](const WideString& text, int& out) { out = fingerprintIntegerOf(text); });
}

// As into an integer array: a text's list, or the one integer.
void flexToIntegerFingerprint(const FlexValue& from, IntegerFingerprintValue& to) { from.getArray(to.getArray()); }

// One integer per item; a text item gives one parsed integer, not a list.
void flexArrayToIntegerFingerprint(const FlexArrayValue& from, IntegerFingerprintValue& to) {
    const std::uint32_t size = from.getSize();
    to.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        to[i] = from.getIthInteger(i);
    }
}

// A null leaves no item.
void nullToIntegerFingerprint(const NullValue& /*from*/, IntegerFingerprintValue& to) { to.resize(0); }

}  // namespace

void IntegerFingerprintValue::registerConverters() {
    static const FunctionConverter<IntegerFingerprintValue, IntegerFingerprintValue, &toIntegerFingerprint> self;
    static const FunctionConverter<IntegerFingerprintValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<IntegerFingerprintValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<IntegerFingerprintValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<IntegerFingerprintValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<IntegerFingerprintValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<IntegerFingerprintValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<IntegerFingerprintValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<IntegerFingerprintValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<IntegerFingerprintValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<IntegerFingerprintValue, BitFingerprintValue, &toBitFingerprint> bitFingerprint;
    static const FunctionConverter<IntegerFingerprintValue, MissingValue, &toMissingValue> missingValue;
    static const FunctionConverter<IntegerArrayValue, IntegerFingerprintValue, &integerArrayToIntegerFingerprint>
        fromIntegerArray;
    static const FunctionConverter<BitsetValue, IntegerFingerprintValue, &bitsetToIntegerFingerprint> fromBitset;
    static const FunctionConverter<IntegerValue, IntegerFingerprintValue, &integerToIntegerFingerprint> fromInteger;
    static const FunctionConverter<DoubleArrayValue, IntegerFingerprintValue, &doubleArrayToIntegerFingerprint>
        fromDoubleArray;
    static const FunctionConverter<StringValue, IntegerFingerprintValue, &stringToIntegerFingerprint> fromString;
    static const FunctionConverter<StringArrayValue, IntegerFingerprintValue, &stringArrayToIntegerFingerprint>
        fromStringArray;
    static const FunctionConverter<FlexValue, IntegerFingerprintValue, &flexToIntegerFingerprint> fromFlex;
    static const FunctionConverter<FlexArrayValue, IntegerFingerprintValue, &flexArrayToIntegerFingerprint>
        fromFlexArray;
    static const FunctionConverter<NullValue, IntegerFingerprintValue, &nullToIntegerFingerprint> fromNull;
}

}  // namespace kestrel
