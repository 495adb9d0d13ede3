// CObjectTransportNode: a data node that carries one attached kestrel object through copies and the
// binary and XSON node forms; a pooled kestrel class with the tag "Veltrane.data.ObjectTransportNode".
#pragma once

#include <cstdint>

#include "kestrel/BlockConstruction.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/iNode.h"
#include "kestrel/iXSON.h"
#include "zqbaseclient/NodeImpl.h"

// Everything a node does is the data node's; this class adds the attached object. The node owns it:
// a counted object is held by one reference the node took, any other object belongs to the node
// alone and is disposed of with its deleteInstance.
//
// Binary form: the additional-information block (version 7075, the has-object byte, and with an
// object its class tag text and its own binary form), then the node data. Blocks of version 7074,
// which carry two further flag bytes after the has-object byte, are still read.
//
// "Veltrane.data.ObjectTransportNode", a pool without limit. clone is a complete copy from the pool
// (node data with all children, and a clone of the object); deleteInstance of a node still
// referenced throws "Tried to deleteInstance() an object with nonzero ref count: %d\n".
class CObjectTransportNode : public NodeImpl<CObjectTransportNode, kestrel::iNode>,
                             public kestrel::iXSONSerializable,
                             public kestrel::PooledObject {
    KESTREL_CLASS(CObjectTransportNode, -1)

    // Written in every block.
    static constexpr std::int32_t OBJECT_TRANSPORT_NODE_VERSION = 7075;
    // Still accepted when reading.
    static constexpr std::int32_t OLD_OBJECT_TRANSPORT_NODE_VERSION = 7074;

    // An empty node without an object, named "Veltrane.GenericTransport".
    CObjectTransportNode();
    // The node data deeply copied, and a clone of the other node's object.
    CObjectTransportNode(const CObjectTransportNode& other);
    // Assignment to itself does nothing; otherwise the node data, and a clone of the other node's
    // object unless both already hold the same object (or none).
    CObjectTransportNode& operator=(const CObjectTransportNode& other);

    // ---- The attached object
    // Releases the current object, then keeps object (null allowed): a counted one with one added
    // reference, any other in the node's sole ownership. The object already attached stays attached.
    void SetObject(kestrel::Object* object);
    // A counted object is released, any other disposed of; the node then holds none.
    void ReleaseObject();
    // The attached object or null; no reference is added.
    kestrel::Object* GetObjectW() const { return m_object; }

    // ---- kestrel::iNode
    // Always a complete copy, children and a new object read from the binary form included,
    // whatever deep says; the copy has no parent.
    kestrel::iNode* cloneNode(bool deep) const override;

    // ---- kestrel::Object
    // The additional-information block, then the node data with its children.
    void serialize(kestrel::iByteOutputStream& out) const override;
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::iXSONSerializable: the members of the node's object, which the caller begins and ends
    void serializeToXSON(kestrel::iXSONGenerator* generator, int flags) const override;
    void deserializeFromXSON(kestrel::iXSONParser* parser, int flags) override;

    // ---- kestrel::PooledObject
    // Cleaned out and named "Veltrane.GenericTransport" again.
    void onActivate() override;
    // Drops the object, the children and the property collection.
    void onDeactivate() override;

    // ---- The additional-information block
    void serializeAdditionalInfo(kestrel::iByteOutputStream& out) const;
    // Releases the object first, so a failure leaves the node without one. Only classes already
    // registered in this process are made, and no library is loaded for a class name read here.
    void deserializeAdditionalInfo(kestrel::iByteInputStream& in);

protected:
    ~CObjectTransportNode() override;

    // ---- CNodeImplBase: the block as the binary element "Object" of the "__data__" object
    void SerializeNonGenericNodeDataToXSON(kestrel::iXSONGenerator* generator, int flags) const override;
    void DeserializeNonGenericNodeDataFromXSON(kestrel::iXSONParser* parser, int flags) override;

private:
    // Keeps object, adding one reference when it is counted.
    void AttachObject(kestrel::Object* object);
    // This node's object becomes a clone of source (none for null), unless it already is source.
    void CopyObjectFrom(const kestrel::Object* source);

    kestrel::Object* m_object = nullptr;
};
