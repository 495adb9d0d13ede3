// Test doubles of the property, metadata, collection, node, component, protocol, database, record
// and context interfaces, for the property helpers' tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ObjectModelStubs.h"
#include "UnusedInterfaces.h"
#include "kestrel/Class.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"

namespace kestrel::test {

// Declared ahead because the types form a circle: metadata holds a collection, a collection holds
// properties, and a property holds metadata. The DMetaData members that need the full type are
// defined below DCollection.
class DCollection;

// Metadata: a flag word and an optional list of entries.
class DMetaData final : public UnusedMetaData {
public:
    static DMetaData* make(std::uint32_t flags) { return new DMetaData(flags); }
    // The destructor is private, so an instance lives on the heap and ends through this call.
    void deleteInstance() override { delete this; }

    void setMetaDataFlags(const MetaDataFlags& flags) override { m_flags = flags; }
    // Gives out the member itself, so a caller can change the flags in place without calling
    // setMetaDataFlags.
    MetaDataFlags& getMetaDataFlags() override { return m_flags; }
    const MetaDataFlags& getMetaDataFlags() const override { return m_flags; }
    // Returns null until getMetaData has created the list, which lets a test tell "no metadata"
    // from "an empty list".
    const iPropertyCollection* findMetaData() const override;
    iPropertyCollection* getMetaData() override;

private:
    explicit DMetaData(std::uint32_t flags) : m_flags(flags) {}
    // Only declared here, because destroying m_list needs the complete DCollection.
    ~DMetaData() override;
    MetaDataFlags m_flags;
    Ptr<DCollection> m_list;
};

// A property owning a copy of its value; with a type it is also a parameter of that type.
class DProperty final : public UnusedProperty, public UnusedParameter {
public:
    // Passes the address only for the duration of the constructor, which clones the value; the
    // caller keeps its own object.
    static DProperty* make(const char16_t* name, const Value& value) { return new DProperty(name, &value); }
    static DProperty* make(const char16_t* name, const char16_t* text) {
        // This local ends with the function, which is fine because the constructor stores a clone
        // and not the address.
        StringValue value(text);
        return new DProperty(name, &value);
    }
    static DProperty* makeParameter(const char16_t* name, const char16_t* text, const char16_t* type) {
        DProperty* parameter = make(name, text);
        // The pointer is stored without copying the text, so the type must outlive the parameter;
        // a string literal does. The name, in contrast, is copied.
        parameter->m_type = type;
        return parameter;
    }
    void deleteInstance() override { delete this; }

    // ---- The scaffolding both interfaces override
    const ClassTag& getClassTag() const override { return iProperty::getClassTag(); }
    // Both bases bring these methods, and the iProperty version is chosen, so a call through an
    // iParameter pointer gives the same answer as one through the property.
    Class& getClass() const override { return iProperty::getClass(); }
    Object* clone() const override { return iProperty::clone(); }

    const char16_t* getName() const override { return m_name.c_str(); }
    const Value& getValue() const override { return *m_value; }
    // A caller may change the value in place, but the reference ends with the next setValue, which
    // deletes this object and stores another.
    Value& getEditableValue() override { return *m_value; }
    using UnusedProperty::setValue;
    // The temporary value is cloned before it ends.
    void setValue(const char16_t* text) override { replaceValue(StringValue(text)); }
    void setValue(const Value& value) override { replaceValue(value); }
    // A fixed answer that does not look at the stored value.
    bool hasNullValue() const override { return false; }
    // The raw value and the value are the same object here, as this double replaces no tokens.
    const Value& getRawValue() const override { return *m_value; }
    Value& getEditableRawValue() override { return *m_value; }
    // Creates the metadata object on first use with a flag word of 0; later calls return the same
    // object until clearInfo or setInfo changes it.
    iMetaData* getInfo() override {
        if (m_info.get() == nullptr) {
            m_info = DMetaData::make(0);
        }
        return m_info.get();
    }
    // Never creates anything, so null means that neither getInfo nor setInfo has supplied an
    // object.
    const iMetaData* findInfo() const override { return m_info.get(); }
    // The flags and the list go together; a later getInfo starts again with flag word 0 and no
    // list.
    void clearInfo() override { m_info = nullptr; }

