// kestrel::FlexValue and the conversions into and out of it.
#include "kestrel/FlexValue.h"
#include "DoubleSteps.h"
#include "OrEmpty.h"

#include <cstring>

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayStreamValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteStream.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"

namespace kestrel {

// A value whose kind is chosen at run time: m_type tells which member of m_payload is in use.
// Numbers lie in the payload itself, while a text is a separate object that this value owns and
// frees. Constructors, assignments and deserialize all lead to a few assign functions, which drop
// the old content before they set a new kind. The readers switch on the kind and convert, parsing
// where the content is a text. Exchange with other value classes runs through the functions near
// the end, which registerConverters makes into converters and on which assignValue relies.
KESTREL_DEFINE_CLASS(FlexValue, "Veltrane.value.FlexValue", Value)

namespace {

constexpr const char16_t* kClass = u"FlexValue";
// doubleToString writes into a buffer of this many units.
constexpr std::size_t kNumberBuffer = 80;

// The text readers are handed no null text: a text without characters reads as the empty one.
using detail::orEmpty;
using detail::truncateToInt;

// Truncated to a 64-bit integer, then its low 32 bits; NaN and numbers outside the 64-bit range
// give 0 (the low bits of the most negative 64-bit integer).
unsigned int truncateToUnsigned(double value) {
    // Both bounds keep the cast to 64 bits defined, and NaN fails both comparisons. For example,
    // -1.5 truncates to -1 and gives 4294967295, and 4294967298.0 gives 2, the part above 32 bits
    // being cut off.
    if (value > -9223372036854775808.0 && value < 9223372036854775808.0) {
        return static_cast<unsigned int>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    }
    return 0;
}

// A double outside the float range becomes the infinity of its sign rather than an undefined cast.
float narrowToFloat(double value) {
    constexpr double kLargest = 3.4028234663852886e+38;
    // 1e39 becomes positive infinity. NaN fails both comparisons and passes through the cast as
    // NaN.
    if (value > kLargest) {
        return __builtin_inff();
    }
    if (value < -kLargest) {
        return -__builtin_inff();
    }
    return static_cast<float>(value);
}

// Replaces the output and does not add to it; getString has already emptied it. The buffer lives
// only in this function, so the text has to be copied into the output before it returns.
void appendNumberText(double value, WideString& out) {
    char16_t buffer[kNumberBuffer];
    out = util::doubleToString(value, buffer, kNumberBuffer, util::FormatDefault);
}

// The ampersand goes first, so that the entities written after it are not escaped again.
void escapeForXML(WideString& text) {
    if (text.isNull()) {
        return;
    }
    // The text a<b&c first becomes a<b&amp;c and then a&lt;b&amp;c. Were the ampersand handled
    // last, the &lt; would turn into &amp;lt;.
    text.replace(u"&", u"&amp;");
    text.replace(u"\"", u"&quot;");
    text.replace(u"'", u"&apos;");
    text.replace(u">", u"&gt;");
    text.replace(u"<", u"&lt;");
}

// A new text object holding a copy of text; a copy that fails frees the object and passes on.
template <class Text, class Unit>
Text* newText(const Unit* text) {
    Text* made = constructInBlock<Text>(AllocBase::msgConstructorError);
    // Acts only when the assignment below throws; on a normal return the object passes to the
    // caller, who must destroy it with destroyInBlock.
    OnFailure destroyMade([&] { destroyInBlock(made); });
    *made = text;
    return made;
}

// Text units compared as the comparison's own unit type: the difference at the first unequal unit,
// the terminator included; a text without characters before every other.
template <class Unit, class Text>
int compareTexts(const Text* mine, const Text* theirs) {
    const auto* a = mine->c_str();
    const auto* b = theirs->c_str();
    // Two texts without characters are equal, and such a text comes before an empty one, which
    // does have a terminator to point at.
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    // For abc and abd this is 99 - 100 = -1. For ab and abc the terminator meets the c, giving 0 -
    // 99 = -99, so a prefix comes first.
    return static_cast<int>(static_cast<Unit>(*a)) - static_cast<int>(static_cast<Unit>(*b));
}

}  // namespace

// ---- Construction and assignment

FlexValue::FlexValue() = default;

// assignFlex looks at m_type before it replaces anything, so the members must already form a valid
// null when this body runs.
FlexValue::FlexValue(const FlexValue& other) : Value(other) { assignFlex(other); }

// Takes a value of any class that has a conversion to FlexValue. Arrays, bitsets and dates arrive
// as their text.
FlexValue::FlexValue(const Value& value) { assignValue(value); }

FlexValue::FlexValue(unsigned char value) { assignByte(value); }

FlexValue::FlexValue(std::int16_t value) { assignInt(value); }

FlexValue::FlexValue(std::int32_t value) { assignInt(value); }

FlexValue::FlexValue(std::uint16_t value) { assignUnsigned(value); }

FlexValue::FlexValue(std::uint32_t value) { assignUnsigned(value); }

// Keeps the low 32 bits: 4294967297 becomes 1 and 4294967295 becomes -1. Going through the
// unsigned type makes the cut well defined. The other 64-bit constructors and assignments cut in
// the same way.
FlexValue::FlexValue(long value) { assignInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }

FlexValue::FlexValue(unsigned long value) { assignUnsigned(static_cast<std::uint32_t>(value)); }

FlexValue::FlexValue(long long value) { assignInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }

FlexValue::FlexValue(unsigned long long value) { assignUnsigned(static_cast<std::uint32_t>(value)); }

FlexValue::FlexValue(float value) { assignFloat(value); }

FlexValue::FlexValue(double value) { assignDouble(value); }

FlexValue::FlexValue(bool value) { assignBool(value); }

// Narrow text stays narrow, as cstringType, and wide text becomes wstringType. Nothing is
// converted on the way in; getString converts when the text is read.
FlexValue::FlexValue(const char* text) { assignNarrow(text); }

FlexValue::FlexValue(const NarrowString& text) { assignNarrow(text.c_str()); }

FlexValue::FlexValue(const char16_t* text) { assignWide(text); }

FlexValue::FlexValue(const WideString& text) { assignWide(text.c_str()); }

FlexValue::~FlexValue() {
    guardedDestructor(kClass, [this] { clear(); });
}

FlexValue& FlexValue::operator=(const FlexValue& other) {
    assignFlex(other);
    return *this;
}

FlexValue& FlexValue::operator=(const Value& value) {
    assignValue(value);
    return *this;
}

FlexValue& FlexValue::operator=(unsigned char value) {
    assignByte(value);
    return *this;
}

FlexValue& FlexValue::operator=(std::int16_t value) {
    assignInt(value);
    return *this;
}

FlexValue& FlexValue::operator=(std::int32_t value) {
    assignInt(value);
    return *this;
}

FlexValue& FlexValue::operator=(std::uint16_t value) {
    assignUnsigned(value);
    return *this;
}

FlexValue& FlexValue::operator=(std::uint32_t value) {
    assignUnsigned(value);
    return *this;
}

FlexValue& FlexValue::operator=(long value) {
    assignInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return *this;
}

FlexValue& FlexValue::operator=(unsigned long value) {
    assignUnsigned(static_cast<std::uint32_t>(value));
    return *this;
}

FlexValue& FlexValue::operator=(long long value) {
    assignInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return *this;
}

FlexValue& FlexValue::operator=(unsigned long long value) {
    assignUnsigned(static_cast<std::uint32_t>(value));
    return *this;
}

FlexValue& FlexValue::operator=(float value) {
    assignFloat(value);
    return *this;
}

FlexValue& FlexValue::operator=(double value) {
    assignDouble(value);
    return *this;
}

FlexValue& FlexValue::operator=(bool value) {
    assignBool(value);
    return *this;
}

FlexValue& FlexValue::operator=(const char* text) {
    assignNarrow(text);
    return *this;
}

FlexValue& FlexValue::operator=(const NarrowString& text) {
    assignNarrow(text.c_str());
    return *this;
}

FlexValue& FlexValue::operator=(const char16_t* text) {
    assignWide(text);
    return *this;
}

FlexValue& FlexValue::operator=(const WideString& text) {
    assignWide(text.c_str());
    return *this;
}

// For kinds that own nothing, null included. A text must not come this way, because copying its
// pointer would leave two values owning and freeing the same object. The payload is passed by
// value, so it outlasts the clear even if it came from this object.
void FlexValue::assignNumber(StorageType type, Payload payload) {
    clear();
    m_payload = payload;
    m_type = type;
}

void FlexValue::assignInt(std::int32_t value) {
    Payload payload{};
    payload.asInt = value;
    assignNumber(intType, payload);
}

void FlexValue::assignUnsigned(std::uint32_t value) {
    Payload payload{};
    payload.asUnsigned = value;
    assignNumber(uintType, payload);
}

void FlexValue::assignDouble(double value) {
    Payload payload{};
    payload.asDouble = value;
    assignNumber(doubleType, payload);
}

void FlexValue::assignFloat(float value) {
    Payload payload{};
    payload.asFloat = value;
    assignNumber(floatType, payload);
}

void FlexValue::assignBool(bool value) {
    Payload payload{};
    payload.asBool = value;
    assignNumber(boolType, payload);
}

void FlexValue::assignByte(unsigned char value) {
    Payload payload{};
    payload.asByte = value;
    assignNumber(byteType, payload);
}

// A wide text already held takes the units in place; otherwise a new text object is made.
void FlexValue::assignWide(const char16_t* text) {
    if (m_type == wstringType) {
        *m_payload.wide = text;
        return;
    }
    // The new text is complete before the old content goes, so a failed allocation leaves the
    // value as it was.
    WideString* made = newText<WideString>(text);
    clear();
    m_payload.wide = made;
    // A null pointer also ends up here: the value is then a text without characters, not a null,
    // and the readers treat it as an empty text.
    m_type = wstringType;
}

// Works as assignWide does, for bytes: a narrow text already held is reused, and any other kind is
// replaced only after the new text exists.
void FlexValue::assignNarrow(const char* text) {
    if (m_type == cstringType) {
        *m_payload.narrow = text;
        return;
    }
    NarrowString* made = newText<NarrowString>(text);
    clear();
    m_payload.narrow = made;
    m_type = cstringType;
}

void FlexValue::assignFlex(const FlexValue& other) {
    // Without this, a text would be assigned from its own characters.
    if (this == &other) {
        return;
    }
    // Texts are copied character by character, so two values never share one text object. The
    // other kinds, null among them, are just the payload and its type.
    if (other.m_type == wstringType) {
        assignWide(other.m_payload.wide->c_str());
    } else if (other.m_type == cstringType) {
        assignNarrow(other.m_payload.narrow->c_str());
    } else {
        assignNumber(other.m_type, other.m_payload);
    }
}

// The source does the work: assignTo looks for a conversion from its own class to FlexValue, and
// the function found there calls back into an assignment of this value.
void FlexValue::assignValue(const Value& value) { value.assignTo(*this); }

// ---- Object

void FlexValue::serialize(iByteOutputStream& out) const {
    Value::serialize(out);
    // The number of the storage type goes into the stream ahead of the content, and deserialize
    // chooses by it. Renumbering the types would make streams written earlier unreadable.
    out.writeInt(m_type);
    switch (m_type) {
    case nullType:
        break;
    case intType:
        out.writeInt(m_payload.asInt);
        break;
    case uintType:
        // The bits are kept, not the number: 4294967295 is written as -1 and becomes 4294967295
        // again on reading.
        out.writeInt(static_cast<std::int32_t>(m_payload.asUnsigned));
        break;
    case doubleType:
        out.writeDouble(m_payload.asDouble);
        break;
    case floatType: {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &m_payload.asFloat, sizeof bits);
        // The bytes are taken out by shifts, lowest first, so the stream does not depend on the
        // machine's byte order. 1.0 has the bits 0x3F800000 and is written as 00 00 80 3F.
        const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        out.write(bytes, 4);
        break;
    }
    case boolType:
        out.writeUnsignedChar(m_payload.asBool ? 1 : 0);
        break;
    case byteType:
        out.writeUnsignedChar(m_payload.asByte);
        break;
    case wstringType:
        // Only wide text asks for a version above 0. By then the type code has already been
        // written, so after this error the stream holds an item without content.
        if (out.m_version <= 0) {
            throw Exception("Unknown serialization version %d\n", out.m_version);
        }
        out.writeString(*m_payload.wide);
        break;
    case cstringType:
        out.writeString(*m_payload.narrow);
        break;
    }
}

