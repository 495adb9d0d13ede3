// The HTML attributes list and its dialog.
#include "lists/ui/HTMLAttributesDlg.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "dialogs/model/HtmlAttributesRules.h"

namespace {

// Edits the HTML attributes of an element as name and value rows and hands them back as one flat
// string array. The dialog keeps its own copy of the attributes, fills the list from it in
// OnInitDialog and replaces it only in OnOK, so cancelling leaves it as it was passed in. The list
// does the conversion in both directions, with a version string ahead of the pairs. The tool
// buttons act on the selected row, and UpdateButtons brings their enabled state in line after each
// click and selection change.
constexpr const char16_t* kAttributesList = u"CHTMLAttributesListCtrl";
constexpr const char16_t* kAttributesDialog = u"CHTMLAttributesDlg";
constexpr const char16_t* kPositionName = u"HTMLAttributesDialogPosition2";

}  // namespace

// ---- CHTMLAttributesListCtrl

CHTMLAttributesListCtrl::CHTMLAttributesListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                                 QWidget* parent)
    : CTwoColumnActionList(connection, component, parent, kAttributesList, 0.4), m_nameEditor(*this) {}

int CHTMLAttributesListCtrl::GetStrings(kestrel::Array<kestrel::WideString>& strings) {
    return kestrel::guarded(kAttributesList, u"GetStrings", [&] {
        // The version comes first, then name and value in turn: rows (id, a) and (class, b) give
        // 100, id, a, class, b, which is five strings, while the return value is the row count, 2.
        // Strings are appended, so the caller passes an empty array.
        strings.add(kestrel::WideString(u"100"));
        for (int row = 0; row < GetItemCount(); ++row) {
            strings.add(GetItemText(row, 0));
            strings.add(GetItemText(row, 1));
        }
        return GetItemCount();
    });
}

void CHTMLAttributesListCtrl::SetStrings(const kestrel::Array<kestrel::WideString>& value) {
    kestrel::guarded(kAttributesList, u"SetStrings", [&] {
        // The old rows go before the new value is parsed, which is why a value that cannot be read
        // leaves no rows behind.
        setRowCount(0);
        for (const auto& [name, text] : htmlattributes::Rows(value)) {
            AddNewRow(name, text);
        }
    });
}

void CHTMLAttributesListCtrl::Initialize(const kestrel::Array<kestrel::WideString>& value) {
    kestrel::guarded(kAttributesList, u"Initialize", [&] {
        // The columns must exist before widths are set and rows are filled in.
        AddColumns(u"Name", u"Value", u"HTML Attributes");
        SetColumnWidths();
        SetStrings(value);
    });
}

CFormatEditor& CHTMLAttributesListCtrl::ColumnEditor(int column) {
    // The two editors have different types, so one is cast to the common base to let the
    // conditional yield a reference. Any column other than 0 gets the expression editor.
    return column == 0 ? static_cast<CFormatEditor&>(m_nameEditor) : ExpressionEditor();
}

// ---- CHTMLAttributesDlg

