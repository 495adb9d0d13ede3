// The value editors: what each answers about its cell and how it edits it.
#include "lists/ui/FormatEditors.h"

#include <algorithm>

#include <QtGui/QGuiApplication>

#include "connection/model/PrimaryServerData.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/ServerDataSource.h"
#include "dialogs/model/NumberFormatRules.h"
#include "dialogs/ui/LinkOptionsDlg.h"
#include "dialogs/ui/NumberFormattingDlg.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"
#include "lists/ui/ActionListCtrl.h"
#include "lists/ui/TabbedColorDlg.h"

namespace {

// Edits the cells of an action list through editor objects that keep no cell text of their own. An
// editor reads the text from the list, opens an in-place control or a modal dialog, and sends a
// dialog's result through NotifyEndEdit to the list's OnEndLabelEdit; the server path editor
// writes its cell directly instead. Drop-down editors build m_items on first use from the choices
// of their kind and m_validItems, so SetValidItems has to come before that use. The installed
// dialogs and the font names are function statics shared by the process, and the dialogs must be
// installed before an editor can open them.
FormatEditorDialogs& installedDialogs() {
    static FormatEditorDialogs dialogs;
    return dialogs;
}

// A missing record and a null string both come out as an empty string, so callers need no null
// test.
kestrel::WideString orEmpty(const kestrel::WideString* text) {
    return text != nullptr && !text->isNull() ? *text : kestrel::WideString(u"");
}

// The flag is separate from the names because a read that failed still counts as built.
struct FontListState {
    bool built = false;
    kestrel::Array<kestrel::WideString> names;
};
FontListState& fontListState() {
    static FontListState state;
    return state;
}

// The property names of the primary server's "Fonts" data object; none when it is missing.
kestrel::Array<kestrel::WideString> serverFontNames() {
    kestrel::Array<kestrel::WideString> names;
    const CPrimaryServerData::Primary primary = CPrimaryServerData::Get();
    // The reader is taken from primary, which stays alive as a local until the names have been
    // read.
    std::unique_ptr<iServerDataReader> reader = primary.source();
    kestrel::Array<unsigned char> xml;
    reader->GetDataObject(u"Fonts", xml);
    if (xml.getSize() == 0) {
        return names;
    }
    kestrel::Ptr<kestrel::iPropertyCollection> fonts;
    serverdata::ReadPropertyList(xml, fonts);
    // The pointer is tested in the loop condition, so a property list that left fonts null yields
    // no names.
    for (std::uint32_t i = 0; fonts.get() != nullptr && i < fonts->getSize(); ++i) {
        names.add(kestrel::WideString(fonts->get(i)->getName()));
    }
    return names;
}

}  // namespace

void SetFormatEditorDialogs(FormatEditorDialogs dialogs) { installedDialogs() = std::move(dialogs); }
const FormatEditorDialogs& GetFormatEditorDialogs() { return installedDialogs(); }

// ---- CFormatEditor

CFormatEditor::CFormatEditor(CActionListCtrl& list, formatvalues::EditorKind kind, int booleanCode)
    : m_list(list), m_kind(kind), m_spec(formatvalues::SpecOf(kind, booleanCode)) {}

CFormatEditor::~CFormatEditor() = default;

kestrel::WideString CFormatEditor::GetDefaultValue() { return kestrel::WideString(m_spec.defaultValue); }

// Here the cell's text is the value itself. CDisplayTextEditor overrides this pair of methods
// because its cell shows something other than the value.
void CFormatEditor::SetInternalText(int row, int column, const kestrel::WideString& text) {
    kestrel::guarded(u"CFormatEditor", u"SetInternalText", [&] { m_list.SetItemText(row, column, text); });
}

kestrel::WideString CFormatEditor::GetInternalText(int row, int column) { return m_list.GetItemText(row, column); }

void CFormatEditor::OnEndEdit(const kestrel::WideString&, int) {}

bool CFormatEditor::IsEditable(int row, int column) { return !m_list.IsDisabled(row, column); }

