// CProtocolNodeProperties: the protocol-level settings and subprotocol states that a protocol node
// keeps as parameters of its component, read, normalised and written without the diagram.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iPropertyCollection;
}  // namespace kestrel

// What a refresh leaves in the node's members.
struct ProtocolNodeSettings {
    int scale = 100;
    bool autoLayout = true;
    bool ownerAccessOnly = false;
    // The stored sticky notes of the protocol itself, as their list of texts.
    kestrel::Array<kestrel::WideString> stickyNotes;
};

// The state of a subprotocol, taken only from its properties.
enum class SubprotocolState { Copy, Shortcut, LinkMadeIntoCopy, LinkMadeIntoCopyModified, InternalShortcut };

class CProtocolNodeProperties {
public:
    // Fails with "Protocol revision (%d) indicates an incompatible format exported from a newer
    // version of the product." when "ComponentRevision" is above the newest format this client
    // reads (790); a missing property counts as 0.
    static void ValidateComponentRevision(const kestrel::iPropertyCollection* parameters);

    // A protocol without an icon text shows the protocol node's.
    static void EnsureProtocolIcon(kestrel::iComponentInfo* component);

    // Checks the revision, then reads the protocol settings, making the parameters that are missing
    // (the scale moved from the old "ProtocolScale" form, which is removed). Null component: "Cannot
    // dereference a NULL pointer".
    static void Refresh(kestrel::iComponentInfo* component, ProtocolNodeSettings& out);

    // A boolean parameter's value; false when it is missing or null.
    static bool GetBool(const kestrel::iComponentInfo* component, const char16_t* name);
    // Writes the value only where the parameter exists; true when it did.
    static bool SetExistingBool(kestrel::iComponentInfo* component, const char16_t* name, bool value);
    // Writes the value, making the boolean parameter with the description first when missing.
    static void SetBool(kestrel::iComponentInfo* component, const char16_t* name, const char16_t* description,
                        bool value);
    // Writes "ProtocolScale2" when it exists; true when it did.
    static bool SaveScale(kestrel::iComponentInfo* component, int scale);

    // Whether "Protocol Options" lists the option (A-Z folded); false when missing.
    static bool HasOption(const kestrel::iComponentInfo* component, const char16_t* option);
    // Replaces the whole option list by ["Owner Access Only"] or by nothing, where it exists.
    static void SetOwnerAccessOnly(kestrel::iComponentInfo* component, bool ownerAccessOnly);
    // Sets "ProcessingOrder", making the text parameter when missing.
    static void SetProcessingOrder(kestrel::iComponentInfo* component, const char16_t* order);

    // The state the properties hold (internal shortcut first, then the shortcut flag, then the copy
    // flags).
    static SubprotocolState StateOf(const kestrel::iComponentInfo* component);
};
