// CWelcomeDlg: the server location of the first run.
#include "dialogs/ui/WelcomeDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "connection/model/ServerList.h"
#include "appframe/Text.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"

CWelcomeDlg::CWelcomeDlg(QWidget* parent) : CQuillonBaseDlg(652, parent, StyleAppIcon), m_server(u"") {
    setWindowTitle(QStringLiteral("Welcome to Quillon Client"));
    SetTemplateSize(266, 78);
    auto* text = new QLabel(
        QStringLiteral("Please enter the location of your Quillon Server. This is typically the machine from which "
                       "you installed the client. You can get this name from the Quillon Client Installation page, "
                       "or ask your administrator."),
        this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(DluRect(7, 7, 192, 40));
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(7, 54, 192, 14));
    SetDialogItemId(m_edit, IDC_SERVER);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(209, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(209, 25, 50, 14));
}

bool CWelcomeDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_edit->setFocus();
    return false;
}

void CWelcomeDlg::OnOK() {
    m_server = appframe::toWideString(m_edit->text());
    m_endpoint = u"";
    LocatorEndpointIdentity::HostAndPortToEndPoint(m_server.c_str(), m_endpoint, -1);
    // Not remembered is not fatal (it is logged): the start-up asks again through the server dialog.
    CQNServerList::CacheLocatorEndPoint(m_endpoint.c_str());
    EndDialog(IDOK);
}

void CWelcomeDlg::OnCancel() { EndDialog(IDCANCEL); }
