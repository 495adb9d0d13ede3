// QNFavorites: the process-wide ordered list of top-level favourites, its stored form in the
// settings store and the services it looks items up through.
#include "frame/model/Favorites.h"

#include "connection/model/ComponentDefStruct.h"
#include "core/model/RegistryKeys.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Registry.h"
#include "zqcore/SerialHelper.h"

namespace {

// Keeps the favourites in one vector, with the "Most Used" folder in front, and converts them to
// and from a byte array kept in the current user's registry. LoadQNFavorites creates the shared
// list on first use; Load fetches the stored value and hands it to FromBytes, which rebuilds
// folders from the folder name each entry carries. ToBytes produces the newest form, leaving
// element 0 out. Edits stay in memory until SaveQNFavorites is called.
constexpr const char16_t* kClass = u"QNFavorites";
// The oldest stored form holds whole explorer records; the two later ones hold entries.
constexpr std::int32_t kRecordsVersion = 100;
constexpr std::int32_t kEntriesVersion = 200;

// The entries a reference writes: a folder one per child (recursively), anything else one.
int storedEntryCount(const ComponentReference& reference) {
    if (!reference.IsFolder()) {
        // A reference without a GUID counts as nothing. ToBytes writes the total ahead of the
        // entries and FromBytes uses it as its loop limit, so this count must agree with what
        // Serialize writes.
        return reference.GetGuid().isEmpty() ? 0 : 1;
    }
    int count = 0;
    for (const ComponentReference& child : reference.GetStoredChildren()) {
        count += storedEntryCount(child);
    }
    return count;
}

}  // namespace

QNFavorites& QNFavorites::LoadQNFavorites() {
    return kestrel::guarded(kClass, u"LoadQNFavorites", []() -> QNFavorites& {
        // The language runs this initialiser once, even with several threads calling. If an
        // exception leaves it, the list counts as not built and the next call tries again.
        static QNFavorites store = [] {
            QNFavorites loaded;
            loaded.Load();
            return loaded;
        }();
        return store;
    });
}

FavoriteServices& QNFavorites::Services() {
    static FavoriteServices services;
    return services;
}

void QNFavorites::Load() {
    kestrel::guarded(kClass, u"LoadQNFavorites", [&] {
        std::vector<unsigned char> stored;
        zqRegistry registry;
        kestrel::Array<unsigned char> bytes;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(CQNRegistryKeys::GetInstance().GetFavoritesKey().c_str(), zqRegistry::AccessAll) &&
            registry.GetValue(ValueName, stored) && !stored.empty()) {
            bytes.assign(stored.data(), static_cast<std::uint32_t>(stored.size()));
        }
        // Runs even when no value could be read: empty bytes still give a list holding the "Most
        // Used" folder.
        FromBytes(bytes);
    });
}

void QNFavorites::FromBytes(const kestrel::Array<unsigned char>& bytes) {
    m_favorites.clear();
    std::uint32_t position = 0;
    std::int32_t version = 0;
    std::int32_t count = 0;
    // Both numbers must be read before any entry. A count of zero or less skips the loop.
    if (bytes.getSize() > 0 && zqSerialHelper::GetLong(bytes, position, version) &&
        zqSerialHelper::GetLong(bytes, position, count)) {
        // Reading stops at the first entry that cannot be read whole: what follows it cannot be
        // told apart from the bytes of the damaged one.
        for (std::int32_t i = 0; i < count; ++i) {
            if (version == kRecordsVersion) {
                ComponentDefStruct record;
                if (!record.Deserialize(bytes, position)) {
                    break;
                }
                // Read whole but without GUID: nothing could find it, the entries after it still count.
                if (!record.guid.isEmpty()) {
                    m_favorites.emplace_back(record);
                }
            } else if (version == kEntriesVersion || version == StoredVersion) {
                ComponentReference entry;
                if (!entry.Deserialize(bytes, position)) {
                    break;
                }
                if (entry.GetGuid().isEmpty()) {
                    // The entry was read whole, so the position already stands at the next one and
                    // reading can go on.
                    continue;
                }
                if (entry.GetFolder().isEmpty()) {
                    m_favorites.push_back(entry);
                    continue;
                }
                // Folder names match without regard to case. Entries A in "Tools", B in no folder
                // and C in "TOOLS" become the folder "Tools" with A and C, followed by B.
                int folder = FindFolder(entry.GetFolder().c_str());
                if (folder < 0) {
                    m_favorites.emplace_back(nullptr, entry.GetFolder().c_str(), nullptr, true);
                    // The folder is kept as an index, since adding to the vector may move its
                    // elements and would leave a pointer dangling.
                    folder = GetCount() - 1;
                }
                m_favorites[static_cast<std::size_t>(folder)].AddChild(entry, -1);
            } else {
                // An unknown version ends the loop on its first pass, because the layout of its
                // entries is not known.
                break;
            }
        }
    }
    // Puts the built-in folder in front, moving the loaded entries up by one. ToBytes,
    // GetFavComponentCount and the header's promise about element 0 depend on this.
    if (m_favorites.empty() || !m_favorites.front().IsMostUsed()) {
        m_favorites.insert(m_favorites.begin(), ComponentReference(nullptr, ComponentReference::MostUsedName, nullptr, true));
    }
}

