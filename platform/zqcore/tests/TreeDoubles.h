// Small node trees for the location and folder tests: nodes with names, children and a list of
// property names, and a run context that has only an identifier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ObjectModelStubs.h"
#include "kestrel/Ptr.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"

namespace zqtest {

using kestrel::test::unusedOperation;

// Builds small in-memory trees for tests. A TreeNode holds its children and one TreeProperties
// list through Ptr, while the links back, from child to parent and from list to node, are plain
// pointers. Trees grow through addChild or appendChild, which store the child and set its parent
// in one call, so that walks down by getChildAt and up by findParent or getRoot agree.
// IdentifiedContext stands apart from the trees and hands out one stored pointer. Interface
// functions that the doubles do not support end in unusedOperation().
class TreeNode;

// A collection that holds named properties (without values) and knows its owner.
class TreeProperties final : public kestrel::iPropertyCollection {
public:
    // The owner is only stored here, never called, so a TreeNode can pass itself while it is still
    // being constructed.
    explicit TreeProperties(const kestrel::Object* owner) : m_owner(owner) {}
    // Deletes the object itself, so an instance must come from new and must not be a local
    // variable or a member held by value.
    void deleteInstance() override { delete this; }

    // Appends without looking for an equal name: a name added twice counts twice in getSize, and
    // find answers the first of the two. The null is the value, as these properties carry names
    // only.
    void add(const char16_t* name) { m_properties.emplace_back(kestrel::test::StubElement::make(name, nullptr)); }

    // Walks the list in the order of the add calls and compares whole names exactly, case
    // included. With "a" and "b" added, find(u"b") answers the second property and find(u"B")
    // answers null. The name must not be null, since the comparison reads it as a terminated
    // string. The collection keeps its hold on the property it answers.
    kestrel::iProperty* find(const char16_t* name) const override {
        for (const auto& property : m_properties) {
            if (std::u16string(property->getName()) == name) {
                return property.get();
            }
        }
        return nullptr;
    }
    std::uint32_t getSize() const override { return static_cast<std::uint32_t>(m_properties.size()); }
    // The index is checked by at(): with two properties, 0 and 1 are answered and 2 throws
    // std::out_of_range rather than answering null.
    kestrel::iProperty* get(std::uint32_t index) const override { return m_properties.at(index).get(); }
    const kestrel::Object* findOwner() const override { return m_owner; }
    void _setOwner(const kestrel::Object* owner) override { m_owner = owner; }

    // This overload takes a name and is not supported; lookups by name go through find. A plain
    // literal 0 fits both this pointer and the index overload and does not compile as ambiguous,
    // so index with a std::uint32_t or 0u. Functions here that have a result contain no return
    // statement, so unusedOperation() must not return to them.
    kestrel::iProperty* get(const char16_t*) const override { unusedOperation(); }
    kestrel::iProperty* define(const char16_t*, double, std::uint32_t) override { unusedOperation(); }
    kestrel::iProperty* define(const char16_t*, const char16_t*, std::uint32_t) override { unusedOperation(); }
    kestrel::iProperty* define(const char16_t*, const kestrel::Value&, std::uint32_t) override { unusedOperation(); }
    kestrel::iProperty* define(const char16_t*, std::uint32_t) override { unusedOperation(); }
    void rename(const char16_t*, const char16_t*) override { unusedOperation(); }
    bool isDefined(const char16_t*) const override { unusedOperation(); }
    int findIndex(const char16_t*) const override { unusedOperation(); }
    std::uint32_t getIndex(const char16_t*) const override { unusedOperation(); }
    void remove(std::uint32_t) override { unusedOperation(); }
    bool remove(const char16_t*) override { unusedOperation(); }
    void removeAll() override { unusedOperation(); }
    void reorderProperty(std::uint32_t, std::uint32_t) override { unusedOperation(); }
    void reorder(const kestrel::Array<kestrel::WideString>&, bool) override { unusedOperation(); }
    void keep(const kestrel::Array<kestrel::WideString>&, bool) override { unusedOperation(); }
    void assignFrom(const kestrel::iPropertyCollection*, bool) override { unusedOperation(); }
    void attachFrom(const kestrel::iPropertyCollection*, bool) override { unusedOperation(); }
    void appendFrom(const kestrel::iPropertyCollection*) override { unusedOperation(); }
    void internalSerialize(kestrel::iByteOutputStream&, kestrel::Array<kestrel::WideString>*) const override {
        unusedOperation();
    }

protected:
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    // A plain pointer, because the owning node already holds this collection: a counted pointer
    // back would make the two keep each other alive.
    const kestrel::Object* m_owner;
    // Grows only through add, as the removing and reordering functions are unsupported, so a
    // property keeps the index it was given.
    std::vector<kestrel::Ptr<kestrel::test::StubElement>> m_properties;
};

// A node with a name, counted children, an uncounted parent and its properties.
class TreeNode final : public kestrel::iNode {
public:
    // The property list exists from construction on and is not replaced later, so getProperties
    // answers a collection even for a node without properties. The name is copied and must not be
    // null.
    explicit TreeNode(const char16_t* name) : m_name(name), m_properties(new TreeProperties(this)) {}
    void deleteInstance() override { delete this; }

