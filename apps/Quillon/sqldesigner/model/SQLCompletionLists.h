// The lists the SQL text pane offers: the columns after a ".", the tables on Ctrl+Space or F4, and
// the text that "[All]" writes. Qt-free; the pane shows what these give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace sqlcompletion {

// The two entries a table's column list begins with.
inline constexpr const char16_t* kStar = u"*";
inline constexpr const char16_t* kAll = u"[All]";

// The table whose columns a "." after the word lists: the table of the first FROM entry whose
// alias is the word (A-Z folded); for an empty word the first entry without an alias; else the
// word itself.
std::u16string tableForWord(const std::u16string& word, const kestrel::Array<kestrel::WideString>& names,
                            const kestrel::Array<kestrel::WideString>& aliases);

// The list after a ".": the columns in their order, "*" and "[All]" kept only in the select list
// or in a statement without FROM (locations 1 and 0).
std::vector<std::u16string> columnList(const std::vector<std::u16string>& columns, int location);

// What "[All]" writes at the start of the completed word: the first real column, then ", ", the
// word, "." and each further one. The columns begin with "*" and "[All]"; empty when there is no
// real column.
std::u16string allColumnsText(const std::vector<std::u16string>& columns, const std::u16string& word);

// What Ctrl+Space or F4 shows: a list (entries joined by "\n"), a message, or nothing at all (the
// key goes on to the editor).
struct TableListAnswer {
    bool passThrough = false;
    std::u16string list;
    std::u16string message;
};
inline constexpr const char16_t* kNoFromTables = u"No tables to list. Define them in the from clause first.";
inline constexpr const char16_t* kNoCatalogue = u"No tables to list. Perhaps you have not specified the database DSN yet?";

// catalogue: every table the data source has (asked for only at locations 0 and 2); names and
// aliases: the statement's FROM entries (used at locations 1 and 5). Each list is sorted A-Z
// folded; the aliases that are not empty come first.
TableListAnswer tableList(int location, const std::vector<std::u16string>& catalogue,
                          const std::vector<std::u16string>& names, const std::vector<std::u16string>& aliases);
// The same over texts held elsewhere, such as the parser's catalogue.
TableListAnswer tableList(int location, const std::vector<std::u16string_view>& catalogue,
                          const std::vector<std::u16string_view>& names, const std::vector<std::u16string_view>& aliases);

// Sorted with the letters A-Z compared without regard to case, equal texts kept in their order.
void sortFolded(std::vector<std::u16string>& texts);

}  // namespace sqlcompletion
