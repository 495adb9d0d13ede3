// CQNCollections: the designer's copy of the package collections installed on the primary server.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

// The records in the order the server gave them. The application holds one (GetInstance, made on
// first use) and reloads it from the primary server; the package helpers, the save dialog and the
// package update permissions read it on the user-interface thread.
class CQNCollections {
public:
    struct Collection {
        kestrel::WideString id;           // the package path: a vendor namespace, "/", the package name
        kestrel::WideString displayName;  // the server entry's first value
        kestrel::WideString secondValue;  // its second and third values, empty when it has fewer
        kestrel::WideString thirdValue;
        kestrel::WideString fourthValue;  // its fourth value, else the identifier
        // The vendor namespace: the identifier before its first "/"; empty when there is none.
        kestrel::WideString GetNamespace() const;
    };
    using Texts = kestrel::Array<kestrel::WideString>;

    static CQNCollections& GetInstance();

    // Empties the list, then reads the collections through the connection's locator. A failure
    // passes on and leaves the list empty.
    void Reload(CQNServerConnection* connection);
    // Empties the list, then makes record i of element i of each column; columns of unequal
    // lengths fail with "Mismatching sizes in collection names and collection information arrays"
    // and leave the list empty.
    void Fill(const Texts& ids, const Texts& names, const Texts& second, const Texts& third, const Texts& fourth);
    void Clear() { m_records.resize(0); }

    int GetCount() const { return static_cast<int>(m_records.getSize()); }
    // The first record whose identifier (display name) equals the text with A-Z folded; -1 for an
    // empty or null text or no match.
    int FindCollectionByID(const char16_t* id) const;
    int FindCollectionByDisplayName(const char16_t* name) const;
    // InvalidIndexException outside the list.
    const Collection& GetCollection(int index) const;

private:
    kestrel::Array<Collection> m_records;
};

// How the record array clears a record it keeps for reuse.
inline void resetSlot(CQNCollections::Collection& slot) { slot = CQNCollections::Collection(); }
