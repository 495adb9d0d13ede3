// The sorted text list and its prefix hits.
#include "lists/model/SearchableList.h"

#include <algorithm>
#include <vector>

#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CSearchableList";

// Code unit by code unit; a null text before every other, a prefix before its longer texts.
bool sortsBefore(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.isNull() || b.isNull()) {
        return a.isNull() && !b.isNull();
    }
    const char16_t* x = a.c_str();
    const char16_t* y = b.c_str();
    for (; *x != 0 && *x == *y; ++x, ++y) {
    }
    return *x < *y;
}

char16_t foldAtoZ(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

bool beginsWith(const char16_t* text, const char16_t* seed) {
    for (; *seed != 0; ++text, ++seed) {
        if (*text == 0 || foldAtoZ(*text) != foldAtoZ(*seed)) {
            return false;
        }
    }
    return true;
}

bool isEmpty(const char16_t* text) { return text == nullptr || *text == 0; }

}  // namespace

CSearchableList::CSearchableList(const kestrel::Array<kestrel::WideString>& texts) { SetFullList(texts); }

void CSearchableList::SetFullList(const kestrel::Array<kestrel::WideString>& texts) {
    kestrel::guarded(kClass, u"SetFullList", [&] {
        std::vector<kestrel::WideString> sorted;
        sorted.reserve(texts.getSize());
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            sorted.push_back(texts[i]);
        }
        std::stable_sort(sorted.begin(), sorted.end(), sortsBefore);
        kestrel::Array<kestrel::WideString> full;
        for (const kestrel::WideString& text : sorted) {
            full.add(text);
        }
        m_full = std::move(full);
    });
}

void CSearchableList::SetSeed(const char16_t* seed) {
    kestrel::guarded(kClass, u"SetSeed", [&] {
        if (m_seed == (seed != nullptr ? seed : u"")) {
            return;
        }
        GenerateHitList(seed);
        m_seed = seed;
    });
}

void CSearchableList::GenerateHitList(const char16_t* seed) {
    kestrel::guarded(kClass, u"GenerateHitList", [&] {
        m_hits.resize(0);
        for (std::uint32_t i = 0; i < m_full.getSize(); ++i) {
            if (isEmpty(seed)) {
                m_hits.add(static_cast<int>(i));
            } else if (!m_full[i].isEmpty() && beginsWith(m_full[i].c_str(), seed)) {
                m_hits.add(static_cast<int>(i));
            }
        }
    });
}

kestrel::WideString CSearchableList::GetHitAt(int position) const {
    return kestrel::guarded(kClass, u"GetHitAt", [&] {
        if (position < 0 || position >= GetHitCount()) {
            return kestrel::WideString();
        }
        // A hit left from an earlier, longer list is an invalid index here.
        return m_full[static_cast<std::uint32_t>(m_hits[static_cast<std::uint32_t>(position)])];
    });
}

void CSearchableList::GetHitList(kestrel::Array<kestrel::WideString>& hits) const {
    kestrel::guarded(kClass, u"GetHitList", [&] {
        hits.resize(0);
        for (int i = 0; i < GetHitCount(); ++i) {
            hits.add(GetHitAt(i));
        }
    });
}

void CSearchableList::GetHitList(const char16_t* seed, kestrel::Array<kestrel::WideString>& hits) {
    kestrel::guarded(kClass, u"GetHitList", [&] {
        hits.resize(0);
        SetSeed(seed);
        GetHitList(hits);
    });
}

int CSearchableList::FindInHitList(const char16_t* text) const {
    return kestrel::guarded(kClass, u"FindInHitList", [&] {
        const std::uint32_t index = m_full.find(text);
        if (index == kestrel::Array<kestrel::WideString>::npos) {
            return -1;
        }
        for (int i = 0; i < GetHitCount(); ++i) {
            if (m_hits[static_cast<std::uint32_t>(i)] == static_cast<int>(index)) {
                return i;
            }
        }
        return -1;
    });
}

void CSearchableList::Clear() {
    m_full.resize(0);
    m_hits.resize(0);
    m_seed = kestrel::WideString();
}
