#include "serverfiles/model/SFDFileListRules.h"

#include <algorithm>

#include "kestrel/DateTimeValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDText.h"
#include "zqcore/URIPath.h"

namespace {

using sfd::folded;
using sfd::Text;
using Entry = fu::DirectoryItem;

using sfd::textOf;

// Name order: code units with A-Z folded.
int compareEntryNames(const Entry& a, const Entry& b) { return folded(textOf(a.name)).compare(folded(textOf(b.name))); }

int compareEntrySizes(const Entry& a, const Entry& b) {
    if (a.isFolder) {
        return compareEntryNames(a, b);
    }
    return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
}

int compareEntryDates(const Entry& a, const Entry& b) {
    double first = 0;
    double second = 0;
    const Text x = textOf(a.lastModified);
    const Text y = textOf(b.lastModified);
    if (CSFDFileListRules::ParseDate(x, first) && CSFDFileListRules::ParseDate(y, second) && first != second) {
        return first < second ? -1 : 1;
    }
    const int byText = x.compare(y);
    return byText != 0 ? byText : compareEntryNames(a, b);
}

Text droppedFolderOf(const Text& path) {
    const std::size_t last = path.find_last_of(u'/');
    return last == Text::npos ? Text() : last == 0 ? Text(u"/") : path.substr(0, last);
}

Text droppedLeafOf(const Text& path) {
    const std::size_t last = path.find_last_of(u"/\\");
    return last == Text::npos ? path : path.substr(last + 1);
}

Text exceptionText(const kestrel::Exception& e) { return sfd::textOf(e.what()); }

}  // namespace

void CSFDFileListRules::Sort(Items& entries, int column, bool ascending) {
    if (column < ColumnName || column > ColumnDate) {
        throw kestrel::Exception(u"Invalid sort");
    }
    std::stable_sort(entries.begin(), entries.end(), [column, ascending](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) {
            return a.isFolder;
        }
        if (column == ColumnDate && a.lastModified.isEmpty() != b.lastModified.isEmpty()) {
            return b.lastModified.isEmpty();
        }
        const int order = column == ColumnName ? compareEntryNames(a, b) : column == ColumnSize ? compareEntrySizes(a, b)
                                                                                           : compareEntryDates(a, b);
        return ascending ? order < 0 : order > 0;
    });
}

Text CSFDFileListRules::SizeText(const Entry& entry) {
    if (entry.isFolder) {
        return Text();
    }
    const std::int64_t bytes = entry.size < 0 ? 0 : entry.size;
    const std::int64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return sfd::decimal(kilobytes) + u" KB";
}

bool CSFDFileListRules::ParseDate(const Text& delivered, double& seconds) {
    if (delivered.empty()) {
        return false;
    }
    kestrel::DateTimeValue value;
    if (!value.set(delivered.c_str(), nullptr) || !value.isFieldDefined(kestrel::DateTimeValue::Year)) {
        return false;
    }
    seconds = value.getSecondsSince1970();
    return true;
}

Text CSFDFileListRules::DateText(const Text& delivered) {
    double seconds = 0;
    if (!ParseDate(delivered, seconds)) {
        return delivered;
    }
    kestrel::DateTimeValue value;
    value.set(delivered.c_str(), nullptr);
    value.addHours(kestrel::DateTimeValue::getCurrentTimeZoneOffset());
    char16_t text[64];
    value.wcsftime(text, 64, u"%a %b %d %H:%M:%S %Y", false);
    return Text(text);
}

std::vector<Text> CSFDFileListRules::PendingSelection(std::vector<Text>& pending, const Items& listed) {
    std::vector<Text> selected;
    for (const Entry& entry : listed) {
        const Text name = textOf(entry.name);
        const auto found = std::find(pending.begin(), pending.end(), name);
        if (found != pending.end()) {
            pending.erase(found);
            selected.push_back(name);
        }
    }
    if (!pending.empty()) {
        selected.clear();
    }
    pending.clear();
    return selected;
}

