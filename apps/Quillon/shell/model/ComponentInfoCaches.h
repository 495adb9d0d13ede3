// CComponentInfoCaches: the top-level component definitions kept per server, parallel to the
// server list by index, and the rule of which definitions are kept.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

// Each server's cache maps a component name or path (A-Z folded) to its definition and holds at
// most kMaxEntries of them; only the maker's own components (a "Registrant" that begins with
// "Veltrane", A-Z folded) are kept. Entries are never refreshed; a change of the primary server
// swaps or empties caches. UI thread only.
class CComponentInfoCaches {
public:
    static constexpr std::uint32_t kMaxEntries = 20;
    using Cache = kestrel::HashMapNoCase<kestrel::WideString, kestrel::Ptr<kestrel::iComponentInfo>>;

    // The cached definition, or null; an index without a cache has none.
    kestrel::iComponentInfo* Find(std::uint32_t server, const char16_t* name) const;
    // Keeps the definition under the name when the rule admits it and the server's cache (made
    // here when missing) has room; true when it was kept.
    bool Store(std::uint32_t server, const char16_t* name, kestrel::iComponentInfo* component);
    // The number of definitions kept for the server.
    std::uint32_t GetCount(std::uint32_t server) const;
    // How many servers have a cache slot (from index 0 on).
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_caches.size()); }
    // Exchanges the caches of two servers (a further server becoming the primary).
    void Swap(std::uint32_t first, std::uint32_t second);
    // Empties one server's cache, or every one.
    void Clear(std::uint32_t server);
    void ClearAll();

    // Whether the component's "Registrant" parameter begins with "Veltrane" (A-Z folded).
    static bool IsCacheable(const kestrel::iComponentInfo& component);

private:
    Cache& CacheAt(std::uint32_t server);
    std::vector<Cache> m_caches;
};
