// CKestrelScriptView: set-up, typing aids, function keys, block comments and the script menu.
#include "editors/ui/KestrelScriptView.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "editor/EditorView.h"
#include "editor/Qsci.h"

#include "appframe/Text.h"
#include "editors/model/ScriptIndent.h"
#include "editors/model/ScriptText.h"
#include "editors/ui/IntelliTree.h"
#include "editors/ui/ScriptWords.h"
#include "editors/ui/SelectReferenceDlg.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "grids/model/CalculablePropertyCache.h"
#include "shell/model/IntellisenseLists.h"

namespace {

// The result points into the given string or to a literal, so it is valid only as long as that
// string lives. Callers use it within the same expression, which also covers a temporary.
const char* orEmpty(const kestrel::NarrowString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

}  // namespace

CKestrelScriptView::CKestrelScriptView(QWidget* parent) : CScintillaView(parent) {}

// The tree is also a child widget of this view. Deleting it here takes it off the parent's list,
// so QWidget's destructor does not delete it again; a null pointer is harmless to delete.
CKestrelScriptView::~CKestrelScriptView() { delete m_tree.data(); }

// Null when there are no lists or the script type lies outside 0 to kScriptTypes - 1. Callers then
// go without names or tips, so an unset type does no harm.
const IntellisenseTable* CKestrelScriptView::Table() const {
    CIntellisenseLists* lists = scriptwords::Lists();
    if (lists == nullptr || m_scriptType < 0 || m_scriptType >= CIntellisenseLists::kScriptTypes) {
        return nullptr;
    }
    return &lists->GetIntellisense(m_scriptType);
}

void CKestrelScriptView::InitializeEditor(bool greyBackground) {
    SetLanguageName(u"KestrelScript");
    Control().setLanguage(QStringLiteral("KestrelScript"));
    if (CIntellisenseLists* lists = scriptwords::Lists()) {
        // The lists are built before the keywords and the table's function names are read from
        // them below.
        lists->BuildExpressionIntel();
        Control().setKeywords(0, QString::fromUtf8(orEmpty(lists->KestrelScriptKeywords())));
    }
    if (const IntellisenseTable* table = Table()) {
        Control().setKeywords(1, QString::fromUtf8(orEmpty(table->functionNames)));
    }
    Control().setKeywords(2, QString::fromUtf8(orEmpty(CCalculablePropertyCache::GetApplicationCache().GetLowerCasePropertyNames())));
    CScintillaView::InitializeEditor(greyBackground);
    // Applied after the base's set-up, so these styles have the last word over any the base has
    // set.
    ScintillaStyleTable styles;
    GetStyleTable(styles);
    ApplyStyleTable(styles);
    // Made once: a second call renews keywords and styles but keeps the tree. It is filled now, so
    // the first F6 only has to place and show it.
    if (m_tree == nullptr) {
        m_tree = new CIntelliTree(this);
        m_tree->hide();
        m_tree->FillCategories();
    }
}

void CKestrelScriptView::GetStyleTable(ScintillaStyleTable& table) {
    // Replaces whatever the caller's table held. Some rows go in pairs and carry the same colour:
    // keywords and functions, the two comment styles, and the two kinds of quoted string. Change
    // both rows of a pair to keep them alike.
    table = {
        {32, -1, -1, 1, -1, u"Default"},
        {4, 0x0000C0, -1, 1, -1, u"Keywords"},
        {6, 0x800000, -1, 1, -1, u"Calculable Properties"},
        {5, 0x0000C0, -1, 1, -1, u"Functions"},
        {1, 0x828282, -1, 1, -1, u"Comment"},
        {11, 0x828282, -1, 1, -1, u"Comment"},
        {7, 0xC00000, -1, 1, -1, u"Single Quote Strings"},
        {9, 0xC00000, -1, 1, -1, u"Double Quote Strings"},
        {3, 0x000000, -1, 1, -1, u"Variables"},
        {2, 0x408040, -1, 1, -1, u"Global Variables"},
        {10, 0xC08020, -1, 1, -1, u"Local Script Variables"},
    };
}

// ---- Typing

void CKestrelScriptView::OnCharAdded(int character) {
    // By now the character is in the text. After a line end the caret is on the new line, and
    // after a semicolon on the line just typed, so in both cases the caret's line is the one to
    // indent. The last argument tells the indent rule which case it is.
    if (IsLineEnd(character) || character == ';') {
        const int target = LineOfCaret();
        ApplyIndentation(target, scriptindent::KestrelScript(Lines(), target, character == ';'));
        return;
    }
    if (character == '(') {
        // The caret already stands behind the parenthesis, so one less is the column of the
        // parenthesis itself, where the name ends. After "Len(" at the start of a line the caret
        // is at column 4, and the name is read back from column 3.
        const int column = CaretColumnBytes() - 1;
        const kestrel::WideString name = IdentifierBefore(column);
        const IntellisenseTable* table = Table();
        if (name.isEmpty() || table == nullptr) {
            return;
        }
        const auto found = table->descriptions.find(name);
        if (found != table->descriptions.end()) {
            // The tip is anchored at the parenthesis, one byte before the caret. A name without a
            // description shows no tip.
            ShowCallTipAt(SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1, FromUtf8(found->getValue().c_str()), true);
        }
        return;
    }
    // Line ends, semicolons and opening parentheses have returned above, so they do not reach the
    // tracking of an open tip.
    TrackCallTipCharacter(character);
}

void CKestrelScriptView::OnUpdateUI() { HighlightBraces(); }

// ---- Keys

namespace {

// Ctrl+Space: the keywords and functions, as F5 lists them, for the word being typed.
bool isCompletionKey(const QKeyEvent& event) {
    // The mask drops other modifiers, such as the keypad flag, before comparing. Ctrl+Space
    // passes, while Ctrl+Shift+Space and Ctrl+Alt+Space do not.
    return event.key() == Qt::Key_Space &&
           (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
}

}  // namespace

// Answers without acting. The keys named here must match the ones HandleKey deals with itself: a
// key added there belongs here too.
bool CKestrelScriptView::TakesKey(const QKeyEvent& event) const {
    if (isCompletionKey(event)) {
        return true;
    }
    switch (event.key()) {
        case Qt::Key_F4: case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F7: case Qt::Key_F9: return true;
        default: return CScintillaView::TakesKey(event);
    }
}

void CKestrelScriptView::ShowIntelliTree() {
    if (m_tree == nullptr) {
        return;
    }
    // The viewport's own rectangle is passed because ShowAtCaret expects viewport coordinates. The
    // tree reads the caret and the partial word from the control itself.
    m_tree->ShowAtCaret(Control().viewport()->rect(), &Control());
}

void CKestrelScriptView::ReloadCalculableProperties() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cache is renewed before the tree is filled, as the tree reads its categories from it.
    // Override cursors stack, so the one set above needs exactly one restore.
    CCalculablePropertyCache::GetApplicationCache().Refresh();
    QApplication::restoreOverrideCursor();
    if (m_tree != nullptr) {
        m_tree->FillCategories();
    }
}

// Own keys come first, then movement in an open call tip, and the base gets what is left. The own
// keys return true even when there is no table and no list appears, so they do not go on to the
// base.
bool CKestrelScriptView::HandleKey(QKeyEvent& event) {
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    if (isCompletionKey(event)) {
        if (const IntellisenseTable* table = Table()) {
            ShowNamesList(orEmpty(table->completionList));
        }
        return true;
    }
    switch (event.key()) {
        case Qt::Key_F7: ReloadCalculableProperties(); return true;
        case Qt::Key_F4:
            // Shift+F4 does the same as F9; F4 alone lists the calculable property names.
            if (shift) {
                ShowEditedNodeNames();
            } else {
                ShowNamesList(orEmpty(CCalculablePropertyCache::GetApplicationCache().GetPropertyNames()));
            }
            return true;
        case Qt::Key_F9: ShowEditedNodeNames(); return true;
        case Qt::Key_F5:
            if (const IntellisenseTable* table = Table()) {
                ShowNamesList(orEmpty(table->completionList));
            }
            return true;
        case Qt::Key_F6: ShowIntelliTree(); return true;
        default: break;
    }
    if (MovesInCallTip(event)) {
        return true;
    }
    return CScintillaView::HandleKey(event);
}

// ---- Block comments

void CKestrelScriptView::CommentOrUncommentSelection(bool comment) {
    // Both ends are byte positions. They are carried along by hand through the edits below, so
    // that the same text can be selected again at the end.
    long start = SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    long end = SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    if (start < 0 || end < 0) {
        return;
    }
    const int first = static_cast<int>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    const int beforeEnd = static_cast<int>(SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end > 0 ? end - 1 : 0)));
    const scripttext::LineRange lines = scripttext::BlockCommentLines(first, beforeEnd);
    // Groups the edits of all lines into a single undo step. The matching end call must be reached
    // on every path, so the loop has no early return.
    SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    for (int line = lines.first; line <= lines.last; ++line) {
        // Asked again for each line, since every change made above it has moved its start by two
        // bytes.
        const long lineStart = SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        bool changed = false;
        if (comment) {
            SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(lineStart), "//");
            changed = true;
        } else if (const auto at = scripttext::UncommentAt(LineText(line))) {
            // The blanks before the slashes are one byte each.
            SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(lineStart + *at), 2L);
            changed = true;
        }
        if (changed) {
            // Every changed line moves the end, but only the first line moves the start.
            // Commenting two lines under a selection from 0 to 20 gives 2 to 24, and uncommenting
            // them gives 0 to 20 again. Lines without slashes to remove change neither.
            end += comment ? 2 : -2;
            if (line == lines.first) {
                start += comment ? 2 : -2;
            }
        }
    }
    SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    // Uncommenting can push an end below zero: a start of 1 becomes -1 and is raised to 0.
    // SCI_SETSEL gives negative positions a special meaning, so they must not reach it.
    SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(std::max(start, 0L)), std::max(end, 0L));
}

