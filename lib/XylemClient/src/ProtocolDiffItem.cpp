// kestrel::CProtocolDiffItem: the setters that combine findings about one component, and the text of
// an item with its nested items.
#include "XylemClient/ProtocolDiffItem.h"

#include <utility>

#include "DiffTexts.h"
#include "Xylem/ComponentIdentity.h"
#include "XylemClient/ProtocolDiffUtilities.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// Records one finding about a component, a pipe, a branch order or the protocol itself, and writes
// it as text with its nested items indented below. Most setters start the item afresh through
// setPlain, but those for modified components, subprotocols, protocols and component types look at
// the current id and kind first, and merge with an earlier finding on the same id. The order of
// those calls therefore decides the final kind. DumpMessage looks names up in the left or right
// protocol and recurses into nested protocol items with the matching subprotocols.
KESTREL_DEFINE_CLASS(CProtocolDiffItem, "Veltrane.data.ProtocolDiffItem", iProtocolDiffItem, iEditableProtocolDiffItem)

namespace {

constexpr const char16_t* kClass = u"CProtocolDiffItem";
// As a component id it means the protocol itself, as a destination id it means there is none. Cast
// to int it is -1, which is how labels print it.
constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

// The subprotocol of the component with that id, or null.
const iProtocolInfo* subprotocolOf(const iProtocolInfo* protocol, std::uint32_t id) {
    // Null is passed through so that nested items can still be written when a side has no such
    // subprotocol; namesIn then returns empty names and the labels show the bare id.
    if (protocol == nullptr) {
        return nullptr;
    }
    const iComponentInfo* component = protocol->getComponentByLocalID(static_cast<int>(id));
    return component == nullptr ? nullptr
                                : static_cast<const iProtocolInfo*>(component->findAs(iProtocolInfo::Tag()));
}

// The id as a signed number, then the name in parentheses when there is one.
void appendLabel(WideString& text, std::uint32_t id, const WideString& name) {
    // Id 12 named "Filter" gives "12 (Filter)"; with no name found it is just "12".
    text += static_cast<int>(id);
    if (!name.isEmpty()) {
        text += u" (";
        text += name;
        text += u")";
    }
}

// The names of an item looked up in one protocol: the protocol's own for id -1 (protocol-level),
// else the component's; the destination's for a destination id. Empty when not found.
struct Names {
    WideString source;
    WideString destination;
    // Set only when a protocol was given: with a null protocol, even id -1 gets the component
    // wording from the header.
    bool protocolLevel = false;
};

Names namesIn(const iProtocolInfo* protocol, std::uint32_t id, std::uint32_t destinationId) {
    Names names;
    if (protocol == nullptr) {
        return names;
    }
    if (id == kNoId) {
        names.source = GetDisplayName(protocol);
        names.protocolLevel = true;
    } else if (const iComponentInfo* component = protocol->getComponentByLocalID(static_cast<int>(id))) {
        names.source = component->getDisplayName();
    }
    // Plain component findings carry kNoId here, so no destination is looked up for them.
    if (destinationId != kNoId) {
        if (const iComponentInfo* component = protocol->getComponentByLocalID(static_cast<int>(destinationId))) {
            names.destination = component->getDisplayName();
        }
    }
    return names;
}

// "left vs. right" (bit 0 of flags) or "right vs. left" of the component with that id on each side;
// names equal but for the case of A-Z are followed by the components' identities.
void appendComparisonLine(WideString& text, const iProtocolInfo* left, const iProtocolInfo* right, std::uint32_t id,
                          int flags) {
    // Both protocols are used without a null test, so the caller must have checked them, as
    // appendText does.
    const iComponentInfo* leftComponent = left->getComponentByLocalID(static_cast<int>(id));
    const iComponentInfo* rightComponent = right->getComponentByLocalID(static_cast<int>(id));
    // With "Shuffle" on the left and "Group" on the right, flags 1 gives "Shuffle vs. Group" and
    // flags 0 gives "Group vs. Shuffle".
    const bool leftFirst = (flags & 1) != 0;
    const iComponentInfo* first = leftFirst ? leftComponent : rightComponent;
    const iComponentInfo* second = leftFirst ? rightComponent : leftComponent;
    const WideString firstName = GetName(first);
    const WideString secondName = GetName(second);
    // "Filter" and "filter" count as equal, and the identity in parentheses is then what tells the
    // two sides apart.
    const bool sameName = firstName.equalsNoCase(secondName);
    const auto appendSide = [&](const WideString& name, const iComponentInfo* component) {
        text += name;
        if (sameName) {
            text += u" (";
            text += GetComponentGuidProperty(GetPropertyCollection(component));
            text += u")";
        }
    };
    appendSide(firstName, first);
    text += u" vs. ";
    appendSide(secondName, second);
}

}  // namespace

