// kestrel::ComponentInfoCache: the process's one component definition cache, as an object of its own
// class so that clearing the class pools empties it.
#pragma once

#include <cstdint>

#include "kestrel/Class.h"
#include "kestrel/ComponentLookupCache.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrelCore/AllocBase.h"

namespace kestrel {

class ComponentInfoCache final : public Object {
public:
    // "\"Veltrane.data.ComponentInfoCache\"": the double quotes are part of the name, which keeps it
    // apart from any class that a registration file or a message could name.
    static const ClassTagDecl& Tag();
    static Class& m_class();
    static LeakDetector& m_leakDetector();
    // Throws "It is invalid to create an interface instance: %hs": the process has one cache.
    static Object* newInstance();
    // The one cache, built on first use and never destroyed, so that definitions released from exit
    // handlers still find it.
    static ComponentInfoCache& instance();

    ComponentInfoCache(const ComponentInfoCache&) = delete;
    ComponentInfoCache& operator=(const ComponentInfoCache&) = delete;

    // See util::findCachedComponentInfo.
    Ptr<iComponentInfo> find(const char16_t* componentPath, iComponentInfoProvider& provider);
    // Drops every entry and the definitions it holds.
    void clear();

    const ClassTag& getClassTag() const override;
    Class& getClass() const override;

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override;

private:
    ComponentInfoCache() = default;
    ~ComponentInfoCache() override;

    ComponentLookupCache<iComponentInfo, iComponentInfoProvider> m_cache;
};

}  // namespace kestrel