    // Replaces the metadata object.
    void setInfo(DMetaData* info) { m_info = info; }

    // ---- iParameter
    const char16_t* getType() const override { return m_type; }
    // Part of the parameter interface that this double leaves out.
    void getTextWithTokensReplaced(iContext*, const iPropertyCollection*, const iPropertyCollection*,
                                   Array<WideString>&) const override {
        unusedOperation();
    }

protected:
    // Only a property with a type answers the parameter interface.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        // The property interface is asked first. The parameter interface follows only if a type is
        // set, so a property from make does not answer as a parameter although the C++ class has
        // that base.
        void* part = iProperty::_SeekClassIdentity(tag);
        if (part == nullptr && m_type != nullptr) {
            part = iParameter::_SeekClassIdentity(tag);
        }
        return part;
    }
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    // Relies on m_value starting as null, because replaceValue first drops whatever the pointer
    // holds.
    DProperty(const char16_t* name, const Value* value) : m_name(name) { replaceValue(*value); }
    ~DProperty() override { dropValue(); }
    void replaceValue(const Value& value) {
        // Cloned before the old value is dropped, since the argument may be that very value, as in
        // setValue(getValue()). In the other order the clone would read a deleted object, and an
        // exception while cloning would lose the old value.
        Value* copy = value.cloneValue();
        dropValue();
        m_value = copy;
    }
    void dropValue() {
        // The check covers the first call from the constructor, and the reset to null keeps a
        // second call from deleting the same object again.
        if (m_value != nullptr) {
            m_value->deleteInstance();
            m_value = nullptr;
        }
    }
    WideString m_name;
    // Owned by this property: created by cloneValue and ended with deleteInstance in dropValue.
    Value* m_value = nullptr;
    Ptr<DMetaData> m_info;
    // Null marks a plain property; any other value makes it answer as a parameter.
    const char16_t* m_type = nullptr;
};

// An ordered collection; names are matched with A-Z folded.
class DCollection final : public UnusedCollection {
public:
    static DCollection* make() { return new DCollection(); }
    void deleteInstance() override { delete this; }

    // Returns the collection so that calls can be chained, as in add(u"a", u"1").add(u"b", u"2").
    DCollection& add(const char16_t* name, const char16_t* text) { return add(DProperty::make(name, text)); }
    DCollection& add(const char16_t* name, const Value& value) { return add(DProperty::make(name, value)); }
    // Appends without looking for an equal name, so duplicates are possible and the order of the
    // calls is the order of the indexes.
    DCollection& add(DProperty* property) {
        m_items.add(Ptr<DProperty>(property));
        return *this;
    }
    // Gives the concrete type, which spares a test the cast when it needs members that iProperty
    // lacks. The index must be below getSize().
    DProperty* at(std::uint32_t index) const { return m_items[index].get(); }

