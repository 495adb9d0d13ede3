// The launch options and clear options of a run, and the cache list of a run from a component.
#pragma once

#include "connection/model/RunRequest.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

// The launch options as property-list XML, in the order the server reads them. previousJobId is the
// document's last job (the pool id of a pooled run; the marker of a new job when empty).
void BuildLaunchOptions(const RunRequest& request, const char16_t* previousJobId, const char16_t* clientTempFolder,
                        kestrel::Array<unsigned char>& bytes);
kestrel::Ptr<kestrel::iPropertyCollection> MakeLaunchOptions(const RunRequest& request, const char16_t* previousJobId,
                                                             const char16_t* clientTempFolder);

// What the server may keep of the previous job when it is cleared for this run.
kestrel::Ptr<kestrel::iPropertyCollection> MakeClearOptions(const RunRequest& request);
// The clear-job worker's options: only the caches to keep.
kestrel::Ptr<kestrel::iPropertyCollection> MakeClearJobOptions(const kestrel::Array<kestrel::WideString>& cacheIds);

// A run from a component does not reuse the component's own cache: its id (A to Z folded, first
// match) leaves the list, and a list left empty becomes the one text "None", so that the server
// keeps no cache rather than all of them.
void RemoveOwnCacheId(kestrel::Array<kestrel::WideString>& cacheIds, const char16_t* ownCheckpointId);
