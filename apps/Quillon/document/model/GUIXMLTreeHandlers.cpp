// The element handlers of the explorer's tree reader: folders and components become tree items.
#include "document/model/GUIXMLTreeHandlers.h"

#include "connection/model/ComponentDefStruct.h"
#include "document/model/GUIXMLTreeReader.h"
#include <string_view>
#include <utility>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/TimeText.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace {

// The value of the attribute with exactly that name; null when there is none.
const kestrel::WideString* treeAttribute(const GUIXMLTexts& names, const GUIXMLTexts& values, const char16_t* name) {
    for (std::uint32_t i = 0; i < names.getSize() && i < values.getSize(); ++i) {
        if (names[i] == name) {
            return &values[i];
        }
    }
    return nullptr;
}

// Whether the units from begin to end are the name, letters of either case alike.
bool isName(const char16_t* begin, const char16_t* end, std::u16string_view name) {
    if (static_cast<std::size_t>(end - begin) != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (kestrel::foldAscii(begin[i]) != kestrel::foldAscii(name[i])) {
            return false;
        }
    }
    return true;
}

// The fields of a component, by the names of their elements (exact names).
enum class ComponentField {
    None,
    IsProto,
    Comment,
    Icon,
    Guid,
    Ports,
    DragByRef,
    OwnerAccessOnly,
    RegistrationDate,
    RegisteredOwner,
    VersionSummary,
    Component
};

ComponentField componentFieldOf(const kestrel::WideString& name) {
    struct Entry {
        std::u16string_view name;
        ComponentField field;
    };
    static constexpr Entry kFields[] = {{u"isproto", ComponentField::IsProto},
                                        {u"comment", ComponentField::Comment},
                                        {u"icon", ComponentField::Icon},
                                        {u"guid", ComponentField::Guid},
                                        {u"ports", ComponentField::Ports},
                                        {u"dragbyref", ComponentField::DragByRef},
                                        {u"owneraccessonly", ComponentField::OwnerAccessOnly},
                                        {u"registrationdate", ComponentField::RegistrationDate},
                                        {u"registeredowner", ComponentField::RegisteredOwner},
                                        {u"versionsummary", ComponentField::VersionSummary},
                                        {u"Component", ComponentField::Component}};
    const std::uint32_t length = name.getLength();
    if (length == 0) {
        return ComponentField::None;
    }
    const std::u16string_view text(name.c_str(), length);
    for (const Entry& entry : kFields) {
        if (entry.name == text) {
            return entry.field;
        }
    }
    return ComponentField::None;
}

}  // namespace

// ---- The root

GUIXMLTreeHandler* GUIXMLTabHandler::OnChild(GUIXMLTreeBuildContext& context, const kestrel::WideString& name,
                                             const GUIXMLTexts& names, const GUIXMLTexts& values) {
    if (name == u"Folder") {
        return m_folders.OnStart(context, names, values);
    }
    if (name == u"Component") {
        return m_components.OnStart(context, names, values);
    }
    return nullptr;
}

// ---- Folders

GUIXMLTreeHandler* GUIXMLFolderHandler::OnChild(GUIXMLTreeBuildContext& context, const kestrel::WideString& name,
                                                const GUIXMLTexts& names, const GUIXMLTexts& values) {
    if (name.equalsNoCase(u"Folder")) {
        return OnStart(context, names, values);
    }
    // A component is recognised only as spelt, since only such an end inserts it: another spelling
    // would be read and then dropped, its fields left to the next one.
    if (name == u"Component") {
        return m_components.OnStart(context, names, values);
    }
    return nullptr;
}

