// kestrel::XMLContext: the reader's options and the objects shared by the handlers of one read.
#include "Xylem/XMLContext.h"

#include "Xylem/SubprotocolInfoTable.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// Carries the settings of one read together with the objects its handlers pass between them.
// Setters fill in the options before or between reads, and the flattening and reference settings
// are stored as given or slightly widened. The component table appears at the first mapping and
// answers later lookups by guid. Clear drops the objects and leaves the options, so one context
// can serve several reads.
KESTREL_DEFINE_CLASS(XMLContext, "Veltrane.XMLContext", Object)

namespace {

constexpr const char16_t* kClass = u"XMLContext";

}  // namespace

XMLContext::XMLContext() { AddToLeakDetector(); }

XMLContext::XMLContext(const XMLContext& other)
    : Object(other),
      m_componentInfoMap(other.m_componentInfoMap),
      m_shareLocalReferences(other.m_shareLocalReferences),
      m_keepShortcutCopies(other.m_keepShortcutCopies),
      m_objectMap(other.m_objectMap),
      m_object(other.m_object),
      m_secret(other.m_secret),
      m_allowDecryption(other.m_allowDecryption),
      m_provider(other.m_provider),
      m_referenceResolutionFlags(other.m_referenceResolutionFlags),
      m_flatteningMode(other.m_flatteningMode),
      m_missingValue(other.m_missingValue),
      m_padAttributes(other.m_padAttributes) {
    // The destructor takes the object off the leak detector, so a copy has to be entered too or
    // the two calls would not balance.
    AddToLeakDetector();
}

// Assigns field by field, so a new option has to be added here and in the copy constructor, or
// copies lose it silently. The leak detector is not called, because the target was entered when it
// was constructed.
XMLContext& XMLContext::operator=(const XMLContext& other) {
    if (this != &other) {
        m_componentInfoMap = other.m_componentInfoMap;
        m_shareLocalReferences = other.m_shareLocalReferences;
        m_keepShortcutCopies = other.m_keepShortcutCopies;
        m_objectMap = other.m_objectMap;
        m_object = other.m_object;
        m_secret = other.m_secret;
        m_allowDecryption = other.m_allowDecryption;
        m_provider = other.m_provider;
        m_referenceResolutionFlags = other.m_referenceResolutionFlags;
        m_flatteningMode = other.m_flatteningMode;
        m_missingValue = other.m_missingValue;
        m_padAttributes = other.m_padAttributes;
    }
    return *this;
}

XMLContext::~XMLContext() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void XMLContext::SetFlatteningMode(bool mode, const char16_t* missingValueText) {
    m_flatteningMode = mode;
    // A null text is stored as an empty one.
    m_missingValue = missingValueText != nullptr ? missingValueText : u"";
}

void XMLContext::SetReferenceResolutionHandling(int mode, iComponentInfoProvider* provider) {
    m_provider = provider;
    m_referenceResolutionFlags = mode;
    // Widens the mode to include what it depends on. A mode of 0x02 meets the mask 0x3A and gains
    // the argument flag. The second test reads the widened field, not the caller's mode, so keep
    // the two in this order.
    if ((m_referenceResolutionFlags & 0x3A) != 0) {
        m_referenceResolutionFlags |= kResolveArgumentReferences;
    }
    if ((m_referenceResolutionFlags & 0x45) != 0) {
        m_referenceResolutionFlags |= kResolveComponentReferences;
    }
}

void XMLContext::SetEncryptionSecret(const char* secret) { m_secret = secret != nullptr ? secret : ""; }

void XMLContext::SetComponentInfoMap(CSubprotocolInfoTable* map) { m_componentInfoMap = map; }

bool XMLContext::GetMappedComponentInfo(const char16_t* guid, iComponentList*& components,
                                        iConnectionList*& connections) const {
    bool found = false;
    guardedCatch(kClass, u"GetMappedComponentInfo", [&] {
        // With no table yet the lookup is skipped, the answer is false and the two output pointers
        // are left as the caller set them.
        found = m_componentInfoMap.get() != nullptr && m_componentInfoMap->GetComponentInfo(guid, components, connections);
    });
    return found;
}

bool XMLContext::MapComponentInfo(const char16_t* guid, iComponentList* components, iConnectionList* connections) {
    bool added = false;
    guardedCatch(kClass, u"MapComponentInfo", [&] {
        // The table is made at the first mapping, unless SetComponentInfoMap has already supplied
        // one, which is then added to.
        if (m_componentInfoMap.get() == nullptr) {
            m_componentInfoMap = CSubprotocolInfoTable::newInstance();
        }
        added = m_componentInfoMap->AddComponentInfo(guid, components, connections);
    });
    return added;
}

void XMLContext::Clear() {
    guardedCatch(kClass, u"Clear", [&] {
        // The secret, the flags, the provider and the flattening settings stay as they are.
        m_objectMap = nullptr;
        m_object = nullptr;
        m_componentInfoMap = nullptr;
    });
}

}  // namespace kestrel
