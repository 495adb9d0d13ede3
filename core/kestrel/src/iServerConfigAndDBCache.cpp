// kestrel::iServerConfigAndDBCache: the process-wide server-configuration cache holder.
#include "kestrel/iServerConfigAndDBCache.h"

#include "kestrel/Class.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"iServerConfigAndDBCache";

}  // namespace

KESTREL_DEFINE_CLASS(iServerConfigAndDBCache, "Veltrane.data.iServerConfigAndDBCache", CountedObject)

// Whatever is still held at process end is released when this holder is destroyed.
Ptr<iServerConfigAndDBCache>& iServerConfigAndDBCache::m_dbCache() {
    static Ptr<iServerConfigAndDBCache> held;
    return held;
}

// Never destroyed: the holder above may still take it while the process ends.
AutoCriticalSection& iServerConfigAndDBCache::m_cs() {
    static AutoCriticalSection* const lock = new AutoCriticalSection();
    return *lock;
}

iServerConfigAndDBCache::iServerConfigAndDBCache(const iServerConfigAndDBCache& other) : CountedObject(other) {
    throw Exception(u"Unable to clone iServerConfigAndDBCache");
}

iServerConfigAndDBCache::~iServerConfigAndDBCache() = default;

void iServerConfigAndDBCache::ClearCache() {
    guarded(kClass, u"ClearCache", [] {
        Ptr<iServerConfigAndDBCache> dropped;
        {
            Guard<AutoCriticalSection> lock(m_cs());
            dropped = std::move(m_dbCache());
        }
        // Released outside the lock: the object's own clean-up may take other locks.
    });
}

void iServerConfigAndDBCache::SetComponentDBCache(iServerConfigAndDBCache* cache) {
    guarded(kClass, u"SetComponentDBCache", [&] {
        Ptr<iServerConfigAndDBCache> incoming(cache);
        {
            Guard<AutoCriticalSection> lock(m_cs());
            std::swap(incoming, m_dbCache());
        }
    });
}

void iServerConfigAndDBCache::GetServerConfigAndDBCache(Ptr<iServerConfigAndDBCache>& cache) {
    guarded(kClass, u"GetServerConfigAndDBCache", [&] {
        Ptr<iServerConfigAndDBCache> held;
        {
            Guard<AutoCriticalSection> lock(m_cs());
            held = m_dbCache();
        }
        cache = std::move(held);
    });
}

}  // namespace kestrel
