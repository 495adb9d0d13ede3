// The save and select dialog's browsing rules.
#include "dialogs/model/SaveDialogBrowsing.h"

#include <algorithm>
#include <string>

#include "connection/model/ComponentDefStruct.h"
#include "dialogs/model/SaveDialogModes.h"
#include "kestrel/Constants.h"
#include "kestrelCore/TextLists.h"
#include "zqcore/File.h"

namespace savedialog {

namespace {

bool beginsWithNoCase(const kestrel::WideString& text, const char16_t* prefix) {
    const char16_t* at = text.c_str();
    for (; *prefix != 0; ++prefix, ++at) {
        const auto fold = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; };
        if (*at == 0 || fold(*at) != fold(*prefix)) {
            return false;
        }
    }
    return true;
}

// The folder before the last delimiter and the name after it; no delimiter: no folder.
void splitAtLastDelimiter(const kestrel::WideString& path, kestrel::WideString& folder, kestrel::WideString& name) {
    const int last = zqFile::FindLastPathDelimiter(path.c_str());
    if (last < 0) {
        folder = u"";
        name = path;
        return;
    }
    const auto at = static_cast<std::uint32_t>(last);
    path.mid(0, at, folder);
    path.mid(at + 1, path.getLength() - at - 1, name);
}

}  // namespace

kestrel::WideString CleanedPath(const kestrel::WideString& path) {
    std::u16string text;
    for (const char16_t* at = path.c_str(); at != nullptr && *at != 0; ++at) {
        if (*at == u'\r') {
            text += u' ';
        } else if (*at != u'\n') {
            text += *at;
        }
    }
    kestrel::WideString cleaned(text.c_str());
    cleaned.trimRight();
    return cleaned;
}

bool IsNewProtocolTitle(const kestrel::WideString& name) {
    return beginsWithNoCase(name, u"SubProtocol") || name.equalsNoCase(u"EmptySubProtocol") ||
           name.equalsNoCase(u"Empty SubProtocol") || name.equalsNoCase(u"EmptyProtocol") ||
           beginsWithNoCase(name, u"New Protocol");
}

Location InitialLocation(const kestrel::WideString& cleanedPath, const kestrel::WideString& guid, unsigned int flags,
                         const kestrel::WideString& userName, iDatabaseFolders& folders,
                         bool (*isTemplate)(const kestrel::WideString& path)) {
    Location location;
    if (!cleanedPath.isEmpty()) {
        const ComponentDefStruct* item = folders.FindItemPath(cleanedPath);
        if (item == nullptr && !guid.isEmpty() && guid != VLT_ProtocolGUID && guid != VLT_SubprotocolGUID) {
            item = folders.FindItemPathByGuid(guid);
            if (item != nullptr && isTemplate != nullptr && isTemplate(item->path)) {
                item = nullptr;
            }
        }
        kestrel::WideString folder;
        kestrel::WideString name;
        if (item != nullptr && zqFile::FindLastPathDelimiter(item->path.c_str()) >= 0) {
            splitAtLastDelimiter(item->path, folder, name);
            location.folder = folder;
            location.name = name;
            location.item = item;
        } else {
            splitAtLastDelimiter(cleanedPath, folder, name);
            location.name = name;
        }
    }
    if ((flags & Template) != 0) {
        location.folder = u"Protocols\\Utilities\\Internals\\Templates";
    }
    if (location.folder.isEmpty()) {
        location.folder = userName;
    }
    if (IsNewProtocolTitle(location.name)) {
        location.name = u"";
    }
    return location;
}

bool NameAfterListing(unsigned int flags, const kestrel::WideString& folder, const kestrel::WideString& givenPath,
                      kestrel::WideString& name) {
    if ((flags & ChooseFolder) != 0) {
        kestrel::WideString parent;
        kestrel::WideString item;
        splitAtLastDelimiter(givenPath, parent, item);
        name = folder;
        if (!folder.isEmpty() && !item.isEmpty()) {
            name += u"\\";
        }
        name += item;
        return true;
    }
    if ((flags & (CopyAcrossServers | SaveDetails)) == 0) {
        name = u"";
        return true;
    }
    return false;
}

std::vector<kestrel::WideString> RootNames(const kestrel::WideString& userName, const std::vector<kestrel::WideString>& otherUsers) {
    std::vector<kestrel::WideString> roots{userName, kestrel::WideString(u"Protocols"), kestrel::WideString(u"Components")};
    roots.insert(roots.end(), otherUsers.begin(), otherUsers.end());
    return roots;
}

std::vector<const ComponentDefStruct*> SortedRows(const std::vector<const ComponentDefStruct*>& items, bool foldersOnly) {
    std::vector<const ComponentDefStruct*> rows;
    for (const ComponentDefStruct* item : items) {
        if (item != nullptr && (item->isFolder || !foldersOnly)) {
            rows.push_back(item);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ComponentDefStruct* a, const ComponentDefStruct* b) {
        if (a->isFolder != b->isFolder) {
            return a->isFolder;
        }
        return kestrel::util::strcmpAdvanced(a->name.c_str(), b->name.c_str(),
                                             kestrel::util::strcmpAdvIgnoreCase | kestrel::util::strcmpAdvNumeric) < 0;
    });
    return rows;
}

int TreePaneOf(const kestrel::WideString& folder, const kestrel::WideString& userName, bool primaryServer) {
    if (!primaryServer) {
        return 4;
    }
    kestrel::WideString first = folder;
    const char16_t* text = folder.c_str();
    for (std::uint32_t i = 0; i < folder.getLength(); ++i) {
        if (text[i] == u'\\' || text[i] == u'/') {
            if (i > 0) {
                folder.mid(0, i, first);
            }
            break;
        }
    }
    if (first.equalsNoCase(u"Protocols")) {
        return 1;
    }
    if (first.equalsNoCase(u"Components")) {
        return 2;
    }
    if (first.equalsNoCase(u"All")) {
        return 3;
    }
    return first.equalsNoCase(userName) ? 0 : 4;
}

}  // namespace savedialog
