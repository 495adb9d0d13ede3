// The editor view: set-up, text, margins, markers, language, completion lists and call tips.
#include "editor/EditorView.h"

#include <algorithm>
#include <cstring>

#include <QtCore/QEvent>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyle>

#include "editor/Qsci.h"

#include "appframe/Text.h"
#include "CompletionPopup.h"
#include "editor/CallTipArgument.h"
#include "editor/KestrelScriptLexer.h"
#include "editor/LanguageLexers.h"

namespace editor {

namespace {

constexpr int kLineNumberMargin = 0;
constexpr int kFoldMargin = 2;
constexpr int kFoldMarginWidth = 16;
// Sets 0 to 8 exist: the constructor makes a slot for each, and setKeywords ignores any other
// number.
constexpr int kKeywordSets = 9;
// The characters that close a completion list when typed.
constexpr char kCompletionStops[] = " ,()[]";

}  // namespace

EditorView::EditorView(QWidget* parent) : QsciScintilla(parent), m_keywordSets(kKeywordSets) {
    setUtf8(true);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    setTabWidth(4);
    SendScintilla(SCI_SETMARGINLEFT, 0, 4L);

    // Line numbers and folds are hidden until asked for; the fold margin is margin 2.
    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginWidth(kLineNumberMargin, 0);
    setMarginWidth(1, 0);
    setFolding(BoxedTreeFoldStyle, kFoldMargin);
    // This has to follow setFolding, which gives the margin a width of its own. The width is also
    // the state that foldingShown reads.
    setMarginWidth(kFoldMargin, 0);
    setFoldMarginColors(QColor(128, 128, 128), QColor(128, 128, 128));

    markerDefine(Background, kErrorMarker);
    setMarkerBackgroundColor(QColor(255, 200, 200), kErrorMarker);

    setBraceMatching(SloppyBraceMatch);
    setMatchedBraceForegroundColor(QColor(14, 3, 214));
    setUnmatchedBraceForegroundColor(QColor(255, 0, 0));
    setCallTipsForegroundColor(QColor(82, 82, 82));
    setCallTipsHighlightColor(QColor(20, 26, 250));
    // Call tips are shown by the owner alone, never by QScintilla's own API lookups.
    setCallTipsStyle(CallTipsNone);

    // Qt calls slots in the order they were connected, so this connection must stay ahead of the
    // next one.
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &EditorView::characterAdded);
    // After the owner has heard of the character: a stop character
    // closes the popup, any other goes on choosing.
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int character) {
        if (!m_popupOpen) {
            return;
        }
        // strchr also finds the terminating null, hence the test for above 0. It narrows its
        // argument to a char as well, so without the upper bound U+0120 would be taken for 0x20,
        // the space.
        if (character > 0 && character < 0x80 && std::strchr(kCompletionStops, character) != nullptr) {
            closePopup();
        } else {
            choosePopupEntry();
        }
    });
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int, int x, int y) {
        if (!m_hoverText.isEmpty() && isVisible()) {
            const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x), static_cast<long>(y));
            SendScintilla(SCI_CALLTIPSHOW, static_cast<unsigned long>(position), m_hoverText.toUtf8().constData());
        }
    });
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [this] {
        // Without a hover text, a tip on screen is one the owner showed, and a moving mouse must
        // not take it away.
        if (!m_hoverText.isEmpty()) {
            cancelCallTip();
        }
    });
}

// The lexer goes before the control that uses it, not among the widget's children afterwards.
EditorView::~EditorView() {
    QsciLexer* lexer = m_lexer;
    m_lexer = nullptr;
    setLexer(nullptr);
    // Deleting the lexer also takes it out of its parent's children, so the base destructors do
    // not meet it again.
    delete lexer;
}

// ---- Text

QString EditorView::documentText() const { return text(); }

kestrel::WideString EditorView::wideText() const { return appframe::toWideString(text()); }

void EditorView::setDocumentText(const QString& text) {
    setText(text);
    setCaretOffset(0);
}

void EditorView::setDocumentText(const kestrel::WideString& text) { setDocumentText(appframe::toQString(text)); }

void EditorView::emptyUndoBuffer() { SendScintilla(SCI_EMPTYUNDOBUFFER); }

QString EditorView::selectedDocumentText() const { return selectedText(); }

void EditorView::replaceSelectionText(const QString& text) { replaceSelectedText(text); }

