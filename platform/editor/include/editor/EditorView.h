// The editor view of the kit: one QScintilla control set up the way every source editor of the
// system starts, with text in UTF-16 at its edge and UTF-8 inside.
#pragma once

#include <utility>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include "editor/Qsci.h"

#include "kestrel/BaseString.h"

class QsciLexer;

namespace editor {

class CompletionPopup;

// How a search looks for its text. Without matchCase the letters A-Z match in either case; other
// letters match only as written, as everywhere in the system. A regular expression is ECMAScript's (std::regex), over the text; whole word and case
// apply to it as to plain text.
struct FindOptions {
    bool forward = true;
    bool wholeWord = false;
    bool matchCase = false;
    bool regularExpression = false;
    // When nothing is found between the start and the end of the text in the search's direction,
    // search the rest of the text from the other end.
    bool wrap = true;
};

// Positions and lengths at this API count UTF-16 units of the document's text (the indices of
// documentText()); lines count from 0. The control itself holds UTF-8, and QScintilla's own
// position operations, which this class inherits, speak its byte positions.
class EditorView : public QsciScintilla {
    Q_OBJECT
public:
    // The marker that flags a line holding an error: a light red line background.
    static constexpr int kErrorMarker = 0;

    explicit EditorView(QWidget* parent = nullptr);
    ~EditorView() override;

    // ---- Text

    QString documentText() const;
    kestrel::WideString wideText() const;
    // Replaces the whole text (an empty text empties the view) and puts the caret at the start.
    // The replacement can be undone like any edit: emptyUndoBuffer() forgets it.
    void setDocumentText(const QString& text);
    void setDocumentText(const kestrel::WideString& text);
    void emptyUndoBuffer();

    QString selectedDocumentText() const;
    void replaceSelectionText(const QString& text);
    int selectionStartOffset() const;
    int selectionEndOffset() const;
    // Selects from start to end (end before start puts the caret at start); each is clamped to the
    // text.
    void setSelectionOffsets(int start, int end);
    int caretOffset() const;
    // Moves the caret there with an empty selection; clamped to 0 .. the text's length.
    void setCaretOffset(int offset);

    // The control's byte position of a text offset (clamped to the text) and back.
    int positionFromOffset(int offset) const;
    int offsetFromPosition(int position) const;

    // Puts the caret at the start of the line (clamped to the lines there are), scrolls it into
    // view and gives the control the focus.
    void goToLine(int line);

    // ---- Margins

    void showLineNumbers(bool on);
    bool lineNumbersShown() const;
    // Hiding the fold margin first opens every collapsed fold, so that no text stays hidden, and
    // remembers them; showing it again collapses those that still exist.
    void showFolding(bool on);
    bool foldingShown() const;
    void setWordWrap(bool on);
    bool wordWrapOn() const;

    // ---- Markers

    void markErrorLine(int line);
    void clearErrorLines();
    bool isErrorLine(int line) const;
    QList<int> errorLines() const;

    // ---- Language

    // The lexer for a language by name (see LanguageLexers.h); an unknown or empty name leaves the
    // text plain. The keyword sets given before are handed to the new lexer.
    void setLanguage(const QString& language);
    QString language() const { return m_language; }
    // Keyword set n of the lexer (0 the language's keywords; the lexers number the others), words
    // separated by white space. The set is kept and given again to a later lexer.
    void setKeywords(int set, const QString& words);

    // ---- Completion lists and call tips

    // Shows a completion list for the word of typedLength UTF-16 units before the caret. Items may
    // end in "?n" to show the image registered under n. The entry that begins with the word (A-Z
    // in either case) is chosen; typing goes on choosing, Backspace back to where the list was
    // shown, a stop character (" ,()[]"), Escape or leaving the view closes it; Enter, Tab or a
    // double-click completes the word with the entry chosen.
    void showCompletionList(int typedLength, const QStringList& items);
    // The same, with the items given as one text, separated by line feeds.
    void showCompletionText(int typedLength, const QString& items);
    void registerCompletionImage(int type, const QPixmap& image);
    bool completionListShown() const;
    void cancelCompletionList();
    // The entry chosen in the list shown; empty when none is.
    QString currentCompletion() const;

