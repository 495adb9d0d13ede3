// COpFailureInfoDlg: the refusal notice of a move or delete.
#include "explorer/ui/OpFailureInfoDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "appframe/Text.h"
#include "explorer/model/OpFailureText.h"

// Builds and runs the notice that explains why one item could not be moved or deleted. The
// constructor lays out the controls and stores the arguments, and OnInitDialog later fills in the
// icon and message and adapts the buttons to one or several items. The button handlers leave the
// answer in m_applyToAll, which the caller reads once the dialog has closed.
COpFailureInfoDlg::COpFailureInfoDlg(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item,
                                     bool several, QWidget* parent)
    : CQuillonBaseDlg(kTemplateId, parent, 0),
      m_operation(operation),
      m_reason(reason),
      m_item(item),
      m_several(several),
      m_icon(new QLabel(this)),
      m_message(new QLabel(this)) {
    setWindowTitle(appframe::toQString(kestrel::WideString(OpFailureText::Caption)));
    SetTemplateSize(273, 82);
    m_icon->setGeometry(DluRect(7, 7, 21, 20));
    SetDialogItemId(m_icon, IDC_ICON);
    m_message->setGeometry(DluRect(36, 7, 230, 48));
    m_message->setWordWrap(true);
    // A placeholder until OnInitDialog sets the real message.
    m_message->setText(QStringLiteral("Static"));
    SetDialogItemId(m_message, IDC_MESSAGE);
    m_okToAll = AddButton(IDC_OK_TO_ALL, appframe::toQString(kestrel::WideString(OpFailureText::OkToAllText)),
                          DluRect(105, 61, 50, 14), true);
    AddButton(IDHELP, appframe::toQString(kestrel::WideString(OpFailureText::HelpText)), DluRect(216, 61, 50, 14));
    m_ok = AddButton(IDOK, appframe::toQString(kestrel::WideString(OpFailureText::OkText)), DluRect(160, 61, 50, 14), true);
    // Over one item this is the one "OK" button, and there is nothing left to silence.
    connect(m_okToAll, &QPushButton::clicked, this, [this] {
        // With a single item this stays false although the same button was pressed, so the caller
        // never takes a plain OK for "OK to All".
        m_applyToAll = m_several;
        EndDialog(IDOK);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_applyToAll = false; });
}

bool COpFailureInfoDlg::OnInitDialog() {
    if (!CQuillonBaseDlg::OnInitDialog()) {
        return false;
    }
    m_icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // The ordinary OK button is hidden and the other one takes over its text and the focus, but
    // keeps its own place and handler.
    if (!m_several) {
        m_ok->hide();
        m_okToAll->setText(appframe::toQString(kestrel::WideString(OpFailureText::OkText)));
        m_okToAll->setFocus();
    }
    m_message->setText(appframe::toQString(OpFailureText::Message(m_operation, m_reason, m_item)));
    return true;
}

void COpFailureInfoDlg::DoHelp() {
    if (OpFailureText::IsDelete(m_operation)) {
        CQuillonBaseDlg::DoHelp(0, kestrel::WideString(u""));
    } else {
        CQuillonBaseDlg::DoHelp(2, kestrel::WideString(OpFailureText::MoveHelpTopic));
    }
}
