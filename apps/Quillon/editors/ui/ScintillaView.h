// CScintillaView: the one text-editing view of the designer: an editor control with the set-up,
// keys, menu, search and printing every script and text editor shares.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "editors/model/ScriptIndent.h"
#include "editors/model/SearchCycle.h"
#include "editors/ui/ScintillaFindReplaceDlg.h"
#include "kestrel/BaseString.h"

class QMenu;
class QKeyEvent;
class CScintillaView;

namespace editor {
class EditorView;
class EditorPrinter;
}  // namespace editor

// What a dialog that holds editor views hears from them: the text changed, a view lost the focus,
// the user asked for the preview. The nearest dialog ancestor that is one hears it.
class CLinkNode;

class iScriptEditorHost {
public:
    virtual ~iScriptEditorHost() = default;
    virtual void OnScintillaChanged(CScintillaView& /*view*/) {}
    virtual void OnScintillaKillFocus(CScintillaView& /*view*/) {}
    virtual void OnShowPreview(CScintillaView& /*view*/) {}
    // The component node whose text the host edits; null when it edits none.
    virtual CLinkNode* GetEditedNode() const { return nullptr; }
};

// One style of a view's table. Colours are 0xRRGGBB; -1 leaves a field as it is. Flags: 2 bold, 4
// italic, 8 underline, 16 upper case; 1 plain.
struct ScintillaStyle {
    int style = -1;
    int fore = -1;
    int back = -1;
    int flags = 1;
    int size = -1;
    const char16_t* name = u"";
    const char16_t* face = u"";
};
using ScintillaStyleTable = std::vector<ScintillaStyle>;

// Positions are text offsets (UTF-16 units) and lines count from 0. The control holds UTF-8; text
// goes in with CR LF line ends and comes out with LF.
class CScintillaView : public QWidget, private iSearchText, private iIndentLines {
    Q_OBJECT

public:
    // The commands of the editing menu.
    enum Command : int {
        CmdCut = 57635,
        CmdCopy = 57634,
        CmdPaste = 57637,
        CmdDelete = 32803,
        CmdUndo = 57643,
        CmdRedo = 57644,
        CmdSelectAll = 57642,
        CmdPageSetup = 57605,
    };
    static constexpr int kEditingMenu = 608;

    explicit CScintillaView(QWidget* parent = nullptr);
    ~CScintillaView() override;

    editor::EditorView& Control() const { return *m_control; }
    // A message to the control.
    long SendScintilla(unsigned message, unsigned long wParam = 0, long lParam = 0) const;
    long SendScintilla(unsigned message, unsigned long wParam, const char* text) const;

    const kestrel::WideString& GetLanguage() const { return m_language; }

    // ---- Set-up
    virtual void InitializeEditor(bool greyBackground);
    virtual void GetStyleTable(ScintillaStyleTable& /*table*/) {}
    void InitializeDefaults(bool greyBackground, int fore, int back, const char16_t* face, int flags, int size);
    void SetStyle(int style, int fore, int back, const char16_t* face, int flags, int size);
    void ApplyStyleTable(const ScintillaStyleTable& table);

    // ---- Text
    // Null or empty empties the control. The caret ends at the start.
    virtual void SetText(const kestrel::WideString& text);
    // The whole text, line ends LF, dashes and curly quotes as ASCII.
    kestrel::WideString GetText() const;
    kestrel::WideString GetSelectedText() const;
    void ReplaceSelection(const kestrel::WideString& text) override;
    bool HasSelection() const;
    std::pair<int, int> GetSelectionRange() const;
    void SetSelectionRange(int start, int end);
    int GetCaretPosition() const;
    // Clamped to 0 .. the text's length.
    void SetCaretPosition(int position);
    // The line's text, trimmed.
    kestrel::WideString GetLine(int line) const;
    // The caret's line up to the caret, as UTF-8, its last 1,023 bytes.
    kestrel::NarrowString GetTextBeforeCaret() const;
    // The control's byte column of the caret on its line.
    int CaretColumnBytes() const;

    // ---- Margins
    void ShowLineNumbers(bool on);
    bool LineNumbersShown() const;
    void ShowFolding(bool on);
    bool FoldingShown() const;
    void SetWordWrap(bool on);
    bool WordWrapOn() const;

    // ---- Aids of the derived views
    void SetLineIndentation(int line, int indent);
    // The brace next to the caret and its match, highlighted (a match of -1: a bad brace); (-1, -1)
    // when there is none.
    std::pair<int, int> HighlightBraces();
    void HighlightCallTipArgument();
    // Widens the scroll range to the longest line (all lines from a negative line, else from line
    // to the caret's), the caret staying.
    void UpdateScrollWidth(int fromLine);
    void GoToLine();
    void Paste();
    void SetHoverText(const kestrel::WideString& text);

