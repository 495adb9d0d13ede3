// The properties of a client-side component as the dispatchers read them (a missing property reads
// as empty, false or no items), and the wildcards of their file lists.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace clientcomponent {

kestrel::WideString textOf(const kestrel::iPropertyCollection& component, const char16_t* name);
kestrel::Array<kestrel::WideString> textsOf(const kestrel::iPropertyCollection& component, const char16_t* name);
kestrel::Array<int> integersOf(const kestrel::iPropertyCollection& component, const char16_t* name);
bool booleanOf(const kestrel::iPropertyCollection& component, const char16_t* name);

// Whether the name matches the pattern of a server's file list: "*" any run of characters, "?" one,
// the letters A-Z in either case. The work grows with the product of the two lengths at most, so a
// pattern of many stars never holds the client up.
bool MatchesWildcard(const char16_t* name, const char16_t* pattern);

}  // namespace clientcomponent
