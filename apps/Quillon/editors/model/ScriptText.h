// What the script views read out of a line: the name before the caret and the lines a block
// comment covers.
#pragma once

#include <optional>

#include "kestrel/BaseString.h"

namespace scripttext {

// The longest text the views read before the caret: the last 1,023 bytes of the line part.
constexpr int kMaxTextBeforeCaret = 1023;

// The identifier (letters, digits, "_") that ends at byte end of the UTF-8 line; empty when none.
// Only the last kMaxTextBeforeCaret bytes before end are looked at.
kestrel::NarrowString IdentifierEndingAt(const kestrel::NarrowString& line, int end);
// The line's part before the caret (a byte column) as read for call tips: its last
// kMaxTextBeforeCaret bytes, cut at a character's start.
kestrel::NarrowString BoundedBeforeCaret(const kestrel::NarrowString& line, int column);

// The lines a block comment covers: from the line of the selection's start to the line of the
// position before its end, at least the first.
struct LineRange {
    int first;
    int last;
};
LineRange BlockCommentLines(int startLine, int lineBeforeEnd);
// Where a line's "//" starts when the line is white space then "//"; nothing otherwise.
std::optional<int> UncommentAt(const kestrel::WideString& line);

}  // namespace scripttext
