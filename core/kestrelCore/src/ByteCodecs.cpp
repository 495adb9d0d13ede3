// Byte codecs: Base64, the Daylight printable encoding and hexadecimal text.
#include "kestrelCore/ByteCodecs.h"

#include <climits>

#include "kestrel/CText.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kBase64Class = u"Base64";
constexpr const char16_t* kClass = u"kestrel::util";

constexpr std::array<int, 256> kDaylightDecode = detail::decodeTable(Daylight::alphabet, 0);

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

// ---------------------------------------------------------------------------------------------
// Output text

// Makes text exactly length units long for the caller to fill; the returned buffer has room for
// the terminator, which is already written. A text beyond a string's reach fails as memory does.
template <class T>
T* prepareText(BaseString<T>& text, std::uint64_t length) {
    if (length >= 0xFFFFFFFF) {
        throwMemoryException(INT_MAX, static_cast<int>(sizeof(T)));
    }
    const auto units = static_cast<std::uint32_t>(length);
    if (units == 0) {
        static constexpr T kNoText[1] = {};
        text.assign(kNoText, 0);
        return text.getBuffer();
    }
    text.reserve(units, true);
    T* buffer = text.getBuffer();
    buffer[units] = 0;
    return buffer;
}

// The string's length is counted again once the caller has written its units.
template <class T>
void finishText(BaseString<T>& text) {
    text.resetLength();
}

// Four characters of the alphabet for the 24 bits of three bytes, most significant bits first.
template <class T>
void encodeGroup(const unsigned char* group, const char* alphabet, T* out) {
    const std::uint32_t bits = (std::uint32_t{group[0]} << 16) | (std::uint32_t{group[1]} << 8) | group[2];
    out[0] = static_cast<T>(alphabet[(bits >> 18) & 0x3F]);
    out[1] = static_cast<T>(alphabet[(bits >> 12) & 0x3F]);
    out[2] = static_cast<T>(alphabet[(bits >> 6) & 0x3F]);
    out[3] = static_cast<T>(alphabet[bits & 0x3F]);
}

// ---------------------------------------------------------------------------------------------
// Base64

template <class T>
void encodeBase64(const unsigned char* bytes, std::uint32_t count, BaseString<T>& text) {
    const std::uint32_t whole = count / 3;
    const std::uint32_t rest = count % 3;
    T* out = prepareText(text, (std::uint64_t{whole} + (rest != 0 ? 1 : 0)) * 4);
    for (std::uint32_t i = 0; i < whole; ++i, bytes += 3, out += 4) {
        encodeGroup(bytes, Base64::base64encode, out);
    }
    if (rest != 0) {
        const unsigned char last[3] = {bytes[0], rest == 2 ? bytes[1] : static_cast<unsigned char>(0), 0};
        encodeGroup(last, Base64::base64encode, out);
        out[3] = Base64::base64pad;
        if (rest == 1) {
            out[2] = Base64::base64pad;
        }
    }
    finishText(text);
}

// The unit's value in the alphabet; -128 for anything outside it (the terminator included).
int base64Value(char unit) {
    return Base64::base64decode[static_cast<unsigned char>(unit)];
}

int base64Value(char16_t unit) {
    return unit > 0xFF ? -128 : Base64::base64decode[unit];
}

// Narrow text skips the ASCII white space only, whatever its bytes from 0x80 up mean.
bool isBase64Space(char unit) {
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20;
}

bool isBase64Space(char16_t unit) {
    return isWhiteSpace(unit);
}

// The next character of a group after any white space; the end of the text stays where it is.
template <class T>
T nextGroupUnit(const T*& p) {
    while (isBase64Space(*p)) {
        ++p;
    }
    const T unit = *p;
    if constexpr (sizeof(T) > 1) {
        if (unit > 0xFF) {
            throw Exception(u"Unicode character found in Base64 text");
        }
    }
    if (unit != 0) {
        ++p;
    }
    return unit;
}

