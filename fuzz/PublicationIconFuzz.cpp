// Fuzz harness: the icon of a publication endpoint, a BMP file from the server whose background
// palette entry becomes the button face; as BMP bytes, or as the Base64 text the server sends.
//
// Option byte: bit 0 the rest is Base64 text (one byte a unit), else BMP bytes.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "connection/model/PublicationIcon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::vector<unsigned char> bytes(input.rest(), input.rest() + input.restSize());
    vltfuzz::refusedIsFine([&] {
        std::vector<unsigned char> icon;
        if ((mode & 1) != 0) {
            std::u16string text(bytes.begin(), bytes.end());
            if (publication::IconBytesFromBase64(text.c_str(), 0x00C0B0A0, icon) &&
                (icon.size() < 14 || icon[0] != 'B' || icon[1] != 'M')) {
                __builtin_trap();
            }
        } else {
            icon = bytes;
            const bool read = publication::Modify8bitBitmap(icon, 0x00C0B0A0);
            // Only the bits' offset and one palette entry may change, never the size.
            if (icon.size() != bytes.size() || (!read && icon != bytes)) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
