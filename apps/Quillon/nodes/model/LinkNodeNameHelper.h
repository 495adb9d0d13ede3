// CLinkNodeNameHelper: which parameters give a node its name, and the automatic display name built
// from their values.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

// One process-wide object, built on first use and read on the UI thread only. The tables are keyed
// by component name and by component GUID (exact, case matters); a component may name its own
// parameters in "ComponentAutoDisplayName" as parameter(name) references.
class CLinkNodeNameHelper {
public:
    static CLinkNodeNameHelper& GetInstance();

    // The parameters that drive the node's name: those of its own "ComponentAutoDisplayName", else
    // the first of the table entry found by its display name, else by its GUID.
    bool IsAutoRenameComponent(const kestrel::iComponentInfo* component, const char16_t* displayName,
                               const char16_t* guid, kestrel::Array<kestrel::WideString>& names) const;
    static bool FindAutoDisplayParam(const kestrel::iComponentInfo* component, kestrel::Array<kestrel::WideString>& names);
    static void ExtractParameters(const char16_t* text, kestrel::Array<kestrel::WideString>& names);
    // A name the user gave wins; else the component's own display name when it names its parameters;
    // else the name from the value of the table entry's parameter (by component name, else GUID).
    bool GetAutoDisplayName(const kestrel::iComponentInfo* component, const char16_t* componentName,
                            const char16_t* guid, kestrel::WideString& name) const;
    static void CreateNameFromParamValue(const char16_t* value, kestrel::WideString& name);
    // Trimmed, cut at the first line end, at most 30 characters.
    static void AdjustForDisplay(kestrel::WideString& name);

private:
    CLinkNodeNameHelper();
    const char16_t* lookUp(const char16_t* byName, const char16_t* byGuid) const;
};
