// Working stand-ins for the data-node library's records in the helper tests: properties with their
// metadata, property collections, nodes with children, data records, and scoped class objects that
// let creation by tag make them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ObjectModelStubs.h"
#include "UnusedInterfaces.h"
#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/TreeUtils.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"

namespace kestrel::test {

// Builds small in-memory trees that stand in for the library's records when helper code runs on
// them. A record holds a root node, a node holds counted children and one property collection, and
// a collection holds counted properties that own their values. Properties and nodes also serve as
// their own metadata: getInfo returns the object itself, and a further collection for the metadata
// properties is made on first request, so the metadata part and the collection need each other.
// Parent links are plain pointers, kept in step by the node's append and remove methods.
class DoubleCollection;

// The metadata part of properties and nodes: a flags word and a metadata collection made on demand.
class MetaDataPart : public UnusedMetaData {
public:
    void setMetaDataFlags(const MetaDataFlags& flags) override { m_flags = flags; }
    MetaDataFlags& getMetaDataFlags() override { return m_flags; }
    const MetaDataFlags& getMetaDataFlags() const override { return m_flags; }
    // Gives null until getMetaData has made the collection, so a mere look creates nothing.
    const iPropertyCollection* findMetaData() const override;
    iPropertyCollection* getMetaData() override;
    void clearMetaData() override;

protected:
    // Protected, so that code outside cannot delete a property or node through a pointer to this
    // part.
    ~MetaDataPart() override;

private:
    MetaDataFlags m_flags;
    // Holds one reference counted by hand: getMetaData takes it, and clearMetaData or the
    // destructor gives it back. Null means that no metadata was asked for since the start or the
    // last clear.
    DoubleCollection* m_metadata = nullptr;
};

// A property that keeps its value under the value-slot rules, read-only while its flags say so.
class DoubleProperty final : public UnusedProperty, public MetaDataPart {
public:
    // The constructor and destructor are private, so a property lives on the heap and ends through
    // deleteInstance.
    static DoubleProperty* make(const char16_t* name) { return new DoubleProperty(name); }
    void deleteInstance() override { delete this; }

    const char16_t* getName() const override { return m_name.c_str(); }
    const Value& getValue() const override {
        // A missing value reads as the shared null value, and reading does not fill the slot.
        if (m_value != nullptr) {
            return *m_value;
        }
        return nothing();
    }
    Value& getEditableValue() override { return editable(); }
    // The plain types are wrapped and sent through the Value overload, so the read-only state
    // reaches util::SetValue on one path only.
    void setValue(double value) override { setValue(DoubleValue(value)); }
    void setValue(const char16_t* value) override { setValue(StringValue(value)); }
    void setValue(const Value& value) override { util::SetValue(m_value, value, readOnly(), getName()); }
    // True for an empty slot and for a slot holding a NullValue. holdsNoValue tells the two apart:
    // after getEditableValue on an empty property this stays true while holdsNoValue turns false.
    bool hasNullValue() const override { return m_value == nullptr || m_value->isA(NullValue::Tag()); }
    void appendValue(const char16_t* value) override { appendValue(StringValue(value)); }
    void appendValue(const Value& value) override { util::AppendToValue(m_value, value, readOnly(), getName()); }
    // The source gives up its value before this property deletes its own, so ownership moves
    // without a copy and the source is left empty. Attaching a property to itself therefore keeps
    // its value.
    void attachValueFrom(iProperty* source) override { AttachValue(source->DetachValue()); }
    Value* DetachValue() override { return std::exchange(m_value, nullptr); }
    // Takes ownership of the value and deletes the one held before, without asking the read-only
    // flag. Null just empties the slot, which the destructor uses.
    void AttachValue(Value* value) override {
        if (m_value != nullptr) {
            m_value->deleteInstance();
        }
        m_value = value;
    }
    const Value& getRawValue() const override { return getValue(); }
    Value& getEditableRawValue() override { return editable(); }
    iMetaData* getInfo() override { return this; }
    const iMetaData* findInfo() const override { return this; }
    void clearInfo() override { clearMetaData(); }

    // Replaces the value whatever the flags, as defining a property does.
    void define(const Value& value) { AttachValue(value.cloneValue()); }
    bool readOnly() const { return getMetaDataFlags().isSet(MetaDataFlags::ReadOnly); }
    bool holdsNoValue() const { return m_value == nullptr; }

