// CProtocolDiffText: a difference item and its nested findings as lines of text.
#include "compare/model/ProtocolDiffText.h"

#include "Xylem/ComponentIdentity.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

using DiffItem = kestrel::iProtocolDiffItem;
// Builds the text of one difference by appending to a single string that is handed down a
// recursion. Describe starts it at depth 0; appendItem writes a header for the item's kind, then
// the component findings through appendComponentDiff and the subprotocol findings through itself,
// one depth further in. Both protocols travel along and are exchanged for the subprotocols of the
// item's component on the way down, because a local id has a meaning only within its own level.
constexpr std::uint32_t kProtocolLevel = 0xFFFFFFFFu;

// The line break is written before a line, not after it, so the text neither begins nor ends with
// an empty line. Depth 2 gives four blanks.
void startLine(kestrel::WideString& text, std::uint32_t depth) {
    if (!text.isEmpty()) {
        text += u"\n";
    }
    for (std::uint32_t i = 0; i < depth; ++i) {
        text += u"  ";
    }
}

// Null when there is no protocol or when the id is the protocol's own (0xFFFFFFFF, which is -1 as
// an int), so that id is not looked up among the components.
const kestrel::iComponentInfo* componentOf(const kestrel::iProtocolInfo* protocol, std::uint32_t id) {
    return protocol != nullptr && id != kProtocolLevel ? protocol->getComponentByLocalID(static_cast<int>(id)) : nullptr;
}

// Null for a missing component and for the protocol level. Nested components are then named by
// their ids, because componentOf finds nothing in a null protocol.
const kestrel::iProtocolInfo* subprotocolOf(const kestrel::iProtocolInfo* protocol, std::uint32_t id) {
    const kestrel::iComponentInfo* component = componentOf(protocol, id);
    return component != nullptr
               ? static_cast<const kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
               : nullptr;
}

// The name the user gave: the protocol's own for the protocol itself, else the component's; a
// component without one is named by its id.
kestrel::WideString nameOf(const kestrel::iProtocolInfo* protocol, std::uint32_t id) {
    kestrel::WideString name;
    if (id == kProtocolLevel) {
        if (protocol != nullptr) {
            name = kestrel::GetDisplayName(protocol);
        }
        return name;
    }
    if (const kestrel::iComponentInfo* component = componentOf(protocol, id)) {
        name = component->getDisplayName();
    }
    if (name.isEmpty()) {
        name += static_cast<unsigned int>(id);
    }
    return name;
}

// "Kind: name", or the kind alone for a protocol without a name.
void appendHeader(kestrel::WideString& text, const char16_t* kind, const kestrel::WideString& name) {
    // The kind must end in a colon and a blank, since exactly two characters are cut when there is
    // no name: "Modified protocol: " becomes "Modified protocol".
    text += kind;
    if (name.isEmpty()) {
        text.remove(text.getLength() - 2, 2);  // the ": " that would introduce it
        return;
    }
    text += name;
}

const char16_t* portOf(std::uint32_t port) {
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

// The component of the id on both sides, newer first; names alike but for the case of A-Z are
// told apart by their identities.
void appendTypeComparison(kestrel::WideString& text, const kestrel::iProtocolInfo* older,
                          const kestrel::iProtocolInfo* newer, std::uint32_t id) {
    const kestrel::iComponentInfo* first = componentOf(newer, id);
    const kestrel::iComponentInfo* second = componentOf(older, id);
    const kestrel::WideString firstName = kestrel::GetName(first);
    const kestrel::WideString secondName = kestrel::GetName(second);
    // Settled once before either side is written, so identities appear on both sides or on
    // neither: "Filter" against "filter" gives "Filter (identity) vs. filter (identity)", while
    // "Filter" against "Sorter" stays "Filter vs. Sorter".
    const bool sameName = firstName.equalsNoCase(secondName);
    const auto appendSide = [&](const kestrel::WideString& name, const kestrel::iComponentInfo* component) {
        text += name;
        if (sameName) {
            text += u" (";
            text += kestrel::GetComponentGuidProperty(kestrel::GetPropertyCollection(component));
            text += u")";
        }
    };
    appendSide(firstName, first);
    text += u" vs. ";
    appendSide(secondName, second);
}

}  // namespace

kestrel::WideString CProtocolDiffText::Describe(const kestrel::iProtocolDiffItem& item,
                                                const kestrel::iProtocolInfo* older,
                                                const kestrel::iProtocolInfo* newer) {
    return kestrel::guarded(u"CProtocolDiffText", u"Describe", [&] {
        kestrel::WideString text(u"");
        appendItem(text, item, older, newer, 0);
        return text;
    });
}

