// CWsdlDlg: the newer SOAP connector's set-up over the server's WSDL loading job.
#include "browser/ui/WsdlDlg.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <chrono>
#include <thread>

#include "appframe/MessageBox.h"
#include "appframe/OwnedWorker.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "core/model/QNVisualStyle.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "Farwire2/RunnerSoap.h"
#include "grids/PropertyGridItem.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/ParkedWorkers.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ParameterCollection.h"

// Shown by LoadWsdlFile when a load is asked for while IsLoading() still holds.
const char16_t* const CWsdlDlg::kBusyText = u"Unable to load a new WSDL file while the current WSDL is loading.";
// Doubles as a marker: UpdateStatusText compares the status with this text to choose the
// informational colour, so the notice must be passed on unchanged.
const char16_t* const CWsdlDlg::kNoticeText =
    u"The WSDL information is only available for the selected port and method. To load the information for "
    u"other ports and methods click Load WSDL.";
// Extra entry of the port and method lists before a load has filled them. The selection handlers
// recognise it by its text and start a load instead of taking it as a name.
const char16_t* const CWsdlDlg::kLoadEntry = u"Load WSDL...";

namespace {

using WText = kestrel::WideString;

constexpr const char16_t* kWsdlDlgClass = u"CWsdlDlg";
constexpr const char16_t* kWsdlDlgPlacement = u"NewWsdlDlg";
constexpr const char16_t* kWsdlDlgHelp = u"user\\ui\\dialogs\\web_service_dialog.htm";
constexpr const char16_t* kRequestGroupName = u"SOAP Request";
constexpr const char16_t* kTimeoutName = u"Timeout";
constexpr const char16_t* kComponentNameName = u"Component Name";
constexpr const char16_t* kInstruction =
    u"Type a URL to a remote WSDL and click Load WSDL or click Browse to select a WSDL file on the server.";
constexpr const char16_t* kClickForHelp = u"Click on a SOAP Request Parameter in the grid to view its help.";
QColor wsdlDlgColour(QNColor colour) { return QColor(QNRed(colour), QNGreen(colour), QNBlue(colour)); }

// Text from the input fields is trimmed here, so a field holding just blanks counts as empty.
WText wsdlDlgText(const QString& text) { return appframe::toWideString(text.trimmed()); }

// Gives compareNoCase a real pointer even for a null string.
const char16_t* wsdlDlgOrEmpty(const WText& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Yields an empty string, not a null one, when the collection is null, the property is missing or
// its value has no text.
WText wsdlDlgValue(kestrel::iPropertyCollection* collection, const char16_t* name) {
    WText text(u"");
    if (const kestrel::iProperty* property = collection != nullptr ? collection->find(name) : nullptr) {
        property->getValue().getString(text);
    }
    return text.isNull() ? WText(u"") : text;
}

}  // namespace

// Builds the controls and connections; the values arrive in OnInitDialog. The request and security
// collections are created here because the later steps dereference them without a check.
CWsdlDlg::CWsdlDlg(const griddialogs::WsdlConnectorRequest& request, QWidget* parent)
    : CQuillonBaseDlg(1652, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_connection(request.connection),
      m_node(request.node),
      m_components(request.parameters),
      m_request(CParameterCollection::newInstance()),
      m_security(CParameterCollection::newInstance()) {
    setWindowTitle(QStringLiteral("WSDL"));
    SetTemplateSize(309, 333);
    auto* instruction = new QLabel(this);
    instruction->setGeometry(DluRect(7, 5, 296, 18));
    instruction->setWordWrap(true);
    SetDialogItemId(instruction, IDC_INSTRUCTION);
    m_wsdl = new QLineEdit(this);
    m_wsdl->setGeometry(DluRect(7, 25, 190, 13));
    SetDialogItemId(m_wsdl, IDC_WSDL);
    instruction->setBuddy(m_wsdl);
    AddButton(IDC_LOAD, QStringLiteral("Load WSDL"), DluRect(200, 24, 50, 14), true);
    AddButton(IDC_BROWSE, QStringLiteral("Browse..."), DluRect(253, 24, 50, 14));
    // Disabled from the start because no load runs yet; UpdateDlgControls keeps it the opposite of
    // the input controls.
    AddButton(IDC_CANCEL_LOADING, QStringLiteral("Cancel Loading"), DluRect(228, 42, 75, 14))->setEnabled(false);
    m_status = new QLabel(this);
    m_status->setGeometry(DluRect(7, 42, 216, 18));
    m_status->setWordWrap(true);
    SetDialogItemId(m_status, IDC_STATUS);
    // rows, inputs and ids run in parallel and must keep the same order. For i = 1 the caption
    // "Method Name:" sits at y 83, two units below the top of m_methodList at y 81, and the list
    // gets IDC_METHODS.
    const struct {
        const char* label;
        int y;
    } rows[] = {{"SOAP Port:", 64}, {"Method Name:", 81}, {"Namespace:", 98}, {"SOAP Endpoint:", 115}, {"SOAP Action:", 132}};
    QWidget* inputs[5] = {};
    m_portList = new QComboBox(this);
    m_methodList = new QComboBox(this);
    m_namespace = new QLineEdit(this);
    m_namespace->setReadOnly(true);
    m_endpoint = new QLineEdit(this);
    m_action = new QLineEdit(this);
    inputs[0] = m_portList;
    inputs[1] = m_methodList;
    inputs[2] = m_namespace;
    inputs[3] = m_endpoint;
    inputs[4] = m_action;
    const int ids[5] = {IDC_PORTS, IDC_METHODS, IDC_NAMESPACE, IDC_ENDPOINT, IDC_ACTION};
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(rows[i].label), this);
        caption->setGeometry(DluRect(7, rows[i].y + 2, 60, 9));
        inputs[i]->setGeometry(DluRect(70, rows[i].y, 233, 13));
        caption->setBuddy(inputs[i]);
        SetDialogItemId(inputs[i], ids[i]);
    }
    auto* gridLabel = new QLabel(QStringLiteral("SOAP Request Parameters:"), this);
    gridLabel->setGeometry(DluRect(7, 150, 150, 9));
    SetDialogItemId(gridLabel, 1821);
    m_grid = new CSingleParamPropertyGrid(0, kRequestGroupName, this);
    m_grid->setGeometry(DluRect(7, 161, 296, 88));
    SetDialogItemId(m_grid, IDC_GRID);
    // Marks the place of the help pane until OnInitDialog puts the HTML display there.
    m_helpPlace = new QLabel(this);
    m_helpPlace->setGeometry(DluRect(7, 253, 296, 52));
    SetDialogItemId(m_helpPlace, IDC_HELP_PANE);
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(7, 312, 50, 14));
    AddButton(IDOK, QStringLiteral("OK"), DluRect(199, 312, 50, 14));
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(253, 312, 50, 14));

    // The handlers run inside catchForWindow because Qt does not support exceptions that leave a
    // slot.
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_LOAD)), &QPushButton::clicked, this,
            [this] { catchForWindow(kWsdlDlgClass, u"OnBnClickedLoad", [&] { LoadWsdlFile(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_BROWSE)), &QPushButton::clicked, this,
            [this] { catchForWindow(kWsdlDlgClass, u"OnBnClickedBrowse", [&] { OnBnClickedBrowse(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_CANCEL_LOADING)), &QPushButton::clicked, this, [this] {
        catchForWindow(kWsdlDlgClass, u"OnBnClickedCancelLoading", [&] { OnBnClickedCancelLoading(); });
    });
    // activated comes from the user's choice and not from setCurrentIndex, so refilling the lists
    // in LoadPorts and LoadMethods does not call these handlers. It also comes when the current
    // entry is chosen again, which the handlers check for.
    connect(m_portList, &QComboBox::activated, this, [this](int index) {
        catchForWindow(kWsdlDlgClass, u"OnCbnSelchangePorts", [&] { OnCbnSelchangePorts(index); });
    });
    connect(m_methodList, &QComboBox::activated, this, [this](int index) {
        catchForWindow(kWsdlDlgClass, u"OnCbnSelchangeMethods", [&] { OnCbnSelchangeMethods(index); });
    });
    // Unlike activated, textChanged also follows setText, so a changed value from
    // PushValuesToControls or Browse passes through OnWsdlTextChanged as well.
    connect(m_wsdl, &QLineEdit::textChanged, this, [this](const QString& text) { OnWsdlTextChanged(text); });
}

// Does not wait for a running load: the record is detached, so it queues no more notices for this
// dialog, and the worker is parked.
CWsdlDlg::~CWsdlDlg() { abandonWorker(); }

int CWsdlDlg::AbandonedLoads() { return ParkedWorkers::Get().running(); }

WText CWsdlDlg::GetHelpTopic() const { return WText(kWsdlDlgHelp); }

kestrel::Ptr<kestrel::iPropertyCollection> CWsdlDlg::GetComponentParameters() const { return m_components; }

// Both are checked because they end at different moments: WaitForWorkerThreadToExit drops the
// worker while the record stays until its result is handled. A worker that has finished but whose
// last notice is still queued therefore counts as loading.
bool CWsdlDlg::IsLoading() const { return m_worker != nullptr || m_load != nullptr; }

WText CWsdlDlg::GetStatusText() const { return appframe::toWideString(m_status->text()); }

// Reads the component into m_data first, then fills the fields, lists and grid from it, and sets
// the enabled states last, since they depend on that data.
bool CWsdlDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kWsdlDlgClass, u"OnInitDialog", [&] {
        static_cast<QLabel*>(GetDlgItem(IDC_INSTRUCTION))->setText(appframe::toQString(WText(kInstruction)));
        if (m_components.get() != nullptr) {
            // Without this property m_timeout stays 0; text that is not a number gives 0 too.
            if (m_components->find(kTimeoutName) != nullptr) {
                m_timeout = appframe::toQString(wsdlDlgValue(m_components.get(), kTimeoutName)).toInt();
            }
            // Kept for OnOK, which asks before it upgrades an older connector.
            m_componentName = wsdlDlgValue(m_components.get(), kComponentNameName);
        }
        // Both flags are true for this first reading; LoadParams later passes false for the first
        // and its own overwriteEndpoint for the second.
        wsdldlg::GetDlgDataFromComponentParameters(m_components.get(), m_data, *m_request, *m_security, true, true);
        // The field starts as the WSDL loaded last, so loading it again unedited counts as
        // unchanged in finishLoad and keeps the endpoint.
        m_data.wsdlField = wsdlDlgText(appframe::toQString(m_data.loadedWsdl));
        PushValuesToControls();
        // Before a load just the stored names are known. A stored port "A" gives the entries "A"
        // and "Load WSDL..." with "A" selected; an empty stored name leaves its list empty. The
        // first successful load that brings ports replaces these entries.
        for (auto [list, stored] : {std::pair{m_portList, m_data.port}, std::pair{m_methodList, m_data.method}}) {
            if (!stored.isEmpty()) {
                list->addItem(appframe::toQString(stored));
                list->addItem(appframe::toQString(WText(kLoadEntry)));
                list->setCurrentIndex(0);
            }
        }
        // The grid is bound once to m_request. Later loads refill that same collection, so
        // LoadParams needs no more than another LoadGrid.
        m_grid->SetLinkNode(m_node);
        m_grid->SetPropertyCollection(m_request.get());
        m_grid->LoadGrid();
        connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            catchForWindow(kWsdlDlgClass, u"OnGridNotify", [&] { UpdateParameterHelp(m_grid->selectedItem()); });
        });
        m_help = new CHtmlDisplayCtrl(this);
        // If the display cannot start, the dialog goes on without a help pane and SetParameterHelp
        // does nothing.
        if (!m_help->OnInit(m_helpPlace)) {
            m_help = nullptr;
        }
        m_helpPlace = nullptr;
        if (m_help != nullptr) {
            SetDialogItemId(m_help, IDC_HELP_PANE);
        }
        UpdateParameterHelp(nullptr);
        UpdateDlgControls(true);
        // Has to follow UpdateDlgControls(true), which enables the Load button without looking at
        // the field.
        if (m_data.wsdlField.isEmpty()) {
            GetDlgItem(IDC_LOAD)->setEnabled(false);
        } else {
            UpdateStatusText(WText(kNoticeText));
        }
        for (int id : {IDC_LOAD, IDC_BROWSE, IDC_CANCEL_LOADING}) {
            AddAnchor(id, 1);
        }
        for (int id : {IDC_INSTRUCTION, IDC_WSDL, IDC_STATUS, IDC_PORTS, IDC_METHODS, IDC_ENDPOINT, IDC_NAMESPACE,
                       IDC_ACTION}) {
            AddAnchor(id, 4);
        }
        AddAnchor(IDC_HELP_PANE, 4 | 2);
        AddAnchor(IDC_GRID, 4 | 8);
        AddAnchor(IDHELP, 2);
        AddAnchor(IDCANCEL, 1 | 2);
        AddAnchor(IDOK, 1 | 2);
        LoadWindowPos(WText(kWsdlDlgPlacement));
    });
    return true;
}

