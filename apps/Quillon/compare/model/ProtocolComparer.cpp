// CProtocolComparer: the two sides of a comparison, its differences and their visit.
#include "compare/model/ProtocolComparer.h"

#include "compare/model/ComparisonForm.h"
#include "compare/model/ProtocolDiffText.h"
#include "connection/model/ServerConnection.h"
#include "core/model/WyvNetDocServices.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/Constants.h"
#include "kestrel/LibraryClasses.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

// Two protocols are compared here, and questions about their differences are answered from the
// stored result. The left side is the newer one and the right its base: ConfigureDiff points the
// right side at a database path, ProposeBaseVersion picks a version, and LoadBaseProtocol reads
// it. Compare then replaces the stored differences, which form a tree with one list per protocol
// level. The queries reach a level by its path of local ids, while the visit keeps a position in
// the top level alone.
KESTREL_DEFINE_CLASS(CProtocolComparer, "Veltrane.data.CProtocolComparer", kestrel::CountedObject)

namespace {

// Bound when the program loads: the comparison windows make their comparers by this tag.
constexpr kestrel::LibraryClass kClasses[] = {kestrel::libraryClass<CProtocolComparer>()};
[[maybe_unused]] const bool kBound = (kestrel::bindLibraryClasses(kClasses), true);

constexpr const char16_t* kClass = u"CProtocolComparer";
constexpr const char16_t* kNotAProtocol = u"\"%ls\" is not a protocol";

kestrel::iProtocolInfo* comparedProtocolOf(kestrel::iComponentInfo* component) {
    return component != nullptr ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
}

// The local ids of a level path ("4:7" gives 4 then 7); false for a malformed path.
bool splitLevel(const char16_t* level, kestrel::Array<std::uint32_t>& ids) {
    ids.resize(0);
    const kestrel::WideString text(level);
    if (text.isEmpty()) {
        return false;
    }
    // The top level is a valid path without ids, so callers stay at the root; an empty text is
    // refused instead.
    if (text == CProtocolComparer::TopLevel) {
        return true;
    }
    std::uint32_t value = 0;
    bool digits = false;
    // The loop also handles the terminating zero, so the last number is stored by the same branch
    // as the others: in "4:7" the colon stores 4 and the end stores 7.
    for (const char16_t* p = text.c_str();; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            // Tested before the multiplication: the largest value let through is 100000000, which
            // gives at most 1000000009 and still fits 32 bits.
            if (value > 100000000u) {
                return false;
            }
            value = value * 10 + static_cast<std::uint32_t>(*p - u'0');
            digits = true;
        } else if (*p == u':' || *p == 0) {
            // A separator or the end without a digit before it makes the path malformed, as in
            // ":7", "4::7" or "4:".
            if (!digits) {
                return false;
            }
            ids.add(value);
            value = 0;
            digits = false;
            if (*p == 0) {
                return true;
            }
        } else {
            return false;
        }
    }
}

// The subprotocol of the protocol's component with the local id, or null.
const kestrel::iProtocolInfo* subprotocolAt(const kestrel::iProtocolInfo* protocol, std::uint32_t id) {
    kestrel::iComponentInfo* component = protocol != nullptr ? protocol->getComponentByLocalID(static_cast<int>(id)) : nullptr;
    return comparedProtocolOf(component);
}

bool isNodeKind(CProtocolComparer::DiffType kind) {
    using Item = kestrel::iProtocolDiffItem;
    // This works by exclusion: a kind not named here counts as a node's, so a new kind that
    // belongs to no node has to be added to the list.
    return kind != Item::NotSet && kind != Item::NewPipe && kind != Item::DeletedPipe &&
           kind != Item::ModifiedProtocol && kind != Item::ModifiedProtocolAndComponent;
}

// The kinds of a subprotocol whose inside differs, so that a level below it exists.
bool hasInside(CProtocolComparer::DiffType kind) {
    using Item = kestrel::iProtocolDiffItem;
    return kind == Item::ModifiedSubprotocol || kind == Item::ModifiedComponentAndSubprotocol ||
           kind == Item::ModifiedComponentTypeNested;
}

}  // namespace