// Offsets count UTF-16 code units, as QString does; the control's positions count UTF-8 bytes. The
// methods named for offsets convert between the two at this border, and a position must not be
// handed out as an offset.
int EditorView::selectionStartOffset() const {
    return offsetFromPosition(static_cast<int>(SendScintilla(SCI_GETSELECTIONSTART)));
}

int EditorView::selectionEndOffset() const {
    return offsetFromPosition(static_cast<int>(SendScintilla(SCI_GETSELECTIONEND)));
}

void EditorView::setSelectionOffsets(int start, int end) {
    // The start becomes the anchor and the end the caret. positionFromOffset turns negative
    // offsets into 0, so the control never gets a negative position, which has a special meaning
    // to SCI_SETSEL.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(positionFromOffset(start)),
                  static_cast<long>(positionFromOffset(end)));
}

int EditorView::caretOffset() const { return offsetFromPosition(static_cast<int>(SendScintilla(SCI_GETCURRENTPOS))); }

void EditorView::setCaretOffset(int offset) { SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(positionFromOffset(offset))); }

// Walks from the start of the text. In "aé😀b" the offset of b is 4 (the emoji takes two code
// units) and its position is 7 (1 + 2 + 4 bytes).
int EditorView::positionFromOffset(int offset) const {
    if (offset <= 0) {
        return 0;
    }
    // The length stands in for an offset past the end. An offset above 0 cannot truly lie at
    // position 0, so that answer is free to mean failure; in an empty text both are 0.
    const long length = SendScintilla(SCI_GETLENGTH);
    const long position = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, static_cast<long>(offset));
    // Past the end the control answers 0.
    return static_cast<int>(position == 0 ? length : position);
}

// The way back: counts the code units between the start and the position, so position 7 in the
// example above gives 4.
int EditorView::offsetFromPosition(int position) const {
    return static_cast<int>(SendScintilla(SCI_COUNTCODEUNITS, 0UL, static_cast<long>(position)));
}

void EditorView::goToLine(int line) {
    const int last = lines() - 1;
    SendScintilla(SCI_GOTOLINE, static_cast<unsigned long>(std::clamp(line, 0, std::max(last, 0))));
    // The message sets just the control's own focus flag; the keyboard focus comes from setFocus.
    SendScintilla(SCI_SETFOCUS, 1UL);
    setFocus();
}

// ---- Margins

void EditorView::showLineNumbers(bool on) {
    if (on) {
        // The width is that of this sample text, room for four digits and one character more. It
        // does not grow with the number of lines.
        setMarginWidth(kLineNumberMargin, QStringLiteral("_9999"));
    } else {
        setMarginWidth(kLineNumberMargin, 0);
    }
}

bool EditorView::lineNumbersShown() const { return marginWidth(kLineNumberMargin) != 0; }

