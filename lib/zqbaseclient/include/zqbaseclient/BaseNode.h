// CBaseNode: the generic data node, a pooled kestrel class with the tag "Veltrane.data.BaseNode".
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
// go back to it when their last reference goes.
class CBaseNode : public NodeImpl<CBaseNode, kestrel::iNode>,
                  public kestrel::iXSONSerializable,
                  public kestrel::PooledObject {
public:
    // "Veltrane.data.BaseNode".
    static const kestrel::ClassTagDecl& Tag();
    static constexpr std::int32_t kPoolLimit = -1;
    static kestrel::PooledClassImp<CBaseNode, -1>& m_class();
    static kestrel::LeakDetector& m_leakDetector();
    // The class version in front of the node data.
    static constexpr std::int32_t BASE_NODE_VERSION = 9095;

    // A node from the pool.
    static CBaseNode* newInstance();
    // A new node outside the pool, in a block of the kestrel allocator; undone by deallocate.
    static CBaseNode* allocate();
    CBaseNode* allocateCopy() const;
    static void deallocate(CBaseNode* node);

    // An empty node named "generic".
    CBaseNode();
    // Deep copies; the copy has no parent.
    CBaseNode(const CBaseNode& other);
    CBaseNode& operator=(const CBaseNode& other);

    // ---- kestrel::Object
    const kestrel::ClassTag& getClassTag() const override;
    kestrel::Class& getClass() const override;
    // A deep copy from the pool.
    kestrel::Object* clone() const override;
    // 9095, then the node data with its children.
    void serialize(kestrel::iByteOutputStream& out) const override;
    // "Deserialization version mismatch (%ld , %ld)" for a class version other than 9095.
    void deserialize(kestrel::iByteInputStream& in) override;
    // Back to the pool; "Tried to deleteInstance() an object with nonzero ref count: %d\n" while
    // references remain.
    void deleteInstance() override;

    // ---- kestrel::iXSONSerializable: the members of the node's object, which the caller begins and ends
    void serializeToXSON(kestrel::iXSONGenerator* generator, int flags) const override;
    void deserializeFromXSON(kestrel::iXSONParser* parser, int flags) override;

    // ---- kestrel::PooledObject
    // Named "generic" again.
    void onActivate() override;
    // Drops the collection, the children, the XPath parser and the parent; keeps a cleared metadata
    // object.
    void onDeactivate() override;

protected:
    ~CBaseNode() override;
    void* _SeekClassIdentity(const kestrel::ClassTag& tag) const override;
    void AddToLeakDetector() override;
    void RemoveFromLeakDetector() override;

private:
    friend class kestrel::PooledClassImp<CBaseNode, -1>;
    template <class T>
    friend void kestrel::destroyInBlock(T* object);
};
