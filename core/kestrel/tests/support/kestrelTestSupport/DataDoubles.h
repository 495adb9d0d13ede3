// The one family of working data doubles: properties (and parameters) with their metadata,
// property collections, nodes and group nodes, data records, an element that is both node and
// property, and scoped class objects that let creation by tag make doubles.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

namespace kestrel::test {

class TestCollection;
class TestParameter;

// The metadata of properties and nodes, which are their own metadata objects as the library's
// are: a flags word and a metadata collection made on demand. findInfo answers once getInfo was
// called (or the flags set); clearInfo forgets all of it.
class MetaDataPart : public UnusedMetaData {
public:
    void setMetaDataFlags(const MetaDataFlags& flags) override;
    MetaDataFlags& getMetaDataFlags() override;
    const MetaDataFlags& getMetaDataFlags() const override;
    const iPropertyCollection* findMetaData() const override;
    iPropertyCollection* getMetaData() override;
    // The flags, and a copy of the metadata collection when it is a double's.
    void assignMetaDataFrom(const iMetaData* source) override;
    void clearMetaData() override;

    bool hasInfo() const { return m_hasInfo; }
    void markInfo() { m_hasInfo = true; }

protected:
    MetaDataPart() = default;
    // A copy has a copy of the metadata collection.
    MetaDataPart(const MetaDataPart& other);
    MetaDataPart& operator=(const MetaDataPart&) = delete;
    ~MetaDataPart() override;

private:
    MetaDataFlags m_flags;
    bool m_hasInfo = false;
    Ptr<TestCollection> m_list;
};

// A property that keeps its own value under the value-slot rules, read-only while its metadata
// says so; no value reads as a null value.
class TestProperty : public UnusedProperty, public MetaDataPart {
    KESTREL_CLASS(TestProperty, kNoPool)

    static TestProperty* make(const char16_t* name);
    static TestProperty* make(const char16_t* name, const Value& value);
    // A null value makes a property without a value.
    static TestProperty* make(const char16_t* name, const Value* value);
    static TestProperty* make(const char16_t* name, const char16_t* text);

    const char16_t* getName() const override { return m_name.c_str(); }
    const Value& getValue() const override;
    Value& getEditableValue() override { return editable(); }
    void setValue(double value) override;
    void setValue(const char16_t* value) override;
    void setValue(const Value& value) override;
    bool hasNullValue() const override;
    void appendValue(const char16_t* value) override;
    void appendValue(const Value& value) override;
    // Name, value and metadata; a parameter's fields too when both are parameters.
    void assignFrom(const iProperty* source, int flags) override;
    void attachValueFrom(iProperty* source) override { AttachValue(source->DetachValue()); }
    Value* DetachValue() override;
    void AttachValue(Value* value) override;
    const Value& getRawValue() const override { return getValue(); }
    Value& getEditableRawValue() override { return editable(); }
    iMetaData* getInfo() override;
    const iMetaData* findInfo() const override;
    void clearInfo() override { clearMetaData(); }

    // Replaces the value whatever the flags, as defining a property does.
    void define(const Value& value) { AttachValue(value.cloneValue()); }
    bool readOnly() const { return getMetaDataFlags().isSet(MetaDataFlags::ReadOnly); }
    void setReadOnly(bool readOnly);
    bool holdsNoValue() const { return m_value == nullptr; }

protected:
    TestProperty() = default;
    TestProperty(const TestProperty& other);
    ~TestProperty() override;
    // The name, and a copy of the value (null: none).
    void reset(const char16_t* name, const Value* value);

private:
    Value& editable();

    WideString m_name;
    Value* m_value = nullptr;
};

// A property that is a parameter too, with a type, flags, an enabled flag and fixed texts.
class TestParameter : public TestProperty, public UnusedParameter {
    KESTREL_CLASS(TestParameter, kNoPool)

    static TestParameter* make(const char16_t* name, const Value* value = nullptr);
    static TestParameter* make(const char16_t* name, const char16_t* text, const char16_t* type = nullptr);

    using TestProperty::assignFrom;
    using UnusedParameter::assignFrom;
    const char16_t* getHelp() const override { return u"the help"; }
    const char16_t* getEnablingScript() const override { return u"the enabling script"; }
    const char16_t* getValidationScript() const override { return u"the validation script"; }
    const char16_t* getLegalValuesScript() const override { return u"the legal values script"; }
    // Null when the parameter has no type.
    const char16_t* getType() const override { return type.c_str(); }
    int getFlags() const override { return flags; }
    bool getEnabled() const override { return enabled; }

