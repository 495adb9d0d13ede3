// CModelessShowErrors: the last error, the stack, the record view at the failing record and "Locate Error".
#include "dialogs/ui/ModelessShowErrors.h"

#include <QtCore/QUrl>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "dialogs/model/RecordViewAddress.h"
#include "dialogs/ui/ShowErrors.h"
#include "connection/model/ServerConnection.h"
#include "core/model/WyvNetDocServices.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "webview/BrowserView.h"

namespace {

// Shows a run's errors in a modeless window that folds between a short form and a full one. The
// messages are put in once, when the dialog is initialised, while the record page is loaded anew
// on each expansion. The window and its document refer to each other: the destructor reports back
// unless DetachDocument has cut the link, and every use of the document tests for null. "Locate
// Error" is passed on to the document, which also decides whether the button is enabled.
constexpr const char16_t* kClass = u"CModelessShowErrors";

}  // namespace

// Document and profile are held as plain pointers and not owned. A document that goes first must
// call DetachDocument, or the destructor would call into a dead object.
CModelessShowErrors::CModelessShowErrors(iRunErrorsDocument* document, const char16_t* caption,
                                         std::vector<kestrel::WideString> messages, QWidget* parent,
                                         webview::BrowserProfile* profile)
    : CQuillonBaseDlg(173, parent, StyleAppIcon), m_document(document), m_messages(std::move(messages)),
      m_caption(caption != nullptr ? caption : u""), m_profile(profile) {
    // Closing deletes the window, so it has to be created with new, and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Run Errors"));
    SetTemplateSize(263, 397);
    auto* lastLabel = new QLabel(QStringLiteral("Last error:"), this);
    lastLabel->setGeometry(DluRect(7, 7, 100, 9));
    m_lastError = CreateErrorTextBox(this, IDC_LAST_ERROR, DluRect(7, 18, 249, 40));
    // There is nothing to accept here, so OK carries the cancel id and shares OnCancel with the
    // other ways of closing.
    AddButton(IDCANCEL, QStringLiteral("OK"), DluRect(7, 64, 50, 14), true);
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(61, 64, 50, 14));
    m_locate = AddButton(IDC_LOCATE_ERROR, QStringLiteral("Locate Error"), DluRect(115, 64, 60, 14));
    connect(m_locate, &QPushButton::clicked, this, [this] { OnLocateError(); });
    m_details = AddButton(IDC_DETAILS, QStringLiteral("<<No Details"), DluRect(196, 64, 60, 14));
    connect(m_details, &QPushButton::clicked, this, [this] { OnRunDetails(); });
    m_stackLabel = new QLabel(QStringLiteral("Error Stack:"), this);
    m_stackLabel->setGeometry(DluRect(7, 86, 100, 9));
    SetDialogItemId(m_stackLabel, IDC_STACK_LABEL);
    m_errorStack = CreateErrorTextBox(this, IDC_ERROR_STACK, DluRect(7, 97, 249, 110));
    auto* recordLabel = new QLabel(QStringLiteral("Last Data Record:"), this);
    recordLabel->setGeometry(DluRect(7, 213, 100, 9));
    SetDialogItemId(recordLabel, IDC_RECORD_LABEL);
    // This widget stays hidden and only marks the place: ShowLastErrorControl gives its geometry
    // to the record view.
    m_recordPlace = new QWidget(this);
    m_recordPlace->setGeometry(DluRect(7, 224, 249, 166));
    SetDialogItemId(m_recordPlace, IDC_RECORD_PLACE);
    m_recordPlace->hide();
}

CModelessShowErrors::~CModelessShowErrors() {
    kestrel::guardedCatch(kClass, u"~CModelessShowErrors", [&] {
        if (m_document != nullptr) {
            m_document->SetErrorsDestroyed();
        }
    });
}

