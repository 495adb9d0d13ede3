// Texts to bytes and back in the encodings of the conversion built-ins, the bytes of values and
// the bits of fingerprints; and the built-ins that turn texts into byte arrays and bit sets:
// convertstringtobytes, convertfrombase64, convertfromhex, convertfromdaylight and
// convert_daylight_fingerprint.
#include "ByteConversions.h"
#include "ShownText.h"

#include <cstddef>
#include <cstring>

#include "BuiltInNodes.h"
#include "InPlaceValueNode.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CodePage.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/FunctionFactory.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

using builtin_text::shown;

// The system's text for the failure that the converter left in errno.
WideString lastError() {
    // Call this directly after the failed conversion: another library call in between could
    // replace the error that it reads.
    WideString message;
    if (!kestrel::util::GetLastErrorMsg(message)) {
        message = u"No Error";
    }
    return message;
}

// A converter of the code-page table, closed whatever happens.
class Converter {
public:
    // Opens a converter between the named encoding and wide text; the null name stands for the
    // wide side. With reading true the named encoding is the source, as namedToText needs; with
    // false it is the target, as namedToBytes needs.
    Converter(const WideString& name, bool reading, int line, const char16_t* function) {
        kestrel::NarrowString narrowName;
        narrowName = shown(name);
        // A narrow string without a buffer is passed on as an empty name, because a null pointer
        // would select the wide side instead.
        const char* text = narrowName.c_str() != nullptr ? narrowName.c_str() : "";
        m_handle = reading ? kestrel::util::iconv_open(nullptr, text) : kestrel::util::iconv_open(text, nullptr);
        // A throw from the constructor means that the destructor does not run, so the failure
        // handle -1 is never handed to iconv_close.
        if (m_handle == -1) {
            throw kestrel::Exception(u"line %ld, %ls: Unknown character encoding: %ls", line, function, shown(name));
        }
    }
    // Copying is forbidden because two objects with one handle would close it twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { kestrel::util::iconv_close(m_handle); }
    int handle() const { return m_handle; }

private:
    int m_handle = -1;
};

// The text is exactly the units, zero units included: a script's text may hold U+0000, and the
// string's own assignment would stop at the first one.
void assignUnits(WideString& text, const char16_t* units, std::uint32_t count) {
    // The order matters: room is made first, the units are copied, and only then is the length
    // set. The copy is skipped for a count of 0, where units may be null.
    text.reserve(count, true);
    if (count > 0) {
        std::memcpy(text.getBuffer(), units, count * sizeof(char16_t));
    }
    text.setLength(count);
}

void assignUnits(WideString& text, const Array<char16_t>& units) {
    // An empty array has no element 0 to take the address of, so null is passed with a count of 0.
    assignUnits(text, units.getSize() > 0 ? &units[0] : nullptr, units.getSize());
}

// The converter's failure result, -1 seen as an unsigned size, which is the largest value of the
// type and so can't be mistaken for a real count.
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// Converts in two passes: the first, without a buffer, asks how many bytes are needed, and the
// second fills an array of that size. Once the encoding is accepted, bytes is emptied, so a failed
// conversion leaves it empty and not half filled.
void namedToBytes(const WideString& text, const WideString& name, int line, Array<unsigned char>& bytes) {
    constexpr const char16_t* kFunction = u"convertstringtobytes";
    // Opened before the empty-text return, so an unknown encoding is refused even when there is
    // nothing to convert.
    const Converter converter(name, false, line, kFunction);
    bytes.resize(0);
    if (text.getLength() == 0) {
        return;
    }
    const int units = static_cast<int>(text.getLength());
    const std::size_t needed = kestrel::util::iconv_from_wc(converter.handle(), text.c_str(), units, nullptr, 0);
    // The second pass takes the buffer size as an int, so a need above 0x7FFFFFFF is refused here
    // along with a plain failure.
    if (needed == kFailed || needed > 0x7FFFFFFF) {
        throw kestrel::Exception(u"line %ld, %ls: Unable to convert string: %ls", line, kFunction, shown(lastError()));
    }
    bytes.resize(static_cast<std::uint32_t>(needed));
    // Without this return, the address of element 0 would be taken in an empty array.
    if (needed == 0) {
        return;
    }
    const std::size_t made = kestrel::util::iconv_from_wc(converter.handle(), text.c_str(), units,
                                                          reinterpret_cast<char*>(&bytes[0]), static_cast<int>(needed));
    if (made == kFailed) {
        bytes.resize(0);
        throw kestrel::Exception(u"line %ld, %ls: Unable to convert string: %ls", line, kFunction, shown(lastError()));
    }
    // The count of the second pass decides the final size, so no unwritten bytes stay at the end
    // if it made fewer than the first pass announced.
    bytes.resize(static_cast<std::uint32_t>(made));
}

