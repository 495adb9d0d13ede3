// The identity and shortcut helpers: GUIDs, names and shortcut flags kept in component parameters.
#include "Xylem/ComponentIdentity.h"
#include "XylemCommon.h"

#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// The help texts the parameters are declared with.
constexpr const char16_t* kHelpOriginalGuid = u"OriginalComponentGUID";
constexpr const char16_t* kHelpDisplayName = u"Display Name";
constexpr const char16_t* kHelpByReference = u"By Ref";
constexpr const char16_t* kHelpByLocalReference = u"By Local Reference";
constexpr const char16_t* kHelpMadeLinkIntoCopy = u"Subprotocol Made Link Into Copy";
constexpr const char16_t* kHelpSubprotocolModified = u"Subprotocol Modified";
constexpr const char16_t* kHelpStickyNotes = u"Protocol Sticky Notes";

using kestrel::xylem_common::componentOf;

const iProperty* findIn(const iPropertyCollection* collection, const char16_t* name) {
    return collection == nullptr ? nullptr : collection->find(name);
}

bool flagOf(const iPropertyCollection* collection, const char16_t* name) {
    const iProperty* property = findIn(collection, name);
    return property != nullptr && property->getValue().getBoolean();
}

// The text value of the property; empty when it is absent.
WideString textOf(const iPropertyCollection* collection, const char16_t* name) {
    WideString text;
    if (const iProperty* property = findIn(collection, name); property != nullptr) {
        property->getValue().getString(text);
    }
    return text;
}

// The property, declared through the component when absent and then looked up afresh; null when
// it still cannot be found.
iProperty* findOrDeclare(iPropertyCollection& collection, iComponentInfo& component, const char16_t* name,
                         const char16_t* type, const char16_t* help) {
    if (iProperty* property = collection.find(name); property != nullptr) {
        return property;
    }
    component.setParameter(name, type, 0, help, nullptr);
    return collection.find(name);
}

void storeFlag(iProperty& property, bool value) { property.setValue(IntegerValue(value ? 1 : 0)); }

// The one rule of the three shortcut flags that a caller may ask to remove when false.
void writeFlag(iPropertyCollection* collection, iComponentInfo* component, const char16_t* name,
               const char16_t* help, bool value, bool removeWhenFalse) {
    if (collection == nullptr || component == nullptr) {
        return;
    }
    if (!value && removeWhenFalse) {
        collection->remove(name);
        return;
    }
    if (iProperty* property = findOrDeclare(*collection, *component, name, VLT_BoolType, help); property != nullptr) {
        storeFlag(*property, value);
    }
}

using kestrel::xylem_common::isEmpty;

}  // namespace

// ---- Collection access

iPropertyCollection* GetPropertyCollection(iComponentInfo* component) {
    return guarded(u"GetPropertyCollection",
                   [&] { return component == nullptr ? nullptr : component->getParameterValues(); });
}

const iPropertyCollection* GetPropertyCollection(const iComponentInfo* component) {
    return guarded(u"GetPropertyCollection",
                   [&] { return component == nullptr ? nullptr : component->getParameterValues(); });
}

iPropertyCollection* GetPropertyCollection(iProtocolInfo* protocol) {
    return guarded(u"GetPropertyCollection", [&] { return GetPropertyCollection(componentOf(protocol)); });
}

const iPropertyCollection* GetPropertyCollection(const iProtocolInfo* protocol) {
    return guarded(u"GetPropertyCollection", [&] { return GetPropertyCollection(componentOf(protocol)); });
}

// ---- Names

WideString GetName(const iComponentInfo* component) {
    return guarded(u"GetName", [&] { return component == nullptr ? WideString() : WideString(component->getName()); });
}

WideString GetName(const iProtocolInfo* protocol) {
    return guarded(u"GetName", [&] { return GetName(componentOf(protocol)); });
}

void SetName(iComponentInfo* component, const char16_t* name) {
    guarded(u"SetName", [&] {
        if (component != nullptr) {
            component->setName(name);
        }
    });
}

