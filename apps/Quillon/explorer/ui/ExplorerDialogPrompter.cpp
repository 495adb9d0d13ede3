// CExplorerDialogPrompter: message box and refusal dialog of the explorer's rules.
#include "explorer/ui/ExplorerDialogPrompter.h"

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "explorer/ui/OpFailureInfoDlg.h"

void CExplorerDialogPrompter::ShowMessage(const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning);
    // Item names come from the database: shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.exec(m_parent);
}

bool CExplorerDialogPrompter::ShowOpFailure(const kestrel::WideString& operation, int reason,
                                            const ComponentDefStruct& item, bool several) {
    COpFailureInfoDlg dialog(operation, reason, item, several, m_parent);
    dialog.DoModal();
    return dialog.GetApplyToAll();
}