// Goes through the virtual IsEditable, so a subclass that changes when a cell can be edited also
// changes how it is drawn.
bool CFormatEditor::IsDrawnDisabled(int row, int column) { return !IsEditable(row, column); }

int CFormatEditor::GetEditStyle(int, int) { return m_spec.buttonStyle; }

// Reads through the virtual GetInternalText, so an editor with a separate display text converts
// its stored value, not what the cell shows. m_spec.quoted tells the conversion whether this kind
// of value is quoted.
kestrel::WideString CFormatEditor::GetValueAsExpression(int row, int column) {
    return kestrel::guarded(u"CFormatEditor", u"GetValueAsExpression",
                            [&] { return formatvalues::ValueAsExpression(GetInternalText(row, column), m_spec.quoted); });
}

// Does nothing here, since a plain editor has no choices to restrict; the in-place list editors
// override it.
void CFormatEditor::SetValidItems(const kestrel::WideString&) {}

void CFormatEditor::NotifyEndEdit(int row, int column, const kestrel::WideString& text) {
    EndLabelEdit end;
    end.row = row;
    end.column = column;
    // hasText is false for an empty text, which CFormatListCtrl::OnEndLabelEdit reads as a
    // cancelled edit: in its Format column that removes the row.
    end.hasText = !text.isEmpty();
    end.text = text;
    m_list.OnEndLabelEdit(end);
}

// ---- CFormatEditorInPlaceList

CFormatEditorInPlaceList::CFormatEditorInPlaceList(CActionListCtrl& list, formatvalues::EditorKind kind,
                                                   int booleanCode)
    : CFormatEditor(list, kind, booleanCode) {}

void CFormatEditorInPlaceList::GetItems(Texts& items) {
    const Texts choices = formatvalues::ChoicesOf(m_kind);
    for (std::uint32_t i = 0; i < choices.getSize(); ++i) {
        items.add(choices[i]);
    }
}

void CFormatEditorInPlaceList::EnsureItemsInitialized() {
    kestrel::guarded(u"CFormatEditorInPlaceList::EnsureItemsInitialized", [&] {
        // An empty m_items means not built yet. Once it holds something it is not filtered again,
        // so valid items added later have no effect on it; a filter that leaves nothing makes the
        // next call build it anew. GetItems appends, and starting from an empty array keeps the
        // choices from being doubled.
        if (m_items.getSize() == 0) {
            GetItems(m_items);
            m_items = formatvalues::AllowedItems(m_items, m_validItems);
        }
    });
}

const CFormatEditor::Texts& CFormatEditorInPlaceList::Items() {
    EnsureItemsInitialized();
    return m_items;
}

// Adds to the valid items of earlier calls instead of replacing them; EnsureItemsInitialized
// applies the sum.
void CFormatEditorInPlaceList::SetValidItems(const kestrel::WideString& text) {
    formatvalues::AddValidItems(m_validItems, text);
}

bool CFormatEditorInPlaceList::TakesTypedText() const {
    using formatvalues::EditorKind;
    return m_kind == EditorKind::FontSize || m_kind == EditorKind::BorderWidth ||
           m_kind == EditorKind::HtmlAttributeName;
}

// Returns whether the edit was started or, with a single choice, completed. Typed kinds open an
// edit box unless the button was pressed; otherwise the drop-down opens with the current cell text
// marked.
bool CFormatEditorInPlaceList::Edit(int row, int column, bool onButton) {
    return kestrel::guarded(u"CFormatEditorInPlaceList", u"Edit", [&] {
        if (TakesTypedText() && !onButton) {
            return m_list.EditSubLabel(row, column, true) != nullptr;
        }
        EnsureItemsInitialized();
        // With one choice there is nothing to pick, so it is written at once. No control will end
        // this edit, which is why OnEndEdit is called here.
        if (m_items.getSize() == 1) {
            m_list.SetItemText(row, column, m_items[0]);
            OnEndEdit(m_items[0], row);
            return true;
        }
        // The marks are a member, not a local, so the pointer given to the list stays valid after
        // Edit returns with the drop-down still open.
        m_marks = formatvalues::SingleChoiceMarks(m_items, m_list.GetItemText(row, column));
        return m_list.ShowInPlaceList(row, column, m_items, &m_marks, false, false, false) != nullptr;
    });
}

