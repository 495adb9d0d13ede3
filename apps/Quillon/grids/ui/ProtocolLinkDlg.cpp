// CProtocolLinkDlg: the protocol, the progress message, the run-as choice and the parameter
// values of a protocol link, read from and written to the link value.
#include "grids/ui/ProtocolLinkDlg.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/ServerConnection.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "grids/model/WSResultSpecGUI.h"
#include "grids/ui/ProtocolLinkPropertyGrid.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Every guard wrapper in this file is given this name together with the name of the method it
// runs.
constexpr const char16_t* kLinkDialog = u"CProtocolLinkDlg";
// Fills the message box when the link carries no message. The text is put there even while the
// check box is off, so CaptureDialogData passes it to WriteLink together with a false flag.
const char* const kDefaultProgress = "Please wait while the document loads";

// Mode 2 and any unlisted mode fall to the default text. The results are string literals, so the
// pointer stays valid for the whole run; the caller decodes them as UTF-8.
const char* linkDescription(int mode) {
    switch (mode) {
    case 1:
        return "Type a value for each parameter listed. These values will be used to fill out the protocol URL along "
               "with other settings from this dialog.";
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

// Builds the controls only. The link given here stays untouched in m_link until OnInitDialog calls
// ShowProtocol, which spreads it over the controls; CaptureDialogData later goes the other way and
// replaces m_link with what the controls hold. The mode is fixed for the life of the dialog and
// decides which controls exist, what can be edited and how the protocol is named in the link.
CProtocolLinkDlg::CProtocolLinkDlg(CQNServerConnection* connection, const Texts& link, const kestrel::WideString& title,
                                   int mode, ProtocolLinkServices services, QWidget* parent)
    : CQuillonBaseDlg(663, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_connection(connection),
      m_link(link),
      m_title(title),
      m_mode(mode),
      m_services(std::move(services)) {
    // The extra height in mode 1 makes room for the results and URL groups. The button row moves
    // with it: 344 + 14 = 358 of 364 units in mode 1, 222 + 14 = 236 of 240 otherwise.
    SetTemplateSize(320, mode == 1 ? 364 : 240);
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setBackgroundRole(QPalette::Button);
    m_description->setGeometry(DluRect(7, 7, 306, 26));
    SetDialogItemId(m_description, IDC_DESCRIPTION);
    m_name = new QLineEdit(this);
    m_name->setGeometry(DluRect(7, 38, 262, 14));
    m_name->setAccessibleName(QStringLiteral("Protocol"));
    // Only mode 3 lets the user type a name. Elsewhere the text changes just through ShowProtocol,
    // OnBrowse and OnClear, which is why OnProtocolNameEdited ignores the other modes.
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
    const int buttonsTop = mode == 1 ? 344 : 222;
    AddButton(IDOK, QStringLiteral("OK"), DluRect(155, buttonsTop, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(209, buttonsTop, 50, 14), mode == 1);
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(263, buttonsTop, 50, 14));
    // The result and URL controls exist in mode 1 alone. In other modes their pointers are not set
    // up here, so the methods using them test for null first.
    if (mode == 1) {
        CreateResultControls();
    }
    // This follows later changes of the check box only. QCheckBox emits toggled when the state
    // really changes, so ShowProtocol also sets the enabled state itself.
    connect(m_showProgress, &QCheckBox::toggled, m_progress, &QWidget::setEnabled);
    connect(m_browse, &QPushButton::clicked, this, [this] { catchForWindow(kLinkDialog, u"OnBrowse", [&] { OnBrowse(); }); });
    connect(m_clear, &QPushButton::clicked, this, [this] { catchForWindow(kLinkDialog, u"OnClear", [&] { OnClear(); }); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        catchForWindow(kLinkDialog, u"OnProtocolNameKillFocus", [&] { OnProtocolNameEdited(); });
    });
}

CProtocolLinkDlg::~CProtocolLinkDlg() = default;

// Each mode remembers its own window position, so the taller mode 1 layout does not disturb the
// others. LoadWindowPos and both SaveWindowPos calls must use this same name, or a saved position
// is not found again.
kestrel::WideString CProtocolLinkDlg::PositionName() const {
    switch (m_mode) {
    case 1:
        return kestrel::WideString(u"CreateProtocolLinkDialogPosition");
    case 3:
        return kestrel::WideString(u"WorkProtocolDialogPosition");
    case 4:
        return kestrel::WideString(u"ProtocolFunctionDialogPosition");
    default:
        return kestrel::WideString(u"ProtocolLinkDialogPosition4");
    }
}

// Order matters here. The title is set before ShowProtocol because ReportNotFound uses it as the
// caption of its message box, and the grid learns whether it is editable and how it treats values
// before any rows are loaded. The URL timer starts last, since each refresh rewrites m_link from
// the controls and would lose the incoming link if it ran before ShowProtocol had read it.
bool CProtocolLinkDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_title));
    m_description->setPlainText(QString::fromUtf8(linkDescription(m_mode)));
    if (m_mode == 4) {
        m_showProgress->hide();
        m_progress->hide();
    }
    // Modes 3 and 4 show the parameters as a preview, in line with their description texts; modes
    // 1 and 2 let the user enter values.
    m_grid->SetAllowEdit(m_mode == 1 || m_mode == 2);
    m_grid->SetPlainValues(m_mode == 1);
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
    // These ids belong to controls made by CreateResultControls, so they are anchored only in the
    // mode that calls it.
    if (m_mode == 1) {
        for (int id : {IDC_TEST_LINK, IDC_COPY}) {
            AddAnchor(id, 3);
        }
        for (int id : {2040, 1720, IDC_RESULTS_FORMAT, IDC_DATA_RESULTS, IDC_FILE_NAME,
                       IDC_URL}) {
            AddAnchor(id, 6);
        }
        for (int id : {IDC_ALL_RESULTS, IDC_DATA_RESULT, IDC_FILE_RESULT, IDC_RUN_IN_TESSARY}) {
            AddAnchor(id, 2);
        }
        AddAnchor(IDC_REDIRECTED, 3);
        // Nothing is returned: the user copies or tests the URL and closes.
        GetDlgItem(IDOK)->hide();
        if (auto* close = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))) {
            close->setText(QStringLiteral("Close"));
        }
        m_browse->hide();
        m_clear->hide();
        // With the two buttons hidden the name box takes over their space: 7 + 306 = 313, the same
        // right edge the clear button had at 295 + 18.
        m_name->setGeometry(DluRect(7, 38, 306, 14));
    }
    catchForWindow(kLinkDialog, u"OnInitDialog", [&] { ShowProtocol(); });
    LoadWindowPos(PositionName());
    // The timer exists only in mode 1. The single shot fills the URL box as soon as the event loop
    // runs instead of after a full interval; a direct call here could find the box not yet
    // visible, and OnUpdateURLDisplay would then do nothing.
    if (m_urlTimer != nullptr) {
        m_urlTimer->start(kUrlRefreshMs);
        QTimer::singleShot(0, this, [this] { OnUpdateURLDisplay(); });
    }
    return true;
}