void CWsdlDlg::OnHtmlDocumentComplete(CHtmlCtrl& /*ctrl*/) {
    // Set before the guarded step, so the page counts as loaded even if sending the help fails.
    // The general hint is then sent again, whichever row is selected.
    m_helpLoaded = true;
    catchForWindow(kWsdlDlgClass, u"OnDocumentComplete", [&] { UpdateParameterHelp(nullptr); });
}

// Takes over what the user may have typed. Port and method are not read here because the list
// handlers and the Load methods keep them in m_data. The namespace is read untrimmed from its
// read-only field.
void CWsdlDlg::GetDlgDataFromControls() {
    m_data.wsdlField = wsdlDlgText(m_wsdl->text());
    m_data.endpoint = wsdlDlgText(m_endpoint->text());
    m_data.action = wsdlDlgText(m_action->text());
    m_data.methodNamespace = appframe::toWideString(m_namespace->text());
}

// Overwrites the fields, so edits must have been read into m_data before; LoadParams does that
// with GetDlgDataFromControls. The lists are left alone.
void CWsdlDlg::PushValuesToControls() {
    m_wsdl->setText(appframe::toQString(m_data.wsdlField));
    m_namespace->setText(appframe::toQString(m_data.methodNamespace));
    m_endpoint->setText(appframe::toQString(m_data.endpoint));
    m_action->setText(appframe::toQString(m_data.action));
}

