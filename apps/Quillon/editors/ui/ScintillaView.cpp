// CScintillaView: set-up, text in and out, margins, braces, keys, the editing menu, search and
// printing.
#include "editors/ui/ScintillaView.h"
#include "connection/model/WyvNetUtils.h"
#include "document/ui/WyvNetDoc.h"

#include <algorithm>
#include <cstring>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QVBoxLayout>

#include "editor/EditorPrinter.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"

#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "core/model/UIText.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/model/ScriptText.h"
#include "editors/ui/GoToLineDlg.h"
#include "editors/ui/ScintillaFindReplaceDlg.h"

namespace {

// These four numbers are Scintilla's predefined styles: default, line numbers, matched brace and
// unmatched brace.
constexpr int kStyleDefault = 32;
constexpr int kStyleLineNumber = 33;
constexpr int kStyleBraceLight = 34;
constexpr int kStyleBraceBad = 35;
constexpr int kGreyBackground = 0xEBEBEB;
constexpr char kBraces[] = "[](){}";

// The control's colours are 0x00BBGGRR.
long colorRef(int rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// Packs a colour as 0xRRGGBB, the form SetStyle expects, and drops alpha. Orange (255, 128, 0)
// becomes 0xFF8000, which colorRef then turns into 0x0080FF.
int rgbOf(const QColor& color) { return (color.red() << 16) | (color.green() << 8) | color.blue(); }

// The lower bound is needed because strchr also finds the string's closing zero, so a 0 would pass
// as a brace. The upper bound leaves out the bytes of multi-byte UTF-8 characters.
bool isBrace(int c) { return c > 0 && c < 128 && std::strchr(kBraces, c) != nullptr; }

}  // namespace

// The control is a child of the view and is deleted with it. The search object holds a reference
// to the view and works through it for the view's whole life.
CScintillaView::CScintillaView(QWidget* parent) : QWidget(parent), m_control(new editor::EditorView(this)), m_search(*this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    // Giving focus to the view gives it to the control, so callers need not know about the inner
    // widget.
    setFocusProxy(m_control);
    // The view draws its own brace highlight and its own menu.
    m_control->setBraceMatching(QsciScintilla::NoBraceMatch);
    m_control->setContextMenuPolicy(Qt::NoContextMenu);
    m_control->installEventFilter(this);
    // The control and its viewport are separate widgets that receive different events, so both are
    // filtered. An event type that can arrive at both has to be told apart by the watched object.
    m_control->viewport()->installEventFilter(this);
    // Going through a lambda calls the virtual method, so a derived view's own OnCharAdded runs.
    connect(m_control, &editor::EditorView::characterAdded, this, [this](int c) { OnCharAdded(c); });
    connect(m_control, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { OnUpdateUI(); });
    connect(m_control, &QsciScintilla::textChanged, this, [this] {
        // The host is looked up at each change and not stored, since the view may be placed in its
        // dialog after it is built.
        if (iScriptEditorHost* host = Host()) {
            host->OnScintillaChanged(*this);
        }
    });
    // A click arrives as a byte position, while folding is toggled by line, so the position is
    // converted first.
    connect(m_control, &QsciScintillaBase::SCN_MARGINCLICK, this, [this](int position, int, int) {
        SendScintilla(QsciScintillaBase::SCI_TOGGLEFOLD, static_cast<unsigned long>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position)));
    });
    // Keeps the dialog's in-selection box in step with the selection while the dialog is on
    // screen.
    connect(m_control, &QsciScintilla::selectionChanged, this, [this] {
        if (m_findDialog != nullptr && m_findDialog->isVisible()) {
            m_findDialog->EnableReplaceInSelection(HasSelection());
        }
    });
}

CScintillaView::~CScintillaView() {
    if (m_findDialog != nullptr) {
        // Deleted here, while the view's members still exist. As a child it would otherwise go
        // only in the QWidget destructor, after m_search and the rest are gone.
        delete m_findDialog.data();
    }
}

// Const because it changes no member of the view, though a message may well change the document.
// Positions in these messages are byte positions, unlike the UTF-16 offsets of the view's own
// methods.
long CScintillaView::SendScintilla(unsigned message, unsigned long wParam, long lParam) const {
    return m_control->SendScintilla(message, wParam, lParam);
}

long CScintillaView::SendScintilla(unsigned message, unsigned long wParam, const char* text) const {
    return m_control->SendScintilla(message, wParam, text);
}

// ---- Set-up

void CScintillaView::InitializeEditor(bool greyBackground) {
    // Takes text and background from the widget's palette, so the editor follows the desktop
    // colours; the grey option still overrides the background.
    InitializeDefaults(greyBackground, rgbOf(palette().color(QPalette::WindowText)),
                       rgbOf(palette().color(QPalette::Base)), u"Courier New", 1, 10);
}