// ---- CFontValueEditor

CFormatEditor::Texts CFontValueEditor::FontList() {
    FontListState& state = fontListState();
    if (!state.built) {
        // Marked first, so that a failed read is not tried again: the built-in names stay.
        state.built = true;
        // Called with no server names, this gives the built-in ones. The assignment in the read
        // below happens after serverFontNames has returned, so an exception there leaves this list
        // untouched.
        state.names = formatvalues::FontNames(Texts());
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        kestrel::guardedCatch(u"CFontValueEditor", u"GetItems",
                              [&] { state.names = formatvalues::FontNames(serverFontNames()); });
        // Pairs with setOverrideCursor. Qt keeps override cursors on a stack, so a missed restore
        // would leave the wait cursor showing; guardedCatch keeps a failed read from skipping this
        // line.
        QGuiApplication::restoreOverrideCursor();
    }
    return state.names;
}

// Assigning a fresh state clears the flag together with the names, so the next FontList call reads
// the server again.
void CFontValueEditor::ForgetFontList() { fontListState() = FontListState(); }

// Fills this editor's own m_items from the shared list; EnsureItemsInitialized then narrows that
// to the valid items, leaving the process's list whole for other editors.
void CFontValueEditor::GetItems(Texts& items) {
    const Texts names = FontList();
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        items.add(names[i]);
    }
}

// ---- CMultiValueEditor

CMultiValueEditor::CMultiValueEditor(CActionListCtrl& list, formatvalues::EditorKind kind)
    : CFormatEditorInPlaceList(list, kind) {}

// The first call that gives choices also fixes the default: the valid items are added, the choices
// are built from them, and their joined text becomes the default. With choices A and B left after
// filtering, the default names both, so a new cell starts with everything checked.
void CMultiValueEditor::SetValidItems(const kestrel::WideString& text) {
    kestrel::guarded(u"CMultiValueEditor::SetValidItems", [&] {
        CFormatEditorInPlaceList::SetValidItems(text);
        if (m_default.isEmpty()) {
            // Must follow the base call, because building the choices first would fix them before
            // this restriction was added.
            EnsureItemsInitialized();
            m_default = formatvalues::JoinItems(m_items);
        }
    });
}

kestrel::WideString CMultiValueEditor::GetDefaultValue() { return m_default; }

// The button makes no difference, as a check list is shown either way. The marks are worked out
// afresh from the cell's present text on each edit.
bool CMultiValueEditor::Edit(int row, int column, bool) {
    return kestrel::guarded(u"CMultiValueEditor", u"Edit", [&] {
        EnsureItemsInitialized();
        m_marks = formatvalues::MultiChoiceMarks(m_items, m_list.GetItemText(row, column));
        m_list.ShowInPlaceCheckList(row, column, m_items, &m_marks, false);
        return true;
    });
}

// ---- CColorValueEditor

CColorValueEditor::CColorValueEditor(CActionListCtrl& list, CQNServerConnection* connection,
                                     formatvalues::EditorKind kind)
    : CFormatEditor(list, kind), m_connection(connection) {}

// Defined here, where CQNServerConnection is a complete type; the header merely declares it, and
// destroying m_connection may need the full class.
CColorValueEditor::~CColorValueEditor() = default;

bool CColorValueEditor::Edit(int row, int column, bool) {
    return kestrel::guarded(u"CColorValueEditor", u"Edit", [&] {
        CTabbedColorDlg dialog(m_connection.get(), m_list.GetItemText(row, column), m_list.window());
        // Cancel leaves the cell as it was, yet Edit still returns true: the request was handled,
        // and no in-place control should be expected.
        if (dialog.exec() == QDialog::Accepted) {
            NotifyEndEdit(row, column, dialog.GetColorString());
        }
        return true;
    });
}