    WideString type;
    int flags = 0;
    bool enabled = true;

protected:
    TestParameter() = default;
    TestParameter(const TestParameter&) = default;
    ~TestParameter() override = default;
};

// Properties in order, found by name with A-Z in either case, and the object that owns them.
// Defining a new name makes a property, or a parameter in a collection of parameters. A copy
// (clone, assignFrom) copies the properties.
class TestCollection : public UnusedCollection {
    KESTREL_CLASS(TestCollection, kNoPool)

    static TestCollection* make();
    static TestCollection* makeOfParameters();

    // Adds the property as it is (a name defined twice is then there twice).
    template <class P>
    P* add(P* property) {
        m_properties.add(Ptr<TestProperty>(property));
        return property;
    }
    TestCollection& add(const char16_t* name, const char16_t* text);
    TestCollection& add(const char16_t* name, const Value& value);
    TestProperty* at(std::uint32_t index) const { return m_properties[index].get(); }
    // The property of the name, or null.
    TestProperty* at(const char16_t* name) const;
    // The parameter of the name, or null.
    TestParameter* parameter(const char16_t* name) const;

    // Past the end: InvalidIndexException.
    iProperty* get(std::uint32_t index) const override;
    // A missing name: "Property '%ls' not found".
    iProperty* get(const char16_t* name) const override;
    iProperty* find(const char16_t* name) const override { return at(name); }
    iProperty* define(const char16_t* name, double value, std::uint32_t options) override;
    iProperty* define(const char16_t* name, const char16_t* value, std::uint32_t options) override;
    // A defined name gets the value whatever its flags.
    iProperty* define(const char16_t* name, const Value& value, std::uint32_t options) override;
    iProperty* define(const char16_t* name, std::uint32_t options) override;
    bool isDefined(const char16_t* name) const override { return find(name) != nullptr; }
    std::uint32_t getSize() const override { return m_properties.getSize(); }
    int findIndex(const char16_t* name) const override;
    void remove(std::uint32_t index) override { m_properties.remove(index); }
    bool remove(const char16_t* name) override;
    void removeAll() override { m_properties.resize(0); }
    void assignFrom(const iPropertyCollection* source, bool) override;
    const Object* findOwner() const override { return m_owner; }
    void _setOwner(const Object* owner) override { m_owner = owner; }

protected:
    TestCollection() = default;
    TestCollection(const TestCollection& other);
    ~TestCollection() override = default;

private:
    TestProperty* slot(const char16_t* name);

    Array<Ptr<TestProperty>> m_properties;
    bool m_parameters = false;
    const Object* m_owner = nullptr;
};

// A node with a name, properties (owned by the node), metadata, counted children and an uncounted
// parent. Adopting a child takes it from its old parent. Path queries for node sets answer from a
// table the test fills; other queries answer false. It is a data tree too, so that it can stand as
// a context's global data. A copy (clone) has the name and properties; cloneNode copies the
// children too when deep.
class TestNode : public iDataTree, public MetaDataPart {
    KESTREL_CLASS(TestNode, kNoPool)

    static TestNode* make(const char16_t* name);

    std::map<std::u16string, Array<iNode*>> queries;

    TestCollection& properties() { return *m_properties; }
    // A new child of this node, with the given names defined as properties without values.
    TestNode* addChild(const char16_t* name, std::initializer_list<const char16_t*> properties = {});
    // The children's names joined by commas.
    std::string childNames() const;

    // ---- iHaveProperties
    bool hasProperties() const override { return true; }
    iPropertyCollection* getProperties() override;
    const iPropertyCollection* getProperties() const override;