std::shared_ptr<CWsdlJobLoad> CWsdlDlg::makeLoad() {
    // Runs under the record's lock while the record is attached, so the dialog is alive: it only
    // queues the notice, which Qt drops should the dialog be gone by then.
    return std::make_shared<CWsdlJobLoad>([this](const CWsdlJobLoad& changed) {
        // The address serves purely as an identity and is not dereferenced in the queued call,
        // since the record may be gone by then. OnThreadStatusUpdated compares it with m_load.
        const CWsdlJobLoad* key = &changed;
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                catchForWindow(kWsdlDlgClass, u"OnThreadStatusUpdated", [&] { OnThreadStatusUpdated(key); });
            },
            Qt::QueuedConnection);
    });
}

// True means that a load was started, not that it succeeded; the outcome arrives through
// OnThreadStatusUpdated. The ports, service and job of the previous successful load are kept until
// a new one succeeds, so a failed load can fall back on them.
bool CWsdlDlg::LoadWsdlFile() {
    if (IsLoading()) {
        showLoadMessage(WText(kBusyText));
        return false;
    }
    GetDlgDataFromControls();
    // Emptied before the status changes below, as a leftover message would show the progress text
    // in the error colour.
    m_message = WText(u"");
    // Drops the cached definitions; after a failed load they can be looked up again through
    // m_lastJob, which is still held.
    m_definitions.Clear();
    m_load = makeLoad();
    m_worker = std::make_unique<appframe::OwnedWorker>();
    std::shared_ptr<CWsdlJobLoad> record = m_load;
    const kestrel::Ptr<CQNServerConnection> connection = m_connection;
    const WText source = m_data.wsdlField;
    const int timeout = m_timeout;
    // The worker holds the record and the connection: a detached load ends on its own.
    m_worker->start([record, connection, source, timeout](std::stop_token stop) {
        record->Run(connection.get(), source, timeout, stop);
    });
    UpdateStatusText(WText(u""));
    UpdateDlgControls(false);
    return true;
}