// ---- CDisplayTextEditor and its two editors

void CDisplayTextEditor::SetInternalText(int row, int column, const kestrel::WideString& text) {
    // Two places are written and must stay in step: the cell gets the readable form, the row's
    // record the value that GetInternalText later returns.
    kestrel::guarded(u"CDisplayTextEditor", u"SetInternalText", [&] {
        m_list.SetItemText(row, column, DisplayText(text));
        m_list.SetRowValue(row, text);
    });
}

// The column is ignored because the value belongs to the row. Reading the cell instead would
// return the display text, which is not the stored value.
kestrel::WideString CDisplayTextEditor::GetInternalText(int row, int) { return orEmpty(m_list.GetRowValue(row)); }

bool CDisplayTextEditor::Edit(int row, int column, bool) {
    return kestrel::guarded(u"CDisplayTextEditor", u"Edit", [&] {
        kestrel::WideString result;
        if (RunDialog(GetInternalText(row, column), result)) {
            // The list receives the raw result, not its display text. The record is then updated
            // so that GetInternalText and the next dialog start from the new value; an empty
            // result leaves the record alone.
            NotifyEndEdit(row, column, result);
            if (!result.isEmpty()) {
                m_list.SetRowValue(row, result);
            }
        }
        return true;
    });
}

kestrel::WideString CLinkOptionsValueEditor::DisplayText(const kestrel::WideString& value) {
    return formatvalues::LinkOptionsCellText(value);
}

bool CLinkOptionsValueEditor::RunDialog(const kestrel::WideString& value, kestrel::WideString& result) {
    CLinkOptionsDlg dialog(value, kestrel::WideString(u""), nullptr, m_list.window());
    if (dialog.DoModal() != CLinkOptionsDlg::IDOK) {
        return false;
    }
    result = dialog.GetOptions();
    return true;
}

kestrel::WideString CNumberFormattingValueEditor::DisplayText(const kestrel::WideString& value) {
    return numberformat::GetDisplayValue(value);
}

bool CNumberFormattingValueEditor::RunDialog(const kestrel::WideString& value, kestrel::WideString& result) {
    CNumberFormattingDlg dialog(value, m_list.window());
    if (dialog.DoModal() != CNumberFormattingDlg::IDOK) {
        return false;
    }
    result = dialog.GetFormat();
    return true;
}

// ---- CUrlTypeEditor

CUrlTypeEditor::CUrlTypeEditor(CActionListCtrl& list, CQNServerConnection* connection)
    : CFormatEditor(list, formatvalues::EditorKind::Url), m_connection(connection) {}

// Defined here for the same reason as CColorValueEditor's destructor: the connection's full class
// is known in this file.
CUrlTypeEditor::~CUrlTypeEditor() = default;

