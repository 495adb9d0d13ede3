// The execution context of a running component or script (iContext).
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iComponentInfo;
struct iComponentRunner;
struct iConnection;
struct iDataRecord;
struct iDataTree;
struct iHttpCookieStore;
struct iPropertyCollection;
struct iServerConfigAndDB;

// The health of the context's job; the values are the job host's.
enum JobHealthStatus : std::int32_t {};

// The class tag of the parameter library's validation context: the context in which parameter
// scripts run when no job does.
inline constexpr char kValidationContextClassTag[] = "Veltrane.data.ValidationContext";

// Keeps a stack of component definitions and records: ContextParamsPushPop pushes one when it is
// built and pops it when it goes. A context without a job (the designer's validation context)
// refuses the job's operations with an error.
struct iContext : public virtual CountedObject {
    VLT_INTERFACE(iContext)

    virtual iDataTree* getGlobalData() const = 0;
    // The current record.
    virtual iDataRecord* getLocalData() const = 0;
    // Null when there is none.
    virtual CountedObject* findManagedObject(const char* classTagName, const char16_t* key) = 0;
    virtual CountedObject* createManagedObject(const char* classTagName, const char16_t* key) = 0;
    virtual void relinquishManagedObject(const CountedObject* object) = 0;
    virtual std::uint32_t getRandom(std::uint32_t bound) = 0;
    virtual const iPropertyCollection* getComponentParameters() const = 0;
    // Null when there are none.
    virtual const iPropertyCollection* findComponentParameters() const = 0;
    virtual void sendMessageToClient(const char16_t* text) = 0;
    virtual bool isDebugging() const = 0;
    virtual void debugMessage(const char16_t* first, const char16_t* second) = 0;
    virtual void debugMessageError(const char16_t* first, const char16_t* second) = 0;
    virtual void debugBreak(const char16_t* first, const char16_t* second) = 0;
    virtual JobHealthStatus getJobHealthStatus() = 0;
    virtual void getCookies(const char16_t* url, iPropertyCollection* cookies) const = 0;
    virtual const iComponentInfo* getComponentInfo() const = 0;
    // Null when there is none.
    virtual const iComponentInfo* findComponentInfo() const = 0;
    virtual const char16_t* getContextIdentifier() const = 0;
    virtual const char16_t* getInternalLocatorEndpoint() const = 0;
    virtual iComponentInfo* _getComponentInfo() = 0;
    virtual iPropertyCollection* _getComponentParameters() = 0;
    virtual iServerConfigAndDB* _getServerConfigAndDB() = 0;
    virtual iComponentRunner* _getComponentRunner() = 0;
    virtual std::uint32_t _getNumberOfComponentInfoLevels() const = 0;
    virtual iComponentInfo* _getParentComponentInfo(int level) = 0;
    virtual Object* _getCredentials(bool flag) const = 0;
    virtual void findData(const char16_t* name, Ptr<iPropertyCollection>& data) = 0;
    virtual bool findResourceByName(const char16_t* name, Ptr<iPropertyCollection>& resource) const = 0;
    // Connections are kept by class tag and name.
    virtual iConnection* _getConnection(const ClassTag& tag, const char16_t* name) = 0;
    // Null when there is none.
    virtual iConnection* _findConnection(const ClassTag& tag, const char16_t* name) = 0;
    virtual void _registerConnection(const ClassTag& tag, iConnection* connection) = 0;
    virtual void _releaseConnection(const ClassTag& tag, const char16_t* name) = 0;
    virtual void _clearConnections() = 0;
    virtual iHttpCookieStore* _getCookieStore() const = 0;
    virtual bool locateAbsolutePath(const char16_t* path, WideString& absolutePath) = 0;
    virtual bool locateAbsolutePathList(const char16_t* path, std::uint32_t count, Array<WideString>& paths) = 0;
    virtual void constructAbsolutePath(const char16_t* path, WideString& absolutePath) = 0;
    virtual bool setupTrivaultRedirect(WideString& redirect, const char16_t* url, iHttpCookieStore* cookies) const = 0;
    virtual void _addRef(CountedObject* object) = 0;
    virtual void onPoll() = 0;
    virtual void onFinalize() = 0;
    virtual bool copyURL(const char16_t* source, const char16_t* destination) = 0;
    virtual bool copyURLEx(const char16_t* source, const char16_t* destination, const iPropertyCollection* first,
                           const iPropertyCollection* second, const iPropertyCollection* third,
                           iPropertyCollection* out) const = 0;
    virtual void _pushComponentInfo(iComponentInfo* info, iDataRecord* record) = 0;
    virtual void _popComponentInfo() = 0;
};

}  // namespace kestrel