// Polls on the UI thread in steps of 1 ms for up to WaitForWorkerMs and does not ask the worker to
// stop; StopWorkerThread does that first. No events are handled meanwhile, so a notice queued
// during the wait is delivered later. On return m_worker is null in either case, but m_load is
// still set for the caller.
bool CWsdlDlg::WaitForWorkerThreadToExit() {
    if (!m_worker) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitForWorkerMs);
    while (m_worker->isRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_worker->isRunning()) {
        // Still in a server call: it is left to end on its own; it tells this dialog nothing more
        // and still releases its job.
        abandonWorker();
        return false;
    }
    m_worker.reset();
    return true;
}

// Detaches before asking for the stop, so the ending load no longer notifies the dialog. Parking
// hands the worker over instead of destroying it here. m_load is deliberately left set:
// StopWorkerThread and OnThreadStatusUpdated still use the record afterwards, and OnOK and
// OnCancel reset it themselves.
void CWsdlDlg::abandonWorker() {
    if (m_load) {
        m_load->Detach();
    }
    if (m_worker) {
        m_worker->requestStop();
        ParkedWorkers::Get().park(std::move(m_worker));
    }
    m_worker.reset();
}

// Ends in one of two ways. If the worker stops in time, m_load stays and its queued last notice
// finishes the load through OnThreadStatusUpdated. If the 5000 ms pass, the load is finished here
// as cancelled.
void CWsdlDlg::StopWorkerThread() {
    if (!m_worker) {
        return;
    }
    appframe::WaitCursor wait;
    m_worker->requestStop();
    if (!WaitForWorkerThreadToExit()) {
        // Given up: the notice it would have sent is shown here.
        m_load->Detach();
        m_message = WText(wsdljob::kCancelledText);
        finishLoad(CWsdlJobLoad::Cancelled);
    }
}