// Each payload is read completely before the value changes, so a stream that ends early leaves the
// value as it was.
void FlexValue::deserialize(iByteInputStream& in) {
    Value::deserialize(in);
    std::int32_t code = 0;
    in.readInt(code);
    switch (code) {
    case nullType:
        clear();
        break;
    case intType: {
        std::int32_t value = 0;
        in.readInt(value);
        assignInt(value);
        break;
    }
    case uintType: {
        std::int32_t value = 0;
        in.readInt(value);
        assignUnsigned(static_cast<std::uint32_t>(value));
        break;
    }
    case doubleType: {
        double value = 0.0;
        in.readDouble(value);
        assignDouble(value);
        break;
    }
    case floatType: {
        unsigned char bytes[4] = {};
        if (in.read(bytes, 4) != 4) {
            throw Exception(u"EOF reading float");
        }
        // Each byte is widened to 32 unsigned bits before it is shifted. As a plain int, a byte of
        // 0x80 or more shifted by 24 would run into the sign bit.
        const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                   (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24);
        float value = 0.0F;
        std::memcpy(&value, &bits, sizeof value);
        assignFloat(value);
        break;
    }
    case boolType: {
        unsigned char byte = 0;
        if (in.readByte(byte) != 1) {
            throw Exception(u"EOF reading bool");
        }
        // Any byte other than 0 reads as true, although serialize writes only 0 and 1.
        assignBool(byte != 0);
        break;
    }
    case byteType: {
        unsigned char byte = 0;
        if (in.read(&byte, 1) != 1) {
            throw Exception(u"EOF reading unsigned char");
        }
        assignByte(byte);
        break;
    }
    case wstringType: {
        WideString text;
        in.readString(text);
        assignWide(text.c_str());
        break;
    }
    case cstringType: {
        // The reader keeps a null target null for an empty text, so the target starts empty.
        NarrowString text("");
        in.readString(text);
        assignNarrow(text.c_str());
        break;
    }
    default:
        // The length of unknown content cannot be told, so the reader cannot skip it; the value
        // itself keeps its old content.
        throw Exception(u"FlexValue deserializing unknown type %d", code);
    }
}

