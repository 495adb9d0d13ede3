// CNodeImplBase: the storage and every tree algorithm of a data node, shared by all node classes.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CriticalSection.h"
#include "zqbaseclient/NodeQName.h"

namespace kestrel {
class IntegerArrayValue;
class NodeReferenceSet;
class PropertyReferenceSet;
class Value;
class iByteOutputStream;
class iByteInputStream;
struct iXSONGenerator;
struct iXSONParser;
}  // namespace kestrel

// A node has a qualified name, a value, a property collection, metadata, an ordered list of children
// and a parent. The value is the property "text-content" of the collection, marked with
// MetaDataFlags::NodeValue. The node holds one reference on each child; a child's parent pointer is
// not counted. The collection and the metadata are created on first use.
//
// CNodeImplBase reaches the node it belongs to through GetINode; NodeImpl<T, kestrel::iNode>
// forwards the node interface here.
class CNodeImplBase {
public:
    // "Veltrane.node.CNodeImplBase": a tag without a class object, answered by every node class with
    // its CNodeImplBase part.
    static const kestrel::ClassTagDecl& Tag();

    // "text-content": the name of the property that holds the node's value.
    static const char16_t* const DefaultValueName;
    // "Error: attempting to add a null node."
    static const char16_t* const NullNodeMsg;
    // "Error: attempting to set a data node to be its own parent."
    static const char16_t* const OwnParentErrMsg;
    // The value of a node without a "text-content" property.
    static const kestrel::Value& nullNodeValue();

    // How deep the readers of the binary and XSON forms let nodes nest below the node they read;
    // deeper input fails with "Data nodes are nested deeper than %d levels".
    static constexpr int MaxNestingDepth = 512;

    // One level of node nesting on this thread while a reader fills a node; its constructor throws
    // once MaxNestingDepth levels are open. Every reader of nested nodes holds one per node it fills.
    class NestingLevel {
    public:
        NestingLevel();
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;
        ~NestingLevel();
    };

    CNodeImplBase(const CNodeImplBase&) = delete;
    CNodeImplBase& operator=(const CNodeImplBase&) = delete;

protected:
    CNodeImplBase();
    // Releases the children, the collection, the metadata and the XPath parser.
    virtual ~CNodeImplBase();

    // ---- Hooks of the node classes, in this order
    virtual const kestrel::iNode* GetINode() const = 0;
    virtual kestrel::iNode* GetINode() = 0;
    // A derived class's own data inside the "__data__" object of the XSON form; nothing here.
    virtual void SerializeNonGenericNodeDataToXSON(kestrel::iXSONGenerator* generator, int flags) const;
    virtual void DeserializeNonGenericNodeDataFromXSON(kestrel::iXSONParser* parser, int flags);
    // True.
    virtual bool CanHaveParentNode() const;
    // CleanOutPooledNodeData, then the name's onActivate.
    virtual void OnActivateDefault();
    // ClearChildren, then the property collection is released and forgotten.
    virtual void OnDeactivateDefault();

    // ---- Children
    // Inserts at index when it is below the count, else appends; the child gets this node as parent
    // and one reference.
    void AddChildNode(kestrel::iNode* child, std::uint32_t index);
    // Appends a child that has no parent, taking over the one reference the caller holds; on
    // failure the caller still holds it. No checks: for a node just made.
    void AdoptNewChild(kestrel::iNode* child);
    // InvalidIndexException (index, count - 1) for an index at or above the count.
    void RemoveChildNode(std::uint32_t index);
    void ReplaceChildNode(kestrel::iNode* child, std::uint32_t index);
    kestrel::iNode* GetChildNode(std::uint32_t index) const;
    // From the last child to the first: null parent, reference released.
    void ClearChildren();
    std::uint32_t NumChildNodes() const;

    // The checked child operations of the node interface.
    void AppendChild(kestrel::iNode* child);
    // The new child lands just before the reference child, wherever it was before.
    void InsertChildBefore(kestrel::iNode* child, const kestrel::iNode* referenceChild);
    void ReplaceChild(kestrel::iNode* newChild, kestrel::iNode* oldChild);
    bool RemoveChild(kestrel::iNode* child);
    void RemoveChildAt(std::uint32_t index);
    // "The specified node (%ls) is not a child of this node (%ls)" when it is not a child.
    std::uint32_t GetChildIndex(const kestrel::iNode* child) const;
    void FindChildrenByName(const char16_t* name, kestrel::NodeReferenceSet& children) const;
    // True when node is this node or one of its ancestors.
    bool IsAncestorNode(const kestrel::iNode* node) const;