// The reverse of namedToBytes, with the same two passes: measure, then fill. The text is emptied
// before the measuring pass, so a failure there or later leaves it empty. The encoding is checked
// before the empty-input return here too.
void namedToText(const Array<unsigned char>& bytes, const WideString& name, int line, WideString& text) {
    constexpr const char16_t* kFunction = u"convertbytestostring";
    const Converter converter(name, true, line, kFunction);
    text = u"";
    if (bytes.getSize() == 0) {
        return;
    }
    // The array's size is unsigned and the converter takes an int; a larger count would turn
    // negative in the cast below.
    if (bytes.getSize() > 0x7FFFFFFF) {
        throw kestrel::Exception(u"line %ld, %ls: Unable to convert byte array: %ls", line, kFunction, u"too long");
    }
    const auto* source = reinterpret_cast<const char*>(&bytes[0]);
    const int count = static_cast<int>(bytes.getSize());
    const std::size_t needed = kestrel::util::iconv_to_wc(converter.handle(), source, count, nullptr, 0);
    if (needed == kFailed || needed > 0x7FFFFFFF) {
        throw kestrel::Exception(u"line %ld, %ls: Unable to convert byte array: %ls", line, kFunction,
                                 shown(lastError()));
    }
    Array<char16_t> units;
    // The extra unit keeps element 0 valid when nothing is needed. The converter is told only the
    // needed size, so it does not count on the extra one.
    units.resize(static_cast<std::uint32_t>(needed) + 1);
    const std::size_t made = kestrel::util::iconv_to_wc(converter.handle(), source, count, &units[0],
                                                        static_cast<int>(needed));
    if (made == kFailed) {
        throw kestrel::Exception(u"line %ld, %ls: Unable to convert byte array: %ls", line, kFunction,
                                 shown(lastError()));
    }
    // Only the units made are taken over, by count and not up to a zero unit, so a U+0000 decoded
    // from the bytes stays in the text.
    assignUnits(text, &units[0], static_cast<std::uint32_t>(made));
}

[[noreturn]] void invalidUtf8() { throw kestrel::Exception(u"Invalid UTF-8 stream."); }

// What a lead byte tells about its sequence: the length in bytes with the lead included, the mask
// for the lead's own code point bits, and the smallest code point that really needs this length.
struct Utf8Lead {
    std::uint32_t length;
    unsigned mask;
    std::uint32_t smallest;
};

// Classifies a lead byte of 0x80 or more by its high bits; the caller has already dealt with
// ASCII. 0xE2, for example, gives 0xE0 under the mask 0xF0 and so starts a three-byte sequence.
// Bytes 0x80 to 0xBF and 0xF8 upward match no form and throw.
Utf8Lead leadForm(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) {
        return {2, 0x1F, 0x80};
    }
    if ((lead & 0xF0) == 0xE0) {
        return {3, 0x0F, 0x800};
    }
    if ((lead & 0xF8) == 0xF0) {
        return {4, 0x07, 0x10000};
    }
    // A following byte, or a lead of the five- and six-byte forms that UTF-8 no longer has.
    invalidUtf8();
}

