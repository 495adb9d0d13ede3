// kestrel::ByteArrayValue and the conversions registered with it, from and into byte arrays.
#include "kestrel/ByteArrayValue.h"

#include "ByteArrayConversions.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// Keeps unsigned bytes in m_array and lets them be hashed, compared, dumped, written as Base64 and
// edited element by element. Integers coming in are cut to their low eight bits, and elements
// going out are widened to 0..255. Assignment and appending reach the bytes through getArray(),
// while hashing, dumping and element access use m_array directly. The free functions convert
// between byte arrays and other value types, and registerConverters ties each pair of types to its
// function.
KESTREL_DEFINE_CLASS(ByteArrayValue, "Veltrane.value.ByteArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"ByteArrayValue";
// The abridged XML text encodes at most this many bytes.
constexpr std::uint32_t kAbridgedXMLBytes = 60;
// The abridged dump writes at most this many bytes.
constexpr std::uint32_t kAbridgedDumpBytes = 100;
// A pooled byte array with more bytes than this gives its storage back.
constexpr std::uint32_t kPooledByteLimit = 10000;

// Keeps the value modulo 256 and reports no overflow: 300 gives 44, 256 gives 0 and -1 gives 255.
// The step through unsigned makes the result for negative values plain.
unsigned char lowByte(int value) { return static_cast<unsigned char>(static_cast<unsigned int>(value) & 0xFF); }

// Replaces whatever the text held. The cast makes the byte append as a number, so 65 becomes the
// two digits 65 and not a letter.
void setDecimal(unsigned char byte, WideString& text) {
    text = u"";
    text += static_cast<int>(byte);
}

}  // namespace

ByteArrayValue::ByteArrayValue(const unsigned char* bytes, std::uint32_t count) { m_array.assign(bytes, count); }

ByteArrayValue::~ByteArrayValue() = default;

ByteArrayValue& ByteArrayValue::operator=(const Array<unsigned char>& bytes) {
    m_array = bytes;
    return *this;
}

// The other is read through its storage accessor, so that a byte-array stream delivers its file's
// bytes.
ByteArrayValue& ByteArrayValue::operator=(const ByteArrayValue& other) {
    if (this != &other) {
        m_array = other.getArray();
    }
    return *this;
}

const unsigned char& ByteArrayValue::operator[](std::uint32_t index) const { return m_array[index]; }

unsigned char& ByteArrayValue::operator[](std::uint32_t index) { return m_array[index]; }

const Array<unsigned char>& ByteArrayValue::getArray() const { return m_array; }

Array<unsigned char>& ByteArrayValue::getArray() { return m_array; }

bool ByteArrayValue::getAbridgedXMLText(WideString& text, WideString& typeName) const {
    const std::uint32_t size = m_array.getSize();
    if (size < kAbridgedXMLBytes) {
        // The qualified name bypasses an override in a derived class, so a short array gets this
        // class's full encoding.
        return ByteArrayValue::getXMLText(text, typeName);
    }
    // Sixty bytes are twenty whole Base64 groups of three, so the encoded prefix needs no padding.
    // The size test above also guarantees that element 0 exists when its address is taken.
    util::Base64::EncodeRange(&m_array[0], 0, kAbridgedXMLBytes, text);
    text += u"... (";
    text += size;
    text += u" bytes)";
    typeName = u"";
    return true;
}

// ---- Value

std::uint64_t ByteArrayValue::hash() const {
    // A polynomial hash that depends on byte order and wraps modulo 2^64: bytes 1, 2 give 1 * 31 +
    // 2 = 33. Leading zero bytes add nothing, so an empty array and a single 0 both hash to 0;
    // equal hashes do not prove equal arrays.
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        h = h * 31 + m_array[i];
    }
    return h;
}

Value* ByteArrayValue::cloneValue() const {
    ByteArrayValue* made = newInstance();
    // Holds the new object while the bytes are assigned, so that a throwing assignment does not
    // leak it; release then hands it to the caller.
    ObjPtr<Value> copy(made);
    *made = *this;
    return copy.release();
}

void ByteArrayValue::getArray(Array<WideString>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        setDecimal(m_array[i], out[i]);
    }
}

void ByteArrayValue::getArray(Array<double>&) const {
    throw Exception(u"Cannot convert a byte array to a double array");
}

// Bytes are unsigned, so the integers are 0..255 and never negative: 0xFF arrives as 255.
void ByteArrayValue::getArray(Array<int>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i];
    }
}

void ByteArrayValue::getArray(Array<bool>&) const {
    throw Exception(u"Cannot convert a byte array to a boolean array");
}

// The declared item type is ByteValue, although getIthValue hands a single element out as an
// IntegerValue.
const ClassTag& ByteArrayValue::getItemValueType() const { return ByteValue::Tag(); }

// The cast is unchecked, so the target must be a ByteArrayValue.
void ByteArrayValue::assignToSameClass(Value& target) const {
    *static_cast<ByteArrayValue*>(target.getAs(Tag())) = *this;
}