// ---- A side

void CProtocolComparer::CDiffProtocolInfo::SetDiffProtocol(kestrel::iComponentInfo* model, CQNServerConnection* server,
                                                           bool copy, bool keepTitle) {
    kestrel::guarded(u"CDiffProtocolInfo", u"SetDiffProtocol", [&] {
        kestrel::Ptr<kestrel::iComponentInfo> kept(model);
        // With copy set the side holds a clone of its own; without it the side refers to the
        // caller's object.
        if (copy && model != nullptr) {
            kestrel::Object* copied = model->clone();
            kept = kestrel::Ptr<kestrel::iComponentInfo>(
                static_cast<kestrel::iComponentInfo*>(copied->getAs(kestrel::iComponentInfo::Tag())));
        }
        m_model = kept;
        m_server = kestrel::Ptr<CQNServerConnection>(server);
        // ConfigureDiff and the loading of a side pass keepTitle, so that a title set from the
        // path is not replaced by the model's display name. A null model leaves the title alone
        // too.
        if (!keepTitle && model != nullptr) {
            m_title = model->getDisplayName();
        }
    });
}

kestrel::iProtocolInfo* CProtocolComparer::CDiffProtocolInfo::GetProtocol() const { return comparedProtocolOf(m_model.get()); }

// ---- Loading the sides

bool CProtocolComparer::ConfigureDiff(const char16_t* itemPath, kestrel::WideString& error) {
    return kestrel::guarded(kClass, u"ConfigureDiff", [&] {
        // A path given by the caller wins; the left side's own database path is used only when
        // none is given.
        const kestrel::WideString path = itemPath != nullptr && *itemPath != 0 ? kestrel::WideString(itemPath)
                                                                              : DatabasePathOfLeft();
        if (path.isEmpty()) {
            error = u"The protocol has not been saved to the protocol database, so there is no version to compare it with.";
            return false;
        }
        m_right.SetPath(path.c_str());
        m_right.SetTitle(path.c_str());
        m_right.SetGuid(m_left.GetGuid().c_str());
        m_right.SetSourceVersion(-1);
        // The null model drops the base held so far, so Compare refuses to run until a new one has
        // been loaded. The server is taken from the left side.
        m_right.SetDiffProtocol(nullptr, m_left.GetServer(), false, true);
        return true;
    });
}

kestrel::WideString CProtocolComparer::DatabasePathOfLeft() const {
    const kestrel::WideString& path = m_left.GetPath();
    if (path.isEmpty() || path.equalsNoCase(VLT_ComponentPath_Unknown)) {
        return kestrel::WideString(u"");
    }
    const int version = m_left.GetSourceVersion();
    const kestrel::WideString& guid = m_left.GetGuid();
    // A protocol opened by its database path keeps the source version of a new one (-3); what tells
    // it from one made here is the identity the database gave it.
    const bool fromDatabase = version == -4 || version >= -2;
    const bool ownIdentity = !guid.isEmpty() && !guid.equalsNoCase(VLT_ProtocolGUID);
    return fromDatabase || ownIdentity ? path : kestrel::WideString(u"");
}

int CProtocolComparer::GetBaseVersion(const kestrel::Array<int>& stored, int windowVersion, bool savedSinceOpen) {
    int newest = -1;
    int before = -1;
    bool read = false;
    for (std::uint32_t i = 0; i < stored.getSize(); ++i) {
        // One pass finds the two highest numbers in whatever order they come. For 3, 1, 2 newest
        // becomes 3 at once, while before goes from -1 to 1 and then to 2.
        const int version = stored[i];
        if (version > newest) {
            before = newest;
            newest = version;
        } else if (version > before) {
            before = version;
        }
        read = read || version == windowVersion;
    }
    // The newest stored version is the one the window saved last: the server does not always say
    // which number it got.
    if (savedSinceOpen) {
        // After a save the base is the version before the newest: stored versions 1, 2, 3 give 2.
        // With a single stored version there is nothing before it, and the answer is -1.
        return before >= 1 ? before : -1;
    }
    // Without a save the window's version is its own base, but only if the server still lists it.
    return read ? windowVersion : -1;
}

