// Fuzz harness: a server-process document as the runner service sends it (a compressed property
// list) read into process records.
//
// 1 option byte: bit 0 the records already hold one (the reader only appends); bit 1 the rest is
// the property list itself, which the harness compresses as the server does, so that mutations
// reach the XML reader and the records instead of breaking the compressed stream. Without bit 1
// the rest is the compressed document.
#include "FuzzSupport.h"
#include "RunnerProcessData.h"
#include "Xylem/XMLCompressedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<unsigned char> document;
        if ((options & 2) != 0) {
            CXMLByteArrayWriteAdaptor sink(document);
            CXMLCompressAdaptor compressor(&sink, false);
            compressor.Write(input.rest(), static_cast<int>(input.restSize()));
            compressor.Finish();
        } else if (input.restSize() > 0) {
            document.assign(input.rest(), static_cast<std::uint32_t>(input.restSize()));
        }
        kestrel::Array<zqSystemInfo::ProcessData> records;
        if ((options & 1) != 0) {
            records.add(zqSystemInfo::ProcessData());
        }
        const std::uint32_t before = records.getSize();
        Farwire2::runner::appendProcessData(document, records);
        if (records.getSize() < before) {
            __builtin_trap();  // an earlier record was lost
        }
    });
    return 0;
}