    // A new child of this node, with the given property names.
    TreeNode* addChild(const char16_t* name, std::vector<const char16_t*> properties = {}) {
        // The new node is filled with its properties first and then handed to appendChild, which
        // stores it and sets its parent. The pointer returned is for use only: this node holds the
        // child, so the caller must not delete it. Returning a TreeNode lets calls be chained, as
        // in root->addChild(u"a")->addChild(u"b", {u"p"}), where b becomes a child of a, not of
        // root.
        auto* child = new TreeNode(name);
        for (const char16_t* property : properties) {
            child->m_properties->add(property);
        }
        appendChild(child);
        return child;
    }
    TreeProperties& properties() { return *m_properties; }

    // The pointer leads into m_name, so it is good only until setName is called or the node is
    // destroyed.
    const char16_t* getName() const override { return m_name.c_str(); }
    void setName(const char16_t* name) override { m_name = name; }
    bool hasProperties() const override { return m_properties->getSize() > 0; }
    kestrel::iPropertyCollection* getProperties() override { return m_properties.get(); }
    const kestrel::iPropertyCollection* getProperties() const override { return m_properties.get(); }
    const kestrel::iNode* findParent() const override { return m_parent; }
    kestrel::iNode* findParent() override { return m_parent; }
    // Climbs one parent per call until a node has none. For b under a under root, b asks a, a asks
    // root, and root answers itself; a node without a parent is its own root. The parent links
    // must not form a circle, or the climb would not end.
    const kestrel::iNode* getRoot() const override { return m_parent == nullptr ? this : m_parent->getRoot(); }
    kestrel::iNode* getRoot() override { return m_parent == nullptr ? this : m_parent->getRoot(); }
    bool hasChildren() const override { return !m_children.empty(); }
    std::uint32_t getNumberOfChildren() const override { return static_cast<std::uint32_t>(m_children.size()); }
    // An index past the last child throws std::out_of_range, so callers bound it by
    // getNumberOfChildren. The child stays held by this node.
    const kestrel::iNode* getChildAt(std::uint32_t index) const override { return m_children.at(index).get(); }
    kestrel::iNode* getChildAt(std::uint32_t index) override { return m_children.at(index).get(); }
    // Pass a node that has no parent yet and is not null: the list is not searched for duplicates,
    // and no former parent's list is touched.
    void appendChild(kestrel::iNode* child) override {
        m_children.emplace_back(child);
        child->setParent(this);
    }
    // Sets only the upward link and leaves the parent's child list alone, so appendChild is the
    // call that keeps both sides in step. The cast is needed because the interface passes a const
    // parent while the non-const findParent must answer one that can be changed.
    void setParent(const kestrel::iNode* parent) override { m_parent = const_cast<kestrel::iNode*>(parent); }
    // Copies the name, then the property names in order, then the children if deep is set. The
    // copy has no parent, so it is the root of its own tree. A node with two properties and three
    // children gives two properties and no children when shallow, and all three children with
    // their descendants when deep.
    kestrel::iNode* cloneNode(bool deep) const override {
        auto* copy = new TreeNode(m_name.c_str());
        for (std::uint32_t i = 0; i < m_properties->getSize(); ++i) {
            copy->m_properties->add(m_properties->get(i)->getName());
        }
        // Testing deep in the loop condition skips the children altogether for a shallow copy.
        // Each child is cloned deep in its turn, and appendChild makes the new node, not the
        // original, its parent.
        for (std::size_t i = 0; deep && i < m_children.size(); ++i) {
            copy->appendChild(m_children[i]->cloneNode(true));
        }
        return copy;
    }

