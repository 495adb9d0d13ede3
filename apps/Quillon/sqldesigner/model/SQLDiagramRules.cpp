// The rules of the SQL designer's table diagram and its table nodes.
#include "sqldesigner/model/SQLDiagramRules.h"

#include <algorithm>

#include "sqldesigner/model/SQLParser.h"

namespace sqldiagram {

using kestrel::WideString;

namespace {

bool diagramFoldedEquals(const WideString& text, const char16_t* other) { return text.equalsNoCase(other); }

// Only a to z are folded, and only in a copy of the text, so part has to be given in upper case.
bool containsFolded(const WideString& text, const char16_t* part) {
    WideString upper = text;
    for (char16_t* unit = upper.getBuffer(); unit != nullptr && *unit != 0; ++unit) {
        if (*unit >= u'a' && *unit <= u'z') {
            *unit = static_cast<char16_t>(*unit - u'a' + u'A');
        }
    }
    return upper.find(part) != WideString::npos;
}

}  // namespace

// Five records give 5 * 55 + 70 = 345.
int initialFrameHeight(int columnRecords) { return columnRecords * kRowHeight + kTitleHeight; }

DocPoint newTablePosition(const std::vector<DocRect>& nodes, int visibleRightX) {
    if (nodes.empty()) {
        return {kTableGap, -kTableGap};
    }
    std::size_t rightmost = 0;
    // With y growing upwards the lowest edge is the smallest bottom, hence the minimum in the
    // loop.
    int lowest = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].right > nodes[rightmost].right) {
            rightmost = i;
        }
        lowest = std::min(lowest, nodes[i].bottom);
    }
    const DocRect& r = nodes[rightmost];
    // With one node from x 50 to 250, top -50 and bottom -400, the next table goes to (300, -50).
    // If the visible area ends at 200, it goes to (50, -450) instead, which starts a new row at
    // the left.
    if (visibleRightX < r.right) {
        return {kTableGap, lowest - kTableGap};
    }
    return {r.left + r.width() + kTableGap, r.top};
}

int rowTop(int rowIndex, int scrollOffset) {
    if (rowIndex == kTitleRow || rowIndex < scrollOffset) {
        return 0;
    }
    // Row 3 lies 55 * 2 + 70 = 180 below the top without scrolling; with two rows scrolled out it
    // is the first one shown, at 70.
    return kRowHeight * (rowIndex - scrollOffset - 1) + kTitleHeight;
}

int rowUnderPoint(int distanceBelowTop, int scrollOffset) {
    if (distanceBelowTop < kTitleHeight) {
        return kTitleRow;
    }
    // The inverse of rowTop for shown rows: without scrolling, a distance of 180 gives 110 / 55 +
    // 1 = 3, while 179 still gives row 2. A change to one formula needs the same change in the
    // other, or clicks hit the wrong row.
    return scrollOffset + (distanceBelowTop - kTitleHeight) / kRowHeight + 1;
}

RowPlace placeRow(int rowIndex, int scrollOffset, const DocRect& frame, int textHeight) {
    // The title is row 0 and is left out of this test, as it never scrolls away.
    if (rowIndex >= 1 && rowIndex <= scrollOffset) {
        return RowPlace::ScrolledOut;
    }
    const int top = frame.top - rowTop(rowIndex, scrollOffset);
    // The whole text height must fit strictly above the frame's bottom. In a frame from 0 down to
    // -200 with text 20 high, row 2 starts at -125 and is shown; row 3 starts at -180, would end
    // exactly on the bottom, and has no room.
    return frame.bottom < top - textHeight ? RowPlace::Shown : RowPlace::NoRoom;
}

std::vector<int> rowEdges(int frameHeight, int scrollOffset, int rowCount) {
    std::vector<int> edges;
    // A frame 200 high with 5 rows and no scrolling gives 70, 125 and 180; the next edge, 235,
    // lies outside and ends the loop. An edge exactly at the frame height is still included.
    for (int row = scrollOffset + 1; row <= rowCount; ++row) {
        const int top = rowTop(row, scrollOffset);
        if (top > frameHeight) {
            break;
        }
        edges.push_back(top);
    }
    return edges;
}

int scrolledDown(int scrollOffset, int rowCount) { return scrollOffset < rowCount ? scrollOffset + 1 : scrollOffset; }

