// Fuzz harness: Base64 (narrow and wide), the printable fingerprint form, hexadecimal text in both
// forms, and URL decoding (narrow and wide, with and without "+" as a blank); what decodes is encoded
// again.
//
// Option byte: bits 0-2 pick the decoder (see the switch); bit 3 takes the text as UTF-16LE instead
// of one byte per character for the wide decoders. The rest is the text.
#include <string>

#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/UrlCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace util = kestrel::util;
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::string narrow(reinterpret_cast<const char*>(input.rest()), input.restSize());
    const std::u16string wide = vltfuzz::wideText(input.rest(), input.restSize(), (mode & 8) != 0);
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<unsigned char> bytes;
        kestrel::WideString wideOut;
        kestrel::NarrowString narrowOut;
        switch (mode & 7) {
        case 0:
            if (util::Base64::Decode(narrow.c_str(), bytes) == 0) {
                util::Base64::Encode(bytes, narrowOut);
            }
            break;
        case 1:
            if (util::Base64::Decode(wide.c_str(), bytes) == 0) {
                util::Base64::Encode(bytes, wideOut);
            }
            break;
        case 2:
            util::Daylight::Decode(kestrel::WideString(wide.c_str()), bytes);
            util::Daylight::Encode(bytes, wideOut);
            break;
        case 3:
            if (util::Hex::Decode(kestrel::WideString(wide.c_str()), bytes) == 0) {
                util::Hex::Encode(bytes, wideOut);
            }
            break;
        case 4:
            util::hexStringToByteArray(narrow.c_str(), static_cast<std::uint32_t>(narrow.size()), bytes);
            util::hexStringToByteArray(wide.c_str(), bytes);
            util::byteArrayToHexString(bytes, narrowOut, (mode & 16) != 0);
            break;
        case 5:
            util::urlDecode(narrow.c_str(), narrowOut, (mode >> 4) & 1);
            (void)util::urlEncode(narrowOut.c_str(), (mode & 32) != 0, (mode & 64) != 0);
            break;
        case 6:
            util::urlDecode(wide.c_str(), wideOut, (mode >> 4) & 1);
            (void)util::urlEncodeComponent(wideOut.c_str(), static_cast<util::UrlComponent>((mode >> 5) & 3));
            break;
        default:
            util::Base64::EncodeRange(input.rest(), 0, static_cast<std::uint32_t>(input.restSize()), narrowOut);
            util::Base64::Decode(narrowOut.c_str(), bytes);
            break;
        }
    });
    return 0;
}