void EditorView::showFolding(bool on) {
    if (on) {
        setMarginWidth(kFoldMargin, kFoldMarginWidth);
        for (auto it = m_collapsedFolds.crbegin(); it != m_collapsedFolds.crend(); ++it) {
            if (*it < lines() && SendScintilla(SCI_GETFOLDEXPANDED, static_cast<unsigned long>(*it)) != 0) {
                SendScintilla(SCI_TOGGLEFOLD, static_cast<unsigned long>(*it));
            }
        }
        m_collapsedFolds.clear();
        return;
    }
    // Without the margin there is nothing to click to open a fold, so the collapsed ones are
    // opened and remembered by line number. Going down the text opens an outer fold before those
    // inside it.
    m_collapsedFolds.clear();
    for (int line = 0; line < lines(); ++line) {
        const bool header = (SendScintilla(SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) & SC_FOLDLEVELHEADERFLAG) != 0;
        if (header && SendScintilla(SCI_GETFOLDEXPANDED, static_cast<unsigned long>(line)) == 0) {
            SendScintilla(SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
            m_collapsedFolds.append(line);
        }
    }
    setMarginWidth(kFoldMargin, 0);
}

bool EditorView::foldingShown() const { return marginWidth(kFoldMargin) != 0; }

void EditorView::setWordWrap(bool on) { setWrapMode(on ? WrapWord : WrapNone); }

bool EditorView::wordWrapOn() const { return wrapMode() != WrapNone; }

// ---- Markers

void EditorView::markErrorLine(int line) {
    // The control would add a second marker to a line that has one, so a marked line is left
    // alone. Lines outside the text are ignored.
    if (line >= 0 && line < lines() && !isErrorLine(line)) {
        markerAdd(line, kErrorMarker);
    }
}

void EditorView::clearErrorLines() { markerDeleteAll(kErrorMarker); }

bool EditorView::isErrorLine(int line) const { return (markersAtLine(line) & (1U << kErrorMarker)) != 0; }

QList<int> EditorView::errorLines() const {
    QList<int> found;
    // The search includes the line it starts at, hence line + 1, and answers -1 at the end. The
    // lines come out in rising order.
    for (int line = markerFindNext(0, 1U << kErrorMarker); line >= 0; line = markerFindNext(line + 1, 1U << kErrorMarker)) {
        found.append(line);
    }
    return found;
}

// ---- Language

void EditorView::setLanguage(const QString& language) {
    // The new lexer is set before the old one is deleted, so that the control never holds a
    // deleted lexer. A null lexer leaves the text plain and the language name empty.
    QsciLexer* lexer = createLexer(language, this);
    QsciLexer* old = m_lexer;
    m_lexer = lexer;
    m_language = lexer != nullptr ? language : QString();
    setLexer(lexer);
    delete old;
    // Lexers that fold do so when asked; empty lines belong to the fold above them.
    SendScintilla(SCI_SETPROPERTY, "fold", "1");
    // Sent after setLexer, because a stock lexer sends its own folding properties when it is
    // attached.
    SendScintilla(SCI_SETPROPERTY, "fold.compact", "0");
    applyKeywords();
}

void EditorView::setKeywords(int set, const QString& words) {
    if (set < 0 || set >= kKeywordSets) {
        return;
    }
    // Kept here as well as sent on, so that the words outlive a change of language: setLanguage
    // applies them again to the new lexer.
    m_keywordSets[set] = words;
    applyKeywords();
}

// QScintilla gives a stock lexer its own keywords when it is set; those given here replace them.
void EditorView::applyKeywords() {
    auto* own = dynamic_cast<KestrelScriptLexer*>(m_lexer);
    for (int set = 0; set < kKeywordSets; ++set) {
        const QString& words = m_keywordSets.at(set);
        // A null string is a set that was never given and leaves the lexer's own words in force;
        // an empty but non-null one replaces them with nothing.
        if (words.isNull()) {
            continue;
        }
        if (own != nullptr) {
            own->setKeywords(set, words);
        } else if (m_lexer != nullptr) {
            SendScintilla(SCI_SETKEYWORDS, static_cast<unsigned long>(set), words.toUtf8().constData());
        }
    }
    if (m_lexer != nullptr) {
        // From 0 to -1 is the whole text: what is already styled has to be coloured again by the
        // new words.
        SendScintilla(SCI_COLOURISE, 0UL, -1L);
    }
}

// ---- Completion lists and call tips

void EditorView::showCompletionList(int typedLength, const QStringList& items) {
    showCompletionText(typedLength, items.join(u'\n'));
}

void EditorView::registerCompletionImage(int type, const QPixmap& image) {
    m_completionImages.insert(type, image);
}

// The flag decides, not whether the popup is visible: completeFromPopup hides the popup while the
// list still counts as open.
bool EditorView::completionListShown() const { return m_popupOpen; }

void EditorView::cancelCompletionList() { closePopup(); }

QString EditorView::currentCompletion() const {
    if (!m_popupOpen) {
        return QString();
    }
    return m_popup->entries().entryText(m_popup->chosenRow()).toString();
}

// ---- The completion popup

void EditorView::showCompletionText(int typedLength, const QString& items) {
    const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    // With the caret at offset 12 and 3 characters typed, the word starts at offset 9. A length
    // greater than the caret's offset gives 0, and a negative one is held at the caret by the
    // minimum.
    m_popupWordStart = std::min(positionFromOffset(caretOffset() - typedLength), caret);
    // popupKey closes the list when Backspace brings the caret back to this position.
    m_popupShownAt = caret;
    if (m_popup == nullptr) {
        m_popup = new CompletionPopup(this);
        connect(m_popup, &QAbstractItemView::doubleClicked, this, [this] { completeFromPopup(); });
    }
    // The list shows the text's own font, that of the default style.
    QFont font = this->font();
    // Asked with a null buffer, the control answers the name's length in bytes without its
    // terminating null, hence the extra byte in the buffer.
    const long faceLength = SendScintilla(SCI_STYLEGETFONT, static_cast<unsigned long>(STYLE_DEFAULT), static_cast<const char*>(nullptr));
    if (faceLength > 0) {
        QByteArray face(static_cast<int>(faceLength) + 1, '\0');
        SendScintilla(SCI_STYLEGETFONT, static_cast<unsigned long>(STYLE_DEFAULT), face.data());
        font.setFamily(QString::fromUtf8(face.constData()));
    }
    const long points = SendScintilla(SCI_STYLEGETSIZE, static_cast<unsigned long>(STYLE_DEFAULT));
    if (points > 0) {
        font.setPointSize(static_cast<int>(points));
    }
    m_popup->setEntries(items, m_completionImages, font);
    m_popupOpen = true;
    // Typed characters may already stand before the caret, so the first choice is made before the
    // popup shows.
    choosePopupEntry();

    // Under the line, its entries' text starting where the word does.
    const int x = static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(m_popupWordStart)));
    const int y = static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(m_popupWordStart)));
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(m_popupWordStart));
    const int lineHeight = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    // With a frame of 1 and a margin of 2 the inset is 4, so for a word at x 200 the popup's left
    // edge goes to 196.
    const int inset = m_popup->frameWidth() + m_popup->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_popup) + 1;
    // The popup is a top-level window and needs screen coordinates. The second point is the top of
    // the word's line, so a popup placed above does not cover the word.
    m_popup->showAt(viewport()->mapToGlobal(QPoint(x - inset, y + lineHeight)), viewport()->mapToGlobal(QPoint(x - inset, y)));
}

