#include "serverfiles/model/SFDDialogRules.h"

#include <algorithm>

#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrelCore/TextLists.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDPathRules.h"
#include "serverfiles/model/SFDText.h"
#include "zqcore/FileUtils.h"
#include "zqcore/Registry.h"

namespace {

using sfd::Text;

bool isLineBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The folder of a path: cut at its last separator when that lies beyond position 1, else just
// after it, so that a path directly below a root becomes the root.
Text folderOf(const Text& path) {
    const std::size_t at = path.find_last_of(u"/\\");
    if (at == Text::npos) {
        return Text();
    }
    return at > 1 ? path.substr(0, at) : path.substr(0, at + 1);
}

// Doubled backslashes of a Windows server path collapsed, a leading UNC pair kept.
Text collapsedBackslashes(const Text& path) {
    Text out;
    for (char16_t c : path) {
        if (c == u'\\' && !out.empty() && out.back() == u'\\') {
            continue;
        }
        out.push_back(c);
    }
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        out.insert(out.begin(), u'\\');
    }
    return out;
}

bool isFolder(CSFDAdapter& adapter, const Text& path, bool local) {
    bool folder = false;
    return adapter.IsFolder(path, folder, local) && folder;
}

int integerFrom(const Text& text) {
    int value = 0;
    bool any = false;
    for (char16_t c : CSFDDialogRules::Trimmed(text)) {
        if (c < u'0' || c > u'9') {
            return any ? value : 0;
        }
        value = value * 10 + (c - u'0');
        any = true;
    }
    return value;
}

bool isDriveRoot(const Text& text) {
    const bool letter = !text.empty() && ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
    return letter && text.size() >= 2 && text[1] == u':' &&
           (text.size() == 2 || (text.size() == 3 && (text[2] == u'\\' || text[2] == u'/')));
}

}  // namespace

SFDDialogSettings CSFDDialogRules::Settings(SFDVariant variant, bool local) {
    SFDDialogSettings s;
    switch (variant) {
    case SFDVariant::Sources:
        s.title = u"Select Sources";
        s.localOnly = local;
        break;
    case SFDVariant::Destination:
        s.title = u"Select Destination";
        s.multiSelect = false;
        s.localOnly = local;
        s.serverOnly = !local;
        s.reportUnknownName = false;
        s.helpTopic = u"user\\ui\\dialogs\\select_file_dest.htm";
        break;
    case SFDVariant::Directory:
        s.title = u"Select directory";
        s.localOnly = local;
        s.serverOnly = !local;
        s.nameReadOnly = true;
        s.dirMode = true;
        s.nameLabel = u"Folder name:";
        break;
    case SFDVariant::Upload:
        s.title = u"Select upload directory";
        s.multiSelect = false;
        s.serverOnly = true;
        s.nameReadOnly = true;
        s.dirMode = true;
        s.okText = u"Upload";
        s.nameLabel = u"Folder name:";
        s.lastDirValue = u"LastUploadDirectory";
        s.lastDirIsLocalValue = u"LastUploadDirectoryIsLocal";
        break;
    case SFDVariant::Browser:
        s.title = u"Server File Browser";
        s.localOnly = local;
        s.serverOnly = !local;
        s.nameReadOnly = true;
        s.showDragNote = true;
        s.okText.clear();
        s.helpTopic = u"user\\ui\\dialogs\\server_file_browser.htm";
        break;
    }
    return s;
}

CSFDDialogRules::Folder CSFDDialogRules::StartFolder(CSFDAdapter& adapter, const CSFDPathRules& paths,
                                                     const SFDDialogSettings& settings, const Text& defaultPath,
                                                     const Text& publicFolder, const Folder& remembered) {
    const bool side = settings.localOnly;
    Text start;
    if (!defaultPath.empty()) {
        Text resolved;
        if (paths.ResolvePath(defaultPath, publicFolder, side, resolved)) {
            if ((settings.dirMode && settings.multiSelect) || !isFolder(adapter, resolved, side)) {
                resolved = folderOf(resolved);
            }
            start = resolved;
        } else {
            const Text parent = folderOf(defaultPath);
            if (!parent.empty() && paths.ResolvePath(parent, publicFolder, side, resolved)) {
                start = resolved;
            }
        }
        if (!start.empty() && !side && adapter.IsWindowsServer()) {
            start = collapsedBackslashes(start);
        }
        if (!start.empty() && !isFolder(adapter, start, side)) {
            start.clear();
        }
    }
    if (!start.empty()) {
        return {start, side};
    }
    const bool offered = remembered.isLocal ? !settings.serverOnly : !settings.localOnly;
    if (!remembered.path.empty() && offered) {
        return remembered;
    }
    return {Text(), side};
}