kestrel::Array<unsigned char> QNFavorites::ToBytes() const {
    kestrel::Array<unsigned char> bytes;
    zqSerialHelper::AddLong(bytes, StoredVersion);
    zqSerialHelper::AddLong(bytes, GetFavComponentCount());
    // Starts at 1, like GetFavComponentCount, so that the count written above covers the same
    // elements.
    for (std::size_t i = 1; i < m_favorites.size(); ++i) {
        m_favorites[i].Serialize(bytes);
    }
    return bytes;
}

void QNFavorites::SaveQNFavorites() const {
    kestrel::guarded(kClass, u"SaveQNFavorites", [&] {
        const kestrel::Array<unsigned char> bytes = ToBytes();
        zqRegistry registry;
        // When the key cannot be reached, nothing is written and the caller is not told.
        if (!registry.Connect(zqRegistry::keyCurrentUser) ||
            !registry.Create(CQNRegistryKeys::GetInstance().GetFavoritesKey().c_str(), 0, zqRegistry::AccessAll)) {
            return;
        }
        std::vector<unsigned char> stored(bytes.getSize());
        for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
            stored[i] = bytes[i];
        }
        registry.SetValue(ValueName, stored);
    });
}

ComponentReference* QNFavorites::GetFavorite(int index) {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    // Points into the vector: appending, inserting or deleting a favourite can make it invalid, so
    // it should not be kept across such calls.
    return &m_favorites[static_cast<std::size_t>(index)];
}

ComponentReference& QNFavorites::AppendFavorite(const ComponentReference& favorite) {
    m_favorites.push_back(favorite);
    return m_favorites.back();
}

void QNFavorites::InsertFavorite(const ComponentReference& favorite, int position) {
    kestrel::guarded(kClass, u"DeleteFavorite", [&] {
        // Position 0 is accepted as given. Callers must pass 1 or more to keep "Most Used" in
        // front, as saving skips element 0 whatever it holds.
        if (position < 0 || position > GetCount()) {
            position = GetCount();
        }
        m_favorites.insert(m_favorites.begin() + position, favorite);
    });
}

void QNFavorites::DeleteFavorite(int index, int child) {
    kestrel::guarded(kClass, u"DeleteFavorite", [&] {
        // A child index that does not fit falls through to the element itself. For a folder with 3
        // children, child 1 removes that child, while child -1 or 3 removes the whole folder.
        if (ComponentReference* folder = GetFavorite(index);
            folder != nullptr && folder->IsFolder() && child >= 0 && child < folder->GetStoredChildCount()) {
            folder->DeleteChildAt(child);
            return;
        }
        if (index < 0 || index >= GetCount()) {
            // Reports the bad index with the highest valid one, which is -1 for an empty list.
            throw kestrel::InvalidIndexException(index, GetCount() - 1);
        }
        m_favorites.erase(m_favorites.begin() + index);
    });
}

std::int32_t QNFavorites::GetFavImageIndex(int index) {
    return kestrel::guarded(kClass, u"GetFavImageIndex", [&] {
        ComponentReference* favorite = GetFavorite(index);
        return favorite == nullptr ? -1 : favorite->GetImageIndex();
    });
}

void QNFavorites::GetFavFolderNames(std::vector<kestrel::WideString>& names) const {
    kestrel::guarded(kClass, u"GetFavFolderNames", [&] {
        names.clear();
        // Covers element 0 too, so "Most Used" is among the names when it is in the list.
        for (const ComponentReference& favorite : m_favorites) {
            if (favorite.IsFolder()) {
                names.push_back(favorite.GetName());
            }
        }
    });
}

int QNFavorites::FindFolder(const char16_t* name) const {
    return kestrel::guarded(kClass, u"FindFolder", [&] {
        const kestrel::WideString wanted(name != nullptr ? name : u"");
        // An empty name is turned away before the search, and unnamed folders are passed over
        // below, so the two never match each other.
        if (wanted.isEmpty()) {
            return -1;
        }
        for (std::size_t i = 0; i < m_favorites.size(); ++i) {
            if (m_favorites[i].IsFolder() && !m_favorites[i].GetName().isEmpty() &&
                m_favorites[i].GetName().equalsNoCase(wanted)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    });
}

int QNFavorites::GetFavComponentCount() const {
    return kestrel::guarded(kClass, u"GetFavComponentCount", [&] {
        int count = 0;
        for (std::size_t i = 1; i < m_favorites.size(); ++i) {
            count += storedEntryCount(m_favorites[i]);
        }
        return count;
    });
}

void QNFavorites::FlagServerChange() {
    kestrel::guarded(kClass, u"FlagServerChange", [&] {
        for (ComponentReference& favorite : m_favorites) {
            favorite.FlagServerChange();
        }
    });
}
