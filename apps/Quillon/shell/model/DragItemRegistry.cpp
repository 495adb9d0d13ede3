// CDragItemRegistry: tokens of dragged items and their strict parsing.
#include "DragItemRegistry.h"

namespace {

constexpr char16_t kDragTokenPrefix[] = u"vlt-drag:";
constexpr std::uint32_t kDragTokenPrefixLength = 9;
// A 64-bit number has at most 20 digits; longer texts are refused before any arithmetic.
constexpr std::uint32_t kDragTokenMaxDigits = 19;

}  // namespace

CDragItemRegistry& CDragItemRegistry::Instance() {
    static CDragItemRegistry registry;
    return registry;
}

kestrel::WideString CDragItemRegistry::Register(const std::vector<ComponentDefStruct>& records) {
    const std::uint64_t id = m_next++;
    m_entries.push_back(Entry{id, records});
    char16_t digits[kDragTokenMaxDigits + 1] = {};
    std::uint32_t first = kDragTokenMaxDigits;
    for (std::uint64_t rest = id; rest > 0 && first > 0; rest /= 10) {
        digits[--first] = static_cast<char16_t>(u'0' + rest % 10);
    }
    kestrel::WideString token(kDragTokenPrefix);
    token += digits + first;
    return token;
}

std::uint64_t CDragItemRegistry::ParseToken(const kestrel::WideString& token) {
    const std::uint32_t length = token.getLength();
    if (length <= kDragTokenPrefixLength || length > kDragTokenPrefixLength + kDragTokenMaxDigits) {
        return 0;
    }
    const char16_t* text = token.c_str();
    for (std::uint32_t i = 0; i < kDragTokenPrefixLength; ++i) {
        if (text[i] != kDragTokenPrefix[i]) {
            return 0;
        }
    }
    std::uint64_t id = 0;
    for (std::uint32_t i = kDragTokenPrefixLength; i < length; ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') {
            return 0;
        }
        id = id * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    return id;
}

const std::vector<ComponentDefStruct>* CDragItemRegistry::Find(const kestrel::WideString& token) const {
    const std::uint64_t id = ParseToken(token);
    for (const Entry& entry : m_entries) {
        if (id != 0 && entry.id == id) {
            return &entry.records;
        }
    }
    return nullptr;
}

void CDragItemRegistry::Release(const kestrel::WideString& token) {
    const std::uint64_t id = ParseToken(token);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (id != 0 && it->id == id) {
            m_entries.erase(it);
            return;
        }
    }
}