// Resets the look as a whole. Calls that style single elements have to come afterwards, because
// they are overwritten here.
void CScintillaView::InitializeDefaults(bool greyBackground, int fore, int back, const char16_t* face, int flags,
                                        int size) {
    if (greyBackground) {
        back = kGreyBackground;
    }
    SetStyle(kStyleDefault, fore, back, face, flags, size);
    // Copies the default style to every other style. This is why the default is set just above,
    // and the brace and line number styles only below.
    SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    // With UTF-8 a position counts bytes, so one non-ASCII character takes two or more positions.
    // The conversions between offsets and positions in this class rest on that.
    SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 4L);
    // The scroll range starts at its smallest and the control does not widen it by itself;
    // UpdateScrollWidth does so for the text that is set or pasted.
    SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 0);
    // Flag 2 is bold, and the -1 values keep the default background and size.
    SetStyle(kStyleBraceLight, 0x0E03D6, -1, u"", 2, -1);
    SetStyle(kStyleBraceBad, 0xFF0000, -1, u"", 2, -1);
    SetStyle(kStyleLineNumber, 0x000000, rgbOf(palette().color(QPalette::Button)), u"", -1, -1);
    SendScintilla(QsciScintillaBase::SCI_CALLTIPSETFORE, colorRef(0x525252));
    SendScintilla(QsciScintillaBase::SCI_CALLTIPSETFOREHLT, colorRef(0x141AFA));
    // Numbers 25 to 31 are Scintilla's folding markers, drawn here in white on grey.
    for (int marker : {31, 30, 29, 28, 25, 26, 27}) {
        SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, static_cast<unsigned long>(marker), colorRef(0xFFFFFF));
        SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, static_cast<unsigned long>(marker), colorRef(0x808080));
    }
}

// Attributes are only ever switched on. A face passes as UTF-8, whatever its characters.
void CScintillaView::SetStyle(int style, int fore, int back, const char16_t* face, int flags, int size) {
    // Each attribute has a value that leaves it alone: a colour outside 0 to 0xFFFFFF, a null or
    // empty face, flags of 0 or -1, and a size of 0 or less.
    const auto s = static_cast<unsigned long>(style);
    if (fore >= 0 && fore < 0x1000000) {
        SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, s, colorRef(fore));
    }
    if (back >= 0 && back < 0x1000000) {
        SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, s, colorRef(back));
    }
    if (face != nullptr && face[0] != 0) {
        // The UTF-8 copy is a temporary that lives until the end of this statement, long enough
        // for the call.
        SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, s, QString::fromUtf16(face).toUtf8().constData());
    }
    // The bits are 2 for bold, 4 for italic, 8 for underline and 16 for upper case, and they may
    // be combined: 6 is bold italic. Bit 1 switches nothing on. The test for -1 is essential,
    // since all its bits are set and it would turn on everything.
    if (flags != -1 && flags != 0) {
        if (flags & 2) {
            SendScintilla(QsciScintillaBase::SCI_STYLESETBOLD, s, 1L);
        }
        if (flags & 4) {
            SendScintilla(QsciScintillaBase::SCI_STYLESETITALIC, s, 1L);
        }
        if (flags & 8) {
            SendScintilla(QsciScintillaBase::SCI_STYLESETUNDERLINE, s, 1L);
        }
        if (flags & 16) {
            SendScintilla(QsciScintillaBase::SCI_STYLESETCASE, s, 1L);
        }
    }
    if (size > 0) {
        SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE, s, static_cast<long>(size));
    }
}

// Entries are applied in order, so a later entry for the same style wins where both set an
// attribute.
void CScintillaView::ApplyStyleTable(const ScintillaStyleTable& table) {
    for (const ScintillaStyle& entry : table) {
        SetStyle(entry.style, entry.fore, entry.back, entry.face, entry.flags, entry.size);
    }
}

// ---- Text

void CScintillaView::SetText(const kestrel::WideString& text) {
    // An empty text needs no conversion or measuring, and the scroll width stays as it was.
    if (text.isEmpty()) {
        m_control->setDocumentText(QString());
        return;
    }
    // The conversion works in place, so it is done on a copy and the caller's string is left
    // alone.
    kestrel::WideString shown(text);
    UIText::StandardizeForUI(shown);
    m_control->setDocumentText(shown);
    // Measures all lines of the new text; the caret is then put on the first line.
    UpdateScrollWidth(-1);
    SendScintilla(QsciScintillaBase::SCI_GOTOLINE, 0);
}

// Converts the line ends to the system form, the counterpart of the conversion in SetText.
kestrel::WideString CScintillaView::GetText() const {
    kestrel::WideString text = m_control->wideText();
    UIText::StandardizeForSystem(text);
    return text;
}

kestrel::WideString CScintillaView::GetSelectedText() const {
    return appframe::toWideString(m_control->selectedDocumentText());
}

void CScintillaView::ReplaceSelection(const kestrel::WideString& text) {
    m_control->replaceSelectionText(appframe::toQString(text));
}

// Compares the two ends of the selection, so a bare caret, where they are equal, is no selection.
bool CScintillaView::HasSelection() const { return SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART) != SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND); }

std::pair<int, int> CScintillaView::GetSelectionRange() const {
    return {m_control->selectionStartOffset(), m_control->selectionEndOffset()};
}

void CScintillaView::SetSelectionRange(int start, int end) { m_control->setSelectionOffsets(start, end); }

