// CSearchableList: a sorted text list and the entries that begin with a typed prefix.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// The full list is kept sorted by UTF-16 code units (case-sensitive, a prefix before its longer
// texts, null first). The hits are indices into it, in its order, of the texts that begin with the
// seed with only A to Z folded. The hits change only when the seed changes or GenerateHitList runs:
// SetFullList alone leaves them pointing into the new list by their old positions.
class CSearchableList {
public:
    CSearchableList() = default;
    explicit CSearchableList(const kestrel::Array<kestrel::WideString>& texts);

    void SetFullList(const kestrel::Array<kestrel::WideString>& texts);
    // Nothing when the seed is the current one (null and empty count as equal).
    void SetSeed(const char16_t* seed);
    void GenerateHitList(const char16_t* seed);

    // Null for a position outside the hits.
    kestrel::WideString GetHitAt(int position) const;
    int GetHitCount() const { return static_cast<int>(m_hits.getSize()); }
    int GetFullCount() const { return static_cast<int>(m_full.getSize()); }
    const kestrel::WideString& GetSeed() const { return m_seed; }
    void GetHitList(kestrel::Array<kestrel::WideString>& hits) const;
    void GetHitList(const char16_t* seed, kestrel::Array<kestrel::WideString>& hits);
    // The hit position of the first entry exactly equal to the text, or -1.
    int FindInHitList(const char16_t* text) const;
    void Clear();

private:
    bool addHitRanges(const char16_t* seed);

    kestrel::Array<kestrel::WideString> m_full;
    kestrel::WideString m_seed;
    kestrel::Array<int> m_hits;
};
