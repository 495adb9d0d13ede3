// kestrel::BitFingerprintArrayValue and the conversions from and to it.
#include "kestrel/BitFingerprintArrayValue.h"
#include "BitsetTexts.h"

#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ListParsing.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(BitFingerprintArrayValue, "Veltrane.value.BitFingerprintArrayValue", ArrayValue)

BitFingerprintArrayValue::~BitFingerprintArrayValue() = default;

BitFingerprintArrayValue& BitFingerprintArrayValue::operator=(const BitFingerprintArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

BitFingerprintArrayValue& BitFingerprintArrayValue::operator=(const Array<BitFingerprintValue>& elements) {
    m_array = elements;
    return *this;
}

// The scratch starts empty each time, so a conversion that keeps a larger bit count already present
// cannot carry one over from the previous insert.
void BitFingerprintArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClassName, u"insertValue", [&] {
        m_scratch.clear();
        value.assignTo(m_scratch);
        m_array.insertAt(index, m_scratch);
    });
}

// ---- Conversions

namespace {

void toBitFingerprintArray(const BitFingerprintArrayValue& from, BitFingerprintArrayValue& to) { to = from; }

// Element 0; an empty array throws InvalidIndexException (0, -1).
void toBitFingerprint(const BitFingerprintArrayValue& from, BitFingerprintValue& to) { to = from[0]; }

void toBitsetArray(const BitFingerprintArrayValue& from, BitsetArrayValue& to) {
    convertEachElement(from, to, [](const BitFingerprintValue& element, BitsetValue& out) { out = element; });
}

void toBooleanArray(const BitFingerprintArrayValue& from, BooleanArrayValue& to) {
    convertEachElement(from, to, [](const BitFingerprintValue& element, bool& out) { out = element.getBoolean(); });
}

void toIntegerArray(const BitFingerprintArrayValue& from, IntegerArrayValue& to) {
    convertEachElement(from, to, [](const BitFingerprintValue& element, int& out) { out = element.getInteger(); });
}

void toDoubleArray(const BitFingerprintArrayValue& from, DoubleArrayValue& to) {
    convertEachElement(from, to,
                       [](const BitFingerprintValue& element, double& out) { out = element.getDouble(); });
}

void toStringArray(const BitFingerprintArrayValue& from, StringArrayValue& to) {
    convertEachElement(from, to,
                       [](const BitFingerprintValue& element, WideString& out) { element.getString(out); });
}

// The first element's; an empty array throws the zero-length message.
void toStringValue(const BitFingerprintArrayValue& from, StringValue& to) { from.getString(to.getString()); }
void toBooleanValue(const BitFingerprintArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toIntegerValue(const BitFingerprintArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const BitFingerprintArrayValue& from, DoubleValue& to) { to = from.getDouble(); }

void bitsetArrayToBitFingerprintArray(const BitsetArrayValue& from, BitFingerprintArrayValue& to) {
    convertEachElement(from, to, [](const BitsetValue& element, BitFingerprintValue& out) { out = element; });
}

// One element: the source converted into a fingerprint by its own conversion.
template <class From>
void singleToBitFingerprintArray(const From& from, BitFingerprintArrayValue& to) {
    to.resize(1);
    from.assignTo(to[0]);
}

void nullToBitFingerprintArray(const NullValue& /*from*/, BitFingerprintArrayValue& to) { to.resize(0); }

// Each text is a list of 1-based positions; a list that stops early keeps what was read.
void stringArrayToBitFingerprintArray(const StringArrayValue& from, BitFingerprintArrayValue& to) {
    const Array<WideString>& texts = from.getArray();
    to.resize(texts.getSize());
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        Array<int> positions;
        util::stringToIntegerArray(texts[i].c_str(), positions, false);
        setBitsetFromPositions(positions, to[i], detail::kTooLargeForFingerprint);
    }
}

}  // namespace

void BitFingerprintArrayValue::registerConverters() {
    static const FunctionConverter<BitFingerprintArrayValue, BitFingerprintArrayValue, &toBitFingerprintArray> self;
    static const FunctionConverter<BitFingerprintArrayValue, BitFingerprintValue, &toBitFingerprint> bitFingerprint;
    static const FunctionConverter<BitFingerprintArrayValue, BitsetArrayValue, &toBitsetArray> bitsetArray;
    static const FunctionConverter<BitFingerprintArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<BitFingerprintArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<BitFingerprintArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<BitFingerprintArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<BitFingerprintArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<BitFingerprintArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<BitFingerprintArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<BitFingerprintArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<BitsetArrayValue, BitFingerprintArrayValue, &bitsetArrayToBitFingerprintArray>
        fromBitsetArray;
    static const FunctionConverter<BitFingerprintValue, BitFingerprintArrayValue,
                                   &singleToBitFingerprintArray<BitFingerprintValue>>
        fromBitFingerprint;
    static const FunctionConverter<BitsetValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<BitsetValue>>
        fromBitset;
    static const FunctionConverter<StringValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<StringValue>>
        fromString;
    static const FunctionConverter<IntegerValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<IntegerValue>>
        fromInteger;
    static const FunctionConverter<DoubleValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<DoubleValue>>
        fromDouble;
    static const FunctionConverter<ByteValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<ByteValue>>
        fromByte;
    static const FunctionConverter<BooleanValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<BooleanValue>>
        fromBoolean;
    static const FunctionConverter<DateTimeValue, BitFingerprintArrayValue,
                                   &singleToBitFingerprintArray<DateTimeValue>>
        fromDateTime;
    static const FunctionConverter<FlexValue, BitFingerprintArrayValue, &singleToBitFingerprintArray<FlexValue>>
        fromFlex;
    static const FunctionConverter<NullValue, BitFingerprintArrayValue, &nullToBitFingerprintArray> fromNull;
    static const FunctionConverter<StringArrayValue, BitFingerprintArrayValue, &stringArrayToBitFingerprintArray>
        fromStringArray;
}

}  // namespace kestrel