// ---- Menu

std::unique_ptr<QMenu> CKestrelScriptView::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>();
    // Entries that change the text need a writable editor; Copy and Select All stay usable in a
    // read-only one.
    const bool edit = !IsReadOnly();
    const bool selection = HasSelection();
    AddMenuItem(*menu, CmdScriptUndo, QStringLiteral("Undo"), edit && SendScintilla(QsciScintillaBase::SCI_CANUNDO) != 0);
    AddMenuItem(*menu, CmdScriptRedo, QStringLiteral("Redo"), edit && SendScintilla(QsciScintillaBase::SCI_CANREDO) != 0);
    menu->addSeparator();
    AddMenuItem(*menu, CmdScriptCut, QStringLiteral("Cut"), edit && selection);
    AddMenuItem(*menu, CmdScriptCopy, QStringLiteral("Copy"), selection);
    AddMenuItem(*menu, CmdScriptPaste, QStringLiteral("Paste"), edit && SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
    AddMenuItem(*menu, CmdScriptDelete, QStringLiteral("Delete"), edit && selection);
    menu->addSeparator();
    AddMenuItem(*menu, CmdScriptSelectAll, QStringLiteral("Select All"), true);
    menu->addSeparator();
    AddMenuItem(*menu, CmdBlockComment, QStringLiteral("Block Comment"), edit);
    AddMenuItem(*menu, CmdBlockUncomment, QStringLiteral("Block Uncomment"), edit);
    // Script type 0 gets neither of these entries, whatever the role. The reference entry also
    // needs an empty selection, so it adds text and does not write over any.
    if (m_scriptType != 0 && scriptwords::IsDeveloperRole()) {
        menu->addSeparator();
        AddMenuItem(*menu, CmdInsertReference, QStringLiteral("Insert Script Reference..."), edit && !selection);
        QAction* preview = AddMenuItem(*menu, CmdShowPreview, QStringLiteral("Show Preview"), true);
        preview->setCheckable(true);
        preview->setChecked(m_previewShown);
    }
    RemoveExtraSeparators(*menu);
    return menu;
}