bool CUrlTypeEditor::Edit(int row, int column, bool onButton) {
    return kestrel::guarded(u"CUrlTypeEditor", u"Edit", [&] {
        if (!onButton) {
            return m_list.EditSubLabel(row, column, true) != nullptr;
        }
        const FormatEditorDialogs& dialogs = GetFormatEditorDialogs();
        // False tells the caller that no edit began.
        if (!dialogs.sources) {
            return false;
        }
        // Without a connection of its own the editor takes the primary server's, and keeps it.
        if (m_connection.get() == nullptr) {
            CQNServerList& servers = CQNServerList::GetInstance();
            // Index 0 exists if the list has a server; with none, the exception is raised before
            // GetServerConnection is asked.
            if (servers.GetCount() == 0) {
                throw kestrel::InvalidIndexException(0, -1);
            }
            m_connection = servers.GetServerConnection(0);
        }
        // A Windows server names its files with backslashes; elsewhere "/" is the separator and stays.
        std::u16string cell = m_list.GetItemText(row, column).c_str() != nullptr ? m_list.GetItemText(row, column).c_str() : u"";
        if (m_connection.get() != nullptr && m_connection->IsServerWindows()) {
            // On a Windows server the cell "/sales/east.js" becomes "\sales\east.js" before it is
            // split, so start and parts use the same separator. The cell itself is not changed
            // here.
            std::replace(cell.begin(), cell.end(), u'/', u'\\');
        }
        std::vector<std::u16string> parts;
        std::u16string start;
        if (!cell.empty()) {
            Texts split;
            // The cell may name several files separated by commas: "a.js,b.js" gives the parts
            // "a.js" and "b.js", with "a.js" as the start. An empty cell skips this and leaves
            // both empty.
            kestrel::util::singleStringToMultipleStrings(cell.c_str(), u",", split, false);
            for (std::uint32_t i = 0; i < split.getSize(); ++i) {
                parts.emplace_back(split[i].isNull() ? u"" : split[i].c_str());
            }
            start = parts.empty() ? std::u16string() : parts.front();
        }
        std::vector<std::u16string> chosen;
        if (dialogs.sources(m_list.window(), m_connection.get(), start, parts, chosen)) {
            // The first chosen path is stored; accepting with nothing chosen empties the cell.
            // When the dialog returns false the cell keeps its text.
            m_list.SetItemText(row, column, kestrel::WideString(chosen.empty() ? u"" : chosen.front().c_str()));
            m_list.viewport()->update();
        }
        return true;
    });
}

// ---- CExpressionEditor and CStringEditor

bool CExpressionEditor::Edit(int row, int column, bool onButton) {
    return kestrel::guarded(u"CExpressionEditor", u"Edit", [&] {
        const kestrel::WideString text = m_list.GetItemText(row, column);
        // A text with a line break goes to the dialog even without the button. If no dialog is
        // installed, it falls through to the edit box like other text.
        const bool severalLines = !text.isNull() && text.find(u"\n") != kestrel::WideString::npos;
        const FormatEditorDialogs& dialogs = GetFormatEditorDialogs();
        if ((onButton || severalLines) && dialogs.expression) {
            CActionListCtrl* list = &m_list;
            // Captures the list pointer and the cell's position by value, so the callback holds no
            // reference to this function's locals. Saves made while the dialog is open arrive
            // through it; the final text takes the NotifyEndEdit route.
            const auto apply = [list, row, column](const kestrel::WideString& saved) {
                list->OnExpressionChangeApplied(row, column, saved);
            };
            kestrel::WideString result;
            if (dialogs.expression(m_list.window(), m_title, text, m_list.GetComponent(), apply, result)) {
                NotifyEndEdit(row, column, result);
            }
            return true;
        }
        return m_list.EditSubLabel(row, column, true) != nullptr;
    });
}

// A plain string has no dialog, so pressing the button and typing lead to the same edit box.
bool CStringEditor::Edit(int row, int column, bool) {
    return kestrel::guarded(u"CStringEditor", u"Edit", [&] { return m_list.EditSubLabel(row, column, false) != nullptr; });
}

// ---- CHTMLAttributeNameEditor

void CHTMLAttributeNameEditor::OnEndEdit(const kestrel::WideString& name, int row) {
    kestrel::guarded(u"CHTMLAttributeNameEditor", u"OnEndEdit", [&] {
        const formatvalues::AttributeNameStep step = formatvalues::AfterAttributeName(name, m_list.GetItemText(row, 1));
        switch (step.kind) {
        case formatvalues::AttributeNameStep::EditName:
            // The cell is emptied before editing starts, so the box does not open with the chosen
            // entry as its text. Passing false for the button matters: this kind takes typed text,
            // and with true Edit would open the drop-down again.
            m_list.SetItemText(row, 0, kestrel::WideString(u""));
            m_list.BeginEdit(row, 0, false, true);
            break;
        case formatvalues::AttributeNameStep::EditValue:
            // The starting value is written first so that the edit of the value column opens on
            // it.
            m_list.SetItemText(row, 1, step.value);
            m_list.BeginEdit(row, 1, false, true);
            break;
        case formatvalues::AttributeNameStep::Nothing:
            break;
        }
    });
}