CHTMLAttributesDlg::CHTMLAttributesDlg(CQNServerConnection* connection,
                                       const kestrel::Array<kestrel::WideString>& attributes,
                                       const kestrel::WideString& title, kestrel::iComponentInfo* component,
                                       QWidget* parent)
    : CQuillonBaseDlg(1644, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_attributes(attributes),
      m_title(title) {
    SetTemplateSize(300, 180);
    // Child widgets are created with the dialog as parent, which deletes them with itself. The
    // item ids set along the way are what the AddAnchor calls in OnInitDialog refer to.
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setBackgroundRole(QPalette::Button);
    m_description->setGeometry(DluRect(7, 7, 286, 26));
    SetDialogItemId(m_description, IDC_DESCRIPTION);
    m_description->setAccessibleName(QStringLiteral("Description"));
    m_list = new CHTMLAttributesListCtrl(connection, component, this);
    m_list->setGeometry(DluRect(7, 38, 264, 114));
    m_list->setAccessibleName(QStringLiteral("Attributes"));
    SetDialogItemId(m_list, IDC_LIST);
    // The buttons form one column at x 275, four units right of the list, whose edge is at 7 + 264
    // = 271. Their tops are 16 units apart (38, 54, 70, 86) at a height of 14, so a gap of 2
    // remains.
    auto addTool = [this](int id, const char* text, const char* tip, int y) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setGeometry(DluRect(275, y, 18, 14));
        button->setToolTip(QString::fromUtf8(tip));
        button->setAccessibleName(QString::fromUtf8(tip));
        SetDialogItemId(button, id);
        return button;
    };
    // Adding is possible whatever is selected, so this button needs no member; the other three are
    // kept for UpdateButtons.
    QPushButton* add = addTool(IDC_ADD, "+", "Add Attribute", 38);
    m_remove = addTool(IDC_REMOVE, "-", "Remove Attribute", 54);
    m_up = addTool(IDC_UP, "\u2191", "Move Attribute Up", 70);
    m_down = addTool(IDC_DOWN, "\u2193", "Move Attribute Down", 86);
    connect(add, &QPushButton::clicked, this, [this] {
        catchForWindow(kAttributesDialog, u"OnAdd", [&] { m_list->OnAddRow(); });
        // Refreshed here as well as on a selection change, because adding, removing or moving a
        // row alters what is possible even if the selection signal does not fire.
        UpdateButtons();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        catchForWindow(kAttributesDialog, u"OnDelete", [&] { OnRemove(); });
        UpdateButtons();
    });
    connect(m_up, &QPushButton::clicked, this, [this] {
        m_list->MoveCurrentSelectionUp();
        UpdateButtons();
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        m_list->MoveCurrentSelectionDown();
        UpdateButtons();
    });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    AddButton(IDOK, QStringLiteral("OK"), DluRect(133, 159, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(187, 159, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(241, 159, 50, 14));
}

bool CHTMLAttributesDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_title));
    m_description->setPlainText(QStringLiteral(
        "Define names and values for HTML attributes.\nFor event handlers, you can enter JavaScript directly into the "
        "Value column."));
    // The list is filled here and not in the constructor. m_attributes itself stays unchanged
    // until OK.
    catchForWindow(kAttributesDialog, u"OnInitDialog", [&] { m_list->Initialize(m_attributes); });
    AddAnchor(IDC_DESCRIPTION, 4);
    AddAnchor(IDC_LIST, 12);
    AddAnchor(IDOK, 3);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDHELP, 3);
    for (int id : {IDC_ADD, IDC_REMOVE, IDC_UP, IDC_DOWN}) {
        AddAnchor(id, 1);
    }
    LoadWindowPos(kestrel::WideString(kPositionName));
    // Needed once at the start: with no row selected yet, remove, up and down have to be disabled.
    UpdateButtons();
    return true;
}

void CHTMLAttributesDlg::OnRemove() { m_list->RemoveSelectedRow(); }

void CHTMLAttributesDlg::UpdateButtons() {
    // A negative row means no selection and disables all three buttons. With three rows, row 0 can
    // only move down, row 1 both ways, and row 2 only up, since 2 + 1 < 3 is false.
    const int row = m_list->GetSelectedRow();
    m_remove->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_list->GetItemCount());
}

void CHTMLAttributesDlg::OnOK() {
    // The position is saved on OK and on Cancel alike, before the dialog ends.
    SaveWindowPos(kestrel::WideString(kPositionName));
    catchForWindow(kAttributesDialog, u"OnOk", [&] {
        // An edit still open ends first, so that its text is in the list.
        m_list->setFocus(Qt::OtherFocusReason);
        // GetStrings appends, so it fills a fresh array; m_attributes is replaced only once that
        // has succeeded, and the dialog ends last, so a failure before that does not close it with
        // IDOK.
        kestrel::Array<kestrel::WideString> value;
        m_list->GetStrings(value);
        m_attributes = value;
        EndDialog(IDOK);
    });
}

void CHTMLAttributesDlg::OnCancel() {
    SaveWindowPos(kestrel::WideString(kPositionName));
    CQuillonBaseDlg::OnCancel();
}

void CHTMLAttributesDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\report\\html_attributes_dialog.htm"));
}

kestrel::WideString CHTMLAttributesDlg::GetDisplayValue(const kestrel::Array<kestrel::WideString>& value) {
    return htmlattributes::GetDisplayValue(value);
}
