// CFileNameConflictDlg: the five choices and the new name.
#include "dialogs/ui/FileNameConflictDlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "appframe/Text.h"

CFileNameConflictDlg::CFileNameConflictDlg(bool importing, const kestrel::WideString& proposedName,
                                           const kestrel::WideString& message, bool allowOverwrite, QWidget* parent)
    : CQuillonBaseDlg(509, parent, StyleAppIcon),
      m_message(message),
      m_proposedName(proposedName),
      m_importing(importing),
      m_allowOverwrite(allowOverwrite) {
    setWindowTitle(QStringLiteral("Set Me"));
    SetTemplateSize(279, 140);
    m_messageBox = new QPlainTextEdit(this);
    m_messageBox->setReadOnly(true);
    m_messageBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageBox->setGeometry(DluRect(7, 7, 190, 40));
    SetDialogItemId(m_messageBox, IDC_MESSAGE);
    m_messageBox->setAccessibleName(QStringLiteral("Message"));
    m_label = new QLabel(this);
    m_label->setGeometry(DluRect(7, 53, 190, 9));
    SetDialogItemId(m_label, IDC_LABEL);
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(7, 64, 190, 14));
    SetDialogItemId(m_edit, IDC_NEW_NAME);
    m_choices = new QButtonGroup(this);
    const struct {
        int id;
        const char* text;
        int x, y;
    } radios[] = {
        {IDC_RENAME, "Rename", 7, 86},         {IDC_OVERWRITE, "Overwrite ", 7, 102},
        {IDC_OVERWRITE_ALL, "Overwrite All", 7, 118}, {IDC_SKIP, "Skip", 100, 102},
        {IDC_SKIP_ALL, "Skip All", 100, 118},
    };
    for (const auto& radio : radios) {
        auto* button = new QRadioButton(QString::fromLatin1(radio.text), this);
        button->setGeometry(DluRect(radio.x, radio.y, 86, 12));
        SetDialogItemId(button, radio.id);
        m_choices->addButton(button, radio.id);
    }
    // The column of buttons is as wide as "Cancel Importing" and "Cancel Exporting" need.
    AddButton(IDOK, QStringLiteral("OK"), DluRect(204, 7, 68, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(204, 25, 68, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(204, 43, 68, 14));
}

bool CFileNameConflictDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(m_importing ? QStringLiteral("Rename File to Import") : QStringLiteral("Rename File to Export"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))
        ->setText(m_importing ? QStringLiteral("Cancel Importing") : QStringLiteral("Cancel Exporting"));
    m_label->setText(m_importing ? QStringLiteral("Rename file to import:") : QStringLiteral("Rename file to export:"));
    m_messageBox->setPlainText(appframe::toQString(m_message));
    if (!m_allowOverwrite) {
        m_choices->button(IDC_OVERWRITE)->setEnabled(false);
        m_choices->button(IDC_OVERWRITE_ALL)->setEnabled(false);
    }
    m_edit->setText(appframe::toQString(m_proposedName));
    m_choices->button(IDC_RENAME)->setChecked(true);
    m_edit->setFocus();
    return false;
}

void CFileNameConflictDlg::OnOK() {
    m_newName = appframe::toWideString(m_edit->text());
    int choice = m_choices->checkedId();
    // A disabled choice is never the answer, whatever state the button was left in.
    if (!m_allowOverwrite && (choice == IDC_OVERWRITE || choice == IDC_OVERWRITE_ALL)) {
        choice = IDC_RENAME;
    }
    m_choice = choice;
    EndDialog(IDOK);
}

void CFileNameConflictDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(m_importing ? u"user\\prots\\import_prots.htm"
                                                               : u"user\\prots\\export_prots.htm"));
}
