// The rules of the SQL designer's table diagram and its table nodes: where a new table goes, the
// geometry of a node's rows and scroll bar, the check-box rule of "*" and "[All]", the ports a
// foreign-key join uses, which joins may be drawn, the one-procedure rule, a row's text, the alias
// checks, the "Join to table" entries and what a dropped text names. Qt-free.
//
// Lengths are in the diagram kit's document units, in which y grows upwards: a node's top edge has
// a greater y than its bottom edge.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "sqldesigner/model/SQLStatementRecords.h"

namespace sqldiagram {

inline constexpr int kLeftInset = 15;
inline constexpr int kRightInset = 10;
inline constexpr int kTitleHeight = 70;
inline constexpr int kRowHeight = 55;
inline constexpr int kLeastNodeWidth = 150;
inline constexpr int kScrollBarWidth = 50;
inline constexpr int kTableGap = 50;
inline constexpr int kCheckBoxSide = 14;

// Row indices of a node: the title, then the two synthetic columns, then the real ones.
inline constexpr int kTitleRow = 0;
inline constexpr int kStarRow = 1;
inline constexpr int kAllRow = 2;

// Commands of a node's context menu.
inline constexpr int kSetAliasCommand = 33769;
inline constexpr int kFirstJoinCommand = 33770;
inline constexpr int kLastJoinCommand = 33790;

inline constexpr char16_t kSingleProcedureMessage[] =
    u"Can only specify a single Procedure. First clear the query (click Reset All).";

struct DocPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DocPoint& other) const = default;
};

// y up: top >= bottom.
struct DocRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return top - bottom; }
    bool operator==(const DocRect& other) const = default;
};

// ---- Placing a new table

// The frame of a node with that many column records ("*" and "[All]" included), before its rows
// widen it.
int initialFrameHeight(int columnRecords);

// Where a new table's frame puts its top-left corner, given the frames of the nodes on the diagram
// in document order and the document x of the visible area's right end: (50, -50) for the first;
// beside the node reaching furthest right, top-aligned, 50 apart; a new row 50 below the lowest
// node once that node reaches past the visible area.
DocPoint newTablePosition(const std::vector<DocRect>& nodes, int visibleRightX);

// ---- Row geometry

// Distance from the frame's top edge to the row's top edge: 0 for the title and for rows scrolled
// out above, else the title height and a row height per shown row before it.
int rowTop(int rowIndex, int scrollOffset);

// The row under a point that lies that far below the frame's top edge: 0 in the title band. The
// caller checks that the row exists.
int rowUnderPoint(int distanceBelowTop, int scrollOffset);

enum class RowPlace {
    ScrolledOut,  // above, hidden; its joins meet the title band's lower edge
    Shown,
    NoRoom,       // below the frame's bottom, hidden; its joins meet the bottom edge
};
RowPlace placeRow(int rowIndex, int scrollOffset, const DocRect& frame, int textHeight);

// The distances below the frame's top of the edges drawn under the rows: from the first shown row
// to one past the last, while they lie within a frame that high (the first is the title band's
// lower edge).
std::vector<int> rowEdges(int frameHeight, int scrollOffset, int rowCount);

// Scrolling by one row; every row can be scrolled out, the last included.
int scrolledDown(int scrollOffset, int rowCount);
int scrolledUp(int scrollOffset);

struct Span {
    int start = 0;
    int length = 0;
    bool operator==(const Span& other) const = default;
};
// The scroll bar's thumb in a track of that height (device units).
Span thumbSpan(int trackTop, int trackHeight, int scrollOffset, int visibleRows, int rowCount);

// ---- Check boxes

struct CheckRow {
    bool hasBox = false;
    bool checked = false;
};

// The rule of the two synthetic rows after one of them was toggled: "[All]" clicked gives every
// other box its state and unticks "*"; "*" ticked unticks every row after it.
void setChecks(std::vector<CheckRow>& rows, bool starTicked, bool allTicked, bool allClicked);

// One select-list edit the statement is asked for.
struct ColumnEdit {
    bool add = false;
    std::u16string column;
    bool operator==(const ColumnEdit& other) const = default;
};

// A click on a row: toggles its box and applies the rules; the statement edits to make, in order.
// rows and names are by row index (the title at 0). Outside the graphical modes only the boxes of
// a real column and "*" change.
std::vector<ColumnEdit> clickRow(std::vector<CheckRow>& rows, const std::vector<std::u16string>& names, int row,
                                 bool graphical);

// ---- Joins

enum class Side { Left, Right };
struct JoinPorts {
    Side other = Side::Left;
    Side own = Side::Left;
    bool operator==(const JoinPorts& other) const = default;
};
// The ports a foreign-key join uses between this node's frame and the other node's.
JoinPorts foreignKeyPorts(const DocRect& own, const DocRect& other);

// The other table of a foreign key as the catalogue names it (SQLParser::CatalogueName): the table
// alone under the owners "dbo" and "none", else owner "." table, each quoted where a name needs it.
kestrel::WideString foreignKeyTableName(const SQLForeignKey& key);
// owner "." table whatever the owner (each quoted where needed); empty without an owner. The catalogue may hold a table of a
// default owner under that name, so lookups try it when the short name finds nothing.
kestrel::WideString foreignKeyQualifiedName(const SQLForeignKey& key);

// A row of a node, as joins name their ends.
struct RowRef {
    const void* node = nullptr;
    int row = 0;
    bool operator==(const RowRef& other) const = default;
};
struct JoinEnds {
    RowRef from;
    RowRef to;
};
// Whether a join may be drawn between the rows: never a row to itself, and two rows at most once,
// whichever way the first was drawn.
bool validJoin(const RowRef& from, const RowRef& to, const std::vector<JoinEnds>& joins);

// ---- The one-procedure rule

enum class AddVerdict {
    Allow,
    Refuse,             // show kSingleProcedureMessage where the gesture shows it
    AllowAfterWarning,  // show it, then offer; the statement refuses a table beside a procedure
};
AddVerdict verifyAddTable(bool diagramHasTables, const kestrel::WideString& newKind,
                          const kestrel::WideString& firstKind);

bool isProcedureKind(const kestrel::WideString& kind);

// ---- Rows and the context menu

// A column row's text: the name, "*" when it refuses nulls, "   [" type, "(" width ")" for a CHAR
// type, "]".
kestrel::WideString columnRowText(const SQLColumnDef& column);

enum class AliasFault { None, DotOrBlank, LeadingDigit, NotUnique };
// The character tests of a trimmed alias; an empty alias passes them.
AliasFault checkAlias(const kestrel::WideString& alias);
kestrel::WideString aliasMessage(AliasFault fault, const kestrel::WideString& alias);

struct MenuEntry {
    int command = 0;
    kestrel::WideString text;
};
// "Join to table 'x' (key)" for every foreign-key record, in order, from kFirstJoinCommand, whichever
// side of the key the table is on; the view handles the commands up to kLastJoinCommand only.
std::vector<MenuEntry> joinMenuEntries(const kestrel::Array<SQLForeignKey>& keys);

// ---- Drops

struct DropTarget {
    int tableIndex = -1;  // -1: the text names no catalogue table or alias
    kestrel::WideString column;
};
// What a dropped text names: a table by its name or alias, else, split at its last ".", a table
// and one of its columns.
DropTarget resolveDropText(const kestrel::WideString& text,
                           const std::function<int(const kestrel::WideString&)>& findTable);

}  // namespace sqldiagram
