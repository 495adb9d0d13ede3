// The data doubles of kestrelTestSupport/DataDoubles.h.
#include "kestrelTestSupport/DataDoubles.h"

#include <utility>

#include "kestrel/CText.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "kestrel/TreeUtils.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel::test {

namespace {

// One shared null value stands in wherever a property has no value object. It is created on first
// use and never deleted, so references to it stay valid until the process ends.
const NullValue& nothing() {
    static const NullValue* const none = new NullValue();
    return *none;
}

// The copy of a collection of doubles, or null.
Ptr<TestCollection> copyOf(const TestCollection* source) {
    if (source == nullptr) {
        return Ptr<TestCollection>();
    }
    // The clone comes back as a general object; findAs finds its TestCollection part, and the Ptr
    // takes hold of it. Null was handled above, so callers may pass a list that was never created.
    return Ptr<TestCollection>(static_cast<TestCollection*>(source->clone()->findAs(TestCollection::Tag())));
}

}  // namespace

// ---- MetaDataPart

MetaDataPart::MetaDataPart(const MetaDataPart& other)
    : CountedObject(other), UnusedMetaData(other), m_flags(other.m_flags), m_hasInfo(other.m_hasInfo), m_list(copyOf(other.m_list.get())) {}

MetaDataPart::~MetaDataPart() = default;

// Setting flags, even default ones, also marks the metadata as present. That is why copying code
// checks hasInfo before it comes here.
void MetaDataPart::setMetaDataFlags(const MetaDataFlags& flags) {
    m_hasInfo = true;
    m_flags = flags;
}
MetaDataFlags& MetaDataPart::getMetaDataFlags() { return m_flags; }
const MetaDataFlags& MetaDataPart::getMetaDataFlags() const { return m_flags; }
const iPropertyCollection* MetaDataPart::findMetaData() const { return m_list.get(); }

// Creates the list on first request, unlike findMetaData, which returns null while there is none.
iPropertyCollection* MetaDataPart::getMetaData() {
    if (m_list.get() == nullptr) {
        m_list = TestCollection::make();
    }
    return m_list.get();
}

void MetaDataPart::assignMetaDataFrom(const iMetaData* source) {
    setMetaDataFlags(source->getMetaDataFlags());
    const iPropertyCollection* list = source->findMetaData();
    // The list is copied, not shared. A source without a list drops the one held here, so no old
    // entries survive the assignment.
    m_list = list != nullptr ? copyOf(static_cast<const TestCollection*>(list->findAs(TestCollection::Tag())))
                             : Ptr<TestCollection>();
}

// Resets the presence mark along with flags and list, so findInfo returns null again.
void MetaDataPart::clearMetaData() {
    m_flags = MetaDataFlags();
    m_hasInfo = false;
    m_list = nullptr;
}

// ---- TestProperty

KESTREL_DEFINE_CLASS(TestProperty, "Veltrane.test.Property", iProperty, iMetaData)

TestProperty* TestProperty::make(const char16_t* name) { return make(name, static_cast<const Value*>(nullptr)); }

TestProperty* TestProperty::make(const char16_t* name, const Value& value) { return make(name, &value); }

TestProperty* TestProperty::make(const char16_t* name, const Value* value) {
    TestProperty* property = newInstance();
    // reset stores a clone, so the caller keeps its value and may pass a temporary, as the text
    // overload does.
    property->reset(name, value);
    return property;
}

TestProperty* TestProperty::make(const char16_t* name, const char16_t* text) { return make(name, StringValue(text)); }

TestProperty::TestProperty(const TestProperty& other)
    : CountedObject(other), UnusedProperty(other), MetaDataPart(other), m_name(other.m_name),
      m_value(other.m_value != nullptr ? other.m_value->cloneValue() : nullptr) {}

// Attaching null deletes the owned value, if there is one.
TestProperty::~TestProperty() { AttachValue(nullptr); }

void TestProperty::reset(const char16_t* name, const Value* value) {
    m_name = name;
    // The clone is made before AttachValue deletes the old value, so passing the property's own
    // current value works.
    AttachValue(value != nullptr ? value->cloneValue() : nullptr);
}

