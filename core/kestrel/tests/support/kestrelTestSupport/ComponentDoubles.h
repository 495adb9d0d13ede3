// The working doubles of the component side: components and protocols with their parameters, a
// component database, and a run context.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iServer.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

namespace kestrel::test {

// A component with a name, parameters (a plain collection; add parameters to it as needed) and optional texts (null when
// not set). The class tag of an output property is the one declared in outputTags, else the Value
// tag. destroyed, when given, is incremented when the component goes.
class TestComponent : public UnusedComponentInfo {
    KESTREL_CLASS(TestComponent, kNoPool)

    static TestComponent* make(const char16_t* name = u"", int* destroyed = nullptr);

    TestCollection& parameters() { return *m_parameters; }

    const char16_t* displayName = nullptr;
    const char16_t* runtimeId = nullptr;
    const char16_t* referencedId = nullptr;
    std::map<std::u16string, const ClassTag*> outputTags;

    const char16_t* getName() const override { return m_name.c_str(); }
    void setName(const char16_t* name) override { m_name = name; }
    const char16_t* getDisplayName() const override { return displayName; }
    iPropertyCollection* getParameterValues() override;
    const iPropertyCollection* getParameterValues() const override;
    const char16_t* getRuntimeID() const override { return runtimeId; }
    const char16_t* getReferencedComponentId() const override { return referencedId; }
    const ClassTag& getOutputClassTag(const char16_t* output) const override;

protected:
    TestComponent();
    TestComponent(const TestComponent& other);
    ~TestComponent() override;

private:
    WideString m_name;
    Ptr<TestCollection> m_parameters;
    int* m_destroyed = nullptr;
};

// A component that is a protocol of member components.
class TestProtocol final : public TestComponent, public UnusedProtocolInfo {
    KESTREL_CLASS(TestProtocol, kNoPool)

    static TestProtocol* make(const char16_t* name = u"");

    TestProtocol& member(TestComponent* component);

    // How often the member list was asked for.
    mutable int componentWalks = 0;

    const Array<Ptr<iComponentInfo>>& getComponents() const override;

private:
    TestProtocol() = default;
    TestProtocol(const TestProtocol&) = default;
    ~TestProtocol() override = default;

    Array<Ptr<iComponentInfo>> m_members;
};

// A component database: components by exact name, every name asked for, the components that
// calculate a property by the property's name, a change count, and the attributes of components by
// GUID and attribute name. With fail set, look-ups throw "provider failed".
class TestDatabase final : public UnusedServerConfigAndDB {
    KESTREL_CLASS(TestDatabase, kNoPool)

    static TestDatabase* make();

    void put(const char16_t* name, iComponentInfo* component);
    // How often the name was asked for.
    int lookups(const char16_t* name) const;

    std::vector<std::string> asked;
    std::map<std::string, std::vector<std::u16string>> calculators;
    int changeCount = 0;
    // Keyed by "<GUID>/<attribute>".
    std::map<std::string, std::u16string> attributes;
    bool fail = false;

    void findComponentInfo(const char16_t* path, Ptr<iComponentInfo>& info, int) override;
    void FindComponentsForCalculableProperty(const char16_t* propertyName, Array<WideString>& names) override;
    int getChangeCount() override { return changeCount; }
    void getComponentAttribute(const char16_t* componentGUID, const char16_t* attribute, WideString& value) override;

private:
    TestDatabase() = default;
    TestDatabase(const TestDatabase&) = default;
    ~TestDatabase() override = default;

    std::map<std::string, Ptr<iComponentInfo>> m_components;
};

// A run context: an identifier (null allowed), component parameters, a stack of components (level
// -1 first; stackFails makes it throw "not supported"), global data, a database, credentials (or a
// refusal, as the validation context refuses them), the error messages it was shown and the
// objects it manages.
class TestContext final : public UnusedContext {
    KESTREL_CLASS(TestContext, kNoPool)

    static TestContext* make(const char16_t* identifier = nullptr);

    const char16_t* identifier = nullptr;
    Ptr<iPropertyCollection> parameters;
    std::vector<Ptr<iComponentInfo>> stack;
    bool stackFails = false;
    Ptr<iDataTree> globalData;
    Ptr<TestDatabase> database;
    Ptr<CountedObject> credentials;
    bool refuseCredentials = false;
    std::vector<std::u16string> errors;
    std::vector<Ptr<CountedObject>> managed;

    const char16_t* getContextIdentifier() const override { return identifier; }
    const iPropertyCollection* getComponentParameters() const override;
    iDataTree* getGlobalData() const override { return globalData.get(); }
    CountedObject* createManagedObject(const char* classTagName, const char16_t*) override;
    void debugMessageError(const char16_t* first, const char16_t* second) override;
    iServerConfigAndDB* _getServerConfigAndDB() override;
    iComponentInfo* _getParentComponentInfo(int level) override;
    Object* _getCredentials(bool) const override;

private:
    TestContext() = default;
    TestContext(const TestContext&) = default;
    ~TestContext() override = default;
};

}  // namespace kestrel::test