void CProtocolComparer::ProposeBaseVersion(int windowVersion, bool savedSinceOpen) {
    kestrel::guarded(kClass, u"GetBaseVersion", [&] {
        kestrel::Array<int> stored;
        // Without a server, a path or a version list, the source version stays as it was, which
        // after ConfigureDiff is -1.
        if (m_right.GetServer() == nullptr || m_right.GetPath().isEmpty() ||
            !iWyvNetDocServices::Get().GetComponentVersions(m_right.GetServer(), m_right.GetPath().c_str(), stored)) {
            return;
        }
        m_right.SetSourceVersion(GetBaseVersion(stored, windowVersion, savedSinceOpen));
    });
}

bool CProtocolComparer::LoadBaseProtocol(kestrel::Ptr<kestrel::iComponentInfo>& model, kestrel::WideString& error) {
    return kestrel::guarded(kClass, u"LoadBaseProtocol",
                            [&] { return LoadProtocolFromDiffInfo(RightSide, model, error); });
}

bool CProtocolComparer::LoadProtocolFromDiffInfo(Side side, kestrel::Ptr<kestrel::iComponentInfo>& model,
                                                 kestrel::WideString& error) {
    return kestrel::guarded(kClass, u"LoadProtocolFromDiffInfo", [&] {
        CDiffProtocolInfo& info = GetSide(side);
        // Both results are cleared first. A false return with an empty error then means that
        // nothing was read, and one with text means that what was read is no protocol.
        model = kestrel::Ptr<kestrel::iComponentInfo>();
        error = kestrel::WideString();
        if (info.GetPath().isEmpty() || info.GetServer() == nullptr) {
            return false;
        }
        kestrel::Ptr<kestrel::iComponentInfo> read;
        if (!iWyvNetDocServices::Get().ReadComponentVersion(info.GetServer(), info.GetPath().c_str(),
                                                            info.GetSourceVersion(), read, false)) {
            return false;
        }
        if (comparedProtocolOf(read.get()) == nullptr) {
            error.format(kNotAProtocol, info.GetPath().c_str());
            return false;
        }
        // The side takes the model only after the checks above, so a failed load leaves its
        // earlier model in place.
        info.SetDiffProtocol(read.get(), info.GetServer(), false, true);
        model = read;
        return true;
    });
}

// ---- Comparing

bool CProtocolComparer::Compare(kestrel::WideString& error) {
    return kestrel::guarded(kClass, u"Compare", [&] {
        error = kestrel::WideString();
        if (m_left.GetProtocol() == nullptr || m_right.GetProtocol() == nullptr) {
            error = u"One of the protocols to compare is missing";
            return false;
        }
        // The engine fills a local list, and the members change only after it succeeds. A failed
        // comparison thus keeps the earlier differences and the position of the visit.
        ProtocolDiffs found;
        try {
            // The sides as a protocol window holds them, however each was read (CComparisonForm).
            kestrel::Ptr<kestrel::iComponentInfo> leftForm;
            kestrel::Ptr<kestrel::iComponentInfo> rightForm;
            CComparisonForm::Make(m_left.GetModel(), m_right.GetModel(), leftForm, rightForm);
            // The engine's first protocol is the older one: the base on the right.
            CProtocolDiffing::compareProtocols(comparedProtocolOf(rightForm.get()), comparedProtocolOf(leftForm.get()), found,
                                               CProtocolDiffing::compareProtocols_Option_Client, m_provider);
        } catch (kestrel::Exception& e) {
            error = e.getErrorMessageBlock(u"\n");
            e.catchClass(kClass, u"Compare");
            return false;
        }
        m_diffs = found;
        m_compared = true;
        // The position stands before the first difference, so the first step forward lands on
        // index 0.
        m_current = -1;
        return true;
    });
}

// ---- The differences of a level

