// Fuzz harness: UTF-8 and UTF-16 bytes turned into wide text by every conversion that takes them, the
// wide and narrow text forms of the byte streams in each version, and wide text of any units (lone
// surrogates included) turned back into UTF-8 and UTF-16 bytes.
//
// Option bytes: the first picks the operation (bits 0-2; see the switch) and, for the streams, the
// version (bits 4-6), an unknown length (bit 7) and, with a known one, bytes read in place as a
// memory stream's (bit 3); the second is a size for the operations that take
// one (a buffer's capacity, a unit limit). The rest is the bytes.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace {

namespace util = kestrel::util;

// Reads texts until the stream fails or ends; a stream without a length ends only in a failure, so
// the count is bounded too.
template <class Text>
void readTexts(kestrel::iByteInputStream& in) {
    for (int i = 0; i < 64 && in.bytesRemaining() != 0; ++i) {
        Text text;
        in.readString(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const unsigned char amount = input.takeByte();
    const unsigned char* bytes = input.rest();
    const int length = static_cast<int>(input.restSize());
    // The same bytes with a terminator, for the forms that stop at a 0 byte.
    const std::string terminated(reinterpret_cast<const char*>(bytes), input.restSize());
    vltfuzz::refusedIsFine([&] {
        kestrel::WideString wide;
        switch (mode & 7) {
        case 0: {
            util::ConvertUTF8toString(wide, bytes, length, true, false);
            kestrel::NarrowString back;
            util::ConvertStringtoUTF8(wide, back);
            break;
        }
        case 1:
            util::ConvertUTF8toString(wide, reinterpret_cast<const unsigned char*>(terminated.c_str()), -1, false,
                                      (amount & 1) != 0);
            break;
        case 2:
            util::ConvertUTF8toString(wide, terminated.c_str(), length, (amount & 1) != 0, false);
            break;
        case 3: {
            // Exactly the capacity asked for, on the heap, so that a write past it is seen.
            const auto buffer = std::make_unique<char16_t[]>(amount == 0 ? 1 : amount);
            util::ConvertUTF8toString(buffer.get(), amount, terminated.c_str(), length, (mode & 16) != 0);
            break;
        }
        case 4:
            util::ConvertUTF16toString(wide, bytes, length);
            break;
        case 5: {
            vltfuzz::InputStream in(bytes, input.restSize(), (mode >> 4) & 7, (mode & 128) != 0, (mode & 8) != 0);
            readTexts<kestrel::WideString>(in);
            break;
        }
        case 6: {
            vltfuzz::InputStream in(bytes, input.restSize(), (mode >> 4) & 7, (mode & 128) != 0, (mode & 8) != 0);
            readTexts<kestrel::NarrowString>(in);
            break;
        }
        default: {
            const std::u16string units = vltfuzz::wideText(bytes, input.restSize(), true);
            kestrel::Array<unsigned char> out;
            util::ConvertStringtoUTF8(units.c_str(), out, (mode & 16) != 0, amount == 0 ? -1 : amount);
            kestrel::NarrowString narrow;
            util::ConvertStringtoUTF8(units.c_str(), narrow, amount == 0 ? -1 : amount, (mode & 32) != 0);
            util::EncodeAndAppendToBuffer(units.c_str(), out);
            util::ConvertStringtoUTF16(units.c_str(), out, (mode & 64) != 0, true, 0);
            break;
        }
        }
    });
    return 0;
}
