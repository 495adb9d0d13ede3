// kestrel::iServerConfigAndDBCache: the base of the one process-wide object that keeps server
// configuration and component database data between runs, and the holder of that object.
#pragma once

#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

namespace kestrel {

class AutoCriticalSection;

// The run environment derives its cache from this class and stores its one object with
// SetComponentDBCache; the programs drop it with ClearCache when they shut down. The object is
// shared by counted references, so a holder obtained before ClearCache stays valid after it.
//
// "Veltrane.data.iServerConfigAndDBCache"; abstract.
class iServerConfigAndDBCache : public virtual CountedObject {
    KESTREL_CLASS(iServerConfigAndDBCache, kAbstract)

    // Releases the held object; nothing is held afterwards.
    static void ClearCache();

protected:
    iServerConfigAndDBCache() = default;
    // Throws "Unable to clone iServerConfigAndDBCache".
    iServerConfigAndDBCache(const iServerConfigAndDBCache& other);
    iServerConfigAndDBCache& operator=(const iServerConfigAndDBCache&) = delete;
    ~iServerConfigAndDBCache() override;

    // For the implementing class: keeps cache (counted before the previous object is released).
    static void SetComponentDBCache(iServerConfigAndDBCache* cache);
    // For the class and its friends: cache receives a counted reference to the held object, or none.
    static void GetServerConfigAndDBCache(Ptr<iServerConfigAndDBCache>& cache);

    // The class-wide holder and its lock, built on first use.
    static Ptr<iServerConfigAndDBCache>& m_dbCache();
    static AutoCriticalSection& m_cs();
};

}  // namespace kestrel
