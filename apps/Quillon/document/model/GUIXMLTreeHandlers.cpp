// The element handlers of the explorer's tree reader: folders and components become tree items.
#include "document/model/GUIXMLTreeHandlers.h"

#include "connection/model/ComponentDefStruct.h"
#include "document/model/GUIXMLTreeReader.h"
#include <string_view>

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
bool isName(const char16_t* begin, const char16_t* end, const char16_t* name) {
    for (; begin != end; ++begin, ++name) {
        if (*name == 0 || kestrel::foldAscii(*begin) != kestrel::foldAscii(*name)) {
            return false;
        }
    }
    return *name == 0;
}

// A part of the version summary as a number; the fallback when it is missing or empty.
std::int32_t versionPart(const kestrel::WideString* part, std::int32_t fallback) {
    if (part == nullptr || part->isEmpty()) {
        return fallback;
    }
    return kestrel::util::stringToInt(part->c_str());
}

// A protocol's icon text without its ".wmf" extension (A-Z folded; the "." after the first character).
kestrel::WideString protocolIconName(const kestrel::WideString& icon) {
    const std::uint32_t dot = icon.findLast(u".");
    if (dot == kestrel::WideString::npos || dot == 0) {
        return icon;
    }
    kestrel::WideString extension;
    icon.mid(dot + 1, icon.getLength() - dot - 1, extension);
    if (!extension.equalsNoCase(u"wmf")) {
        return icon;
    }
    kestrel::WideString base;
    icon.mid(0, dot, base);
    return base;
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
    m_text = u"";
    m_comment = u"";
    m_icon = u"";
    m_guid = u"";
    m_ports = u"";
    m_registrationDate = u"";
    m_registeredOwner = u"";
    m_dragByRef = u"";
    m_ownerAccessOnly = u"";
    const kestrel::WideString* name = treeAttribute(names, values, u"name");
    m_name = name != nullptr ? *name : kestrel::WideString(u"");
    m_version1 = 0;
    m_version2 = 0;
    m_version4 = 0;
    m_versionText = u"";
    return this;
}

GUIXMLTreeHandler* GUIXMLComponentHandler::OnChild(GUIXMLTreeBuildContext&, const kestrel::WideString&,
                                                   const GUIXMLTexts&, const GUIXMLTexts&) {
    m_text = u"";
    return this;
}

void GUIXMLComponentHandler::OnEnd(GUIXMLTreeBuildContext& context, const kestrel::WideString& name) {
    if (name == u"isproto") {
        m_protocol = m_text.equalsNoCase(u"true");
    } else if (name == u"comment") {
        m_comment = m_text;
    } else if (name == u"icon") {
        m_icon = m_text;
    } else if (name == u"guid") {
        m_guid = m_text;
    } else if (name == u"ports") {
        m_ports = m_text;
    } else if (name == u"dragbyref") {
        m_dragByRef = m_text;
    } else if (name == u"owneraccessonly") {
        m_ownerAccessOnly = m_text;
    } else if (name == u"registrationdate") {
        m_registrationDate = m_text;
    } else if (name == u"registeredowner") {
        m_registeredOwner = m_text;
    } else if (name == u"versionsummary") {
        readVersionSummary();
    } else if (name == u"Component") {
        const Derived derived = derive();
        if (context.firstTree != nullptr) {
            insert(*context.firstTree, context.firstTreePath, context.firstTreeItem, context, derived);
        }
        if (context.secondTree != nullptr) {
            insert(*context.secondTree, context.secondTreePath, context.secondTreeItem, context, derived);
        }
    }
    m_text = u"";
}

// "latest;working;holder;public": at most four parts, the last one taking the rest.
void GUIXMLComponentHandler::readVersionSummary() {
    kestrel::WideString parts[4];
    std::uint32_t count = 0;
    std::uint32_t start = 0;
    const std::uint32_t length = m_text.getLength();
    while (count < 4) {
        const std::uint32_t found = count < 3 ? m_text.find(u";", start) : kestrel::WideString::npos;
        const std::uint32_t end = found == kestrel::WideString::npos ? length : found;
        m_text.mid(start, end - start, parts[count]);
        ++count;
        if (end == length) {
            break;
        }
        start = end + 1;
    }
    m_version1 = versionPart(count > 0 ? &parts[0] : nullptr, 1);
    m_version2 = versionPart(count > 1 ? &parts[1] : nullptr, -1);
    m_versionText = count > 2 ? parts[2] : kestrel::WideString(u"");
    m_version4 = versionPart(count > 3 ? &parts[3] : nullptr, -1);
}

GUIXMLComponentHandler::Derived GUIXMLComponentHandler::derive() {
    Derived derived;
    derived.registrationTime = m_times.convert(m_registrationDate.c_str());
    const auto mark = [&](const char16_t* begin, const char16_t* end) {
        if (isName(begin, end, VLT_ComponentReturnsFail)) {
            derived.returnsFail = true;
        } else if (isName(begin, end, VLT_ComponentReturnsPass)) {
            derived.returnsPass = true;
        } else if (isName(begin, end, VLT_ComponentTakesInput)) {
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
    const kestrel::WideString iconName = m_protocol ? protocolIconName(m_icon) : m_icon;
    const std::int32_t image = m_lookups.GetIconIndex(iconName.c_str() != nullptr ? iconName.c_str() : u"");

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
    m_lookups.GetDisplayAuthor(m_registeredOwner.c_str(), record->owner);
    record->iconName = m_icon;
    record->isSubprotocol = !m_icon.isEmpty() &&
                            (!m_lookups.IsProtocolNodeName(m_icon.c_str()) || m_name.equalsNoCase(u"Empty SubProtocol") ||
                             m_name.equalsNoCase(u"SubProtocol") || m_name.equalsNoCase(u"EmptySubProtocol"));
    record->returnsPass = derived.returnsPass;
    record->returnsFail = derived.returnsFail;
    record->takesInput = derived.takesInput;
    // A package's item shows by its name or by its owner.
    const bool packageItem = record->FindSlash() || record->IsPackageOwned();
    const bool showsLock = !m_versionText.isEmpty();
    iExplorerTreeSink::Item item = tree.InsertItem(parent, m_name, image, image, std::move(record));
    if (showsLock) {
        tree.DisplayLockStatus(item);
    }
    if (packageItem) {
        if (ComponentDefStruct* folder = tree.GetItemRecord(parent)) {
            folder->treeItemKind = ComponentDefStruct::KindPackageItemsFolder;
        }
    }
}
