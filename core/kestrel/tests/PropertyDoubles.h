// Test doubles for the property, parameter, component and run-context interfaces: small working
// doubles of a property (that is also a parameter
// and its own metadata object), a property collection, a component or protocol, a component
// provider that counts its look-ups, a run context, a data record, a node and a random source.
#pragma once

#include <cstdint>
#include <vector>

#include "ObjectModelStubs.h"
#include "UnusedInterfaces.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iExpression.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

namespace kestrel::test {

// The scaffolding that a double implementing several interfaces must settle itself.
#define VLT_TEST_DOUBLE_SCAFFOLDING(First)                                        \
    const ClassTag& getClassTag() const override { return First::getClassTag(); } \
    Class& getClass() const override { return First::getClass(); }                \
    Object* clone() const override { return First::clone(); }                     \
                                                                                  \
protected:                                                                        \
    void AddToLeakDetector() override {}                                          \
    void RemoveFromLeakDetector() override {}                                     \
                                                                                  \
public:

// Null is treated as an empty text, so two nulls are equal and neither argument needs a check by
// the caller.
inline bool equalsFolded(const char16_t* a, const char16_t* b) {
    WideString left(a != nullptr ? a : u"");
    return left.equalsNoCase(b != nullptr ? b : u"");
}

// A property with a name and an owned value (none: a null value); as a parameter it has a type,
// flags, texts and an enabled flag; its metadata object (itself) exists once getInfo was called or
// withInfo set.
class TestProperty final : public UnusedProperty, public UnusedParameter, public UnusedMetaData {
public:
    // Returns a new object that the caller must put in a Ptr or a collection. The value is cloned,
    // so the caller keeps its own; without one the property stores nothing and reads as a null
    // value.
    static TestProperty* make(const char16_t* name, const Value* value = nullptr) {
        auto* property = new TestProperty();
        property->m_name = name;
        if (value != nullptr) {
            property->m_value = value->cloneValue();
        }
        return property;
    }
    // The temporary value may live on the stack because the other overload clones it. A literal
    // nullptr as second argument fits both overloads and does not compile; leave the argument out
    // instead.
    static TestProperty* make(const char16_t* name, const char16_t* text) {
        const StringValue value(text);
        return make(name, &value);
    }
    // Constructor and destructor are private, so a property lives only on the heap: made by make
    // and ended here.
    void deleteInstance() override { delete this; }
    VLT_TEST_DOUBLE_SCAFFOLDING(UnusedProperty)

    // ---- iProperty
    const char16_t* getName() const override { return m_name.c_str(); }
    const Value& getValue() const override { return getRawValue(); }
    // Can return a reference even without a stored value, through one shared null object that is
    // created on first use and never freed. A reference to a stored value must not be kept across
    // setValue or assignFrom, which replace that value.
    const Value& getRawValue() const override {
        static const NullValue* const none = new NullValue();
        if (m_value.get() != nullptr) {
            return *m_value.get();
        }
        return *none;
    }
    using UnusedProperty::setValue;
    void setValue(const Value& value) override {
        // Checked before anything changes, so a refused call leaves the old value in place. The
        // text overload ends up here too and is refused in the same way.
        refuseReadOnly();
        m_value = value.cloneValue();
    }
    void setValue(const char16_t* text) override {
        const StringValue value(text);
        setValue(value);
    }
    // A property can be null in two ways: with no stored value, or with a stored NullValue.
    bool hasNullValue() const override { return m_value.get() == nullptr || m_value->isA(NullValue::Tag()); }
    // Name, value, parameter fields and metadata.
    using UnusedParameter::assignFrom;
    // The source must be a TestProperty, since the cast is not checked; the number is ignored. The
    // read-only flag is copied like the other fields but not consulted, so a read-only property
    // can still be overwritten this way.
    void assignFrom(const iProperty* source, int) override {
        const auto* other = static_cast<const TestProperty*>(source);
        m_name = other->m_name;
        m_value = other->m_value.get() != nullptr ? other->m_value->cloneValue() : nullptr;
        m_type = other->m_type;
        m_flags = other->m_flags;
        m_enabled = other->m_enabled;
        m_readOnly = other->m_readOnly;
        m_hasInfo = other->m_hasInfo;
        // Dropped first, so that a source without a metadata list leaves this property without one
        // and not with its old one.
        m_metaData = nullptr;
        if (other->m_metaData.get() != nullptr) {
            // The list is cloned, so source and copy can change theirs independently. clone
            // returns a plain Object, hence the step through getAs to reach the collection
            // interface.
            m_metaData =
                static_cast<iPropertyCollection*>(other->m_metaData->clone()->getAs(iPropertyCollection::Tag()));
        }
    }
    // Asking has a lasting effect: from now on findInfo returns this object. Code that only wants
    // to know whether metadata exists must call findInfo.
    iMetaData* getInfo() override {
        m_hasInfo = true;
        return this;
    }
    const iMetaData* findInfo() const override { return m_hasInfo ? this : nullptr; }

