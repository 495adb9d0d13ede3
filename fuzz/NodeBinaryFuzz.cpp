// Fuzz harness: the binary forms of data nodes (plain and object-transport nodes with their child
// trees), property collections, single properties and metadata, read from a stream of outside bytes.
//
// Option byte: stream version and length as FuzzSupport.h says; bits 4-7 pick what is read. What was
// read is written back, so that a half-read object that the writer cannot handle shows too.
#include "FuzzSupport.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/MetaData.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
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
        switch (vltfuzz::streamTarget(mode) % 5) {
        case 0: {
            kestrel::Ptr<CBaseNode> node(CBaseNode::newInstance());
            readAndWriteBack(*node, in);
            break;
        }
        case 1: {
            kestrel::Ptr<CObjectTransportNode> node(CObjectTransportNode::newInstance());
            readAndWriteBack(*node, in);
            break;
        }
        case 2: {
            kestrel::Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
            readAndWriteBack(*collection, in);
            break;
        }
        case 3: {
            kestrel::Ptr<CProperty> property(CProperty::newInstance());
            readAndWriteBack(*property, in);
            break;
        }
        default: {
            kestrel::Ptr<kestrel::iMetaData> metaData;
            CMetaDataImpl::SetFromSerialized(metaData, in);
            zqMemoryByteOutputStream out;
            out.m_version = in.m_version;
            CMetaDataImpl::Serialize(metaData.get(), out);
            break;
        }
        }
    });
    return 0;
}
