// CSaveWindowsUi: the save's questions as message boxes, its dialog, and the main frame's explorer.
#include "dialogs/ui/SaveWindowsUi.h"

#include <QtWidgets/QApplication>

#include "core/ui/ExplorerLookup.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "connection/model/ServerConnection.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"

namespace {

// Lets a save talk to the user and to the explorer through the iSaveWindows interface, without
// knowing the widgets behind it. The Yes/No and OK/Cancel questions share one helper, while the
// question with a check box and the save dialog run their own modal windows over the same parent.
// Item lookups and refreshes go to the shared explorer lookup and errors to the shared client
// error report, so the object itself holds just the connection and the parent.
bool askWithButtons(QWidget* parent, const char16_t* message, QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton yes) {
    appframe::MessageBox box(QString(), appframe::toQString(kestrel::WideString(message != nullptr ? message : u"")),
                             buttons, appframe::MessageIcon::Question);
    // Only the button passed as yes gives true; a box ended in another way counts as a refusal.
    return box.exec(parent).button == yes;
}

}  // namespace

CSaveWindowsUi::CSaveWindowsUi(CQNServerConnection* primary, QWidget* parent) : m_primary(primary), m_parent(parent) {}

void CSaveWindowsUi::ShowExceptionDialog(kestrel::Exception& error) { CClientErrorReport::Get().ShowExceptionDialog(error); }

void CSaveWindowsUi::PostLostSession() { CClientErrorReport::Get().PostLostSession(); }

// Qt stacks override cursors, so each call needs its own EndWaitCursor; one left over keeps the
// wait cursor on the whole application.
void CSaveWindowsUi::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CSaveWindowsUi::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

bool CSaveWindowsUi::FindItemPath(const char16_t* path, ComponentDefStruct& item) {
    const ComponentDefStruct* found = iExplorerLookup::Get().FindItemPath(path);
    if (found != nullptr) {
        // The record is copied because it belongs to the explorer; without a match, item keeps its
        // old content.
        item = *found;
    }
    return found != nullptr;
}

bool CSaveWindowsUi::FindItemPathByGuid(const char16_t* guid, ComponentDefStruct& item) {
    const ComponentDefStruct* found = iExplorerLookup::Get().FindItemPathByGuid(guid, false, false);
    if (found != nullptr) {
        item = *found;
    }
    return found != nullptr;
}

bool CSaveWindowsUi::AskYesNo(const char16_t* message) {
    return askWithButtons(m_parent, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}

bool CSaveWindowsUi::AskOkCancel(const char16_t* message) {
    return askWithButtons(m_parent, message, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
}

bool CSaveWindowsUi::AskContinue(const char16_t* message, const char16_t* checkText, bool& checked) {
    CMessageBoxWithCheck box(u"Save confirmation", message, checkText, u"Continue", u"Cancel",
                             CMessageBoxWithCheck::IconQuestion, checked, m_parent);
    // Anything but Cancel counts as going on, and the check box is read back even after Cancel.
    const bool goOn = box.DoModal() != CQuillonBaseDlg::IDCANCEL;
    checked = box.m_checked;
    return goOn;
}

bool CSaveWindowsUi::RunSaveDialog(const SaveDialogConfig& config, SaveDialogAnswer& answer) {
    CSaveComponentDLG dialog(m_primary, config, m_parent);
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        // The answer is left untouched unless the dialog ends with IDOK, so the caller must test
        // the result first.
        return false;
    }
    answer = dialog.GetAnswer();
    return true;
}

// The explorer's trees refresh from the database's stamps; the pane's own branch reload comes with
// the explorer panes.
void CSaveWindowsUi::UpdateExplorer(int pane, const char16_t*, CQNServerConnection*) {
    iExplorerLookup& explorer = iExplorerLookup::Get();
    explorer.UpdateViews(pane, false, false);
    explorer.UpdateFavorites();
}
