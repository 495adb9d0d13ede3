// The property chooser's rules: the preview text read into names and records, the keep list
// applied to the columns, the keep list read back from them, and the header column selection.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace propertychooser {

constexpr std::size_t kMaxProperties = 1024;
constexpr std::size_t kRecordLimit = 1000;
constexpr const char16_t* kMoreRecords = u"...";

// A preview: the property names of the first line and one row of values per record line. A row
// holds at most as many values as there are names; a longer record loses its last values.
struct PreviewData {
    std::vector<std::u16string> names;
    std::vector<std::vector<std::u16string>> records;
};

// Reads the preview text: lines end with a line feed (text after the last one is not read), the
// first names the properties, fields are separated by tabs (a field that starts with a double quote
// is read quoted; nothing is trimmed, so a carriage return stays in the last value). Past the limit
// one last row of "..." in every column says there is more. False with the message when there are
// more than kMaxProperties names; the data then has no names.
bool ReadPreview(const std::u16string& text, std::size_t recordLimit, PreviewData& data, std::u16string& error);

// The columns as the table shows them: column indexes (places in the header line) in display order,
// and which of them are shown.
struct ColumnLayout {
    std::vector<int> order;
    std::vector<bool> visible;  // by column index
};

// Applies the keep-list text to the names: empty keeps every column, "-" hides every column, else
// the names (split at ",", trimmed, quotes allowed; letters A-Z match without case) are moved to
// the front in their order and the rest hidden; a name without a column, or listed again, is
// skipped. True when the text was empty or "-", false when a list of names was applied.
bool ApplyKeepList(const std::vector<std::u16string>& names, const std::u16string& keepText, ColumnLayout& layout);

// The captions of the shown columns in display order joined by the separator, and whether exactly
// the names are shown in their own order.
struct VisibleNames {
    std::u16string text;
    bool allInOrder = false;
};
VisibleNames VisibleColumnNames(const std::vector<std::u16string>& captions, const ColumnLayout& layout,
                                const std::u16string& separator);

// What the caller stores: empty when every property is kept in order, "-" when none is, else the
// keep-list text.
std::u16string ChosenPropertiesText(bool allKept, const std::u16string& keepText);

// Whether two property names are the same, letters A-Z folded.
bool SameName(const std::u16string& a, const std::u16string& b);

// The columns selected by header clicks and the anchor of Shift-clicks, by column index. A block
// runs over display positions between the anchor and the clicked column and takes the shown ones.
class ColumnSelection {
public:
    void Clear();
    void Select(int column, bool exclusive);
    void Toggle(int column);
    void SelectBlock(int column, const ColumnLayout& layout, bool exclusive);
    bool HasSelection() const { return !m_selected.empty(); }
    bool IsSelected(int column) const { return m_selected.count(column) != 0; }
    const std::set<int>& Selected() const { return m_selected; }
    std::optional<int> Anchor() const { return m_anchor; }

private:
    std::set<int> m_selected;
    std::optional<int> m_anchor;
};

// The outcome of a preview job as the dialog shows it: the data text when the job finished (status
// 6) with "FileText", else the message to show.
struct JobAnswer {
    int status = 0;
    std::optional<std::u16string> fileText;
    std::optional<std::u16string> errorText;
};
bool PreviewOutcome(const JobAnswer& answer, std::u16string& text);

// The previewer for the component identity: "Join Previewer" for the join component, else
// "Source Previewer" (which is also told the identity as "SourceComponent").
constexpr const char16_t* kJoinComponentGuid = u"{D24316C3-9D5C-4B5D-ADF3-28F258F11858}";
bool IsJoinPreview(const std::u16string& identity);
const char16_t* PreviewerName(const std::u16string& identity);

}  // namespace propertychooser