const Value& TestProperty::getValue() const {
    if (m_value != nullptr) {
        return *m_value;
    }
    // Callers get a reference in either case, so a missing value reads as a NullValue instead of
    // failing.
    return nothing();
}

void TestProperty::setValue(double value) { setValue(DoubleValue(value)); }
void TestProperty::setValue(const char16_t* value) { setValue(StringValue(value)); }
// The other setValue overloads end here, so the read-only state and the name are passed on for
// each kind of value.
void TestProperty::setValue(const Value& value) { util::SetValue(m_value, value, readOnly(), getName()); }

// A missing value object and a stored NullValue both count as null; editable turns the first into
// the second.
bool TestProperty::hasNullValue() const { return m_value == nullptr || m_value->isA(NullValue::Tag()); }

void TestProperty::appendValue(const char16_t* value) { appendValue(StringValue(value)); }
void TestProperty::appendValue(const Value& value) { util::AppendToValue(m_value, value, readOnly(), getName()); }

void TestProperty::assignFrom(const iProperty* source, int) {
    const auto* other = static_cast<const TestProperty*>(source->findAs(TestProperty::Tag()));
    m_name = other->m_name;
    AttachValue(other->m_value != nullptr ? other->m_value->cloneValue() : nullptr);
    clearMetaData();
    // Without this check, assignMetaDataFrom would mark metadata as present even when the source
    // has none, because it sets the flags.
    if (other->hasInfo()) {
        assignMetaDataFrom(other);
    }
    // This also runs for plain properties. The parameter fields are copied only if both sides are
    // parameters; otherwise the target keeps its own.
    auto* parameter = static_cast<TestParameter*>(findAs(TestParameter::Tag()));
    const auto* given = static_cast<const TestParameter*>(source->findAs(TestParameter::Tag()));
    if (parameter != nullptr && given != nullptr) {
        parameter->type = given->type;
        parameter->flags = given->flags;
        parameter->enabled = given->enabled;
    }
}

// Ownership passes to the caller, and the property is left without a value, so its destructor will
// not delete the detached one.
Value* TestProperty::DetachValue() { return std::exchange(m_value, nullptr); }

// Takes ownership of the pointer and deletes the previous value first. The pointer must therefore
// not be the one already held; null just clears.
void TestProperty::AttachValue(Value* value) {
    if (m_value != nullptr) {
        m_value->deleteInstance();
    }
    m_value = value;
}

// Asking for editable metadata marks it as present, after which findInfo returns this object
// instead of null. Code that only wants to look should use findInfo.
iMetaData* TestProperty::getInfo() {
    markInfo();
    return this;
}

const iMetaData* TestProperty::findInfo() const { return hasInfo() ? this : nullptr; }

void TestProperty::setReadOnly(bool readOnly) {
    // Going through getInfo marks the metadata as present even when the flag is being cleared.
    MetaDataFlags& flags = static_cast<MetaDataPart*>(getInfo())->getMetaDataFlags();
    if (readOnly) {
        flags.set(MetaDataFlags::ReadOnly);
    } else {
        flags.clear(MetaDataFlags::ReadOnly);
    }
}

// Puts a NullValue in place if there is no value, so the reference returned is to an object this
// property owns and not to the shared null value.
Value& TestProperty::editable() {
    if (m_value == nullptr) {
        m_value = NullValue().cloneValue();
    }
    return *m_value;
}

// ---- TestParameter

KESTREL_DEFINE_CLASS(TestParameter, "Veltrane.test.Parameter", TestProperty, iParameter)

TestParameter* TestParameter::make(const char16_t* name, const Value* value) {
    TestParameter* parameter = newInstance();
    parameter->reset(name, value);
    return parameter;
}

TestParameter* TestParameter::make(const char16_t* name, const char16_t* text, const char16_t* type) {
    const StringValue value(text);
    // The local text value ends with this call, which is fine because reset clones it.
    TestParameter* parameter = make(name, &value);
    parameter->type = type;
    return parameter;
}

