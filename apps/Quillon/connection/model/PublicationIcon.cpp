// The icon of a publication endpoint: a Base64 BMP with its background palette entry made the button face.
#include "connection/model/PublicationIcon.h"

#include "kestrel/Array.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"

namespace {

// Decodes icon text to BMP bytes and patches them in place: the pixel offset in the file header
// and, for 8-bit images, one palette entry. IconBytesFromBase64 checks the signature and then
// relies on Modify8bitBitmap to check the sizes before it writes. The byte helpers read and write
// low byte first and check no bounds, so their callers must.
constexpr std::size_t kFileHeader = 14;

std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

}  // namespace

namespace publication {

bool Modify8bitBitmap(std::vector<unsigned char>& bytes, ColourRef buttonFace) {
    // The info header's size, bit count, compression and used colours.
    if (bytes.size() < kFileHeader + 40) {
        return false;
    }
    const std::uint32_t headerSize = u32(bytes, kFileHeader);
    const std::uint16_t bitCount = u16(bytes, kFileHeader + 14);
    const std::uint32_t compression = u32(bytes, kFileHeader + 16);
    const std::uint32_t used = u32(bytes, kFileHeader + 32);
    if (headerSize < 40 || headerSize > bytes.size()) {
        return false;
    }
    std::uint64_t paletteBytes = 0;
    if ((bitCount == 15 || bitCount == 16) && compression == 3) {
        // Three 4-byte colour masks stand where a palette would be.
        paletteBytes = 12;
    } else if (bitCount == 4 || bitCount == 8) {
        // A used count of 0 means the full palette: 1024 bytes at 8 bits, so with a 40-byte header
        // the pixels start at 14 + 40 + 1024 = 1078. The 64-bit product keeps a huge count from
        // wrapping past the size check.
        paletteBytes = 4ull * (used != 0 ? used : (1u << bitCount));
    }
    const std::uint64_t palette = kFileHeader + headerSize;
    const std::uint64_t bits = palette + paletteBytes;
    if (bits > bytes.size()) {
        return false;
    }
    // The pixels follow the palette, whatever the file header said.
    put32(bytes, 10, static_cast<std::uint32_t>(bits));
    // The second test covers a file that ends with its palette and has no pixel to read.
    if (bitCount != 8 || bits >= bytes.size()) {
        return true;
    }
    const std::uint32_t entry = bytes[bits];
    const std::uint32_t colours = used != 0 ? used : 256;
    // A pixel value may exceed a short palette, which then stays as it is. With a 40-byte header,
    // value 5 gives the entry at 54 + 20 = 74.
    if (entry < colours && palette + 4ull * entry + 3 < bits) {
        const std::size_t at = static_cast<std::size_t>(palette + 4ull * entry);
        bytes[at] = static_cast<unsigned char>(buttonFace >> 16);     // blue
        bytes[at + 1] = static_cast<unsigned char>(buttonFace >> 8);  // green
        bytes[at + 2] = static_cast<unsigned char>(buttonFace);       // red
    }
    return true;
}

bool IconBytesFromBase64(const char16_t* text, ColourRef buttonFace, std::vector<unsigned char>& bytes) {
    bytes.clear();
    kestrel::Array<unsigned char> decoded;
    try {
        if (text == nullptr || kestrel::util::Base64::Decode(text, decoded) != 0) {
            return false;
        }
    } catch (kestrel::Exception& e) {
        // A unit past one byte: no Base64 text.
        e.catchClass(u"CPublicationEndpoints", u"CreateBitmapFromBase64String");
        return false;
    }
    if (decoded.getSize() < kFileHeader || decoded[0] != 'B' || decoded[1] != 'M') {
        return false;
    }
    // Taking the first element's address is valid because at least 14 bytes were decoded.
    bytes.assign(&decoded[0], &decoded[0] + decoded.getSize());
    if (!Modify8bitBitmap(bytes, buttonFace)) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace publication
