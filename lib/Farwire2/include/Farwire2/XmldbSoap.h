// CXmldbSoap: the client of the server's component database: folders, components and their
// versions, data objects, the per-user folder, component information for the protocol reader (with
// a per-client cache), calculable properties, icons, users and package operations.
#pragma once

#include <memory>

#include "Farwire2/SoapBase.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfoProvider.h"

class NameValuePairArray;
namespace kestrel {
struct iComponentInfo;
struct iPropertyCollection;
}  // namespace kestrel

class CXmldbSoap : public CSoapBase, public kestrel::iComponentInfoProvider {
    KESTREL_CLASS(CXmldbSoap, kestrel::kNoPool)

public:
    // Bit 0 of the flags of GetComponentVersion and GetComponentXML: the form of the XML wanted.
    static constexpr int NotCompressed = 0;
    static constexpr int Compressed = 1;

    using Texts = kestrel::Array<kestrel::WideString>;
    using Bytes = kestrel::Array<unsigned char>;
    using TextMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>;

    // On its own settings, loaded from the locator endpoint.
    CXmldbSoap(const char16_t* endpoint, const char16_t* sessionId, const char16_t* locatorEndpoint);
    // On its own copy of the settings.
    CXmldbSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    // Refused: "Unable to clone CXmldbSoap".
    CXmldbSoap(const CXmldbSoap& other);
    ~CXmldbSoap() override;

    // ---- Folders and components. Server paths are the server's own text, passed on unchanged.
    void CreateFolder(const char16_t* folder);
    void DeleteFolder(const char16_t* folder, bool checkCanDeleteAll);
    void MoveFolder(const char16_t* oldLocation, const char16_t* newLocation);
    void MoveComponent(const char16_t* oldLocation, const char16_t* newLocation);
    void GetFolderNames(const char16_t* folder, Texts& names);
    bool GetCategoryNames(const char16_t* folder, Texts& names);
    void GetComponentNames(const char16_t* folder, Texts& names);
    void GetProtocolNames(const char16_t* folder, Texts& names);
    // The folder's state as plain XML, whichever form travelled.
    void GetFolderStateTree(const char16_t* folder, Bytes& xml);
    // The folder's contents as text; "Method not supported on this server" before any call when the
    // server does not list "GetXMLDBFolderContents".
    void GetFolderContents(const char16_t* folder, bool bit0, kestrel::WideString& contents);
    void FindComponentPath(const char16_t* componentName, kestrel::WideString& fullPath);
    // True when the server knows a path for the name.
    bool FindComponent(const char16_t* componentName, kestrel::WideString& fullPath);
    void GetComponentOwner(const char16_t* componentName, kestrel::WideString& owner);
    void GetComponentStateInfo(const char16_t* componentName, const char16_t* key, kestrel::WideString& state);
    // As GetComponentStateInfo, but a failure is logged and leaves the text as it was.
    void FindComponentStateInfo(const char16_t* componentName, const char16_t* key, kestrel::WideString& state);
    // Registers the component XML in the folder, compressed where the server offers it; the
    // protocol version is 1 unless the server says otherwise. passThrough sends the bytes unchanged.
    void RegisterComponent(const char16_t* folder, Bytes componentXml, kestrel::WideString& newGuid,
                           int& protocolVersion, bool passThrough);
    void UnRegisterComponent(const char16_t* fullComponentPath);

    // ---- Versions
    void GetComponentVersions(const char16_t* componentName, kestrel::Array<int>& versions);
    // The version asked (-1: the server's choice) in the form the flags ask for, whichever form
    // travelled; the XML is left as it was when the answer carries none.
    void GetComponentVersion(const char16_t* componentName, int version, int flags, int& versionOut,
                             kestrel::WideString& fullName, Bytes& xml);
    // GetComponentVersion with the version in and out; true.
    bool GetComponentXML(const char16_t* componentName, int flags, int& version, Bytes& xml);
    // The top level of the component's XML, always plain.
    void GetComponentTopLevelXML(const char16_t* componentName, int version, Bytes& xml);
    void GetComponentVersionsInfo(const char16_t* componentName, int version,
                                  kestrel::Ptr<kestrel::iPropertyCollection>& info);
    void SetComponentVersionsInfo(const char16_t* componentName, int version, kestrel::iPropertyCollection* info);