    iProperty* get(std::uint32_t index) const override { return m_items[index].get(); }
    // The strict form of find: a missing name is an exception here and a null pointer there.
    iProperty* get(const char16_t* name) const override {
        iProperty* found = find(name);
        if (found == nullptr) {
            throw Exception(u"Property '%ls' not found", name);
        }
        return found;
    }
    iProperty* find(const char16_t* name) const override {
        const int index = findIndex(name);
        // The sign is tested before the conversion, because -1 as an unsigned index would be a
        // huge number.
        return index < 0 ? nullptr : m_items[static_cast<std::uint32_t>(index)].get();
    }
    using UnusedCollection::define;
    iProperty* define(const char16_t* name, const Value& value, std::uint32_t) override {
        iProperty* found = find(name);
        // An entry that exists keeps its position and its metadata and gets only a new value. The
        // last argument is not used.
        if (found != nullptr) {
            found->setValue(value);
            return found;
        }
        add(name, value);
        // The entry that add has just appended is the last one.
        return m_items[m_items.getSize() - 1].get();
    }
    iProperty* define(const char16_t* name, std::uint32_t) override {
        add(name, u"");
        return m_items[m_items.getSize() - 1].get();
    }
    bool isDefined(const char16_t* name) const override { return find(name) != nullptr; }
    std::uint32_t getSize() const override { return m_items.getSize(); }
    // Searches from the front, so the first of several equal names wins, and returns -1 if there
    // is none. All lookups by name in this class come through here and share this rule.
    int findIndex(const char16_t* name) const override {
        for (std::uint32_t i = 0; i < m_items.getSize(); ++i) {
            // A null name is compared as an empty text, so it matches only an entry whose name is
            // empty.
            if (WideString(m_items[i]->getName()).equalsNoCase(name != nullptr ? name : u"")) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void remove(std::uint32_t index) override { m_items.remove(index); }
    bool remove(const char16_t* name) override {
        const int index = findIndex(name);
        // A missing name is reported as false and changes nothing, whereas get throws for it.
        if (index < 0) {
            return false;
        }
        m_items.remove(static_cast<std::uint32_t>(index));
        return true;
    }
    void removeAll() override { m_items.resize(0); }

private:
    DCollection() = default;
    Array<Ptr<DProperty>> m_items;
};

// These definitions stand here because DCollection is complete only now. They are inline so that
// several source files can include the header without defining them twice.
inline DMetaData::~DMetaData() = default;
inline const iPropertyCollection* DMetaData::findMetaData() const { return m_list.get(); }
inline iPropertyCollection* DMetaData::getMetaData() {
    // The first call creates the list and later calls return the same one, so entries added
    // through the result are kept.
    if (m_list.get() == nullptr) {
        m_list = DCollection::make();
    }
    return m_list.get();
}

// A node of a tree: the parent holds its children, a child points back uncounted.
class DNode final : public iDataTree {
public:
    static DNode* make(const char16_t* name) { return new DNode(name); }
    void deleteInstance() override { delete this; }
    // The constructor creates the list, so it is not null and a test can add to it right away.
    DCollection& properties() { return *m_properties; }

    // True even while the list is empty, since the list itself exists from the start.
    bool hasProperties() const override { return true; }
    iPropertyCollection* getProperties() override { return m_properties.get(); }
    const iPropertyCollection* getProperties() const override { return m_properties.get(); }
    // The bodies with no return statement depend on unusedOperation not returning. A test that
    // gets here has called something this double does not offer.
    iMetaData* getInfo() override { unusedOperation(); }
    const iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }
    const char16_t* getName() const override { return m_name.c_str(); }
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
    std::uint32_t getChildIndex(const iNode*) const override { unusedOperation(); }
    const iNode* getChildAt(std::uint32_t index) const override { return m_children[index].get(); }
    iNode* getChildAt(std::uint32_t index) override { return m_children[index].get(); }
    // Looks at direct children only, not at deeper levels, and adds to the given set without
    // emptying it first.
    void findChildrenByName(const char16_t* name, NodeReferenceSet& children) const override {
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            if (WideString(m_children[i]->getName()).equalsNoCase(name)) {
                children.add(m_children[i].get());
            }
        }
    }
    void insertChildBefore(iNode*, const iNode*) override { unusedOperation(); }
    void appendChild(iNode* child) override {
        // The list entry and the back pointer are set together so that findParent and getChildAt
        // agree. The child is not taken out of an earlier parent, so a node being moved must be
        // removed there first.
        m_children.add(Ptr<iNode>(child));
        child->setParent(this);
    }
    bool removeChild(iNode* child) override {
        for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
            // Compares addresses, so another node with the same name is not removed.
            if (m_children[i].get() == child) {
                // Goes through removeChildAt so that the back pointer is cleared as well.
                removeChildAt(i);
                return true;
            }
        }
        return false;
    }
    void removeChildAt(std::uint32_t index) override {
        // This Ptr keeps the child alive after its entry is gone. The list may have held the last
        // reference, and setParent below would then touch a deleted node.
        Ptr<iNode> child = m_children[index];
        m_children.remove(index);
        child->setParent(nullptr);
    }
    void removeAllChildren() override { unusedOperation(); }
    void replaceChild(iNode*, iNode*) override { unusedOperation(); }
    iNode* cloneNode(bool deep) const override {
        // The copy takes the name, starts with an empty property list and has no parent.
        DNode* copy = make(m_name.c_str());
        // With deep false the condition fails at once and no child is copied. Otherwise each child
        // is cloned with its whole subtree, and appendChild sets the new parent.
        for (std::uint32_t i = 0; deep && i < m_children.getSize(); ++i) {
            copy->appendChild(m_children[i]->cloneNode(true));
        }
        return copy;
    }
    void assignFromNode(const iNode*, bool) override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, bool&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, int&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, PropertyReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, NodeReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, WideString&) const override { unusedOperation(); }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unusedOperation(); }
    void getIndexPath(IntegerArrayValue&, iNode*) const override { unusedOperation(); }
    void getIndexPathExpression(WideString&, iNode*) const override { unusedOperation(); }
    // The interface passes the parent as const, but the second findParent must return it as
    // changeable, hence the cast.
    void setParent(const iNode* parent) override { m_parent = const_cast<iNode*>(parent); }