int CScintillaView::GetCaretPosition() const { return m_control->caretOffset(); }

void CScintillaView::SetCaretPosition(int position) { m_control->setCaretOffset(position); }

// Strips blanks at both ends as well as the line end; LineText keeps the blanks.
kestrel::WideString CScintillaView::GetLine(int line) const {
    return appframe::toWideString(m_control->text(line).trimmed());
}

// Counts bytes from the line's start and not characters: after "é(" the result is 3.
// IdentifierBefore expects this same count.
int CScintillaView::CaretColumnBytes() const {
    const long caret = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return static_cast<int>(caret - SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret))));
}

// Reads only the caret's line, cut to the bytes before the caret, and lets BoundedBeforeCaret
// limit it further. Blanks at both ends are trimmed, so the result's length is not the caret's
// column.
kestrel::NarrowString CScintillaView::GetTextBeforeCaret() const {
    const long caret = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret)));
    QByteArray line = m_control->bytes(static_cast<int>(start), static_cast<int>(caret));
    line.truncate(static_cast<int>(caret - start));
    const kestrel::NarrowString bounded =
        scripttext::BoundedBeforeCaret(kestrel::NarrowString(line.constData()), static_cast<int>(line.size()));
    return kestrel::NarrowString(QByteArray(bounded.c_str()).trimmed().constData());
}

// ---- Margins

void CScintillaView::ShowLineNumbers(bool on) { m_control->showLineNumbers(on); }
bool CScintillaView::LineNumbersShown() const { return m_control->lineNumbersShown(); }
void CScintillaView::ShowFolding(bool on) { m_control->showFolding(on); }
bool CScintillaView::FoldingShown() const { return m_control->foldingShown(); }
void CScintillaView::SetWordWrap(bool on) { m_control->setWordWrap(on); }
bool CScintillaView::WordWrapOn() const { return m_control->wordWrapOn(); }

// ---- Aids

// The selection stays on the same text: what lay after the indentation moves with it, what lay
// inside removed indentation goes to the new indentation's end.
void CScintillaView::SetLineIndentation(int line, int indent) {
    // A negative value is ignored, while 0 is valid and removes the indentation.
    if (indent < 0) {
        return;
    }
    // Both ends are read before the line changes, because they are worked out again from these old
    // values below.
    long s = SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    long e = SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const auto l = static_cast<unsigned long>(line);
    const long p0 = SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTPOSITION, l);
    SendScintilla(QsciScintillaBase::SCI_SETLINEINDENTATION, l, static_cast<long>(indent));
    const long p1 = SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTPOSITION, l);
    // Works with the byte position where the line's text starts, before (p0) and after (p1), so
    // tabs need no special care. From 4 to 8, a position of 10 becomes 14. From 8 to 4, a position
    // of 6 lay in the removed part and becomes 4, while 10 becomes 6. Positions before the
    // indentation stay.
    const auto move = [&](long& pos) {
        if (p1 > p0 && pos >= p0) {
            pos += p1 - p0;
        } else if (p1 < p0 && pos >= p1) {
            pos = pos < p0 ? p1 : pos + (p1 - p0);
        }
    };
    move(s);
    move(e);
    // Sets the anchor to the lower end and the caret to the upper one, so a selection made
    // backwards comes out forwards.
    SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(s), e);
}

// Returns the offsets of a brace and its match. Both are -1 when no brace is next to the caret;
// only the second is -1 when the brace has no match. The results are UTF-16 offsets, though the
// work is done in byte positions.
std::pair<int, int> CScintillaView::HighlightBraces() {
    const long length = SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (length == 0) {
        // A position of -1 clears the highlight left from an earlier caret place.
        SendScintilla(QsciScintillaBase::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1L);
        return {-1, -1};
    }
    const long caret = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    long brace = -1;
    // The brace before the caret wins over the one after it. In "f(a)" with the caret at 2, the
    // brace at 1 is taken and its match is at 3, so the result is 1 and 3.
    if (caret > 0 && isBrace(static_cast<int>(SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(caret - 1))))) {
        brace = caret - 1;
    } else if (caret < length && isBrace(static_cast<int>(SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(caret))))) {
        brace = caret;
    }
    if (brace < 0) {
        SendScintilla(QsciScintillaBase::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1L);
        return {-1, -1};
    }
    const long match = SendScintilla(QsciScintillaBase::SCI_BRACEMATCH, static_cast<unsigned long>(brace));
    if (match < 0) {
        // An unmatched brace is shown in the other brace style, bold red.
        SendScintilla(QsciScintillaBase::SCI_BRACEBADLIGHT, static_cast<unsigned long>(brace));
        return {m_control->offsetFromPosition(static_cast<int>(brace)), -1};
    }
    SendScintilla(QsciScintillaBase::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(brace), match);
    return {m_control->offsetFromPosition(static_cast<int>(brace)), m_control->offsetFromPosition(static_cast<int>(match))};
}

// Takes only a positive indentation, so a computed 0 leaves the line as it is; SetLineIndentation
// is the one that can remove it.
void CScintillaView::ApplyIndentation(int line, int indent) {
    if (indent > 0) {
        SetLineIndentation(line, indent);
    }
}

