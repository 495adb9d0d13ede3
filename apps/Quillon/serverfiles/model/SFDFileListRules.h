// The rules of the server file dialog's file list: the record behind a row, the sort orders of the
// three columns, the size and date texts, which pending names are selected after a load, the
// in-place rename, the files dropped in and the server files dragged out.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "zqcore/FileUtils.h"

class CSFDAdapter;

// The record behind a row of the list.
struct CSFDListItem {
    // Row kinds.
    static constexpr int KindEntry = 0;
    static constexpr int KindUserShortcut = 1;
    static constexpr int KindServerShortcut = 2;
    static constexpr int KindPlace = 3;

    std::u16string name;
    std::u16string date;  // as the adapter delivered it
    bool isDirectory = false;
    std::int64_t size = 0;
    bool flag = false;
    std::u16string path;
    bool isLocal = false;
    int kind = KindEntry;
};

// Reads the delivered date texts of one listing: the format guessed from the first text is tried
// first on the next ones (a listing's dates share one form), and guessed anew when it does not fit.
class CSFDDateReader {
public:
    // Seconds since 1970; false when the text does not read as a date.
    bool Parse(const std::u16string& delivered, double& seconds);
    // The text in this machine's time ("Thu Jan 01 10:00:00 2026"); as it came when it does not
    // read as a date, empty for none.
    std::u16string Shown(const std::u16string& delivered);

private:
    std::u16string m_format;
    // The texts read so far: seconds, or NaN for a text that is no date.
    std::unordered_map<std::u16string, double> m_read;
    // The texts shown so far, by the text delivered: a folder's files share few dates.
    std::unordered_map<std::u16string, std::u16string> m_shown;
};

class CSFDFileListRules {
public:
    using Text = std::u16string;
    using Items = std::vector<fu::DirectoryItem>;

    static constexpr int ColumnName = 0;
    static constexpr int ColumnSize = 1;
    static constexpr int ColumnDate = 2;
    static constexpr const char16_t* UnableToLoadText = u"Unable to load directory";
    static constexpr const char16_t* UploadFailedText =
        u"Unable to upload file(s).  Make sure you have permission to edit the destination, and that the files "
        u"being uploaded are not in use by any other application.";

    // Folders first in every order. Name: A-Z folded code units. Size: files by size, folders by
    // name. Date: dated entries first; two dates that both parse compare as times, else as texts;
    // ties by name. Descending reverses all but the folders-first and dated-first rules. A column
    // other than the three throws "Invalid sort".
    // The reader, when given, keeps the dates it read for the texts shown afterwards.
    static void Sort(Items& entries, int column, bool ascending, CSFDDateReader* dates = nullptr);
    // "<n> KB", rounded up, for a file; empty for a folder.
    static Text SizeText(const fu::DirectoryItem& entry);
    // The delivered date shown in this machine's time ("Thu Jan 01 10:00:00 2026"); the text as it
    // came when it does not parse, empty for none.
    static Text DateText(const Text& delivered);
    // Seconds since 1970 of a delivered date; false when it does not parse.
    static bool ParseDate(const Text& delivered, double& seconds);

    // The names of the pending set that a load selects: all of them when every one is listed,
    // else none. The set is emptied either way.
    static std::vector<Text> PendingSelection(std::vector<Text>& pending, const Items& listed);

    // The row's path: its own, or the folder joined with its name (no separator after a root or
    // the network neighbourhood).
    static Text PathOf(const CSFDAdapter& adapter, const Text& folder, const CSFDListItem& item, bool local);

    // Renames a row's file in its folder: nothing when only the case of A-Z changes; a taken name
    // gets ".copy" appended. The record takes the name and path it now has; false when nothing was
    // done. Failures of the file system pass through.
    static bool Rename(CSFDAdapter& adapter, const Text& folder, bool local, CSFDListItem& item, const Text& newName);

    // What a drop of local files into a folder did.
    struct DropOutcome {
        int copied = 0;
        Text error;  // the message shown, empty when every file went
    };
    // Copies (locally) or uploads (to the server) each dropped path into the folder, in order: a file
    // of that very folder is skipped, a taken name gets ".copy". The first failure stops it.
    static DropOutcome DropFiles(CSFDAdapter& adapter, const std::vector<Text>& paths, const Text& folder, bool local);

    // The files a drag of server rows carries: files as they are, folders replaced by every file
    // below them, flattened (a folder that cannot be listed gives none).
    static std::vector<CSFDListItem> ExpandServerDrag(CSFDAdapter& adapter, std::vector<CSFDListItem> selection);
    // The paths of the dragged files that a list of paths can carry: a path holding a line break
    // would read as two paths, and is left out.
    static std::vector<Text> DraggablePaths(const std::vector<CSFDListItem>& files);
    // The designer's list of dragged server files: UTF-8, one path a line ended by LF; no blank line.
    static std::string ServerFileListBytes(const std::vector<CSFDListItem>& files);
};
