// The node interfaces: objects that carry properties (iHaveProperties), nodes of data trees (iNode),
// the tree a context hands out (iDataTree), and the node interfaces that are declared only.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

namespace kestrel {

class Value;
class IntegerArrayValue;
class NodeReferenceSet;
class PropertyReferenceSet;
struct iPropertyCollection;
struct iMetaData;

struct iHaveProperties : public virtual CountedObject {
    VLT_INTERFACE(iHaveProperties)

    // Whether the object carries a property collection.
    virtual bool hasProperties() const = 0;
    virtual iPropertyCollection* getProperties() = 0;
    virtual const iPropertyCollection* getProperties() const = 0;
};

// The class tags of the data-node library's plain node, which path operations, scripts and readers
// make when no other class is named, and of the group node that packs data records.
inline constexpr char kBaseNodeClassTag[] = "Veltrane.data.BaseNode";
inline constexpr char kGroupNodeClassTag[] = "Veltrane.data.GroupNode";

// A node of a data tree: name, value, metadata, parent, children and queries. Its table continues
// that of iHaveProperties, with which it shares one part. A node that adopts a child calls the
// child's setParent through this interface, so every implementation honours it.
struct iNode : public iHaveProperties {
    VLT_INTERFACE(iNode)

    // The node's metadata, created on demand.
    virtual iMetaData* getInfo() = 0;
    virtual const iMetaData* findInfo() const = 0;
    virtual void clearInfo() = 0;
    virtual const char16_t* getName() const = 0;
    // The namespace prefix of the name.
    virtual const char16_t* getNamePrefix() const = 0;
    virtual void setName(const char16_t* name) = 0;
    virtual const Value& getValue() const = 0;
    virtual void setValue(const Value& value) = 0;
    virtual bool hasNullValue() const = 0;
    virtual const iNode* findParent() const = 0;
    virtual iNode* findParent() = 0;
    virtual const iNode* getRoot() const = 0;
    virtual iNode* getRoot() = 0;
    // Removes the value, the properties and the children.
    virtual void clear() = 0;
    virtual bool hasChildren() const = 0;
    virtual std::uint32_t getNumberOfChildren() const = 0;
    virtual std::uint32_t getChildIndex(const iNode* child) const = 0;
    virtual const iNode* getChildAt(std::uint32_t index) const = 0;
    virtual iNode* getChildAt(std::uint32_t index) = 0;
    virtual void findChildrenByName(const char16_t* name, NodeReferenceSet& children) const = 0;
    virtual void insertChildBefore(iNode* child, const iNode* existingChild) = 0;
    virtual void appendChild(iNode* child) = 0;
    // Whether it was a child.
    virtual bool removeChild(iNode* child) = 0;
    virtual void removeChildAt(std::uint32_t index) = 0;
    virtual void removeAllChildren() = 0;
    virtual void replaceChild(iNode* newChild, iNode* oldChild) = 0;
    // A new node.
    virtual iNode* cloneNode(bool deep) const = 0;
    virtual void assignFromNode(const iNode* source, bool deep) = 0;
    // Each query answers whether it succeeded; the option bits are the implementation's.
    virtual bool query(const char16_t* query, std::uint32_t options, bool& result) const = 0;
    virtual bool query(const char16_t* query, std::uint32_t options, int& result) const = 0;
    virtual bool query(const char16_t* query, std::uint32_t options, PropertyReferenceSet& result) const = 0;
    virtual bool query(const char16_t* query, std::uint32_t options, NodeReferenceSet& result) const = 0;
    virtual bool query(const char16_t* query, std::uint32_t options, WideString& result) const = 0;
    virtual void addNamespaceDeclaration(const char16_t* prefix, const char16_t* namespaceUri) = 0;
    virtual void getIndexPath(IntegerArrayValue& path, iNode* referenceNode) const = 0;
    virtual void getIndexPathExpression(WideString& path, iNode* referenceNode) const = 0;
    virtual void setParent(const iNode* parent) = 0;
};

// The data tree a context hands out as its global data; its table begins with iNode's.
struct iDataTree : public iNode {
    VLT_INTERFACE(iDataTree)
};

struct iScopedDataTree : public virtual CountedObject {
    VLT_INTERFACE(iScopedDataTree)
};

struct iScopedPropertiesNode : public virtual CountedObject {
    VLT_INTERFACE(iScopedPropertiesNode)
};

struct iNodeLocation : public virtual CountedObject {
    VLT_INTERFACE(iNodeLocation)
};

}  // namespace kestrel
