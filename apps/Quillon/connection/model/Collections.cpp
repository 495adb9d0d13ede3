// CQNCollections: the package collections installed on the primary server.
#include "connection/model/Collections.h"

#include "Farwire2/LocatorSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Keeps a process-wide list of package collections and answers lookups by identifier, display name
// or index. Reload fetches five parallel text columns from the server and hands them to Fill,
// which turns them into records. The finders return an index that GetCollection accepts, and such
// an index holds only until the list is next refilled or cleared.
constexpr const char16_t* kClass = u"CQNCollections";

// A null string pointer in a record counts as empty text, so compareNoCase gets a real string on
// that side.
bool equalNoCase(const kestrel::WideString& value, const char16_t* text) {
    return kestrel::compareNoCase(value.c_str() != nullptr ? value.c_str() : u"", text) == 0;
}

}  // namespace

kestrel::WideString CQNCollections::Collection::GetNamespace() const {
    kestrel::WideString space;
    const std::uint32_t slash = id.find(u"/");
    // A slash at position 0 gives an empty namespace, as does an identifier without one;
    // "acme/tools" gives "acme".
    if (slash != kestrel::WideString::npos && slash > 0) {
        id.mid(0, slash, space);
    }
    return space;
}

CQNCollections& CQNCollections::GetInstance() {
    static CQNCollections collections;
    return collections;
}

void CQNCollections::Reload(CQNServerConnection* connection) {
    kestrel::guarded(kClass, u"Reload", [&] {
        m_records.resize(0);
        Texts ids, names, second, third, fourth;
        {
            // The inner block ends the holder's life before Fill runs, so the locator is held only
            // for the server call.
            const RemoteLocatorHolder locator(connection);
            locator->GetCollectionsInfo(ids, names, second, third, fourth);
        }
        Fill(ids, names, second, third, fourth);
    });
}

void CQNCollections::Fill(const Texts& ids, const Texts& names, const Texts& second, const Texts& third,
                          const Texts& fourth) {
    kestrel::guarded(kClass, u"Fill", [&] {
        m_records.resize(0);
        const std::uint32_t n = ids.getSize();
        if (names.getSize() != n || second.getSize() != n || third.getSize() != n || fourth.getSize() != n) {
            throw kestrel::Exception(u"Mismatching sizes in collection names and collection information arrays");
        }
        // Records are built in a local array and moved in last, so a failure halfway leaves the
        // member list empty rather than partly filled.
        kestrel::Array<Collection> records;
        for (std::uint32_t i = 0; i < n; ++i) {
            records.add(Collection{ids[i], names[i], second[i], third[i], fourth[i]});
        }
        m_records = std::move(records);
    });
}

int CQNCollections::FindCollectionByID(const char16_t* id) const {
    return kestrel::guarded(kClass, u"FindCollectionByID", [&] {
        if (id == nullptr || id[0] == 0) {
            return -1;
        }
        // The scan runs in list order, so the lowest index wins among identifiers differing only
        // in case.
        for (std::uint32_t i = 0; i < m_records.getSize(); ++i) {
            if (equalNoCase(m_records[i].id, id)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    });
}

int CQNCollections::FindCollectionByDisplayName(const char16_t* name) const {
    return kestrel::guarded(kClass, u"FindCollectionByDisplayName", [&] {
        if (name == nullptr || name[0] == 0) {
            return -1;
        }
        for (std::uint32_t i = 0; i < m_records.getSize(); ++i) {
            if (equalNoCase(m_records[i].displayName, name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    });
}

const CQNCollections::Collection& CQNCollections::GetCollection(int index) const {
    // The explicit reference return type matters: a deduced one would return a copy. The caller's
    // reference points into m_records and must not be kept across a Reload, Fill or Clear.
    return kestrel::guarded(kClass, u"GetCollection", [&]() -> const Collection& {
        if (index < 0 || index >= GetCount()) {
            throw kestrel::InvalidIndexException(index, GetCount() - 1);
        }
        return m_records[static_cast<std::uint32_t>(index)];
    });
}
