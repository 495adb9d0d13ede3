// kestrel::MissingValue and the conversions into and out of it.
#include "kestrel/MissingValue.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteStream.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// A null that carries a text, m_missingString. Copying, comparing, the binary form and the
// converters all work on that text, while the array views of the value are empty.
KESTREL_DEFINE_CLASS(MissingValue, "Veltrane.value.MissingValue", NullValue)

namespace {

constexpr const char16_t* kClass = u"MissingValue";
// The stream version from which the missing string is part of the binary form.
constexpr std::int32_t kFirstVersionWithText = 5;
// One space, not an empty text: what clear() and assignment from a plain null leave behind.
constexpr const char16_t* kBlank = u" ";

}  // namespace

MissingValue::MissingValue() = default;

// The text is left to its own initialization here, whereas assigning a NullValue to an existing
// object sets it to kBlank.
MissingValue::MissingValue(const NullValue& other) : NullValue(other) {}

MissingValue::MissingValue(const MissingValue& other) : NullValue(other), m_missingString(other.m_missingString) {}

MissingValue::~MissingValue() = default;

// Only the text is copied; the assignment of the NullValue base is not called.
MissingValue& MissingValue::operator=(const MissingValue& other) {
    if (this != &other) {
        m_missingString = other.m_missingString;
    }
    return *this;
}

// Chosen by the static type of the right side: a MissingValue reached through a NullValue
// reference lands here, and its text is replaced by the blank instead of being copied.
MissingValue& MissingValue::operator=(const NullValue&) {
    m_missingString = kBlank;
    return *this;
}

void MissingValue::setMissingString(const WideString& text) { m_missingString = text; }

// ---- Object

void MissingValue::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        NullValue::serialize(out);
        // The test must match the one in deserialize, or the reader loses its place in the stream.
        // A version 4 stream holds the base part alone.
        if (out.m_version >= kFirstVersionWithText) {
            out.writeString(m_missingString);
        }
    });
}

void MissingValue::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        NullValue::deserialize(in);
        // For an older stream this method leaves m_missingString as it was, so an object that is
        // read into again can keep its earlier text.
        if (in.m_version >= kFirstVersionWithText) {
            in.readString(m_missingString);
        }
    });
}

// ---- Value

Value* MissingValue::cloneValue() const { return m_class().takeCopy(*this); }

// The four array views empty the caller's array, so what it held before is gone.
void MissingValue::getArray(Array<WideString>& out) const { out.resize(0); }

void MissingValue::getArray(Array<double>& out) const { out.resize(0); }

void MissingValue::getArray(Array<int>& out) const { out.resize(0); }

void MissingValue::getArray(Array<bool>& out) const { out.resize(0); }

// The cast relies on getAs(Tag()) giving the MissingValue in the target, so the target must be of
// this class.
void MissingValue::assignToSameClass(Value& target) const {
    *static_cast<MissingValue*>(target.getAs(Tag())) = *this;
}

// Unit by unit as unsigned 16-bit numbers; a shorter text that begins the other gives 0 minus the
// other's next unit.
int MissingValue::compare(const Value& other) const {
    // Must come before the cast below, which is valid only for another MissingValue. Values of
    // other classes are ordered by class name.
    if (!(other.getClassTag() == Tag())) {
        return compareClassNames(other);
    }
    const WideString& theirs = static_cast<const MissingValue*>(other.getAs(Tag()))->m_missingString;
    const char16_t* a = m_missingString.c_str();
    const char16_t* b = theirs.c_str();
    // A null text sorts before any other, even an empty one, and two null texts are equal.
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    // Testing *a for zero is enough: if b ends first, its zero differs from the unit in a and
    // stops the loop.
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // Callers should look at the sign, not for exactly 1 or -1: "ab" against "abc" gives 0 - 99 =
    // -99.
    return static_cast<int>(*a) - static_cast<int>(*b);
}

void MissingValue::clear() { m_missingString = kBlank; }

// ---- Conversions