// ---- TestCollection

KESTREL_DEFINE_CLASS(TestCollection, "Veltrane.test.PropertyCollection", iPropertyCollection)

TestCollection* TestCollection::make() { return newInstance(); }

// The mode set here decides which class later additions by name create: TestParameter instead of
// TestProperty.
TestCollection* TestCollection::makeOfParameters() {
    TestCollection* collection = newInstance();
    collection->m_parameters = true;
    return collection;
}

TestCollection::TestCollection(const TestCollection& other)
    : CountedObject(other), UnusedCollection(other), m_parameters(other.m_parameters) {
    // Clones each property, so the two collections share none. The parameter mode is copied
    // separately above, as assignFrom leaves it alone.
    assignFrom(&other, true);
}

TestCollection& TestCollection::add(const char16_t* name, const char16_t* text) {
    add(m_parameters ? TestParameter::make(name, text) : TestProperty::make(name, text));
    return *this;
}

TestCollection& TestCollection::add(const char16_t* name, const Value& value) {
    add(m_parameters ? TestParameter::make(name, &value) : TestProperty::make(name, value));
    return *this;
}

TestProperty* TestCollection::at(const char16_t* name) const {
    const int index = findIndex(name);
    // The index is tested while still signed; -1 converted to unsigned would be read as a very
    // large position.
    return index < 0 ? nullptr : m_properties[static_cast<std::uint32_t>(index)].get();
}

// Returns null both for an unknown name and for a property that is not a parameter.
TestParameter* TestCollection::parameter(const char16_t* name) const {
    TestProperty* property = at(name);
    return property != nullptr ? static_cast<TestParameter*>(property->findAs(TestParameter::Tag())) : nullptr;
}

iProperty* TestCollection::get(std::uint32_t index) const {
    if (index >= m_properties.getSize()) {
        // Reports the index and the highest valid one: index 3 in a collection of three gives 3
        // and 2, and an empty collection gives -1 as the highest.
        throw InvalidIndexException(static_cast<int>(index), static_cast<int>(m_properties.getSize()) - 1);
    }
    return m_properties[index].get();
}

// Throws for an unknown name, where find is the lookup to use if absence is expected.
iProperty* TestCollection::get(const char16_t* name) const {
    iProperty* property = find(name);
    if (property == nullptr) {
        throw Exception(u"Property '%ls' not found", name);
    }
    return property;
}

iProperty* TestCollection::define(const char16_t* name, double value, std::uint32_t options) {
    return define(name, DoubleValue(value), options);
}

iProperty* TestCollection::define(const char16_t* name, const char16_t* value, std::uint32_t options) {
    return define(name, StringValue(value), options);
}

// Defines over an existing property of that name, or creates one first. The options are ignored.
iProperty* TestCollection::define(const char16_t* name, const Value& value, std::uint32_t) {
    TestProperty* property = slot(name);
    property->define(value);
    return property;
}

// Without a value, an existing property is returned as it is and keeps its value.
iProperty* TestCollection::define(const char16_t* name, std::uint32_t) { return slot(name); }

