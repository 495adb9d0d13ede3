// Fuzz harness: the encrypted document stream (".xmlx") read through CXMLDecryptAdapter.
//
// Option byte: bits 0-2 the size of the pieces in which the source hands the stream over.
// - Bits 3 and 4 clear: the rest is the encrypted stream, read under the harness's key; nearly
//   every such input stops at the first block's check.
// - Bit 3 set: the rest is the compressed stream inside, which the harness cuts into blocks of
//   4,096 bytes and enciphers under its key, so that the decompression behind the decryption meets
//   any bytes.
// - Bit 4 set (bit 3 clear): the rest is the document, which the harness writes through
//   CXMLEncryptAdaptor under its key (in pieces of the same size), so that the reader always meets
//   a whole stream; it must read back the document byte for byte.
#include "FuzzSupport.h"
#include "XmlStreamFuzzSupport.h"
#include "Xylem/XMLCompressedStream.h"
#include "kestrel/Array.h"
#include "zqcore/BlowFish.h"

namespace {

const char* const kKey = "fuzz key";
const char16_t* const kWideKey = u"fuzz key";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool harnessEnciphers = (mode & 8) != 0;
    const bool harnessWrites = !harnessEnciphers && (mode & 16) != 0;
    vltfuzz::Bytes stream(input.rest(), input.restSize());
    if (harnessEnciphers) {
        vltfuzz::Bytes sealed;
        for (std::size_t at = 0; at < stream.size(); at += 4096) {
            kestrel::Array<unsigned char> block;
            const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(4096, stream.size() - at));
            zqBlowFish::Encrypt(kKey, stream.data() + at, length, block);
            sealed.append(&block[0], block.getSize());
        }
        stream = sealed;
    }
    vltfuzz::refusedIsFine([&] {
        if (harnessWrites) {
            stream = vltfuzz::writeThrough<CXMLEncryptAdaptor>(
                input.rest(), input.restSize(), vltfuzz::pieceSize(mode),
                [](CXMLWrite& sink) { return CXMLEncryptAdaptor(&sink, false, kWideKey); });
        }
        vltfuzz::PieceSource source(stream.data(), stream.size(), vltfuzz::pieceSize(mode));
        CXMLDecryptAdapter reader(&source, kKey);
        vltfuzz::Bytes read;
        vltfuzz::readToEnd(reader, &read);
        if (harnessWrites) {
            vltfuzz::requireSame(read, input.rest(), input.restSize());
        }
    });
    return 0;
}
