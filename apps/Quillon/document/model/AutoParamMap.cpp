// CAutoParamMap: the automatic parameters asked for and added.
#include "document/model/AutoParamMap.h"

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"

std::u16string CAutoParamMap::key(const char16_t* name) {
    std::u16string folded(name != nullptr ? name : u"");
    for (char16_t& unit : folded) {
        unit = kestrel::foldAscii(unit);
    }
    return folded;
}

void CAutoParamMap::Ensure(const char16_t* name, const Adder& add) {
    const std::u16string folded = key(name);
    if (m_entries.count(folded) != 0) {
        return;
    }
    Entry entry;
    entry.name = name != nullptr ? name : u"";
    entry.added = add(entry.name.c_str());
    m_entries[folded] = entry;
}

bool CAutoParamMap::Update(const Adder& add) {
    bool changed = false;
    for (auto& item : m_entries) {
        Entry& entry = item.second;
        if (entry.added) {
            continue;
        }
        bool added = false;
        if (!kestrel::guardedCatch(u"CWyvNetDoc", u"UpdateAutoParams", [&] { added = add(entry.name.c_str()); })) {
            return changed;
        }
        if (added) {
            entry.added = true;
            changed = true;
        }
    }
    return changed;
}

bool CAutoParamMap::Has(const char16_t* name) const { return m_entries.count(key(name)) != 0; }

bool CAutoParamMap::IsAdded(const char16_t* name) const {
    const auto found = m_entries.find(key(name));
    return found != m_entries.end() && found->second.added;
}