void CProtocolDiffText::appendItem(kestrel::WideString& text, const kestrel::iProtocolDiffItem& item,
                                   const kestrel::iProtocolInfo* older, const kestrel::iProtocolInfo* newer,
                                   std::uint32_t depth) {
    const DiffItem::ProtocolDiffItemType kind = item.GetType();
    const std::uint32_t id = item.GetComponentID();
    // Just new components and new pipes are looked up in the newer protocol. The other kinds,
    // replaced and retyped components among them, take their name from the older one.
    const bool onlyNewer = kind == DiffItem::NewComponent || kind == DiffItem::NewPipe;
    const kestrel::iProtocolInfo* named = onlyNewer ? newer : older;
    const kestrel::WideString name = nameOf(named, id);
    const bool protocolLevel = id == kProtocolLevel;
    startLine(text, depth);
    const auto header = [&](const char16_t* protocolText, const char16_t* componentText) {
        appendHeader(text, protocolLevel ? protocolText : componentText, name);
    };
    const auto componentDiffs = [&] {
        const DiffItem::ComponentDiffs& diffs = item.GetModifiedComponentDiffs();
        for (std::uint32_t i = 0; i < diffs.getSize(); ++i) {
            // An empty entry is not skipped but goes to throwNullDereference, since the entry is
            // dereferenced right after; the other two loops over findings do the same.
            if (diffs[i].get() == nullptr) {
                kestrel::throwNullDereference();
            }
            appendComponentDiff(text, *diffs[i], depth + 1);
        }
    };
    const auto subprotocolDiffs = [&] {
        const DiffItem::ProtocolDiffs& diffs = item.GetModifiedSubprotocolDiffs();
        for (std::uint32_t i = 0; i < diffs.getSize(); ++i) {
            if (diffs[i].get() == nullptr) {
                kestrel::throwNullDereference();
            }
            // The ids of nested items belong to the subprotocol, so both protocols step into
            // component id before the recursion. A nested item 0 below item 2 is looked up inside
            // component 2, not as the top level's component 0.
            appendItem(text, *diffs[i], subprotocolOf(older, id), subprotocolOf(newer, id), depth + 1);
        }
    };
    // Both ends are named from the same protocol, so a deleted pipe shows its ends as the base
    // names them. A deleted pipe from 1 to 3 on port 2, with no names given, reads "Deleted pipe:
    // 1 no longer connects to 3 from the Fail Port".
    const auto pipe = [&](const char16_t* kindText, const char16_t* connects) {
        text += kindText;
        text += name;
        text += connects;
        text += nameOf(named, item.GetDestinationComponentID());
        text += u" from the ";
        text += portOf(item.GetPort());
    };
    switch (kind) {
        case DiffItem::NewComponent:
            header(u"New component: ", u"New component: ");
            break;
        case DiffItem::DeletedComponent:
            header(u"Deleted component: ", u"Deleted component: ");
            break;
        case DiffItem::ModifiedComponent:
            header(u"Modified protocol component: ", u"Modified component: ");
            componentDiffs();
            break;
        case DiffItem::ModifiedSubprotocol:
            header(u"Modified protocol: ", u"Modified subprotocol: ");
            subprotocolDiffs();
            break;
        case DiffItem::ModifiedComponentAndSubprotocol:
            header(u"Modified protocol component and protocol: ", u"Modified component and subprotocol: ");
            // The component's own findings come before those inside its subprotocol; both stand at
            // the same depth below this header.
            componentDiffs();
            subprotocolDiffs();
            break;
        case DiffItem::ModifiedProtocol:
            header(u"Modified protocol: ", u"Modified protocol: ");
            break;
        case DiffItem::ModifiedProtocolAndComponent:
            header(u"Modified protocol and protocol component: ", u"Modified protocol and protocol component: ");
            componentDiffs();
            break;
        case DiffItem::NewPipe:
            pipe(u"New pipe: ", u" connects to ");
            break;
        case DiffItem::DeletedPipe:
            pipe(u"Deleted pipe: ", u" no longer connects to ");
            break;
        case DiffItem::ModifiedComponentTypeNested:
        case DiffItem::ModifiedComponentType:
            header(u"Different protocol type: ", u"Different component type: ");
            // Types can be set against each other only when both protocols are there; otherwise
            // the header stands alone.
            if (older != nullptr && newer != nullptr) {
                startLine(text, depth + 1);
                appendTypeComparison(text, older, newer, id);
            }
            break;
        case DiffItem::ReplacedComponent:
            header(u"Replaced component: ", u"Replaced component: ");
            break;
        default: {
            // A branch order change names ids on its own lines; any other kind says it has none.
            kestrel::WideString dump;
            item.DumpMessage(dump, older, newer, 0, 0);
            // Without the trim, a line break at the end of the dump would turn into an indented
            // empty line in the replacement that follows.
            dump.trimRight();
            dump.replace(u"\n", u"\n  ");
            text += dump;
            break;
        }
    }
}

void CProtocolDiffText::appendComponentDiff(kestrel::WideString& text, const kestrel::iComponentDiffItem& item,
                                            std::uint32_t depth) {
    startLine(text, depth);
    switch (item.GetType()) {
        case kestrel::iComponentDiffItem::NewParameter:
            text += u"New parameter: ";
            break;
        case kestrel::iComponentDiffItem::DeletedParameter:
            text += u"Deleted parameter: ";
            break;
        case kestrel::iComponentDiffItem::ModifiedParameter:
            text += u"Modified parameter: ";
            break;
        // A kind without a wording gets this one fixed line and leaves before the parameter's name
        // and values are added.
        default:
            text += u"Unknown modification, type not set";
            return;
    }
    text += item.GetParameterName();
    const kestrel::iComponentDiffItem::ParameterDiffs& diffs = item.GetParameterDiffs();
    kestrel::Array<kestrel::WideString> parts;
    for (std::uint32_t i = 0; i < diffs.getSize(); ++i) {
        if (diffs[i].get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // Flags 0: the newer side's text first.
        const std::uint32_t count = diffs[i]->ComposeParameterDiffInfo(parts, 0);
        // Checked before a line is started, so a finding without text leaves no empty line. One
        // text stands alone; with two, the line reads as the first "vs." the second.
        if (count == 0) {
            continue;
        }
        startLine(text, depth + 1);
        text += parts[0];
        if (count > 1) {
            text += u" vs. ";
            text += parts[1];
        }
    }
}
