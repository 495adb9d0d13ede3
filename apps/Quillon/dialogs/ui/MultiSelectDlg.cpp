// CMultiSelectDlg: the list of legal values with their ticks.
#include "dialogs/ui/MultiSelectDlg.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "dialogs/ui/CheckListBoxEx.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/model/MultiValueRules.h"
#include "appframe/Text.h"

namespace {

// Lets the user tick several values in a list and, where the list is open, add others. The check
// marks in the list are the only record of the choice: the buttons, clicks and added values all
// change them there, and OnOK reads them back into m_result. Clicks and Enter over the list meet
// in SyncTicks, which leaves the decision to m_ticks. The window's placement is saved and loaded
// under the one key below.
constexpr const char16_t* kMultiSelectPlacement = u"MultiSelectDialogPos";

}  // namespace

CMultiSelectDlg::CMultiSelectDlg(const kestrel::WideString& name, const kestrel::Array<kestrel::WideString>& legalValues,
                                 bool closedList, const kestrel::Array<kestrel::WideString>& value, QWidget* parent)
    : CQuillonBaseDlg(702, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_name(name),
      m_legalValues(legalValues),
      m_closedList(closedList),
      m_value(value) {
    setWindowTitle(QStringLiteral("Multiple Selection"));
    SetTemplateSize(140, 219);
    QPushButton* selectAll = AddButton(IDC_SELECT_ALL, QStringLiteral("&Select All"), DluRect(7, 7, 60, 14));
    QPushButton* clearAll = AddButton(IDC_CLEAR_ALL, QStringLiteral("&Clear All"), DluRect(73, 7, 60, 14));
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllTicks(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { SetAllTicks(false); });
    m_list = new CCheckListBoxEx(this);
    m_list->setGeometry(DluRect(7, 26, 126, 146));
    SetDialogItemId(m_list, IDC_LIST);
    m_list->setAccessibleName(QStringLiteral("Values"));
    connect(m_list, &CCheckListBoxEx::selectionClicked, this, [this](bool modifier) { OnSelectionChange(modifier); });
    connect(m_list, &CCheckListBoxEx::caretToggleRequested, this, [this] { ToggleCaretItem(); });
    m_newValue = new QLineEdit(this);
    m_newValue->setGeometry(DluRect(7, 177, 90, 14));
    SetDialogItemId(m_newValue, IDC_NEW_VALUE);
    // No label stands beside it: the button it feeds names it for a screen reader.
    m_newValue->setAccessibleName(QStringLiteral("Value to add"));
    QPushButton* add = AddButton(IDC_ADD, QStringLiteral("&Add"), DluRect(101, 177, 32, 14));
    connect(add, &QPushButton::clicked, this, [this] { AddNewValue(); });
    // The filter sees the edit's keys before the edit does; without it Enter could reach OK, the
    // default button.
    m_newValue->installEventFilter(this);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(29, 198, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(83, 198, 50, 14));
}

// Fills the list with the legal values in their given order, ticking those that are present. A
// closed list hides the edit and its button, so no value can be added.
bool CMultiSelectDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(u"CMultiSelectDlg", u"OnInitDialog", [&] {
        m_list->clear();
        setWindowTitle(appframe::toQString(m_name));
        GetDlgItem(IDC_ADD)->setVisible(!m_closedList);
        m_newValue->setVisible(!m_closedList);
        const kestrel::Array<kestrel::WideString> present = multivalue::PresentValues(m_closedList, m_value);
        for (std::uint32_t i = 0; i < m_legalValues.getSize(); ++i) {
            const kestrel::WideString& legal = m_legalValues[i];
            bool ticked = false;
            for (std::uint32_t j = 0; j < present.getSize() && !ticked; ++j) {
                // The texts must match exactly, including case: "Red" does not tick "red". The
                // inner loop ends at the first match.
                ticked = appframe::toQString(present[j]) == appframe::toQString(legal);
            }
            m_list->AddCheckItem(appframe::toQString(legal), ticked);
        }
        AddAnchor(IDC_SELECT_ALL, 1);
        AddAnchor(IDC_CLEAR_ALL, 1);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDC_ADD, 3);
        AddAnchor(IDC_NEW_VALUE, 6);
        AddAnchor(IDC_LIST, 12);
        LoadWindowPos(kestrel::WideString(kMultiSelectPlacement));
    });
    return true;
}

// Writes straight to the items without telling m_ticks. That is enough because SyncTicks reads the
// marks afresh from the list at the next click.
void CMultiSelectDlg::SetAllTicks(bool ticked) {
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void CMultiSelectDlg::AddNewValue() {
    // The text goes in as typed, with no trimming.
    m_list->AddCheckItem(m_newValue->text(), true);
    m_newValue->clear();
}

void CMultiSelectDlg::OnSelectionChange(bool modifier) {
    catchForWindow(u"CMultiSelectDlg", u"OnLbnSelchangeMultiselectList",
                   [&] { SyncTicks(m_list->SelectedRows(), modifier); });
}

void CMultiSelectDlg::ToggleCaretItem() {
    // The current row is -1 when the list has no caret item, as when it is empty; there is then
    // nothing to toggle.
    const int caret = m_list->currentRow();
    if (caret < 0) {
        return;
    }
    {
        // With the list's signals blocked, changing the selection cannot also reach
        // OnSelectionChange, so the ticks are synchronised once, by the call below. The inner
        // scope lifts the block before that call.
        const QSignalBlocker quiet(m_list);
        m_list->clearSelection();
        m_list->item(caret)->setSelected(true);
    }
    // Passed on like a plain click on one row, with neither Shift nor Ctrl.
    SyncTicks({caret}, false);
}

// Copies the marks into one flag per row, lets m_ticks change the flags in place and writes them
// all back. A flag's index is its row, so the list must not gain or lose rows in between. m_ticks
// is a member and lives on from one click to the next.
void CMultiSelectDlg::SyncTicks(const std::vector<int>& selection, bool modifier) {
    std::vector<bool> ticks;
    for (int i = 0; i < m_list->count(); ++i) {
        ticks.push_back(m_list->IsTicked(i));
    }
    m_ticks.Sync(ticks, selection, modifier);
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->SetTicked(i, ticks[static_cast<std::size_t>(i)]);
    }
}

bool CMultiSelectDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the edit adds its text instead of closing the dialog.
    if (watched == m_newValue && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are separate key codes in Qt. Returning true uses the key
        // up, so neither the edit nor the dialog sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AddNewValue();
            return true;
        }
    }
    return CQuillonBaseDlg::eventFilter(watched, event);
}

// Collects the ticked texts from top to bottom: "a" and "c" ticked with "b" clear give "a", "c".
// Values added by hand count like legal ones. After Cancel m_result is still empty, so callers
// should read it only after IDOK.
void CMultiSelectDlg::OnOK() {
    // The dialog closes with OK also after a failure, which is shown first.
    catchForWindow(u"CMultiSelectDlg", u"OnOk", [&] {
        SaveWindowPos(kestrel::WideString(kMultiSelectPlacement));
        m_result = kestrel::Array<kestrel::WideString>();
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->checkState() == Qt::Checked) {
                m_result.add(appframe::toWideString(m_list->item(i)->text()));
            }
        }
    });
    CQuillonBaseDlg::OnOK();
}
