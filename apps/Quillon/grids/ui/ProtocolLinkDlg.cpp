// CProtocolLinkDlg: the protocol, the progress message, the run-as choice and the parameter
// values of a protocol link, read from and written to the link value.
#include "grids/ui/ProtocolLinkDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/ServerConnection.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "grids/ui/ProtocolLinkPropertyGrid.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kLinkDialog = u"CProtocolLinkDlg";
const char* const kDefaultProgress = "Please wait while the document loads";

const char* linkDescription(int mode) {
    switch (mode) {
    case 3:
        return "Type a protocol name or click [...] and browse to a protocol. A non-editable preview of the work "
               "protocol's top-level parameters is provided in the list below.";
    case 4:
        return "To select the protocol, click [...] and browse to a protocol. A non-editable preview of the "
               "protocol's top-level parameters is provided in the list below.";
    default:
        return "To select the protocol, click [...] and choose a protocol name. To define values for unspecified "
               "parameters, click [...] and enter KestrelScript expressions.";
    }
}

}  // namespace

CProtocolLinkDlg::CProtocolLinkDlg(CQNServerConnection* connection, const Texts& link, const kestrel::WideString& title,
                                   int mode, ProtocolLinkServices services, QWidget* parent)
    : CQuillonBaseDlg(663, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_connection(connection),
      m_link(link),
      m_title(title),
      m_mode(mode),
      m_services(std::move(services)) {
    SetTemplateSize(320, 240);
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setBackgroundRole(QPalette::Button);
    m_description->setGeometry(DluRect(7, 7, 306, 26));
    SetDialogItemId(m_description, IDC_DESCRIPTION);
    m_name = new QLineEdit(this);
    m_name->setGeometry(DluRect(7, 38, 262, 14));
    m_name->setAccessibleName(QStringLiteral("Protocol"));
    m_name->setReadOnly(mode != 3);
    SetDialogItemId(m_name, IDC_PROTOCOL);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setGeometry(DluRect(273, 38, 18, 14));
    m_browse->setToolTip(QStringLiteral("Browse to a protocol"));
    SetDialogItemId(m_browse, IDC_BROWSE);
    m_clear = new QPushButton(QStringLiteral("\u00D7"), this);
    m_clear->setGeometry(DluRect(295, 38, 18, 14));
    m_clear->setToolTip(QStringLiteral("Clear selected protocol"));
    SetDialogItemId(m_clear, IDC_CLEAR);
    m_grid = new CProtocolLinkPropertyGrid(this);
    m_grid->setGeometry(DluRect(7, 56, 306, 118));
    m_grid->setAccessibleName(QStringLiteral("Parameters"));
    SetDialogItemId(m_grid, IDC_GRID);
    m_showProgress = new QCheckBox(QStringLiteral("&Display progress message"), this);
    m_showProgress->setGeometry(DluRect(7, 178, 306, 10));
    m_showProgress->setToolTip(QStringLiteral("Enable displaying a message while the protocol executes"));
    SetDialogItemId(m_showProgress, IDC_SHOW_PROGRESS);
    m_progress = new QLineEdit(this);
    m_progress->setGeometry(DluRect(17, 190, 296, 14));
    m_progress->setAccessibleName(QStringLiteral("Progress message"));
    m_progress->setToolTip(
        QStringLiteral("Type a brief message to display while the protocol executes. Text is rendered in HTML."));
    SetDialogItemId(m_progress, IDC_PROGRESS);
    m_anonymous = new QCheckBox(QStringLiteral("Run as &anonymous user"), this);
    m_anonymous->setGeometry(DluRect(7, 208, 306, 10));
    m_anonymous->setToolTip(QStringLiteral("Enable running the protocol with any cached web credentials that are "
                                           "available, or as the anonymous user set by your system administrator"));
    SetDialogItemId(m_anonymous, IDC_ANONYMOUS);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(155, 222, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(209, 222, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(263, 222, 50, 14));
    connect(m_showProgress, &QCheckBox::toggled, m_progress, &QWidget::setEnabled);
    connect(m_browse, &QPushButton::clicked, this, [this] { catchForWindow(kLinkDialog, u"OnBrowse", [&] { OnBrowse(); }); });
    connect(m_clear, &QPushButton::clicked, this, [this] { catchForWindow(kLinkDialog, u"OnClear", [&] { OnClear(); }); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        catchForWindow(kLinkDialog, u"OnProtocolNameKillFocus", [&] { OnProtocolNameEdited(); });
    });
}

CProtocolLinkDlg::~CProtocolLinkDlg() = default;

kestrel::WideString CProtocolLinkDlg::PositionName() const {
    switch (m_mode) {
    case 3:
        return kestrel::WideString(u"WorkProtocolDialogPosition");
    case 4:
        return kestrel::WideString(u"ProtocolFunctionDialogPosition");
    default:
        return kestrel::WideString(u"ProtocolLinkDialogPosition4");
    }
}

bool CProtocolLinkDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_title));
    m_description->setPlainText(QString::fromUtf8(linkDescription(m_mode)));
    if (m_mode == 4) {
        m_showProgress->hide();
        m_progress->hide();
    }
    m_grid->SetAllowEdit(m_mode == 2);
    AddAnchor(IDOK, 3);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDHELP, 3);
    AddAnchor(IDC_DESCRIPTION, 4);
    AddAnchor(IDC_PROTOCOL, 4);
    AddAnchor(IDC_GRID, 12);
    AddAnchor(IDC_BROWSE, 1);
    AddAnchor(IDC_CLEAR, 1);
    AddAnchor(IDC_SHOW_PROGRESS, 2);
    AddAnchor(IDC_PROGRESS, 6);
    AddAnchor(IDC_ANONYMOUS, 6);
    catchForWindow(kLinkDialog, u"OnInitDialog", [&] { ShowProtocol(); });
    LoadWindowPos(PositionName());
    return true;
}