    // ---- iNode
    iMetaData* getInfo() override;
    const iMetaData* findInfo() const override;
    void clearInfo() override { clearMetaData(); }
    const char16_t* getName() const override { return m_name.c_str(); }
    const char16_t* getNamePrefix() const override { unusedOperation(); }
    void setName(const char16_t* name) override { m_name = name; }
    const Value& getValue() const override { unusedOperation(); }
    void setValue(const Value&) override { unusedOperation(); }
    bool hasNullValue() const override { unusedOperation(); }
    const iNode* findParent() const override { return m_parent; }
    iNode* findParent() override { return m_parent; }
    const iNode* getRoot() const override;
    iNode* getRoot() override;
    void clear() override { unusedOperation(); }
    bool hasChildren() const override { return m_children.getSize() > 0; }
    std::uint32_t getNumberOfChildren() const override { return m_children.getSize(); }
    // 0xFFFFFFFF for a node that is no child of this one.
    std::uint32_t getChildIndex(const iNode* child) const override;
    const iNode* getChildAt(std::uint32_t index) const override { return m_children[index].get(); }
    iNode* getChildAt(std::uint32_t index) override { return m_children[index].get(); }
    void findChildrenByName(const char16_t* name, NodeReferenceSet& children) const override;
    void insertChildBefore(iNode*, const iNode*) override { unusedOperation(); }
    void appendChild(iNode* child) override;
    bool removeChild(iNode* child) override;
    void removeChildAt(std::uint32_t index) override;
    void removeAllChildren() override;
    void replaceChild(iNode*, iNode*) override { unusedOperation(); }
    iNode* cloneNode(bool deep) const override;
    void assignFromNode(const iNode*, bool) override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, bool&) const override { return false; }
    bool query(const char16_t*, std::uint32_t, int&) const override { return false; }
    bool query(const char16_t*, std::uint32_t, PropertyReferenceSet&) const override { return false; }
    bool query(const char16_t* path, std::uint32_t, NodeReferenceSet& result) const override;
    bool query(const char16_t*, std::uint32_t, WideString&) const override { return false; }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unusedOperation(); }
    void getIndexPath(IntegerArrayValue&, iNode*) const override { unusedOperation(); }
    void getIndexPathExpression(WideString&, iNode*) const override { unusedOperation(); }
    void setParent(const iNode* parent) override { m_parent = const_cast<iNode*>(parent); }

protected:
    TestNode();
    TestNode(const TestNode& other);
    ~TestNode() override;

private:
    WideString m_name;
    iNode* m_parent = nullptr;
    Array<Ptr<iNode>> m_children;
    Ptr<TestCollection> m_properties;
};

// The group node's tag as a part that a class can answer.
struct GroupNodePart {
    static const ClassTag& Tag();
};

// A node that answers the group node tag.
class TestGroupNode final : public TestNode, public GroupNodePart {
    KESTREL_CLASS(TestGroupNode, kNoPool)

    static TestGroupNode* make(const char16_t* name);

private:
    TestGroupNode() = default;
    TestGroupNode(const TestGroupNode&) = default;
    ~TestGroupNode() override = default;
};

// A data record: its property list is the record itself (a collection), and it holds one root
// node. Giving it a node takes the node out of its parent, as records hold the roots of their
// trees.
class TestRecord final : public TestCollection, public UnusedDataRecord {
    KESTREL_CLASS(TestRecord, kNoPool)

    static TestRecord* make(bool isNew = true);

    TestCollection& properties() { return *this; }

    int getNotNewFlag() const override { return m_isNew ? 0 : 1; }
    void setNotNewFlag(bool notNew) override { m_isNew = !notNew; }
    // No node: "the record has no node".
    iNode* getRootNode() override;
    iNode* findRootNode() override { return m_node.get(); }
    void setRootNode(iNode* node) override;
    // The parts of the record's data, that is of the record itself.
    void* getDataAs(const ClassTag& tag) override { return getAs(tag); }

private:
    TestRecord() = default;
    TestRecord(const TestRecord&) = default;
    ~TestRecord() override = default;

    bool m_isNew = true;
    Ptr<iNode> m_node;
};

// One counted element that is both a node and a property, with a name and a value it does not own,
// and nothing else: for the reference sets, which hold either. A null value makes getValue throw
// "no value". destroyed, when given, is incremented when the element goes.
class TestElement final : public UnusedNode, public UnusedProperty {
    KESTREL_CLASS(TestElement, kNoPool)

    static TestElement* make(const char16_t* name, const Value* value, int* destroyed = nullptr);

    const char16_t* getName() const override { return m_name; }
    const Value& getValue() const override;
    using UnusedProperty::setValue;
    void setValue(const Value&) override { unusedOperation(); }
    bool hasNullValue() const override { unusedOperation(); }
    iMetaData* getInfo() override { unusedOperation(); }
    const iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }

private:
    TestElement() = default;
    TestElement(const TestElement&) = default;
    ~TestElement() override;

    const char16_t* m_name = u"";
    const Value* m_value = nullptr;
    int* m_destroyed = nullptr;
};

// Binds a tag to a maker for the life of the object, so that creation by that tag makes doubles.
class ScopedClass final : public Class {
public:
    ScopedClass(const ClassTag& tag, std::function<Object*()> make);
    ~ScopedClass() override;
    const ClassTag& getClassTag() const override { return m_tag; }
    Object* newInstance() override { return m_make(); }

private:
    ClassTag m_tag;
    std::function<Object*()> m_make;
};

}  // namespace kestrel::test
