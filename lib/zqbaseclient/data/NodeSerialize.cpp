// CNodeImplBase: the binary form of the node data (name, properties, children, metadata).
#include "zqbaseclient/NodeImplBase.h"

#include "kestrel/ByteStream.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/MetaData.h"

namespace {

// Writes a node as version, name, property flag and properties, optional children and metadata,
// and reads it back in the same order. Children are stored as a class name followed by their own
// data, so reading creates each object by name, adds it to this node and lets it read itself.
constexpr const char16_t* kClass = u"CNodeImplBase";
// Written by this library; the older version has no metadata field.
constexpr std::int32_t kNodeDataVersion = 127;
constexpr std::int32_t kOldestNodeDataVersion = 126;

}  // namespace

// The withChildren flag is not written, so the reader must pass the same value or it loses its
// place in the stream.
void CNodeImplBase::SerializeNode(kestrel::iByteOutputStream& out, bool withChildren) const {
    kestrel::guarded(kClass, u"SerializeNode", [&] {
        out.writeInt(kNodeDataVersion);
        m_name.serialize(out);
        out.writeUnsignedChar(m_properties.get() != nullptr ? 1 : 0);
        if (m_properties.get() != nullptr) {
            m_properties->serialize(out);
        }
        if (withChildren) {
            out.writeInt(static_cast<std::int32_t>(m_children.getSize()));
            for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
                const kestrel::iNode* child = m_children[i];
                out.writeString(child->getClassTag().getName());
                child->serialize(out);
            }
        }
        CMetaDataImpl::Serialize(m_metaData.get(), out);
    });
}

void CNodeImplBase::DeserializeNode(kestrel::iByteInputStream& in, bool withChildren) {
    kestrel::guarded(kClass, u"DeserializeNode", [&] {
        // Lives until the lambda ends, so it spans the reading of the children too.
        const NestingLevel level;
        // Runs before the version check, so a refused version does not leave the node as it was.
        CleanOutNodeData(false);
        std::int32_t version = 0;
        in.readInt(version);
        if (version < kOldestNodeDataVersion) {
            throw kestrel::Exception(u"Deserialization version mismatch (%ld < %ld)", version, kOldestNodeDataVersion);
        }
        m_name.deserialize(in);
        unsigned char hasProperties = 0;
        // readByte returns how many bytes it got; anything but 1 means the data ended.
        if (in.readByte(hasProperties) != 1) {
            throw kestrel::Exception(u"EOF reading bool");
        }
        if (hasProperties != 0) {
            EnsurePropCollectionExists()->deserialize(in);
        }
        if (withChildren) {
            std::int32_t count = 0;
            in.readInt(count);
            if (count < 0) {
                throw kestrel::Exception(u"Invalid number of child nodes (%d)", count);
            }
            // Children are added as they arrive: a count larger than the data ends at the data's end.
            for (std::int32_t i = 0; i < count; ++i) {
                DeserializeChild(in);
            }
        }
        // Version 126 ends after the children, so there is nothing more to read.
        if (version == kNodeDataVersion) {
            CMetaDataImpl::SetFromSerialized(m_metaData, in);
        } else if (version > kNodeDataVersion) {
            m_metaData = nullptr;
        }
    });
}

void CNodeImplBase::DeserializeChild(kestrel::iByteInputStream& in) {
    kestrel::NarrowString name;
    in.readString(name);
    // The child joins the list before it reads itself, so a failed read leaves it there partly
    // filled.
    AppendNewChild(name.isNull() ? "" : name.c_str())->deserialize(in);
}

kestrel::iNode* CNodeImplBase::AppendNewChild(const char* className) {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(className));
    auto* child = static_cast<kestrel::iNode*>(made->getAs(kestrel::iNode::Tag()));
    AddChildNode(child, m_children.getSize());
    // Ownership is given up only once the child is added; an exception before that frees the
    // object.
    made.release();
    return child;
}