template <class T>
int decodeBase64(const T* text, Array<unsigned char>& bytes) {
    bytes.resize(0);
    if (text == nullptr) {
        return 0;
    }
    const T* p = text;
    for (;;) {
        T group[4];
        for (T& unit : group) {
            unit = nextGroupUnit(p);
        }
        if (group[0] == 0) {
            return 0;
        }
        const int count = group[2] == Base64::base64pad ? 1 : group[3] == Base64::base64pad ? 2 : 3;
        int values[4];
        for (int i = 0; i < 4; ++i) {
            values[i] = base64Value(group[i]);
            if (values[i] < 0) {
                return 1;
            }
        }
        bytes.add(static_cast<unsigned char>((values[0] << 2 | values[1] >> 4) & 0xFF));
        if (count >= 2) {
            bytes.add(static_cast<unsigned char>((values[1] << 4 | values[2] >> 2) & 0xFF));
        }
        if (count == 3) {
            bytes.add(static_cast<unsigned char>((values[2] << 6 | values[3]) & 0xFF));
        } else {
            return 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hexadecimal

int hexDigitValue(int unit) {
    if (unit >= '0' && unit <= '9') {
        return unit - '0';
    }
    if (unit >= 'A' && unit <= 'F') {
        return unit - 'A' + 10;
    }
    if (unit >= 'a' && unit <= 'f') {
        return unit - 'a' + 10;
    }
    return -1;
}

template <class T>
void encodeHex(const Array<unsigned char>& bytes, BaseString<T>& text, bool upperCase) {
    const char* digits = upperCase ? kUpperDigits : kLowerDigits;
    const std::uint32_t count = bytes.getSize();
    T* out = prepareText(text, std::uint64_t{count} * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        out[2 * i] = static_cast<T>(digits[byte >> 4]);
        out[2 * i + 1] = static_cast<T>(digits[byte & 0x0F]);
    }
    finishText(text);
}

// Lenient: a unit that is no digit counts as 0, and so does everything from a terminator met before
// length units, so that a length longer than the text never reads past it.
template <class T>
void decodeHexLenient(const T* text, std::uint32_t length, Array<unsigned char>& bytes) {
    if (text == nullptr || length == 0 || length % 2 != 0) {
        return;
    }
    bytes.resize(length / 2);
    bool ended = false;
    const auto digitAt = [&](std::uint32_t index) {
        ended = ended || text[index] == 0;
        const int value = ended ? -1 : hexDigitValue(unitCode(text[index]));
        return value < 0 ? 0 : value;
    };
    for (std::uint32_t i = 0; i < length / 2; ++i) {
        const int high = digitAt(2 * i);
        const int low = digitAt(2 * i + 1);
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Base64

void Base64::Encode(const Array<unsigned char>& bytes, NarrowString& text) {
    guarded(kBase64Class, u"Encode(char)", [&] {
        encodeBase64(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize(), text);
    });
}

void Base64::Encode(const Array<unsigned char>& bytes, WideString& text) {
    guarded(kBase64Class, u"Encode(char16_t)", [&] {
        encodeBase64(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize(), text);
    });
}

void Base64::EncodeRange(const unsigned char* bytes, std::uint32_t start, std::uint32_t count,
                         NarrowString& text) {
    guarded(kBase64Class, u"EncodeRange(CString)", [&] {
        encodeBase64(bytes != nullptr ? bytes + start : nullptr, bytes != nullptr ? count : 0, text);
    });
}

void Base64::EncodeRange(const unsigned char* bytes, std::uint32_t start, std::uint32_t count,
                         WideString& text) {
    guarded(kBase64Class, u"EncodeRange(String)", [&] {
        encodeBase64(bytes != nullptr ? bytes + start : nullptr, bytes != nullptr ? count : 0, text);
    });
}

int Base64::Decode(const char* text, Array<unsigned char>& bytes) {
    return guarded(kBase64Class, u"Decode(char)", [&] { return decodeBase64(text, bytes); });
}

int Base64::Decode(const char16_t* text, Array<unsigned char>& bytes) {
    return guarded(kBase64Class, u"Decode(char16_t)", [&] { return decodeBase64(text, bytes); });
}

// ---------------------------------------------------------------------------------------------
// Daylight

void Daylight::Encode(const Array<unsigned char>& bytes, WideString& text) {
    const std::uint32_t count = bytes.getSize();
    const std::uint32_t whole = count / 3;
    const std::uint32_t rest = count % 3;
    char16_t* out = prepareText(text, (std::uint64_t{whole} + (rest != 0 ? 1 : 0)) * 4 + 1);
    const unsigned char* p = count > 0 ? &bytes[0] : nullptr;
    for (std::uint32_t i = 0; i < whole; ++i, p += 3, out += 4) {
        encodeGroup(p, alphabet, out);
    }
    if (rest != 0) {
        const unsigned char last[3] = {p[0], rest == 2 ? p[1] : static_cast<unsigned char>(0), 0};
        encodeGroup(last, alphabet, out);
        out += 4;
    }
    *out = rest == 1 ? u'1' : rest == 2 ? u'2' : u'3';
    finishText(text);
}

int Daylight::Decode(const WideString& text, Array<unsigned char>& bytes) {
    const std::uint32_t length = text.getLength();
    // A lone "1" or "2" announces a part group that is not there: too short, like any wrong length.
    if (length % 4 != 1 || (length == 1 && (text.c_str()[0] == u'1' || text.c_str()[0] == u'2'))) {
        throw Exception(u"Daylight64::Decode: Invalid ASCII string (length wrong)");
    }
    const char16_t* units = text.c_str();
    const std::uint32_t groups = (length - 1) / 4;
    bytes.resize(groups * 3);
    for (std::uint32_t g = 0; g < groups; ++g) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            const char16_t unit = units[4 * g + i];
            bits = bits << 6 | static_cast<std::uint32_t>(unit > 0xFF ? 0 : kDaylightDecode[unit]);
        }
        bytes[3 * g] = static_cast<unsigned char>(bits >> 16);
        bytes[3 * g + 1] = static_cast<unsigned char>(bits >> 8);
        bytes[3 * g + 2] = static_cast<unsigned char>(bits);
    }
    const char16_t last = units[length - 1];
    if (last < u'1' || last > u'3') {
        throw Exception(u"Daylight64::Decode: Invalid ASCII string (unexepected charater at end)");
    }
    bytes.resize(bytes.getSize() - static_cast<std::uint32_t>(u'3' - last));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Hexadecimal

void Hex::Encode(const Array<unsigned char>& bytes, WideString& text) {
    encodeHex(bytes, text, true);
}

int Hex::Decode(const WideString& text, Array<unsigned char>& bytes) {
    const char16_t* units = text.c_str();
    std::uint32_t length = text.getLength();
    if (length >= 2 && units[0] == u'0' && (units[1] == u'x' || units[1] == u'X')) {
        units += 2;
        length -= 2;
    }
    bytes.resize(length / 2);
    for (std::uint32_t i = 0; i < length / 2; ++i) {
        const int high = hexDigitValue(units[2 * i]);
        const int low = hexDigitValue(units[2 * i + 1]);
        if (high < 0 || low < 0) {
            return 1;
        }
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return length % 2 != 0 ? 1 : 0;
}

void byteArrayToHexString(const Array<unsigned char>& bytes, NarrowString& text, bool upperCase) {
    guarded(kClass, u"byteArrayToHexString", [&] { encodeHex(bytes, text, upperCase); });
}

void byteArrayToHexString(const Array<unsigned char>& bytes, WideString& text, bool upperCase) {
    guarded(kClass, u"byteArrayToHexString", [&] { encodeHex(bytes, text, upperCase); });
}

void hexStringToByteArray(const char* text, std::uint32_t length, Array<unsigned char>& bytes) {
    guarded(kClass, u"hexStringToByteArray", [&] { decodeHexLenient(text, length, bytes); });
}

void hexStringToByteArray(const char16_t* text, std::uint32_t length, Array<unsigned char>& bytes) {
    guarded(kClass, u"hexStringToByteArray", [&] { decodeHexLenient(text, length, bytes); });
}

void hexStringToByteArray(const char* text, Array<unsigned char>& bytes) {
    hexStringToByteArray(text, textLength(text), bytes);
}

void hexStringToByteArray(const char16_t* text, Array<unsigned char>& bytes) {
    hexStringToByteArray(text, textLength(text), bytes);
}

}  // namespace kestrel::util