    // Inserting, removing and replacing children are unsupported, so the child list only grows and
    // a child keeps its index.
    kestrel::iMetaData* getInfo() override { unusedOperation(); }
    const kestrel::iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }
    const char16_t* getNamePrefix() const override { unusedOperation(); }
    const kestrel::Value& getValue() const override { unusedOperation(); }
    void setValue(const kestrel::Value&) override { unusedOperation(); }
    bool hasNullValue() const override { unusedOperation(); }
    void clear() override { unusedOperation(); }
    std::uint32_t getChildIndex(const kestrel::iNode*) const override { unusedOperation(); }
    void findChildrenByName(const char16_t*, kestrel::NodeReferenceSet&) const override { unusedOperation(); }
    void insertChildBefore(kestrel::iNode*, const kestrel::iNode*) override { unusedOperation(); }
    bool removeChild(kestrel::iNode*) override { unusedOperation(); }
    void removeChildAt(std::uint32_t) override { unusedOperation(); }
    void removeAllChildren() override { unusedOperation(); }
    void replaceChild(kestrel::iNode*, kestrel::iNode*) override { unusedOperation(); }
    void assignFromNode(const kestrel::iNode*, bool) override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, bool&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, int&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, kestrel::PropertyReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, kestrel::NodeReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, kestrel::WideString&) const override { unusedOperation(); }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unusedOperation(); }
    void getIndexPath(kestrel::IntegerArrayValue&, kestrel::iNode*) const override { unusedOperation(); }
    void getIndexPathExpression(kestrel::WideString&, kestrel::iNode*) const override { unusedOperation(); }

protected:
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    std::u16string m_name;
    // Null marks a root. The pointer is uncounted, since parent and child would otherwise hold
    // each other for good; a parent must therefore outlive every use of its children's findParent
    // and getRoot.
    kestrel::iNode* m_parent = nullptr;
    std::vector<kestrel::Ptr<kestrel::iNode>> m_children;
    kestrel::Ptr<TreeProperties> m_properties;
};

// A run context that answers only its identifier (null allowed).
class IdentifiedContext final : public kestrel::iContext {
public:
    // Keeps the pointer, not a copy of the text, so the text must outlive the context, as a string
    // literal does. Null is stored as it is and answered as null by getContextIdentifier.
    explicit IdentifiedContext(const char16_t* identifier) : m_identifier(identifier) {}
    void deleteInstance() override { delete this; }

    const char16_t* getContextIdentifier() const override { return m_identifier; }

