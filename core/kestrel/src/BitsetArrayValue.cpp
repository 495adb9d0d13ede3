// kestrel::BitsetArrayValue and the conversions from and to it.
#include "kestrel/BitsetArrayValue.h"
#include "BitsetTexts.h"

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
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

// Holds a list of bitsets as one value and converts it to and from the other value classes.
// Conversions to arrays turn each bitset into one item, while conversions to single values use the
// first element, except for the text form, which joins all elements by lines. In the other
// direction a single value becomes an array of one, and an array of texts or flex items gives one
// bitset per item, so indexes match. The bit work itself is left to BitsetValue and
// setBitsetFromPositions.
KESTREL_DEFINE_CLASS(BitsetArrayValue, "Veltrane.value.BitsetArrayValue", ArrayValue)

BitsetArrayValue::~BitsetArrayValue() = default;

BitsetArrayValue& BitsetArrayValue::operator=(const BitsetArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

// Replaces the whole list; earlier elements are not merged with the new ones.
BitsetArrayValue& BitsetArrayValue::operator=(const Array<BitsetValue>& elements) {
    m_array = elements;
    return *this;
}

// ---- Conversions

namespace {

void toBitsetArray(const BitsetArrayValue& from, BitsetArrayValue& to) { to = from; }

// Element 0; an empty array throws InvalidIndexException (0, -1).
void toBitset(const BitsetArrayValue& from, BitsetValue& to) { to = from[0]; }

void toBooleanArray(const BitsetArrayValue& from, BooleanArrayValue& to) {
    // getBoolean looks at the first 32 bits, so an element whose only set bit is 40 yields false.
    convertEachElement(from, to, [](const BitsetValue& element, bool& out) { out = element.getBoolean(); });
}

void toIntegerArray(const BitsetArrayValue& from, IntegerArrayValue& to) {
    // Each element is reduced to its first 32 bits read as a signed integer: bits 0 and 2 give 5,
    // and an element of no bits gives 0.
    convertEachElement(from, to, [](const BitsetValue& element, int& out) { out = element.getInteger(); });
}

void toDoubleArray(const BitsetArrayValue& from, DoubleArrayValue& to) {
    // The same 32 bits as in toIntegerArray, but read as unsigned: an element with just bit 31 set
    // gives 2147483648 here and -2147483648 there.
    convertEachElement(from, to, [](const BitsetValue& element, double& out) { out = element.getDouble(); });
}

void toStringArray(const BitsetArrayValue& from, StringArrayValue& to) {
    // The text lists 1-based positions, so an element with bits 0 and 2 becomes "1 3".
    convertEachElement(from, to, [](const BitsetValue& element, WideString& out) { element.getString(out); });
}

// The first element's; an empty array throws the zero-length message.
void toBooleanValue(const BitsetArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toIntegerValue(const BitsetArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const BitsetArrayValue& from, DoubleValue& to) { to = from.getDouble(); }

// Every element's position text, one line each, no line feed after the last.
void toStringValue(const BitsetArrayValue& from, StringValue& to) {
    WideString joined(u"");
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        WideString text;
        from[i].getString(text);
        // The index decides, not whether the joined text is still empty, so elements without set
        // bits keep their line. Elements with bits {0, 2}, {} and {1} give "1 3", an empty line
        // and "2".
        if (i > 0) {
            joined += u'\n';
        }
        joined += text;
    }
    to = joined;
}

// The first element's position text as text.
void toFlexValue(const BitsetArrayValue& from, FlexValue& to) {
    WideString text;
    from.getString(text);
    to = text;
}

// One element: the source converted into a bitset.
template <class From>
void singleToBitsetArray(const From& from, BitsetArrayValue& to) {
    to.resize(1);
    // The source's class picks the conversion, so the element's size varies: a boolean makes one
    // bit, an integer 32, and a string as many as its largest position needs.
    from.assignTo(to[0]);
}

// Null means no elements here, while null converted to a single BitsetValue gives 64 clear bits.
void nullToBitsetArray(const NullValue& /*from*/, BitsetArrayValue& to) { to.resize(0); }

// Each text is a list of 1-based positions; a list that stops early keeps what was read.
void stringArrayToBitsetArray(const StringArrayValue& from, BitsetArrayValue& to) {
    const Array<WideString>& texts = from.getArray();
    to.resize(texts.getSize());
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        // Declared inside the loop so that each text starts with an empty list and takes over
        // nothing from the one before.
        Array<int> positions;
        util::stringToIntegerArray(texts[i].c_str(), positions, false);
        // A position over the limit throws from here, at which point the elements before this one
        // are already converted.
        setBitsetFromPositions(positions, to[i], detail::kTooLargeForBitset);
    }
}

// Each item's integers are the positions of one bitset.
void flexArrayToBitsetArray(const FlexArrayValue& from, BitsetArrayValue& to) {
    const std::uint32_t size = from.getSize();
    to.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        IntegerArrayValue integers;
        // The item is asked for as an integer list even if it is a single number, so an item of 5
        // means position 5, bit 4, and not the bit pattern of 5.
        from.getIthValue(i, integers);
        // Uses the integer array's conversion to a bitset, which keeps the 1-based rule and the
        // size limit in one place. Unlike the conversion of a flex array to a fingerprint, the
        // items are not merged.
        integers.assignTo(to[i]);
    }
}

}  // namespace

void BitsetArrayValue::registerConverters() {
    // Built once, on the first call, and kept until the program ends. The single-value sources
    // share one template, instantiated for each source class; what differs between them is the
    // conversion that assignTo finds.
    static const FunctionConverter<BitsetArrayValue, BitsetArrayValue, &toBitsetArray> bitsetArray;
    static const FunctionConverter<BitsetArrayValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<BitsetArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<BitsetArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<BitsetArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<BitsetArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<BitsetArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<BitsetArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<BitsetArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<BitsetArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<BitsetArrayValue, FlexValue, &toFlexValue> flexValue;
    static const FunctionConverter<BooleanValue, BitsetArrayValue, &singleToBitsetArray<BooleanValue>> fromBoolean;
    static const FunctionConverter<ByteValue, BitsetArrayValue, &singleToBitsetArray<ByteValue>> fromByte;
    static const FunctionConverter<DateTimeValue, BitsetArrayValue, &singleToBitsetArray<DateTimeValue>> fromDateTime;
    static const FunctionConverter<DoubleValue, BitsetArrayValue, &singleToBitsetArray<DoubleValue>> fromDouble;
    static const FunctionConverter<FlexValue, BitsetArrayValue, &singleToBitsetArray<FlexValue>> fromFlex;
    static const FunctionConverter<IntegerValue, BitsetArrayValue, &singleToBitsetArray<IntegerValue>> fromInteger;
    static const FunctionConverter<StringValue, BitsetArrayValue, &singleToBitsetArray<StringValue>> fromString;
    static const FunctionConverter<NullValue, BitsetArrayValue, &nullToBitsetArray> fromNull;
    static const FunctionConverter<StringArrayValue, BitsetArrayValue, &stringArrayToBitsetArray> fromStringArray;
    static const FunctionConverter<FlexArrayValue, BitsetArrayValue, &flexArrayToBitsetArray> fromFlexArray;
}

}  // namespace kestrel