// Strict UTF-8: the forms that could stand for another character are refused, so that no text
// gets past a check in disguise.
void utf8ToText(const Array<unsigned char>& bytes, WideString& text) {
    // Never more units than bytes.
    Array<char16_t> units;
    // A four-byte sequence gives two units and the shorter ones give one, so the byte count is an
    // upper bound.
    units.reserve(bytes.getSize() + 1);
    const std::uint32_t size = bytes.getSize();
    for (std::uint32_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            units.add(lead);
            ++i;
            continue;
        }
        // The sequence's length, the lead byte's bits of the code point and the smallest code
        // point that needs that length.
        const Utf8Lead form = leadForm(lead);
        const std::uint32_t length = form.length;
        std::uint32_t codePoint = lead & form.mask;
        const std::uint32_t smallest = form.smallest;
        // Compares what is left with the length, so a sequence cut off by the end of the input is
        // refused before bytes past the end are read. As i is below size, the subtraction can't
        // wrap.
        if (size - i < length) {
            invalidUtf8();
        }
        // Each following byte must have the form 10xxxxxx and adds six bits. For E2 82 AC the lead
        // leaves 2, then 82 makes it 0x82, and AC makes it 0x20AC.
        for (std::uint32_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) {
                invalidUtf8();
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Refuses a code point written in more bytes than it needs: C0 AF decodes to 0x2F, which
        // is below 0x80 and belongs in one byte.
        if (codePoint < smallest) {
            invalidUtf8();
        }
        // Four bytes can express more than Unicode holds: F4 90 80 80 decodes to 0x110000, one
        // past the last code point.
        if (codePoint > 0x10FFFF) {
            throw kestrel::Exception(u"Unable to convert UCS to UTF-16");
        }
        // Code points above 0xFFFF become a surrogate pair. For U+1F600, taking off 0x10000 leaves
        // 0xF600; its upper bits, 0x3D, give D83D and its low ten bits, 0x200, give DE00.
        if (codePoint > 0xFFFF) {
            codePoint -= 0x10000;
            units.add(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            units.add(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            units.add(static_cast<char16_t>(codePoint));
        }
        i += length;
    }
    // The text is written only after the whole input has passed, so invalid bytes leave the
    // caller's text as it was.
    assignUnits(text, units);
}

// The UTF-8 form of the whole text: the converter ends a text at its first zero unit, so each run
// between zero units is converted by itself and a zero byte stands for each zero unit.
void textToUtf8(const WideString& text, Array<unsigned char>& bytes) {
    bytes.resize(0);
    const char16_t* const units = shown(text);
    const std::uint32_t length = text.getLength();
    Array<unsigned char> run;
    // Each pass converts one run and moves past the zero unit behind it. For the units a, 0, b,
    // the first pass adds 61 and a zero byte, and the second adds 62.
    for (std::uint32_t at = 0; at < length;) {
        kestrel::util::ConvertStringtoUTF8(units + at, run, false, -1);
        if (run.getSize() > 0) {
            bytes.append(&run[0], run.getSize());
        }
        at += kestrel::textLength(units + at);
        // A run that stops before the length met a zero unit inside the text, which gets its zero
        // byte. A run that stops at the length met the terminator, which is not part of the text.
        // The step past the zero unit also keeps the loop moving when a run is empty, as with two
        // zero units in a row.
        if (at < length) {
            bytes.add(0);
            ++at;
        }
    }
}

[[noreturn]] void unknownEncoding(int line, const char16_t* function, int encoding) {
    throw kestrel::Exception(u"line %ld, %ls: Unknown character encoding: %ld", line, function, encoding);
}

}  // namespace

// Turns the optional encoding argument into the number that zqTextToBytes and zqBytesToText switch
// on. A missing argument means 8, UTF-8. When the result is 0, those functions use the argument's
// text as the name of an encoding, so callers pass both the number and the text.
int zqEncodingNumber(const WideString* argument) {
    if (argument == nullptr) {
        return 8;
    }
    return kestrel::util::stringToInt(shown(*argument));
}

// Encodings: 0 is the one called name, 1 one byte per unit, 2 and 3 two bytes per unit with the
// high or the low byte first, and 8 UTF-8. The name matters only for 0. Any other number throws
// with bytes untouched.
void zqTextToBytes(const WideString& text, int encoding, const WideString& name, int line,
                   Array<unsigned char>& bytes) {
    const std::uint32_t units = text.getLength();
    const char16_t* const unit = shown(text);
    switch (encoding) {
    case 0:
        namedToBytes(text, name, line, bytes);
        return;
    case 1:
        bytes.resize(units);
        for (std::uint32_t i = 0; i < units; ++i) {
            // Only the low byte is kept, so units above 0xFF lose information: U+20AC becomes AC.
            bytes[i] = static_cast<unsigned char>(unit[i] & 0xFF);
        }
        return;
    case 2:
    case 3:
        // Twice the unit count must fit the 32-bit array size; past this limit the product would
        // wrap and the loop would write beyond the array.
        if (units > 0x7FFFFFFF) {
            throw kestrel::Exception(u"line %ld, convertstringtobytes: Unable to convert string: %ls", line,
                                     u"too long");
        }
        bytes.resize(units * 2);
        for (std::uint32_t i = 0; i < units; ++i) {
            const auto high = static_cast<unsigned char>(unit[i] >> 8);
            const auto low = static_cast<unsigned char>(unit[i] & 0xFF);
            // U+20AC is written as 20 AC for encoding 2 and as AC 20 for 3. A surrogate pair is
            // simply two units, each written in this way.
            bytes[2 * i] = encoding == 2 ? high : low;
            bytes[2 * i + 1] = encoding == 2 ? low : high;
        }
        return;
    case 8:
        textToUtf8(text, bytes);
        return;
    default:
        unknownEncoding(line, u"convertstringtobytes", encoding);
    }
}

// The reverse of zqTextToBytes with the same encoding numbers. Except for encoding 0, which
// empties the text early, the text changes only when the conversion has succeeded.
void zqBytesToText(const Array<unsigned char>& bytes, int encoding, const WideString& name, int line,
                   WideString& text) {
    const std::uint32_t size = bytes.getSize();
    switch (encoding) {
    case 0:
        namedToText(bytes, name, line, text);
        return;
    case 1: {
        Array<char16_t> units;
        units.resize(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            // Each byte becomes the unit of the same number, 0x00 to 0xFF, so no input can fail
            // here and zero bytes become zero units.
            units[i] = bytes[i];
        }
        assignUnits(text, units);
        return;
    }
    case 2:
    case 3: {
        Array<char16_t> units;
        // Half the size, rounded up, so a last odd byte still gets a unit. Adding 1 before halving
        // could wrap at the largest size.
        units.resize(size / 2 + size % 2);
        for (std::uint32_t i = 0; i < units.getSize(); ++i) {
            const unsigned first = bytes[2 * i];
            // A missing second byte counts as 0. A lone 41 at the end therefore gives U+4100 for
            // encoding 2 and U+0041 for 3.
            const unsigned second = 2 * i + 1 < size ? bytes[2 * i + 1] : 0;
            units[i] = static_cast<char16_t>(encoding == 2 ? (first << 8) | second : (second << 8) | first);
        }
        assignUnits(text, units);
        return;
    }
    case 8:
        utf8ToText(bytes, text);
        return;
    default:
        unknownEncoding(line, u"convertbytestostring", encoding);
    }
}

// Tries the forms from the most specific to the most general: a byte array is copied, another
// array gives one byte per element, a value of size 1 gives the low byte of its integer, and the
// rest give zero bytes, as many as the value's size.
void zqBytesOfValue(const kestrel::Value& value, Array<unsigned char>& bytes) {
    if (const auto* byteArray = static_cast<const kestrel::ByteArrayValue*>(value.findAs(kestrel::ByteArrayValue::Tag()))) {
        bytes = byteArray->getArray();
        return;
    }
    if (const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()))) {
        const std::uint32_t size = array->getSize();
        bytes.resize(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            // Elements are cut to their low eight bits and not refused: 300 becomes 44 and -1
            // becomes 255.
            bytes[i] = static_cast<unsigned char>(array->getIthInteger(i) & 0xFF);
        }
        return;
    }
    const std::uint32_t size = value.getSize();
    if (size == 1) {
        bytes.resize(1);
        bytes[0] = static_cast<unsigned char>(value.getInteger() & 0xFF);
        return;
    }
    bytes.resize(size);
    // The array belongs to the caller and may hold bytes from earlier use, so the zeros are
    // written out.
    for (std::uint32_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
}