// A folder without a name opens no level: it inserts no item, gives no record and leaves the paths
// as they are, so that what it holds lands in the folder around it.
GUIXMLTreeHandler* GUIXMLFolderHandler::OnStart(GUIXMLTreeBuildContext& context, const GUIXMLTexts& names,
                                                const GUIXMLTexts& values) {
    const kestrel::WideString* name = treeAttribute(names, values, u"name");
    const bool opens = name != nullptr;
    m_firstPathLengths.add(opens && context.firstTree != nullptr ? context.firstTreePath.getLength() : -1);
    m_secondPathLengths.add(opens && context.secondTree != nullptr ? context.secondTreePath.getLength() : -1);
    if (name != nullptr) {
        if (context.firstTree != nullptr) {
            open(*context.firstTree, context.firstTreePath, context.firstTreeItem, *name, context);
        }
        if (context.secondTree != nullptr) {
            open(*context.secondTree, context.secondTreePath, context.secondTreeItem, *name, context);
        }
    }
    return this;
}

void GUIXMLFolderHandler::open(iExplorerTreeSink& tree, kestrel::WideString& treePath, iExplorerTreeSink::Item& item,
                               const kestrel::WideString& name, const GUIXMLTreeBuildContext& context) {
    auto record = std::make_unique<ComponentDefStruct>();
    record->name = name;
    record->path = treePath;
    record->path += u"\\";
    record->path += name;
    record->isProtocol = false;
    record->isFolder = true;
    record->imageIndex = 0;
    record->connection = context.connection;
    iExplorerTreeSink::Item inserted = tree.InsertItem(item, name, 0, 0, std::move(record));
    treePath += u"\\";
    treePath += name;
    item = inserted;
}

void GUIXMLFolderHandler::OnEnd(GUIXMLTreeBuildContext& context, const kestrel::WideString&) {
    if (m_firstPathLengths.getSize() == 0) {
        return;
    }
    const std::uint32_t last = m_firstPathLengths.getSize() - 1;
    const std::int64_t firstLength = m_firstPathLengths[last];
    const std::int64_t secondLength = m_secondPathLengths[last];
    m_firstPathLengths.remove(last);
    m_secondPathLengths.remove(last);
    if (firstLength >= 0 && context.firstTree != nullptr) {
        close(*context.firstTree, context.firstTreePath, context.firstTreeItem, firstLength);
    }
    if (secondLength >= 0 && context.secondTree != nullptr) {
        close(*context.secondTree, context.secondTreePath, context.secondTreeItem, secondLength);
    }
}

// The path goes back to what it was before the folder, rather than to its last delimiter, which
// would cut a folder name holding "/" (a package's) in two.
void GUIXMLFolderHandler::close(iExplorerTreeSink& tree, kestrel::WideString& treePath, iExplorerTreeSink::Item& item,
                                std::int64_t pathLength) {
    item = tree.GetParentItem(item);
    treePath.setLength(static_cast<std::uint32_t>(pathLength));
}

// ---- Components

// Every field starts empty, so that a component never shows what the one before it held.
GUIXMLTreeHandler* GUIXMLComponentHandler::OnStart(GUIXMLTreeBuildContext&, const GUIXMLTexts& names,
                                                   const GUIXMLTexts& values) {
    m_protocol = false;
    emptyTreeText(m_text);
    emptyTreeText(m_comment);
    emptyTreeText(m_icon);
    emptyTreeText(m_guid);
    emptyTreeText(m_ports);
    emptyTreeText(m_registrationDate);
    emptyTreeText(m_registeredOwner);
    emptyTreeText(m_dragByRef);
    emptyTreeText(m_ownerAccessOnly);
    const kestrel::WideString* name = treeAttribute(names, values, u"name");
    m_name = name != nullptr ? *name : kestrel::WideString(u"");
    m_version1 = 0;
    m_version2 = 0;
    m_version4 = 0;
    emptyTreeText(m_versionText);
    return this;
}

GUIXMLTreeHandler* GUIXMLComponentHandler::OnChild(GUIXMLTreeBuildContext&, const kestrel::WideString&,
                                                   const GUIXMLTexts&, const GUIXMLTexts&) {
    emptyTreeText(m_text);
    return this;
}