void CWsdlDlg::ReleaseLastSuccessfulJob() {
    if (m_lastJob.isEmpty()) {
        return;
    }
    const WText job = m_lastJob;
    // Cleared before the server call, so a release that fails is not tried again with the same
    // job.
    m_lastJob = WText(u"");
    kestrel::guardedCatch(kWsdlDlgClass, u"ReleaseLastSuccessfulJob", [&] {
        RemoteRunnerHolder runner(m_connection.get());
        runner.runner().ReleaseJob(job.c_str());
    });
}

// Acts on the record's state at this moment, not on the state when the notice was queued. If
// notices for Running and Loaded are both waiting and the record is already Loaded, the first one
// finishes the load and the second finds m_load null and returns.
void CWsdlDlg::OnThreadStatusUpdated(const CWsdlJobLoad* load) {
    if (!m_load || load != m_load.get()) {
        return;  // a notice of a load given up or handled since
    }
    const int state = m_load->GetState();
    switch (state) {
    case CWsdlJobLoad::Starting:
        UpdateStatusText(WText(u"Initializing"));
        break;
    case CWsdlJobLoad::Running: {
        const WText text = m_load->GetStatusText();
        UpdateStatusText(text.isEmpty() ? WText(wsdljob::kLoadingText) : text);
        break;
    }
    case CWsdlJobLoad::Loaded:
    case CWsdlJobLoad::Failed:
    case CWsdlJobLoad::Cancelled:
        // Even if this wait runs out and the worker is parked, the results can be read, because
        // the dialog still shares the record.
        WaitForWorkerThreadToExit();
        m_message = m_load->GetMessage();
        // Success alone replaces the results. The old job is released before its name is
        // overwritten, as nothing else here remembers it. After a failure or a cancel the old job,
        // ports and service stay in use.
        if (state == CWsdlJobLoad::Loaded) {
            ReleaseLastSuccessfulJob();
            m_lastJob = m_load->GetRunningJob();
            m_ports = m_load->GetPorts();
            m_service = m_load->GetService();
        }
        finishLoad(state);
        break;
    default:
        break;
    }
}

