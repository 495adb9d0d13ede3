// Which argument of a call tip is being typed, from the text before the caret.
#pragma once

#include <optional>

#include <QtCore/QString>

namespace editor {

// The range start .. end (UTF-16 units of tip) to highlight in a call tip while the text before the
// caret on its line is lineBeforeCaret; (-1, -1) when the highlight is to be cleared; nothing when
// the highlight is to stay as it is.
//
// The argument being typed is counted from the last "(" before the caret: each comma after it
// outside quotes moves on by one (a double quote opens a quoted part that only a double quote
// closes, a single quote one that only a single quote closes). In a tip with "(", the range of
// argument n starts at that "(" moved n times to the next comma (staying at the last one there is),
// and ends at the next comma after the start, else at the tip's first ")"; it is given only when it
// is not empty. A tip without "(" but with "[" gets the range from its last "[" to its last ")".
// Without a "(" before the caret the highlight stays.
struct CallTipRange {
    int start = -1;
    int end = -1;
};

std::optional<CallTipRange> callTipArgumentRange(const QString& lineBeforeCaret, const QString& tip);

}  // namespace editor
