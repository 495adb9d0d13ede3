// CShareToExchangeDialog: "Contribute To Nimbrel Protocol Exchange", the modeless dialog that copies
// a protocol of the server's database to the exchange server on a worker and then opens the
// exchange's contribution page in the web browser.
#pragma once

#include <memory>

#include "appframe/OwnedWorker.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CExchangeUpload;
class CQNServerConnection;
class QPushButton;
class QTextEdit;

// Start (1084) begins the copy and is disabled; its end shows "Upload completed OK", enables OK,
// disables Cancel and opens the contribution page, or shows "Upload error!" and the error's lines.
// Closing the dialog at any time lets go of the copy: its end is then shown nowhere. The window
// goes once no copy of it runs any more (the worker is joined before the dialog is destroyed).
class CShareToExchangeDialog : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int TemplateId = 681;
    static constexpr int IDC_START = 1084;
    static constexpr int IDC_LOG = 1083;

    CShareToExchangeDialog(CQNServerConnection* connection, const kestrel::WideString& protocolPath,
                           const kestrel::WideString& host, QWidget* parent);
    ~CShareToExchangeDialog() override;

    // "Contribute to Exchange...": the dialog for the database path on the primary server, shown
    // modeless; nothing without a connection, a path or an exchange server named by the server.
    // Errors pass on. The dialog deletes itself once closed.
    static CShareToExchangeDialog* ShareToExchange(CQNServerConnection* connection,
                                                   const kestrel::WideString& protocolPath, QWidget* parent);

    void ReportProgress(const kestrel::WideString& text);
    // 1 completed, 2 failed; other codes nothing.
    void ReportProgress(int code);
    void ReportUploadedFileLocation(const kestrel::WideString& location) { m_location = location; }
    void OpenBrowserToExchange();
    void OnStart();
    void OnOK() override;
    void OnCancel() override;
    int GetHelpKind() const override { return 2; }
    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(u"user\\prots\\export_prots.htm"); }

    QTextEdit* GetLog() const { return m_log; }
    // Whether a copy is under way for this dialog.
    bool IsUploading() const { return m_request != nullptr; }

protected:
    bool OnInitDialog() override;

private:
    void LetGoOfRequest();
    void OnUploadEnded(const CExchangeUpload* request, const kestrel::WideString& location,
                       const kestrel::WideString& error);
    void CloseWhenIdle();

    kestrel::WideString m_path;
    kestrel::WideString m_host;
    kestrel::Ptr<CQNServerConnection> m_connection;
    kestrel::WideString m_location;
    std::shared_ptr<CExchangeUpload> m_request;
    QTextEdit* m_log = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_closing = false;
    // Last: joined before anything it uses goes.
    appframe::OwnedWorker m_worker;
};
