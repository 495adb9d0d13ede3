// kestrel::BitFingerprintValue and the conversions from and to it.
#include "kestrel/BitFingerprintValue.h"
#include "BitsetTexts.h"

#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ListParsing.h"

namespace kestrel {

// Gives the bit fingerprint its value operations on top of BitsetValue, which keeps the bits, and
// converts fingerprints to and from the other value classes. Conversions out use assignment or the
// inherited getters. Conversions in follow a few routes: lists of integers are 1-based positions
// and go through setBitsetFromPositions, single numbers are copied as 32 raw bits, and an array of
// texts is merged into one growing set. The conversion functions are local to this code and are
// reached through the converters that registerConverters builds.
KESTREL_DEFINE_CLASS(BitFingerprintValue, "Veltrane.value.BitFingerprintValue", BitsetValue)

BitFingerprintValue::~BitFingerprintValue() = default;

BitFingerprintValue& BitFingerprintValue::operator=(const BitFingerprintValue& other) {
    BitsetValue::operator=(other);
    return *this;
}

// Takes over the size and bits of a plain bitset while the target stays a fingerprint.
// bitsetToBitFingerprint depends on this overload.
BitFingerprintValue& BitFingerprintValue::operator=(const BitsetValue& other) {
    BitsetValue::operator=(other);
    return *this;
}

Value* BitFingerprintValue::cloneValue() const { return m_class().takeCopy(*this); }

const ClassTag& BitFingerprintValue::getArrayValueType() const { return BitFingerprintArrayValue::Tag(); }

// The target must already be a bit fingerprint, since what getAs returns is cast to one and
// assigned.
void BitFingerprintValue::assignToSameClass(Value& target) const {
    *static_cast<BitFingerprintValue*>(target.getAs(Tag())) = *this;
}

int BitFingerprintValue::compare(const Value& other) const {
    // A plain bitset has another class tag, so it is ordered by class name here even when its size
    // and bits are the same.
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    // Equal size and equal bits give 0, anything else gives 1 in both directions, so between two
    // fingerprints the result tells equality and not order.
    return *this == *static_cast<const BitFingerprintValue*>(other.getAs(Tag())) ? 0 : 1;
}

// ---- Conversions

namespace {

void toBitFingerprint(const BitFingerprintValue& from, BitFingerprintValue& to) { to = from; }
void toBitset(const BitFingerprintValue& from, BitsetValue& to) { to = from; }
// One truth value per bit, clear bits included, so the array is as long as the fingerprint.
void toBooleanArray(const BitFingerprintValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }
// Lists the set bits as 1-based positions: bits 0 and 2 give 1 and 3. The size is not part of the
// list, so a 100-bit fingerprint whose highest set bit is 39 comes back into an empty one with 40
// bits.
void toIntegerArray(const BitFingerprintValue& from, IntegerArrayValue& to) { from.getArray(to.getArray()); }
void toDoubleArray(const BitFingerprintValue& from, DoubleArrayValue& to) { from.getArray(to.getArray()); }

void toStringArray(const BitFingerprintValue& from, StringArrayValue& to) {
    to.resize(1);
    from.getString(to[0]);
}

void toStringValue(const BitFingerprintValue& from, StringValue& to) { from.getString(to.getString()); }
// The first 32 bits read as one integer: bits 0 and 2 give 5, and bits from 32 upwards have no
// influence. The double and boolean conversions look at the same word.
void toIntegerValue(const BitFingerprintValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const BitFingerprintValue& from, DoubleValue& to) { to = from.getDouble(); }
void toBooleanValue(const BitFingerprintValue& from, BooleanValue& to) { to = from.getBoolean(); }

// The bytes are those of the same bits held by a plain bitset.
void toByteArray(const BitFingerprintValue& from, ByteArrayValue& to) {
    // The copy has the plain bitset's class, so assignTo starts from that class and not from the
    // fingerprint's own conversion, which is this function.
    const BitsetValue bits(from);
    bits.assignTo(to);
}

void bitsetToBitFingerprint(const BitsetValue& from, BitFingerprintValue& to) { to = from; }

// The integers are 1-based positions.
void integerArrayToBitFingerprint(const IntegerArrayValue& from, BitFingerprintValue& to) {
    setBitsetFromPositions(from.getArray(), to, detail::kTooLargeForFingerprint);
}

// The text's integers, as far as they read, are 1-based positions.
void stringToBitFingerprint(const StringValue& from, BitFingerprintValue& to) {
    Array<int> positions;
    // The returned success flag is dropped on purpose of leniency: whatever integers were read are
    // used. stringArrayToBitFingerprint is stricter and throws on such a text.
    util::stringToIntegerArray(from.getString().c_str(), positions, false);
    setBitsetFromPositions(positions, to, detail::kTooLargeForFingerprint);
}

// Each number truncated toward zero; what leaves the int range becomes the smallest int, which names
// no bit.
void doubleArrayToBitFingerprint(const DoubleArrayValue& from, BitFingerprintValue& to) {
    Array<int> positions;
    from.getArray(positions);
    setBitsetFromPositions(positions, to, detail::kTooLargeForFingerprint);
}

// 32 bits holding the integer's two's-complement bits.
template <class From>
void integerBitsToBitFingerprint(const From& from, BitFingerprintValue& to) {
    // The source's own getInteger decides how a double or a date becomes an integer; the template
    // adds nothing to that.
    const std::uint32_t word = static_cast<std::uint32_t>(from.getInteger());
    // Lowest byte first, the order in which setFromBuffer copies bytes over the words. The value 5
    // becomes 5, 0, 0, 0 and sets bits 0 and 2; -1 sets all 32.
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    to.setFromBuffer(bytes, 4, 32);
}

// One bit holding the truth value.
void booleanToBitFingerprint(const BooleanValue& from, BitFingerprintValue& to) {
    // The size comes first, because set throws for a position whose word does not exist yet.
    to.resize(1);
    to.set(0, from.getBoolean());
}

void nullToBitFingerprint(const NullValue& /*from*/, BitFingerprintValue& to) { to.resize(0); }

// As many bits as items, all cleared.
void nullArrayToBitFingerprint(const NullArrayValue& from, BitFingerprintValue& to) {
    to.resize(from.getSize());
    // resize keeps the bits that were already there, so a reused target has to be cleared
    // separately.
    to.setAll(false);
}

// Every element is a list of 1-based bit numbers; the fingerprint is the union of them all, grown as
// far as the largest. Numbers of 0 and below name no bit. A text that is no list, or a bit past a
// million, stops the conversion with the bits set so far kept.
void stringArrayToBitFingerprint(const StringArrayValue& from, BitFingerprintValue& to) {
    // Dropping to no bits discards the old contents. The words added by later growth start at
    // zero, so no clearing is needed afterwards.
    to.resize(0);
    Array<int> numbers;
    const Array<WideString>& texts = from.getArray();
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        // Texts are handled in order, so when this throws, the bits of the earlier texts are
        // already in the target.
        if (!util::stringToIntegerArray(texts[i].c_str(), numbers, false)) {
            throw Exception(u"Cannot coerce string \"%ls\" to a bit fingerprint", texts[i].c_str());
        }
        for (std::uint32_t k = 0; k < numbers.getSize(); ++k) {
            const int number = numbers[k];
            if (number <= 0) {
                continue;
            }
            const int bit = number - 1;
            // The limit is tested on the 0-based bit, so the number 1000001 still passes and
            // 1000002 throws. The test stands before the resize so that a huge number allocates
            // nothing.
            if (bit > detail::kMaxTextBit) {
                throw Exception(u"Bit larger than 1000000, cannot coerce to bit in bitset");
            }
            if (to.getNumBits() <= static_cast<std::uint32_t>(bit)) {
                // Sized to the number itself, which is the bit plus one. From empty, the numbers
                // 3, 5, 2 and 40 give sizes 3, 5, 5 and 40, with bits 2, 4, 1 and 39 set.
                to.resize(static_cast<std::uint32_t>(number));
            }
            to.setOn(static_cast<std::uint32_t>(bit));
        }
    }
}

// The integers (one, a text's list, or every item's gathered in order) are read by the integer
// list's own conversion to a fingerprint.
template <class From>
void flexToBitFingerprint(const From& from, BitFingerprintValue& to) {
    // Going through an integer array keeps the rules for positions and limits in
    // integerArrayToBitFingerprint. A flex holding the integer 5 therefore sets bit 4, whereas an
    // IntegerValue of 5 sets bits 0 and 2.
    IntegerArrayValue integers;
    from.getArray(integers.getArray());
    integers.assignTo(to);
}

}  // namespace