private:
    explicit DNode(const char16_t* name) : m_name(name), m_properties(DCollection::make()) {}
    WideString m_name;
    // A counted pointer here would form a circle with m_children, and neither node would ever be
    // released.
    iNode* m_parent = nullptr;
    Array<Ptr<iNode>> m_children;
    Ptr<DCollection> m_properties;
};

// A component that is also a protocol of member components; its texts may be null.
class DComponent final : public UnusedComponentInfo, public UnusedProtocolInfo {
public:
    // A plain component by default; with true the same class also answers as a protocol.
    static DComponent* make(const char16_t* name, bool isProtocol = false) { return new DComponent(name, isProtocol); }
    void deleteInstance() override { delete this; }
    DCollection& parameters() { return *m_parameters; }
    // Appends a member and returns this component, so members can be chained; their order is the
    // order in getComponents.
    DComponent& member(DComponent* component) {
        m_members.add(Ptr<iComponentInfo>(component));
        return *this;
    }

    // These three texts are stored as bare pointers, so they must outlive the component.
    const char16_t* displayName = nullptr;
    const char16_t* runtimeId = nullptr;
    const char16_t* referencedId = nullptr;
    // The class tag declared for an output property; outputs not listed have the Value tag.
    std::map<std::u16string, const ClassTag*> outputTags;

    // ---- The scaffolding both interfaces override
    const ClassTag& getClassTag() const override { return iComponentInfo::getClassTag(); }
    Class& getClass() const override { return iComponentInfo::getClass(); }
    Object* clone() const override { return iComponentInfo::clone(); }

    // ---- iComponentInfo
    const char16_t* getName() const override { return m_name.c_str(); }
    const char16_t* getDisplayName() const override { return displayName; }
    iPropertyCollection* getParameterValues() override { return m_parameters.get(); }
    const iPropertyCollection* getParameterValues() const override { return m_parameters.get(); }
    iParameter* setParameter(const char16_t*, const char16_t*, int, const char16_t*, const char16_t*) override {
        unusedOperation();
    }
    bool checkParameterValue(const char16_t*, bool, bool, const Value&, Array<WideString>&) override {
        unusedOperation();
    }
    const char16_t* getRuntimeID() const override { return runtimeId; }
    void getUpstreamComponents(Ptr<iEditableComponentReferenceSet>&, std::uint32_t,
                               GetUpstreamComponentsMethod) const override {
        unusedOperation();
    }
    void getDownstreamComponents(Ptr<iEditableComponentReferenceSet>&, std::uint32_t, int,
                                 GetDownstreamComponentsMethod) const override {
        unusedOperation();
    }
    const char16_t* getReferencedComponentId() const override { return referencedId; }
    const ClassTag& getOutputClassTag(const char16_t* output) const override {
        // The name is matched exactly, letter case included, and must not be null because it is
        // turned into a std::u16string for the lookup.
        const auto found = outputTags.find(output);
        return found != outputTags.end() ? *found->second : Value::Tag();
    }

