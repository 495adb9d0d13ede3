// kestrel::XMLContext, the state handed to every element handler while a "vlt:" document is read.
#pragma once

#include "Xylem/SubprotocolInfoTable.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"

namespace kestrel {

struct iComponentInfoProvider;

// Which references the reader resolves through the component-info provider; the writers keep the
// same bits as their keep-references flags.
enum XMLReferenceResolution : int {
    kResolveArgumentValues = 0x01,
    kResolveHelpTexts = 0x02,
    kResolveComponentHelpValues = 0x04,
    kResolveEnablingScripts = 0x08,
    kResolveValidationScripts = 0x10,
    kResolveLegalValuesScripts = 0x20,
    kResolveArgumentReferences = 0x40,
    kResolveComponentReferences = 0x80,
};

// The object being filled, the reader's options and the map of shared subprotocol networks seen so
// far. Embedded in the reader entry object or built on the stack by a handler that reads a nested
// object; copies share the counted members.
//
// "Veltrane.XMLContext".
class XMLContext : public Object {
    KESTREL_CLASS(XMLContext, kNoPool)

    XMLContext();
    XMLContext(const XMLContext& other);
    XMLContext& operator=(const XMLContext& other);
    ~XMLContext() override;

    bool GetShareLocalReferences() const { return m_shareLocalReferences; }
    void SetShareLocalReferences(bool share) { m_shareLocalReferences = share; }
    bool GetKeepShortcutCopies() const { return m_keepShortcutCopies; }
    void SetKeepShortcutCopies(bool keep) { m_keepShortcutCopies = keep; }
    bool GetAllowDecryption() const { return m_allowDecryption; }
    void SetAllowDecryption(bool allow) { m_allowDecryption = allow; }
    bool GetPadAttributes() const { return m_padAttributes; }
    void SetPadAttributes(bool pad) { m_padAttributes = pad; }
    bool GetFlatteningMode() const { return m_flatteningMode; }
    // The missing-value text fills the gaps of flattened rows.
    void SetFlatteningMode(bool mode, const char16_t* missingValueText);
    const StringValue& GetMissingValueString() const { return m_missingValue; }

    int GetReferenceResolutionFlags() const { return m_referenceResolutionFlags; }
    iComponentInfoProvider* GetComponentInfoProvider() const { return m_provider; }
    // Sets the flags to the mode and adds what the marked kinds need: resolving a reference inside a
    // text needs the referenced argument (0x40), and resolving an argument needs its component (0x80).
    void SetReferenceResolutionHandling(int mode, iComponentInfoProvider* provider);

    // The key text of password values in property lists; null empties it.
    const char* GetEncryptionSecret() const { return m_secret.c_str() != nullptr ? m_secret.c_str() : ""; }
    void SetEncryptionSecret(const char* secret);

    // Each setter takes a reference to the new object (null allowed) and drops the old one.
    CSubprotocolInfoTable* GetComponentInfoMap() const { return m_componentInfoMap.get(); }
    void SetComponentInfoMap(CSubprotocolInfoTable* map);
    CountedObject* GetCountedObject() const { return m_object.get(); }
    void SetCountedObject(CountedObject* object) { m_object = object; }
    iPropertyCollection* GetObjectMap() const { return m_objectMap.get(); }
    void SetObjectMap(iPropertyCollection* map) { m_objectMap = map; }

    // The lists of the internal shortcut with that GUID (A-Z folded), seen earlier in the document:
    // true with both pointers (no reference added); false, with the out arguments untouched, when
    // the GUID is not mapped. Never throws: a failure is logged and answered false.
    bool GetMappedComponentInfo(const char16_t* guid, iComponentList*& components,
                                iConnectionList*& connections) const;
    // Maps the GUID to both lists (the map keeps a reference to each); false when the GUID is mapped
    // already, or, logged, for a null list or an empty GUID.
    bool MapComponentInfo(const char16_t* guid, iComponentList* components, iConnectionList* connections);

    // Drops the object map, the current object and the component-info map; the options stay.
    void Clear();

private:
    Ptr<CSubprotocolInfoTable> m_componentInfoMap;
    bool m_shareLocalReferences = false;
    bool m_keepShortcutCopies = true;
    Ptr<iPropertyCollection> m_objectMap;
    Ptr<CountedObject> m_object;
    NarrowString m_secret;
    bool m_allowDecryption = true;
    iComponentInfoProvider* m_provider = nullptr;
    int m_referenceResolutionFlags = 254;
    bool m_flatteningMode = false;
    StringValue m_missingValue;
    bool m_padAttributes = false;
};

}  // namespace kestrel