    // Code under test that comes to call one of the functions from here on needs a real body for
    // it first.
    kestrel::iDataTree* getGlobalData() const override { unusedOperation(); }
    kestrel::iDataRecord* getLocalData() const override { unusedOperation(); }
    kestrel::CountedObject* findManagedObject(const char*, const char16_t*) override { unusedOperation(); }
    kestrel::CountedObject* createManagedObject(const char*, const char16_t*) override { unusedOperation(); }
    void relinquishManagedObject(const kestrel::CountedObject*) override { unusedOperation(); }
    std::uint32_t getRandom(std::uint32_t) override { unusedOperation(); }
    const kestrel::iPropertyCollection* getComponentParameters() const override { unusedOperation(); }
    const kestrel::iPropertyCollection* findComponentParameters() const override { unusedOperation(); }
    void sendMessageToClient(const char16_t*) override { unusedOperation(); }
    bool isDebugging() const override { unusedOperation(); }
    void debugMessage(const char16_t*, const char16_t*) override { unusedOperation(); }
    void debugMessageError(const char16_t*, const char16_t*) override { unusedOperation(); }
    void debugBreak(const char16_t*, const char16_t*) override { unusedOperation(); }
    kestrel::JobHealthStatus getJobHealthStatus() override { unusedOperation(); }
    void getCookies(const char16_t*, kestrel::iPropertyCollection*) const override { unusedOperation(); }
    const kestrel::iComponentInfo* getComponentInfo() const override { unusedOperation(); }
    const kestrel::iComponentInfo* findComponentInfo() const override { unusedOperation(); }
    const char16_t* getInternalLocatorEndpoint() const override { unusedOperation(); }
    kestrel::iComponentInfo* _getComponentInfo() override { unusedOperation(); }
    kestrel::iPropertyCollection* _getComponentParameters() override { unusedOperation(); }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { unusedOperation(); }
    kestrel::iComponentRunner* _getComponentRunner() override { unusedOperation(); }
    std::uint32_t _getNumberOfComponentInfoLevels() const override { unusedOperation(); }
    kestrel::iComponentInfo* _getParentComponentInfo(int) override { unusedOperation(); }
    kestrel::Object* _getCredentials(bool) const override { unusedOperation(); }
    void findData(const char16_t*, kestrel::Ptr<kestrel::iPropertyCollection>&) override { unusedOperation(); }
    bool findResourceByName(const char16_t*, kestrel::Ptr<kestrel::iPropertyCollection>&) const override {
        unusedOperation();
    }
    kestrel::iConnection* _getConnection(const kestrel::ClassTag&, const char16_t*) override { unusedOperation(); }
    kestrel::iConnection* _findConnection(const kestrel::ClassTag&, const char16_t*) override { unusedOperation(); }
    void _registerConnection(const kestrel::ClassTag&, kestrel::iConnection*) override { unusedOperation(); }
    void _releaseConnection(const kestrel::ClassTag&, const char16_t*) override { unusedOperation(); }
    void _clearConnections() override { unusedOperation(); }
    kestrel::iHttpCookieStore* _getCookieStore() const override { unusedOperation(); }
    bool locateAbsolutePath(const char16_t*, kestrel::WideString&) override { unusedOperation(); }
    bool locateAbsolutePathList(const char16_t*, std::uint32_t, kestrel::Array<kestrel::WideString>&) override {
        unusedOperation();
    }
    void constructAbsolutePath(const char16_t*, kestrel::WideString&) override { unusedOperation(); }
    bool setupTrivaultRedirect(kestrel::WideString&, const char16_t*, kestrel::iHttpCookieStore*) const override {
        unusedOperation();
    }
    void _addRef(kestrel::CountedObject*) override { unusedOperation(); }
    void onPoll() override { unusedOperation(); }
    void onFinalize() override { unusedOperation(); }
    bool copyURL(const char16_t*, const char16_t*) override { unusedOperation(); }
    bool copyURLEx(const char16_t*, const char16_t*, const kestrel::iPropertyCollection*,
                   const kestrel::iPropertyCollection*, const kestrel::iPropertyCollection*,
                   kestrel::iPropertyCollection*) const override {
        unusedOperation();
    }
    void _pushComponentInfo(kestrel::iComponentInfo*, kestrel::iDataRecord*) override { unusedOperation(); }
    void _popComponentInfo() override { unusedOperation(); }

protected:
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    const char16_t* m_identifier;
};

}  // namespace zqtest