bool CModelessShowErrors::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    kestrel::guardedCatch(kClass, u"OnInitDialog", [&] {
        setWindowTitle(appframe::toQString(m_caption));
        if (!m_messages.empty()) {
            // The first message counts as the last error. It also heads the stack: "A" and "B"
            // show "A" above and "A", "B" on separate lines below. With no messages both boxes
            // stay blank.
            m_lastError->setPlainText(appframe::toQString(m_messages.front()));
            QString stack;
            for (const kestrel::WideString& message : m_messages) {
                stack += appframe::toQString(message) + QStringLiteral("\r\n");
            }
            m_errorStack->setPlainText(stack);
        }
        // The full size must be noted before the window is folded, since each later expansion
        // returns to these two numbers.
        m_fullWidth = width();
        m_fullHeight = height();
        // m_detailsShown starts as true, so this first toggle folds the window and loads no record
        // page.
        OnRunDetails();
        UpdateLocateError();
        m_details->setFocus();
    });
    return true;
}

void CModelessShowErrors::OnRunDetails() {
    kestrel::guardedCatch(kClass, u"OnRunDetails", [&] {
        if (m_detailsShown) {
            m_details->setText(QStringLiteral("Details>>"));
            // Cut just above the stack's label: the last error and the buttons stay.
            setMinimumSize(0, 0);
            // The minimum is dropped first because it could hold the window taller than the cut.
            // In template units the buttons end at 64 + 14 = 78 and the label starts at 86, so the
            // cut falls between them.
            resize(m_fullWidth, m_stackLabel->y());
            m_detailsShown = false;
        } else {
            m_details->setText(QStringLiteral("<<No Details"));
            ShowLastErrorControl();
            resize(m_fullWidth, m_fullHeight);
            m_detailsShown = true;
        }
    });
}

// Makes the view at most once, but builds the address and loads it on every call. Without a
// profile there is no view, yet the address is still kept for GetRecordAddress. With no primary
// connection it throws before the address changes.
void CModelessShowErrors::ShowLastErrorControl() {
    kestrel::guarded(kClass, u"ShowLastErrorControl", [&] {
        if (m_recordView == nullptr && m_profile != nullptr) {
            m_recordView = new webview::BrowserView(*m_profile, this);
            m_recordView->setGeometry(m_recordPlace->geometry());
            m_recordView->setObjectName(QStringLiteral("RecordView"));
            // A child added to a window already on screen stays hidden until it is shown
            // explicitly.
            m_recordView->show();
        }
        CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
        if (primary == nullptr) {
            throw kestrel::Exception(u"There is no primary server connection");
        }
        const kestrel::WideString jobId = m_document != nullptr ? m_document->GetRunJobId() : kestrel::WideString(u"");
        m_recordAddress = appframe::toQString(
            RecordViewAddress::Build(primary->GetRootAddress(), primary->GetUserName(), jobId));
        if (m_recordView != nullptr) {
            // The address was encoded already: the view must not encode it again.
            m_recordView->load(QUrl(m_recordAddress, QUrl::StrictMode));
        }
    });
}

void CModelessShowErrors::OnLocateError() {
    kestrel::guardedCatch(kClass, u"OnLocateError", [&] {
        if (m_document != nullptr) {
            m_document->LocateError();
        }
    });
}

// Without a document the button is disabled. The state is only sampled, at initialisation and on
// activation, so it does not follow the document in between.
void CModelessShowErrors::UpdateLocateError() {
    kestrel::guardedCatch(kClass, u"OnUpdateDeepestError",
                          [&] { m_locate->setEnabled(m_document != nullptr && m_document->CanLocateError()); });
}

void CModelessShowErrors::changeEvent(QEvent* event) {
    // The button's state follows the active documents: brought up to date whenever the list is
    // activated again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The change event arrives on losing activation as well as on gaining it; the
        // isActiveWindow test lets only the gain through.
        UpdateLocateError();
    }
    CQuillonBaseDlg::changeEvent(event);
}

void CModelessShowErrors::OnCancel() {
    // OK, Escape and the close box: the list goes away (and deletes itself).
    CQuillonBaseDlg::OnCancel();
}