// The results group and the URL group of mode 1, below the run-as choice.
void CProtocolLinkDlg::CreateResultControls() {
    auto* results = new QGroupBox(QStringLiteral("Results"), this);
    results->setGeometry(DluRect(7, 222, 306, 74));
    SetDialogItemId(results, 1720);
    m_resultMode = new QButtonGroup(this);
    const struct {
        int id;
        const char* text;
        const char* tip;
    } modes[] = {
        {IDC_ALL_RESULTS, "Show All Results",
         "Set a mode where all protocol results are included in the service response, using the specified format"},
        {IDC_DATA_RESULT, "Show Data Result",
         "Set a mode where a specific protocol data result is streamed back as the service response"},
        {IDC_FILE_RESULT, "Show File Result",
         "Set a mode where a specific protocol result file is returned as the service response."},
        {IDC_RUN_IN_TESSARY, "Run in Tessary", ""},
    };
    int row = 0;
    // The position in the table becomes the button id, 0 to 3, and ChosenResults hands that id on
    // as the result mode. Reordering the entries would therefore change the meaning of the choice,
    // and the fixed ids 1 and 3 used elsewhere would point at the wrong buttons. Rows start at
    // 234, 249, 264 and 279, so the first three line up with the format, data result and file
    // controls placed at 233, 248 and 263.
    for (const auto& mode : modes) {
        auto* radio = new QRadioButton(QString::fromUtf8(mode.text), this);
        radio->setGeometry(DluRect(14, 234 + 15 * row, 100, 12));
        radio->setToolTip(QString::fromUtf8(mode.tip));
        SetDialogItemId(radio, mode.id);
        m_resultMode->addButton(radio, row);
        ++row;
    }
    m_resultMode->button(0)->setChecked(true);
    m_resultsFormat = new QComboBox(this);
    m_resultsFormat->addItems({QStringLiteral("HTML"), QStringLiteral("XML"), QStringLiteral("JSON"), QStringLiteral("Text")});
    m_resultsFormat->setGeometry(DluRect(120, 233, 80, 13));
    m_resultsFormat->setAccessibleName(QStringLiteral("Results format"));
    m_resultsFormat->setToolTip(QStringLiteral("Set the format in which the protocol results are written in the response"));
    SetDialogItemId(m_resultsFormat, IDC_RESULTS_FORMAT);
    m_dataResults = new QComboBox(this);
    m_dataResults->addItem(QStringLiteral("-Default-"));
    m_dataResults->setGeometry(DluRect(120, 248, 186, 13));
    m_dataResults->setAccessibleName(QStringLiteral("Data result"));
    m_dataResults->setToolTip(QStringLiteral("Specify which data result is returned as the service response.\n"
                                             "The '-Default-' value uses the first or only data result."));
    SetDialogItemId(m_dataResults, IDC_DATA_RESULTS);
    m_fileName = new QLineEdit(this);
    m_fileName->setGeometry(DluRect(120, 263, 120, 13));
    m_fileName->setAccessibleName(QStringLiteral("Result file"));
    m_fileName->setToolTip(QStringLiteral(
        "(Optional) Specify which result file is returned as the service response.\nLeave blank to use the first or "
        "only result file.\nA partial name match is supported.\nA regular expression is also valid, e.g. /\\.pdf$/\n"
        "Or even a series of regular expressions, attempted in the order given,\n    e.g. /\\.pdf$/,/\\.html?$/,/.+/"));
    SetDialogItemId(m_fileName, IDC_FILE_NAME);
    m_redirected = new QCheckBox(QStringLiteral("Redirected"), this);
    m_redirected->setGeometry(DluRect(246, 264, 62, 12));
    m_redirected->setToolTip(QStringLiteral(
        "When set, the service response is redirected to the location of the result file.\nThis is most useful for an "
        "HTML file containing relative links or images, but with no HTML <base> defined."));
    SetDialogItemId(m_redirected, IDC_REDIRECTED);

    auto* urlGroup = new QGroupBox(QStringLiteral("URL"), this);
    urlGroup->setGeometry(DluRect(7, 298, 306, 42));
    SetDialogItemId(urlGroup, 2040);
    m_url = new QPlainTextEdit(this);
    m_url->setReadOnly(true);
    m_url->setGeometry(DluRect(12, 308, 296, 28));
    m_url->setAccessibleName(QStringLiteral("URL"));
    m_url->setToolTip(QStringLiteral("The full URL to the protocol web service, based on the selected options"));
    SetDialogItemId(m_url, IDC_URL);
    QPushButton* test = AddButton(IDC_TEST_LINK, QStringLiteral("Test Link"), DluRect(7, 344, 56, 14));
    test->setToolTip(QStringLiteral("Test the protocol link in the default browser"));
    QPushButton* copy = AddButton(IDC_COPY, QStringLiteral("Copy to Clipboard"), DluRect(67, 344, 72, 14));
    copy->setToolTip(QStringLiteral("Copy the protocol URL to the clipboard"));
    connect(test, &QPushButton::clicked, this, [this] { catchForWindow(kLinkDialog, u"OnTestLink", [&] { OnTestLink(); }); });
    connect(copy, &QPushButton::clicked, this,
            [this] { catchForWindow(kLinkDialog, u"OnCopyToClipboard", [&] { OnCopyToClipboard(); }); });
    // idClicked comes from clicks, not from setChecked, so checking button 0 above does not run
    // UpdateResultControls.
    connect(m_resultMode, &QButtonGroup::idClicked, this, [this] { UpdateResultControls(); });
    m_urlTimer = new QTimer(this);
    connect(m_urlTimer, &QTimer::timeout, this, [this] { OnUpdateURLDisplay(); });
}