namespace {

Text sfdKey() {
    const Text shortcuts = CSFDAdapter::ShortcutsKey();
    return shortcuts.substr(0, shortcuts.rfind(u'\\'));
}

}  // namespace

void CSFDDialogRules::ReadMemory(const SFDDialogSettings& settings, Folder& folder, int& viewMode) {
    zqRegistry key;
    if (!key.Connect(zqRegistry::keyCurrentUser) || !key.Open(sfdKey().c_str(), zqRegistry::AccessAll)) {
        return;
    }
    kestrel::WideString path;
    if (key.GetValue(settings.lastDirValue.c_str(), path)) {
        folder.path = sfd::textOf(path);
    }
    std::int32_t number = 0;
    if (key.GetValue(settings.lastDirIsLocalValue.c_str(), number)) {
        folder.isLocal = number != 0;
    }
    if (key.GetValue(u"LastDirectoryView", number)) {
        viewMode = number != 0 ? 1 : 0;
    }
}

void CSFDDialogRules::WriteMemory(const SFDDialogSettings& settings, const Folder& folder, int viewMode) {
    zqRegistry key;
    if (!key.Connect(zqRegistry::keyCurrentUser) || !key.Create(sfdKey().c_str(), 0, zqRegistry::AccessAll)) {
        return;
    }
    key.SetValue(settings.lastDirValue.c_str(), folder.path.c_str());
    key.SetValue(settings.lastDirIsLocalValue.c_str(), static_cast<std::int32_t>(folder.isLocal ? 1 : 0));
    key.SetValue(u"LastDirectoryView", static_cast<std::int32_t>(viewMode == 1 ? 1 : 0));
}

std::vector<CSFDLookInItem> CSFDDialogRules::TopLevelPlaces(CSFDAdapter& adapter, const SFDDialogSettings& settings) {
    std::vector<CSFDLookInItem> places;
    places.push_back({u"My User Folder", adapter.GetUserDataFolder(), false, CSFDLookInItem::KindUserFolder});
    if (!settings.localOnly) {
        const int unrestricted = integerFrom(adapter.GetSetting(VLT_UNRESTRICTEDFILEBROWSING));
        if (unrestricted == 1) {
            places.push_back({adapter.GetRootFolderName(), Text(1, adapter.Separator(false)), false,
                              CSFDLookInItem::KindServerPlace});
        }
        if (unrestricted != 2) {
            places.push_back({CSFDAdapter::GetPublicFolderName(), CSFDAdapter::PublicRoot, false,
                              CSFDLookInItem::KindServerPlace});
        }
    }
    if (!settings.serverOnly) {
        places.push_back({fu::kLocalRootName, fu::kLocalRootPath, true, CSFDLookInItem::KindLocalRoot});
    }
    if (adapter.CanGetShortcuts()) {
        std::vector<SFDShortcut> shortcuts;
        adapter.GetShortcuts(shortcuts);
        for (const SFDShortcut& shortcut : shortcuts) {
            const bool offered = settings.localOnly   ? shortcut.IsLocal
                                 : settings.serverOnly ? !shortcut.IsLocal
                                                       : true;
            if (offered) {
                places.push_back({shortcut.Name, shortcut.Path, shortcut.IsLocal, CSFDLookInItem::KindUserFolder});
            }
        }
    }
    return places;
}

SFDToolbarState CSFDDialogRules::Toolbar(bool welcomePage, bool lookInAtTop, const std::vector<CSFDListItem>& selection,
                                         int viewMode) {
    SFDToolbarState state;
    state.up = !welcomePage && !lookInAtTop;
    if (welcomePage) {
        bool allUserShortcuts = !selection.empty();
        for (const CSFDListItem& item : selection) {
            allUserShortcuts = allUserShortcuts && item.kind == CSFDListItem::KindUserShortcut;
        }
        state.del = allUserShortcuts;
    } else {
        state.del = !selection.empty();
        state.shortcut = selection.size() == 1 && selection[0].isDirectory;
    }
    state.newFolder = !welcomePage;
    if (!welcomePage) {
        state.listPressed = viewMode != 1;
        state.detailsPressed = viewMode == 1;
        state.listEnabled = !state.listPressed;
        state.detailsEnabled = !state.detailsPressed;
    }
    return state;
}

