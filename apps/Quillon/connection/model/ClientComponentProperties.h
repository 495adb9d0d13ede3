// The properties of a client-side component as the dispatchers read them: a missing property reads
// as empty, false or no items.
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

}  // namespace clientcomponent