    // ---- iProtocolInfo
    const Array<Ptr<iComponentInfo>>& getComponents() const override {
        // Counted before the list is handed out, so a test can check how often the code under test
        // walks the members.
        ++componentWalks;
        return m_members;
    }
    void getSubsequentNodes(const iComponentInfo*, bool, Ptr<iComponentReferenceSet>&,
                            iComponentInfo::GetDownstreamComponentsMethod, GetSubsequentNodesMethod) const override {
        unusedOperation();
    }
    bool AnalyzeProtocolNetwork(const Array<iComponentInfo*>&, const CProtocolStateInfo&, iComponentInfo**, bool&,
                                Ptr<iComponentReferenceSet>&) override {
        unusedOperation();
    }

    // How often the member list was asked for.
    mutable int componentWalks = 0;

protected:
    // Only a protocol answers the protocol interface.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        // The component interface is asked first, and the protocol interface only if the flag is
        // set. A plain component thus fails a cast to iProtocolInfo although the class derives
        // from it.
        void* part = iComponentInfo::_SeekClassIdentity(tag);
        if (part == nullptr && m_isProtocol) {
            part = iProtocolInfo::_SeekClassIdentity(tag);
        }
        return part;
    }
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    DComponent(const char16_t* name, bool isProtocol)
        : m_name(name), m_isProtocol(isProtocol), m_parameters(DCollection::make()) {}
    WideString m_name;
    bool m_isProtocol;
    Ptr<DCollection> m_parameters;
    Array<Ptr<iComponentInfo>> m_members;
};

// A component database that knows components by name, and the components that calculate a
// property by the property's name.
class DDatabase final : public iServerConfigAndDB {
public:
    static DDatabase* make() { return new DDatabase(); }
    void deleteInstance() override { delete this; }
    // A second component under the same name replaces the first.
    void put(const char16_t* name, iComponentInfo* component) { m_components[narrow16(name)] = component; }
    // Each path passed to findComponentInfo in call order, repeats and failed lookups included.
    std::vector<std::string> asked;
    // A test fills this directly: the key is the property name, the entry the names of the
    // components that calculate it.
    std::map<std::string, std::vector<std::u16string>> calculators;

    const ClassTag& getClassTag() const override { return iServerConfigAndDB::getClassTag(); }
    Class& getClass() const override { return iServerConfigAndDB::getClass(); }
    Object* clone() const override { return iServerConfigAndDB::clone(); }

    void findComponentInfo(const char16_t* path, Ptr<iComponentInfo>& info, int) override {
        // Recorded before the lookup, so that a path without a component shows up too.
        asked.push_back(narrow16(path));
        const auto found = m_components.find(narrow16(path));
        // On a miss the output is set to null, so a component left in it by an earlier call cannot
        // pass for a result.
        info = found != m_components.end() ? found->second.get() : nullptr;
    }
    void findComponentInfoAndPath(const char16_t*, Ptr<iComponentInfo>&, WideString&, int) override {
        unusedOperation();
    }
    void FindComponentsForCalculableProperty(const char16_t* propertyName, Array<WideString>& names) override {
        // Emptied first, so a property that nobody calculates gives an empty list and not the
        // names of the previous call.
        names.resize(0);
        const auto found = calculators.find(narrow16(propertyName));
        if (found != calculators.end()) {
            for (const std::u16string& name : found->second) {
                names.add(WideString(name.c_str()));
            }
        }
    }
    bool getXMLObject(const char16_t*, Ptr<iPropertyCollection>&, int) override { unusedOperation(); }
    bool getXMLObject(const char16_t*, Ptr<CountedObject>&, int) override { unusedOperation(); }
    bool hasXMLObject(const char16_t*) override { unusedOperation(); }
    void getXMLObjectNames(Array<WideString>&) override { unusedOperation(); }
    bool removeXMLObject(const char16_t*) override { unusedOperation(); }
    void saveXMLObject(const char16_t*, const CountedObject*) override { unusedOperation(); }
    void saveXMLObject(const char16_t*, const iPropertyCollection*) override { unusedOperation(); }

protected:
    void AddToLeakDetector() override {}
    void RemoveFromLeakDetector() override {}

private:
    // Keeps one char of each character, which is enough for plain ASCII names: u"c1" becomes "c1".
    // Characters that differ only in the upper byte would give the same key, and a null text gives
    // the same key as an empty one.
    static std::string narrow16(const char16_t* text) {
        std::string out;
        for (; text != nullptr && *text != 0; ++text) {
            out += static_cast<char>(*text);
        }
        return out;
    }
    std::map<std::string, Ptr<iComponentInfo>> m_components;
};