kestrel::WideString CScintillaView::LineText(int line) const {
    QString text = m_control->text(line);
    // Loops because a line may end in CR LF, which is two characters.
    while (text.endsWith(u'\n') || text.endsWith(u'\r')) {
        text.chop(1);
    }
    return appframe::toWideString(text);
}

// Counted in bytes and including the line end characters, so an empty line that is not the last
// one gives more than 0.
int CScintillaView::LineLengthWithEnd(int line) const {
    return static_cast<int>(SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line)));
}

// Counted in columns, where a tab counts for its width, and not in characters.
int CScintillaView::Indentation(int line) const {
    return static_cast<int>(SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTATION, static_cast<unsigned long>(line)));
}

int CScintillaView::TabWidth() const { return static_cast<int>(SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH)); }

void CScintillaView::HighlightCallTipArgument() { m_control->highlightCallTipArgument(); }

// The scroll range is widened to the longest line's width, measured in the default style.
void CScintillaView::UpdateScrollWidth(int fromLine) {
    // A negative fromLine measures the whole text; otherwise the lines from fromLine to the
    // caret's line are checked, which after a paste are the lines it touched.
    const int lines = static_cast<int>(SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const long caret = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int last = fromLine < 0 ? lines - 1 : static_cast<int>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret));
    int longest = -1;
    long longestLength = -1;
    for (int line = std::max(fromLine, 0); line <= last; ++line) {
        const long length = SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line));
        // The choice is by byte length, so only one line has to be measured in pixels. Of equally
        // long lines the first is kept.
        if (length > longestLength) {
            longest = line;
            longestLength = length;
        }
    }
    if (longest < 0) {
        return;
    }
    // The caret is moved to the longest line's end to find that position, which is why it was
    // saved above and is put back at the end.
    SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(longest));
    SendScintilla(QsciScintillaBase::SCI_LINEEND);
    const long end = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long width = SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end) + SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) -
                       SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(longest))) +
                       SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, kStyleDefault, "  ");
    // The width only grows here. It becomes small again when InitializeDefaults sets it back to 1.
    if (width > SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTH)) {
        SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(width));
    }
    // Restores the caret but not a selection, since going to a position leaves nothing selected.
    SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    // Makes the restored column the one that Up and Down keep to, instead of the column at the end
    // of the measured line.
    SendScintilla(QsciScintillaBase::SCI_CHOOSECARETX);
}

void CScintillaView::GoToLine() {
    CGoToLineDlg dialog(this);
    if (dialog.DoModal() == CQuillonBaseDlg::IDOK) {
        m_control->goToLine(dialog.GetLine() - 1);
    }
}

// Use this instead of the raw paste message, because the scroll range does not follow the text by
// itself.
void CScintillaView::Paste() {
    const long start = SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long caret = SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long from = start >= 0 && start < caret ? start : caret;
    const int line = static_cast<int>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from)));
    SendScintilla(QsciScintillaBase::SCI_PASTE);
    UpdateScrollWidth(line);
}

void CScintillaView::SetHoverText(const kestrel::WideString& text) { m_control->setHoverText(appframe::toQString(text)); }

// ---- Printing

// The application's printer settings; a view outside an application keeps its own.
static QPrinter& scintillaViewPrinter() {
    if (appframe::Application* application = appframe::Application::instance()) {
        return application->printer();
    }
    // Made at the first use and shared by all views that run without an application, so their page
    // setup is kept between prints.
    static QPrinter own(QPrinter::HighResolution);
    return own;
}

void CScintillaView::PrintText(const kestrel::WideString& title) {
    // Kept for PrintOn, and as the title of a later Ctrl+P.
    m_title = title;
    // A separate printer for each print takes over the stored settings, so what the user changes
    // in the print dialog does not alter the shared page setup.
    editor::EditorPrinter printer;
    printer.setTitle(appframe::toQString(title));
    // The printer and the page of the last page setup.
    const QPrinter& chosen = scintillaViewPrinter();
    // An empty name means no printer was chosen, and the new printer keeps its default.
    if (!chosen.printerName().isEmpty()) {
        printer.setPrinterName(chosen.printerName());
    }
    printer.setPageSize(chosen.pageLayout().pageSize());
    printer.setPageOrientation(chosen.pageLayout().orientation());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Printing the selection is offered only when there is one.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, HasSelection());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!PrintOn(printer, dialog.printRange() == QAbstractPrintDialog::Selection)) {
        appframe::MessageBox(QString(), QStringLiteral("Failed to start printing."), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(this);
    }
}

// Margins are passed as left, top, right and bottom in thousandths of an inch. A request for the
// selection falls back to the whole text when nothing is selected.
bool CScintillaView::PrintOn(editor::EditorPrinter& printer, bool selectionOnly) {
    printer.setTitle(appframe::toQString(m_title));
    printer.setDocName(appframe::toQString(m_title));
    printer.setMargins(m_pageMargins[0], m_pageMargins[1], m_pageMargins[2], m_pageMargins[3]);
    return printer.printView(*m_control, selectionOnly && HasSelection());
}