void CKestrelScriptView::OnInsertReference() {
    catchForWindow(u"CKestrelScriptView", u"OnInsertReference", [&] {
        // Types 1, 2 and 3 each have a kind of reference; any other type passes 0 to the dialog.
        const int kind = m_scriptType == 1   ? reference::kValidationScript
                         : m_scriptType == 2 ? reference::kEnableScript
                         : m_scriptType == 3 ? reference::kLegalValuesScript
                                             : 0;
        CSelectReferenceDlg dialog(kind, kestrel::WideString(), kestrel::WideString(), this);
        // The script is touched only after OK; leaving the dialog any other way changes nothing.
        if (dialog.DoModal() == CQuillonBaseDlg::IDOK) {
            ReplaceSelection(dialog.GetReferenceString(true));
        }
    });
}

// True means the command was dealt with, and commands not known here go to the base. Whether a
// command is allowed is decided when the menu is built and is not tested again here.
bool CKestrelScriptView::RunCommand(int command) {
    switch (command) {
        case CmdScriptUndo: SendScintilla(QsciScintillaBase::SCI_UNDO); return true;
        case CmdScriptRedo: SendScintilla(QsciScintillaBase::SCI_REDO); return true;
        case CmdScriptCut: SendScintilla(QsciScintillaBase::SCI_CUT); return true;
        case CmdScriptCopy: SendScintilla(QsciScintillaBase::SCI_COPY); return true;
        case CmdScriptPaste: SendScintilla(QsciScintillaBase::SCI_PASTE); return true;
        case CmdScriptDelete: SendScintilla(QsciScintillaBase::SCI_CLEAR); return true;
        case CmdScriptSelectAll: SendScintilla(QsciScintillaBase::SCI_SELECTALL); return true;
        case CmdBlockComment: CommentOrUncommentSelection(true); return true;
        case CmdBlockUncomment: CommentOrUncommentSelection(false); return true;
        case CmdInsertReference: OnInsertReference(); return true;
        case CmdShowPreview:
            // Without a host nothing is shown, yet the command still counts as handled and does
            // not reach the base.
            if (iScriptEditorHost* host = Host()) {
                host->OnShowPreview(*this);
            }
            return true;
        default: return CScintillaView::RunCommand(command);
    }
}
