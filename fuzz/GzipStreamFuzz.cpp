// Fuzz harness: the compressed document stream (".xml.gz") read through CXMLDecompressAdaptor.
//
// Option byte: bits 0-2 the size of the pieces in which the source hands the stream over. Bit 3
// clear: the rest is the compressed stream; nearly every mutation of one breaks it early. Bit 3
// set: the rest is the document, which the harness writes through CXMLCompressAdaptor (in pieces
// of the same size), so that the reader always meets a whole stream; it must read back the
// document byte for byte.
#include "FuzzSupport.h"
#include "XmlStreamFuzzSupport.h"
#include "Xylem/XMLCompressedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool harnessCompresses = (mode & 8) != 0;
    vltfuzz::refusedIsFine([&] {
        vltfuzz::Bytes stream(input.rest(), input.restSize());
        if (harnessCompresses) {
            stream = vltfuzz::writeThrough<CXMLCompressAdaptor>(
                input.rest(), input.restSize(), vltfuzz::pieceSize(mode),
                [](CXMLWrite& sink) { return CXMLCompressAdaptor(&sink, false); });
        }
        vltfuzz::PieceSource source(stream.data(), stream.size(), vltfuzz::pieceSize(mode));
        CXMLDecompressAdaptor reader(&source);
        vltfuzz::Bytes read;
        vltfuzz::readToEnd(reader, &read);
        if (harnessCompresses) {
            vltfuzz::requireSame(read, input.rest(), input.restSize());
        }
    });
    return 0;
}
