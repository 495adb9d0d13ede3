// Fuzz harness: the encrypted document stream (".xmlx") read through CXMLDecryptAdapter.
//
// Option byte: bits 0-2 the size of the pieces in which the source hands the stream over. Bit 3
// clear: the rest is the encrypted stream, read under the harness's key; nearly every such input
// stops at the first block's check. Bit 3 set: the rest is the compressed stream inside, which the
// harness cuts into blocks of 4,096 bytes and enciphers under its key, so that the decompression
// behind the decryption meets any bytes.
#include "FuzzSupport.h"
#include "XmlStreamFuzzSupport.h"
#include "Xylem/XMLCompressedStream.h"
#include "kestrel/Array.h"
#include "zqcore/BlowFish.h"

namespace {

const char* const kKey = "fuzz key";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    std::basic_string<unsigned char> stream(input.rest(), input.restSize());
    if ((mode & 8) != 0) {
        std::basic_string<unsigned char> sealed;
        for (std::size_t at = 0; at < stream.size(); at += 4096) {
            kestrel::Array<unsigned char> block;
            const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(4096, stream.size() - at));
            zqBlowFish::Encrypt(kKey, stream.data() + at, length, block);
            sealed.append(&block[0], block.getSize());
        }
        stream = sealed;
    }
    vltfuzz::refusedIsFine([&] {
        vltfuzz::PieceSource source(stream.data(), stream.size(), vltfuzz::pieceSize(mode));
        CXMLDecryptAdapter reader(&source, kKey);
        vltfuzz::readToEnd(reader);
    });
    return 0;
}
