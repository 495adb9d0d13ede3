// CDragItemRegistry: the in-process table of dragged explorer items. Drag data carries only a
// token of this table, never a record image or a pointer: any program of the desktop session can
// offer drag data, so what arrives is looked up here and anything unknown is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "kestrel/BaseString.h"

class CDragItemRegistry {
public:
    // The one table of the process. UI thread only, as every drag is.
    static CDragItemRegistry& Instance();

    // Keeps the records of a drag that starts and answers the token text its drag data carries.
    kestrel::WideString Register(const std::vector<ComponentDefStruct>& records);
    // The records of a token text, or null for a damaged or unknown one (or one already released).
    const std::vector<ComponentDefStruct>* Find(const kestrel::WideString& token) const;
    // Forgets the records when their drag ends.
    void Release(const kestrel::WideString& token);

    // The token's number, or 0 when the text is not exactly a token.
    static std::uint64_t ParseToken(const kestrel::WideString& token);

private:
    struct Entry {
        std::uint64_t id;
        std::vector<ComponentDefStruct> records;
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_next = 1;
};