std::uint64_t FlexValue::hash() const {
    std::uint64_t h = 0;
    switch (m_type) {
    case nullType:
        break;
    case intType:
        // The sign is extended to 64 bits, so -1 hashes to the largest 64-bit number, while the
        // unsigned 4294967295 hashes to itself. Different kinds may hash differently, since
        // compare treats them as unequal anyway.
        h = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_payload.asInt));
        break;
    case uintType:
        h = m_payload.asUnsigned;
        break;
    case doubleType: {
        unsigned char bytes[sizeof(double)];
        // The number's bytes are hashed in the order they have in memory, so the result differs
        // between machines of different byte order.
        std::memcpy(bytes, &m_payload.asDouble, sizeof bytes);
        for (const unsigned char byte : bytes) {
            h = h * 31 + byte;
        }
        break;
    }
    case floatType: {
        unsigned char bytes[sizeof(float)];
        std::memcpy(bytes, &m_payload.asFloat, sizeof bytes);
        for (const unsigned char byte : bytes) {
            h = h * 31 + byte;
        }
        break;
    }
    case boolType:
        h = m_payload.asBool ? 1 : 0;
        break;
    case byteType:
        h = m_payload.asByte != 0 ? 1 : 0;
        break;
    case wstringType:
        // The text ab gives 97 * 31 + 98 = 3105. A text without characters has a null pointer,
        // which the loop condition catches, and it hashes to 0 as an empty one does.
        for (const char16_t* unit = m_payload.wide->c_str(); unit != nullptr && *unit != 0; ++unit) {
            h = h * 31 + static_cast<std::uint16_t>(*unit);
        }
        break;
    case cstringType:
        // Bytes as signed characters: those from 0x80 on add negative amounts.
        for (const char* byte = m_payload.narrow->c_str(); byte != nullptr && *byte != 0; ++byte) {
            // A byte of 0xC3 counts as -61. The widening through a signed 64-bit number turns that
            // into the matching wrapped amount.
            h = h * 31 + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*byte)));
        }
        break;
    }
    return h;
}