    // ---- Properties, metadata, name, value, parent
    // removeAll on the collection when there is one; the collection stays.
    void ClearCollection();
    // ClearChildren, ClearCollection, the XPath parser disposed of, the parent cleared when asked,
    // the metadata's content cleared (the object stays). The name is never touched.
    void CleanOutNodeData(bool clearParent);
    // CleanOutNodeData(true) for a node that no one else can reach (the pool hooks): the same
    // without the node's lock around the XPath parser.
    void CleanOutPooledNodeData();
    // Created empty with this node as owner when missing (the node's last collection when it kept
    // one for reuse); const callers may create it too.
    kestrel::iPropertyCollection* EnsurePropCollectionExists() const;
    kestrel::iPropertyCollection* FindPropCollection() const;
    void DeletePropCollection();
    // DeletePropCollection for a node going back to its pool: a plain collection that nothing
    // else holds is emptied as a new one is and kept for the node's next use, instead of going
    // back to its pool and another being taken, a locked step each, for every node a reader makes.
    void KeepCollectionForReuse();
    std::uint32_t NumProperties() const;
    bool HasProperties() const;
    kestrel::iMetaData* EnsureMetaDataExists();
    const kestrel::iMetaData* FindMetaDataIfExists() const;
    void ClearMetaDataIfExists();
    const char16_t* GetNodeName() const;
    const char16_t* GetNodeNamePrefix() const;
    void SetNodeName(const char16_t* name);
    // By a copy of the unique-string table that the caller holds (cqnNodeQName::setHeldName).
    void SetNodeNameByHeldCopy(const char16_t* copy);
    const kestrel::Value& GetNodeValue() const;
    // GetNodeValue is a kestrel::NullValue.
    bool HasNullValue() const;
    void SetValue(const kestrel::Value& value);
    const kestrel::iNode* GetParentNode() const;
    kestrel::iNode* GetParentNode();
    void SetParentNode(const kestrel::iNode* parent);
    const kestrel::iNode* GetRootNode() const;

    // ---- Index paths
    // The 0-based child positions from the root (or below relativeAncestor) down to this node.
    void GetNodeIndexPath(kestrel::IntegerArrayValue& path, const kestrel::iNode* relativeAncestor) const;
    // "/*[n]" per level, n 1-based, appended to the text; an empty path empties it.
    void GetNodeIndexPathExpression(kestrel::WideString& path, const kestrel::iNode* relativeAncestor) const;

    // ---- XPath queries, through the parser made by tag kestrel::kXPathParserClassTag on first use
    bool RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags, bool& result) const;
    bool RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags, int& result) const;
    bool RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                       kestrel::PropertyReferenceSet& result) const;
    bool RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                       kestrel::NodeReferenceSet& result) const;
    bool RunXPathQuery(const kestrel::iNode* context, const char16_t* query, std::uint32_t flags,
                       kestrel::WideString& result) const;
    kestrel::iXPathParser* GetXPathParser(const kestrel::iNode* context) const;

    // ---- Copies
    void AssignFrom(const CNodeImplBase& source, bool deep);
    void AssignFrom(const kestrel::iNode& source, bool deep);

    // ---- Binary form: the node data after a class's own header
    void SerializeNode(kestrel::iByteOutputStream& out, bool withChildren) const;
    void DeserializeNode(kestrel::iByteInputStream& in, bool withChildren);

    // ---- XSON form: the members of the node's own object, which the caller has begun
    void SerializeToXSON(kestrel::iXSONGenerator* generator, int flags) const;
    void DeserializeFromXSON(kestrel::iXSONParser* parser, int flags);

private:
    // Reads one child record (class tag text, then the child's own form) and appends the child.
    void DeserializeChild(kestrel::iByteInputStream& in);
    // Appends a new, empty child of the class that data names and answers it. Only a node class
    // already bound in this process is made: a name read from data never loads a library, and an
    // object of any other family is disposed of before it is used.
    kestrel::iNode* AppendNewChild(const char* className);
    // GetChildIndex's failure for a node that is not a child.
    [[noreturn]] void ThrowNotAChild(const kestrel::iNode* node) const;
    // Takes child out of its current parent (which may be this node).
    static void DetachFromParent(kestrel::iNode* child);
    // CleanOutNodeData's steps; the XPath parser under the node's lock when asked.
    void CleanOut(bool clearParent, bool lockParser);
    // What releasing a child waits on, in the order it can be known: the child, its collection,
    // the collection's storage, the storage's slots, the properties in them. ClearChildren asks
    // for each stage of a child one child before the next, so that each stage reads only lines
    // the stage before asked for and the misses of several children overlap instead of forming
    // one chain per child. Only a generic node (CBaseNode) is looked into, whose collection is
    // always the one EnsurePropCollectionExists made.
    enum class ReleaseStage : std::uint32_t { Child, Collection, Storage, Slots, Properties, Count };
    static void PrefetchForRelease(const kestrel::iNode* child, ReleaseStage stage);

    cqnNodeQName m_name;
    // Guards the cached XPath parser.
    mutable kestrel::AutoCriticalSection m_lock;
    mutable kestrel::ObjPtr<kestrel::iXPathParser> m_xpathParser;
    // Not counted: the parent counts the child, never the reverse.
    kestrel::iNode* m_parent = nullptr;
    kestrel::Array<kestrel::iNode*> m_children;
    kestrel::Ptr<kestrel::iMetaData> m_metaData;
    // Always a CPropertyCollection, made by EnsurePropCollectionExists (PrefetchForRelease relies
    // on it).
    mutable kestrel::Ptr<kestrel::iPropertyCollection> m_properties;
    // The node's last collection, emptied as a new one is, kept while the node waits in its pool
    // for EnsurePropCollectionExists to take on the node's next use (KeepCollectionForReuse). Not
    // the node's collection: a node without one is written and read as before.
    mutable kestrel::Ptr<kestrel::iPropertyCollection> m_spareProperties;
};