int TestCollection::findIndex(const char16_t* name) const {
    for (std::uint32_t i = 0; i < m_properties.getSize(); ++i) {
        // Names match regardless of case, and a null name is looked up as an empty one. The first
        // match wins.
        if (compareNoCase(m_properties[i]->getName(), name != nullptr ? name : u"") == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TestCollection::remove(const char16_t* name) {
    const int index = findIndex(name);
    if (index < 0) {
        return false;
    }
    m_properties.remove(static_cast<std::uint32_t>(index));
    return true;
}

void TestCollection::assignFrom(const iPropertyCollection* source, bool) {
    const auto* other = static_cast<const TestCollection*>(source->findAs(TestCollection::Tag()));
    // The copies are gathered apart and swapped in at the end, so the old properties stay until
    // all clones exist and a collection can be assigned from itself.
    Array<Ptr<TestProperty>> copies;
    for (std::uint32_t i = 0; i < other->m_properties.getSize(); ++i) {
        Object* copy = other->m_properties[i]->clone();
        copies.add(Ptr<TestProperty>(static_cast<TestProperty*>(copy->findAs(TestProperty::Tag()))));
    }
    m_properties = copies;
}

// Finds or creates, so both forms of define hand back a property that is already in the
// collection.
TestProperty* TestCollection::slot(const char16_t* name) {
    TestProperty* property = at(name);
    if (property == nullptr) {
        property = add(m_parameters ? TestParameter::make(name) : TestProperty::make(name));
    }
    return property;
}

// ---- TestNode

KESTREL_DEFINE_CLASS(TestNode, "Veltrane.test.Node", iDataTree, iMetaData)

TestNode* TestNode::make(const char16_t* name) {
    TestNode* node = newInstance();
    node->m_name = name;
    return node;
}

TestNode::TestNode() : m_properties(TestCollection::make()) { m_properties->_setOwner(this); }

// Copies the name, metadata and properties but no children, which are left to cloneNode. The
// property copy needs its owner set to the new node.
TestNode::TestNode(const TestNode& other)
    : CountedObject(other), iDataTree(other), MetaDataPart(other), m_name(other.m_name),
      m_properties(copyOf(other.m_properties.get())) {
    m_properties->_setOwner(this);
}

TestNode::~TestNode() {
    // Children and properties can be held elsewhere and outlive this node, so their pointers back
    // to it are cleared.
    for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
        m_children[i]->setParent(nullptr);
    }
    m_properties->_setOwner(nullptr);
}

TestNode* TestNode::addChild(const char16_t* name, std::initializer_list<const char16_t*> properties) {
    TestNode* child = make(name);
    for (const char16_t* property : properties) {
        // Only names are given, so each property is defined without a value.
        child->properties().define(property, 0);
    }
    appendChild(child);
    return child;
}

std::string TestNode::childNames() const {
    std::string names;
    for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
        for (const char16_t* c = m_children[i]->getName(); *c != 0; ++c) {
            // Each character is narrowed by a plain cast, so the text is faithful for ASCII names
            // only.
            names += static_cast<char>(*c);
        }
        // The comma goes between names, not after the last: two children give "a,b", and no
        // children give an empty text.
        names += i + 1 < m_children.getSize() ? "," : "";
    }
    return names;
}

iPropertyCollection* TestNode::getProperties() { return m_properties.get(); }
const iPropertyCollection* TestNode::getProperties() const { return m_properties.get(); }

iMetaData* TestNode::getInfo() {
    markInfo();
    return this;
}

const iMetaData* TestNode::findInfo() const { return hasInfo() ? this : nullptr; }

// Climbs parent by parent; a node without a parent is its own root.
const iNode* TestNode::getRoot() const { return m_parent == nullptr ? this : m_parent->getRoot(); }
iNode* TestNode::getRoot() { return m_parent == nullptr ? this : m_parent->getRoot(); }

std::uint32_t TestNode::getChildIndex(const iNode* child) const {
    for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
        if (m_children[i].get() == child) {
            return i;
        }
    }
    // Signals that the node is not a direct child; removeChild tests for this same number.
    return 0xFFFFFFFF;
}

// Looks at direct children only, ignores case, and adds to the set without emptying it.
void TestNode::findChildrenByName(const char16_t* name, NodeReferenceSet& children) const {
    for (std::uint32_t i = 0; i < m_children.getSize(); ++i) {
        if (compareNoCase(m_children[i]->getName(), name) == 0) {
            children.add(m_children[i].get());
        }
    }
}

void TestNode::appendChild(iNode* child) {
    // The old parent may hold the only reference, so this one keeps the child alive between
    // removal and insertion.
    Ptr<iNode> keep(child);
    if (iNode* old = child->findParent()) {
        // A child has one parent at a time. Appending a node again to its present parent moves it
        // to the end.
        old->removeChild(child);
    }
    m_children.add(keep);
    child->setParent(this);
}