// ---- Value

int FlexValue::getInteger() const {
    switch (m_type) {
    case intType:
        return m_payload.asInt;
    case uintType:
        // The bits are kept, so numbers above the int range come out negative: 4294967295 reads as
        // -1. getUnsignedInteger turns them back.
        return static_cast<int>(m_payload.asUnsigned);
    case doubleType:
        return truncateToInt(m_payload.asDouble);
    case floatType:
        return truncateToInt(m_payload.asFloat);
    case boolType:
        return m_payload.asBool ? 1 : 0;
    case byteType:
        return m_payload.asByte;
    case wstringType:
        return util::stringToInteger(orEmpty(m_payload.wide->c_str()), nullptr, true);
    case cstringType:
        return util::stringToInteger(orEmpty(m_payload.narrow->c_str()), nullptr, true);
    case nullType:
        // A null reads as 0, as it reads as false or 0.0 in the other typed reads; none of them
        // throws for it.
        break;
    }
    return 0;
}

bool FlexValue::getBoolean() const {
    switch (m_type) {
    case intType:
        return m_payload.asInt != 0;
    case uintType:
        return m_payload.asUnsigned != 0;
    case doubleType:
        // Not the same as asking whether getInteger is non-zero: 0.5 is true here but truncates to
        // 0. NaN is unequal to 0 and so also true.
        return m_payload.asDouble != 0.0;
    case floatType:
        return m_payload.asFloat != 0.0F;
    case boolType:
        return m_payload.asBool;
    case byteType:
        return m_payload.asByte != 0;
    case wstringType:
        return util::stringToBoolean(orEmpty(m_payload.wide->c_str()));
    case cstringType:
        return util::stringToBoolean(orEmpty(m_payload.narrow->c_str()));
    case nullType:
        break;
    }
    return false;
}

Value* FlexValue::cloneValue() const { return m_class().takeCopy(*this); }

double FlexValue::getDouble() const {
    switch (m_type) {
    case intType:
        return m_payload.asInt;
    case uintType:
        // A double holds any 32-bit integer exactly, signed or unsigned, so nothing is lost here,
        // whereas getInteger gives large unsigned numbers back as negative ones.
        return m_payload.asUnsigned;
    case doubleType:
        return m_payload.asDouble;
    case floatType:
        return m_payload.asFloat;
    case boolType:
        return m_payload.asBool ? 1.0 : 0.0;
    case byteType:
        return m_payload.asByte;
    case wstringType:
        return util::stringToDouble(orEmpty(m_payload.wide->c_str()));
    case cstringType:
        return util::stringToDouble(orEmpty(m_payload.narrow->c_str()));
    case nullType:
        break;
    }
    return 0.0;
}