    // Property and metadata are both bases here; for tag, class and clone the object answers as a
    // property.
    const ClassTag& getClassTag() const override { return iProperty::getClassTag(); }
    Class& getClass() const override { return iProperty::getClass(); }
    Object* clone() const override { return iProperty::clone(); }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        // The property side is asked first and the metadata side only if that finds nothing, so
        // one object can be reached as either.
        void* part = iProperty::_SeekClassIdentity(tag);
        return part != nullptr ? part : iMetaData::_SeekClassIdentity(tag);
    }
    // Empty overrides, so these hooks enter no double in the leak detector.
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    explicit DoubleProperty(const char16_t* name) : m_name(name) {}
    ~DoubleProperty() override { AttachValue(nullptr); }
    static const NullValue& nothing() {
        static const NullValue none;
        return none;
    }
    // Editing needs a real object to refer to, so an empty slot first gets its own NullValue. The
    // shared one from nothing() is const and must not be handed out here.
    Value& editable() {
        if (m_value == nullptr) {
            m_value = NullValue().cloneValue();
        }
        return *m_value;
    }

    WideString m_name;
    Value* m_value = nullptr;
};

// Properties in order, found by name with A-Z in either case.
class DoubleCollection final : public UnusedCollection {
public:
    static DoubleCollection* make() { return new DoubleCollection(); }
    void deleteInstance() override { delete this; }

