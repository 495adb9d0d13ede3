// CBaseNode: the generic data node, its class object, pool and binary form.
#include "zqbaseclient/BaseNode.h"

#include "kestrel/BlockConstruction.h"
#include "kestrel/Value.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/UniqueStrings.h"

namespace {

constexpr const char16_t* kBaseNodeClass = u"CBaseNode";

// "generic" as the unique-string table's copy, with a hold of its own for the life of the process:
// a node taken from the pool is named by the copy, without the table looking the text up, and a
// reader that names the node at once has spent little on the name it replaces.
const char16_t* genericNameCopy() {
    static const char16_t* const copy = zqUniqueStrings::GetUniqueString(VLT_NODE_Generic, nullptr, nullptr);
    return copy;
}

}  // namespace

// ---- Class object and pool

KESTREL_DEFINE_CLASS(CBaseNode, kestrel::kBaseNodeClassTag, kestrel::iNode, kestrel::iXSONSerializable, CNodeImplBase)

// ---- Construction

CBaseNode::CBaseNode() { SetNodeName(VLT_NODE_Generic); }

CBaseNode::CBaseNode(const CBaseNode& other)
    : kestrel::CountedObject(other), NodeImpl(), kestrel::iXSONSerializable(), kestrel::PooledObject() {
    AssignFrom(static_cast<const CNodeImplBase&>(other), true);
}

CBaseNode& CBaseNode::operator=(const CBaseNode& other) {
    if (this != &other) {
        AssignFrom(static_cast<const CNodeImplBase&>(other), true);
    }
    return *this;
}

CBaseNode::~CBaseNode() = default;

// ---- kestrel::Object

void CBaseNode::serialize(kestrel::iByteOutputStream& out) const {
    kestrel::guarded(kBaseNodeClass, u"serialize", [&] {
        out.writeInt(BASE_NODE_VERSION);
        SerializeNode(out, true);
    });
}

void CBaseNode::deserialize(kestrel::iByteInputStream& in) {
    kestrel::guarded(kBaseNodeClass, u"deserialize", [&] {
        std::int32_t version = 0;
        in.readInt(version);
        if (version != BASE_NODE_VERSION) {
            throw kestrel::Exception(u"Deserialization version mismatch (%ld , %ld)", version, BASE_NODE_VERSION);
        }
        DeserializeNode(in, true);
    });
}

// ---- Building a tree

void CBaseNode::AppendNewChild(CBaseNode* made) {
    kestrel::guarded(kBaseNodeClass, u"AppendNewChild", [&] {
        made->addFirstRef();
        kestrel::OnFailure letGo([made] { made->release(); });
        AdoptNewChild(made);
    });
}

// ---- kestrel::PooledObject

void CBaseNode::onActivate() {
    kestrel::guarded(kBaseNodeClass, u"onActivate", [&] {
        // The default's clean-out, but the name the node had in its last use is exchanged for
        // "generic" by the held copy; setting the qualified name drops the local and prefix parts
        // all the same.
        CleanOutPooledNodeData();
        SetNodeNameByHeldCopy(genericNameCopy());
    });
}

void CBaseNode::onDeactivate() {
    kestrel::guarded(kBaseNodeClass, u"onDeactivate", [&] {
        OnDeactivateDefault();
        CleanOutPooledNodeData();
    });
}