int scrolledUp(int scrollOffset) { return scrollOffset > 0 ? scrollOffset - 1 : scrollOffset; }

Span thumbSpan(int trackTop, int trackHeight, int scrollOffset, int visibleRows, int rowCount) {
    // Without rows there is nothing to divide the track by, so the thumb has no length.
    if (rowCount <= 0) {
        return {trackTop, 0};
    }
    // Kept as a fraction so that rounding does not add up over the rows: a track of 100 with 8
    // rows gives 12.5 per row, so offset 2 starts the thumb 25 down and 4 visible rows make it 50
    // long.
    const double perRow = static_cast<double>(trackHeight) / rowCount;
    return {trackTop + static_cast<int>(scrollOffset * perRow), static_cast<int>(visibleRows * perRow)};
}

// A click on "[All]" takes precedence over the state of "*". If "*" was merely unticked, neither
// branch runs and the other boxes keep their state.
void setChecks(std::vector<CheckRow>& rows, bool starTicked, bool allTicked, bool allClicked) {
    if (allClicked) {
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].hasBox && row != static_cast<std::size_t>(kAllRow)) {
                rows[row].checked = row == static_cast<std::size_t>(kStarRow) ? false : allTicked;
            }
        }
    } else if (starTicked) {
        // Starts right after "*", so "[All]" is unticked together with the real columns.
        for (std::size_t row = kStarRow + 1; row < rows.size(); ++row) {
            rows[row].checked = false;
        }
    }
}

std::vector<ColumnEdit> clickRow(std::vector<CheckRow>& rows, const std::vector<std::u16string>& names, int row,
                                 bool graphical) {
    std::vector<ColumnEdit> edits;
    // The size test guarantees that the "*" and "[All]" rows exist, since both are indexed below
    // without another check.
    if (row <= kTitleRow || row >= static_cast<int>(rows.size()) || !rows[row].hasBox ||
        rows.size() <= static_cast<std::size_t>(kAllRow)) {
        return edits;
    }
    rows[row].checked = !rows[row].checked;
    if (row > kAllRow) {
        // A single column cannot stand beside "*", so the removal of "*" comes first in the list.
        // With "*" ticked, ticking the column "id" in graphical mode yields the removal of "*" and
        // then the addition of "id".
        if (rows[kStarRow].checked) {
            edits.push_back({false, u"*"});
        }
        rows[kStarRow].checked = false;
        rows[kAllRow].checked = false;
        if (graphical) {
            edits.push_back({rows[row].checked, row < static_cast<int>(names.size()) ? names[row] : u""});
        }
        return edits;
    }
    if (graphical) {
        const bool star = rows[kStarRow].checked;
        const bool all = rows[kAllRow].checked;
        // setChecks may change many boxes, but the statement gets a single edit that names the
        // clicked row.
        setChecks(rows, star, all, row == kAllRow);
        edits.push_back(row == kAllRow ? ColumnEdit{all, u"[All]"} : ColumnEdit{star, u"*"});
    }
    return edits;
}

// The ports face each other when there is a horizontal gap, and otherwise both lie on the same
// side. The result lists the other node first. With own from 300 to 500, another node from 50 to
// 250 gives Right and Left; one from 50 to 350 overlaps and gives Right for both. Equal left edges
// give Left for both.
JoinPorts foreignKeyPorts(const DocRect& own, const DocRect& other) {
    if (other.left < own.left) {
        return {Side::Right, own.left >= other.right ? Side::Left : Side::Right};
    }
    return {Side::Left, own.right < other.left ? Side::Right : Side::Left};
}

WideString foreignKeyTableName(const SQLForeignKey& key) {
    return SQLParser::CatalogueName(key.otherOwner, key.otherTable);
}

WideString foreignKeyQualifiedName(const SQLForeignKey& key) {
    WideString name;
    if (key.otherOwner.isEmpty()) {
        return name;
    }
    name = SQLParser::QuoteName(key.otherOwner);
    name += u".";
    name += SQLParser::QuoteName(key.otherTable);
    return name;
}