// Neither the progress message nor the run-as choice applies to a run in Tessary.
void CProtocolLinkDlg::UpdateResultControls() {
    const bool tessary = m_resultMode->checkedId() == 3;
    m_showProgress->setEnabled(!tessary);
    m_anonymous->setEnabled(!tessary);
}

// The protocol's data results offered after "-Default-"; with none, showing a data result is not
// possible.
void CProtocolLinkDlg::LoadDataResults() {
    if (m_dataResults == nullptr || m_protocol.get() == nullptr) {
        return;
    }
    CWSResultSpecGUI spec;
    spec.LoadResultSpecFromPropList(m_protocol->getParameterValues());
    m_dataResults->clear();
    m_dataResults->addItem(QStringLiteral("-Default-"));
    for (std::uint32_t i = 0; i < spec.GetNumExportDataItems(); ++i) {
        m_dataResults->addItem(appframe::toQString(spec.GetExportDataItemName(i)));
    }
    // The single explanatory entry sits at index 0 and the radio button is disabled, so
    // ChosenResults cannot take that text for the name of a result. A later protocol that has data
    // results enables the button again.
    const bool none = spec.GetNumExportDataItems() == 0;
    m_resultMode->button(1)->setEnabled(!none);
    if (none) {
        m_dataResults->clear();
        m_dataResults->addItem(QStringLiteral("Protocol defines no data results"));
        m_dataResults->setCurrentIndex(0);
    }
}