namespace {

// A number, list, bitset or date has no missing string to give: the target keeps its own.
template <class From>
void keepsMissingString(const From&, MissingValue&) {}

// A plain null resets the target's text to the blank, unlike the number and date sources above,
// which leave it alone.
void nullToMissing(const NullValue&, MissingValue& to) { to.clear(); }
void stringToMissing(const StringValue& from, MissingValue& to) { to.setMissingString(from.getString()); }
void missingToMissing(const MissingValue& from, MissingValue& to) { to = from; }
// The text is dropped, since the target has nowhere to put it.
void missingToNull(const MissingValue&, NullValue&) {}
void missingToString(const MissingValue& from, StringValue& to) { to = from.getMissingString(); }
// A missing entry counts as zero and false, unlike the NA number that getDouble gives.
void missingToBoolean(const MissingValue&, BooleanValue& to) { to = false; }
void missingToInteger(const MissingValue&, IntegerValue& to) { to = 0; }
void missingToDouble(const MissingValue&, DoubleValue& to) { to = 0.0; }

// Works for any target with a resize method; registerConverters uses it for the boolean, double,
// integer and string arrays.
template <class To>
void missingToEmptyArray(const MissingValue&, To& to) {
    to.resize(0);
}

// One null item.
void missingToNullArray(const MissingValue&, NullArrayValue& to) { to.resize(1); }

// One element: a copy of this missing value, missing string and all.
void missingToValueArray(const MissingValue& from, ValueArrayValue& to) {
    // The slot has to exist before setIthValue can fill index 0.
    to.resize(1);
    to.setIthValue(0, from);
}

}  // namespace

// The converters are function-local statics: they are built on the first call, live until the
// program ends, and are not built again by later calls. Each conversion function is a template
// argument, so a new pair of classes needs a function with exactly those two parameter types.
void MissingValue::registerConverters() {
    static const FunctionConverter<BitsetValue, MissingValue, &keepsMissingString<BitsetValue>> fromBitset;
    static const FunctionConverter<DateTimeValue, MissingValue, &keepsMissingString<DateTimeValue>> fromDateTime;
    static const FunctionConverter<DoubleArrayValue, MissingValue, &keepsMissingString<DoubleArrayValue>>
        fromDoubleArray;
    static const FunctionConverter<DoubleValue, MissingValue, &keepsMissingString<DoubleValue>> fromDouble;
    static const FunctionConverter<IntegerArrayValue, MissingValue, &keepsMissingString<IntegerArrayValue>>
        fromIntegerArray;
    static const FunctionConverter<IntegerValue, MissingValue, &keepsMissingString<IntegerValue>> fromInteger;
    static const FunctionConverter<NullValue, MissingValue, &nullToMissing> fromNull;
    static const FunctionConverter<StringValue, MissingValue, &stringToMissing> fromString;
    // Same-class conversion goes through the assignment operator and so carries the text over.
    static const FunctionConverter<MissingValue, MissingValue, &missingToMissing> toSelf;
    static const FunctionConverter<MissingValue, NullValue, &missingToNull> toNull;
    static const FunctionConverter<MissingValue, StringValue, &missingToString> toString;
    static const FunctionConverter<MissingValue, BooleanValue, &missingToBoolean> toBoolean;
    static const FunctionConverter<MissingValue, IntegerValue, &missingToInteger> toInteger;
    static const FunctionConverter<MissingValue, DoubleValue, &missingToDouble> toDouble;
    static const FunctionConverter<MissingValue, BooleanArrayValue, &missingToEmptyArray<BooleanArrayValue>>
        toBooleanArray;
    static const FunctionConverter<MissingValue, DoubleArrayValue, &missingToEmptyArray<DoubleArrayValue>>
        toDoubleArray;
    static const FunctionConverter<MissingValue, IntegerArrayValue, &missingToEmptyArray<IntegerArrayValue>>
        toIntegerArray;
    static const FunctionConverter<MissingValue, StringArrayValue, &missingToEmptyArray<StringArrayValue>>
        toStringArray;
    static const FunctionConverter<MissingValue, NullArrayValue, &missingToNullArray> toNullArray;
    static const FunctionConverter<MissingValue, ValueArrayValue, &missingToValueArray> toValueArray;
}

}  // namespace kestrel