void CWsdlDlg::finishLoad(int state) {
    // The record and worker go first, so IsLoading() is false while the controls are refreshed and
    // OK can be enabled again. That is why the state comes as a parameter.
    m_load.reset();
    m_worker.reset();
    if (state == CWsdlJobLoad::Loaded) {
        // Decides whether the definition's endpoint may replace the one in the dialog. With
        // "A.wsdl" loaded before, "a.wsdl" counts as the same and the user's endpoint stays, while
        // "B.wsdl" counts as changed.
        const bool changed =
            kestrel::compareNoCase(wsdlDlgOrEmpty(m_data.loadedWsdl), wsdlDlgOrEmpty(m_data.wsdlField)) != 0;
        // The field still names the WSDL just loaded, because it was disabled during the load.
        m_data.loadedWsdl = m_data.wsdlField;
        m_message = WText(u"");
        LoadDlgControls(changed);
        UpdateDlgControls(true);
        UpdateStatusText(WText(u""));
        return;
    }
    // Rebuilds from the last successful load with the endpoint kept. If there was none, m_ports is
    // empty and the lists keep their entries.
    LoadDlgControls(false);
    UpdateDlgControls(true);
    // A cancel is told in the status line alone; a failure may also open a message box.
    if (state == CWsdlJobLoad::Cancelled) {
        UpdateStatusText(WText(wsdljob::kCancelledText));
        return;
    }
    UpdateStatusText(WText(wsdljob::kErrorText));
    if (!m_message.isEmpty()) {
        showLoadMessage(m_message);
    }
}

// The order matters: the methods come from the port selected in the list, the parameters from the
// chosen port and method, and the fields are written last because LoadParams first reads them
// back.
void CWsdlDlg::LoadDlgControls(bool overwriteEndpoint) {
    LoadPorts();
    LoadMethods();
    LoadParams(overwriteEndpoint);
    PushValuesToControls();
}

// Keeps the earlier port if it is still offered, else takes the first. With ports A and B, "B"
// selects index 1, while an earlier "C" falls back to index 0 and m_data.port becomes "A". Returns
// whether the port changed; without ports it changes nothing and returns false.
bool CWsdlDlg::LoadPorts() {
    if (m_ports.empty()) {
        return false;
    }
    const WText previous = m_data.port;
    m_portList->clear();
    int selected = 0;
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        // Entries are added in the order of m_ports, since LoadMethods uses the list's index to
        // look up the port's methods.
        m_portList->addItem(appframe::toQString(m_ports[i].first));
        if (m_ports[i].first == previous) {
            selected = static_cast<int>(i);
        }
    }
    m_portList->setCurrentIndex(selected);
    m_data.port = m_ports[static_cast<std::size_t>(selected)].first;
    return !(m_data.port == previous);
}

// Works like LoadPorts, on the methods of the selected port. It relies on the port list having
// been rebuilt from the present m_ports, which LoadDlgControls ensures by calling LoadPorts first.
bool CWsdlDlg::LoadMethods() {
    if (m_ports.empty() || m_portList->currentIndex() < 0) {
        return false;
    }
    const WText previous = m_data.method;
    const std::vector<WText>& methods = m_ports[static_cast<std::size_t>(m_portList->currentIndex())].second;
    m_methodList->clear();
    int selected = 0;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        m_methodList->addItem(appframe::toQString(methods[i]));
        if (methods[i] == previous) {
            selected = static_cast<int>(i);
        }
    }
    // A port without methods leaves nothing selected and empties m_data.method.
    m_methodList->setCurrentIndex(methods.empty() ? -1 : selected);
    m_data.method = methods.empty() ? WText(u"") : methods[static_cast<std::size_t>(selected)];
    return !(m_data.method == previous);
}