int ByteArrayValue::compare(const Value& other) const {
    // Bytes are compared only when the other value's tag equals this class's own; everything else
    // is ordered by compareClassNames.
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const ByteArrayValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

bool ByteArrayValue::getXMLText(WideString& text, WideString& typeName) const {
    util::Base64::Encode(m_array, text);
    typeName = u"";
    return true;
}

// Decoded aside first: a text that is not Base64 fails as a whole instead of leaving the bytes of
// the groups before the bad one.
void ByteArrayValue::setFromXMLText(const WideString& text, const WideString&) {
    Array<unsigned char> decoded;
    if (util::Base64::Decode(text.c_str(), decoded) != 0) {
        throw Exception(u"The XML text of a byte array is not valid Base64");
    }
    m_array = decoded;
}

// Answers true when every byte was written and false when the dump was cut. Bit 1 of the flags
// puts the class name and a colon in front, bit 2 allows the cut. Bytes 0x0A, 0xFF with flags 0
// give " 0A FF", leading space included; 150 bytes with flags 2 give 100 pairs and then ";... (150
// items)".
bool ByteArrayValue::dump(WideString& out, int flags) const {
    return guarded(kClass, u"dump", [&] {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        out = u"";
        if ((flags & 1) != 0) {
            out.append(getClassTag().getName(), WideString::npos);
            out += u":";
        }
        const std::uint32_t size = m_array.getSize();
        const bool abridged = (flags & 2) != 0 && size > kAbridgedDumpBytes;
        const std::uint32_t written = abridged ? kAbridgedDumpBytes : size;
        for (std::uint32_t i = 0; i < written; ++i) {
            out += u' ';
            out += kDigits[m_array[i] >> 4];
            out += kDigits[m_array[i] & 0x0F];
        }
        if (!abridged) {
            return true;
        }
        out += u";...";
        out += u" (";
        out += size;
        out += u" items)";
        return false;
    });
}

// ---- ArrayValue

void ByteArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        // The three readers fetch integers from a single value, an array and an n-dimensional
        // array; the last function stores each one's low byte.
        appendElementsOf(
            value, kClass, [](const Value& v) { return v.getInteger(); },
            [](const ArrayValue& a, std::uint32_t i) { return a.getIthInteger(i); },
            [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) { return n.getIntegerAt(at); },
            [this](int element) { getArray().add(lowByte(element)); });
    });
}

void ByteArrayValue::insertValue(std::uint32_t index, const Value& value) {
    // The value is converted before insertAt runs, so a failing conversion leaves the array
    // unchanged.
    guarded(kClass, u"insertValue", [&] { m_array.insertAt(index, lowByte(value.getInteger())); });
}

double ByteArrayValue::getIthDouble(std::uint32_t index) const { return m_array[index]; }

int ByteArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return static_cast<int>(m_array[index]); });
}

bool ByteArrayValue::getIthBoolean(std::uint32_t index) const { return m_array[index] != 0; }

void ByteArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] { setDecimal(m_array[index], text); });
}

void ByteArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holdNewValue<IntegerValue>(holder, static_cast<int>(m_array[index])); });
}

void ByteArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    // The element is assigned by way of a temporary IntegerValue, so the target receives it as it
    // would an integer in 0..255.
    guarded(kClass, u"getIthValue", [&] { IntegerValue(m_array[index]).assignTo(target); });
}

void ByteArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] { m_array[index] = lowByte(value.getInteger()); });
}

bool ByteArrayValue::hasXMLText() const { return true; }

void ByteArrayValue::onDeactivate() {
    // At 10000 bytes or fewer nothing is cleared, so the object keeps its bytes as well as their
    // storage.
    if (m_array.getSize() > kPooledByteLimit) {
        clear();
    }
}

// ---- Conversions

namespace {

// Makes the byte array one byte, dropping what it held.
void setOneByte(ByteArrayValue& to, unsigned char byte) {
    to.resize(1);
    to[0] = byte;
}

void toByteArray(const ByteArrayValue& from, ByteArrayValue& to) { to = from; }

// One byte per eight bits, the last one completed with clear bits.
void fromBitset(const BitsetValue& from, ByteArrayValue& to) {
    const std::uint32_t bits = from.getNumBits();
    // Rounds up without adding to the bit count first, which could wrap for counts near 2^32. Ten
    // bits give 1 + 1 = 2 bytes, and no bits give none, so the loop below then never touches the
    // words.
    const std::uint32_t count = bits / 8 + (bits % 8 != 0 ? 1 : 0);
    const Array<unsigned int>& words = from.getArray();
    to.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each word supplies four bytes, lowest first: byte 5 comes from word 1 shifted right by
        // 8.
        unsigned int byte = (words[i / 4] >> (8 * (i % 4))) & 0xFF;
        if (i == count - 1 && bits % 8 != 0) {
            // Drops bits of the word that lie past the end of the set. With ten bits the last byte
            // has two valid ones, so the mask is 3.
            byte &= (1u << (bits % 8)) - 1;
        }
        to[i] = static_cast<unsigned char>(byte);
    }
}

