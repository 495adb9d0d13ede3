// ComponentReference: one favourite component or favourites folder, with its stored entry form and
// the rebuild of the "Most Used" folder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

struct ComponentDefStruct;
class CQNServerConnection;
struct FavoriteServices;

// A favourite names its component by GUID only; the full record (path, kind, icon) is looked up in
// the explorer when needed and again after the primary server changed (the reference is stale).
// Copies are deep: the definition and the children are copied too.
class ComponentReference {
public:
    static constexpr const char16_t* FolderGuid = u"{FavoriteFolderGUID}";
    static constexpr const char16_t* MostUsedName = u"Most Used";
    static constexpr const char16_t* NotFoundText = u"This item can not be found on the primary server.";
    static constexpr const char16_t* FolderKindText = u"A Favorite folder";
    static constexpr const char16_t* ClickToOpenText = u"Click to open";
    // Image indices of the application's component images.
    static constexpr std::int32_t FolderImage = 0;
    static constexpr std::int32_t MostUsedImage = 2;
    static constexpr std::int32_t NotFoundImage = 3;
    // Tags of a stored entry: 50 without, 60 with the holding folder's name.
    static constexpr std::int32_t TagWithoutFolder = 50;
    static constexpr std::int32_t TagWithFolder = 60;

    ComponentReference();
    // With isFolder the GUID becomes the folder GUID. Starts stale.
    ComponentReference(const char16_t* guid, const char16_t* name, const char16_t* folder, bool isFolder);
    // From an explorer record: its GUID, its label (else its name); not stale.
    explicit ComponentReference(const ComponentDefStruct& definition);
    ComponentReference(const ComponentReference& other);
    ComponentReference& operator=(const ComponentReference& other);
    ComponentReference(ComponentReference&&) noexcept;
    ComponentReference& operator=(ComponentReference&&) noexcept;
    ~ComponentReference();

    // Texts A-Z folded, child counts and stale flags equal, and every child's GUID found in the other.
    bool operator==(const ComponentReference& other) const;

    const kestrel::WideString& GetGuid() const { return m_guid; }
    const kestrel::WideString& GetName() const { return m_name; }
    void SetName(const kestrel::WideString& name) { m_name = name; }
    const kestrel::WideString& GetFolder() const { return m_folder; }
    bool IsStale() const { return m_stale; }
    bool IsFolder() const;
    bool IsMostUsed() const;
    const ComponentDefStruct* GetDefinition() const { return m_definition.get(); }

    // ---- Children (folders). Reading the children of "Most Used" rebuilds it first when due.
    int GetChildCount();
    // The count as it stands, without a rebuild.
    int GetStoredChildCount() const { return static_cast<int>(m_children.size()); }
    const std::vector<ComponentReference>& GetStoredChildren() const { return m_children; }
    // kestrel::InvalidIndexException out of range.
    ComponentReference& GetChildAt(int index);
    // -1 for the end; false for any other position outside 0..count. The copy's folder becomes this name.
    bool AddChild(const ComponentReference& child, int position);
    void DeleteChildAt(int index);
    void DeleteChildByGuid(const char16_t* guid);
    int FindChildByGuid(const char16_t* guid);
    int FindChildByPathName(const char16_t* path);
    // Moves child `from` before the child now at `to` (to = count: to the end).
    void SwapChildren(int from, int to);
    static bool CanMoveChild(int from, int to);

    // ---- Definitions
    void FillDef(bool force);
    void FillDefs();
    // A copy of the definition with this reference's name shown; a folder gets a record of its own.
    void RefToDef(ComponentDefStruct& out);
    std::int32_t GetImageIndex();
    void GetToolTipText(kestrel::WideString& out);
    bool IsNAItem() const;
    static bool IsNAItem(const ComponentDefStruct& definition);
    // The explorer's record for the GUID, or null.
    static ComponentDefStruct* FindItemInXMLDBByGuid(const char16_t* guid);

    // ---- Stored form
    // A folder writes its children; a reference without GUID writes nothing.
    void Serialize(kestrel::Array<unsigned char>& bytes) const;
    // False for a tag other than 50 and 60 (nothing more is read) or for bytes that end early. An
    // entry read whole with an empty GUID gives true: the store drops it and reads on.
    bool Deserialize(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position);

    void FlagServerChange();
    void EnsureChildrenUpToDate();

private:
    void copyFrom(const ComponentReference& other);
    // The index of the first child whose definition's path is the key, or -1.
    int findChildByPath(const kestrel::WideString& path);

    kestrel::WideString m_guid;
    kestrel::WideString m_name;
    kestrel::WideString m_folder;
    std::unique_ptr<ComponentDefStruct> m_definition;
    std::vector<ComponentReference> m_children;
    bool m_stale = true;
};