// Brings the definition of the chosen port and method into m_data, the request and the grid. Typed
// values are read first so that they are in m_data before the merge. Without a definition the
// present m_components is read again. The fields are not updated here; the callers follow with
// PushValuesToControls.
void CWsdlDlg::LoadParams(bool overwriteEndpoint) {
    GetDlgDataFromControls();
    const kestrel::Ptr<kestrel::iComponentInfo> definition =
        m_definitions.Find(m_connection.get(), m_lastJob, m_service, m_data.port, m_data.method);
    if (definition.get() != nullptr) {
        // A copy, so that the cached definition stays as the server made it.
        kestrel::Ptr<CParameterCollection> copy(CParameterCollection::newInstance());
        copy->assignFrom(definition->getParameterValues(), true);
        // From here on OK writes into this copy and not into the collection handed in, so the
        // caller has to take the result from GetComponentParameters().
        m_components = kestrel::Ptr<kestrel::iPropertyCollection>(copy.get());
    }
    wsdldlg::GetDlgDataFromComponentParameters(m_components.get(), m_data, *m_request, *m_security, false,
                                               overwriteEndpoint);
    m_grid->LoadGrid();
    UpdateParameterHelp(nullptr);
}

// False while a load runs, true otherwise. The namespace is not listed because it is read-only
// anyway. OK needs both the enabled state and data that OkAllowed accepts.
void CWsdlDlg::UpdateDlgControls(bool enabled) {
    for (int id : {IDC_LOAD, IDC_BROWSE, IDC_WSDL, IDC_PORTS, IDC_METHODS, IDC_ENDPOINT, IDC_ACTION, IDC_GRID}) {
        GetDlgItem(id)->setEnabled(enabled);
    }
    GetDlgItem(IDC_CANCEL_LOADING)->setEnabled(!enabled);
    GetDlgItem(IDOK)->setEnabled(enabled && wsdldlg::OkAllowed(m_data));
}

// Checks IsLoading() so that a text change cannot re-enable OK during a load.
void CWsdlDlg::UpdateOkButton() { GetDlgItem(IDOK)->setEnabled(!IsLoading() && wsdldlg::OkAllowed(m_data)); }

// The colour depends on m_message as well as on the text: a message gives the error colour
// whatever the text, so callers set or clear it beforehand.
void CWsdlDlg::UpdateStatusText(const WText& text) {
    m_status->setText(appframe::toQString(text));
    QPalette colours = m_status->palette();
    // Taken from the dialog, as the label's own palette may still hold the colour of an earlier
    // error or notice.
    QColor colour = palette().color(QPalette::WindowText);
    if (!m_message.isEmpty()) {
        colour = wsdlDlgColour(QNVisualStyle::Get().errorColor);
    } else if (text == WText(kNoticeText)) {
        colour = wsdlDlgColour(QNVisualStyle::Get().infoColor);
    }
    colours.setColor(QPalette::WindowText, colour);
    m_status->setPalette(colours);
}

// Keeps m_data and the buttons in step with the field. Typing two blanks gives an empty wsdlField,
// so Load is disabled.
void CWsdlDlg::OnWsdlTextChanged(const QString& text) {
    m_data.wsdlField = wsdlDlgText(text);
    GetDlgItem(IDC_LOAD)->setEnabled(!m_data.wsdlField.isEmpty());
    UpdateOkButton();
}

// A new port changes the methods and then the parameters, so they are reloaded in that order. The
// endpoint is not overwritten, since the WSDL is the same.
void CWsdlDlg::OnCbnSelchangePorts(int index) {
    const WText entry = appframe::toWideString(m_portList->itemText(index));
    if (entry == WText(kLoadEntry)) {
        LoadWsdlFile();
        return;
    }
    if (entry == m_data.port) {
        return;
    }
    m_data.port = entry;
    LoadMethods();
    LoadParams(false);
    PushValuesToControls();
}

// The port stays, so just the parameters are loaded again for the new method.
void CWsdlDlg::OnCbnSelchangeMethods(int index) {
    const WText entry = appframe::toWideString(m_methodList->itemText(index));
    if (entry == WText(kLoadEntry)) {
        LoadWsdlFile();
        return;
    }
    if (entry == m_data.method) {
        return;
    }
    m_data.method = entry;
    LoadParams(false);
    PushValuesToControls();
}