    // ---- iMetaData
    const iPropertyCollection* findMetaData() const override { return m_metaData.get(); }
    iPropertyCollection* getMetaData() override;

    // ---- iParameter
    const char16_t* getHelp() const override { return u"the help"; }
    const char16_t* getEnablingScript() const override { return u"the enabling script"; }
    const char16_t* getValidationScript() const override { return u"the validation script"; }
    const char16_t* getLegalValuesScript() const override { return u"the legal values script"; }
    const char16_t* getType() const override { return m_type.c_str(); }
    int getFlags() const override { return m_flags; }
    bool getEnabled() const override { return m_enabled; }

    WideString m_type;
    int m_flags = 0;
    bool m_enabled = true;
    // Looked at only by the setValue overloads.
    bool m_readOnly = false;
    bool m_hasInfo = false;

protected:
    // Each base can answer for its own interfaces. They are asked in a fixed order and the first
    // answer wins, so a tag known to more than one base resolves to the property side.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        void* part = UnusedProperty::_SeekClassIdentity(tag);
        part = part != nullptr ? part : UnusedParameter::_SeekClassIdentity(tag);
        return part != nullptr ? part : UnusedMetaData::_SeekClassIdentity(tag);
    }

private:
    TestProperty() = default;
    ~TestProperty() override = default;
    void refuseReadOnly() const {
        if (m_readOnly) {
            throw Exception(u"Read-only property %ls cannot be updated", m_name.c_str());
        }
    }

    WideString m_name;
    ObjPtr<Value> m_value;
    Ptr<iPropertyCollection> m_metaData;
};

// An ordered collection; names are found with A to Z folded. clone is a deep copy.
class TestCollection final : public UnusedCollection {
public:
    static TestCollection* make() { return new TestCollection(); }
    void deleteInstance() override { delete this; }
    Object* clone() const override {
        auto* copy = new TestCollection();
        copy->assignFrom(this, true);
        return copy;
    }

    // Does not check for a property of the same name. With duplicates, the look-ups by name find
    // the one added first.
    TestProperty* add(TestProperty* property) {
        m_properties.push_back(property);
        return property;
    }
    // The cast holds because m_properties stores nothing but TestProperty objects. The result is
    // null when the name is not found.
    TestProperty* at(const char16_t* name) const { return static_cast<TestProperty*>(find(name)); }

