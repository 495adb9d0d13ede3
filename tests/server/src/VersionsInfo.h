// The information of all versions of a component at once (version -1 of GetComponentVersionsInfo
// and SetComponentVersionsInfo), read and written with the suite's XML reader and writer.
#pragma once

#include <optional>
#include <string>

#include "StandIn/Scenario.h"

namespace standin {

// A property list: one property per version, named by its number, holding that version's
// information document as bytes; "HasWritePermission"; and the item's own information. Nothing
// when the document cannot be made.
std::optional<std::string> allVersionsInfo(const Component& component);

// Applies such a list: a version's comments ("RegistrationComments" of the document under its
// number) go into that version's information, "Registrant" becomes the owner, anything else
// ("RegistrationTags", "Owner Access Only") is kept as the item's own information. False, nothing
// changed, when the document cannot be read or names a version the component does not have.
bool applyAllVersionsInfo(Component& component, const std::string& document);

// The lock the item's registration tags record ("GA Version;<n>" and "Locked By;<user>"): the
// public version and the holder; nothing for an item without both.
struct LockTags {
    int publicVersion = 0;
    std::string lockedBy;
};
std::optional<LockTags> lockOf(const Component& component);

}  // namespace standin