    // The index is not checked here and must be below getSize().
    iProperty* get(std::uint32_t index) const override { return m_properties[index].get(); }
    // For names that must exist: a missing one throws, where find returns null.
    iProperty* get(const char16_t* name) const override {
        iProperty* property = find(name);
        if (property == nullptr) {
            throw Exception(u"no property %ls", name);
        }
        return property;
    }
    iProperty* find(const char16_t* name) const override { return findDouble(name); }
    iProperty* define(const char16_t* name, double value, std::uint32_t options) override {
        return define(name, DoubleValue(value), options);
    }
    iProperty* define(const char16_t* name, const char16_t* value, std::uint32_t options) override {
        return define(name, StringValue(value), options);
    }
    // The options are ignored. An existing property keeps its identity and its flags and gets the
    // new value even when it is read-only.
    iProperty* define(const char16_t* name, const Value& value, std::uint32_t) override {
        DoubleProperty* property = slot(name);
        property->define(value);
        return property;
    }
    // Adds a property without a value, or returns the existing one with its value untouched.
    iProperty* define(const char16_t* name, std::uint32_t) override { return slot(name); }
    bool isDefined(const char16_t* name) const override { return find(name) != nullptr; }
    std::uint32_t getSize() const override { return m_properties.getSize(); }
    // Searches from the front and gives the first match, or -1. As slot adds a name only when this
    // finds none, names stay unique without regard to case.
    int findIndex(const char16_t* name) const override {
        for (std::uint32_t i = 0; i < m_properties.getSize(); ++i) {
            if (compareNoCase(m_properties[i]->getName(), name) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void removeAll() override { m_properties.resize(0); }

    // Returns the concrete type, which slot needs to call define. The negative index is caught
    // before the cast, which would turn it into a huge position.
    DoubleProperty* findDouble(const char16_t* name) const {
        const int index = findIndex(name);
        return index < 0 ? nullptr : m_properties[static_cast<std::uint32_t>(index)].get();
    }

protected:
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    DoubleCollection() = default;
    // Finds or adds. After defining "Title", defining "TITLE" returns the same property, which is
    // still named "Title".
    DoubleProperty* slot(const char16_t* name) {
        DoubleProperty* property = findDouble(name);
        if (property == nullptr) {
            property = m_properties.add(Ptr<DoubleProperty>(DoubleProperty::make(name))).get();
        }
        return property;
    }

    Array<Ptr<DoubleProperty>> m_properties;
};

inline const iPropertyCollection* MetaDataPart::findMetaData() const { return m_metadata; }
inline iPropertyCollection* MetaDataPart::getMetaData() {
    // Later calls return this same collection, so metadata properties defined through it stay
    // until clearMetaData.
    if (m_metadata == nullptr) {
        m_metadata = DoubleCollection::make();
        m_metadata->addRef();
    }
    return m_metadata;
}
inline void MetaDataPart::clearMetaData() {
    // The flags go back to their defaults along with the collection, so a flag set on a property
    // or node does not outlive clearInfo.
    m_flags = MetaDataFlags();
    if (m_metadata != nullptr) {
        // The member is null before the reference is released, so the next getMetaData starts with
        // a fresh collection.
        std::exchange(m_metadata, nullptr)->release();
    }
}
inline MetaDataPart::~MetaDataPart() {
    if (m_metadata != nullptr) {
        m_metadata->release();
    }
}

// A node with a name, properties, metadata and children; a group node answers the group node tag.
// Path queries answer from a table the test fills.
// It is a data tree too, so that it can stand as a context's global data.
class DoubleNode final : public iDataTree, public MetaDataPart {
public:
    static DoubleNode* make(const char16_t* name, bool group = false) { return new DoubleNode(name, group); }
    void deleteInstance() override { delete this; }

    // Results by exact path text. The pointers are not counted, so the test must keep the nodes
    // alive as long as it queries them.
    std::map<std::u16string, Array<iNode*>> queries;

    // ---- iHaveProperties
    bool hasProperties() const override { return true; }
    // The constructor makes the collection and nothing replaces it, so this is not null even for a
    // node without properties.
    iPropertyCollection* getProperties() override { return m_properties.get(); }
    const iPropertyCollection* getProperties() const override { return m_properties.get(); }

    // ---- iNode
    iMetaData* getInfo() override { return this; }
    const iMetaData* findInfo() const override { return this; }
    void clearInfo() override { clearMetaData(); }
    const char16_t* getName() const override { return m_name.c_str(); }
    // Like the other unsupported operations of this class, this has no result to give and relies
    // on unusedOperation not coming back.
    const char16_t* getNamePrefix() const override { unusedOperation(); }
    void setName(const char16_t* name) override { m_name = name; }
    const Value& getValue() const override { unusedOperation(); }
    void setValue(const Value&) override { unusedOperation(); }
    bool hasNullValue() const override { unusedOperation(); }
    const iNode* findParent() const override { return m_parent; }
    iNode* findParent() override { return m_parent; }
    const iNode* getRoot() const override { unusedOperation(); }
    iNode* getRoot() override { unusedOperation(); }
    void clear() override { unusedOperation(); }
    bool hasChildren() const override { return m_children.getSize() > 0; }
    std::uint32_t getNumberOfChildren() const override { return m_children.getSize(); }
    // Compares addresses, not names. 0xFFFFFFFF means that the node is not a child, and
    // removeChild tests for it.
    std::uint32_t getChildIndex(const iNode* child) const override {
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            if (m_children[i].get() == child) {
                return i;
            }
        }
        return 0xFFFFFFFF;
    }
    const iNode* getChildAt(std::uint32_t index) const override { return m_children[index].get(); }
    iNode* getChildAt(std::uint32_t index) override { return m_children[index].get(); }
    void findChildrenByName(const char16_t*, NodeReferenceSet&) const override { unusedOperation(); }
    void insertChildBefore(iNode*, const iNode*) override { unusedOperation(); }
    // Adopting a child takes it from its old parent.
    void appendChild(iNode* child) override {
        // The old parent may hold the last reference, so this one keeps the child alive between
        // removal and adding.
        Ptr<iNode> keep(child);
        // This also covers a child already here, which moves to the end: appending a to a,b,c
        // gives b,c,a.
        if (iNode* old = child->findParent()) {
            old->removeChild(child);
        }
        m_children.add(keep);
        child->setParent(this);
    }
    bool removeChild(iNode* child) override {
        const std::uint32_t index = getChildIndex(child);
        if (index == 0xFFFFFFFF) {
            return false;
        }
        removeChildAt(index);
        return true;
    }
    void removeChildAt(std::uint32_t index) override {
        // Without this copy the child could be gone once the array drops it, before its parent
        // link is cleared.
        Ptr<iNode> child = m_children[index];
        m_children.remove(index);
        child->setParent(nullptr);
    }
    void removeAllChildren() override {
        // Going from the end leaves the positions of the remaining children alone.
        while (m_children.getSize() > 0) {
            removeChildAt(m_children.getSize() - 1);
        }
    }
    void replaceChild(iNode*, iNode*) override { unusedOperation(); }
    // Copies the name, the group mark and, when deep, the children. Properties, metadata, query
    // answers and the parent are not carried over.
    iNode* cloneNode(bool deep) const override {
        DoubleNode* copy = make(m_name.c_str(), m_group);
        if (deep) {
            for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
                copy->appendChild(m_children[i]->cloneNode(true));
            }
        }
        return copy;
    }
    void assignFromNode(const iNode*, bool) override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, bool&) const override { return false; }
    bool query(const char16_t*, std::uint32_t, int&) const override { return false; }
    bool query(const char16_t*, std::uint32_t, PropertyReferenceSet&) const override { return false; }
    bool query(const char16_t* path, std::uint32_t, NodeReferenceSet& result) const override {
        // A path that was not filled in gives false and leaves the result alone. A path filled in
        // with an empty array gives true and an empty result.
        const auto found = queries.find(path);
        if (found == queries.end()) {
            return false;
        }
        result = found->second;
        return true;
    }
    bool query(const char16_t*, std::uint32_t, WideString&) const override { return false; }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unusedOperation(); }
    void getIndexPath(IntegerArrayValue&, iNode*) const override { unusedOperation(); }
    void getIndexPathExpression(WideString&, iNode*) const override { unusedOperation(); }
    // Sets the back link only. appendChild and removeChildAt change the child list themselves, so
    // calling this alone would leave the two out of step.
    void setParent(const iNode* parent) override { m_parent = const_cast<iNode*>(parent); }

    // The children's names joined by commas.
    std::string childNames() const {
        std::string names;
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            for (const char16_t* c = m_children[i]->getName(); *c != 0; ++c) {
                // Narrows character by character, so names should be plain ASCII. Children a and b
                // give "a,b", and no children give an empty string.
                names += static_cast<char>(*c);
            }
            names += i + 1 < m_children.getSize() ? "," : "";
        }
        return names;
    }

    const ClassTag& getClassTag() const override { return iDataTree::getClassTag(); }
    Class& getClass() const override { return iDataTree::getClass(); }
    Object* clone() const override { return iDataTree::clone(); }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        if (m_group && tag == util::tree::GroupNodeTag()) {
            // The result is an untyped address, so it has to be that of the iNode part and not
            // simply this, as the object has several bases.
            return partAddress(static_cast<const iNode*>(this));
        }
        void* part = iDataTree::_SeekClassIdentity(tag);
        return part != nullptr ? part : iMetaData::_SeekClassIdentity(tag);
    }
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    DoubleNode(const char16_t* name, bool group) : m_name(name), m_group(group), m_properties(DoubleCollection::make()) {}
    ~DoubleNode() override {
        // Children that someone else still holds outlive this node, and their uncounted parent
        // links would otherwise dangle.
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            m_children[i]->setParent(nullptr);
        }
    }

    WideString m_name;
    bool m_group;
    // Not counted: parents hold their children, and a counted link back would keep both alive
    // forever.
    iNode* m_parent = nullptr;
    Array<Ptr<iNode>> m_children;
    Ptr<DoubleCollection> m_properties;
};