// The output is emptied first: a null leaves an output without characters as it was.
void FlexValue::getString(WideString& out) const {
    out.reserve(0);
    switch (m_type) {
    case intType:
        out += static_cast<int>(m_payload.asInt);
        break;
    case uintType:
        out += static_cast<unsigned int>(m_payload.asUnsigned);
        break;
    case doubleType:
        appendNumberText(m_payload.asDouble, out);
        break;
    case floatType:
        appendNumberText(m_payload.asFloat, out);
        break;
    case boolType:
        out = m_payload.asBool ? u"true" : u"false";
        break;
    case byteType:
        // Shows the byte as a number: 65 gives the text 65, not the letter A.
        out += static_cast<int>(m_payload.asByte);
        break;
    case wstringType:
        out = *m_payload.wide;
        break;
    case cstringType:
        if (!m_payload.narrow->isNull()) {
            // The typed reads never fail: bytes that are not UTF-8 end the text where they start.
            util::ConvertUTF8toString(out, m_payload.narrow->c_str(), -1, false, false);
        }
        break;
    case nullType:
        break;
    }
}

void FlexValue::getArray(Array<WideString>& out) const {
    // The whole content is one text; a text that holds a list is not split here, unlike in the
    // number reads that follow.
    out.resize(1);
    getString(out[0]);
}

void FlexValue::getArray(Array<double>& out) const {
    // Only texts can give several elements, or none. Any other kind gives exactly one, and a null
    // counts among them, with the element 0.
    if (m_type == wstringType) {
        util::stringToDoubleArray(orEmpty(m_payload.wide->c_str()), out, false);
    } else if (m_type == cstringType) {
        util::stringToDoubleArray(orEmpty(m_payload.narrow->c_str()), out, false);
    } else {
        out.resize(1);
        out[0] = getDouble();
    }
}

void FlexValue::getArray(Array<int>& out) const {
    if (m_type == wstringType) {
        util::stringToIntegerArray(orEmpty(m_payload.wide->c_str()), out, false);
    } else if (m_type == cstringType) {
        util::stringToIntegerArray(orEmpty(m_payload.narrow->c_str()), out, false);
    } else {
        out.resize(1);
        out[0] = getInteger();
    }
}

void FlexValue::getArray(Array<bool>& out) const {
    if (m_type == wstringType) {
        util::stringToBooleanArray(orEmpty(m_payload.wide->c_str()), out, false);
    } else if (m_type == cstringType) {
        util::stringToBooleanArray(orEmpty(m_payload.narrow->c_str()), out, false);
    } else {
        out.resize(1);
        out[0] = getBoolean();
    }
}

const ClassTag& FlexValue::getArrayValueType() const { return FlexArrayValue::Tag(); }

void FlexValue::assignToSameClass(Value& target) const {
    static_cast<FlexValue*>(target.getAs(Tag()))->assignFlex(*this);
}

int FlexValue::compare(const Value& other) const {
    if (!(other.getClassTag() == Tag())) {
        return compareClassNames(other);
    }
    const FlexValue& theirs = *static_cast<const FlexValue*>(other.getAs(Tag()));
    // The kind decides first, by its number in the enumeration, without converting: the signed 5
    // and the unsigned 5 are not equal.
    if (m_type != theirs.m_type) {
        return m_type < theirs.m_type ? -1 : 1;
    }
    switch (m_type) {
    case nullType:
        return 0;
    case intType:
        return m_payload.asInt == theirs.m_payload.asInt ? 0 : 1;
    case uintType:
        return m_payload.asUnsigned == theirs.m_payload.asUnsigned ? 0 : 1;
    case doubleType:
        return m_payload.asDouble == theirs.m_payload.asDouble ? 0 : 1;
    case floatType:
        return m_payload.asFloat == theirs.m_payload.asFloat ? 0 : 1;
    case boolType:
        return m_payload.asBool == theirs.m_payload.asBool ? 0 : 1;
    case byteType:
        return m_payload.asByte == theirs.m_payload.asByte ? 0 : 1;
    case wstringType:
        return compareTexts<char16_t>(m_payload.wide, theirs.m_payload.wide);
    case cstringType:
        // Bytes are taken as signed characters, as in hash: 0xC3 counts as -61 and comes before A,
        // which is 65.
        return compareTexts<signed char>(m_payload.narrow, theirs.m_payload.narrow);
    }
    return 0;
}

