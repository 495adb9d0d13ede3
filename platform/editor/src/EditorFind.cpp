// Find and replace in the editor view, on the control's target searches.
#include "editor/EditorView.h"

#include <utility>
#include <vector>

namespace editor {

namespace {

// The control's regular expressions take no whole-word flag: the expression is bounded by word
// boundaries instead.
QByteArray searchPattern(const QString& text, const FindOptions& options) {
    if (options.regularExpression && options.wholeWord) {
        return QStringLiteral("\\b(?:%1)\\b").arg(text).toUtf8();
    }
    return text.toUtf8();
}

}  // namespace

int EditorView::searchFlags(const FindOptions& options) {
    int flags = 0;
    if (options.wholeWord && !options.regularExpression) {
        flags |= SCFIND_WHOLEWORD;
    }
    if (options.matchCase) {
        flags |= SCFIND_MATCHCASE;
    }
    if (options.regularExpression) {
        flags |= SCFIND_REGEXP | SCFIND_CXX11REGEX;
    }
    return flags;
}

int EditorView::searchRange(const QByteArray& pattern, int flags, int start, int end) {
    SendScintilla(SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), static_cast<long>(end));
    return static_cast<int>(SendScintilla(SCI_SEARCHINTARGET, static_cast<unsigned long>(pattern.size()), pattern.constData()));
}

void EditorView::selectTarget() {
    const long start = SendScintilla(SCI_GETTARGETSTART);
    const long end = SendScintilla(SCI_GETTARGETEND);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

bool EditorView::find(const QString& text, const FindOptions& options) {
    if (text.isEmpty()) {
        return false;
    }
    const QByteArray pattern = searchPattern(text, options);
    const int flags = searchFlags(options);
    const int selStart = static_cast<int>(SendScintilla(SCI_GETSELECTIONSTART));
    const int selEnd = static_cast<int>(SendScintilla(SCI_GETSELECTIONEND));
    const int length = static_cast<int>(SendScintilla(SCI_GETLENGTH));
    int found = -1;
    if (options.forward) {
        const int from = selStart != selEnd
                             ? static_cast<int>(SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(selStart)))
                             : static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
        found = searchRange(pattern, flags, from, length);
        // Nothing starts at or after from: the first match of the whole text is the next one round.
        if (found < 0 && options.wrap) {
            found = searchRange(pattern, flags, 0, length);
        }
    } else {
        found = searchRange(pattern, flags, selStart, 0);
        if (found < 0 && options.wrap) {
            found = searchRange(pattern, flags, length, 0);
        }
    }
    if (found < 0) {
        return false;
    }
    selectTarget();
    return true;
}

bool EditorView::findInRange(const QString& text, const FindOptions& options, int start, int end) {
    if (text.isEmpty()) {
        return false;
    }
    if (searchRange(searchPattern(text, options), searchFlags(options), positionFromOffset(start), positionFromOffset(end)) < 0) {
        return false;
    }
    selectTarget();
    return true;
}

bool EditorView::selectionMatches(const QString& text, const FindOptions& options) const {
    const long selStart = SendScintilla(SCI_GETSELECTIONSTART);
    const long selEnd = SendScintilla(SCI_GETSELECTIONEND);
    if (text.isEmpty() || selStart == selEnd) {
        return false;
    }
    // The search runs on past the selection, so that a regular expression matches as much as it
    // would in the text. It moves only the target, which no edit of the user's depends on.
    auto* self = const_cast<EditorView*>(this);
    const int length = static_cast<int>(SendScintilla(SCI_GETLENGTH));
    const int found = self->searchRange(searchPattern(text, options), searchFlags(options), static_cast<int>(selStart), length);
    return found == selStart && SendScintilla(SCI_GETTARGETEND) == selEnd;
}

bool EditorView::replaceAndFind(const QString& text, const QString& replacement, const FindOptions& options) {
    if (selectionMatches(text, options)) {
        // selectionMatches left the target on the selection.
        const QByteArray with = replacement.toUtf8();
        const unsigned int message = options.regularExpression ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
        const long start = SendScintilla(SCI_GETTARGETSTART);
        const long inserted = SendScintilla(message, static_cast<unsigned long>(with.size()), with.constData());
        // Forwards the search goes on after the replacement, backwards before it.
        const long caret = options.forward ? start + inserted : start;
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(caret), caret);
    }
    return find(text, options);
}

