// Fuzz harness: a job-information document as the server sends it (a compressed property list)
// decoded into a job-information record.
//
// The whole input is the document.
#include "Farwire2/SoapBase.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<unsigned char> document;
        if (size > 0) {
            document.assign(data, static_cast<std::uint32_t>(size));
        }
        CSoapBase::JOBINFO info;
        CSoapBase::FillJobInfoFromResults(document, info);
    });
    return 0;
}
