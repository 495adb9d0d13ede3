// The parameter names that the system reserves for a component's own settings, and the tests that
// tell a component's implementation parameters from the parameters its author defined.
#pragma once

#include "kestrel/iParameter.h"

namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// Static tests that component parameters and the designer share. Names compare with only A-Z
// folded; a null name is no reserved name.
class CImplementationOptions {
public:
    // The option bits of a reserved name.
    enum Option : int {
        kObsolete = 1,       // kept from older component definitions
        kErrorHandling = 2,  // error-handling settings
        kInformation = 4,    // descriptive information about the component
        kDebug = 8,          // the debug port expressions
        kRuntime = 16,       // run-time settings
    };

    // The name's option bits ANDed with the mask; 0 for a null or unreserved name. Never fails.
    static int HasParameterOption(const char16_t* name, int mask);
    static bool IsObsolete(const char16_t* name);
    static bool IsErrorHandling(const char16_t* name);
    static bool IsInformation(const char16_t* name);
    static bool IsDebug(const char16_t* name);
    static bool IsRuntime(const char16_t* name);
    // Whether the name has bit 1, 2, 4 or 8 (a run-time setting alone is not internal).
    static bool isInternal(const char16_t* name);
    // Whether the name is one of the nine implementation-parameter names ("ComponentHelp",
    // "ComponentGUID", "DerivedFrom", ...).
    static bool IsImplParam(const char16_t* name);

    // For a parameter of the name whose defining component is ownGuid, held by parent (or none):
    // whether another component type defined it, or it has an implementation name. The component's
    // GUID is componentGuid, or when that is null or empty the parent's "ComponentGUID". A parameter
    // defined by the second special GUID is not foreign to a component of the first.
    static bool isBaseImpl(const char16_t* name, const char16_t* ownGuid, const char16_t* componentGuid,
                           const kestrel::iPropertyCollection* parent);
    // isBaseImpl's first part: whether another component type defined the parameter.
    static bool isForeignDefinition(const char16_t* ownGuid, const char16_t* componentGuid,
                                    const kestrel::iPropertyCollection* parent);
    // userImpl 1: true; -1: isBaseImpl; anything else: false.
    static bool isImplementation(kestrel::UserImplState userImpl, const char16_t* name, const char16_t* ownGuid,
                                 const char16_t* componentGuid, const kestrel::iPropertyCollection* parent);
    // Marked so explicitly (user implementation 1), or unmarked (-1), defined by the protocol or
    // subprotocol type and a base implementation parameter.
    static bool isUIImpl(kestrel::iParameter& parameter);
    // The first parameter of the collection, by position, of the type "LinkAliasParameterType" whose
    // value as text equals the name (A-Z folded; null and empty alike); null when none.
    static kestrel::iProperty* findAliasedProperty(const kestrel::iPropertyCollection& collection,
                                                   const char16_t* name);
};
