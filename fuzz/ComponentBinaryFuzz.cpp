// Fuzz harness: the binary form of a component (its record of versions 73005 to 73007, with the
// parameter collection and the metadata inside it), read from a stream of outside bytes.
//
// Option byte: stream version and length as FuzzSupport.h says; bit 4 reads into a component that
// already holds a name, outputs, parameters and metadata, so that replacing them runs too. What was
// read is written back, whole and as its implementation subset, so that a half-read component that
// the writers cannot handle shows too.
#include "FuzzSupport.h"
#include "ParametersLinked.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqcore/MemoryByteStream.h"

namespace {

kestrel::Ptr<kestrel::CComponentInfo> newComponent(bool filled) {
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    if (filled) {
        component->setName(u"before");
        component->setClassName("Veltrane.Before.1");
        component->setOutputClassTag(u"Pass", kestrel::CComponentInfo::Tag());
        component->getParameterValues()->define(u"Field", u"Price", 0);
        component->getInfo()->getMetaData()->define(u"author", u"me", 0);
    }
    return component;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::keepParameterCollectionsLinked();
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::InputStream in(input.rest(), input.restSize(), vltfuzz::streamVersion(mode),
                            vltfuzz::streamLengthUnknown(mode), vltfuzz::streamInPlace(mode));
    vltfuzz::refusedIsFine([&] {
        kestrel::Ptr<kestrel::CComponentInfo> component = newComponent((vltfuzz::streamTarget(mode) & 1) != 0);
        component->deserialize(in);
        zqMemoryByteOutputStream out;
        out.m_version = in.m_version;
        component->serialize(out);
        component->serializeImplementation(out);
    });
    return 0;
}