void CScintillaView::PageSetup() {
    QPrinter& printer = scintillaViewPrinter();
    // The view's margins are written into the shared printer before the dialog opens, so the old
    // layout is kept in order to undo that on Cancel.
    const QPageLayout before = printer.pageLayout();
    const auto inches = [](int thousandths) { return thousandths / 1000.0; };
    printer.setPageMargins(QMarginsF(inches(m_pageMargins[0]), inches(m_pageMargins[1]), inches(m_pageMargins[2]),
                                     inches(m_pageMargins[3])),
                           QPageLayout::Inch);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        printer.setPageLayout(before);
        return;
    }
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
    // Adding 0.5 rounds to the nearest unit: 0.75 inch may come back as 0.7499999, which would
    // otherwise be cut to 749 and not 750.
    const auto thousandths = [](qreal value) { return static_cast<int>(value * 1000.0 + 0.5); };
    // Margins are stored in the view, while paper size and orientation stay in the shared printer;
    // PrintText and PrintOn bring the two together.
    m_pageMargins = {thousandths(margins.left()), thousandths(margins.top()), thousandths(margins.right()),
                     thousandths(margins.bottom())};
}

// ---- Find and replace

void CScintillaView::ShowFindDialog(bool findOnly, const kestrel::WideString& initialText) {
    const kestrel::WideString text = m_search.TextForNewDialog(initialText);
    if (m_findDialog != nullptr) {
        // A dialog of the same kind is only brought to the front and keeps what the user typed, so
        // the new initial text is not used.
        if (m_findOnly == findOnly) {
            m_findDialog->show();
            m_findDialog->raise();
            m_findDialog->activateWindow();
            return;
        }
        // Closing also schedules the old dialog's deletion. The new one takes its place in
        // m_findDialog right away, so for a moment both can exist.
        m_findDialog->close();
    }
    m_findDialog = new CScintillaFindReplaceDlg(findOnly, text, m_search.Replacement(), m_search.MatchCase(),
                                                m_search.WholeWord(), m_search.ReplaceInSelection(), this);
    // A tool window stays above its parent window. The flag is set before show, because changing
    // it hides a visible window.
    m_findDialog->setWindowFlag(Qt::Tool);
    m_findOnly = findOnly;
    connectFindDialog();
    // The selection signal comes only on a change, so the current state has to be applied once by
    // hand.
    m_findDialog->EnableReplaceInSelection(HasSelection());
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void CScintillaView::connectFindDialog() {
    // The handlers capture this local pointer and not the member, which may already name the next
    // dialog while this one waits to be deleted.
    CScintillaFindReplaceDlg* dialog = m_findDialog;
    // The fields are read at each click, so the search uses what is in the dialog now and not what
    // it was opened with.
    connect(dialog, &CScintillaFindReplaceDlg::findNext, this, [this, dialog] {
        FindNextFromDialog(dialog->FindText(), dialog->MatchCase(), dialog->WholeWord());
        afterDialogRequest();
    });
    connect(dialog, &CScintillaFindReplaceDlg::replaceCurrent, this, [this, dialog] {
        m_search.ReplaceCurrent(dialog->FindText(), dialog->ReplaceText(), dialog->MatchCase(), dialog->WholeWord());
        afterDialogRequest();
    });
    connect(dialog, &CScintillaFindReplaceDlg::replaceAll, this, [this, dialog] {
        m_search.ReplaceEverywhere(dialog->FindText(), dialog->ReplaceText(), dialog->MatchCase(), dialog->WholeWord(),
                                   dialog->IsReplaceInSelectionChecked());
        afterDialogRequest();
    });
    // "Replace »": the Find dialog goes and Replace opens with its text and options.
    connect(dialog, &CScintillaFindReplaceDlg::goReplace, this, [this, dialog] {
        // The options go through the search object, where ShowFindDialog reads them for the new
        // dialog.
        m_search.SetOptions(dialog->MatchCase(), dialog->WholeWord());
        const kestrel::WideString text = dialog->FindText();
        // Queued, because ShowFindDialog closes the dialog whose button is still handling its
        // click. The text is captured by value, since the old dialog may be gone by the time this
        // runs.
        QMetaObject::invokeMethod(this, [this, text] { ShowFindDialog(false, text); }, Qt::QueuedConnection);
    });
}

// The match found is scrolled into view.
void CScintillaView::afterDialogRequest() {
    const auto [start, end] = GetSelectionRange();
    // After a failed search there may be no selection, and then nothing is scrolled.
    if (start >= 0 && start != end) {
        // When the whole range does not fit, the control favours the second position, here the
        // match's end.
        SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(m_control->positionFromOffset(start)),
                      static_cast<long>(m_control->positionFromOffset(end)));
    }
}

bool CScintillaView::FindNextFromDialog(const kestrel::WideString& text, bool matchCase, bool wholeWord) {
    // Override cursors are stacked, so each one set needs its own restore; an early return added
    // between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = m_search.FindNext(text, matchCase, wholeWord);
    QApplication::restoreOverrideCursor();
    return found;
}