// Outside mode 1 this returns a default LinkResults. Qt reports -1 when no button or list entry is
// chosen; both cases are turned into 0, the first entry.
protocollink::LinkResults CProtocolLinkDlg::ChosenResults() const {
    protocollink::LinkResults results;
    if (m_resultMode == nullptr) {
        return results;
    }
    results.mode = m_resultMode->checkedId() < 0 ? 0 : m_resultMode->checkedId();
    results.formatIndex = m_resultsFormat->currentIndex() < 0 ? 0 : m_resultsFormat->currentIndex();
    // Only a data result after "-Default-" is named; the box's only text when the protocol has none
    // names nothing either.
    if (m_resultMode->button(1)->isEnabled() && m_dataResults->currentIndex() > 0) {
        results.dataResult = appframe::toWideString(m_dataResults->currentText());
    }
    results.fileName = appframe::toWideString(m_fileName->text());
    results.redirected = m_redirected->isChecked();
    return results;
}

// Takes a fresh capture of the controls on each call, so m_link changes as a side effect. The url
// is emptied first: a caller that gets false because no protocol is named also gets an empty text.
// Without a connection, root and session stay empty and BuildLinkUrl works with that.
bool CProtocolLinkDlg::GetLinkText(kestrel::WideString& url) {
    return kestrel::guarded(kLinkDialog, u"GetLinkText", [&] {
        url = kestrel::WideString(u"");
        if (!CaptureDialogData()) {
            return false;
        }
        kestrel::WideString root;
        kestrel::WideString session;
        if (m_connection.get() != nullptr) {
            root = m_connection->GetWebRootAddress();
            m_connection->GetSessionID(session);
        }
        return protocollink::BuildLinkUrl(m_link, root, session, ChosenResults(), url);
    });
}