void BitFingerprintValue::registerConverters() {
    // The converters are function-local statics: they are built on the first call, stay alive
    // until the program ends, and are not built again by later calls. A new conversion needs both
    // a function above and an entry here, with the source class first and the target class second.
    static const FunctionConverter<BitFingerprintValue, BitFingerprintValue, &toBitFingerprint> bitFingerprint;
    static const FunctionConverter<BitFingerprintValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<BitFingerprintValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<BitFingerprintValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<BitFingerprintValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<BitFingerprintValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<BitFingerprintValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<BitFingerprintValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<BitFingerprintValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<BitFingerprintValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<BitFingerprintValue, ByteArrayValue, &toByteArray> byteArray;
    static const FunctionConverter<BitsetValue, BitFingerprintValue, &bitsetToBitFingerprint> fromBitset;
    static const FunctionConverter<IntegerArrayValue, BitFingerprintValue, &integerArrayToBitFingerprint>
        fromIntegerArray;
    static const FunctionConverter<StringValue, BitFingerprintValue, &stringToBitFingerprint> fromString;
    static const FunctionConverter<DoubleArrayValue, BitFingerprintValue, &doubleArrayToBitFingerprint>
        fromDoubleArray;
    static const FunctionConverter<IntegerValue, BitFingerprintValue, &integerBitsToBitFingerprint<IntegerValue>>
        fromInteger;
    static const FunctionConverter<ByteValue, BitFingerprintValue, &integerBitsToBitFingerprint<ByteValue>> fromByte;
    static const FunctionConverter<DoubleValue, BitFingerprintValue, &integerBitsToBitFingerprint<DoubleValue>>
        fromDouble;
    static const FunctionConverter<DateTimeValue, BitFingerprintValue, &integerBitsToBitFingerprint<DateTimeValue>>
        fromDateTime;
    static const FunctionConverter<BooleanValue, BitFingerprintValue, &booleanToBitFingerprint> fromBoolean;
    static const FunctionConverter<NullValue, BitFingerprintValue, &nullToBitFingerprint> fromNull;
    static const FunctionConverter<NullArrayValue, BitFingerprintValue, &nullArrayToBitFingerprint> fromNullArray;
    static const FunctionConverter<StringArrayValue, BitFingerprintValue, &stringArrayToBitFingerprint>
        fromStringArray;
    static const FunctionConverter<FlexValue, BitFingerprintValue, &flexToBitFingerprint<FlexValue>> fromFlex;
    static const FunctionConverter<FlexArrayValue, BitFingerprintValue, &flexToBitFingerprint<FlexArrayValue>>
        fromFlexArray;
}

}  // namespace kestrel
