// CShareToExchangeDialog: the contribution of a protocol to the exchange.
#include "jobs/ui/ShareToExchangeDialog.h"

#include <mutex>

#include <QtCore/QMetaObject>
#include <QtGui/QTextCursor>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ShellOpenHelper.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "jobs/model/ExchangeUpload.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kExchangeDialogClass = u"CShareToExchangeDialog";

}  // namespace

CShareToExchangeDialog::CShareToExchangeDialog(CQNServerConnection* connection, const kestrel::WideString& protocolPath,
                                               const kestrel::WideString& host, QWidget* parent)
    : CQuillonBaseDlg(TemplateId, parent, StyleAppIcon),
      m_path(exchangeupload::ProtocolPath(protocolPath)),
      m_host(host),
      m_connection(connection) {
    setWindowTitle(QStringLiteral("Contribute To Nimbrel Protocol Exchange"));
    SetTemplateSize(350, 158);
    m_log = new QTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setGeometry(DluRect(7, 7, 336, 122));
    m_log->setAccessibleName(QStringLiteral("Progress"));
    SetDialogItemId(m_log, IDC_LOG);
    m_start = AddButton(IDC_START, QStringLiteral("Start"), DluRect(7, 137, 50, 14));
    m_ok = AddButton(IDOK, QStringLiteral("OK"), DluRect(183, 137, 50, 14), true);
    m_cancel = AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(238, 137, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(293, 137, 50, 14));
    connect(m_start, &QPushButton::clicked, this, [this] { OnStart(); });
}

// The request is let go first, which also releases its lock. The worker takes that lock when its
// copy ends, so waiting for the worker while holding it would never finish.
CShareToExchangeDialog::~CShareToExchangeDialog() {
    kestrel::guardedCatch(kExchangeDialogClass, u"~CShareToExchangeDialog", [this] {
        LetGoOfRequest();
        m_worker.stop();
    });
}

CShareToExchangeDialog* CShareToExchangeDialog::ShareToExchange(CQNServerConnection* connection,
                                                                const kestrel::WideString& protocolPath, QWidget* parent) {
    return kestrel::guarded(u"CNBExchange", u"ShareToExchange", [&]() -> CShareToExchangeDialog* {
        if (connection == nullptr || protocolPath.isEmpty()) {
            return nullptr;
        }
        const kestrel::WideString host = connection->GetNBExchangeServerHost();
        if (host.isEmpty()) {
            return nullptr;
        }
        // No owner has to delete the dialog: closing it leads to deleteLater in CloseWhenIdle or
        // OnUploadEnded. A caller that keeps the returned pointer must allow for it going away.
        auto* dialog = new CShareToExchangeDialog(connection, protocolPath, host, parent);
        dialog->Create();
        return dialog;
    });
}

bool CShareToExchangeDialog::OnInitDialog() {
    return kestrel::guarded(kExchangeDialogClass, u"OnInitDialog", [this] {
        CQuillonBaseDlg::OnInitDialog();
        // OK becomes available only through ReportProgress(1); until then the dialog is left
        // through Cancel.
        m_ok->setEnabled(false);
        kestrel::WideString server(u"Exchange server: ");
        server += m_host;
        ReportProgress(server);
        kestrel::WideString protocol(u"Upload protocol: ");
        protocol += m_path;
        ReportProgress(protocol);
        ReportProgress(kestrel::WideString(u"Press Start to proceed..."));
        ReportProgress(kestrel::WideString(u""));
        return true;
    });
}

void CShareToExchangeDialog::ReportProgress(const kestrel::WideString& text) {
    kestrel::guarded(kExchangeDialogClass, u"ReportProgress", [&] {
        // A separate cursor on the document appends at the end without moving the user's own caret
        // or selection in the log. The log's read-only state blocks user input, not this
        // insertion.
        QTextCursor end(m_log->document());
        end.movePosition(QTextCursor::End);
        end.insertText(appframe::toQString(text) + QStringLiteral("\r\n"));
    });
}

// Code 1 needs the location to have been stored already, because it goes straight on to open the
// browser at an address built from m_location.
void CShareToExchangeDialog::ReportProgress(int code) {
    kestrel::guarded(kExchangeDialogClass, u"ReportProgress", [&] {
        if (code == 1) {
            m_cancel->setEnabled(false);
            m_ok->setEnabled(true);
            ReportProgress(kestrel::WideString(u"Upload completed OK"));
            OpenBrowserToExchange();
        } else if (code == 2) {
            ReportProgress(kestrel::WideString(u"Upload error!"));
        }
    });
}