int EditorView::replaceAll(const QString& text, const QString& replacement, const FindOptions& options, bool inSelection) {
    if (text.isEmpty()) {
        return 0;
    }
    const QByteArray pattern = searchPattern(text, options);
    const QByteArray with = replacement.toUtf8();
    const int flags = searchFlags(options);
    const unsigned int message = options.regularExpression ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
    const int first = inSelection ? static_cast<int>(SendScintilla(SCI_GETSELECTIONSTART)) : 0;
    int end = inSelection ? static_cast<int>(SendScintilla(SCI_GETSELECTIONEND))
                          : static_cast<int>(SendScintilla(SCI_GETLENGTH));
    if (inSelection && first == end) {
        return 0;
    }
    if (!options.regularExpression) {
        return replaceAllPlain(pattern, with, flags, first, end, inSelection);
    }
    int count = 0;
    int start = first;
    beginUndoAction();
    while (start <= end) {
        const int found = searchRange(pattern, flags, start, end);
        if (found < 0) {
            break;
        }
        const int matchEnd = static_cast<int>(SendScintilla(SCI_GETTARGETEND));
        const int inserted = static_cast<int>(SendScintilla(message, static_cast<unsigned long>(with.size()), with.constData()));
        ++count;
        // The end of the range moves with the text, so that what the selection held is all searched.
        end += inserted - (matchEnd - found);
        start = found + inserted;
        if (matchEnd == found) {
            // An empty match: the next search starts one character further on.
            if (start >= end) {
                break;
            }
            start = static_cast<int>(SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(start)));
        }
    }
    endUndoAction();
    if (inSelection) {
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(first), static_cast<long>(end));
    }
    return count;
}

// The occurrences from first to end as the control's searches find them, one after the other.
std::vector<std::pair<int, int>> EditorView::controlMatches(const QByteArray& pattern, int flags, int first, int end) {
    std::vector<std::pair<int, int>> matches;
    for (int start = first; start <= end;) {
        const int found = searchRange(pattern, flags, start, end);
        if (found < 0) {
            break;
        }
        const int matchEnd = static_cast<int>(SendScintilla(SCI_GETTARGETEND));
        matches.emplace_back(found, matchEnd);
        start = matchEnd;
    }
    return matches;
}

// The same for a pattern matched byte for byte. The control's search steps a character at a time
// and took most of a Replace All's time; here the bytes are scanned at once and the control only
// decides each place they match (its whole-word rule), searching just that span.
std::vector<std::pair<int, int>> EditorView::exactMatches(const QByteArray& pattern, int flags, int first, int end) {
    std::vector<std::pair<int, int>> matches;
    const QByteArray text = bytes(first, end).left(end - first);
    const auto length = static_cast<int>(pattern.size());
    for (qsizetype at = text.indexOf(pattern); at >= 0;) {
        const int start = first + static_cast<int>(at);
        if (searchRange(pattern, flags, start, start + length) == start) {
            matches.emplace_back(start, start + length);
            at = text.indexOf(pattern, at + length);
        } else {
            at = text.indexOf(pattern, at + 1);
        }
    }
    return matches;
}

// Each replacement of the control costs about as much as a pass over the text, so the occurrences
// are found first and the span from the first to the last is replaced once, with the text between
// them kept.
int EditorView::replaceAllPlain(const QByteArray& pattern, const QByteArray& with, int flags, int first, int end,
                                bool inSelection) {
    const std::vector<std::pair<int, int>> matches =
        (flags & SCFIND_MATCHCASE) != 0 ? exactMatches(pattern, flags, first, end) : controlMatches(pattern, flags, first, end);
    if (matches.empty()) {
        if (inSelection) {
            SendScintilla(SCI_SETSEL, static_cast<unsigned long>(first), static_cast<long>(end));
        }
        return 0;
    }
    const int spanStart = matches.front().first;
    const int spanEnd = matches.back().second;
    const QByteArray span = bytes(spanStart, spanEnd).left(spanEnd - spanStart);
    QByteArray replaced;
    replaced.reserve(span.size() + static_cast<qsizetype>(matches.size()) * (with.size() - pattern.size()));
    int copied = spanStart;
    for (const auto& [matchStart, matchEnd] : matches) {
        replaced.append(span.constData() + (copied - spanStart), matchStart - copied);
        replaced.append(with);
        copied = matchEnd;
    }
    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(spanStart), static_cast<long>(spanEnd));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(replaced.size()), replaced.constData());
    endUndoAction();
    if (inSelection) {
        const int newEnd = end + static_cast<int>(replaced.size()) - (spanEnd - spanStart);
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(first), static_cast<long>(newEnd));
    }
    return static_cast<int>(matches.size());
}

}  // namespace editor