void CProtocolLinkDlg::ReportNotFound(const kestrel::WideString& what) {
    appframe::MessageBox box(windowTitle(), QStringLiteral("Unable to find protocol on server: ") + appframe::toQString(what),
                             QMessageBox::Ok, appframe::MessageIcon::Error);
    // The name comes from a protocol file another user wrote.
    box.setTextFormat(Qt::PlainText);
    box.exec(this);
}

// The value's protocol, progress message and run-as choice into the controls, then its
// parameters into the grid: onto the protocol's own rows when it loads, else as they stand.
void CProtocolLinkDlg::ShowProtocol() {
    const protocollink::LinkFields fields = protocollink::ReadLink(m_link);
    const kestrel::WideString& protocol = fields.protocol;
    if (!protocol.isEmpty()) {
        kestrel::WideString path;
        if (protocollink::IsLaterThan(fields.version, u"200") && protocollink::IsBracedGuid(protocol)) {
            m_guid = protocol;
            if (m_services.pathOfGuid && m_services.pathOfGuid(protocol, path)) {
                m_name->setText(appframe::toQString(path));
            } else if (m_mode == 3) {
                m_guid = kestrel::WideString(u"");
            } else {
                ReportNotFound(protocol);
            }
        } else {
            m_name->setText(appframe::toQString(protocol));
            if (!m_services.guidOfPath || !m_services.guidOfPath(protocol, m_guid)) {
                m_guid = kestrel::WideString(u"");
                if (m_mode != 3) {
                    ReportNotFound(protocol);
                }
            }
        }
    }
    const bool hasMessage = protocollink::IsLaterThan(fields.version, u"100") && m_link.getSize() >= 3;
    m_showProgress->setChecked(hasMessage && fields.showProgress);
    m_progress->setText(hasMessage && !fields.message.isEmpty() ? appframe::toQString(fields.message)
                                                                : QString::fromUtf8(kDefaultProgress));
    m_progress->setEnabled(m_showProgress->isChecked());
    m_anonymous->setChecked(protocollink::IsLaterThan(fields.version, u"300") &&
                            kestrel::compareNoCase(fields.runAs.c_str(), u"Anonymous") == 0);

    Texts pairs;
    for (const protocollink::Pair& pair : fields.parameters) {
        pairs.add(pair.first);
        pairs.add(pair.second);
    }
    const kestrel::WideString path = appframe::toWideString(m_name->text());
    if (!path.isEmpty() && LoadParameterGrid(path, false)) {
        m_grid->SetParameterValues(pairs, 0, 2);
    } else if (pairs.getSize() > 0) {
        m_grid->AddParameters(pairs, 0, 2);
    }
}