    // ---- Stamp, data objects, per-user folder, hardware address
    void GetLastModifiedStamp(const char16_t* category, int& stamp);
    void GetDataObject(const char16_t* name, Bytes& xml);
    void SaveDataObject(const char16_t* name, const Bytes& xml);
    bool DoesDataObjectExist(const char16_t* name);
    // The stored object read as a property collection; no stored bytes leave the pointer as it was.
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection);
    void GetUserFolder(int flags, Bytes& data);
    void SetUserFolder(int flags, const Bytes& data);
    // Empty when the server cannot be reached or refuses.
    void GetHWAddress(kestrel::WideString& address);

    // ---- Component information
    // Reads the component (top level only, plain; else its full compressed XML, the version in and
    // out) with the protocol reader, this client resolving its references. False, the information
    // untouched, when nothing could be read; never throws.
    bool GetComponentInfo(const char16_t* componentName, int& version, bool topLevelOnly,
                          kestrel::Ptr<kestrel::iComponentInfo>& info, int referenceFlags,
                          bool shareLocalReferences, bool keepShortcutCopies);
    // The reader's callback: the cached information while caching is on, else a read. A failed read
    // leaves the pointer as the caller passed it.
    void findComponentInfo(const char16_t* componentName, kestrel::Ptr<kestrel::iComponentInfo>& info,
                           int flags) override;
    // "Not Implemented", always.
    void findComponentInfoAndPath(const char16_t* componentName, kestrel::Ptr<kestrel::iComponentInfo>& info,
                                  kestrel::WideString& resolvedPath, int flags) override;
    // A change of the switch empties the cache.
    void EnableComponentInfoCaching(bool on);

    // ---- Calculable properties, icons, users
    void GetCalculableProperties(Texts& properties);
    void FindComponentsForCalculableProperty(const char16_t* propertyName, Texts& componentNames);
    // One property per category, its value the list of the category's calculable properties.
    void GetCalculablePropertiesByCategory(kestrel::iPropertyCollection* categories);
    void GetIcons(int flags, Texts& icons);
    void GetUserNames(Texts& userNames);

    // ---- Packages, read rights, upload to another server. Each throws "<operation> method is not
    // supported on <endpoint>" before any call when the server does not list the operation.
    void RegisterPackageComponent(const char16_t* folder, const char16_t* packageName, Bytes componentXml,
                                  kestrel::WideString& guid, int& registered, int flags);
    void UnregisterPackageComponent(const char16_t* folder, const char16_t* packageName, int flags);
    void CreatePackageFolder(const char16_t* folder, const char16_t* packageName, int flags);
    bool CanReadComponent(const char16_t* componentName, int flags);
    // The header values (one value each) travel to the server, which makes the upload; they never
    // reach a trace or a message.
    void UploadComponentToRemoteQNServer(const char16_t* componentName, const char16_t* targetHost,
                                         const char16_t* targetFilePath, const TextMap& headerValues, int flags);

protected:
    void ListMethods(MethodMap& methods) const override;
    // The 28 operations every component database offers.
    void GetDefaultMethods(MethodMap& methods) const override;
    // One pair per header, its value as the only item, bound to the current SOAP context.
    void BuildHeaderList(const TextMap& headerValues, NameValuePairArray& pairs) const;

private:
    // The component-information cache with its own lock (XmldbSoapSupport.h).
    struct ComponentInfoCache;

    CXmldbSoap();
    void initializeStructure();
    // Payload compression is wanted unless the server's HTTP layer compresses the traffic.
    bool payloadCompressionWanted() const;
    // The session and structure checks of the call frame, for the work done before its call.
    void checkReady() const;
    // "<operation> method is not supported on <endpoint>" unless the server lists the operation.
    void requireMethod(const char16_t* operation, const char16_t* format);
    // Reads the bytes with a new protocol reader; false when the reader rejects them.
    bool readComponent(const Bytes& xml, bool compressed, int referenceFlags, bool shareLocalReferences,
                       bool keepShortcutCopies, kestrel::Ptr<kestrel::iComponentInfo>& info);

    std::unique_ptr<ComponentInfoCache> m_cache;
};