const CProtocolComparer::ProtocolDiffs* CProtocolComparer::GetLevel(const char16_t* level) const {
    kestrel::Array<std::uint32_t> ids;
    if (!m_compared || !splitLevel(level, ids)) {
        return nullptr;
    }
    // Each id of the path leads one list deeper: "4:7" looks for component 4 in the top list, then
    // for component 7 in the differences inside 4. The pointer returned leads into the stored
    // differences, so it must not be kept across another Compare.
    const ProtocolDiffs* diffs = &m_diffs;
    for (std::uint32_t depth = 0; depth < ids.getSize(); ++depth) {
        const ProtocolDiffs* inside = nullptr;
        for (std::uint32_t i = 0; i < diffs->getSize(); ++i) {
            const kestrel::iProtocolDiffItem* item = (*diffs)[i].get();
            // The id alone is not enough, because a pipe's item carries the id of its source
            // component. The kind makes sure that the item has a list inside.
            if (item->GetComponentID() == ids[depth] && hasInside(item->GetType())) {
                inside = &item->GetModifiedSubprotocolDiffs();
                break;
            }
        }
        if (inside == nullptr) {
            return nullptr;
        }
        diffs = inside;
    }
    return diffs;
}

std::uint32_t CProtocolComparer::GetDiffItemCount(const char16_t* level) const {
    const ProtocolDiffs* diffs = GetLevel(level);
    return diffs != nullptr ? diffs->getSize() : 0;
}

kestrel::iProtocolDiffItem* CProtocolComparer::GetDiffItem(const char16_t* level, int index) const {
    const ProtocolDiffs* diffs = GetLevel(level);
    // An unknown level and an index out of range both give null, which GetDiffType turns into
    // NotSet.
    if (diffs == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= diffs->getSize()) {
        return nullptr;
    }
    return (*diffs)[static_cast<std::uint32_t>(index)].get();
}

CProtocolComparer::DiffType CProtocolComparer::GetDiffType(const char16_t* level, int index) const {
    const kestrel::iProtocolDiffItem* item = GetDiffItem(level, index);
    return item != nullptr ? item->GetType() : kestrel::iProtocolDiffItem::NotSet;
}

int CProtocolComparer::IsADifferenceNode(Side side, const char16_t* level, int localId, int& labelNumber) const {
    labelNumber = 0;
    const ProtocolDiffs* diffs = GetLevel(level);
    // Negative ids are turned away here because the search below compares unsigned values.
    if (diffs == nullptr || localId < 0) {
        return -1;
    }
    for (std::uint32_t i = 0; i < diffs->getSize(); ++i) {
        const kestrel::iProtocolDiffItem* item = (*diffs)[i].get();
        const DiffType kind = item->GetType();
        if (!isNodeKind(kind) || item->GetComponentID() != static_cast<std::uint32_t>(localId)) {
            continue;
        }
        // The id of a component that only one side holds may name another component on the other.
        if ((kind == kestrel::iProtocolDiffItem::NewComponent && side != LeftSide) ||
            (kind == kestrel::iProtocolDiffItem::DeletedComponent && side != RightSide)) {
            continue;
        }
        // The label number is the position in the whole list of the level plus one, so pipes use
        // up numbers too. For a node, a pipe and a node, the two nodes are labelled 1 and 3.
        labelNumber = static_cast<int>(i) + 1;
        return static_cast<int>(i);
    }
    return -1;
}

