// CValidationContext, the context that scripts run under when no job runs.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/iContext.h"
#include "zqParser/LazyRandom.h"

namespace kestrel {
struct iParameterCollection;
}

// Parameter scripts in the designer and a component's automatic display-name script run under this
// context: it answers for the component's parameters and the global properties, draws random numbers
// and carries its own identifier, and refuses everything that needs a running job (managed objects,
// connections, credentials, the component runner, client messages) with "This method is not
// supported for validation". Other libraries make it by the tag kestrel::kValidationContextClassTag.
//
// The parameter collection is not counted: it must outlive the context's use of it.
class CValidationContext : public kestrel::iContext {
    KESTREL_CLASS(CValidationContext, kestrel::kNoPool)

    // A new identifier (a braced GUID) and a generator seeded from it, so that two contexts draw
    // different sequences.
    CValidationContext();
    // Contexts are not copied: "Cannot clone CValidationContext".
    CValidationContext(const CValidationContext& other);
    CValidationContext& operator=(const CValidationContext&) = delete;

    // The pointer only; no reference is taken.
    void setParameters(kestrel::iParameterCollection* parameters);
    // Takes a reference on the new collection and lets the old one go; null clears.
    void setGlobalProperties(kestrel::iPropertyCollection* properties);
    // Borrowed.
    kestrel::iPropertyCollection* getGlobalProperties() const;
    // The context has no component database: accepted and ignored.
    void setComponentDB(kestrel::CountedObject* database);

    // ---- kestrel::iContext
    kestrel::iDataTree* getGlobalData() const override;
    kestrel::iDataRecord* getLocalData() const override;
    kestrel::CountedObject* findManagedObject(const char* classTagName, const char16_t* key) override;
    kestrel::CountedObject* createManagedObject(const char* classTagName, const char16_t* key) override;
    void relinquishManagedObject(const kestrel::CountedObject* object) override;
    std::uint32_t getRandom(std::uint32_t bound) override;
    // No parameters: "Context component parameters are not defined".
    const kestrel::iPropertyCollection* getComponentParameters() const override;
    const kestrel::iPropertyCollection* findComponentParameters() const override;
    void sendMessageToClient(const char16_t* text) override;
    bool isDebugging() const override;
    void debugMessage(const char16_t* first, const char16_t* second) override;
    void debugMessageError(const char16_t* first, const char16_t* second) override;
    void debugBreak(const char16_t* first, const char16_t* second) override;
    kestrel::JobHealthStatus getJobHealthStatus() override;
    // The output is left as it was.
    void getCookies(const char16_t* url, kestrel::iPropertyCollection* cookies) const override;
    const kestrel::iComponentInfo* getComponentInfo() const override;
    const kestrel::iComponentInfo* findComponentInfo() const override;
    const char16_t* getContextIdentifier() const override;
    const char16_t* getInternalLocatorEndpoint() const override;
    kestrel::iComponentInfo* _getComponentInfo() override;
    kestrel::iPropertyCollection* _getComponentParameters() override;
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override;
    kestrel::iComponentRunner* _getComponentRunner() override;
    std::uint32_t _getNumberOfComponentInfoLevels() const override;
    kestrel::iComponentInfo* _getParentComponentInfo(int level) override;
    kestrel::Object* _getCredentials(bool flag) const override;
    void findData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& data) override;
    bool findResourceByName(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& resource) const override;
    kestrel::iConnection* _getConnection(const kestrel::ClassTag& tag, const char16_t* name) override;
    kestrel::iConnection* _findConnection(const kestrel::ClassTag& tag, const char16_t* name) override;
    void _registerConnection(const kestrel::ClassTag& tag, kestrel::iConnection* connection) override;
    void _releaseConnection(const kestrel::ClassTag& tag, const char16_t* name) override;
    void _clearConnections() override;
    kestrel::iHttpCookieStore* _getCookieStore() const override;
    // Paths are taken as they are: there is no job folder to resolve them against.
    bool locateAbsolutePath(const char16_t* path, kestrel::WideString& absolutePath) override;
    bool locateAbsolutePathList(const char16_t* path, std::uint32_t count,
                                kestrel::Array<kestrel::WideString>& paths) override;
    void constructAbsolutePath(const char16_t* path, kestrel::WideString& absolutePath) override;
    bool setupTrivaultRedirect(kestrel::WideString& redirect, const char16_t* url,
                               kestrel::iHttpCookieStore* cookies) const override;
    void _addRef(kestrel::CountedObject* object) override;
    void onPoll() override;
    void onFinalize() override;
    // A local file copy, overwriting the destination; false when it cannot be made.
    bool copyURL(const char16_t* source, const char16_t* destination) override;
    // As copyURL; a remote source (a URL with a scheme) with the first, second or output collection
    // given is refused, as that needs the job's server connection.
    bool copyURLEx(const char16_t* source, const char16_t* destination, const kestrel::iPropertyCollection* first,
                   const kestrel::iPropertyCollection* second, const kestrel::iPropertyCollection* third,
                   kestrel::iPropertyCollection* out) const override;
    // The component's parameters become the context's and their collection's context this one; no
    // component clears them. The record is not used.
    void _pushComponentInfo(kestrel::iComponentInfo* info, kestrel::iDataRecord* record) override;
    // Clears the collection's context; the parameters stay.
    void _popComponentInfo() override;

protected:
    ~CValidationContext() override;

private:
    kestrel::iParameterCollection* m_parameters = nullptr;
    kestrel::Ptr<kestrel::iPropertyCollection> m_globalProperties;
    kestrel::WideString m_contextIdentifier;
    zqLazyRandom m_random;
};