// Counts UTF-16 units, the same unit as the selection and caret offsets beside it, and so not the
// control's byte length.
int CScintillaView::TextLength() const { return static_cast<int>(m_control->documentText().size()); }
int CScintillaView::SelectionStart() const { return m_control->selectionStartOffset(); }
int CScintillaView::SelectionEnd() const { return m_control->selectionEndOffset(); }
void CScintillaView::SetCaret(int position) { m_control->setCaretOffset(position); }
void CScintillaView::SetSelection(int start, int end) { m_control->setSelectionOffsets(start, end); }

bool CScintillaView::FindInRange(const kestrel::WideString& text, bool matchCase, bool wholeWord, int start, int end) {
    editor::FindOptions options;
    options.matchCase = matchCase;
    options.wholeWord = wholeWord;
    // No wrapping here: the search stays inside the range it is given, so starting again from the
    // top is the caller's task.
    options.wrap = false;
    // An empty or reversed range finds nothing. A negative start is raised to 0 only after this
    // test.
    if (start >= end) {
        return false;
    }
    return m_control->findInRange(appframe::toQString(text), options, std::max(start, 0), end);
}

// Returns the number of replacements, which the control makes in one call.
int CScintillaView::ReplaceAll(const kestrel::WideString& text, const kestrel::WideString& replacement, bool matchCase,
                               bool wholeWord, bool inSelection) {
    editor::FindOptions options;
    options.matchCase = matchCase;
    options.wholeWord = wholeWord;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = m_control->replaceAll(appframe::toQString(text), appframe::toQString(replacement), options, inSelection);
    QApplication::restoreOverrideCursor();
    return count;
}

void CScintillaView::Beep() { QApplication::beep(); }

void CScintillaView::ShowInformation(const kestrel::WideString& message) {
    appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, appframe::MessageIcon::Information)
        .exec(this);
}

// ---- Menu and commands

void CScintillaView::UseControlMenu(bool on) {
    m_controlMenu = on;
    m_control->setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

bool CScintillaView::IsReadOnly() const { return SendScintilla(QsciScintillaBase::SCI_GETREADONLY) != 0; }

// The command number travels in the action's data, where ShowContextMenu reads it to run the
// choice.
QAction* CScintillaView::AddMenuItem(QMenu& menu, int command, const QString& text, bool enabled) {
    QAction* action = menu.addAction(text);
    action->setData(command);
    action->setEnabled(enabled);
    return action;
}

void CScintillaView::RemoveExtraSeparators(QMenu& menu) {
    // Starting as true drops separators at the top as well. Separator, Cut, separator, separator,
    // Copy, separator becomes Cut, separator, Copy.
    bool lastWasSeparator = true;
    // The loop runs over a copy of the list, so actions can be removed from the menu meanwhile.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() && lastWasSeparator) {
            menu.removeAction(action);
            delete action;
            continue;
        }
        lastWasSeparator = action->isSeparator();
    }
    const QList<QAction*> actions = menu.actions();
    // After the loop no two separators are adjacent, so at most one can be left at the end.
    if (!actions.isEmpty() && actions.last()->isSeparator()) {
        QAction* last = actions.last();
        menu.removeAction(last);
        delete last;
    }
}

std::unique_ptr<QMenu> CScintillaView::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>();
    const bool readOnly = IsReadOnly();
    const bool selection = HasSelection();
    // Read-only text disables all that would change it, but Copy needs only a selection and Select
    // All is always on.
    const bool edit = !readOnly;
    AddMenuItem(*menu, CmdUndo, QStringLiteral("Undo"), edit && SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0);
    AddMenuItem(*menu, CmdRedo, QStringLiteral("Redo"), edit && SendScintilla(QsciScintillaBase::SCI_CANREDO) != 0);
    menu->addSeparator();
    AddMenuItem(*menu, CmdCut, QStringLiteral("Cut"), edit && selection);
    AddMenuItem(*menu, CmdCopy, QStringLiteral("Copy"), selection);
    AddMenuItem(*menu, CmdPaste, QStringLiteral("Paste"), edit && SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
    AddMenuItem(*menu, CmdDelete, QStringLiteral("Delete"), edit && selection);
    menu->addSeparator();
    AddMenuItem(*menu, CmdSelectAll, QStringLiteral("Select All"), true);
    RemoveExtraSeparators(*menu);
    return menu;
}

// Returns false for a number it does not know, so a derived view or caller can try its own
// commands.
bool CScintillaView::RunCommand(int command) {
    switch (command) {
        case CmdCut: SendScintilla(QsciScintillaBase::SCI_CUT); return true;
        case CmdCopy: SendScintilla(QsciScintillaBase::SCI_COPY); return true;
        // Goes through Paste and not the raw message, so the scroll range is updated.
        case CmdPaste: Paste(); return true;
        case CmdDelete: SendScintilla(QsciScintillaBase::SCI_CLEAR); return true;
        case CmdUndo: SendScintilla(QsciScintillaBase::SCI_UNDO); return true;
        case CmdRedo: SendScintilla(QsciScintillaBase::SCI_REDO); return true;
        case CmdSelectAll: SendScintilla(QsciScintillaBase::SCI_SELECTALL); return true;
        case CmdPageSetup: PageSetup(); return true;
        default: return false;
    }
}

