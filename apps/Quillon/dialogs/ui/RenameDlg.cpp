// CRenameDlg: the checks of the name and Rename All.
#include "dialogs/ui/RenameDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "dialogs/model/RenameRules.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"

CRenameDlg::CRenameDlg(const kestrel::WideString& caption, const kestrel::WideString& oldName,
                       const kestrel::WideString& proposedName, const kestrel::WideString& prompt, bool mustDiffer,
                       int helpKind, QWidget* parent)
    : CQuillonBaseDlg(613, parent, StyleAppIcon),
      m_helpKind(helpKind),
      m_caption(caption),
      m_name(proposedName),
      m_oldName(oldName),
      m_prompt(prompt),
      m_mustDiffer(mustDiffer) {
    setWindowTitle(QStringLiteral("Rename"));
    SetTemplateSize(240, 86);
    m_promptLabel = new QLabel(this);
    m_promptLabel->setWordWrap(true);
    m_promptLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_promptLabel->setGeometry(DluRect(7, 7, 166, 36));
    SetDialogItemId(m_promptLabel, IDC_PROMPT);
    auto* label = new QLabel(QStringLiteral("New &name:"), this);
    label->setGeometry(DluRect(7, 48, 166, 9));
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(7, 59, 166, 14));
    label->setBuddy(m_edit);
    SetDialogItemId(m_edit, IDC_NAME);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(180, 7, 53, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(180, 25, 53, 14));
    QPushButton* renameAll = AddButton(IDC_RENAME_ALL, QStringLiteral("Rename All"), DluRect(180, 43, 53, 14));
    connect(renameAll, &QPushButton::clicked, this, [this] { OnRenameAll(); });
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(180, 61, 53, 14));
}

void CRenameDlg::SetExistingNames(const kestrel::Array<kestrel::WideString>& names) { m_existingNames = names; }

bool CRenameDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_caption));
    m_edit->setText(appframe::toQString(m_name));
    if (!m_prompt.isEmpty()) {
        m_promptLabel->setText(appframe::toQString(m_prompt));
    }
    GetDlgItem(IDC_RENAME_ALL)->setVisible(m_showRenameAll);
    GetDlgItem(IDHELP)->setVisible(m_helpKind != 0);
    m_edit->setFocus();
    return true;
}

void CRenameDlg::OnOK() {
    const kestrel::WideString entered = appframe::toWideString(m_edit->text());
    const kestrel::WideString message = CRenameRules::Check(entered, m_oldName, m_name, m_mustDiffer, m_existingNames);
    if (!message.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        return;
    }
    m_name = entered;
    CQuillonBaseDlg::OnOK();
}

void CRenameDlg::OnRenameAll() {
    m_renameAllPressed = true;
    m_name = appframe::toWideString(m_edit->text());
    EndDialog(IDOK);
}

void CRenameDlg::DoHelp() {
    if (m_helpKind == 1) {
        CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\custom\\parm_aliases.htm"));
    }
}