void CShareToExchangeDialog::OpenBrowserToExchange() {
    kestrel::guarded(kExchangeDialogClass, u"OpenBrowserToExchange", [&] {
        ReportProgress(kestrel::WideString(u"Opening web browser to the Nimbrel Protocol Exchange server."));
        ReportProgress(kestrel::WideString(u"Please sign in and complete your contribution."));
        const kestrel::WideString address = exchangeupload::ContributionAddress(m_host, m_location);
        CShellOpenHelper::GetInstance().OpenContentInWebBrowser(this, address.c_str(), false, false);
    });
}

// Runs on the window's thread and hands the copy to the worker. Start is not enabled again
// anywhere in the class, so one dialog makes one attempt.
void CShareToExchangeDialog::OnStart() {
    catchForWindow(kExchangeDialogClass, u"OnStart", [this] {
        const appframe::WaitCursor wait;
        LetGoOfRequest();
        auto request = std::make_shared<CExchangeUpload>(m_connection.get(), m_host, m_path,
                                                         exchangeupload::UploadCredential());
        // Set before the worker starts, so that OnUploadEnded can recognise the request by its
        // address.
        m_request = request;
        m_start->setEnabled(false);
        // The lambda holds its own share of the request, which keeps it alive through DoUpload
        // even if the dialog resets m_request meanwhile. The worker touches no widget: its results
        // stay in locals and are copied into the queued call.
        m_worker.start([this, request](std::stop_token) {
            kestrel::WideString location;
            kestrel::WideString error;
            request->DoUpload(location, error);
            // Under the request's lock: a dialog that let go of the request is not told (it may be
            // closing); the queued call is dropped should the window be gone by then.
            std::lock_guard<std::mutex> guard(request->Lock());
            // Serves only for comparison in OnUploadEnded and is not dereferenced there, as the
            // request may be gone by then.
            const CExchangeUpload* key = request.get();
            // The call is queued whether or not the request is still attached. OnUploadEnded
            // decides what to show, and a closing dialog needs this call to get itself deleted.
            QMetaObject::invokeMethod(
                this,
                [this, key, location, error] {
                    catchForWindow(kExchangeDialogClass, u"OnUploadEnded", [&] { OnUploadEnded(key, location, error); });
                },
                Qt::QueuedConnection);
        });
    });
}

// Runs on the window's thread after the copy. It settles first whether the result still concerns
// this dialog, then joins the worker, reports, and finally deletes the window if it was closed in
// the meantime.
void CShareToExchangeDialog::OnUploadEnded(const CExchangeUpload* request, const kestrel::WideString& location,
                                           const kestrel::WideString& error) {
    bool attached = false;
    // After LetGoOfRequest m_request is null or a newer request, so the addresses differ and
    // attached stays false.
    if (m_request.get() == request) {
        std::lock_guard<std::mutex> guard(m_request->Lock());
        attached = m_request->IsAttached();
    }
    // The lock taken above is already released here. The worker may still hold or want it while
    // finishing its queued call, and joining it under the lock could block for good.
    m_worker.stop();
    if (attached) {
        // Cleared before the reports, so IsUploading already answers false while they are written
        // and the browser opens.
        m_request.reset();
        if (!error.isEmpty()) {
            ReportProgress(2);
            ReportProgress(error);
        } else {
            // The location comes first, since ReportProgress(1) reads it to build the contribution
            // address.
            ReportUploadedFileLocation(location);
            ReportProgress(1);
        }
    }
    if (m_closing) {
        deleteLater();
    }
}

// Does nothing without a request, so each way of closing may call it, and the destructor may call
// it again afterwards.
void CShareToExchangeDialog::LetGoOfRequest() {
    if (m_request == nullptr) {
        return;
    }
    {
        // The inner block ends the lock before the reset below. The mutex belongs to the request,
        // and dropping the last share while it was locked would destroy it in use.
        std::lock_guard<std::mutex> guard(m_request->Lock());
        m_request->Detach();
    }
    m_request.reset();
}

// Needs LetGoOfRequest to have run, so that a late result is not shown. With a copy still running,
// m_closing makes OnUploadEnded do the deletion, which spares the window's thread from waiting for
// the copy in the destructor.
void CShareToExchangeDialog::CloseWhenIdle() {
    m_closing = true;
    // A copy still under way ends first (its end deletes the window); it is no longer shown.
    if (!m_worker.isRunning()) {
        deleteLater();
    }
}

void CShareToExchangeDialog::OnOK() {
    kestrel::guarded(kExchangeDialogClass, u"OnOK", [this] {
        LetGoOfRequest();
        CQuillonBaseDlg::OnOK();
        CloseWhenIdle();
    });
}

// Same order as OnOK: detach, let the base class close the window, and only then arrange for
// deletion, because the base call still needs the object.
void CShareToExchangeDialog::OnCancel() {
    catchForWindow(kExchangeDialogClass, u"OnCancel", [this] {
        LetGoOfRequest();
        CQuillonBaseDlg::OnCancel();
        CloseWhenIdle();
    });
}