// A field takes the collected text by a swap: the buffers go round between the texts instead of
// being copied, and the text is emptied after.
void GUIXMLComponentHandler::OnEnd(GUIXMLTreeBuildContext& context, const kestrel::WideString& name) {
    switch (componentFieldOf(name)) {
    case ComponentField::IsProto:
        m_protocol = m_text.equalsNoCase(u"true");
        break;
    case ComponentField::Comment:
        std::swap(m_comment, m_text);
        break;
    case ComponentField::Icon:
        std::swap(m_icon, m_text);
        break;
    case ComponentField::Guid:
        std::swap(m_guid, m_text);
        break;
    case ComponentField::Ports:
        std::swap(m_ports, m_text);
        break;
    case ComponentField::DragByRef:
        std::swap(m_dragByRef, m_text);
        break;
    case ComponentField::OwnerAccessOnly:
        std::swap(m_ownerAccessOnly, m_text);
        break;
    case ComponentField::RegistrationDate:
        std::swap(m_registrationDate, m_text);
        break;
    case ComponentField::RegisteredOwner:
        std::swap(m_registeredOwner, m_text);
        break;
    case ComponentField::VersionSummary:
        readVersionSummary();
        break;
    case ComponentField::Component: {
        const Derived derived = derive();
        if (context.firstTree != nullptr) {
            insert(*context.firstTree, context.firstTreePath, context.firstTreeItem, context, derived);
        }
        if (context.secondTree != nullptr) {
            insert(*context.secondTree, context.secondTreePath, context.secondTreeItem, context, derived);
        }
        break;
    }
    case ComponentField::None:
        break;
    }
    emptyTreeText(m_text);
}

// "latest;working;holder;public": at most four parts, the last one taking the rest. The parts are
// read where they stand in the text: a number stops at the ";" after it as at the end of its part.
void GUIXMLComponentHandler::readVersionSummary() {
    std::uint32_t starts[4] = {};
    std::uint32_t lengths[4] = {};
    std::uint32_t count = 0;
    std::uint32_t start = 0;
    const std::uint32_t length = m_text.getLength();
    while (count < 4) {
        const std::uint32_t found = count < 3 ? m_text.find(u";", start) : kestrel::WideString::npos;
        const std::uint32_t end = found == kestrel::WideString::npos ? length : found;
        starts[count] = start;
        lengths[count] = end - start;
        ++count;
        if (end == length) {
            break;
        }
        start = end + 1;
    }
    const char16_t* text = m_text.c_str();
    const auto part = [&](std::uint32_t index, std::int32_t fallback) {
        return index < count && lengths[index] > 0 ? kestrel::util::stringToInt(text + starts[index]) : fallback;
    };
    m_version1 = part(0, 1);
    m_version2 = part(1, -1);
    m_version4 = part(3, -1);
    // An empty holder is a null text, no holder at all an empty one, as the records have always had.
    if (count <= 2) {
        emptyTreeText(m_versionText);
    } else if (lengths[2] == 0) {
        m_versionText = kestrel::WideString();
    } else {
        m_text.mid(starts[2], lengths[2], m_versionText);
    }
}

// A protocol's icon text without its ".wmf" extension (A-Z folded; the "." after the first
// character); a component's icon text as it is.
const char16_t* GUIXMLComponentHandler::iconLookupName() {
    const char16_t* icon = m_icon.c_str() != nullptr ? m_icon.c_str() : u"";
    if (!m_protocol) {
        return icon;
    }
    const std::uint32_t dot = m_icon.findLast(u".");
    if (dot == kestrel::WideString::npos || dot == 0 || !isName(icon + dot + 1, icon + m_icon.getLength(), u"wmf")) {
        return icon;
    }
    m_icon.mid(0, dot, m_iconBase);
    return m_iconBase.c_str();
}