CProtocolDiffItem::CProtocolDiffItem() { AddToLeakDetector(); }

CProtocolDiffItem::CProtocolDiffItem(const CProtocolDiffItem& other)
    : CountedObject(other),
      iProtocolDiffItem(other),
      iEditableProtocolDiffItem(other),
      m_type(other.m_type),
      m_componentID(other.m_componentID),
      m_destinationID(other.m_destinationID),
      m_port(other.m_port),
      m_componentDiffs(other.m_componentDiffs) {
    AddToLeakDetector();
}

CProtocolDiffItem::~CProtocolDiffItem() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

// Emptying a list and moving one in allocate nothing: once the copies are made nothing fails.
void CProtocolDiffItem::setPlain(ProtocolDiffItemType kind, std::uint32_t id, std::uint32_t destinationId,
                                 std::uint32_t port) {
    m_type = kind;
    m_componentID = id;
    m_destinationID = destinationId;
    m_port = port;
    // Both lists go, so an item that is used again does not offer the nested findings of its
    // former kind. The two branch orders are not touched here; they are read just for
    // BranchOrderChange, whose setter fills them right after this call.
    m_componentDiffs = ComponentDiffs();
    m_subprotocolDiffs = ProtocolDiffs();
}

void CProtocolDiffItem::SetNewComponent(std::uint32_t id) { setPlain(NewComponent, id, kNoId, 0); }

void CProtocolDiffItem::SetDeletedComponent(std::uint32_t id) { setPlain(DeletedComponent, id, kNoId, 0); }

void CProtocolDiffItem::SetReplacedComponent(std::uint32_t id) { setPlain(ReplacedComponent, id, kNoId, 0); }

// The source takes the place of the component id, so GetComponentID returns it for a pipe.
void CProtocolDiffItem::SetNewPipe(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t port) {
    setPlain(NewPipe, sourceId, destinationId, port);
}

void CProtocolDiffItem::SetDeletedPipe(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t port) {
    setPlain(DeletedPipe, sourceId, destinationId, port);
}

void CProtocolDiffItem::SetModifiedComponent(std::uint32_t id, const ComponentDiffs& diffs) {
    guarded(kClass, u"SetModifiedComponent", [&] {
        // Copied before the kind is chosen, so a throw leaves the item unchanged.
        ComponentDiffs copy(diffs);
        // A finding merges only with one on the same id. SetModifiedSubprotocol(7, s) followed by
        // SetModifiedComponent(7, c) keeps both lists as ModifiedComponentAndSubprotocol; with id
        // 8 in the second call, s is dropped and the item is a plain ModifiedComponent. An earlier
        // component-type kind also ends in the last branch and is lost, so call order matters.
        const bool sameId = m_componentID == id;
        if (sameId && (m_type == ModifiedSubprotocol || m_type == ModifiedComponentAndSubprotocol)) {
            m_type = ModifiedComponentAndSubprotocol;
        } else if (sameId && m_type == ModifiedProtocol) {
            m_type = ModifiedProtocolAndComponent;
        } else {
            m_type = ModifiedComponent;
            m_componentID = id;
            m_subprotocolDiffs = ProtocolDiffs();
        }
        m_componentDiffs = std::move(copy);
        // Destination and port may come from a pipe or branch order held before, and mean nothing
        // for this kind.
        m_destinationID = kNoId;
        m_port = 0;
    });
}

void CProtocolDiffItem::SetModifiedSubprotocol(std::uint32_t id, const ProtocolDiffs& diffs) {
    guarded(kClass, u"SetModifiedSubprotocol", [&] {
        ProtocolDiffs copy(diffs);
        const bool sameId = m_componentID == id;
        if (sameId && (m_type == ModifiedComponent || m_type == ModifiedComponentAndSubprotocol)) {
            m_type = ModifiedComponentAndSubprotocol;
        } else if (sameId && (m_type == ModifiedComponentTypeNested || m_type == ModifiedComponentType)) {
            // A component-type kind survives here, and only its nested form follows the new list.
            // After SetModifiedComponentType(4, empty list), SetModifiedSubprotocol(4, two items)
            // turns ModifiedComponentType into ModifiedComponentTypeNested, and an empty list
            // turns it back.
            m_type = diffs.getSize() > 0 ? ModifiedComponentTypeNested : ModifiedComponentType;
        } else {
            m_type = ModifiedSubprotocol;
            m_componentID = id;
            m_componentDiffs = ComponentDiffs();
        }
        m_subprotocolDiffs = std::move(copy);
        m_destinationID = kNoId;
        m_port = 0;
    });
}