int CProtocolComparer::IsADifferenceLink(Side, const char16_t* level, int fromId, int toId, int port,
                                         DiffType& kind) const {
    kind = kestrel::iProtocolDiffItem::NotSet;
    const ProtocolDiffs* diffs = GetLevel(level);
    if (diffs == nullptr) {
        return -1;
    }
    for (std::uint32_t i = 0; i < diffs->getSize(); ++i) {
        const kestrel::iProtocolDiffItem* item = (*diffs)[i].get();
        const DiffType type = item->GetType();
        // Source, destination and port must all match, since the same two components may be joined
        // through several ports. The kind handed back tells a new pipe from a deleted one.
        if ((type == kestrel::iProtocolDiffItem::NewPipe || type == kestrel::iProtocolDiffItem::DeletedPipe) &&
            item->GetComponentID() == static_cast<std::uint32_t>(fromId) &&
            item->GetDestinationComponentID() == static_cast<std::uint32_t>(toId) &&
            item->GetPort() == static_cast<std::uint32_t>(port)) {
            kind = type;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CProtocolComparer::IsADifferentProtocol(const char16_t* runtimeId, int& index) const {
    index = -1;
    const kestrel::WideString path(runtimeId);
    kestrel::Array<std::uint32_t> ids;
    // The top level is no subprotocol of any other level, so it is refused along with malformed
    // paths.
    if (path.isEmpty() || path == TopLevel || !splitLevel(runtimeId, ids) || ids.getSize() == 0) {
        return false;
    }
    // The level that holds the subprotocol is the path without its last id.
    kestrel::WideString parent(TopLevel);
    // For "4:7:9" the parent becomes "4:7" and the id looked for there is 9. For "4" the loop does
    // not run, and the parent stays the top level.
    for (std::uint32_t i = 0; i + 1 < ids.getSize(); ++i) {
        if (i == 0) {
            // The text of the top level is dropped once a first id takes its place.
            parent = kestrel::WideString();
        } else {
            parent += u":";
        }
        parent += static_cast<unsigned int>(ids[i]);
    }
    const ProtocolDiffs* diffs = GetLevel(parent.c_str());
    const std::uint32_t last = ids[ids.getSize() - 1];
    for (std::uint32_t i = 0; diffs != nullptr && i < diffs->getSize(); ++i) {
        // GetLevel uses the same test, so a path accepted here can also be opened as a level.
        if ((*diffs)[i]->GetComponentID() == last && hasInside((*diffs)[i]->GetType())) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

kestrel::WideString CProtocolComparer::GetDiffText(const char16_t* level, int index) const {
    return kestrel::guarded(kClass, u"GetDiffText", [&] {
        const kestrel::iProtocolDiffItem* item = GetDiffItem(level, index);
        if (item == nullptr) {
            return kestrel::WideString(u"");
        }
        // The protocols of the level: the subprotocols of the level's path on each side.
        const kestrel::iProtocolInfo* older = m_right.GetProtocol();
        const kestrel::iProtocolInfo* newer = m_left.GetProtocol();
        kestrel::Array<std::uint32_t> ids;
        // The result needs no check: an item was found at this level, so the path has already been
        // split once without error.
        splitLevel(level, ids);
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            // Where a side has no subprotocol at an id, its pointer becomes null and stays null
            // for the deeper ids, and Describe receives it that way.
            older = subprotocolAt(older, ids[i]);
            newer = subprotocolAt(newer, ids[i]);
        }
        return CProtocolDiffText::Describe(*item, older, newer);
    });
}

// ---- The visit

bool CProtocolComparer::CanNavigateDiff(int direction) const {
    const int count = static_cast<int>(GetDiffItemCount(TopLevel));
    // Direction 0 steps back and any other value steps forward. With three differences, position 0
    // allows only forward, 1 allows both and 2 only back. Before a comparison the count is 0, so
    // there is no step forward.
    return direction == 0 ? m_current > 0 : m_current + 1 < count;
}

int CProtocolComparer::NavigateDiff(int direction) {
    // A refused step returns -1 and leaves the position where it was.
    if (!CanNavigateDiff(direction)) {
        return -1;
    }
    m_current += direction == 0 ? -1 : 1;
    return m_current;
}

bool CProtocolComparer::SetCurrentDiff(int index) {
    // An index outside the top level's list is refused and the position kept, so the state before
    // the first difference cannot be set this way.
    if (index < 0 || static_cast<std::uint32_t>(index) >= GetDiffItemCount(TopLevel)) {
        return false;
    }
    m_current = index;
    return true;
}

int CProtocolComparer::GetRecompareMode(std::uint64_t documentChangedAt) const {
    // Any difference between the two stamps counts, not only a later one: with the left side taken
    // at 120, both 119 and 121 give 3, and 120 gives 0.
    return documentChangedAt != m_leftTakenAt ? 3 : 0;
}
