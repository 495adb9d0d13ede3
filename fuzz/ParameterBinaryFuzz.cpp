// Fuzz harness: the binary forms of a parameter collection (version 201, its parameters' records and
// group table) and of a single parameter record, read from a stream of outside bytes.
//
// Option byte: stream version and length as FuzzSupport.h says; bit 4 picks a single parameter
// record instead of a collection. What was read is written back, so that a half-read object that
// the writer cannot handle shows too.
#include "FuzzSupport.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace {

void readAndWriteBack(kestrel::Object& object, kestrel::iByteInputStream& in) {
    object.deserialize(in);
    zqMemoryByteOutputStream out;
    out.m_version = in.m_version;
    object.serialize(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::InputStream in(input.rest(), input.restSize(), vltfuzz::streamVersion(mode),
                            vltfuzz::streamLengthUnknown(mode), vltfuzz::streamInPlace(mode));
    vltfuzz::refusedIsFine([&] {
        if ((vltfuzz::streamTarget(mode) & 1) == 0) {
            kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
            readAndWriteBack(*collection, in);
        } else {
            kestrel::Ptr<CParameter> parameter(CParameter::newInstance());
            readAndWriteBack(*parameter, in);
        }
    });
    return 0;
}
