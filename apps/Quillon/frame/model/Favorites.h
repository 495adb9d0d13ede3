// QNFavorites: the process-wide ordered list of top-level favourites, its stored form in the
// settings store and the services it looks items up through.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "frame/model/ComponentReference.h"
#include "kestrel/BaseString.h"

// What the favourites ask of the rest of the designer. An empty function answers "nothing": no
// explorer item, no primary server, no hit scores (then "Most Used" stays empty).
struct FavoriteServices {
    // The explorer's item of a GUID or of a database path; owned by the explorer.
    std::function<ComponentDefStruct*(const kestrel::WideString&)> findItemByGuid;
    std::function<ComponentDefStruct*(const kestrel::WideString&)> findItemByPath;
    std::function<CQNServerConnection*()> primaryServer;
    // The hit scores: whether any category changed since the list was last given, the best keys
    // over all categories (database paths, best first; fewer may come), and "all changed".
    std::function<bool()> hitScoresChanged;
    std::function<std::vector<kestrel::WideString>(int count)> topHitKeys;
    std::function<void()> flagHitScoresChanged;
};

// Element 0 is always the folder "Most Used" once loaded. Written only by SaveQNFavorites, as version
// 300: the count of components, then one entry per component (folders live only through the
// entries that name them, so an empty folder is not kept).
class QNFavorites {
public:
    static constexpr std::int32_t StoredVersion = 300;
    static constexpr const char16_t* ValueName = u"Favorites";

    // The one store of the process, loaded on first use.
    static QNFavorites& LoadQNFavorites();
    static FavoriteServices& Services();

    // An empty store; Load fills it from the settings store (a restart reads what Save wrote).
    QNFavorites() = default;
    void Load();
    void SaveQNFavorites() const;
    // The stored value's bytes of the current list, and the list read from such bytes.
    kestrel::Array<unsigned char> ToBytes() const;
    void FromBytes(const kestrel::Array<unsigned char>& bytes);

    int GetCount() const { return static_cast<int>(m_favorites.size()); }
    // Null outside the list.
    ComponentReference* GetFavorite(int index);
    ComponentReference& AppendFavorite(const ComponentReference& favorite);
    // A negative position or one past the end appends.
    void InsertFavorite(const ComponentReference& favorite, int position);
    // Child `child` of folder `index` when both are valid; else element `index` itself
    // (kestrel::InvalidIndexException when out of range).
    void DeleteFavorite(int index, int child);
    std::int32_t GetFavImageIndex(int index);
    void GetFavFolderNames(std::vector<kestrel::WideString>& names) const;
    // -1 for an empty name or none; A-Z folded.
    int FindFolder(const char16_t* name) const;
    int GetFavComponentCount() const;
    void FlagServerChange();

private:
    std::vector<ComponentReference> m_favorites;
};