// Matches the text between the word's start and the caret, read afresh from the control each time,
// so typing and deleting need no record of their own. Without a match no row is chosen, and Tab or
// Return then just closes the list.
void EditorView::choosePopupEntry() {
    const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    QByteArray typed;
    if (caret > m_popupWordStart) {
        typed = bytes(m_popupWordStart, caret);
        // Cut to the exact byte count, so that nothing after the caret's position, such as a
        // terminating null, takes part in the match.
        typed.truncate(caret - m_popupWordStart);
    }
    m_popup->choose(m_popup->entries().firstMatch(QString::fromUtf8(typed)));
}

// True means that the key is dealt with; false passes it on to the editor. It needs the popup to
// exist, which keyPressEvent ensures by testing m_popupOpen first.
bool EditorView::popupKey(QKeyEvent& event) {
    // The keypad modifier is dropped here, so Enter and the arrows of the keypad count as
    // unmodified.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int count = m_popup->entries().rowCount();
    switch (event.key()) {
        // A modifier pressed by itself leaves the list open; otherwise Shift would close it before
        // the capital letter arrived.
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
        case Qt::Key_CapsLock: case Qt::Key_NumLock:
            return false;
        default: break;
    }
    if (mods == Qt::NoModifier) {
        switch (event.key()) {
            case Qt::Key_Up: m_popup->moveChoice(-1); return true;
            case Qt::Key_Down: m_popup->moveChoice(1); return true;
            case Qt::Key_PageUp: m_popup->moveChoice(-m_popup->visibleRows()); return true;
            case Qt::Key_PageDown: m_popup->moveChoice(m_popup->visibleRows()); return true;
            case Qt::Key_Home: m_popup->moveChoice(-count); return true;
            case Qt::Key_End: m_popup->moveChoice(count); return true;
            case Qt::Key_Escape: closePopup(); return true;
            case Qt::Key_Tab: completeFromPopup(); return true;
            case Qt::Key_Delete:
                QsciScintilla::keyPressEvent(&event);
                choosePopupEntry();
                return true;
            default: break;
        }
    }
    if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) &&
        (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        completeFromPopup();
        return true;
    }
    if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && event.key() == Qt::Key_Backspace) {
        // The editor deletes first, because the test reads the caret afterwards. For a list shown
        // at position 12 with the caret now at 14, one Backspace chooses again at 13 and the next
        // closes the list at 12.
        QsciScintilla::keyPressEvent(&event);
        // Back to where the list was shown, or before, closes it.
        if (static_cast<int>(SendScintilla(SCI_GETCURRENTPOS)) <= m_popupShownAt) {
            closePopup();
        } else {
            choosePopupEntry();
        }
        return true;
    }
    // A printable character leaves the list open and goes to the editor; once it is inserted, the
    // SCN_CHARADDED handler chooses again or closes the list.
    const bool typed = !event.text().isEmpty() && event.text().front().isPrint() &&
                       (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (!typed) {
        // Any other key closes the list and does what it does.
        closePopup();
    }
    return false;
}