void SetName(iProtocolInfo* protocol, const char16_t* name) {
    guarded(u"SetName", [&] { SetName(componentOf(protocol), name); });
}

WideString GetDisplayName(const iProtocolInfo* protocol) {
    return guarded(u"GetDisplayName", [&] {
        const iComponentInfo* component = componentOf(protocol);
        if (component == nullptr || component->getParameterValues() == nullptr) {
            return WideString();
        }
        return WideString(component->getDisplayName());
    });
}

void SetDisplayNameProperty(iPropertyCollection* collection, iComponentInfo* component, const char16_t* name) {
    guarded(u"SetDisplayNameProperty", [&] {
        if (collection == nullptr || component == nullptr) {
            return;
        }
        iProperty* property =
            findOrDeclare(*collection, *component, VLT_ComponentDisplayName, VLT_StringType, kHelpDisplayName);
        if (property != nullptr) {
            property->setValue(name);
        }
    });
}

void SetDisplayName(iProtocolInfo* protocol, const char16_t* name) {
    guarded(u"SetDisplayName", [&] {
        iComponentInfo* component = componentOf(protocol);
        SetDisplayNameProperty(GetPropertyCollection(component), component, name);
    });
}

// ---- GUIDs

WideString CreateNewComponentGuid() {
    return guarded(u"CreateNewComponentGuid", [&] {
        WideString guid;
        util::newGuidText(guid);
        return guid;
    });
}

WideString GetComponentGuidProperty(const iPropertyCollection* collection) {
    return guarded(u"GetComponentGuidProperty", [&] { return textOf(collection, VLT_ComponentGUID); });
}

WideString GetComponentGuid(const iProtocolInfo* protocol) {
    // The name its callers have always seen in the error log.
    return guarded(u"GetSubprotocolGuid", [&] { return GetComponentGuidProperty(GetPropertyCollection(protocol)); });
}

void SetComponentGuidProperty(iPropertyCollection* collection, const char16_t* guid) {
    guarded(u"SetComponentGuidProperty", [&] {
        if (collection == nullptr || isEmpty(guid)) {
            return;
        }
        if (iProperty* property = collection->find(VLT_ComponentGUID); property != nullptr) {
            property->setValue(guid);
        }
    });
}

void SetComponentGuid(iProtocolInfo* protocol, const char16_t* guid) {
    guarded(u"SetComponentGuid", [&] { SetComponentGuidProperty(GetPropertyCollection(protocol), guid); });
}

WideString GetOriginalComponentGuidProperty(const iPropertyCollection* collection) {
    return guarded(u"GetOriginalComponentGuidProperty", [&] { return textOf(collection, VLT_OriginalComponentGUID); });
}

WideString GetOriginalComponentGuid(const iProtocolInfo* protocol) {
    return guarded(u"GetOriginalComponentGuid",
                   [&] { return GetOriginalComponentGuidProperty(GetPropertyCollection(protocol)); });
}

void SetOriginalComponentGuidProperty(iPropertyCollection* collection, iComponentInfo* component,
                                      const char16_t* guid, bool removeIfEmpty) {
    guarded(u"SetOriginalComponentGuidProperty", [&] {
        if (collection == nullptr || component == nullptr) {
            return;
        }
        iProperty* property =
            findOrDeclare(*collection, *component, VLT_OriginalComponentGUID, VLT_StringType, kHelpOriginalGuid);
        if (isEmpty(guid) && removeIfEmpty) {
            collection->remove(VLT_OriginalComponentGUID);
        } else if (property != nullptr) {
            property->setValue(guid);
        }
    });
}

void SetOriginalComponentGuid(iComponentInfo* component, const char16_t* guid, bool removeIfEmpty) {
    guarded(u"SetOriginalComponentGuid", [&] {
        SetOriginalComponentGuidProperty(GetPropertyCollection(component), component, guid, removeIfEmpty);
    });
}

