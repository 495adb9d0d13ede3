// CExplorerDialogPrompter: message box and refusal dialog of the explorer's rules.
#include "explorer/ui/ExplorerDialogPrompter.h"

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/ui/ConfirmOverwriteDlg.h"
#include "explorer/ui/OpFailureInfoDlg.h"

namespace {

// Item names come from the database: shown as they are, never as markup.
int showPlainBox(QWidget* parent, const kestrel::WideString& text, QMessageBox::StandardButtons buttons,
                 appframe::MessageIcon icon) {
    appframe::MessageBox box(QString(), appframe::toQString(text), buttons, icon);
    // Left at its default, Qt decides from the text itself whether it is rich text, so a name that
    // looks like markup would be rendered.
    box.setTextFormat(Qt::PlainText);
    return box.exec(parent).button;
}

}  // namespace

// Ok is the only button, so the result is dropped.
void CExplorerDialogPrompter::ShowMessage(const kestrel::WideString& text) {
    showPlainBox(m_parent, text, QMessageBox::Ok, appframe::MessageIcon::Warning);
}

void CExplorerDialogPrompter::ShowError(const kestrel::WideString& text) {
    showPlainBox(m_parent, text, QMessageBox::Ok, appframe::MessageIcon::Error);
}

// Only Ok gives true; whatever else ends the box counts as a refusal.
bool CExplorerDialogPrompter::AskOkCancel(const kestrel::WideString& text) {
    return showPlainBox(m_parent, text, QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Question) ==
           QMessageBox::Ok;
}

// No and Cancel both give false, so a caller cannot tell them apart.
bool CExplorerDialogPrompter::AskYesNoCancel(const kestrel::WideString& text) {
    return showPlainBox(m_parent, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        appframe::MessageIcon::Question) == QMessageBox::Yes;
}

bool CExplorerDialogPrompter::ShowOpFailure(const kestrel::WideString& operation, int reason,
                                            const ComponentDefStruct& item, bool several) {
    COpFailureInfoDlg dialog(operation, reason, item, several, m_parent);
    // The result of DoModal is not used. The choice is read from the dialog object, which is a
    // local and still exists after it has closed.
    dialog.DoModal();
    return dialog.GetApplyToAll();
}

int CExplorerDialogPrompter::ConfirmOverwrite(const ComponentDefStruct& moved, const ComponentDefStruct& existing,
                                              bool several) {
    CConfirmOverwriteDlg dialog(moved, existing, several, m_parent);
    dialog.DoModal();
    // Read after closing, as above: the caller gets the dialog's own answer code and not the
    // button result.
    return dialog.GetAnswer();
}