// Driven by the timer, so edits in the grid or any control show up without each of them having to
// signal a change. It skips the work while the box is not visible.
void CProtocolLinkDlg::OnUpdateURLDisplay() {
    if (m_url == nullptr || !m_url->isVisible()) {
        return;
    }
    kestrel::WideString url;
    // Stays false unless GetLinkText returns true, so a refresh that fails clears the box instead
    // of leaving an outdated URL. Clearing m_lastUrl too makes the next good URL count as new,
    // even if it equals the one shown before.
    bool made = false;
    kestrel::guardedCatch(kLinkDialog, u"OnUpdateURLDisplay", [&] { made = GetLinkText(url); });
    if (!made) {
        m_url->clear();
        m_lastUrl = kestrel::WideString(u"");
        return;
    }
    // Setting the text resets the cursor and selection of the box. Doing so on every tick would
    // undo a selection the user is making, so an unchanged URL is left alone.
    if (!(url == m_lastUrl)) {
        m_lastUrl = url;
        m_url->setPlainText(appframe::toQString(url));
    }
}

// Builds the URL at the moment of the click instead of reading the box, so a change made since the
// last timer tick is included. OnCopyToClipboard does the same.
void CProtocolLinkDlg::OnTestLink() {
    kestrel::WideString url;
    if (GetLinkText(url)) {
        QDesktopServices::openUrl(QUrl(appframe::toQString(url)));
    }
}

void CProtocolLinkDlg::OnCopyToClipboard() {
    kestrel::WideString url;
    if (!GetLinkText(url)) {
        return;
    }
    QGuiApplication::clipboard()->setText(appframe::toQString(url));
    // The callbacks in m_services are optional; each one is tested before it is called.
    if (m_services.showStatus) {
        m_services.showStatus(QStringLiteral("Protocol Link written to clipboard"));
    }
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
        // A protocol counts as a GUID only when the link's version is later than 200 and the text
        // is a braced GUID; anything else is taken as a path. The version tests below work the
        // same way, with "100" for the message and "300" for the run-as choice.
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
            // When the path has no known GUID, the text stays in the name box and m_guid is
            // emptied, so CaptureDialogData falls back to the path.
            if (!m_services.guidOfPath || !m_services.guidOfPath(protocol, m_guid)) {
                m_guid = kestrel::WideString(u"");
                if (m_mode != 3) {
                    ReportNotFound(protocol);
                }
            }
        }
    }
    // A link with fewer than three entries has no message to read: the box is left unticked and
    // the default text is shown.
    const bool hasMessage = protocollink::IsLaterThan(fields.version, u"100") && m_link.getSize() >= 3;
    m_showProgress->setChecked(hasMessage && fields.showProgress);
    m_progress->setText(hasMessage && !fields.message.isEmpty() ? appframe::toQString(fields.message)
                                                                : QString::fromUtf8(kDefaultProgress));
    // Needed because setChecked(false) on a box that is already unticked emits no toggled signal,
    // which would leave the message box enabled.
    m_progress->setEnabled(m_showProgress->isChecked());
    m_anonymous->setChecked(protocollink::IsLaterThan(fields.version, u"300") &&
                            kestrel::compareNoCase(fields.runAs.c_str(), u"Anonymous") == 0);

    // Flattens the parameters to name, value, name, value, the same layout CaptureDialogData reads
    // back from the grid.
    Texts pairs;
    for (const protocollink::Pair& pair : fields.parameters) {
        pairs.add(pair.first);
        pairs.add(pair.second);
    }
    const kestrel::WideString path = appframe::toWideString(m_name->text());
    // When the protocol loads, its own parameters make the rows and the link only supplies values.
    // When it does not, the link's pairs become the rows, so they are not lost when the dialog
    // captures the grid again.
    if (!path.isEmpty() && LoadParameterGrid(path, false)) {
        m_grid->SetParameterValues(pairs, 0, 2);
    } else if (pairs.getSize() > 0) {
        m_grid->AddParameters(pairs, 0, 2);
    }
}

