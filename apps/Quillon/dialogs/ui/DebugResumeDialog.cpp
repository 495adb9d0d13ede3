// CDebugResumeDialog: the break message and the runner call that resumes the job.
#include "dialogs/ui/DebugResumeDialog.h"

#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

#include "Farwire2/RunnerSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows the message of a job stopped at a debug break and resumes the job when the dialog is
// dismissed. OnOK and OnCancel both go through ResumeJob and pass on to the base class only if it
// succeeded, so a failed call leaves the dialog open for another try. The destructor then tells
// the owner, unless ForgetOwner has cleared it.
constexpr const char16_t* kClass = u"CDebugResumeDialog";

// Gives a valid, terminated text even when the string is empty and may hold no buffer.
const char16_t* unitsOf(const kestrel::WideString& text) { return text.isEmpty() ? u"" : text.c_str(); }

}  // namespace

CDebugResumeDialog::CDebugResumeDialog(CQNServerConnection* connection, const kestrel::WideString& message,
                                       const kestrel::WideString& runnerEndpoint, const kestrel::WideString& jobId,
                                       iDebugBreakOwner* owner, QWidget* parent)
    : CQuillonBaseDlg(682, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_message(message), m_endpoint(runnerEndpoint), m_jobId(jobId), m_owner(owner), m_connection(connection) {
    // Closing deletes the object, so it has to be created with new, and no pointer to it may be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Debug Break"));
    SetTemplateSize(181, 60);
    m_messageBox = new QTextEdit(this);
    m_messageBox->setReadOnly(true);
    m_messageBox->setGeometry(DluRect(7, 7, 167, 24));
    SetDialogItemId(m_messageBox, IDC_MESSAGE);
    auto* stopped = new QLabel(QStringLiteral("The debugger is currently stopped."), this);
    stopped->setGeometry(DluRect(7, 34, 167, 9));
    AddButton(IDOK, QStringLiteral("Resume"), DluRect(124, 44, 50, 14), true);
}

// The owner's callback runs guarded because an exception leaving a destructor would end the
// program.
CDebugResumeDialog::~CDebugResumeDialog() {
    kestrel::guardedCatch(kClass, u"~CDebugResumeDialog", [&] {
        if (m_owner != nullptr) {
            m_owner->DebugDialogClosed();
        }
    });
}

bool CDebugResumeDialog::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_messageBox->setPlainText(appframe::toQString(m_message));
    if (const QScreen* screen = this->screen()) {
        // Subtracting the dialog's own centre gives its top-left corner: a 1920 by 1040 area has
        // its centre at (959, 519), a 400 by 200 dialog at (199, 99), so it moves to (760, 420).
        move(screen->availableGeometry().center() - rect().center());
    }
    return true;
}

void CDebugResumeDialog::ResumeJob() {
    kestrel::guarded(kClass, u"ResumeJob", [&] {
        RemoteRunnerHolder runner(m_connection.get());
        // The endpoint is set before the call, since it decides which runner receives the status.
        runner.runner().SetEndpoint(unitsOf(m_endpoint));
        // An unreachable runner answers a status of its own instead of the one asked: the job
        // has not gone on, and the dialog must not pretend it has.
        const int status = runner->SetJobStatus(unitsOf(m_jobId), ResumedStatus);
        if (status != ResumedStatus) {
            throw kestrel::Exception(u"The job %ls could not be resumed (status %d)", unitsOf(m_jobId), status);
        }
    });
}

void CDebugResumeDialog::OnOK() {
    // The guard turns an exception from ResumeJob into false, which skips the close.
    if (kestrel::guardedCatch(kClass, u"OnOK", [&] { ResumeJob(); })) {
        CQuillonBaseDlg::OnOK();
    }
}

void CDebugResumeDialog::OnCancel() {
    if (kestrel::guardedCatch(kClass, u"OnCancel", [&] { ResumeJob(); })) {
        CQuillonBaseDlg::OnCancel();
    }
}
