// The process's component definition cache, its class object and util::findCachedComponentInfo.
#include "ComponentInfoCache.h"

#include "kestrel/CachedComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// The cache has no pool: clearing the class pools empties the cache instead, and no pooled object
// is counted for it.
class ComponentInfoCacheClass final : public ClassImp<ComponentInfoCache> {
public:
    ComponentInfoCacheClass() : ClassImp<ComponentInfoCache>(false) { setClass(this); }

    std::uint32_t ClearPool(bool) override {
        ComponentInfoCache::instance().clear();
        return 0;
    }
};

}  // namespace

const ClassTagDecl& ComponentInfoCache::Tag() {
    static const ClassTagDecl* const tag = new ClassTagDecl("\"Veltrane.data.ComponentInfoCache\"");
    return *tag;
}

Class& ComponentInfoCache::m_class() {
    static ComponentInfoCacheClass* const instance = new ComponentInfoCacheClass();
    return *instance;
}

LeakDetector& ComponentInfoCache::m_leakDetector() {
    static LeakDetector detector(Tag().getName());
    return detector;
}

Object* ComponentInfoCache::newInstance() { throwInvalidInstance(Tag()); }

ComponentInfoCache& ComponentInfoCache::instance() {
    static ComponentInfoCache* const cache = new ComponentInfoCache();
    return *cache;
}

ComponentInfoCache::~ComponentInfoCache() = default;

Ptr<iComponentInfo> ComponentInfoCache::find(const char16_t* componentPath, iComponentInfoProvider& provider) {
    return m_cache.find(componentPath, provider);
}

void ComponentInfoCache::clear() { m_cache.clear(); }

const ClassTag& ComponentInfoCache::getClassTag() const { return Tag(); }

Class& ComponentInfoCache::getClass() const { return m_class(); }

void* ComponentInfoCache::_SeekClassIdentity(const ClassTag& tag) const {
    return tag == Tag() ? partAddress(this) : Object::_SeekClassIdentity(tag);
}

namespace util {

Ptr<iComponentInfo> findCachedComponentInfo(const char16_t* componentPath, iComponentInfoProvider& provider) {
    return guarded(u"util", u"findCachedComponentInfo",
                   [&] { return ComponentInfoCache::instance().find(componentPath, provider); });
}

}  // namespace util

}  // namespace kestrel