bool FlexValue::getXMLText(WideString& text, WideString& typeName) const {
    return guarded(kClass, u"getXMLText", [&] {
        // Every kind gets its ordinary text first; the switch then adds the type name by which
        // setFromXMLText picks the kind again. A null goes out as xsd:string, which is read back
        // as a wide text.
        getString(text);
        switch (m_type) {
        case nullType:
            typeName = u"xsd:string";
            break;
        case intType:
            typeName = u"xsd:integer";
            break;
        case uintType:
            typeName = u"xsd:unsignedInt";
            break;
        case doubleType:
            typeName = u"xsd:double";
            break;
        case floatType:
            typeName = u"xsd:float";
            break;
        case boolType:
            typeName = u"xsd:boolean";
            break;
        case byteType:
            typeName = u"xsd:byte";
            break;
        case wstringType:
            typeName = u"b:wstring";
            // Only the two text kinds can hold markup characters; numbers and booleans need no
            // escaping.
            escapeForXML(text);
            break;
        case cstringType:
            typeName = u"b:cstring";
            escapeForXML(text);
            break;
        }
        return true;
    });
}

// The text is taken as it is: entities are decoded by the XML reader, not here.
void FlexValue::setFromXMLText(const WideString& text, const WideString& typeName) {
    guarded(kClass, u"setFromXMLText", [&] {
        const char16_t* units = orEmpty(text.c_str());
        if (typeName == u"xsd:integer") {
            assignInt(util::stringToInteger(units, nullptr, true));
        } else if (typeName == u"xsd:unsignedInt") {
            assignUnsigned(static_cast<std::uint32_t>(util::stringToInteger(units, nullptr, true)));
        } else if (typeName == u"xsd:double") {
            assignDouble(util::stringToDouble(units));
        } else if (typeName == u"xsd:float") {
            // Read as a double and then narrowed, so a number too large for a float ends as an
            // infinity.
            assignFloat(narrowToFloat(util::stringToDouble(units)));
        } else if (typeName == u"xsd:boolean") {
            assignBool(text == u"true");
        } else if (typeName == u"xsd:byte") {
            // The mask keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
            assignByte(static_cast<unsigned char>(util::stringToInteger(units, nullptr, true) & 0xFF));
        } else if (typeName == u"b:cstring") {
            NarrowString narrow;
            // A null text skips the conversion and leaves the narrow text null as well, so the
            // value becomes a narrow text without characters.
            if (!text.isNull()) {
                util::ConvertStringtoUTF8(text, narrow);
            }
            assignNarrow(narrow.c_str());
        } else {
            // Any type name not listed above ends here, xsd:string and b:wstring included, so an
            // unknown name is kept as wide text and raises no error.
            assignWide(text.c_str());
        }
    });
}

void FlexValue::clear() {
    // m_type says which object has to be destroyed, so it may be changed only after this.
    // Afterwards the value is a plain null, and clearing it again does nothing.
    if (m_type == wstringType) {
        destroyInBlock(m_payload.wide);
    } else if (m_type == cstringType) {
        destroyInBlock(m_payload.narrow);
    }
    m_payload.bits = 0;
    m_type = nullType;
}

// An activated value starts as the integer 0 and not as a null.
void FlexValue::onActivate() { assignInt(0); }

// Frees a text at once, so a value that lies idle holds on to none.
void FlexValue::onDeactivate() { clear(); }

// ---- Flex value

const char* FlexValue::getString() const {
    // Converts nothing: it hands out the held bytes and throws for every other kind, wide text
    // included. The pointer belongs to this value and ends with its next change; for a text
    // without characters it may be null.
    if (m_type != cstringType) {
        throw Exception(u"Cannot getString for a non-cstring");
    }
    return m_payload.narrow->c_str();
}

unsigned int FlexValue::getUnsignedInteger() const {
    // Floating-point numbers are cut down here and not through getInteger, because numbers such as
    // 3000000000.0 lie above the int range but still fit an unsigned int. For the other kinds the
    // bits of getInteger are reused, so -1 gives 4294967295.
    if (m_type == doubleType) {
        return truncateToUnsigned(m_payload.asDouble);
    }
    if (m_type == floatType) {
        return truncateToUnsigned(m_payload.asFloat);
    }
    return static_cast<unsigned int>(getInteger());
}

// Names the kind coarsely: signedness, float against double, and narrow against wide text cannot
// be told from the result. getStorageType keeps them apart.
void FlexValue::getNativeType(WideString& out) const {
    switch (m_type) {
    case nullType:
        out = u"nullType";
        break;
    case intType:
    case uintType:
        out = u"intType";
        break;
    case doubleType:
    case floatType:
        out = u"doubleType";
        break;
    case boolType:
        out = u"boolType";
        break;
    case byteType:
        out = u"byteType";
        break;
    case wstringType:
    case cstringType:
        out = u"stringType";
        break;
    }
}