// A record holding one node; giving it a node takes the node out of its parent, as records hold
// the roots of their trees.
class DoubleRecord final : public UnusedDataRecord {
public:
    static DoubleRecord* make() { return new DoubleRecord(); }
    void deleteInstance() override { delete this; }

    iNode* getRootNode() override {
        // Throws on an empty record, where findRootNode returns null.
        if (m_node.get() == nullptr) {
            throw Exception(u"the record has no node");
        }
        return m_node.get();
    }
    iNode* findRootNode() override { return m_node.get(); }
    void setRootNode(iNode* node) override {
        // Taken before the removal below, since the parent may hold the only reference. A null
        // node simply empties the record.
        Ptr<iNode> keep(node);
        if (node != nullptr && node->findParent() != nullptr) {
            node->findParent()->removeChild(node);
        }
        m_node = keep;
    }

protected:
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    DoubleRecord() = default;
    Ptr<iNode> m_node;
};

// Binds a tag to a maker for the life of the object, so that creation by that tag makes doubles.
class ScopedClass final : public Class {
public:
    ScopedClass(const ClassTag& tag, std::function<Object*()> make) : m_tag(tag), m_make(std::move(make)) {
        // Done in the body, when the tag and the maker are ready, so creation can be served from
        // here on.
        setClass(this);
    }
    // Hands over null, not a class that was bound before. Creation that needs the doubles must
    // happen while this object lives.
    ~ScopedClass() override { setClass(nullptr); }
    const ClassTag& getClassTag() const override { return m_tag; }
    // Runs the maker on each creation, so whatever it captures must live as long as this object.
    Object* newInstance() override { return m_make(); }

private:
    ClassTag m_tag;
    std::function<Object*()> m_make;
};

}  // namespace kestrel::test
