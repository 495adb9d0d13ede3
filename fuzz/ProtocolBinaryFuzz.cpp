// Fuzz harness: the binary form of a protocol (version 83004: its own component record, members
// flagged as components or subprotocols, pipes, the protocol version), read from outside bytes.
//
// Option byte: stream version and length as FuzzSupport.h says; bit 4 reads into a protocol that
// already holds members and a pipe, so that replacing them runs too. What was read is checked for
// consistency and written back, whole and with its own record as the implementation subset, so that
// a half-read protocol that the checker or the writers cannot handle shows too.
#include "FuzzSupport.h"
#include "ParametersLinked.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Ptr.h"
#include "zqcore/MemoryByteStream.h"

namespace {

kestrel::Ptr<kestrel::CProtocolInfo> newProtocol(bool filled) {
    kestrel::Ptr<kestrel::CProtocolInfo> protocol(kestrel::CProtocolInfo::newInstance());
    if (filled) {
        protocol->setName(u"before");
        for (const char16_t* name : {u"A", u"B"}) {
            kestrel::Ptr<kestrel::CComponentInfo> member(kestrel::CComponentInfo::newInstance());
            member->setName(name);
            protocol->addComponent(member.get(), false);
        }
        protocol->connectComponents(0, 1, 1);
    }
    return protocol;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::keepParameterCollectionsLinked();
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::InputStream in(input.rest(), input.restSize(), vltfuzz::streamVersion(mode),
                            vltfuzz::streamLengthUnknown(mode), vltfuzz::streamInPlace(mode));
    vltfuzz::refusedIsFine([&] {
        kestrel::Ptr<kestrel::CProtocolInfo> protocol = newProtocol((vltfuzz::streamTarget(mode) & 1) != 0);
        vltfuzz::refusedIsFine([&] { protocol->deserialize(in); });
        (void)kestrel::CProtocolInfo::ConsistencyCheck(protocol.get());
        zqMemoryByteOutputStream out;
        out.m_version = in.m_version;
        protocol->serialize(out);
        protocol->serializeImplementation(out);
    });
    return 0;
}