    // Shows tip at a text offset; the tip is kept for highlightCallTipArgument.
    void showCallTip(int offset, const QString& tip);
    void cancelCallTip();
    bool callTipShown() const;
    QString callTipText() const { return m_callTip; }
    // Highlights the UTF-16 range start .. end of the tip shown; (-1, -1) clears it.
    void setCallTipHighlight(int start, int end);
    // Highlights the argument that is being typed: the range that callTipArgumentRange
    // (CallTipArgument.h) gives for the caret's line up to the caret.
    void highlightCallTipArgument();

    // A text shown as a call tip where the mouse rests for dwellMilliseconds, cancelled when it
    // moves on; an empty text shows none.
    void setHoverText(const QString& text, int dwellMilliseconds = 500);
    QString hoverText() const { return m_hoverText; }

    // ---- Find and replace (EditorFind.cpp)

    // Searches for text from the selection and selects the match. Forwards the search starts one
    // character after the selection's start when something is selected (so the match just found is
    // passed over, yet a match overlapping it is found), else at the caret; backwards it ends before
    // the selection's start. Answers whether it found one; when not, the selection stays.
    bool find(const QString& text, const FindOptions& options);
    // Searches only within start .. end (text offsets, clamped; start after end searches backwards
    // from start) and selects the match, which must lie wholly inside; wrap plays no part. Answers
    // whether it found one; when not, the selection stays.
    bool findInRange(const QString& text, const FindOptions& options, int start, int end);
    // Whether the selection is exactly one match of the text under the options (a regular
    // expression must match the whole selection).
    bool selectionMatches(const QString& text, const FindOptions& options) const;
    // When the selection is the text, replaces it; then finds the next occurrence. Answers whether
    // one was found.
    bool replaceAndFind(const QString& text, const QString& replacement, const FindOptions& options);
    // Replaces every occurrence in the whole text, or only within the selection, as one undo step;
    // a regular expression's replacement may name groups as \1 .. \9. Occurrences are taken from the
    // start on and never overlap; what a replacement inserts is not searched again. Answers how many
    // were replaced.
    int replaceAll(const QString& text, const QString& replacement, const FindOptions& options, bool inSelection);

Q_SIGNALS:
    // A character was typed.
    void characterAdded(int character);
    // An item of a completion list was chosen; offset is where the completed word starts. The owner
    // may call cancelCompletionList() in its handler to keep the item from being inserted.
    void completionSelected(const QString& item, int offset);

protected:
    // While the popup is shown these move its choice, complete or close it.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // ---- The completion popup (positions are the control's bytes)
    // Chooses the entry that begins with the word typed so far.
    void choosePopupEntry();
    // Answers whether the key was the popup's.
    bool popupKey(QKeyEvent& event);
    void completeFromPopup();
    void closePopup();

private:
    static int searchFlags(const FindOptions& options);
    // Searches the byte range in the control's target; start after end searches backwards.
    // Answers the match's byte start or -1, and leaves the target on the match.
    int searchRange(const QByteArray& pattern, int flags, int start, int end);
    void selectTarget();
    int replaceAllPlain(const QByteArray& pattern, const QByteArray& with, int flags, int first, int end, bool inSelection);
    std::vector<std::pair<int, int>> controlMatches(const QByteArray& pattern, int flags, int first, int end);
    std::vector<std::pair<int, int>> exactMatches(const QByteArray& pattern, int flags, int first, int end);
    void applyKeywords();

    QString m_language;
    QsciLexer* m_lexer = nullptr;
    QStringList m_keywordSets;
    QString m_callTip;
    QString m_hoverText;
    QList<int> m_collapsedFolds;

    CompletionPopup* m_popup = nullptr;
    // The popup's list is open (it stays open, hidden, while its choice is being handled).
    bool m_popupOpen = false;
    // Where the completed word starts and where the caret stood when the list was shown.
    int m_popupWordStart = 0;
    int m_popupShownAt = 0;
    QHash<int, QPixmap> m_completionImages;
};

}  // namespace editor