void EditorView::completeFromPopup() {
    const int row = m_popup->chosenRow();
    if (row < 0) {
        closePopup();
        return;
    }
    // The text and the word's start are copied before the signal, since the owner's handler may
    // show another list and change both.
    const QString item = m_popup->entries().entryText(row).toString();
    const int wordStart = m_popupWordStart;
    // Only the window goes: m_popupOpen stays true during the signal, so that
    // cancelCompletionList, called from a handler, can clear it and so refuse the item.
    m_popup->hide();
    Q_EMIT completionSelected(item, offsetFromPosition(wordStart));
    if (!m_popupOpen) {
        return;  // the owner kept the item out
    }
    // Whatever the owner did meanwhile, the list closes and the word is completed.
    closePopup();
    // Read after the signal, as the handler may have edited the text or moved the caret. A caret
    // before the word's start leaves nothing to replace.
    const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    if (caret < wordStart) {
        return;
    }
    // The entry replaces the word typed, as one step to undo; the caret goes after it.
    const QByteArray text = item.toUtf8();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(wordStart), static_cast<long>(caret));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    // Positions are bytes, so the UTF-8 size is added: "naïve" put in at 9 is 6 bytes long and
    // leaves the caret at 15.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(wordStart + text.size()));
}

void EditorView::closePopup() {
    m_popupOpen = false;
    // Editor events call this whether or not a list was ever shown, so there may be no popup yet.
    if (m_popup != nullptr) {
        m_popup->hide();
    }
}

void EditorView::keyPressEvent(QKeyEvent* event) {
    if (!m_popupOpen || !popupKey(*event)) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EditorView::focusOutEvent(QFocusEvent* event) {
    closePopup();
    QsciScintilla::focusOutEvent(event);
}

void EditorView::mousePressEvent(QMouseEvent* event) {
    // The click may move the caret away from the word whose start the list remembers.
    closePopup();
    QsciScintilla::mousePressEvent(event);
}

void EditorView::hideEvent(QHideEvent* event) {
    // The popup is a window of its own and would stay on the screen when the view is hidden, for
    // example by a change of tab.
    closePopup();
    QsciScintilla::hideEvent(event);
}

void EditorView::showCallTip(int offset, const QString& tip) {
    // Kept because setCallTipHighlight needs the tip's text to turn characters into bytes.
    m_callTip = tip;
    SendScintilla(SCI_CALLTIPSHOW, static_cast<unsigned long>(positionFromOffset(offset)), tip.toUtf8().constData());
}

void EditorView::cancelCallTip() { SendScintilla(SCI_CALLTIPCANCEL); }

bool EditorView::callTipShown() const { return SendScintilla(SCI_CALLTIPACTIVE) != 0; }

void EditorView::setCallTipHighlight(int start, int end) {
    // An empty or negative range takes the highlight away.
    if (start < 0 || end <= start) {
        SendScintilla(SCI_CALLTIPSETHLT, static_cast<unsigned long>(-1), -1L);
        return;
    }
    // The control counts the tip's UTF-8 bytes.
    const long byteStart = m_callTip.left(start).toUtf8().size();
    // In the tip "é(a, b)" the a is characters 2 to 3 but bytes 3 to 4, as é takes two bytes.
    const long byteEnd = m_callTip.left(end).toUtf8().size();
    SendScintilla(SCI_CALLTIPSETHLT, static_cast<unsigned long>(byteStart), byteEnd);
}

void EditorView::setHoverText(const QString& text, int dwellMilliseconds) {
    m_hoverText = text;
    // An empty text sets the waiting time to forever, which stops the dwell notifications.
    SendScintilla(SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(text.isEmpty() ? SC_TIME_FOREVER : dwellMilliseconds));
}

void EditorView::highlightCallTipArgument() {
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    const int lineStart = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    // Only the caret's own line up to the caret is looked at, so a call opened on an earlier line
    // is not seen.
    QByteArray before = bytes(lineStart, caret);
    before.truncate(caret - lineStart);
    // When no argument is found, the highlight stays as it was.
    if (const auto range = callTipArgumentRange(QString::fromUtf8(before), m_callTip)) {
        setCallTipHighlight(range->start, range->end);
    }
}

}  // namespace editor
