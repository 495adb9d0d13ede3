// zqSerialHelper: 32-bit integers and texts appended to a byte array and read back in order.
#include "zqcore/SerialHelper.h"

namespace {

std::uint32_t readUnsigned(const kestrel::Array<unsigned char>& bytes, std::uint32_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

void zqSerialHelper::AddLong(kestrel::Array<unsigned char>& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char encoded[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                      static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    bytes.append(encoded, 4);
}

void zqSerialHelper::AddString(kestrel::Array<unsigned char>& bytes, const char16_t* text) {
    std::uint32_t length = 0;
    while (text != nullptr && text[length] != 0) {
        ++length;
    }
    AddLong(bytes, static_cast<std::int32_t>(length));
    for (std::uint32_t i = 0; i < length; ++i) {
        const unsigned char encoded[2] = {static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i] >> 8)};
        bytes.append(encoded, 2);
    }
}

bool zqSerialHelper::GetLong(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position, std::int32_t& value) {
    if (position > bytes.getSize() || bytes.getSize() - position < 4) {
        return false;
    }
    value = static_cast<std::int32_t>(readUnsigned(bytes, position));
    position += 4;
    return true;
}

bool zqSerialHelper::GetString(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position,
                               kestrel::WideString& text) {
    std::uint32_t at = position;
    std::int32_t length = 0;
    if (!GetLong(bytes, at, length) || length < 0 || (bytes.getSize() - at) / 2 < static_cast<std::uint32_t>(length)) {
        return false;
    }
    kestrel::WideString read;
    read.reserve(static_cast<std::uint32_t>(length));
    for (std::int32_t i = 0; i < length; ++i, at += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
        if (unit == 0) {
            // A text holds no terminator unit; one inside is damage.
            return false;
        }
        read += unit;
    }
    text = read;
    position = at;
    return true;
}