void CProtocolDiffItem::SetModifiedProtocol(std::uint32_t id, std::uint32_t) {
    // Only a ModifiedComponent with this id is merged, and its parameter differences stay in
    // place; any other state is wiped by setPlain.
    if (m_componentID == id && m_type == ModifiedComponent) {
        m_type = ModifiedProtocolAndComponent;
        m_destinationID = kNoId;
        m_port = 0;
        return;
    }
    setPlain(ModifiedProtocol, id, kNoId, 0);
}

void CProtocolDiffItem::SetModifiedComponentType(std::uint32_t id, const ProtocolDiffs& diffs) {
    guarded(kClass, u"SetModifiedComponentType", [&] {
        ProtocolDiffs copy(diffs);
        // Parameter differences set just before for the same component are kept and remain
        // available through GetModifiedComponentDiffs. From any other state they are cleared, as
        // they may belong to another component.
        if (!(m_componentID == id && m_type == ModifiedComponent)) {
            m_componentID = id;
            m_componentDiffs = ComponentDiffs();
        }
        m_type = diffs.getSize() > 0 ? ModifiedComponentTypeNested : ModifiedComponentType;
        m_subprotocolDiffs = std::move(copy);
        m_destinationID = kNoId;
        m_port = 0;
    });
}

void CProtocolDiffItem::SetBranchOrderChange(std::uint32_t id, std::uint32_t destinationId, const Array<int>& oldOrder,
                                             const Array<int>& newOrder) {
    guarded(kClass, u"SetBranchOrderChange", [&] {
        // Both orders are copied before setPlain, which already overwrites the item; a throw after
        // it would leave the new kind with old orders.
        Array<int> oldCopy(oldOrder);
        Array<int> newCopy(newOrder);
        setPlain(BranchOrderChange, id, destinationId, 0);
        m_oldOrder = std::move(oldCopy);
        m_newOrder = std::move(newCopy);
    });
}

iProtocolDiffItem::ProtocolDiffItemType CProtocolDiffItem::GetType() const { return m_type; }

std::uint32_t CProtocolDiffItem::GetComponentID() const { return m_componentID; }

std::uint32_t CProtocolDiffItem::GetDestinationComponentID() const { return m_destinationID; }

const iProtocolDiffItem::ComponentDiffs& CProtocolDiffItem::GetModifiedComponentDiffs() const {
    return m_componentDiffs;
}

const iProtocolDiffItem::ProtocolDiffs& CProtocolDiffItem::GetModifiedSubprotocolDiffs() const {
    return m_subprotocolDiffs;
}

// Changing a list through these overloads does not work the kind out again: emptying the nested
// list of a ModifiedComponentTypeNested item leaves that kind in place.
iProtocolDiffItem::ComponentDiffs& CProtocolDiffItem::GetModifiedComponentDiffs() { return m_componentDiffs; }

iProtocolDiffItem::ProtocolDiffs& CProtocolDiffItem::GetModifiedSubprotocolDiffs() { return m_subprotocolDiffs; }

std::uint32_t CProtocolDiffItem::GetPort() const { return m_port; }

const char16_t* CProtocolDiffItem::GetPortDescription(std::uint32_t port) {
    switch (port) {
        case 0:
            return u"No Port";
        case 1:
            return u"Pass Port";
        case 2:
            return u"Fail Port";
        default:
            return u"Unknown Port";
    }
}

void CProtocolDiffItem::DumpMessage(WideString& out, const iProtocolInfo* left, const iProtocolInfo* right,
                                    std::uint32_t indent, int flags) const {
    guarded(kClass, u"DumpMessage", [&] {
        WideString text;
        // Written into a local text, so out keeps its old content if a lookup or a nested item
        // throws.
        appendText(text, left, right, indent, flags);
        out = std::move(text);
    });
}

