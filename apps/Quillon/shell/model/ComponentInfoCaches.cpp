// CComponentInfoCaches: per-server caches of top-level component definitions.
#include "shell/model/ComponentInfoCaches.h"

#include <utility>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"

kestrel::iComponentInfo* CComponentInfoCaches::Find(std::uint32_t server, const char16_t* name) const {
    if (server >= m_caches.size()) {
        return nullptr;
    }
    const auto found = m_caches[server].find(name);
    return found != m_caches[server].end() ? found->getValue().get() : nullptr;
}

bool CComponentInfoCaches::Store(std::uint32_t server, const char16_t* name, kestrel::iComponentInfo* component) {
    if (component == nullptr || !IsCacheable(*component)) {
        return false;
    }
    Cache& cache = CacheAt(server);
    if (cache.getCount() >= kMaxEntries) {
        return false;
    }
    const auto found = cache.find(name);
    if (found != cache.end()) {
        found->getValue() = component;
    } else {
        cache.put(kestrel::WideString(name), kestrel::Ptr<kestrel::iComponentInfo>(component));
    }
    return true;
}

std::uint32_t CComponentInfoCaches::GetCount(std::uint32_t server) const {
    return server < m_caches.size() ? m_caches[server].getCount() : 0;
}

void CComponentInfoCaches::Swap(std::uint32_t first, std::uint32_t second) {
    CacheAt(first);
    CacheAt(second);
    std::swap(m_caches[first], m_caches[second]);
}

void CComponentInfoCaches::Clear(std::uint32_t server) {
    if (server < m_caches.size()) {
        m_caches[server].clear();
    }
}

void CComponentInfoCaches::ClearAll() {
    for (Cache& cache : m_caches) {
        cache.clear();
    }
}

bool CComponentInfoCaches::IsCacheable(const kestrel::iComponentInfo& component) {
    const kestrel::iPropertyCollection* parameters = component.getParameterValues();
    const kestrel::iProperty* registrant = parameters != nullptr ? parameters->find(VLT_Registrant) : nullptr;
    if (registrant == nullptr) {
        return false;
    }
    kestrel::WideString text;
    registrant->getValue().getString(text);
    static constexpr char16_t kMaker[] = u"Veltrane";
    return text.getLength() >= kestrel::textLength(kMaker) &&
           kestrel::compareNoCase(text.c_str(), kMaker, kestrel::textLength(kMaker));
}

CComponentInfoCaches::Cache& CComponentInfoCaches::CacheAt(std::uint32_t server) {
    while (m_caches.size() <= server) {
        m_caches.emplace_back(31);
    }
    return m_caches[server];
}
