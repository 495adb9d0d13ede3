#include "serverfiles/model/SFDFileListRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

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

// What an entry is sorted by, worked out once per entry rather than once per comparison.
struct SortKey {
    const Entry* entry;
    Text name;  // A-Z folded
    Text date;
    bool dated;
    bool parsed;
    double seconds;
};

int compareKeyNames(const SortKey& a, const SortKey& b) { return a.name.compare(b.name); }

int compareKeySizes(const SortKey& a, const SortKey& b) {
    if (a.entry->isFolder) {
        return compareKeyNames(a, b);
    }
    return a.entry->size < b.entry->size ? -1 : a.entry->size > b.entry->size ? 1 : 0;
}

int compareKeyDates(const SortKey& a, const SortKey& b) {
    if (a.parsed && b.parsed && a.seconds != b.seconds) {
        return a.seconds < b.seconds ? -1 : 1;
    }
    const int byText = a.date.compare(b.date);
    return byText != 0 ? byText : compareKeyNames(a, b);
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

void CSFDFileListRules::Sort(Items& entries, int column, bool ascending, CSFDDateReader* reader) {
    if (column < ColumnName || column > ColumnDate) {
        throw kestrel::Exception(u"Invalid sort");
    }
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    CSFDDateReader own;
    CSFDDateReader& dates = reader != nullptr ? *reader : own;
    for (const Entry& entry : entries) {
        SortKey key{&entry, folded(textOf(entry.name)), textOf(entry.lastModified), !entry.lastModified.isEmpty(), false, 0};
        if (column == ColumnDate && key.dated) {
            key.parsed = dates.Parse(key.date, key.seconds);
        }
        keys.push_back(std::move(key));
    }
    std::stable_sort(keys.begin(), keys.end(), [column, ascending](const SortKey& a, const SortKey& b) {
        if (a.entry->isFolder != b.entry->isFolder) {
            return a.entry->isFolder;
        }
        if (column == ColumnDate && a.dated != b.dated) {
            return a.dated;
        }
        const int order = column == ColumnName   ? compareKeyNames(a, b)
                          : column == ColumnSize ? compareKeySizes(a, b)
                                                 : compareKeyDates(a, b);
        return ascending ? order < 0 : order > 0;
    });
    Items sorted;
    sorted.reserve(entries.size());
    for (const SortKey& key : keys) {
        sorted.push_back(std::move(entries[static_cast<std::size_t>(key.entry - entries.data())]));
    }
    entries = std::move(sorted);
}

Text CSFDFileListRules::SizeText(const Entry& entry) {
    if (entry.isFolder) {
        return Text();
    }
    const std::int64_t bytes = entry.size < 0 ? 0 : entry.size;
    const std::int64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return sfd::decimal(kilobytes) + u" KB";
}

namespace {

// The date in the value: with the reader's format when it fits, else with one guessed from the text.
bool readDate(const Text& delivered, Text& format, kestrel::DateTimeValue& value) {
    if (delivered.empty()) {
        return false;
    }
    const auto dated = [&] { return value.isFieldDefined(kestrel::DateTimeValue::Year); };
    if (!format.empty() && value.set(delivered.c_str(), format.c_str()) && dated()) {
        return true;
    }
    kestrel::WideString guessed;
    kestrel::DateTimeValue::proposeFormat(delivered.c_str(), guessed);
    if (guessed.isEmpty() || !value.set(delivered.c_str(), guessed.c_str()) || !dated()) {
        return false;
    }
    format = textOf(guessed);
    return true;
}

}  // namespace

namespace {

// The local listing's own form, "YYYY-MM-DD HH:MM:SS" in UTC, read directly: a folder of many files
// has as many dates.
bool readListingDate(const Text& text, double& seconds) {
    static constexpr char16_t shape[] = u"0000-00-00 00:00:00";
    if (text.size() != 19) {
        return false;
    }
    for (std::size_t i = 0; i < 19; ++i) {
        const bool digit = text[i] >= u'0' && text[i] <= u'9';
        if (shape[i] == u'0' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    const auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            value = value * 10 + (text[i] - u'0');
        }
        return value;
    };
    std::tm fields{};
    fields.tm_year = number(0, 4) - 1900;
    fields.tm_mon = number(5, 2) - 1;
    fields.tm_mday = number(8, 2);
    fields.tm_hour = number(11, 2);
    fields.tm_min = number(14, 2);
    fields.tm_sec = number(17, 2);
    if (fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour > 23 || fields.tm_min > 59 ||
        fields.tm_sec > 60) {
        return false;
    }
    seconds = static_cast<double>(::timegm(&fields));
    return true;
}

}  // namespace

bool CSFDDateReader::Parse(const Text& delivered, double& seconds) {
    if (readListingDate(delivered, seconds)) {
        return true;
    }
    const auto known = m_read.find(delivered);
    if (known != m_read.end()) {
        seconds = known->second;
        return !std::isnan(seconds);
    }
    kestrel::DateTimeValue value;
    const bool read = readDate(delivered, m_format, value);
    seconds = read ? value.getSecondsSince1970() : std::nan("");
    m_read.emplace(delivered, seconds);
    return read;
}

// The instant moved by this machine's present offset from UTC and written as the list shows dates.
Text CSFDDateReader::Shown(const Text& delivered) {
    const auto known = m_shown.find(delivered);
    if (known != m_shown.end()) {
        return known->second;
    }
    const auto shown = [&] {
        double seconds = 0;
        if (!Parse(delivered, seconds)) {
            return delivered;
        }
        const std::time_t shifted =
            static_cast<std::time_t>(std::floor(seconds + kestrel::DateTimeValue::getCurrentTimeZoneOffset() * 3600.0));
        std::tm fields{};
        char text[64];
        if (::gmtime_r(&shifted, &fields) == nullptr ||
            std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &fields) == 0) {
            return delivered;
        }
        return Text(text, text + std::strlen(text));
    }();
    return m_shown.emplace(delivered, shown).first->second;
}

bool CSFDFileListRules::ParseDate(const Text& delivered, double& seconds) {
    CSFDDateReader reader;
    return reader.Parse(delivered, seconds);
}

Text CSFDFileListRules::DateText(const Text& delivered) {
    CSFDDateReader reader;
    return reader.Shown(delivered);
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