void CProtocolDiffItem::appendText(WideString& text, const iProtocolInfo* left, const iProtocolInfo* right,
                                   std::uint32_t indent, int flags) const {
    // This range test relies on the enum order, with NotSet below the real kinds and
    // ReplacedComponent last. A kind placed after ReplacedComponent would read as unknown until
    // the bound is moved.
    if (m_type <= NotSet || m_type > ReplacedComponent) {
        text = diff::kUnknownModification;
        return;
    }
    diff::appendIndent(text, indent);
    // A new component or pipe may be absent on the left, so its names come from the right
    // protocol; for all other kinds they come from the left.
    const bool namedOnRight = m_type == NewComponent || m_type == NewPipe;
    const Names names = namesIn(namedOnRight ? right : left, m_componentID, m_destinationID);
    // A ModifiedComponent with id 3 named "Run" gives "Modified component: 3 (Run)"; with id -1 in
    // a protocol displayed as "Assay" it gives "Modified protocol component: -1 (Assay)".
    const auto header = [&](const char16_t* protocolLevelText, const char16_t* componentText) {
        text += names.protocolLevel ? protocolLevelText : componentText;
        appendLabel(text, m_componentID, names.source);
        text += u"\n";
    };
    // Shared by both list writers below. The items' DumpMessage replaces its output text instead
    // of adding to it, so each result has to be appended to text before the next call.
    WideString nested;
    const auto appendComponentDiffs = [&] {
        for (std::uint32_t i = 0; i < m_componentDiffs.getSize(); ++i) {
            m_componentDiffs[i]->DumpMessage(nested, indent + 1, static_cast<std::uint32_t>(flags));
            text += nested;
        }
    };
    const auto appendSubprotocolDiffs = [&] {
        // Ids in nested items count within the subprotocol, so each side's subprotocol is found
        // first, by this item's id, and passed down in place of the outer protocol.
        const iProtocolInfo* subLeft = subprotocolOf(left, m_componentID);
        const iProtocolInfo* subRight = subprotocolOf(right, m_componentID);
        for (std::uint32_t i = 0; i < m_subprotocolDiffs.getSize(); ++i) {
            m_subprotocolDiffs[i]->DumpMessage(nested, subLeft, subRight, indent + 1, flags);
            text += nested;
        }
    };
    // Source 2 "Filter", destination 5 "Merge" and port 1 give "New pipe: 2 (Filter) connects to 5
    // (Merge) from the Pass Port".
    const auto pipe = [&](const char16_t* kindText, const char16_t* connects) {
        text += kindText;
        appendLabel(text, m_componentID, names.source);
        text += connects;
        appendLabel(text, m_destinationID, names.destination);
        text += u" from the ";
        text += GetPortDescription(m_port);
        text += u"\n";
    };
    switch (m_type) {
        case NewComponent:
            header(u"New component: ", u"New component: ");
            break;
        case DeletedComponent:
            header(u"Deleted component: ", u"Deleted component: ");
            break;
        case ModifiedComponent:
            header(u"Modified protocol component: ", u"Modified component: ");
            appendComponentDiffs();
            break;
        case ModifiedSubprotocol:
            header(u"Modified protocol: ", u"Modified subprotocol: ");
            appendSubprotocolDiffs();
            break;
        case ModifiedComponentAndSubprotocol:
            header(u"Modified protocol component and protocol: ", u"Modified component and subprotocol: ");
            // The component's own parameter lines come before those of its subprotocol, both at
            // the same depth.
            appendComponentDiffs();
            appendSubprotocolDiffs();
            break;
        case ModifiedProtocol:
            header(u"Modified protocol: ", u"Modified protocol: ");
            break;
        case ModifiedProtocolAndComponent:
            header(u"Modified protocol and protocol component: ", u"Modified protocol and protocol component: ");
            appendComponentDiffs();
            break;
        case NewPipe:
            pipe(u"New pipe: ", u" connects to ");
            break;
        case DeletedPipe:
            pipe(u"Deleted pipe: ", u" no longer connects to ");
            break;
        case BranchOrderChange: {
            WideString oldText;
            WideString newText;
            ProtocolDiffUtilities::DescribeComponentOrder(m_oldOrder, m_newOrder, oldText, newText);
            // The depth prefix stands before the first line only; the "Old: " and "New: " lines
            // start without it.
            text += u"Branch Order Change:\nOld: ";
            text += oldText;
            text += u"\nNew: ";
            text += newText;
            text += u"\n";
            break;
        }
        // Both kinds read the same: nested differences are not written here, and callers get them
        // from GetModifiedSubprotocolDiffs.
        case ModifiedComponentTypeNested:
        case ModifiedComponentType:
            header(u"Different protocol type: ", u"Different component type: ");
            // The comparison needs a component from each side, so with one protocol missing the
            // header stands alone.
            if (left != nullptr && right != nullptr) {
                // The comparison line has no depth prefix.
                appendComparisonLine(text, left, right, m_componentID, flags);
                text += u"\n";
            }
            break;
        case ReplacedComponent:
            header(u"Replaced component: ", u"Replaced component: ");
            break;
        default:
            break;
    }
}

}  // namespace kestrel