// A data record whose property list is its collection.
class DRecord final : public UnusedDataRecord {
public:
    static DRecord* make(bool isNew) { return new DRecord(isNew); }
    void deleteInstance() override { delete this; }
    DCollection& properties() { return *m_properties; }
    // Null until a test sets it; findRootNode then returns null as well.
    Ptr<DNode> node;

    // The flag is the reverse of the constructor argument: a new record answers 0.
    int getNotNewFlag() const override { return m_isNew ? 0 : 1; }
    iNode* findRootNode() override { return node.get(); }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        // The collection is a separate object and not a base of the record, so its tag is answered
        // here with the address of that object. The other tags go on to iDataRecord.
        if (tag == iPropertyCollection::Tag()) {
            // Converted to the interface pointer before the address is taken, because the
            // interface part need not lie at the start of the DCollection object.
            return partAddress(static_cast<const iPropertyCollection*>(m_properties.get()));
        }
        return iDataRecord::_SeekClassIdentity(tag);
    }

private:
    explicit DRecord(bool isNew) : m_isNew(isNew), m_properties(DCollection::make()) {}
    bool m_isNew;
    Ptr<DCollection> m_properties;
};

// A run context with a stack of components (level -1 first), global data, a database, the error
// messages it was shown and the objects it manages.
class DContext final : public UnusedContext {
public:
    static DContext* make() { return new DContext(); }
    void deleteInstance() override { delete this; }

    // Entry 0 is level -1, entry 1 is level 0 and so on.
    std::vector<Ptr<iComponentInfo>> stack;
    // When true, asking for any level throws, which stands for a context that cannot walk its
    // stack.
    bool stackFails = false;
    Ptr<iDataTree> globalData;
    Ptr<DDatabase> database;
    std::vector<std::u16string> errors;
    // Holds a reference to each created object, so the bare pointer that createManagedObject
    // returns stays usable at least until this list is cleared.
    std::vector<Ptr<CountedObject>> managed;

    iDataTree* getGlobalData() const override { return globalData.get(); }
    CountedObject* createManagedObject(const char* classTagName, const char16_t*) override {
        // The object is created from its class name alone, and its CountedObject part is fetched
        // by tag before the cast. The second argument is not used.
        auto* created = static_cast<CountedObject*>(kestrel::newInstance(classTagName)->getAs(CountedObject::Tag()));
        managed.emplace_back(created);
        return created;
    }
    void debugMessageError(const char16_t* first, const char16_t* second) override {
        // Both parts become one entry, so the size of the list is the number of messages. The
        // first part must not be null, while the second may be.
        errors.emplace_back(first);
        if (second != nullptr) {
            errors.back() += second;
        }
    }
    iServerConfigAndDB* _getServerConfigAndDB() override { return database.get(); }
    iComponentInfo* _getParentComponentInfo(int level) override {
        if (stackFails) {
            throw Exception(u"not supported");
        }
        // Adding 1 turns level -1 into index 0. With two entries level 1 gives index 2 and so
        // null. A level below -1 becomes a very large unsigned number and fails the same
        // comparison, so no separate check is needed.
        const auto index = static_cast<std::size_t>(level + 1);
        return index < stack.size() ? stack[index].get() : nullptr;
    }
    bool copyURLEx(const char16_t*, const char16_t*, const iPropertyCollection*, const iPropertyCollection*,
                   const iPropertyCollection*, iPropertyCollection*) const override {
        unusedOperation();
    }

private:
    DContext() = default;
};

}  // namespace kestrel::test