bool TestNode::removeChild(iNode* child) {
    const std::uint32_t index = getChildIndex(child);
    if (index == 0xFFFFFFFF) {
        return false;
    }
    removeChildAt(index);
    return true;
}

void TestNode::removeChildAt(std::uint32_t index) {
    // Keeps the child alive after the list drops it, so its parent pointer can still be cleared.
    Ptr<iNode> child = m_children[index];
    m_children.remove(index);
    child->setParent(nullptr);
}

void TestNode::removeAllChildren() {
    while (m_children.getSize() > 0) {
        // Removes from the end, so the remaining children keep their indexes; each one also has
        // its parent cleared.
        removeChildAt(m_children.getSize() - 1);
    }
}

iNode* TestNode::cloneNode(bool deep) const {
    auto* copy = static_cast<TestNode*>(clone()->findAs(TestNode::Tag()));
    // A shallow clone skips the loop, since clone brings no children along. A deep one clones each
    // subtree and appends it in the original order.
    for (std::uint32_t i = 0; deep && i < m_children.getSize(); ++i) {
        copy->appendChild(m_children[i]->cloneNode(true));
    }
    return copy;
}

bool TestNode::query(const char16_t* path, std::uint32_t, NodeReferenceSet& result) const {
    // Answers come from the prepared queries table by exact path; nothing is evaluated. For an
    // unknown path the result set is left untouched.
    const auto found = queries.find(path);
    if (found == queries.end()) {
        return false;
    }
    result = found->second;
    return true;
}

// ---- TestGroupNode

const ClassTag& GroupNodePart::Tag() { return util::tree::GroupNodeTag(); }

KESTREL_DEFINE_CLASS(TestGroupNode, "Veltrane.test.GroupNode", TestNode, GroupNodePart)

TestGroupNode* TestGroupNode::make(const char16_t* name) {
    TestGroupNode* node = newInstance();
    node->setName(name);
    return node;
}

// ---- TestRecord

KESTREL_DEFINE_CLASS(TestRecord, "Veltrane.test.DataRecord", iDataRecord, TestCollection)

TestRecord* TestRecord::make(bool isNew) {
    TestRecord* record = newInstance();
    record->m_isNew = isNew;
    return record;
}

iNode* TestRecord::getRootNode() {
    // Throws when no node was set, so callers never receive null from here.
    if (m_node.get() == nullptr) {
        throw Exception(u"the record has no node");
    }
    return m_node.get();
}

void TestRecord::setRootNode(iNode* node) {
    // Held before the node leaves its old parent, which may own the only reference. Passing null
    // simply clears the record's node.
    Ptr<iNode> keep(node);
    if (node != nullptr && node->findParent() != nullptr) {
        node->findParent()->removeChild(node);
    }
    m_node = keep;
}

// ---- TestElement

KESTREL_DEFINE_CLASS(TestElement, "Veltrane.test.Element", iNode, iProperty)

TestElement* TestElement::make(const char16_t* name, const Value* value, int* destroyed) {
    TestElement* element = newInstance();
    element->m_name = name;
    // The pointer is stored as given, without the clone that TestProperty makes.
    element->m_value = value;
    element->m_destroyed = destroyed;
    return element;
}

TestElement::~TestElement() {
    if (m_destroyed != nullptr) {
        ++*m_destroyed;
    }
}

const Value& TestElement::getValue() const {
    // Unlike TestProperty, a missing value throws here, which lets a test exercise callers whose
    // read of a value fails.
    if (m_value == nullptr) {
        throw Exception(u"no value");
    }
    return *m_value;
}

// ---- ScopedClass

ScopedClass::ScopedClass(const ClassTag& tag, std::function<Object*()> make) : m_tag(tag), m_make(std::move(make)) {
    // Runs after tag and factory are stored, so the class object is complete when it is set.
    setClass(this);
}

// Passing null ends the registration made in the constructor, limiting it to this object's scope.
ScopedClass::~ScopedClass() { setClass(nullptr); }

}  // namespace kestrel::test
