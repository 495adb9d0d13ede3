// CBaseNode: the generic data node, a pooled kestrel class with the tag kestrel::kBaseNodeClassTag.
#pragma once

#include <cstdint>

#include "kestrel/BlockConstruction.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/iNode.h"
#include "kestrel/iXSON.h"
#include "zqbaseclient/NodeImpl.h"

// Its binary form is the class version 9095 followed by the node data; its XSON form is the node
// object. Nodes normally come from the class pool (newInstance, or kestrel::newInstance by tag) and
// go back to it when their last reference goes (kestrel::kBaseNodeClassTag, a pool without limit).
// clone is a deep copy from the pool; deleteInstance of a node still referenced throws "Tried to
// deleteInstance() an object with nonzero ref count: %d\n".
class CBaseNode : public NodeImpl<CBaseNode, kestrel::iNode>,
                  public kestrel::iXSONSerializable,
                  public kestrel::PooledObject {
    KESTREL_CLASS(CBaseNode, -1)

    // The class version in front of the node data.
    static constexpr std::int32_t BASE_NODE_VERSION = 9095;

    // An empty node named "generic".
    CBaseNode();
    // Deep copies; the copy has no parent.
    CBaseNode(const CBaseNode& other);
    CBaseNode& operator=(const CBaseNode& other);

    // ---- kestrel::Object
    // 9095, then the node data with its children.
    void serialize(kestrel::iByteOutputStream& out) const override;
    // "Deserialization version mismatch (%ld , %ld)" for a class version other than 9095.
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::iXSONSerializable: the members of the node's object, which the caller begins and ends
    void serializeToXSON(kestrel::iXSONGenerator* generator, int flags) const override;
    void deserializeFromXSON(kestrel::iXSONParser* parser, int flags) override;

    // ---- Building a tree
    // appendChild for made, a node just taken from the pool that nothing references yet: it
    // becomes the last child, and its first reference, the child's, is taken without the locked
    // step of a count that other threads may share (no other thread can reach the node yet). None
    // of appendChild's checks can fail for such a node. On failure made goes back to the pool.
    void AppendNewChild(CBaseNode* made);

    // ---- kestrel::PooledObject
    // Named "generic" again.
    void onActivate() override;
    // Drops the collection, the children, the XPath parser and the parent; keeps a cleared metadata
    // object.
    void onDeactivate() override;

protected:
    ~CBaseNode() override;
};
