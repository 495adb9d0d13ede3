// Fuzz harness: a server-process document as the runner service sends it (a compressed property
// list) read into process records.
//
// 1 option byte: bit 0 the records already hold one (the reader only appends). The rest is the
// document.
#include "FuzzSupport.h"
#include "RunnerProcessData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<unsigned char> document;
        if (input.restSize() > 0) {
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