CSFDDialogRules::NameEntry CSFDDialogRules::Classify(const Text& text, const Text& filter) {
    if (text.empty()) {
        return filter.empty() ? NameEntry::Nothing : NameEntry::ClearFilter;
    }
    if (text.find(FileSep) != Text::npos) {
        return NameEntry::SeveralNames;
    }
    if (text.find(u'*') != Text::npos) {
        return text == filter ? NameEntry::ConfirmFilter : NameEntry::SetFilter;
    }
    return NameEntry::OneName;
}

std::vector<Text> CSFDDialogRules::SplitNames(const Text& text) {
    kestrel::Array<kestrel::WideString> items;
    kestrel::util::singleStringToMultipleStrings(text.c_str(), FileSep, items, true);
    std::vector<Text> names;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        names.push_back(sfd::textOf(items[i]));
    }
    return names;
}

Text CSFDDialogRules::JoinNames(const std::vector<Text>& names) {
    kestrel::Array<kestrel::WideString> items;
    for (const Text& name : names) {
        items.add(kestrel::WideString(name.c_str()));
    }
    return sfd::textOf(kestrel::util::multipleStringsToSingleString(items, FileSep));
}

Text CSFDDialogRules::Trimmed(const Text& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isLineBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isLineBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

SFDMenuState CSFDDialogRules::ContextMenu(const std::vector<CSFDListItem>& selection, const SFDMenuContext& context) {
    SFDMenuState m;
    if (!selection.empty()) {
        const bool several = selection.size() > 1;
        const bool folder = selection[0].isDirectory;
        m.paste = !context.clipboardEmpty && !several && folder && !context.welcomePage;
        m.newFile = false;
        m.newFolder = false;
        m.open = m.openWith = !(several || folder || context.welcomePage);
        m.rename = !several;
        m.createShortcut = !(several || !folder || context.welcomePage);
        if (context.welcomePage) {
            bool allUserShortcuts = true;
            for (const CSFDListItem& item : selection) {
                allUserShortcuts = allUserShortcuts && item.kind == CSFDListItem::KindUserShortcut;
            }
            m.del = m.del && allUserShortcuts;
            m.rename = m.rename && allUserShortcuts;
            m.cut = m.copy = false;
        }
    } else {
        m.cut = m.copy = m.del = m.rename = m.open = m.openWith = m.createShortcut = false;
        m.paste = !context.clipboardEmpty;
        m.newFile = m.newFolder = !context.welcomePage;
        m.newFile = m.newFile && !context.dirMode;
    }
    if (context.onServer) {
        m.newFile = m.newFile && context.canCreateFile;
        m.cut = m.cut && context.canMoveAndCopy;
        m.copy = m.copy && context.canMoveAndCopy;
        m.paste = m.paste && context.canMoveAndCopy;
        m.rename = m.rename && context.canMoveFile;
    }
    return m;
}

Text CSFDDialogRules::FreeNewName(const Text& base, const std::vector<Text>& listed) {
    Text name = base;
    for (long long n = 1; std::find(listed.begin(), listed.end(), name) != listed.end(); ++n) {
        name = base + sfd::decimal(n);
    }
    return name;
}

Text CSFDDialogRules::DeleteQuestion(std::size_t count) {
    return Text(u"Are you sure you want to delete ") + (count == 1 ? u"this item?" : u"these items");
}

Text CSFDDialogRules::NotAccessibleQuestion(const std::vector<Text>& paths) {
    Text text = u"The following ";
    text += paths.size() == 1 ? Text(u"file is") : sfd::decimal(static_cast<long long>(paths.size())) + u" files are";
    text += u" not accessible from the server, and so must be uploaded there.\n\n";
    for (std::size_t i = 0; i < paths.size() && i < 10; ++i) {
        text += u"  " + paths[i] + u"\n";
    }
    if (paths.size() > 10) {
        text += u"... etc.\n";
    }
    text += u"\nPress OK to choose the destination folder on the server.\n\n";
    return text;
}

bool CSFDDialogRules::IsAbsoluteDestination(const Text& text, bool windowsServer) {
    if (windowsServer) {
        return (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\') || (text.size() >= 2 && text[1] == u':');
    }
    return !text.empty() && (text[0] == u'\\' || text[0] == u'/');
}

Text CSFDDialogRules::FolderRefusal(const Text& text, bool windowsServer) {
    if (text.empty()) {
        return u"Select a directory first";
    }
    if (windowsServer && (isDriveRoot(text) || fu::isNetNei(text.c_str()))) {
        return u"Select a subdirectory";
    }
    return Text();
}