// Every view's menu ends with the page setup, which its prints use.
std::unique_ptr<QMenu> CScintillaView::ContextMenu() {
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    menu->addSeparator();
    AddMenuItem(*menu, CmdPageSetup, QStringLiteral("Page Setup..."), true);
    // Runs again because the separator added above may follow one that the built menu already ends
    // with, or stand first in an empty menu.
    RemoveExtraSeparators(*menu);
    return menu;
}

// A hover tip gives way to the menu while it is open.
void CScintillaView::ShowContextMenu(const QPoint& globalPoint) {
    // The hover text is saved, cleared while the menu is open and put back once the chosen command
    // has run.
    const QString hover = m_control->hoverText();
    if (!hover.isEmpty()) {
        m_control->cancelCallTip();
        m_control->setHoverText(QString());
    }
    std::unique_ptr<QMenu> menu = ContextMenu();
    // exec waits until the menu closes and gives null when nothing was chosen. The menu owns the
    // action, so it must live until the command number is read.
    if (QAction* chosen = menu->exec(globalPoint)) {
        RunCommand(chosen->data().toInt());
    }
    if (!hover.isEmpty()) {
        m_control->setHoverText(hover);
    }
}

// ---- Typing aids

kestrel::WideString CScintillaView::FromUtf8(const char* text) {
    // Null is read as an empty text.
    return appframe::toWideString(QString::fromUtf8(text != nullptr ? text : ""));
}


bool CScintillaView::IsLineEnd(int character) const {
    const long mode = SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
    // With CR LF ends two characters are typed for one new line; only the LF counts, so a line end
    // is reported once.
    return character == (mode == QsciScintillaBase::SC_EOL_CR ? '\r' : '\n');
}

int CScintillaView::LineOfCaret() const {
    return static_cast<int>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS))));
}

// The column is in bytes from the line's start, as CaretColumnBytes gives it; the text is cut
// there so that nothing behind it is read.
kestrel::WideString CScintillaView::IdentifierBefore(int column) const {
    const int line = LineOfCaret();
    const long start = SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    QByteArray text = Control().bytes(static_cast<int>(start), static_cast<int>(start) + column);
    text.truncate(column);
    return FromUtf8(scripttext::IdentifierEndingAt(kestrel::NarrowString(text.constData()), column).c_str());
}

// The identifier is found in bytes but its length is returned in UTF-16 units, as the completion
// list needs: "né" is 3 bytes and gives 2.
int CScintillaView::TypedLength() const {
    return static_cast<int>(QString::fromUtf16(IdentifierBefore(CaretColumnBytes()).c_str()).size());
}

void CScintillaView::ShowCallTipAt(long position, const kestrel::WideString& tip, bool highlightFirst) {
    // A new tip starts outside any string, so quotes tracked for an earlier tip do not carry over.
    m_inDoubleQuote = m_inSingleQuote = false;
    const QString text = appframe::toQString(tip);
    Control().showCallTip(Control().offsetFromPosition(static_cast<int>(position)), text);
    if (!highlightFirst) {
        return;
    }
    // Marks the first argument, from "(" to the first "," or, without a comma, to the first ")".
    // For "f(a, b)" that is 1 to 3. A tip with no "(", or with its first comma before the "(",
    // gets no highlight.
    const int open = static_cast<int>(text.indexOf(u'('));
    int end = static_cast<int>(text.indexOf(u','));
    if (end < 0) {
        end = static_cast<int>(text.indexOf(u')'));
    }
    if (open >= 0 && open < end) {
        Control().setCallTipHighlight(open, end);
    }
}

// Follows typed characters while a tip is shown and returns true when the character belonged to
// the tip's handling. Without a tip nothing is tracked, and the quote state stays as it was.
bool CScintillaView::TrackCallTipCharacter(int character) {
    if (!Control().callTipShown()) {
        return false;
    }
    // A double quote inside single quotes is plain text and changes nothing; the next test treats
    // the other case the same way.
    if (character == '"' && !m_inSingleQuote) {
        m_inDoubleQuote = !m_inDoubleQuote;
        return true;
    }
    if (character == '\'' && !m_inDoubleQuote) {
        m_inSingleQuote = !m_inSingleQuote;
        return true;
    }
    if (m_inDoubleQuote || m_inSingleQuote) {
        // Inside a string a comma or bracket is used up without effect. In f("a,b", the first
        // comma leaves the highlight alone and only the second moves it on.
        return character == ')' || character == ',';
    }
    if (character == ')') {
        Control().cancelCallTip();
        return true;
    }
    if (character == ',') {
        HighlightCallTipArgument();
        return true;
    }
    return false;
}

// Expects UTF-8 names separated by line feeds; empty entries are dropped. Null or empty input
// shows no list.
void CScintillaView::ShowNamesList(const char* names) {
    if (names == nullptr || names[0] == 0) {
        return;
    }
    Control().showCompletionList(TypedLength(), QString::fromUtf8(names).split(u'\n', Qt::SkipEmptyParts));
}