    // vector::at throws std::out_of_range for an index past the end. Calling get with a plain
    // literal 0 is ambiguous, as 0 is also a null text pointer; write 0u.
    iProperty* get(std::uint32_t index) const override { return m_properties.at(index).get(); }
    // Throws for an unknown name, where find returns null.
    iProperty* get(const char16_t* name) const override {
        iProperty* property = find(name);
        if (property == nullptr) {
            throw Exception(u"Property '%ls' not found", name);
        }
        return property;
    }
    iProperty* find(const char16_t* name) const override {
        const int index = findIndex(name);
        return index < 0 ? nullptr : m_properties[static_cast<std::size_t>(index)].get();
    }
    using UnusedCollection::define;
    // Returns an existing property untouched, value included; a new one starts without a value.
    // The options are ignored.
    iProperty* define(const char16_t* name, std::uint32_t) override {
        iProperty* existing = find(name);
        return existing != nullptr ? existing : add(TestProperty::make(name));
    }
    // Overwrites the value of an existing property. Defining "a" as 1 and then "A" as 2 leaves one
    // property, still named "a", with the value 2. If the existing one is read-only, setValue
    // throws.
    iProperty* define(const char16_t* name, const Value& value, std::uint32_t options) override {
        iProperty* property = define(name, options);
        property->setValue(value);
        return property;
    }
    std::uint32_t getSize() const override { return static_cast<std::uint32_t>(m_properties.size()); }
    int findIndex(const char16_t* name) const override {
        for (std::size_t i = 0; i < m_properties.size(); ++i) {
            if (equalsFolded(m_properties[i]->getName(), name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    using UnusedCollection::remove;
    bool remove(const char16_t* name) override {
        const int index = findIndex(name);
        if (index >= 0) {
            // Later properties move down by one, so indexes taken before a removal may no longer
            // fit.
            m_properties.erase(m_properties.begin() + index);
        }
        return index >= 0;
    }
    void removeAll() override { m_properties.clear(); }
    void assignFrom(const iPropertyCollection* source, bool) override {
        const auto* other = static_cast<const TestCollection*>(source);
        // The copies are gathered apart and put in place at the end, so the old content survives
        // an exception and a collection can be assigned to itself.
        std::vector<Ptr<TestProperty>> copies;
        for (const Ptr<TestProperty>& property : other->m_properties) {
            TestProperty* copy = TestProperty::make(u"");
            // The cast to iProperty selects the right overload, as the class also has the
            // assignFrom versions of its parameter base. The placeholder name given to make is
            // overwritten here.
            copy->assignFrom(static_cast<const iProperty*>(property.get()), 0xFFFF);
            copies.push_back(copy);
        }
        m_properties = copies;
    }

private:
    TestCollection() = default;
    ~TestCollection() override = default;

    std::vector<Ptr<TestProperty>> m_properties;
};

// Defined down here because it needs the complete TestCollection. The list is created on first
// request, so calling this turns a property without a list into one with an empty list;
// findMetaData looks without creating.
inline iPropertyCollection* TestProperty::getMetaData() {
    if (m_metaData.get() == nullptr) {
        m_metaData = TestCollection::make();
    }
    return m_metaData.get();
}

// A component with a parameter collection; a protocol when made with components.
class TestComponent final : public UnusedComponentInfo, public UnusedProtocolInfo {
public:
    // The flag only decides whether the object answers to the protocol interface. It has to match
    // the use: components added to an object made with false are stored, but the protocol tag does
    // not lead to them.
    static TestComponent* make(bool protocol) {
        auto* component = new TestComponent();
        component->m_protocol = protocol;
        return component;
    }
    void deleteInstance() override { delete this; }
    VLT_TEST_DOUBLE_SCAFFOLDING(UnusedComponentInfo)

    TestCollection& parameters() { return *m_parameters; }
    using UnusedProtocolInfo::addComponent;
    void addComponent(TestComponent* component) { m_components.add(Ptr<iComponentInfo>(component)); }

    iPropertyCollection* getParameterValues() override { return m_parameters.get(); }
    const iPropertyCollection* getParameterValues() const override { return m_parameters.get(); }
    const Array<Ptr<iComponentInfo>>& getComponents() const override { return m_components; }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        void* part = UnusedComponentInfo::_SeekClassIdentity(tag);
        // The component interfaces come first, so a protocol also answers as a component. The
        // protocol base is asked only if the flag is set, although the class inherits from it in
        // either case.
        if (part == nullptr && m_protocol) {
            part = UnusedProtocolInfo::_SeekClassIdentity(tag);
        }
        return part;
    }

private:
    TestComponent() = default;
    ~TestComponent() override = default;

    bool m_protocol = false;
    // Created together with the component, so parameters() can dereference it without a check.
    Ptr<TestCollection> m_parameters{TestCollection::make()};
    Array<Ptr<iComponentInfo>> m_components;
};

// Components by exact name; counts the look-ups per name.
class TestProvider final : public UnusedProvider {
public:
    static TestProvider* make() { return new TestProvider(); }
    void deleteInstance() override { delete this; }

    // Names and components are kept in two vectors that share an index, so both must grow
    // together.
    void add(const char16_t* name, TestComponent* component) {
        m_names.push_back(WideString(name));
        m_components.push_back(component);
    }
    // Counts how often a name was asked for, found or not, which lets a test see whether a cache
    // spared the provider a look-up.
    int lookups(const char16_t* name) const {
        int count = 0;
        for (const WideString& asked : m_asked) {
            count += asked == name ? 1 : 0;
        }
        return count;
    }

    void findComponentInfo(const char16_t* path, Ptr<iComponentInfo>& info, int) override {
        // Recorded before the search, so misses are counted as well.
        m_asked.push_back(WideString(path));
        // Reset first, so that a miss gives null even if the caller's pointer held a component
        // before.
        info = nullptr;
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == path) {
                // The loop runs on after a match, so if a name was added twice the later component
                // is returned.
                info = m_components[i].get();
            }
        }
    }

private:
    TestProvider() = default;
    ~TestProvider() override = default;

    std::vector<WideString> m_names;
    std::vector<Ptr<TestComponent>> m_components;
    std::vector<WideString> m_asked;
};

}  // namespace kestrel::test
