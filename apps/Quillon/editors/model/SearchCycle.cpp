// CSearchCycle: Find Next with its wrap and the match that straddles the cycle's start, Replace and
// Replace All.
#include "editors/model/SearchCycle.h"
#include "core/model/ShellText.h"

#include <string>

namespace {


// Steps through the matches of a text in the editor behind iSearchText and replaces them. FindNext
// and ReplaceCurrent store their arguments and then take one SearchForward step; when that fails,
// ReportNotFound beeps and starts the next cycle. The cycle's start, its caret and the straddling
// flag carry over between steps, so a new dialog and Replace All begin a new cycle.
int lengthOf(const kestrel::WideString& text) { return static_cast<int>(unitsOf(text).size()); }


}  // namespace

kestrel::WideString CSearchCycle::TextForNewDialog(const kestrel::WideString& given) {
    StartNewCycle();
    if (!given.isEmpty()) {
        return given;
    }
    const std::u16string selected = unitsOf(m_text.SelectedText());
    if (!selected.empty() && selected.find_first_of(u"\r\n") == std::u16string::npos) {
        return kestrel::WideString(selected.c_str());
    }
    return m_searchText;
}

bool CSearchCycle::FindNext(const kestrel::WideString& text, bool matchCase, bool wholeWord) {
    m_searchText = text;
    SetOptions(matchCase, wholeWord);
    if (SearchForward(text)) {
        return true;
    }
    ReportNotFound();
    return false;
}

bool CSearchCycle::SearchForward(const kestrel::WideString& text) {
    // The straddling match is the last one of a cycle, so the step after it ends the cycle without
    // searching.
    if (m_straddling) {
        m_straddling = false;
        m_text.SetCaret(m_cycleCaret);
        return false;
    }
    const int start = m_text.SelectionStart();
    const int end = m_text.SelectionEnd();
    if (m_firstSearch) {
        m_cycleStart = m_cycleCaret = start;
        m_firstSearch = false;
    }
    const int length = m_text.TextLength();
    // One past the start of the current match keeps it from being found again yet allows overlaps:
    // in "aaa" the text "aa" is found at 0, then at 1.
    const int from = start != end ? start + 1 : start;
    int rangeEnd = m_cycleStart >= 0 ? length : m_cycleStart + length;
    if (m_text.FindInRange(text, m_matchCase, m_wholeWord, from, rangeEnd)) {
        return true;
    }
    if (m_cycleStart > 0) {
        rangeEnd = m_cycleStart;
        // Going negative marks the wrap. With length 100 and start 40 it becomes -60, and later
        // steps get their range end back as -60 + 100 = 40.
        m_cycleStart -= length;
        if (m_text.FindInRange(text, m_matchCase, m_wholeWord, 0, rangeEnd)) {
            return true;
        }
    }
    const int textLength = lengthOf(text);
    // For a text of length 3 and a start at 40 the range is 38 to 42, too narrow for a match that
    // does not cross 40.
    if (m_cycleStart < 0 && textLength > 1 &&
        m_text.FindInRange(text, m_matchCase, m_wholeWord, rangeEnd - textLength + 1, rangeEnd + textLength - 1)) {
        m_straddling = true;
        return true;
    }
    m_text.SetCaret(m_cycleCaret);
    return false;
}

void CSearchCycle::ReportNotFound() {
    StartNewCycle();
    m_text.Beep();
}

bool CSearchCycle::SelectionMatches(const kestrel::WideString& text, bool matchCase) const {
    const std::u16string wanted = unitsOf(text);
    const std::u16string selected = unitsOf(m_text.SelectedText());
    // An empty text is refused so that Replace does not insert at a bare caret; equal sizes keep
    // the index valid in both.
    if (wanted.empty() || wanted.size() != selected.size()) {
        return false;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const bool same = matchCase ? wanted[i] == selected[i] : kestrel::foldAscii(wanted[i]) == kestrel::foldAscii(selected[i]);
        if (!same) {
            return false;
        }
    }
    return true;
}

bool CSearchCycle::ReplaceCurrent(const kestrel::WideString& text, const kestrel::WideString& replacement,
                                  bool matchCase, bool wholeWord) {
    m_searchText = text;
    m_replacement = replacement;
    SetOptions(matchCase, wholeWord);
    // A first press with something else selected just moves to a match; the press after it
    // replaces.
    if (SelectionMatches(text, matchCase)) {
        m_text.ReplaceSelection(replacement);
    }
    if (SearchForward(text)) {
        return true;
    }
    ReportNotFound();
    return false;
}

// Every occurrence goes through the view's one replace-all edit, which takes the occurrences inside
// the selection exactly, however long the replacement.
int CSearchCycle::ReplaceEverywhere(const kestrel::WideString& text, const kestrel::WideString& replacement,
                                    bool matchCase, bool wholeWord, bool inSelection) {
    m_searchText = text;
    m_replacement = replacement;
    SetOptions(matchCase, wholeWord);
    const bool selection = m_text.SelectionStart() >= 0 && m_text.SelectionStart() != m_text.SelectionEnd();
    m_replaceInSelection = inSelection && selection;
    const int count = m_text.ReplaceAll(text, replacement, matchCase, wholeWord, m_replaceInSelection);
    // Runs whatever the count, since a cycle begun before the edit no longer fits the text.
    ReportNotFound();
    if (count > 0) {
        m_text.ShowInformation(ReplaceAllMessage(count, m_replaceInSelection));
    }
    return count;
}

kestrel::WideString CSearchCycle::ReplaceAllMessage(int count, bool inSelection) {
    kestrel::WideString message;
    message.format(u"%d replacements were made %ls.", count,
                   inSelection ? u"within the selected text" : u"in the entire text");
    return message;
}
