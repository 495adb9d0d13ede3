// ComponentReference: one favourite component or favourites folder, with its stored entry form and
// the rebuild of the "Most Used" folder.
#include "frame/model/ComponentReference.h"

#include <limits>

#include "connection/model/ComponentDefStruct.h"
#include "nodes/model/NodeUtils.h"
#include "frame/model/Favorites.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/SerialHelper.h"

namespace {

// Keeps one node of the favourites tree: an entry with GUID, name and folder name, or a folder
// that owns its children by value. An entry's full definition is a cache which FillDef fills
// through the QNFavorites services and FlagServerChange marks as stale, so the lookup waits until
// the data is needed. The "Most Used" folder is rebuilt by EnsureChildrenUpToDate, which the
// counting, indexing and public find methods run first. Stored bytes hold entries only, each
// naming its folder.
constexpr const char16_t* kClass = u"ComponentReference";
// "Most Used" keeps the ten best-scored items the explorer knows.
constexpr int kMostUsedSize = 10;

// An empty text equals only another empty text; otherwise case is ignored.
bool sameText(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    return a.equalsNoCase(b);
}

bool inRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

}  // namespace

ComponentReference::ComponentReference() = default;

// A folder takes FolderGuid whatever GUID is passed, since IsFolder recognises it by that value
// alone. Null texts become empty ones.
ComponentReference::ComponentReference(const char16_t* guid, const char16_t* name, const char16_t* folder, bool isFolder)
    : m_guid(isFolder ? FolderGuid : (guid != nullptr ? guid : u"")),
      m_name(name != nullptr ? name : u""),
      m_folder(folder != nullptr ? folder : u"") {}

// The definition is copied and marked as current, so FillDef(false) keeps it without a lookup. The
// label wins over the name when there is one, and the folder name stays empty until AddChild sets
// it.
ComponentReference::ComponentReference(const ComponentDefStruct& definition)
    : m_guid(definition.guid),
      m_name(definition.label.isEmpty() ? definition.name : definition.label),
      m_definition(std::make_unique<ComponentDefStruct>(definition)),
      m_stale(false) {}

ComponentReference::ComponentReference(const ComponentReference& other) { copyFrom(other); }