// Packs eight bits to a byte, the lowest position in the lowest bit, in the order that
// zqBytesToBits reads back. A 16-bit set with bits 0 and 9 on gives 01 02.
void zqBitsToBytes(const BitsetValue& bits, Array<unsigned char>& bytes) {
    const std::uint32_t count = bits.getNumBits();
    // An uneven size is refused and not padded: the bytes carry no bit count, so the padding would
    // come back as extra bits.
    if (count % 8 != 0) {
        throw kestrel::Exception(u"Illegal fingerprint size %ld, number of bits is not divisible by 8.",
                                 static_cast<int>(count));
    }
    bytes.resize(count / 8);
    for (std::uint32_t i = 0; i < count / 8; ++i) {
        unsigned byte = 0;
        for (std::uint32_t j = 0; j < 8; ++j) {
            if (bits.isOn(8 * i + j)) {
                byte |= 1u << j;
            }
        }
        bytes[i] = static_cast<unsigned char>(byte);
    }
}

void zqBytesToBits(const Array<unsigned char>& bytes, BitsetValue& bits) {
    // Multiplied in 64 bits: 536,870,912 bytes make 2^32 bits, which would wrap to 0 in 32 bits
    // and pass the cap below. The cap also keeps the 32-bit positions in the loop from
    // overflowing.
    const std::uint64_t count = static_cast<std::uint64_t>(bytes.getSize()) * 8;
    if (count > BitsetValue::kMaxBits) {
        throw kestrel::Exception(u"Cannot size a bitset to %I64d bits; at most 10,000,000 are allowed",
                                 static_cast<std::int64_t>(count));
    }
    // The loop only turns bits on, so the set is cleared first; otherwise bits from an earlier
    // call on a reused set could remain.
    bits.clear();
    bits.resize(static_cast<std::uint32_t>(count));
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        for (std::uint32_t j = 0; j < 8; ++j) {
            if ((bytes[i] >> j) & 1u) {
                bits.setOn(8 * i + j);
            }
        }
    }
}

