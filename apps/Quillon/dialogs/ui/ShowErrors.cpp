// CShowErrors: the last error, the stack, and the toggle between them.
#include "dialogs/ui/ShowErrors.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CShowErrors";

}  // namespace

QPlainTextEdit* CreateErrorTextBox(QWidget* parent, int id, const QRect& rect) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setGeometry(rect);
    SetDialogItemId(box, id);
    return box;
}

CShowErrors::CShowErrors(std::vector<kestrel::WideString> messages, const char16_t* caption, QWidget* parent)
    : CQuillonBaseDlg(163, parent, StyleAppIcon), m_messages(std::move(messages)), m_caption(caption) {
    setWindowTitle(QStringLiteral("Run Errors"));
    SetTemplateSize(300, 186);
    auto* lastLabel = new QLabel(QStringLiteral("Last error:"), this);
    lastLabel->setGeometry(DluRect(7, 7, 100, 9));
    m_lastError = CreateErrorTextBox(this, IDC_LAST_ERROR, DluRect(7, 18, 220, 44));
    AddButton(IDOK, QStringLiteral("OK"), DluRect(235, 7, 58, 14), true);
    m_details = AddButton(IDC_DETAILS, QStringLiteral("<<No Details"), DluRect(235, 25, 58, 14));
    connect(m_details, &QPushButton::clicked, this, [this] { OnRunDetails(); });
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(235, 43, 58, 14));
    m_stackLabel = new QLabel(QStringLiteral("Error stack:"), this);
    m_stackLabel->setGeometry(DluRect(7, 70, 100, 9));
    SetDialogItemId(m_stackLabel, IDC_STACK_LABEL);
    m_errorStack = CreateErrorTextBox(this, IDC_ERROR_STACK, DluRect(7, 81, 286, 98));
}

bool CShowErrors::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    const bool done = kestrel::guardedCatch(kClass, u"OnInitDialog", [&] {
        // Shown over the start-up: there is no splash window in this program to take down first.
        if (m_caption != nullptr) {
            setWindowTitle(appframe::toQString(m_caption));
        }
        if (!m_messages.empty()) {
            m_lastErrorText = appframe::toQString(m_messages.front());
            m_lastError->setPlainText(m_lastErrorText);
            for (const kestrel::WideString& message : m_messages) {
                m_errorStackText += appframe::toQString(message) + QStringLiteral("\r\n");
            }
            m_errorStack->setPlainText(m_errorStackText);
        }
        m_fullWidth = width();
        m_fullHeight = height();
        OnRunDetails();
    });
    return done;
}

void CShowErrors::OnRunDetails() {
    kestrel::guardedCatch(kClass, u"OnRunDetails", [&] {
        if (m_detailsShown) {
            m_details->setText(QStringLiteral("Details>>"));
            // Cut just above the stack's label: the last error and the buttons stay.
            resize(m_fullWidth, m_stackLabel->y());
            m_detailsShown = false;
        } else {
            m_details->setText(QStringLiteral("<<No Details"));
            resize(m_fullWidth, m_fullHeight);
            m_detailsShown = true;
        }
    });
}
