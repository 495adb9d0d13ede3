// The captions, instructions and help pages of the parent-parameter and property link dialogs by
// the form they are opened in.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace linkdialogs {

struct Texts {
    const char16_t* caption;
    const char16_t* instruction;
    const char16_t* helpTopic;
};

// The parent-parameter dialog: initialising a parameter from a parent parameter, or promoting a
// group or a single parameter to the parent.
Texts ParentParameterTexts(bool initializeUsing, bool group);

enum class PropertyLink : std::int32_t { Global = 0, Data = 1, Script = 2 };
Texts PropertyLinkTexts(PropertyLink kind);

// The candidate a list selects for the chosen name: the last one equal to it (A-Z folded), else
// the first.
std::uint32_t ChosenCandidate(const kestrel::Array<kestrel::WideString>& candidates, const kestrel::WideString& chosen);

}  // namespace linkdialogs