void fromIntegerArray(const IntegerArrayValue& from, ByteArrayValue& to) {
    convertEachElement(from, to, [](int element, unsigned char& out) { out = lowByte(element); });
}

void fromStringArray(const StringArrayValue& from, ByteArrayValue& to) {
    convertEachElement(from, to, [](const WideString& element, unsigned char& out) {
        // The parsed number is cut like any other integer, so a text read as 257 stores 1.
        out = lowByte(util::stringToInteger(element.c_str(), nullptr, true));
    });
}

// The result is one byte, not the bytes of the integer's representation: 300 becomes the single
// byte 44.
void fromIntegerValue(const IntegerValue& from, ByteArrayValue& to) { setOneByte(to, lowByte(from.getInteger())); }
void fromDoubleValue(const DoubleValue& from, ByteArrayValue& to) { setOneByte(to, lowByte(from.getInteger())); }
// Uses the string's integer value, not its characters. It is fetched before setOneByte resizes the
// target, so a failing conversion leaves the target as it was.
void fromStringValue(const StringValue& from, ByteArrayValue& to) { setOneByte(to, lowByte(from.getInteger())); }
void fromBooleanValue(const BooleanValue& from, ByteArrayValue& to) { setOneByte(to, from.getBoolean() ? 1 : 0); }
void fromByteValue(const ByteValue& from, ByteArrayValue& to) { setOneByte(to, from.getByte()); }

}  // namespace

// Takes the first byte and ignores the rest; an empty array has none to give and throws.
void byteArrayToByteValue(const ByteArrayValue& from, ByteValue& to) {
    const Array<unsigned char>& bytes = from.getArray();
    if (bytes.getSize() == 0) {
        throw InvalidIndexException(u"Unable to get a byte from a zero-length array of type %hs.",
                                    from.getClassTag().getName());
    }
    to = bytes[0];
}

void byteArrayToIntegerArray(const ByteArrayValue& from, IntegerArrayValue& to) {
    convertEachElement(from, to, [](unsigned char byte, int& out) { out = byte; });
}

void byteArrayToStringArray(const ByteArrayValue& from, StringArrayValue& to) {
    convertEachElement(from, to, [](unsigned char byte, WideString& out) { setDecimal(byte, out); });
}

// Bit k of byte i is bit 8i + k of the set, the least significant bit first.
void byteArrayToBitset(const ByteArrayValue& from, BitsetValue& to) {
    const Array<unsigned char>& bytes = from.getArray();
    const std::uint32_t size = bytes.getSize();
    // Keeps size * 8 within 32 bits. The largest size let through, 536870911, makes 4294967288
    // bits; one byte more would wrap to 0.
    if (size > 0xFFFFFFFFu / 8) {
        throwMemoryException(static_cast<int>(size), 8);
    }
    to.resize(size * 8);
    // The loop only turns bits on, so bits left from the set's earlier contents have to be cleared
    // first.
    to.setAll(false);
    for (std::uint32_t i = 0; i < size; ++i) {
        for (std::uint32_t k = 0; k < 8; ++k) {
            if ((bytes[i] & (1u << k)) != 0) {
                // Byte 1 holding 0x05 turns on bits 8 and 10. The set's length is a multiple of
                // eight, so a ten-bit set sent through a byte array comes back with sixteen bits.
                to.setOn(8 * i + k);
            }
        }
    }
}

// The converters are function-local statics: the first call constructs them, later calls construct
// nothing, and they live until the program ends. A new conversion needs its own static here.
void ByteArrayValue::registerConverters() {
    static const FunctionConverter<ByteArrayValue, ByteArrayValue, &toByteArray> byteArray;
    static const FunctionConverter<ByteArrayValue, ByteValue, &byteArrayToByteValue> byteValue;
    static const FunctionConverter<ByteArrayValue, IntegerArrayValue, &byteArrayToIntegerArray> integerArray;
    static const FunctionConverter<ByteArrayValue, StringArrayValue, &byteArrayToStringArray> stringArray;
    static const FunctionConverter<ByteArrayValue, BitsetValue, &byteArrayToBitset> bitset;
    static const FunctionConverter<BitsetValue, ByteArrayValue, &fromBitset> fromBitsetValue;
    static const FunctionConverter<IntegerArrayValue, ByteArrayValue, &fromIntegerArray> fromIntegers;
    static const FunctionConverter<StringArrayValue, ByteArrayValue, &fromStringArray> fromTexts;
    static const FunctionConverter<IntegerValue, ByteArrayValue, &fromIntegerValue> fromInteger;
    static const FunctionConverter<DoubleValue, ByteArrayValue, &fromDoubleValue> fromDouble;
    static const FunctionConverter<StringValue, ByteArrayValue, &fromStringValue> fromString;
    static const FunctionConverter<BooleanValue, ByteArrayValue, &fromBooleanValue> fromBoolean;
    static const FunctionConverter<ByteValue, ByteArrayValue, &fromByteValue> fromByte;
}

}  // namespace kestrel