// ---- The built-ins

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// convertstringtobytes(text [, encoding]).
class zqConvertStringToBytesExprImp final : public zqInPlaceValueExprImp {
public:
    // The variable factory is taken only because zqMakeBuiltIn passes one to every node; it goes
    // unused here. With a single argument in the call, m_encoding stays empty.
    zqConvertStringToBytesExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqInPlaceValueExprImp(line, zqTakeArgument(arguments, 1), u"'convertstringtobytes'"),
          m_encoding(zqTakeOptionalArgument(arguments, 2)) {}
    // Both arguments must be reset, or the next evaluation could work with an outdated one;
    // zqResetArgument skips an absent encoding.
    void Reset() override {
        First().Reset();
        zqResetArgument(m_encoding);
    }
    const kestrel::Value& AsValue(ExpressionContext& context) override {
        // A copy: reading the encoding may change what the text refers to.
        const WideString text = First().AsString(context);
        WideString name;
        if (m_encoding != nullptr) {
            name = m_encoding->AsString(context);
        }
        // The null pointer, not an empty name, marks the missing argument: it selects UTF-8, while
        // an encoding given as an empty text is still read as a number.
        const int encoding = zqEncodingNumber(m_encoding != nullptr ? &name : nullptr);
        // The bytes go straight into the node's result, so the returned reference shows the new
        // content after the next evaluation. A caller that needs the old bytes must copy them
        // first.
        zqTextToBytes(text, encoding, name, GetLineNum(), m_result.getArray());
        return m_result;
    }

private:
    zqRefCount<zqValueExprImp> m_encoding;
    kestrel::ByteArrayValue m_result;
};