void CScintillaView::ShowEditedNodeNames() {
    iScriptEditorHost* host = Host();
    // The node comes from the host and the properties from the active document; if either is
    // missing, no list is shown.
    CLinkNode* node = host != nullptr ? host->GetEditedNode() : nullptr;
    CWyvNetDoc* document = CWyvNetUtils::GetActiveWyvNetDoc();
    if (node == nullptr || document == nullptr) {
        return;
    }
    kestrel::Array<kestrel::WideString> names;
    document->GetUserProperties(names, node);
    QStringList sorted;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        sorted << appframe::toQString(names[i]);
    }
    // The sort is case-sensitive, so "Zeta" comes before "alpha".
    sorted.sort();
    ShowNamesList(sorted.join(QLatin1Char('\n')).toUtf8().constData());
}

// The key goes to the control first, so that the highlight follows the caret's new place; while it
// is there the view lets it through.
bool CScintillaView::MovesInCallTip(QKeyEvent& event) {
    if (m_dispatchingKey || !Control().callTipShown() ||
        (event.key() != Qt::Key_Backspace && event.key() != Qt::Key_Left && event.key() != Qt::Key_Right)) {
        return false;
    }
    m_dispatchingKey = true;
    // Sent and handled at once, so the caret has already moved when the highlight is redone.
    // Returning true then keeps the same key from being delivered a second time.
    QApplication::sendEvent(&Control(), &event);
    m_dispatchingKey = false;
    HighlightCallTipArgument();
    return true;
}

// ---- Keys and events

iScriptEditorHost* CScintillaView::Host() const {
    // Stops at the nearest dialog above the view: if that one is not a script host the result is
    // null, even when a dialog further up is. Callers have to test for null.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<QDialog*>(widget) != nullptr) {
            return dynamic_cast<iScriptEditorHost*>(widget);
        }
    }
    return nullptr;
}

bool CScintillaView::TakesKey(const QKeyEvent& event) const {
    // Shift is left out of the comparison, so Ctrl+Shift+F counts as Ctrl+F. Ctrl and Alt together
    // match neither test below, which leaves characters typed with AltGr to the control.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (event.key() == Qt::Key_F3) {
        return true;
    }
    if (mods == Qt::AltModifier) {
        return event.key() == Qt::Key_O;
    }
    if (mods == Qt::ControlModifier) {
        switch (event.key()) {
            case Qt::Key_F: case Qt::Key_G: case Qt::Key_H: case Qt::Key_O: case Qt::Key_P: case Qt::Key_V:
            case Qt::Key_B: case Qt::Key_E: case Qt::Key_K: case Qt::Key_N: case Qt::Key_R: case Qt::Key_S:
            case Qt::Key_W:
                return true;
            default: return false;
        }
    }
    return false;
}

bool CScintillaView::HandleKey(QKeyEvent& event) {
    // TakesKey is virtual, so a derived view may claim more keys. It has to handle those before
    // calling this method, or they end in the switch below and are swallowed.
    if (!TakesKey(event)) {
        return false;
    }
    if (event.key() == Qt::Key_F3) {
        // F3 goes on with the current cycle; Shift would search back, which the search never does.
        FindNextFromDialog(m_search.SearchText(), m_search.MatchCase(), m_search.WholeWord());
        return true;
    }
    // Ctrl+O and Alt+O both press OK in the nearest dialog.
    const bool ok = event.key() == Qt::Key_O;
    if (ok) {
        for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                // Queued, so the dialog closes only after this key event is finished and the view
                // is no longer in use. The key is consumed even when no dialog is found.
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
                break;
            }
        }
        return true;
    }
    // The keys that TakesKey claims but no case handles are stopped on purpose, so neither the
    // control nor a window shortcut sees them.
    switch (event.key()) {
        case Qt::Key_F: ShowFindDialog(true); break;
        case Qt::Key_G: GoToLine(); break;
        case Qt::Key_H: ShowFindDialog(false); break;
        // Without a title the window's is used, and PrintText then keeps it for later prints.
        case Qt::Key_P: PrintText(m_title.isEmpty() ? appframe::toWideString(window()->windowTitle()) : m_title); break;
        case Qt::Key_V: Paste(); break;
        default: break;  // swallowed
    }
    return true;
}

bool CScintillaView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // Qt asks here whether a key should skip the shortcuts. Accepting it makes Qt send it as
        // an ordinary key press, which reaches HandleKey below; otherwise a menu shortcut could
        // take it first.
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (TakesKey(*key)) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            // An unhandled key goes on to the control and is typed or moves the caret there.
            if (HandleKey(*static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        case QEvent::ContextMenu:
            // With the control's own menu chosen, the event is let through to it.
            if (m_controlMenu) {
                break;
            }
            ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::FocusOut:
            // The filter also watches the viewport, so the test keeps the host from being told
            // about a focus change that is not the control's.
            if (watched == m_control) {
                if (iScriptEditorHost* host = Host()) {
                    host->OnScintillaKillFocus(*this);
                }
            }
            break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}
