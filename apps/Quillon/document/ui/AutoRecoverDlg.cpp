// CAutoRecoverDlg: the recovery question with its texts for the number of protocols.
#include "document/ui/AutoRecoverDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include "document/model/AutoRecoverTexts.h"
#include "appframe/Text.h"

// The count is only stored here; the labels receive the unfilled format texts, and OnInitDialog
// turns these into the final sentences.
CAutoRecoverDlg::CAutoRecoverDlg(int count, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon), m_count(count) {
    setWindowTitle(QStringLiteral("Protocol Recovery"));
    SetTemplateSize(351, 92);
    // The labels are children of the dialog, so Qt deletes them with it.
    m_icon = new QLabel(this);
    m_icon->setGeometry(DluRect(8, 15, 20, 20));
    SetDialogItemId(m_icon, IDC_ICON);
    m_first = new QLabel(appframe::toQString(kestrel::WideString(CAutoRecoverTexts::FirstFormat)), this);
    m_first->setWordWrap(true);
    m_first->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_first->setGeometry(DluRect(39, 8, 305, 19));
    SetDialogItemId(m_first, IDC_FIRST_TEXT);
    m_second = new QLabel(appframe::toQString(kestrel::WideString(CAutoRecoverTexts::SecondFormat)), this);
    m_second->setWordWrap(true);
    m_second->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_second->setGeometry(DluRect(39, 30, 305, 38));
    SetDialogItemId(m_second, IDC_SECOND_TEXT);
    // The codes are the answer: CRecoveryHost::AskToRecover reads IDOK as recover and IDCANCEL as
    // discard.
    AddButton(IDOK, QStringLiteral("Yes"), DluRect(85, 71, 55, 14), true);
    AddButton(IDCANCEL, QStringLiteral("No"), DluRect(147, 71, 55, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(208, 71, 55, 14));
}

bool CAutoRecoverDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // The label was laid out in dialog units, so its height in pixels is only known from the
    // widget; the icon is drawn as a square of that side.
    const int side = m_icon->height();
    m_icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    // The controls' own texts are the formats.
    const kestrel::WideString first = appframe::toWideString(m_first->text());
    // Filling overwrites the formats, so this can be done once per dialog: a second pass would
    // take the finished sentences for formats.
    const kestrel::WideString second = appframe::toWideString(m_second->text());
    m_first->setText(appframe::toQString(CAutoRecoverTexts::FirstText(first.c_str(), m_count)));
    m_second->setText(appframe::toQString(CAutoRecoverTexts::SecondText(second.c_str(), m_count)));
    return true;
}

void CAutoRecoverDlg::DoHelp() {
    // The call without arguments supplies the base class's two-argument overload with this
    // dialog's help page.
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\ui\\dialogs\\protocol_recovery_dialog.htm"));
}