Text CSFDFileListRules::PathOf(const CSFDAdapter& adapter, const Text& folder, const CSFDListItem& item, bool local) {
    if (!item.path.empty()) {
        return item.path;
    }
    if (local) {
        return adapter.Join(folder, item.name, true);
    }
    if (folder == u"/" || folder == u"\\" || fu::isNetNei(folder.c_str())) {
        return folder + item.name;
    }
    const bool slash = !adapter.IsWindowsServer() || zqURIPath::IsURIPathFormat(folder.c_str());
    return folder + (slash ? u'/' : u'\\') + item.name;
}

bool CSFDFileListRules::Rename(CSFDAdapter& adapter, const Text& folder, bool local, CSFDListItem& item,
                               const Text& newName) {
    if (newName.empty()) {
        return false;
    }
    const Text oldPath = PathOf(adapter, folder, item, local);
    const std::size_t last = oldPath.find_last_of(u"/\\");
    const Text targetFolder = last == Text::npos ? Text() : oldPath.substr(0, last + 1);
    // Locally names respect case; a Windows server's do not.
    const bool same = local ? targetFolder + newName == oldPath : adapter.PathsEqual(targetFolder + newName, oldPath);
    if (same) {
        return false;
    }
    Text name = newName;
    adapter.MakeCopyName(targetFolder, name, local);
    const Text newPath = targetFolder + name;
    adapter.MoveItem(oldPath, newPath, local);
    item.name = name;
    if (!item.path.empty()) {
        item.path = newPath;
    }
    return true;
}

CSFDFileListRules::DropOutcome CSFDFileListRules::DropFiles(CSFDAdapter& adapter, const std::vector<Text>& paths,
                                                            const Text& folder, bool local) {
    DropOutcome outcome;
    try {
        for (const Text& source : paths) {
            if (!fu::doesFileExist(source.c_str())) {
                throw kestrel::Exception(u"File could not be found.");
            }
            // Only a local list can show the dropped file's own folder.
            if (local && droppedFolderOf(source) == folder) {
                continue;
            }
            Text name = droppedLeafOf(source);
            adapter.MakeCopyName(folder, name, local);
            const Text destination = adapter.Join(folder, name, local);
            if (local) {
                if (!adapter.CopyItem(source, destination, true)) {
                    throw kestrel::Exception(u"Unable to copy file.");
                }
            } else {
                adapter.CopyPath(source, destination);
            }
            ++outcome.copied;
        }
    } catch (const kestrel::Exception& e) {
        outcome.error = Text(u"Error: ") + UploadFailedText + u"\n\n (" + exceptionText(e) + u")";
    }
    return outcome;
}

std::vector<CSFDListItem> CSFDFileListRules::ExpandServerDrag(CSFDAdapter& adapter, std::vector<CSFDListItem> selection) {
    for (std::size_t i = 0; i < selection.size();) {
        if (!selection[i].isDirectory) {
            ++i;
            continue;
        }
        const Text folder = selection[i].path;
        Items listed;
        try {
            adapter.GetItems(folder, listed, false);
        } catch (const kestrel::Exception&) {
            listed.clear();  // a folder that cannot be listed gives nothing to drag
        }
        selection.erase(selection.begin() + static_cast<std::ptrdiff_t>(i));
        for (const Entry& entry : listed) {
            CSFDListItem item;
            item.name = textOf(entry.name);
            item.isDirectory = entry.isFolder;
            item.size = entry.size;
            item.path = entry.target.isEmpty() ? adapter.Join(folder, item.name, false) : textOf(entry.target);
            selection.push_back(std::move(item));
        }
    }
    return selection;
}

std::vector<Text> CSFDFileListRules::DraggablePaths(const std::vector<CSFDListItem>& files) {
    std::vector<Text> paths;
    for (const CSFDListItem& file : files) {
        if (!file.path.empty() && file.path.find_first_of(u"\r\n") == Text::npos && file.path.find(u'\0') == Text::npos) {
            paths.push_back(file.path);
        }
    }
    return paths;
}

std::string CSFDFileListRules::ServerFileListBytes(const std::vector<CSFDListItem>& files) {
    std::string bytes;
    for (const Text& path : DraggablePaths(files)) {
        kestrel::NarrowString narrow;
        kestrel::util::ConvertStringtoUTF8(path.c_str(), narrow, -1, false);
        bytes += narrow.c_str() != nullptr ? narrow.c_str() : "";
        bytes += '\n';
    }
    return bytes;
}