void CWsdlDlg::OnBnClickedBrowse() {
    griddialogs::FileChoiceRequest request;
    request.connection = m_connection.get();
    request.kind = rowhandlers::FileChoice::Sources;
    request.title = WText(u"Select WSDL");
    request.single = true;
    // The server reads the WSDL itself: a file of this machine would have to be uploaded first.
    request.serverOnly = true;
    request.startLocation = wsdlDlgText(m_wsdl->text());
    if (!request.startLocation.isEmpty()) {
        request.selection.add(request.startLocation);
    }
    griddialogs::FileChoiceResult result;
    // A cancelled or empty choice leaves the field and the loaded data as they were.
    if (!griddialogs::GetGridDialogProvider().ChooseServerFiles(request, result) || result.paths.getSize() == 0) {
        return;
    }
    m_data.wsdlField = wsdlDlgText(appframe::toQString(result.paths[0]));
    m_wsdl->setText(appframe::toQString(m_data.wsdlField));
    // The chosen file is loaded at once, without a click on Load WSDL.
    LoadWsdlFile();
}

void CWsdlDlg::OnBnClickedCancelLoading() { StopWorkerThread(); }

// A null item stands for no particular row: it gives the general hint, or an empty text when the
// grid has no categories.
void CWsdlDlg::UpdateParameterHelp(grids::PropertyGridItem* item) {
    if (item == nullptr) {
        const bool anyRow = m_grid->categoryCount() > 0;
        SetParameterHelp(anyRow ? WText(kClickForHelp) : WText(u""));
        return;
    }
    kestrel::iProperty* property = m_grid->FindProperty(item);
    // Falls back on the row's caption as the property name when the grid knows no property for the
    // item.
    if (property == nullptr) {
        property = m_request->find(appframe::toWideString(item->caption()).c_str());
    }
    auto* parameter =
        property != nullptr ? static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag())) : nullptr;
    // A row that is not a parameter leaves the help shown before.
    if (parameter == nullptr) {
        return;
    }
    SetParameterHelp(WText(parameter->getHelp() != nullptr ? parameter->getHelp() : u""));
}

void CWsdlDlg::SetParameterHelp(const WText& text) {
    // The help comes from a definition the server made out of someone else's WSDL: the display
    // shows it through the sanitizer, as every help.
    if (m_help != nullptr) {
        m_help->UpdateTemplateHelp(text);
    }
}

// exec runs its own event loop, so queued notices can arrive while the box is open. finishLoad
// therefore calls this last, with the load already cleared.
void CWsdlDlg::showLoadMessage(const WText& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::None)
        .exec(this);
}

void CWsdlDlg::OnOK() {
    if (wsdldlg::IsOlderConnector(m_componentName)) {
        const appframe::MessageBoxAnswer answer =
            appframe::MessageBox(QString(), appframe::toQString(WText(wsdldlg::kUpgradeQuestion)),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 appframe::MessageIcon::Question)
                .exec(this);
        // No and Cancel both return to the dialog with nothing stopped or written.
        if (answer.button != QMessageBox::Yes) {
            return;
        }
    }
    // A failure of these steps is reported and keeps the dialog open: closing with OK would hand
    // the caller a half-written set-up.
    const bool done = catchForWindow(kWsdlDlgClass, u"OnOK", [&] {
        // After the bounded wait, the detaching and the reset make an already queued notice find
        // no load and do nothing. The job is released after that, once no more definitions are
        // needed from it. The fields are then read before the write-back so that the last edits
        // are included.
        StopWorkerThread();
        abandonWorker();
        m_load.reset();
        ReleaseLastSuccessfulJob();
        GetDlgDataFromControls();
        if (m_components.get() != nullptr) {
            wsdldlg::WriteBackToComponent(*m_components, m_data, *m_request, *m_security);
        }
        SaveWindowPos(WText(kWsdlDlgPlacement));
    });
    if (done) {
        CQuillonBaseDlg::OnOK();
    }
}

// Winds down the load and the job as OnOK does but does not write to the component. The result of
// the guarded steps is ignored, so a failure there does not keep the dialog open.
void CWsdlDlg::OnCancel() {
    catchForWindow(kWsdlDlgClass, u"OnCancel", [&] {
        StopWorkerThread();
        abandonWorker();
        m_load.reset();
        ReleaseLastSuccessfulJob();
        SaveWindowPos(WText(kWsdlDlgPlacement));
    });
    CQuillonBaseDlg::OnCancel();
}
