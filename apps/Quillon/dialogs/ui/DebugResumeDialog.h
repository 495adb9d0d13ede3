// CDebugResumeDialog: the window of a job stopped at a debug break; closing it in any way lets the job go on.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class QTextEdit;

// The console pane that opened the dialog, told when it goes so that the next break can open one.
class iDebugBreakOwner {
public:
    virtual ~iDebugBreakOwner() = default;
    virtual void DebugDialogClosed() = 0;
};

// "Resume", Escape and the close box all tell the runner that the job continues (status 2), then
// the dialog goes away and deletes itself. When the runner cannot be told, the failure is logged and
// the dialog stays open, as the job stays stopped on the server.
class CDebugResumeDialog : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_MESSAGE = 1083;
    static constexpr int ResumedStatus = 2;

    CDebugResumeDialog(CQNServerConnection* connection, const kestrel::WideString& message,
                       const kestrel::WideString& runnerEndpoint, const kestrel::WideString& jobId,
                       iDebugBreakOwner* owner, QWidget* parent = nullptr);
    ~CDebugResumeDialog() override;

    void OnOK() override;
    void OnCancel() override;
    // Throws when the runner cannot be told.
    void ResumeJob();
    // The owner goes before the dialog: it is told nothing when the dialog closes.
    void ForgetOwner() { m_owner = nullptr; }

protected:
    bool OnInitDialog() override;

private:
    QTextEdit* m_messageBox;
    kestrel::WideString m_message;
    kestrel::WideString m_endpoint;
    kestrel::WideString m_jobId;
    iDebugBreakOwner* m_owner;
    kestrel::Ptr<CQNServerConnection> m_connection;
};
