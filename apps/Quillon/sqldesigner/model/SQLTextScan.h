// The SQL text pane's scanners: where the caret stands in the statement, the items of the FROM
// clause, and the word typed before the caret. They read the text the way the completion needs it,
// not as a grammar: keywords count only as whole words at the top level, outside /* */ comments,
// single-quoted strings and parentheses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class SQLTextScan {
public:
    // Where the caret stands (getCurrentLocation).
    enum Location : int {
        NoFrom = 0,      // the statement has no FROM keyword
        SelectList = 1,  // after SELECT
        FromList = 2,    // after FROM
        InString = 3,    // inside a single-quoted string
        InComment = 4,   // inside a /* */ comment
        Elsewhere = 5,   // after WHERE, GROUP or ORDER, inside parentheses, before any keyword
    };

    // The location at the end of the text, and whether a FROM keyword was met. An empty text is
    // NoFrom without FROM.
    static int getLastLocation(const std::u16string& text, bool& hasFrom);
    // The location at the offset (UTF-16 units) of the whole text: NoFrom when the whole text has
    // no FROM, Elsewhere at the very start.
    static int getCurrentLocation(const std::u16string& text, std::size_t offset);
    // The word that ends the text (the line up to the caret): letters, digits, "." and "_", and
    // double-quoted parts whole.
    static std::u16string getLastWordFromPosition(const std::u16string& lineToCaret);
    // The comma-separated items of the FROM clause as written, up to WHERE, GROUP or ORDER.
    static std::vector<std::u16string> fromClauseItems(const std::u16string& text);
    // The FROM items split into table names and aliases, index for index.
    static void parseFromClause(const std::u16string& text, kestrel::Array<kestrel::WideString>& names,
                                kestrel::Array<kestrel::WideString>& aliases);
    // The length of the text in UTF-8 bytes, as the editor control counts.
    static int utf8Length(const std::u16string& text);
};