// Groups the kinds as getNativeType does, but gives a class. FlexArrayValue::getArrayValue
// compares these tags to decide whether its items agree, so splitting a group here would change
// which array class it produces.
const ClassTag& FlexValue::getKestrelType() const {
    switch (m_type) {
    case nullType:
        return NullValue::Tag();
    case intType:
    case uintType:
        return IntegerValue::Tag();
    case doubleType:
    case floatType:
        return DoubleValue::Tag();
    case boolType:
        return BooleanValue::Tag();
    case byteType:
        return ByteValue::Tag();
    case wstringType:
    case cstringType:
        break;
    }
    return StringValue::Tag();
}

const char16_t* FlexValue::getWString() const {
    // The counterpart of getString for wide text, again without conversion: a narrow text throws
    // here, and the output form of getString is the one that accepts any kind.
    if (m_type != wstringType) {
        throw Exception(u"Cannot getString for a non-wstring");
    }
    return m_payload.wide->c_str();
}

namespace {

// A new value of the class V from its pool, given its content by fill, goes into the holder, which
// gives back what it held before.
template <class V, class Fill>
void holdNew(ObjPtr<Value>& holder, Fill&& fill) {
    V* made = V::newInstance();
    // The new value has an owner while it is being filled. If that fails, it is given back and the
    // caller's holder keeps its old content.
    ObjPtr<Value> fresh(made);
    fill(*made);
    holder = fresh.release();
}

}  // namespace

// Gives a value of the native class, where cloneValue gives another FlexValue. Unsigned numbers
// pass through getInteger, so 4294967295 comes out as -1; floats are widened, and narrow texts
// become wide.
void FlexValue::getValue(ObjPtr<Value>& holder) const {
    switch (m_type) {
    case nullType:
        holdNew<NullValue>(holder, [](NullValue&) {});
        break;
    case intType:
    case uintType:
        holdNew<IntegerValue>(holder, [this](IntegerValue& v) { v = getInteger(); });
        break;
    case doubleType:
    case floatType:
        holdNew<DoubleValue>(holder, [this](DoubleValue& v) { v = getDouble(); });
        break;
    case boolType:
        holdNew<BooleanValue>(holder, [this](BooleanValue& v) { v = m_payload.asBool; });
        break;
    case byteType:
        holdNew<ByteValue>(holder, [this](ByteValue& v) { v = m_payload.asByte; });
        break;
    case wstringType:
    case cstringType:
        holdNew<StringValue>(holder, [this](StringValue& v) { getString(v.getString()); });
        break;
    }
}

// ---- Conversions

namespace {

void flexToFlex(const FlexValue& from, FlexValue& to) { to = from; }

template <class From>
void becomesNull(const From&, FlexValue& to) {
    // The source is not read, so a null array becomes one single null whatever its length.
    to.clear();
}

void integerToFlex(const IntegerValue& from, FlexValue& to) { to = static_cast<std::int32_t>(from.getInteger()); }
void doubleToFlex(const DoubleValue& from, FlexValue& to) { to = from.getDouble(); }
void booleanToFlex(const BooleanValue& from, FlexValue& to) { to = from.getBoolean(); }
// The mask brings the integer into the range of a byte, 0 to 255, before the cast: -1 becomes 255.
// The cast picks the assignment that stores byteType.
void byteToFlex(const ByteValue& from, FlexValue& to) { to = static_cast<unsigned char>(from.getInteger() & 0xFF); }
void stringToFlex(const StringValue& from, FlexValue& to) { to = from.getString(); }

// Lists and bitsets become their text form, a wide text.
template <class From>
void textOfToFlex(const From& from, FlexValue& to) {
    // The list itself is lost: afterwards the value is a wide text, and reading it as a list
    // parses that text again.
    WideString text;
    from.getString(text);
    to = text;
}

void flexToInteger(const FlexValue& from, IntegerValue& to) { to = from.getInteger(); }
void flexToDouble(const FlexValue& from, DoubleValue& to) { to = from.getDouble(); }
void flexToBoolean(const FlexValue& from, BooleanValue& to) { to = from.getBoolean(); }
void flexToString(const FlexValue& from, StringValue& to) { from.getString(to.getString()); }

bool holdsNumber(const FlexValue& from) {
    const FlexValue::StorageType type = from.getStorageType();
    // Booleans and bytes count as numbers here; only null and the two text kinds do not.
    return type != FlexValue::nullType && type != FlexValue::wstringType && type != FlexValue::cstringType;
}

// Numbers give their integer's low 8 bits; a null and texts read their text as an integer.
void flexToByte(const FlexValue& from, ByteValue& to) {
    if (holdsNumber(from)) {
        to = from.getInteger();
        return;
    }
    WideString text;
    from.getString(text);
    // A null leaves the text without characters, so its pointer may be null and the parser is
    // handed an empty text instead.
    to = util::stringToInteger(orEmpty(text.c_str()), nullptr, true);
}

// Numbers are a Julian day; a null and texts are read as a date with a guessed format.
void flexToDateTime(const FlexValue& from, DateTimeValue& to) {
    if (holdsNumber(from)) {
        // Every number kind takes this way, so an integer is a whole day, and a boolean true
        // counts as day 1.
        to.setJulian(from.getDouble());
        return;
    }
    WideString text;
    from.getString(text);
    to.setFromXMLText(text, WideString());
}

void dateTimeToFlex(const DateTimeValue& from, FlexValue& to) { textOfToFlex(from, to); }

// A text is read as a list; any other kind gives one element.
void flexToIntegerArray(const FlexValue& from, IntegerArrayValue& to) { from.getArray(to.getArray()); }
void flexToDoubleArray(const FlexValue& from, DoubleArrayValue& to) { from.getArray(to.getArray()); }
void flexToBooleanArray(const FlexValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }

// One element holding the whole text.
void flexToStringArray(const FlexValue& from, StringArrayValue& to) {
    to.resize(1);
    from.getString(to[0]);
}

// The integers (one, or a text's list) are read by the integer list's own conversion to the target.
void flexToBitset(const FlexValue& from, BitsetValue& to) {
    IntegerArrayValue integers;
    from.getArray(integers.getArray());
    integers.assignTo(to);
}

}  // namespace