// Loads the protocol at path and makes it the current one. Returns false before changing anything,
// so after a failure the grid, m_protocol and m_guid are as they were and the caller decides what
// to clear. With keepValues the grid is not reset before the new collection is set.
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
    LoadDataResults();
    // The protocol's own GUID names it in the link, whatever the explorer shows.
    kestrel::WideString guid;
    const kestrel::iProperty* own = m_protocol->getParameterValues()->find(VLT_ComponentGUID);
    // The protocol's own GUID is tried first, and the lookup by path runs only if that is missing
    // or empty. If both fail, m_guid keeps its previous value.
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
    // A cancelled browse, or choosing the same path again with different upper or lower case,
    // leaves the dialog and the typed values untouched.
    if (!m_services.browse(old, chosen) || kestrel::compareNoCase(chosen.c_str(), old.c_str()) == 0) {
        return;
    }
    m_name->setText(appframe::toQString(chosen));
    // Values typed for parameters of the same names stay when one protocol replaces another.
    LoadParameterGrid(chosen, !old.isEmpty() && m_grid->categoryCount() > 0);
}

// Detaches the grid from the parameter collection before m_protocol lets go of the component that
// supplied it. With both the name and m_guid empty, a following capture finds no protocol, so OK
// leaves an empty link.
void CProtocolLinkDlg::OnClear() {
    m_grid->SetPropertyCollection(nullptr);
    m_grid->resetContent();
    m_protocol = nullptr;
    m_name->clear();
    m_guid = kestrel::WideString(u"");
}

// A typed name that cannot be loaded leaves the text in place but empties the rows and the GUID,
// so that those of the previous protocol are not stored with it. CaptureDialogData then uses the
// typed path.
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

// Replaces m_link with the state of the controls and returns false, with m_link empty, when no
// protocol is named. OnOK calls it once, while in mode 1 the URL refresh, test and copy call it
// through GetLinkText.
bool CProtocolLinkDlg::CaptureDialogData() {
    m_link = Texts();
    // Without a known GUID the shown path names the protocol, so that OK never drops a link the
    // explorer merely does not list.
    // Mode 1 names the protocol by the path it shows.
    kestrel::WideString protocol = m_mode == 1 ? kestrel::WideString(u"") : m_guid;
    if (protocol.isEmpty()) {
        protocol = appframe::toWideString(m_name->text());
    }
    if (protocol.isEmpty()) {
        return false;
    }
    Texts pairs;
    m_grid->GetStringsFromGrid(pairs);
    std::vector<protocollink::Pair> parameters;
    // Writing i + 1 on the left keeps the unsigned arithmetic from wrapping on an empty list and
    // skips a name without a value: five strings give the pairs 0-1 and 2-3, and the fifth is
    // ignored.
    for (std::uint32_t i = 0; i + 1 < pairs.getSize(); i += 2) {
        parameters.emplace_back(pairs[i], pairs[i + 1]);
    }
    m_link = protocollink::WriteLink(protocol, m_showProgress->isChecked(), appframe::toWideString(m_progress->text()),
                                     m_anonymous->isChecked(), parameters);
    return true;
}

// The result of the capture is not tested: OK with no protocol closes the dialog with an empty
// link, which is how a cleared link is returned. EndDialog comes last, so an exception during the
// capture skips it.
void CProtocolLinkDlg::OnOK() {
    SaveWindowPos(PositionName());
    catchForWindow(kLinkDialog, u"OnOK", [&] {
        // An edit still open ends first, so that its text is in the grid.
        m_grid->setFocus(Qt::OtherFocusReason);
        CaptureDialogData();
        EndDialog(IDOK);
    });
}

// In mode 1 this is the visible Close button, so the position has to be saved here as well as in
// OnOK.
void CProtocolLinkDlg::OnCancel() {
    SaveWindowPos(PositionName());
    CQuillonBaseDlg::OnCancel();
}

// Mode 2 and any unlisted mode share the last topic, as they share the default description and
// position name.
void CProtocolLinkDlg::DoHelp() {
    const char16_t* topic = m_mode == 1   ? u"user\\ui\\dialogs\\create_protocol_link_dialog.htm"
                            : m_mode == 3 ? u"user\\report\\work_protocol_dialog.htm"
                            : m_mode == 4 ? u"user\\report\\protocol_function_dialog.htm"
                                          : u"user\\report\\protocol_link_dialog.htm";
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(topic));
}

kestrel::WideString CProtocolLinkDlg::BuildLinkText(const Texts& link, const protocollink::PathOfGuid& pathOfGuid) {
    return protocollink::BuildLinkText(link, pathOfGuid);
}
