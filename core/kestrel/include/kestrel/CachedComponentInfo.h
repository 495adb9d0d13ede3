// kestrel::util::findCachedComponentInfo: component definitions found by path through a provider,
// kept by the process for the rest of the wall-clock second.
#pragma once

#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"

namespace kestrel::util {

// The definition of the component at the path, asking the provider (findComponentInfo with flags 0)
// when the cache has no entry for it; null when the provider has none, and that answer is kept
// too. Entries are keyed by the exact path alone, whichever provider filled them, and all of them
// go when the second changes or the class pools are cleared. The caller gets a reference of its
// own, so the definition outlives a clearing by another thread.
Ptr<iComponentInfo> findCachedComponentInfo(const char16_t* componentPath, iComponentInfoProvider& provider);

}  // namespace kestrel::util