// Built once, at the first call, and kept until the program ends. The first group serves
// assignValue, so constructing or assigning from another value class needs it; the second serves
// assignTo on a FlexValue, as when FlexArrayValue hands out an item. The conversions between a
// FlexValue and a FlexArrayValue are not here: the one into the array is registered by
// FlexArrayValue.
void FlexValue::registerConverters() {
    static const FunctionConverter<FlexValue, FlexValue, &flexToFlex> flexToSelf;
    static const FunctionConverter<NullValue, FlexValue, &becomesNull<NullValue>> fromNull;
    static const FunctionConverter<NullArrayValue, FlexValue, &becomesNull<NullArrayValue>> fromNullArray;
    static const FunctionConverter<IntegerValue, FlexValue, &integerToFlex> fromInteger;
    static const FunctionConverter<DoubleValue, FlexValue, &doubleToFlex> fromDouble;
    static const FunctionConverter<BooleanValue, FlexValue, &booleanToFlex> fromBoolean;
    static const FunctionConverter<ByteValue, FlexValue, &byteToFlex> fromByte;
    static const FunctionConverter<StringValue, FlexValue, &stringToFlex> fromString;
    static const FunctionConverter<IntegerArrayValue, FlexValue, &textOfToFlex<IntegerArrayValue>> fromIntegerArray;
    static const FunctionConverter<BooleanArrayValue, FlexValue, &textOfToFlex<BooleanArrayValue>> fromBooleanArray;
    static const FunctionConverter<DoubleArrayValue, FlexValue, &textOfToFlex<DoubleArrayValue>> fromDoubleArray;
    static const FunctionConverter<StringArrayValue, FlexValue, &textOfToFlex<StringArrayValue>> fromStringArray;
    static const FunctionConverter<ByteArrayValue, FlexValue, &textOfToFlex<ByteArrayValue>> fromByteArray;
    static const FunctionConverter<ByteArrayStreamValue, FlexValue, &textOfToFlex<ByteArrayStreamValue>>
        fromByteArrayStream;
    static const FunctionConverter<BitsetValue, FlexValue, &textOfToFlex<BitsetValue>> fromBitset;
    static const FunctionConverter<DateTimeValue, FlexValue, &dateTimeToFlex> fromDateTime;
    static const FunctionConverter<FlexValue, IntegerValue, &flexToInteger> toInteger;
    static const FunctionConverter<FlexValue, DoubleValue, &flexToDouble> toDouble;
    static const FunctionConverter<FlexValue, BooleanValue, &flexToBoolean> toBoolean;
    static const FunctionConverter<FlexValue, ByteValue, &flexToByte> toByte;
    static const FunctionConverter<FlexValue, StringValue, &flexToString> toString;
    static const FunctionConverter<FlexValue, DateTimeValue, &flexToDateTime> toDateTime;
    static const FunctionConverter<FlexValue, IntegerArrayValue, &flexToIntegerArray> toIntegerArray;
    static const FunctionConverter<FlexValue, DoubleArrayValue, &flexToDoubleArray> toDoubleArray;
    static const FunctionConverter<FlexValue, BooleanArrayValue, &flexToBooleanArray> toBooleanArray;
    static const FunctionConverter<FlexValue, StringArrayValue, &flexToStringArray> toStringArray;
    static const FunctionConverter<FlexValue, BitsetValue, &flexToBitset> toBitset;
}

}  // namespace kestrel
