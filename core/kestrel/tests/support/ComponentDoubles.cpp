// The component doubles of kestrelTestSupport/ComponentDoubles.h.
#include "kestrelTestSupport/ComponentDoubles.h"

#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel::test {

// ---- TestComponent

KESTREL_DEFINE_CLASS(TestComponent, "Veltrane.test.Component", iComponentInfo)

TestComponent* TestComponent::make(const char16_t* name, int* destroyed) {
    TestComponent* component = newInstance();
    component->m_name = name;
    component->m_destroyed = destroyed;
    return component;
}

TestComponent::TestComponent() : m_parameters(TestCollection::make()) {}

// The parameter collection is cloned, so changes to the copy's parameters do not reach the
// original. The destruction counter is not among the copied members.
TestComponent::TestComponent(const TestComponent& other)
    : CountedObject(other), UnusedComponentInfo(other), displayName(other.displayName), runtimeId(other.runtimeId),
      referencedId(other.referencedId), outputTags(other.outputTags), m_name(other.m_name),
      m_parameters(static_cast<TestCollection*>(other.m_parameters->clone()->findAs(TestCollection::Tag()))) {}

// Counts the destruction only if make was given a counter, which must then outlive the component.
TestComponent::~TestComponent() {
    if (m_destroyed != nullptr) {
        ++*m_destroyed;
    }
}

iPropertyCollection* TestComponent::getParameterValues() { return m_parameters.get(); }
const iPropertyCollection* TestComponent::getParameterValues() const { return m_parameters.get(); }

// An output without an entry in outputTags reports the general Value tag, so a test lists just the
// outputs whose class matters.
const ClassTag& TestComponent::getOutputClassTag(const char16_t* output) const {
    const auto found = outputTags.find(output);
    return found != outputTags.end() ? *found->second : Value::Tag();
}

// ---- TestProtocol

KESTREL_DEFINE_CLASS(TestProtocol, "Veltrane.test.Protocol", TestComponent, iProtocolInfo)

TestProtocol* TestProtocol::make(const char16_t* name) {
    TestProtocol* protocol = newInstance();
    protocol->setName(name);
    return protocol;
}

// Holds the component through a Ptr and returns the protocol, so calls can be chained.
TestProtocol& TestProtocol::member(TestComponent* component) {
    m_members.add(Ptr<iComponentInfo>(component));
    return *this;
}

const Array<Ptr<iComponentInfo>>& TestProtocol::getComponents() const {
    // Counts how often the list is requested, which lets a test check whether a caller walks the
    // members again.
    ++componentWalks;
    return m_members;
}

// ---- TestDatabase

KESTREL_DEFINE_CLASS(TestDatabase, "Veltrane.test.ComponentDatabase", iServerConfigAndDB)

TestDatabase* TestDatabase::make() { return newInstance(); }

void TestDatabase::put(const char16_t* name, iComponentInfo* component) { m_components[narrow(name)] = component; }

// Counts exact matches in the log kept by findComponentInfo. Unlike the property lookup of
// TestCollection, case matters here.
int TestDatabase::lookups(const char16_t* name) const {
    int count = 0;
    for (const std::string& path : asked) {
        count += path == narrow(name) ? 1 : 0;
    }
    return count;
}

void TestDatabase::findComponentInfo(const char16_t* path, Ptr<iComponentInfo>& info, int) {
    // The path is logged before the failure switch is looked at, so a lookup that throws is
    // counted too.
    asked.push_back(narrow(path));
    if (fail) {
        throw Exception(u"provider failed");
    }
    const auto found = m_components.find(narrow(path));
    // An unknown path is no error: the caller's pointer is overwritten with null, and does not
    // keep an earlier result.
    info = found != m_components.end() ? found->second.get() : nullptr;
}

void TestDatabase::FindComponentsForCalculableProperty(const char16_t* propertyName, Array<WideString>& names) {
    // Emptying the list first means that an unknown property yields no names, whatever the caller
    // passed in.
    names.resize(0);
    const auto found = calculators.find(narrow(propertyName));
    if (found != calculators.end()) {
        for (const std::u16string& name : found->second) {
            names.add(WideString(name.c_str()));
        }
    }
}

void TestDatabase::getComponentAttribute(const char16_t* componentGUID, const char16_t* attribute, WideString& value) {
    // Both parts form one key, so attribute "b" of component "a" is stored under "a/b". A missing
    // entry gives an empty text.
    const auto found = attributes.find(narrow(componentGUID) + "/" + narrow(attribute));
    value = found != attributes.end() ? found->second.c_str() : u"";
}

// ---- TestContext

KESTREL_DEFINE_CLASS(TestContext, "Veltrane.test.Context", iContext)

TestContext* TestContext::make(const char16_t* identifier) {
    TestContext* context = newInstance();
    context->identifier = identifier;
    return context;
}

const iPropertyCollection* TestContext::getComponentParameters() const {
    // A test that has not supplied parameters is not expected to get here, so the call is reported
    // as unused instead of quietly returning null.
    if (parameters.get() == nullptr) {
        unusedOperation();
    }
    return parameters.get();
}

CountedObject* TestContext::createManagedObject(const char* classTagName, const char16_t*) {
    auto* created = static_cast<CountedObject*>(kestrel::newInstance(classTagName)->getAs(CountedObject::Tag()));
    // The context keeps the new object in managed, and the caller gets a plain pointer to it.
    managed.emplace_back(created);
    return created;
}

void TestContext::debugMessageError(const char16_t* first, const char16_t* second) {
    // Each call adds one entry. A second text is joined to the first without a separator, and null
    // adds nothing.
    errors.emplace_back(first);
    if (second != nullptr) {
        errors.back() += second;
    }
}

iServerConfigAndDB* TestContext::_getServerConfigAndDB() { return database.get(); }

iComponentInfo* TestContext::_getParentComponentInfo(int level) {
    if (stackFails) {
        throw Exception(u"not supported");
    }
    // The stack starts at level -1, so level -1 reads entry 0 and level 0 reads entry 1. Level -2
    // gives -1, which becomes a huge unsigned number, fails the size check and returns null like a
    // level beyond the end.
    const auto index = static_cast<std::size_t>(level + 1);
    return index < stack.size() ? stack[index].get() : nullptr;
}

Object* TestContext::_getCredentials(bool) const {
    // Refusal throws, whereas absent credentials come back as null, so callers can be tested
    // against both.
    if (refuseCredentials) {
        throw Exception(u"This method is not supported for validation");
    }
    return credentials.get();
}

}  // namespace kestrel::test