    // ---- Printing
    void SetTitle(const kestrel::WideString& title) { m_title = title; }
    const kestrel::WideString& GetTitle() const { return m_title; }
    // The print dialog, then the text under the title.
    virtual void PrintText(const kestrel::WideString& title);
    // Prints on the printer under the print title and within the page margins; the selection only
    // when asked and not empty.
    bool PrintOn(editor::EditorPrinter& printer, bool selectionOnly);
    // The page setup dialog on the application's printer, starting from the view's margins; OK
    // keeps the margins for the view's prints and the page and printer for the application's.
    void PageSetup();
    // Left, top, right, bottom in thousandths of an inch.
    std::array<int, 4> PageMargins() const { return m_pageMargins; }

    // ---- Find and replace
    void ShowFindDialog(bool findOnly, const kestrel::WideString& initialText = kestrel::WideString());
    CScintillaFindReplaceDlg* FindDialog() const { return m_findDialog; }
    bool FindNextFromDialog(const kestrel::WideString& text, bool matchCase, bool wholeWord);
    CSearchCycle& Search() { return m_search; }

    // ---- Menu
    // The view's context menu, items greyed as the control's state says; its actions carry their
    // command in data().
    virtual std::unique_ptr<QMenu> BuildContextMenu();
    // The menu a right click shows: the view's menu, then "Page Setup...".
    std::unique_ptr<QMenu> ContextMenu();
    // Runs a command of the menu; false when the view has none of that id.
    virtual bool RunCommand(int command);
    virtual void ShowContextMenu(const QPoint& globalPoint);

    // ---- Typing aids of the language views
    static kestrel::WideString FromUtf8(const char* text);
    // The typed part before the caret: the identifier characters back to the line start.
    int TypedLength() const;
    // The identifier ending at the byte column of the caret's line.
    kestrel::WideString IdentifierBefore(int column) const;
    // Call-tip quote state while a tip is open: quotes toggle, ")" outside quotes closes it, ","
    // moves the highlight. True when the character was one of these.
    bool TrackCallTipCharacter(int character);
    // Shows the tip at the byte position with the first argument highlighted when asked.
    void ShowCallTipAt(long position, const kestrel::WideString& tip, bool highlightFirst);
    void ShowNamesList(const char* names);
    // F9 and Shift+F4: the names the active protocol gathers for the host's node from the nodes
    // upstream of it, sorted; nothing without a document or a node.
    void ShowEditedNodeNames();
    // Backspace, Left and Right move the highlight of an open call tip.
    bool MovesInCallTip(QKeyEvent& event);
    int LineOfCaret() const;
    bool IsLineEnd(int character) const;

protected:
    // Typing and the caret's moves; the language views fill them in.
    virtual void OnCharAdded(int /*character*/) {}
    virtual void OnUpdateUI() {}
    // A key for the view; true when it was handled (and goes no further).
    virtual bool HandleKey(QKeyEvent& event);
    // Whether the key is one the view takes before the frame's shortcuts.
    virtual bool TakesKey(const QKeyEvent& event) const;
    void SetLanguageName(const char16_t* name) { m_language = kestrel::WideString(name); }
    iScriptEditorHost* Host() const;
    // Adds an item to a context menu.
    static QAction* AddMenuItem(QMenu& menu, int command, const QString& text, bool enabled);
    // Removes separators at either end and after another separator.
    static void RemoveExtraSeparators(QMenu& menu);
    bool IsReadOnly() const;
    // Right-click shows the control's own editing menu instead of the view's.
    void UseControlMenu(bool on);
    // The lines as the indentation rules read them.
    iIndentLines& Lines() { return *this; }
    // The rule's answer for the line, applied when above 0.
    void ApplyIndentation(int line, int indent);
    // iIndentLines over the control: a line's text without its line end, its length with it.
    kestrel::WideString LineText(int line) const override;
    int LineLengthWithEnd(int line) const override;
    int Indentation(int line) const override;
    void SetIndentation(int line, int indent) override { SetLineIndentation(line, indent); }
    int TabWidth() const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // iSearchText over the control.
    int TextLength() const override;
    int SelectionStart() const override;
    int SelectionEnd() const override;
    void SetCaret(int position) override;
    void SetSelection(int start, int end) override;
    bool FindInRange(const kestrel::WideString& text, bool matchCase, bool wholeWord, int start, int end) override;
    kestrel::WideString SelectedText() const override { return GetSelectedText(); }
    int ReplaceAll(const kestrel::WideString& text, const kestrel::WideString& replacement, bool matchCase,
                   bool wholeWord, bool inSelection) override;
    void Beep() override;
    void ShowInformation(const kestrel::WideString& message) override;

    void connectFindDialog();
    void afterDialogRequest();

    kestrel::WideString m_language;
    editor::EditorView* m_control;
    kestrel::WideString m_title;
    std::array<int, 4> m_pageMargins = {720, 720, 720, 720};
    CSearchCycle m_search;
    QPointer<CScintillaFindReplaceDlg> m_findDialog;
    bool m_findOnly = true;
    bool m_controlMenu = false;
    bool m_dispatchingKey = false;
    bool m_inDoubleQuote = false;
    bool m_inSingleQuote = false;
};