void SetOriginalComponentGuid(iProtocolInfo* protocol, const char16_t* guid, bool removeIfEmpty) {
    guarded(u"SetOriginalComponentGuid", [&] { SetOriginalComponentGuid(componentOf(protocol), guid, removeIfEmpty); });
}

// ---- Shortcut flags, read

bool GetByReference(const iComponentInfo* component) {
    return guarded(u"GetByReference", [&] { return flagOf(GetPropertyCollection(component), VLT_ByReference); });
}

bool GetByReference(const iProtocolInfo* protocol) {
    return guarded(u"GetByReference", [&] { return GetByReference(componentOf(protocol)); });
}

bool GetByLocalReferenceProperty(const iPropertyCollection* collection) {
    return guarded(u"GetByLocalReferenceProperty", [&] { return flagOf(collection, VLT_ByLocalReference); });
}

bool GetMadeLinkIntoCopy(const iComponentInfo* component) {
    return guarded(u"GetMadeLinkIntoCopy",
                   [&] { return flagOf(GetPropertyCollection(component), VLT_SubProtocolMadeLinkIntoCopy); });
}

bool GetMadeLinkIntoCopy(const iProtocolInfo* protocol) {
    return guarded(u"GetMadeLinkIntoCopy", [&] { return GetMadeLinkIntoCopy(componentOf(protocol)); });
}

bool IsSubprotocolShortcut(const iProtocolInfo* protocol) {
    return guarded(u"IsSubprotocolShortcut", [&] {
        const iPropertyCollection* collection = GetPropertyCollection(protocol);
        return flagOf(collection, VLT_ByReference) || flagOf(collection, VLT_SubProtocolMadeLinkIntoCopy);
    });
}

bool IsInternalSubprotocolShortcut(const iProtocolInfo* protocol) {
    return guarded(u"IsInternalSubprotocolShortcut",
                   [&] { return GetByLocalReferenceProperty(GetPropertyCollection(protocol)); });
}

bool GetInternalSubprotocolShortcutGuid(const iProtocolInfo* protocol, WideString& guid) {
    return guarded(u"GetInternalSubprotocolShortcutGuid", [&] {
        const iPropertyCollection* collection = GetPropertyCollection(protocol);
        if (!flagOf(collection, VLT_ByLocalReference)) {
            return false;
        }
        guid = textOf(collection, VLT_ComponentGUID);
        return true;
    });
}

bool WasSubprotocolShortcut(const iProtocolInfo* protocol) {
    return guarded(u"WasSubprotocolShortcut", [&] {
        return findIn(GetPropertyCollection(protocol), VLT_OriginalComponentGUID) != nullptr;
    });
}

bool WasSubprotocolShortcut(const iProtocolInfo* protocol, WideString& guid) {
    return guarded(u"WasSubprotocolShortcut", [&] {
        const iPropertyCollection* collection = GetPropertyCollection(protocol);
        const iProperty* original = findIn(collection, VLT_OriginalComponentGUID);
        if (original == nullptr || !flagOf(collection, VLT_ByLocalReference)) {
            return false;
        }
        original->getValue().getString(guid);
        return true;
    });
}

// ---- Shortcut flags, written

void SetByReference(iComponentInfo* component, bool value, bool removeWhenFalse) {
    guarded(u"SetByReference", [&] {
        writeFlag(GetPropertyCollection(component), component, VLT_ByReference, kHelpByReference, value,
                  removeWhenFalse);
    });
}

void SetByReference(iProtocolInfo* protocol, bool value, bool removeWhenFalse) {
    guarded(u"SetByReference", [&] { SetByReference(componentOf(protocol), value, removeWhenFalse); });
}

void SetMadeLinkIntoCopy(iComponentInfo* component, bool value, bool removeWhenFalse) {
    guarded(u"SetMadeLinkIntoCopy", [&] {
        writeFlag(GetPropertyCollection(component), component, VLT_SubProtocolMadeLinkIntoCopy, kHelpMadeLinkIntoCopy,
                  value, removeWhenFalse);
    });
}

