// CSaveWindowsUi: the windows of a save on the UI thread: the explorer's items, the questions, the
// save dialog and the refresh of the explorer.
#pragma once

#include "connection/model/ProtocolSaveServices.h"

class CQNServerConnection;
class QWidget;

// The questions and the dialog are modal over the parent (the document's view); the errors go to
// the client's error report, the lost session to the main window.
class CSaveWindowsUi : public iSaveWindows {
public:
    CSaveWindowsUi(CQNServerConnection* primary, QWidget* parent);

    void ShowExceptionDialog(kestrel::Exception& error) override;
    void PostLostSession() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool FindItemPath(const char16_t* path, ComponentDefStruct& item) override;
    bool FindItemPathByGuid(const char16_t* guid, ComponentDefStruct& item) override;
    bool AskYesNo(const char16_t* message) override;
    bool AskOkCancel(const char16_t* message) override;
    bool AskContinue(const char16_t* message, const char16_t* checkText, bool& checked) override;
    bool RunSaveDialog(const SaveDialogConfig& config, SaveDialogAnswer& answer) override;
    void UpdateExplorer(int pane, const char16_t* root, CQNServerConnection* connection) override;

private:
    CQNServerConnection* m_primary;  // not owned: the save holds it
    QWidget* m_parent;
};