bool validJoin(const RowRef& from, const RowRef& to, const std::vector<JoinEnds>& joins) {
    if (from == to) {
        return false;
    }
    for (const JoinEnds& join : joins) {
        if ((join.from == from && join.to == to) || (join.from == to && join.to == from)) {
            return false;
        }
    }
    return true;
}

bool isProcedureKind(const WideString& kind) { return diagramFoldedEquals(kind, u"Procedure"); }

AddVerdict verifyAddTable(bool diagramHasTables, const WideString& newKind, const WideString& firstKind) {
    if (!diagramHasTables) {
        return AddVerdict::Allow;
    }
    if (isProcedureKind(newKind)) {
        return AddVerdict::Refuse;
    }
    // A procedure is refused once the diagram holds a table, so under this rule it can only be the
    // first one, and checking the first kind is enough.
    return isProcedureKind(firstKind) ? AddVerdict::AllowAfterWarning : AddVerdict::Allow;
}

WideString columnRowText(const SQLColumnDef& column) {
    WideString text = column.name;
    if (column.notNull) {
        text += u"*";
    }
    text += u"   [";
    text += column.type;
    // Matches the word anywhere and in either case. A non-null "id" of type varchar and width 20
    // reads "id*   [varchar(20)]"; an INTEGER column shows no width.
    if (containsFolded(column.type, u"CHAR")) {
        text += u"(";
        text += static_cast<int>(column.width);
        text += u")";
    }
    text += u"]";
    return text;
}

// The tests run in order and report one fault: "1 a" yields DotOrBlank, not LeadingDigit.
// NotUnique is never returned here, because it takes the other names to decide.
AliasFault checkAlias(const WideString& alias) {
    if (alias.find(u".") != WideString::npos || alias.find(u" ") != WideString::npos) {
        return AliasFault::DotOrBlank;
    }
    if (!alias.isEmpty() && alias.c_str()[0] >= u'0' && alias.c_str()[0] <= u'9') {
        return AliasFault::LeadingDigit;
    }
    return AliasFault::None;
}

WideString aliasMessage(AliasFault fault, const WideString& alias) {
    const char16_t* format = nullptr;
    switch (fault) {
    case AliasFault::DotOrBlank:
        format = u"Alias '%ls' must not have . or space characters";
        break;
    case AliasFault::LeadingDigit:
        format = u"Alias '%ls' must not start with a number";
        break;
    case AliasFault::NotUnique:
        format = u"Alias '%ls' must be unique; cannot be the same as another owner.entity, schema owner or alias";
        break;
    case AliasFault::None:
        return WideString();
    }
    WideString message;
    // A null string has no text to point to, so an empty literal goes to the format in its place.
    message.format(format, alias.isNull() ? u"" : alias.c_str());
    return message;
}

std::vector<MenuEntry> joinMenuEntries(const kestrel::Array<SQLForeignKey>& keys) {
    std::vector<MenuEntry> entries;
    for (std::uint32_t i = 0; i < keys.getSize(); ++i) {
        WideString text(u"Join to table '");
        text += foreignKeyTableName(keys[i]);
        text += u"' (";
        text += keys[i].keyName;
        text += u")";
        // The command minus kFirstJoinCommand is the key's index, so no key may be skipped here:
        // index 2 gets 33772. Index 20 is the last one within kLastJoinCommand.
        entries.push_back({kFirstJoinCommand + static_cast<int>(i), text});
    }
    return entries;
}

DropTarget resolveDropText(const WideString& text, const std::function<int(const WideString&)>& findTable) {
    DropTarget target;
    if (text.isEmpty()) {
        return target;
    }
    // Index 0 is the catalogue's placeholder, never a table the user can drop.
    const int whole = findTable(text);
    if (whole > 0) {
        target.tableIndex = whole;
        return target;
    }
    const std::uint32_t dot = text.findLast(u".");
    if (dot == WideString::npos) {
        return target;
    }
    WideString table;
    WideString column;
    text.mid(0, dot, table);
    text.mid(dot + 1, text.getLength() - dot - 1, column);
    // A text such as ".id" has no table part and is not looked up.
    const int index = table.isEmpty() ? -1 : findTable(table);
    // The column is set only along with a table that was found, and it is not checked against that
    // table's columns.
    if (index > 0) {
        target.tableIndex = index;
        target.column = column;
    }
    return target;
}

}  // namespace sqldiagram