GUIXMLComponentHandler::Derived GUIXMLComponentHandler::derive() {
    Derived derived;
    derived.registrationTime = m_times.convert(m_registrationDate.c_str());
    derived.image = m_lookups.GetIconIndex(iconLookupName());
    derived.icon = m_icon;
    m_lookups.GetDisplayAuthor(m_registeredOwner.c_str(), m_owner);
    derived.owner = m_owner;
    // A package's items are named "<package>/<item>"; an owner with "/" says only who owns the
    // item, so it leaves the folder an ordinary one that can still be deleted.
    derived.packageItem = m_name.find(u"/") != kestrel::WideString::npos;
    derived.subprotocol = !m_icon.isEmpty() &&
                          (!m_lookups.IsProtocolNodeName(m_icon.c_str()) || m_name.equalsNoCase(u"Empty SubProtocol") ||
                           m_name.equalsNoCase(u"SubProtocol") || m_name.equalsNoCase(u"EmptySubProtocol"));
    static const std::u16string_view returnsFail(VLT_ComponentReturnsFail);
    static const std::u16string_view returnsPass(VLT_ComponentReturnsPass);
    static const std::u16string_view takesInput(VLT_ComponentTakesInput);
    const auto mark = [&](const char16_t* begin, const char16_t* end) {
        if (isName(begin, end, returnsFail)) {
            derived.returnsFail = true;
        } else if (isName(begin, end, returnsPass)) {
            derived.returnsPass = true;
        } else if (isName(begin, end, takesInput)) {
            derived.takesInput = true;
        }
    };
    const char16_t* text = m_ports.c_str();
    if (text == nullptr) {
        return derived;
    }
    if (std::u16string_view(text).find(u'"') == std::u16string_view::npos) {
        // Without quotes the list is its text cut at every comma: read in place.
        for (const char16_t* begin = text; *begin != 0;) {
            const char16_t* end = begin;
            while (*end != 0 && *end != u',') {
                ++end;
            }
            mark(begin, end);
            begin = *end != 0 ? end + 1 : end;
        }
        return derived;
    }
    kestrel::Array<kestrel::WideString> ports;
    kestrel::util::singleStringToMultipleStrings(text, u",", ports, false);
    for (std::uint32_t i = 0; i < ports.getSize(); ++i) {
        const char16_t* port = ports[i].c_str() != nullptr ? ports[i].c_str() : u"";
        mark(port, port + ports[i].getLength());
    }
    return derived;
}

void GUIXMLComponentHandler::insert(iExplorerTreeSink& tree, const kestrel::WideString& treePath,
                                    iExplorerTreeSink::Item parent, const GUIXMLTreeBuildContext& context,
                                    const Derived& derived) {
    const std::int32_t image = derived.image;
    auto record = std::make_unique<ComponentDefStruct>();
    record->name = m_name;
    record->path.reserve(treePath.getLength() + 1 + m_name.getLength());
    record->path = treePath;
    record->path += u"\\";
    record->path += m_name;
    record->isProtocol = m_protocol;
    record->isFolder = false;
    record->comment = m_comment;
    record->imageIndex = image;
    record->guid = m_guid;
    record->registrationDate = m_registrationDate;
    record->databaseItem = 1;
    record->connection = context.connection;
    record->lockLimit = m_version1;
    record->workingVersion = m_version2;
    record->lockedBy = m_versionText;
    record->lockValue = m_version4;
    record->ownerAccessOnly = m_ownerAccessOnly == u"1";
    record->registrationTime = derived.registrationTime;
    record->owner = derived.owner;
    record->iconName = derived.icon;
    record->isSubprotocol = derived.subprotocol;
    record->returnsPass = derived.returnsPass;
    record->returnsFail = derived.returnsFail;
    record->takesInput = derived.takesInput;
    const bool showsLock = !m_versionText.isEmpty();
    iExplorerTreeSink::Item item = tree.InsertItem(parent, m_name, image, image, std::move(record));
    if (showsLock) {
        tree.DisplayLockStatus(item);
    }
    if (derived.packageItem) {
        if (ComponentDefStruct* folder = tree.GetItemRecord(parent)) {
            folder->treeItemKind = ComponentDefStruct::KindPackageItemsFolder;
        }
    }
}
