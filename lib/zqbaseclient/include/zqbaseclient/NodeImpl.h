// NodeImpl<T, kestrel::iNode>: the node interface of a concrete node class T, forwarded to CNodeImplBase.
#pragma once

#include <cstdint>

#include "kestrel/ObjPtr.h"
#include "kestrel/iNode.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/NodeImplBase.h"

template <class T, class I>
class NodeImpl;

// T is the concrete node class: it has a static newInstance (a T from its pool) and derives from
// this template, kestrel::PooledObject and whatever else it offers. Each operation that can fail adds
// "NodeImpl" and its own name to a passing error.
template <class T>
class NodeImpl<T, kestrel::iNode> : public kestrel::iNode, public CNodeImplBase {
public:
    // ---- kestrel::iHaveProperties
    bool hasProperties() const override { return HasProperties(); }
    const kestrel::iPropertyCollection* getProperties() const override {
        return kestrel::guarded(kNodeImplClass, u"getProperties", [&] { return EnsurePropCollectionExists(); });
    }
    kestrel::iPropertyCollection* getProperties() override {
        return kestrel::guarded(kNodeImplClass, u"getProperties", [&] { return EnsurePropCollectionExists(); });
    }

    // ---- kestrel::iNode, in table order
    kestrel::iMetaData* getInfo() override {
        return kestrel::guarded(kNodeImplClass, u"getInfo", [&] { return EnsureMetaDataExists(); });
    }
    const kestrel::iMetaData* findInfo() const override { return FindMetaDataIfExists(); }
    void clearInfo() override {
        kestrel::guarded(kNodeImplClass, u"clearInfo", [&] { ClearMetaDataIfExists(); });
    }
    const char16_t* getName() const override { return GetNodeName(); }
    const char16_t* getNamePrefix() const override { return GetNodeNamePrefix(); }
    void setName(const char16_t* name) override {
        kestrel::guarded(kNodeImplClass, u"setName", [&] { SetNodeName(name); });
    }
    // setName for a name that is a copy of the unique-string table on which the caller holds a
    // hold: the node takes a hold of its own by the copy, which cannot fail.
    void setNameByHeldCopy(const char16_t* copy) { SetNodeNameByHeldCopy(copy); }
    const kestrel::Value& getValue() const override {
        return kestrel::guarded(kNodeImplClass, u"getValue", [&]() -> const kestrel::Value& { return GetNodeValue(); });
    }
    void setValue(const kestrel::Value& value) override {
        kestrel::guarded(kNodeImplClass, u"setValue", [&] { SetValue(value); });
    }
    bool hasNullValue() const override {
        return kestrel::guarded(kNodeImplClass, u"hasNullValue", [&] { return HasNullValue(); });
    }
    const kestrel::iNode* findParent() const override { return GetParentNode(); }
    kestrel::iNode* findParent() override { return GetParentNode(); }
    const kestrel::iNode* getRoot() const override { return GetRootNode(); }
    kestrel::iNode* getRoot() override { return const_cast<kestrel::iNode*>(GetRootNode()); }
    void clear() override {
        kestrel::guarded(kNodeImplClass, u"clear", [&] { CleanOutNodeData(false); });
    }
    bool hasChildren() const override { return NumChildNodes() > 0; }
    std::uint32_t getNumberOfChildren() const override { return NumChildNodes(); }
    std::uint32_t getChildIndex(const kestrel::iNode* child) const override {
        return kestrel::guarded(kNodeImplClass, u"getChildIndex", [&] { return GetChildIndex(child); });
    }
    const kestrel::iNode* getChildAt(std::uint32_t index) const override {
        return kestrel::guarded(kNodeImplClass, u"getChildAt", [&] { return GetChildNode(index); });
    }
    kestrel::iNode* getChildAt(std::uint32_t index) override {
        return kestrel::guarded(kNodeImplClass, u"getChildAt", [&] { return GetChildNode(index); });
    }
    void findChildrenByName(const char16_t* name, kestrel::NodeReferenceSet& children) const override {
        kestrel::guarded(kNodeImplClass, u"findChildrenByName", [&] { FindChildrenByName(name, children); });
    }
    void insertChildBefore(kestrel::iNode* child, const kestrel::iNode* existingChild) override {
        kestrel::guarded(kNodeImplClass, u"insertChildBefore", [&] { InsertChildBefore(child, existingChild); });
    }
    void appendChild(kestrel::iNode* child) override {
        kestrel::guarded(kNodeImplClass, u"appendChild", [&] { AppendChild(child); });
    }
    bool removeChild(kestrel::iNode* child) override {
        return kestrel::guarded(kNodeImplClass, u"removeChild", [&] { return RemoveChild(child); });
    }
    void removeChildAt(std::uint32_t index) override {
        kestrel::guarded(kNodeImplClass, u"removeChildAt", [&] { RemoveChildAt(index); });
    }
    void removeAllChildren() override {
        kestrel::guarded(kNodeImplClass, u"removeAllChildren", [&] { ClearChildren(); });
    }
    void replaceChild(kestrel::iNode* newChild, kestrel::iNode* oldChild) override {
        kestrel::guarded(kNodeImplClass, u"replaceChild", [&] { ReplaceChild(newChild, oldChild); });
    }
    kestrel::iNode* cloneNode(bool deep) const override {
        return kestrel::guarded(kNodeImplClass, u"cloneNode", [&]() -> kestrel::iNode* { return Clone(deep); });
    }
    void assignFromNode(const kestrel::iNode* source, bool deep) override {
        kestrel::guarded(kNodeImplClass, u"assignFromNode", [&] {
            if (source == nullptr) {
                kestrel::throwNullDereference();
            }
            AssignFrom(*source, deep);
        });
    }
    bool query(const char16_t* query, std::uint32_t flags, bool& result) const override {
        return kestrel::guarded(kNodeImplClass, u"query (for boolean)",
                                [&] { return RunXPathQuery(this, query, flags, result); });
    }
    bool query(const char16_t* query, std::uint32_t flags, int& result) const override {
        return kestrel::guarded(kNodeImplClass, u"query (for integer)",
                                [&] { return RunXPathQuery(this, query, flags, result); });
    }
    bool query(const char16_t* query, std::uint32_t flags, kestrel::PropertyReferenceSet& result) const override {
        return kestrel::guarded(kNodeImplClass, u"query (for properties)",
                                [&] { return RunXPathQuery(this, query, flags, result); });
    }
    bool query(const char16_t* query, std::uint32_t flags, kestrel::NodeReferenceSet& result) const override {
        return kestrel::guarded(kNodeImplClass, u"query (for nodes)",
                                [&] { return RunXPathQuery(this, query, flags, result); });
    }
    bool query(const char16_t* query, std::uint32_t flags, kestrel::WideString& result) const override {
        return kestrel::guarded(kNodeImplClass, u"query (for string)",
                                [&] { return RunXPathQuery(this, query, flags, result); });
    }
    // Namespace declarations are not kept.
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override {}
    void getIndexPath(kestrel::IntegerArrayValue& path, kestrel::iNode* relativeAncestor) const override {
        kestrel::guarded(kNodeImplClass, u"getIndexPath", [&] { GetNodeIndexPath(path, relativeAncestor); });
    }
    void getIndexPathExpression(kestrel::WideString& path, kestrel::iNode* relativeAncestor) const override {
        kestrel::guarded(kNodeImplClass, u"getIndexPathExpression",
                         [&] { GetNodeIndexPathExpression(path, relativeAncestor); });
    }
    // Stores the pointer only: neither node's child list changes and no reference is taken.
    void setParent(const kestrel::iNode* parent) override { SetParentNode(parent); }

    // A T from T's pool holding a copy of this node (children too when deep); it has no parent.
    virtual T* Clone(bool deep) const {
        return kestrel::guarded(kNodeImplClass, u"Clone", [&] {
            kestrel::ObjPtr<T> copy(T::newInstance());
            copy->AssignFrom(static_cast<const CNodeImplBase&>(*this), deep);
            return copy.release();
        });
    }

    // ---- kestrel::Object
    // A deep copy; concrete node classes replace it with a copy from their pool.
    kestrel::Object* clone() const override { return cloneNode(true); }
    // The node data alone, for classes whose own form puts nothing before it.
    void serialize(kestrel::iByteOutputStream& out) const override {
        kestrel::guarded(kNodeImplClass, u"serialize", [&] { SerializeNode(out, true); });
    }
    void deserialize(kestrel::iByteInputStream& in) override {
        kestrel::guarded(kNodeImplClass, u"deserialize", [&] { DeserializeNode(in, true); });
    }

protected:
    NodeImpl() = default;
    ~NodeImpl() override = default;

    const kestrel::iNode* GetINode() const override { return this; }
    kestrel::iNode* GetINode() override { return this; }

private:
    static constexpr const char16_t* kNodeImplClass = u"NodeImpl";
};
