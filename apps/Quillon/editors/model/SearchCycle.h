// CSearchCycle: the editors' search state and the way Find Next, Replace and Replace All walk the
// text, over the text of a view.
#pragma once

#include "kestrel/BaseString.h"

// What the search cycle needs of an editor. Positions are text offsets (UTF-16 units).
class iSearchText {
public:
    virtual ~iSearchText() = default;

    virtual int TextLength() const = 0;
    virtual int SelectionStart() const = 0;
    virtual int SelectionEnd() const = 0;
    // The caret at the position with an empty selection.
    virtual void SetCaret(int position) = 0;
    virtual void SetSelection(int start, int end) = 0;
    // Finds the text lying wholly within start .. end and selects it; answers whether it did.
    virtual bool FindInRange(const kestrel::WideString& text, bool matchCase, bool wholeWord, int start, int end) = 0;
    virtual kestrel::WideString SelectedText() const = 0;
    virtual void ReplaceSelection(const kestrel::WideString& replacement) = 0;
    // Replaces every occurrence in the whole text, or in the selection, as one edit; answers how many.
    virtual int ReplaceAll(const kestrel::WideString& text, const kestrel::WideString& replacement, bool matchCase,
                           bool wholeWord, bool inSelection) = 0;
    // The "not found" signal: a beep, no message.
    virtual void Beep() = 0;
    virtual void ShowInformation(const kestrel::WideString& message) = 0;
};

// The search state of one editor: the last search text, replacement and options outlive the find
// dialog and seed the next one. A cycle begins with the first search after the dialog opened or
// after a search found nothing; it walks to the end of the text, wraps to the start and ends where
// it began, the caret going back there.
class CSearchCycle {
public:
    explicit CSearchCycle(iSearchText& text) : m_text(text) {}

    // The text a find dialog opens with: the given one when not empty; else the selection, unless it
    // is empty or spans lines; else the last search text. Starts a new cycle.
    kestrel::WideString TextForNewDialog(const kestrel::WideString& given);
    // F3 and the dialog's Find Next: stores the text and options; found → the match is selected,
    // else the beep and a new cycle. Answers whether it found.
    bool FindNext(const kestrel::WideString& text, bool matchCase, bool wholeWord);
    // F3 continues the current cycle.
    bool FindNextAgain() { return FindNext(m_searchText, m_matchCase, m_wholeWord); }
    // Replaces the selection when it is the text (letter case as the option says), then finds the next.
    bool ReplaceCurrent(const kestrel::WideString& text, const kestrel::WideString& replacement, bool matchCase,
                        bool wholeWord);
    // Replaces every occurrence, in the selection only when inSelection and something is selected;
    // answers the count. With no occurrence only the beep; else a box tells the count.
    int ReplaceEverywhere(const kestrel::WideString& text, const kestrel::WideString& replacement, bool matchCase,
                          bool wholeWord, bool inSelection);
    // One step of the cycle; answers whether a match is now selected.
    bool SearchForward(const kestrel::WideString& text);
    // Whether the selection is the text: same length, compared with or without letter case.
    bool SelectionMatches(const kestrel::WideString& text, bool matchCase) const;
    // A new cycle and the beep.
    void ReportNotFound();

    static kestrel::WideString ReplaceAllMessage(int count, bool inSelection);

    const kestrel::WideString& SearchText() const { return m_searchText; }
    const kestrel::WideString& Replacement() const { return m_replacement; }
    bool MatchCase() const { return m_matchCase; }
    bool WholeWord() const { return m_wholeWord; }
    bool ReplaceInSelection() const { return m_replaceInSelection; }
    void SetOptions(bool matchCase, bool wholeWord) {
        m_matchCase = matchCase;
        m_wholeWord = wholeWord;
    }
    void StartNewCycle() {
        m_firstSearch = true;
        m_straddling = false;
    }

private:
    iSearchText& m_text;
    kestrel::WideString m_searchText;
    kestrel::WideString m_replacement;
    bool m_matchCase = false;
    bool m_wholeWord = false;
    bool m_replaceInSelection = false;
    bool m_firstSearch = true;
    bool m_straddling = false;
    // Where the cycle began; after the wrap that position less the text's length (negative).
    int m_cycleStart = 0;
    int m_cycleCaret = 0;
};
