// Fuzz harness: the compressed document stream (".xml.gz") read through CXMLDecompressAdaptor.
//
// Option byte: bits 0-2 the size of the pieces in which the source hands the stream over. The rest
// is the stream.
#include "FuzzSupport.h"
#include "XmlStreamFuzzSupport.h"
#include "Xylem/XMLCompressedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::refusedIsFine([&] {
        vltfuzz::PieceSource source(input.rest(), input.restSize(), vltfuzz::pieceSize(mode));
        CXMLDecompressAdaptor reader(&source);
        vltfuzz::readToEnd(reader);
    });
    return 0;
}
