// The identity and shortcut state of a component or subprotocol: GUIDs, names and shortcut flags.
//
// The state lives in ordinary parameters of the component's parameter collection, so it travels
// with the component through its binary and XML forms; these functions are the one place where
// those parameter names are bound to their meaning.
//
// A protocol is reached through its iComponentInfo (getAs, which throws NotImplementedException for
// an object without one). A null protocol or component, or one without a parameter collection, is
// answered as if nothing were there: getters give false, empty text or null, setters do nothing.
// Parameters declared here are declared through the component's setParameter with flags 0. Boolean
// flags are stored as the integer 1 or 0.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

struct iComponentInfo;
struct iProtocolInfo;
struct iPropertyCollection;

// ---- The parameter values of a component or protocol; null for a null argument.
iPropertyCollection* GetPropertyCollection(iComponentInfo* component);
const iPropertyCollection* GetPropertyCollection(const iComponentInfo* component);
iPropertyCollection* GetPropertyCollection(iProtocolInfo* protocol);
const iPropertyCollection* GetPropertyCollection(const iProtocolInfo* protocol);

// ---- Names
WideString GetName(const iProtocolInfo* protocol);
WideString GetName(const iComponentInfo* component);
void SetName(iProtocolInfo* protocol, const char16_t* name);
void SetName(iComponentInfo* component, const char16_t* name);
// The component's display name; empty without a parameter collection.
WideString GetDisplayName(const iProtocolInfo* protocol);
// Sets "ComponentDisplayName", declared when absent; empty text is stored as it is.
void SetDisplayName(iProtocolInfo* protocol, const char16_t* name);
void SetDisplayNameProperty(iPropertyCollection* collection, iComponentInfo* component, const char16_t* name);

// ---- GUIDs
// A new random GUID: "{", 8-4-4-4-12 upper-case hexadecimal digits, "}", 38 characters.
WideString CreateNewComponentGuid();
// "ComponentGUID"; empty when absent.
WideString GetComponentGuid(const iProtocolInfo* protocol);
WideString GetComponentGuidProperty(const iPropertyCollection* collection);
// Sets "ComponentGUID" when the text is not empty and the parameter exists; it is never declared
// or cleared here.
void SetComponentGuid(iProtocolInfo* protocol, const char16_t* guid);
void SetComponentGuidProperty(iPropertyCollection* collection, const char16_t* guid);
// "OriginalComponentGUID", the GUID of the protocol this one was copied or made from; empty when
// absent.
WideString GetOriginalComponentGuid(const iProtocolInfo* protocol);
WideString GetOriginalComponentGuidProperty(const iPropertyCollection* collection);
// Declares "OriginalComponentGUID" when absent, then removes it when the text is empty and
// removeIfEmpty is set, else stores the text (possibly empty).
void SetOriginalComponentGuid(iProtocolInfo* protocol, const char16_t* guid, bool removeIfEmpty);
void SetOriginalComponentGuid(iComponentInfo* component, const char16_t* guid, bool removeIfEmpty);
void SetOriginalComponentGuidProperty(iPropertyCollection* collection, iComponentInfo* component,
                                      const char16_t* guid, bool removeIfEmpty);

// ---- Shortcut flags, read. A flag is set when its parameter is present and true.
// "ByReference": a shortcut to a protocol stored elsewhere.
bool GetByReference(const iProtocolInfo* protocol);
bool GetByReference(const iComponentInfo* component);
// "ByLocalReference": a shortcut to another subprotocol of the same document.
bool GetByLocalReferenceProperty(const iPropertyCollection* collection);
// "SubProtocolMadeLinkIntoCopy": a shortcut turned into a local copy.
bool GetMadeLinkIntoCopy(const iProtocolInfo* protocol);
bool GetMadeLinkIntoCopy(const iComponentInfo* component);
// "ByReference" when it is true, else "SubProtocolMadeLinkIntoCopy".
bool IsSubprotocolShortcut(const iProtocolInfo* protocol);
// "ByLocalReference" of the protocol's collection.
bool IsInternalSubprotocolShortcut(const iProtocolInfo* protocol);
// For an internal shortcut, its "ComponentGUID" into guid and true; otherwise guid is left alone.
bool GetInternalSubprotocolShortcutGuid(const iProtocolInfo* protocol, WideString& guid);
// Whether "OriginalComponentGUID" is present, whatever its value.
bool WasSubprotocolShortcut(const iProtocolInfo* protocol);
// Whether the protocol is an internal shortcut that has "OriginalComponentGUID"; that text then goes
// into guid.
bool WasSubprotocolShortcut(const iProtocolInfo* protocol, WideString& guid);

// ---- Shortcut flags, written. Each sets its flag to 1 or 0, declaring it when absent, except that
// false with removeWhenFalse removes it (and declares nothing).
void SetByReference(iProtocolInfo* protocol, bool value, bool removeWhenFalse);
void SetByReference(iComponentInfo* component, bool value, bool removeWhenFalse);
void SetMadeLinkIntoCopy(iProtocolInfo* protocol, bool value, bool removeWhenFalse);
void SetMadeLinkIntoCopy(iComponentInfo* component, bool value, bool removeWhenFalse);
void SetSubprotocolModified(iProtocolInfo* protocol, bool value, bool removeWhenFalse);
void SetSubprotocolModified(iComponentInfo* component, bool value, bool removeWhenFalse);
// Off removes "ByLocalReference". On sets it to 1 (declared when absent) and removes "ByReference"
// and "SubProtocolMadeLinkIntoCopy": a local shortcut is never also a shortcut to a stored protocol
// or a made copy. Nothing happens when the collection or the component is null.
void SetByLocalReference(iProtocolInfo* protocol, bool on);
void SetByLocalReferenceProperty(iPropertyCollection* collection, iComponentInfo* component, bool on);

// ---- Sticky notes: "Protocol Sticky Notes" becomes a text array of the notes, in order.
void SetProtocolComments(iProtocolInfo* protocol, const Array<WideString>& notes);

// ---- Repairs
// Renames an internal shortcut named "SubProtocol" (A-Z in any case) to "Local Shortcut"; whether it
// did.
bool FixInternalSubprotocolShortcutName(iProtocolInfo* protocol);
// A subprotocol made from a shortcut into a local copy, and not changed since ("SubProtocolModified"
// absent or false, "ByReference" absent or false), becomes a shortcut again; whether it did.
bool FixSubprotocolShortcutCopy(iProtocolInfo* protocol);

}  // namespace kestrel
