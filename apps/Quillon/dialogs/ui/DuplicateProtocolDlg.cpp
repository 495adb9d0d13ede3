// CDuplicateProtocolDlg: the already-open notice.
#include "dialogs/ui/DuplicateProtocolDlg.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "appframe/Text.h"

CDuplicateProtocolDlg::CDuplicateProtocolDlg(const kestrel::WideString& protocolName, QWidget* parent)
    : CQuillonBaseDlg(kTemplateId, parent, StyleAppIcon),
      m_protocolName(protocolName.c_str() != nullptr ? protocolName.c_str() : u""),
      m_message(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Duplicate Protocol"));
    SetTemplateSize(220, 78);
    m_message->setReadOnly(true);
    m_message->setAccessibleName(QStringLiteral("Protocol"));
    m_message->setGeometry(DluRect(7, 7, 206, 42));
    SetDialogItemId(m_message, IDC_MESSAGE);
    QPushButton* use = AddButton(IDC_USE_OPEN_COPY, QStringLiteral("Use Open Copy"), DluRect(46, 57, 70, 14), true);
    QPushButton* fresh = AddButton(IDC_OPEN_NEW_COPY, QStringLiteral("Open New Copy"), DluRect(124, 57, 70, 14));
    connect(use, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    connect(fresh, &QPushButton::clicked, this, [this] { EndDialog(0); });
}

bool CDuplicateProtocolDlg::OnInitDialog() {
    if (!CQuillonBaseDlg::OnInitDialog()) {
        return false;
    }
    m_message->setPlainText(appframe::toQString(m_protocolName) + QStringLiteral(" is already open"));
    return true;
}

bool CDuplicateProtocolDlg::AskUseOpenCopy(const kestrel::WideString& protocolName, QWidget* parent) {
    CDuplicateProtocolDlg dialog(protocolName, parent);
    // Any answer but "Use Open Copy" opens a new copy.
    return dialog.DoModal() == IDOK;
}