// convertfrombase64(text).
class zqConvertFromBase64ExprImp final : public zqInPlaceValueExprImp {
public:
    zqConvertFromBase64ExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqInPlaceValueExprImp(line, zqTakeArgument(arguments, 1), u"'convertfrombase64'") {}
    void Reset() override { First().Reset(); }
    const kestrel::Value& AsValue(ExpressionContext& context) override {
        const WideString& text = First().AsString(context);
        // Decoding goes into a separate array and the result is replaced only on success, so a
        // refused text leaves the previous result whole.
        if (kestrel::util::Base64::Decode(shown(text), m_decoded) != 0) {
            throw kestrel::Exception(u"convertfrombase64: Can't decode given String");
        }
        m_result.getArray() = m_decoded;
        return m_result;
    }

private:
    Array<unsigned char> m_decoded;
    kestrel::ByteArrayValue m_result;
};

// convertfromhex(text): a text that is not whole hexadecimal bytes is refused rather than cut at
// its first bad character, so that damaged data never passes for shorter data.
class zqConvertFromHexExprImp final : public zqInPlaceValueExprImp {
public:
    zqConvertFromHexExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqInPlaceValueExprImp(line, zqTakeArgument(arguments, 1), u"'convertfromhex'") {}
    void Reset() override { First().Reset(); }
    const kestrel::Value& AsValue(ExpressionContext& context) override {
        const WideString& text = First().AsString(context);
        // Decode gets the string itself, not just a pointer to its units. As in the base64 node,
        // m_result is assigned only after a good decode.
        if (kestrel::util::Hex::Decode(text, m_decoded) != 0) {
            throw kestrel::Exception(u"convertfromhex: Can't decode given String");
        }
        m_result.getArray() = m_decoded;
        return m_result;
    }

private:
    Array<unsigned char> m_decoded;
    kestrel::ByteArrayValue m_result;
};

// convertfromdaylight(text) and convert_daylight_fingerprint(property): both refuse other readings
// under the first one's name.
class zqConvertFromDaylightExprImp final : public zqInPlaceValueExprImp {
public:
    zqConvertFromDaylightExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqInPlaceValueExprImp(line, zqTakeArgument(arguments, 1), u"'convertfromdaylight'") {}
    void Reset() override { First().Reset(); }
    const kestrel::Value& AsValue(ExpressionContext& context) override {
        const WideString& text = First().AsString(context);
        // The text is decoded to bytes first, and zqBytesToBits then makes eight bits of each. The
        // fingerprint's size is therefore a multiple of 8, as zqBitsToBytes demands on the way
        // back, and the cap on bitset sizes applies here too.
        kestrel::util::Daylight::Decode(text, m_decoded);
        zqBytesToBits(m_decoded, m_result);
        return m_result;
    }

private:
    Array<unsigned char> m_decoded;
    // A fingerprint is a bitset, so zqBytesToBits can fill it in place and the bitset built-ins
    // can read the result without converting it.
    kestrel::BitFingerprintValue m_result;
};

// Adds one condition to the plain daylight node: the argument must be a property. The test runs
// while the node is being built, so a wrong call fails before any evaluation. After that both
// built-ins behave alike, since they share the node class.
zqRefCount<zqValueExprImp> makeDaylightFingerprint(std::int32_t line, zqExpressionVariableFactory& variables,
                                                   const Arguments& arguments, const char16_t*) {
    if (!zqTakeArgument(arguments, 1)->IsProperty()) {
        throw kestrel::Exception(u"The first argument to 'convert_daylight_fingerprint' must be a property.");
    }
    return makeRef<zqConvertFromDaylightExprImp>(line, variables, arguments);
}

// Each row gives the script name, the smallest and largest argument count, and the factory. The
// counts must agree with the constructors: the first argument is required by all of them, and only
// convertstringtobytes looks for a second. The last row has its own factory because of the
// property test.
const zqFunctionRegistration g_registrations[] = {
    {u"convertstringtobytes", 1, 2, zqMakeBuiltIn<zqConvertStringToBytesExprImp>},
    {u"convertfrombase64", 1, 1, zqMakeBuiltIn<zqConvertFromBase64ExprImp>},
    {u"convertfromhex", 1, 1, zqMakeBuiltIn<zqConvertFromHexExprImp>},
    {u"convertfromdaylight", 1, 1, zqMakeBuiltIn<zqConvertFromDaylightExprImp>},
    {u"convert_daylight_fingerprint", 1, 1, makeDaylightFingerprint},
};

}  // namespace