bool CProtocolLinkDlg::LoadParameterGrid(const kestrel::WideString& path, bool keepValues) {
    kestrel::Ptr<kestrel::iComponentInfo> protocol;
    if (path.isEmpty() || !m_services.load || !m_services.load(path, protocol) || protocol.get() == nullptr) {
        return false;
    }
    m_protocol = protocol;
    if (!keepValues) {
        m_grid->resetContent();
    }
    m_grid->SetPropertyCollection(m_protocol->getParameterValues());
    m_grid->LoadGrid();
    // The protocol's own GUID names it in the link, whatever the explorer shows.
    kestrel::WideString guid;
    const kestrel::iProperty* own = m_protocol->getParameterValues()->find(VLT_ComponentGUID);
    if ((own != nullptr && own->getValue().findString(guid) && !guid.isEmpty()) ||
        (m_services.guidOfPath && m_services.guidOfPath(path, guid))) {
        m_guid = guid;
    }
    return true;
}

void CProtocolLinkDlg::OnBrowse() {
    if (!m_services.browse) {
        return;
    }
    const kestrel::WideString old = appframe::toWideString(m_name->text());
    kestrel::WideString chosen;
    if (!m_services.browse(old, chosen) || kestrel::compareNoCase(chosen.c_str(), old.c_str()) == 0) {
        return;
    }
    m_name->setText(appframe::toQString(chosen));
    // Values typed for parameters of the same names stay when one protocol replaces another.
    LoadParameterGrid(chosen, !old.isEmpty() && m_grid->categoryCount() > 0);
}

void CProtocolLinkDlg::OnClear() {
    m_grid->SetPropertyCollection(nullptr);
    m_grid->resetContent();
    m_protocol = nullptr;
    m_name->clear();
    m_guid = kestrel::WideString(u"");
}

void CProtocolLinkDlg::OnProtocolNameEdited() {
    const kestrel::WideString path = appframe::toWideString(m_name->text());
    if (m_mode != 3 || path.isEmpty()) {
        return;
    }
    if (!LoadParameterGrid(path, false)) {
        m_grid->SetPropertyCollection(nullptr);
        m_grid->resetContent();
        m_guid = kestrel::WideString(u"");
    }
}

bool CProtocolLinkDlg::CaptureDialogData() {
    m_link = Texts();
    // Without a known GUID the shown path names the protocol, so that OK never drops a link the
    // explorer merely does not list.
    kestrel::WideString protocol = m_guid;
    if (protocol.isEmpty()) {
        protocol = appframe::toWideString(m_name->text());
    }
    if (protocol.isEmpty()) {
        return false;
    }
    Texts pairs;
    m_grid->GetStringsFromGrid(pairs);
    std::vector<protocollink::Pair> parameters;
    for (std::uint32_t i = 0; i + 1 < pairs.getSize(); i += 2) {
        parameters.emplace_back(pairs[i], pairs[i + 1]);
    }
    m_link = protocollink::WriteLink(protocol, m_showProgress->isChecked(), appframe::toWideString(m_progress->text()),
                                     m_anonymous->isChecked(), parameters);
    return true;
}

void CProtocolLinkDlg::OnOK() {
    SaveWindowPos(PositionName());
    catchForWindow(kLinkDialog, u"OnOK", [&] {
        // An edit still open ends first, so that its text is in the grid.
        m_grid->setFocus(Qt::OtherFocusReason);
        CaptureDialogData();
        EndDialog(IDOK);
    });
}

void CProtocolLinkDlg::OnCancel() {
    SaveWindowPos(PositionName());
    CQuillonBaseDlg::OnCancel();
}

void CProtocolLinkDlg::DoHelp() {
    const char16_t* topic = m_mode == 3   ? u"user\\report\\work_protocol_dialog.htm"
                            : m_mode == 4 ? u"user\\report\\protocol_function_dialog.htm"
                                          : u"user\\report\\protocol_link_dialog.htm";
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(topic));
}

kestrel::WideString CProtocolLinkDlg::BuildLinkText(const Texts& link, const protocollink::PathOfGuid& pathOfGuid) {
    return protocollink::BuildLinkText(link, pathOfGuid);
}