ComponentReference& ComponentReference::operator=(const ComponentReference& other) {
    if (this != &other) {
        // The copy is complete before this object changes. That matters when other is one of this
        // object's own descendants, which replacing m_children would destroy, and it leaves this
        // object untouched if copying throws.
        ComponentReference copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ComponentReference::ComponentReference(ComponentReference&&) noexcept = default;
ComponentReference& ComponentReference::operator=(ComponentReference&&) noexcept = default;
ComponentReference::~ComponentReference() = default;

// The definition has a single owner, so it is duplicated rather than shared; the children are
// copied with their whole subtrees.
void ComponentReference::copyFrom(const ComponentReference& other) {
    m_guid = other.m_guid;
    m_name = other.m_name;
    m_folder = other.m_folder;
    m_definition = other.m_definition ? std::make_unique<ComponentDefStruct>(*other.m_definition) : nullptr;
    m_children = other.m_children;
    m_stale = other.m_stale;
}

// Children are matched by GUID in any order, and their names and own children are not looked at.
// The cached definition is left out, but a stale reference differs from a current one.
bool ComponentReference::operator==(const ComponentReference& other) const {
    if (!sameText(m_guid, other.m_guid) || !sameText(m_name, other.m_name) || !sameText(m_folder, other.m_folder) ||
        m_children.size() != other.m_children.size() || m_stale != other.m_stale) {
        return false;
    }
    for (const ComponentReference& child : m_children) {
        bool found = false;
        for (const ComponentReference& theirs : other.m_children) {
            found = found || sameText(child.m_guid, theirs.m_guid);
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// All folders carry the same GUID, so only their names tell them apart.
bool ComponentReference::IsFolder() const { return !m_guid.isEmpty() && m_guid.equalsNoCase(FolderGuid); }

bool ComponentReference::IsMostUsed() const { return IsFolder() && !m_name.isEmpty() && m_name.equalsNoCase(MostUsedName); }

// Not const, because asking for the count can rebuild the "Most Used" folder.
int ComponentReference::GetChildCount() {
    return kestrel::guarded(kClass, u"GetChildCount", [&] {
        EnsureChildrenUpToDate();
        return static_cast<int>(m_children.size());
    });
}

// The returned reference points into m_children, so adding, removing or rebuilding children can
// invalidate it. The exception carries the highest valid index, which is -1 for an empty folder.
ComponentReference& ComponentReference::GetChildAt(int index) {
    return kestrel::guarded(kClass, u"GetChildAt", [&]() -> ComponentReference& {
        EnsureChildrenUpToDate();
        if (!inRange(index, m_children.size())) {
            throw kestrel::InvalidIndexException(index, static_cast<int>(m_children.size()) - 1);
        }
        return m_children[static_cast<std::size_t>(index)];
    });
}

// Position -1 appends, and 0 up to the child count inserts before that place; anything else
// returns false and changes nothing. No refresh is started here, because EnsureChildrenUpToDate
// itself adds children through this method.
bool ComponentReference::AddChild(const ComponentReference& child, int position) {
    return kestrel::guarded(kClass, u"AddChild", [&] {
        if (position == -1) {
            position = static_cast<int>(m_children.size());
        }
        if (position < 0 || static_cast<std::size_t>(position) > m_children.size()) {
            return false;
        }
        ComponentReference copy(child);
        // The stored copy takes this folder's name, which is what Serialize writes as the entry's
        // folder; the caller's object keeps its own.
        copy.m_folder = m_name;
        m_children.insert(m_children.begin() + position, std::move(copy));
        return true;
    });
}

void ComponentReference::DeleteChildAt(int index) {
    if (inRange(index, m_children.size())) {
        m_children.erase(m_children.begin() + index);
    }
}

// Removes the first match only. An empty or null GUID removes nothing.
void ComponentReference::DeleteChildByGuid(const char16_t* guid) {
    const kestrel::WideString wanted(guid != nullptr ? guid : u"");
    if (wanted.isEmpty()) {
        return;
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (sameText(m_children[i].m_guid, wanted)) {
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Returns -1 for an empty or null GUID as well as for no match. The index holds only until the
// children change.
int ComponentReference::FindChildByGuid(const char16_t* guid) {
    return kestrel::guarded(kClass, u"FindChildByGuid", [&] {
        EnsureChildrenUpToDate();
        const kestrel::WideString wanted(guid != nullptr ? guid : u"");
        if (wanted.isEmpty()) {
            return -1;
        }
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            if (sameText(m_children[i].m_guid, wanted)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    });
}

int ComponentReference::FindChildByPathName(const char16_t* path) {
    return kestrel::guarded(kClass, u"FindChildByPathName", [&] {
        EnsureChildrenUpToDate();
        const kestrel::WideString wanted(path != nullptr ? path : u"");
        return wanted.isEmpty() ? -1 : findChildByPath(wanted);
    });
}

// Works on the children as they stand, without a refresh, since the rebuild calls it halfway
// through its own changes. FillDef guarantees a definition, so the pointer can be read on the next
// line.
int ComponentReference::findChildByPath(const kestrel::WideString& path) {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i].FillDef(false);
        if (sameText(m_children[i].m_definition->path, path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The target is a gap in the list before the move, not a final index. For item 1, gaps 1 and 2 lie
// directly before and after it, so both would leave the order as it is. Upper bounds are left to
// SwapChildren.
bool ComponentReference::CanMoveChild(int from, int to) { return from >= 0 && to >= 0 && from != to && to != from + 1; }

// Moves one child rather than exchanging two. In A B C D, from 0 to 3 gives A B C A D, then
// erasing index 0 leaves B C A D; from 3 to 1 gives A D B C D, then erasing index 4 leaves A D B
// C. A target equal to the count means the end.
void ComponentReference::SwapChildren(int from, int to) {
    kestrel::guarded(kClass, u"SwapChildren", [&] {
        const int count = static_cast<int>(m_children.size());
        if (!CanMoveChild(from, to) || from >= count || to > count) {
            return;
        }
        ComponentReference moved(m_children[static_cast<std::size_t>(from)]);
        m_children.insert(m_children.begin() + to, std::move(moved));
        // The insertion moved the old one along when it stood at or after the target.
        m_children.erase(m_children.begin() + (from >= to ? from + 1 : from));
    });
}

// Afterwards m_definition is set, even when the lookup finds nothing. m_guid keeps its value, also
// when the definition was found under a replacement GUID.
void ComponentReference::FillDef(bool force) {
    kestrel::guarded(kClass, u"FillDef", [&] {
        if (m_definition && !force && !m_stale) {
            return;
        }
        if (!m_definition) {
            m_definition = std::make_unique<ComponentDefStruct>();
        }
        if (const ComponentDefStruct* found = FindItemInXMLDBByGuid(m_guid.c_str())) {
            *m_definition = *found;
        } else {
            // The placeholder overwrites only these fields, so a definition that was filled
            // earlier keeps its other values, such as its path. IsNAItem later recognises the
            // comment text.
            m_definition->imageIndex = NotFoundImage;
            m_definition->comment = NotFoundText;
            m_definition->guid = m_guid;
            const FavoriteServices& services = QNFavorites::Services();
            if (m_stale && services.primaryServer) {
                m_definition->connection = kestrel::Ptr<CQNServerConnection>(services.primaryServer());
            }
        }
        // Cleared last, because the connection above is replaced only for a reference that was
        // still marked stale.
        m_stale = false;
    });
}

// Covers the direct children only; entries inside a nested folder are filled when they are asked
// for.
void ComponentReference::FillDefs() {
    kestrel::guarded(kClass, u"FillDefs", [&] {
        EnsureChildrenUpToDate();
        for (ComponentReference& child : m_children) {
            child.FillDef(false);
        }
    });
}

void ComponentReference::RefToDef(ComponentDefStruct& out) {
    kestrel::guarded(kClass, u"RefToDef", [&] {
        if (!IsFolder()) {
            FillDef(false);
            out = *m_definition;
            // The name stored with the favourite replaces the label of the looked-up definition.
            out.label = m_name;
            return;
        }
        // A folder's definition is built afresh on each call and never touches m_definition.
        out = ComponentDefStruct();
        out.name = m_name;
        out.path = m_name;
        out.comment = m_name;
        out.guid = m_guid;
        out.imageIndex = IsMostUsed() ? MostUsedImage : FolderImage;
        out.isFolder = true;
    });
}

std::int32_t ComponentReference::GetImageIndex() {
    return kestrel::guarded(kClass, u"GetImageIndex", [&] {
        if (IsFolder()) {
            return IsMostUsed() ? MostUsedImage : FolderImage;
        }
        ComponentDefStruct definition;
        RefToDef(definition);
        return definition.imageIndex;
    });
}

void ComponentReference::GetToolTipText(kestrel::WideString& out) {
    kestrel::guarded(kClass, u"GetToolTipText", [&] {
        out = kestrel::WideString();
        if (!IsFolder()) {
            ComponentDefStruct definition;
            RefToDef(definition);
            out = definition.GetToolTipText(std::numeric_limits<std::int32_t>::max());
            return;
        }
        // Going through GetChildCount brings "Most Used" up to date first, so the number matches
        // what opening the folder shows.
        const int count = GetChildCount();
        if (IsMostUsed()) {
            if (count == 0) {
                out = u"The most recently used folder is empty";
            } else {
                out.format(u"The top %d most used components. %ls.", count, ClickToOpenText);
            }
        } else if (count == 0) {
            out = u"Empty folder";
        } else if (count == 1) {
            out.format(u"There is 1 component inside. %ls.", ClickToOpenText);
        } else {
            out.format(u"There are %d components inside. %ls.", count, ClickToOpenText);
        }
    });
}

// Looks at the cached definition only: an entry whose definition was never filled does not count
// as unavailable.
bool ComponentReference::IsNAItem() const {
    return !IsFolder() && m_definition && m_definition->comment == kestrel::WideString(NotFoundText);
}

// The placeholder text settles the answer without a lookup; otherwise the GUID is searched for
// now, so the result follows the current state of the services.
bool ComponentReference::IsNAItem(const ComponentDefStruct& definition) {
    return kestrel::guarded(kClass, u"IsNAItem", [&] {
        if (!definition.isFolder && definition.comment == kestrel::WideString(NotFoundText)) {
            return true;
        }
        return FindItemInXMLDBByGuid(definition.guid.c_str()) == nullptr;
    });
}

ComponentDefStruct* ComponentReference::FindItemInXMLDBByGuid(const char16_t* guid) {
    return kestrel::guarded(kClass, u"FindItemInXMLDBByGuid", [&]() -> ComponentDefStruct* {
        const kestrel::WideString wanted(guid != nullptr ? guid : u"");
        const FavoriteServices& services = QNFavorites::Services();
        if (wanted.isEmpty() || !services.findItemByGuid) {
            return nullptr;
        }
        // The direct search comes first, so the deprecation check runs only for GUIDs it does not
        // find. A replacement is followed one step: if it is not found either, the result is null.
        if (ComponentDefStruct* found = services.findItemByGuid(wanted)) {
            return found;
        }
        // A component the server retired is found under the GUID that replaced it.
        CQNServerConnection* primary = services.primaryServer ? services.primaryServer() : nullptr;
        kestrel::WideString replacement;
        kestrel::WideString text;
        if (primary == nullptr || !CNodeUtils::GuidIsDeprecated(primary, wanted.c_str(), replacement, text) ||
            replacement.isEmpty()) {
            return nullptr;
        }
        return services.findItemByGuid(replacement);
    });
}

// A folder writes no record of its own, only those of its children, so an empty folder leaves no
// trace in the bytes.
void ComponentReference::Serialize(kestrel::Array<unsigned char>& bytes) const {
    kestrel::guarded(kClass, u"Serialize", [&] {
        if (IsFolder()) {
            for (const ComponentReference& child : m_children) {
                child.Serialize(bytes);
            }
            return;
        }
        // An entry without GUID could never be looked up again; it is not written.
        if (m_guid.isEmpty()) {
            return;
        }
        // Deserialize reads the fields in this same order: tag, GUID, name, folder. Both must
        // change together.
        zqSerialHelper::AddLong(bytes, TagWithFolder);
        zqSerialHelper::AddString(bytes, m_guid.c_str());
        zqSerialHelper::AddString(bytes, m_name.c_str());
        zqSerialHelper::AddString(bytes, m_folder.c_str());
    });
}

// Accepts records with and without a folder name, told apart by the tag. On false the GUID and
// name may already be overwritten, so the object should not be used further.
bool ComponentReference::Deserialize(const kestrel::Array<unsigned char>& bytes, std::uint32_t& position) {
    return kestrel::guarded(kClass, u"Deserialize", [&] {
        std::int32_t tag = 0;
        if (!zqSerialHelper::GetLong(bytes, position, tag) || (tag != TagWithoutFolder && tag != TagWithFolder)) {
            return false;
        }
        if (!zqSerialHelper::GetString(bytes, position, m_guid) || !zqSerialHelper::GetString(bytes, position, m_name)) {
            return false;
        }
        // Emptied first, so that a record without a folder does not leave an earlier folder name
        // in a reused object.
        m_folder = kestrel::WideString();
        return tag == TagWithoutFolder || zqSerialHelper::GetString(bytes, position, m_folder);
    });
}

// Only marks entries; each one is looked up again at its next FillDef.
void ComponentReference::FlagServerChange() {
    kestrel::guarded(kClass, u"FlagServerChange", [&] {
        m_stale = true;
        if (IsMostUsed()) {
            // The list is dropped at once, and the flag below makes the next access rebuild it.
            // Without that flag EnsureChildrenUpToDate would return early and the folder would
            // stay empty.
            m_children.clear();
            if (const FavoriteServices& services = QNFavorites::Services(); services.flagHitScoresChanged) {
                services.flagHitScoresChanged();
            }
        } else if (IsFolder()) {
            for (ComponentReference& child : m_children) {
                child.FlagServerChange();
            }
        }
    });
}

void ComponentReference::EnsureChildrenUpToDate() {
    kestrel::guarded(kClass, u"EnsureChildrenUpToDate", [&] {
        const FavoriteServices& services = QNFavorites::Services();
        // The score flag is asked last, so it is not queried for ordinary folders or when the keys
        // could not be fetched anyway.
        if (!IsMostUsed() || !services.hitScoresChanged || !services.topHitKeys || !services.hitScoresChanged()) {
            return;
        }
        // Children before pos are final and in score order; those from pos on are leftovers of the
        // previous list. With A B C and the keys C, A, D, the list becomes C A B, then A already
        // fits, then C A D B, and the trim at the end drops B.
        int pos = 0;
        // Blocks of ten keys are fetched until ten known items stand in place or the keys run out.
        for (int block = 1; pos < kMostUsedSize; ++block) {
            // Each call asks for the best keys from the start again, so block 2 requests 20 and
            // looks only at indexes 10 to 19.
            const std::vector<kestrel::WideString> keys = services.topHitKeys(kMostUsedSize * block);
            const std::size_t first = static_cast<std::size_t>(kMostUsedSize * (block - 1));
            if (keys.size() <= first) {
                break;
            }
            for (std::size_t k = first; k < keys.size() && pos < kMostUsedSize; ++k) {
                const int j = findChildByPath(keys[k]);
                int next = pos + 1;
                if (j == -1) {
                    ComponentDefStruct* item = services.findItemByPath ? services.findItemByPath(keys[k]) : nullptr;
                    // A key with no known item leaves pos where it is, and the next key competes
                    // for the same place.
                    if (item == nullptr || !AddChild(ComponentReference(*item), pos)) {
                        next = pos;
                    }
                } else if (j > pos) {
                    // Copied out before the erase, which destroys the original; AddChild then puts
                    // the copy at pos.
                    ComponentReference moved(m_children[static_cast<std::size_t>(j)]);
                    m_children.erase(m_children.begin() + j);
                    if (!AddChild(moved, pos)) {
                        next = pos;
                    }
                } else if (j < pos) {
                    next = pos;  // the key was placed already
                }
                pos = next;
            }
        }
        // Whatever was not placed has dropped out of the top items. If no key led to a known item,
        // pos is 0 and the folder ends up empty.
        while (m_children.size() > static_cast<std::size_t>(pos)) {
            m_children.pop_back();
        }
    });
}
