// CSaveComponentDLG: the controls of the save dialog and what OK hands back.
#include "dialogs/ui/SaveComponentDLG.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "dialogs/model/SaveComponentRules.h"
#include "connection/model/ServerConnection.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "zqcore/File.h"

namespace {

// The initial text split at its last "/" or "\" into the folder and the name.
void splitSavePath(const kestrel::WideString& text, kestrel::WideString& folder, kestrel::WideString& name) {
    const int found = zqFile::FindLastPathDelimiter(text.c_str());
    if (found < 0) {
        folder = u"";
        name = text;
        return;
    }
    const auto last = static_cast<std::uint32_t>(found);
    text.mid(0, last, folder);
    text.mid(last + 1, text.getLength() - last - 1, name);
}

// A label and its one-line edit.
QLineEdit* addSaveRow(QWidget* parent, const QString& label, QRect labelRect, QRect editRect) {
    auto* text = new QLabel(label, parent);
    text->setGeometry(labelRect);
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(editRect);
    text->setBuddy(edit);
    return edit;
}

// The label whose buddy the edit is.
QWidget* labelOf(QWidget* dialog, QWidget* edit) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == edit) {
            return label;
        }
    }
    return nullptr;
}

}  // namespace

CSaveComponentDLG::CSaveComponentDLG(CQNServerConnection* connection, const SaveDialogConfig& config, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon), m_connection(connection), m_config(config) {
    SetTemplateSize(300, 120);
    m_folder = addSaveRow(this, QStringLiteral("&Path:"), DluRect(7, 9, 60, 9), DluRect(70, 7, 160, 14));
    SetDialogItemId(m_folder, IDC_FOLDER);
    m_name = addSaveRow(this, QStringLiteral("&Name:"), DluRect(7, 29, 60, 9), DluRect(70, 27, 160, 14));
    SetDialogItemId(m_name, IDC_NAME);
    m_summary = addSaveRow(this, QStringLiteral("&Summary:"), DluRect(7, 49, 60, 9), DluRect(70, 47, 160, 14));
    SetDialogItemId(m_summary, IDC_SUMMARY);
    m_comment = addSaveRow(this, QStringLiteral("&Version comment:"), DluRect(7, 69, 60, 9), DluRect(70, 67, 160, 14));
    SetDialogItemId(m_comment, IDC_COMMENT);
    m_ownerAccess = new QCheckBox(QStringLiteral("Owner Access Only"), this);
    m_ownerAccess->setGeometry(DluRect(70, 88, 160, 10));
    SetDialogItemId(m_ownerAccess, IDC_OWNER_ACCESS);
    m_linkText = addSaveRow(this, QStringLiteral("&Text to display as link:"), DluRect(7, 49, 60, 9), DluRect(70, 47, 160, 14));
    SetDialogItemId(m_linkText, IDC_LINK_TEXT);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(240, 7, 53, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(240, 25, 53, 14));
}

bool CSaveComponentDLG::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_config.title));
    kestrel::WideString folder;
    kestrel::WideString name;
    splitSavePath(m_config.initialName, folder, name);
    // A name without a folder starts in the user's own folder.
    if (folder.isEmpty() && m_connection != nullptr) {
        folder = m_connection->GetUserName();
    }
    m_folder->setText(appframe::toQString(folder));
    m_name->setText(appframe::toQString(name));
    const auto summary = m_config.texts.find(2);
    m_initialSummary = summary != m_config.texts.end() ? summary->second : kestrel::WideString(u"");
    m_summary->setText(appframe::toQString(m_initialSummary));
    m_ownerAccess->setVisible((m_config.flags & FlagShowOwnerAccess) != 0);
    m_ownerAccess->setChecked((m_config.flags & FlagOwnerAccessOnly) != 0);
    const bool link = IsLinkChooser();
    for (QWidget* saveOnly : {static_cast<QWidget*>(m_summary), static_cast<QWidget*>(m_comment)}) {
        saveOnly->setVisible(!link);
        if (QWidget* label = labelOf(this, saveOnly)) {
            label->setVisible(!link);
        }
    }
    m_linkText->setVisible(link);
    if (QWidget* label = labelOf(this, m_linkText)) {
        label->setVisible(link);
    }
    if (link) {
        m_ownerAccess->setVisible(false);
        const auto text = m_config.texts.find(TextLinkText);
        m_linkText->setText(text != m_config.texts.end() ? appframe::toQString(text->second) : QString());
    }
    m_name->setFocus();
    m_name->selectAll();
    return true;
}

kestrel::WideString CSaveComponentDLG::GetPathName() const { return m_answer.pathName; }

SaveDialogAnswer CSaveComponentDLG::GetAnswer() const { return m_answer; }

void CSaveComponentDLG::OnOK() {
    kestrel::WideString name = appframe::toWideString(m_name->text());
    const kestrel::WideString folder = appframe::toWideString(m_folder->text());
    const kestrel::WideString refusal = CSaveComponentRules::CheckOK(name, folder, m_config.flags);
    if (!refusal.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(refusal), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        return;
    }
    m_answer = SaveDialogAnswer();
    m_answer.name = name;
    m_answer.pathName = CSaveComponentRules::PathName(folder, name, m_config.flags);
    m_answer.ownerAccessOnly = m_ownerAccess->isChecked();
    m_answer.purpose = appframe::toWideString(m_summary->text());
    m_answer.helpEdited = m_answer.purpose != m_initialSummary;
    const auto description = m_config.texts.find(3);
    m_answer.description = description != m_config.texts.end() ? description->second : kestrel::WideString(u"");
    m_answer.comment = appframe::toWideString(m_comment->text());
    m_linkTextAnswer = appframe::toWideString(m_linkText->text());
    CQuillonBaseDlg::OnOK();
}