void SetMadeLinkIntoCopy(iProtocolInfo* protocol, bool value, bool removeWhenFalse) {
    guarded(u"SetMadeLinkIntoCopy", [&] { SetMadeLinkIntoCopy(componentOf(protocol), value, removeWhenFalse); });
}

void SetSubprotocolModified(iComponentInfo* component, bool value, bool removeWhenFalse) {
    guarded(u"SetSubprotocolModified", [&] {
        writeFlag(GetPropertyCollection(component), component, VLT_SubProtocolModified, kHelpSubprotocolModified,
                  value, removeWhenFalse);
    });
}

void SetSubprotocolModified(iProtocolInfo* protocol, bool value, bool removeWhenFalse) {
    guarded(u"SetSubprotocolModified", [&] { SetSubprotocolModified(componentOf(protocol), value, removeWhenFalse); });
}

void SetByLocalReferenceProperty(iPropertyCollection* collection, iComponentInfo* component, bool on) {
    guarded(u"SetByLocalReferenceProperty", [&] {
        if (collection == nullptr || component == nullptr) {
            return;
        }
        if (!on) {
            collection->remove(VLT_ByLocalReference);
            return;
        }
        iProperty* property =
            findOrDeclare(*collection, *component, VLT_ByLocalReference, VLT_BoolType, kHelpByLocalReference);
        if (property != nullptr) {
            storeFlag(*property, true);
        }
        collection->remove(VLT_ByReference);
        collection->remove(VLT_SubProtocolMadeLinkIntoCopy);
    });
}

void SetByLocalReference(iProtocolInfo* protocol, bool on) {
    guarded(u"SetByLocalReference", [&] {
        iComponentInfo* component = componentOf(protocol);
        SetByLocalReferenceProperty(GetPropertyCollection(component), component, on);
    });
}

// ---- Sticky notes

void SetProtocolComments(iProtocolInfo* protocol, const Array<WideString>& notes) {
    guarded(u"SetProtocolComments", [&] {
        iComponentInfo* component = componentOf(protocol);
        iPropertyCollection* collection = GetPropertyCollection(component);
        if (collection == nullptr) {
            return;
        }
        iProperty* property =
            findOrDeclare(*collection, *component, VLT_ProtocolStickyNotes, VLT_StringType, kHelpStickyNotes);
        if (property != nullptr) {
            property->setValue(StringArrayValue(notes));
        }
    });
}

// ---- Repairs

bool FixInternalSubprotocolShortcutName(iProtocolInfo* protocol) {
    return guarded(u"FixInternalSubprotocolShortcutName", [&] {
        iComponentInfo* component = componentOf(protocol);
        if (!GetByLocalReferenceProperty(GetPropertyCollection(component)) ||
            !WideString(component->getName()).equalsNoCase(u"SubProtocol")) {
            return false;
        }
        component->setName(u"Local Shortcut");
        return true;
    });
}

bool FixSubprotocolShortcutCopy(iProtocolInfo* protocol) {
    return guarded(u"FixSubprotocolShortcutCopy", [&] {
        iComponentInfo* component = componentOf(protocol);
        iPropertyCollection* collection = GetPropertyCollection(component);
        if (collection == nullptr || !flagOf(collection, VLT_SubProtocolMadeLinkIntoCopy) ||
            flagOf(collection, VLT_SubProtocolModified) || flagOf(collection, VLT_ByReference)) {
            return false;
        }
        storeFlag(*collection->find(VLT_SubProtocolMadeLinkIntoCopy), false);
        if (iProperty* byReference = collection->find(VLT_ByReference); byReference != nullptr) {
            storeFlag(*byReference, true);
        } else {
            component->setParameter(VLT_ByReference, VLT_BoolType, 0, kHelpByReference, nullptr);
            collection->define(VLT_ByReference, IntegerValue(1), 0);
        }
        return true;
    });
}

}  // namespace kestrel
