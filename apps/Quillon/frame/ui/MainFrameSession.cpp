// CMainFrame: the lost-session message and the change of log-on of the primary server.
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include "frame/model/LostSessionHandler.h"
#include "frame/ui/MainFramePrivate.h"
#include "frame/model/MainFrameRules.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Runs the renewed log-on after a lost session of the primary server, which is the one at index 0.
// OnInvalidSession creates a handler and its host at first use and lets the handler decide the
// steps; the host answers its questions by way of the frame and the connection. The log-on itself
// comes back to OnUserName, which asks for the user. Closing the frame and running again are
// queued, so they start from the event loop and not inside the handler. An empty server list
// throws.
kestrel::Ptr<CQNServerConnection> sessionConnection() {
    CQNServerList& servers = CQNServerList::GetInstance();
    if (servers.GetCount() == 0) {
        throw kestrel::InvalidIndexException(0, -1);
    }
    return servers.GetServerConnection(0);
}

}  // namespace

// The re-log-on's questions and posts, answered by the frame.
class CMainFrameSessionHost : public iLostSessionHost {
public:
    explicit CMainFrameSessionHost(CMainFrame& frame) : m_frame(frame) {}

    void MarkPrimarySessionLost() override { sessionConnection()->SetState(CQNServerConnection::StateSessionLost); }
    void ShowLogOn() override { m_frame.OnUserName(true); }
    bool IsPrimaryLoggedOn() override { return sessionConnection()->GetState() == CQNServerConnection::StateLoggedOn; }
    int GetModifiedDocCount() override { return m_frame.GetModifiedDocCount(); }
    void MarkAllDocsUnmodified() override { m_frame.MarkAllDocsUnmodified(); }
    // Anything but Yes, including a box closed without a choice, counts as no.
    bool AskYesNo(const kestrel::WideString& question) override {
        return appframe::MessageBox(QString(), appframe::toQString(question), QMessageBox::Yes | QMessageBox::No,
                                    appframe::MessageIcon::Error)
                   .exec(&m_frame)
                   .button == QMessageBox::Yes;
    }
    void PostClose() override {
        // The queued call runs after the current handler has returned, so the frame is not closed
        // beneath it. The QPointer becomes null if the frame is destroyed in the meantime.
        QMetaObject::invokeMethod(&m_frame, [frame = QPointer<CMainFrame>(&m_frame)] {
            if (frame != nullptr) {
                frame->close();
            }
        }, Qt::QueuedConnection);
    }
    void PostRunAgain() override {
        // Queued so that OnInvalidSession starts afresh from the event loop and does not nest in
        // the Handle call that asked for it.
        QMetaObject::invokeMethod(&m_frame, [frame = QPointer<CMainFrame>(&m_frame)] {
            if (frame != nullptr) {
                frame->OnInvalidSession();
            }
        }, Qt::QueuedConnection);
    }
    void ReportFailure(kestrel::Exception& error, const char16_t* method) override { error.catchClass(u"CMainFrame", method); }

private:
    CMainFrame& m_frame;
};

int CMainFrame::OnInvalidSession() {
    // Made once and kept, so later losses meet the same handler and whatever state it holds. The
    // host is created first because the handler takes a reference to it.
    if (!d->m_lostSession) {
        d->m_sessionHost = std::make_unique<CMainFrameSessionHost>(*this);
        d->m_lostSession = std::make_unique<CLostSessionHandler>(*d->m_sessionHost);
    }
    return d->m_lostSession->Handle();
}

void CMainFrame::OnUserName(bool expired) {
    kestrel::guardedCatch(u"CMainFrame", u"OnUserName", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = sessionConnection();
        // A server that needs no authentication has no user to change, so no dialog appears.
        if (primary.get() == nullptr || !primary->RequiresAuthentication()) {
            return;
        }
        // After an expired session the dialog gets the notice text and true; for a change the user
        // asked for it gets null and false.
        GetAsker().ChangeLoginUser(expired ? MainFrameRules::kSessionExpiredNotice : nullptr, expired);
    });
}
