// CWsdlBuilderDlg: the older SOAP connector's set-up from a WSDL loaded on a loader thread.
#include "grids/ui/WsdlBuilderDlg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "appframe/MessageBox.h"
#include "appframe/OwnedWorker.h"
#include "appframe/Text.h"
#include "core/model/RegistryKeys.h"
#include "dialogs/model/WsdlParamMapper.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/FileDialogs.h"
#include "grids/model/GridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/ParkedWorkers.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "lists/ui/WsdlListCtrl.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/Settings.h"

// Shown by Load and Browse while LoaderState is anything but Idle; one load at a time is the rule
// of this dialog.
const char16_t* const CWsdlBuilderDlg::kBusyText = u"Unable to load new WSDL file while current file is loading";
// Set as the error of a fresh record on Cancel Loading, so a cancelled load reaches the user on
// the same path as a failed one.
const char16_t* const CWsdlBuilderDlg::kCancelledText = u"Loading cancelled";

namespace {

constexpr const char16_t* kWsdlBuilderClass = u"CWsdlBuilderDlg";
constexpr const char16_t* kBuilderPlacement = u"WSDLDialog";
constexpr const char16_t* kBuilderHelp = u"user\\ui\\dialogs\\wsdl_dialog.htm";

using BuilderText = kestrel::WideString;

BuilderText textOf(const QLineEdit* edit) { return appframe::toWideString(edit->text()); }

// Goes through QString for its trimmed(), which drops white space at both ends and leaves inner
// blanks of a path alone.
BuilderText trimmed(const BuilderText& text) { return appframe::toWideString(appframe::toQString(text).trimmed()); }

// Reads the folder that rememberFolder stores under the same section and name. A missing or empty
// setting falls back to the current directory.
QString initialFolder() {
    zqSettingValue value;
    const BuilderText key = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options");
    if (zqSettings::GetValue(key.c_str(), u"FileDialogInitDir", value) && !value.text.empty()) {
        return QString::fromStdU16String(value.text);
    }
    return QDir::currentPath();
}

void rememberFolder(const QString& chosenFile) {
    const BuilderText key = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options");
    // Stores the folder and not the file, as an absolute path, so the next browse does not depend
    // on the current directory of that time.
    zqSettings::SetValue(key.c_str(), u"FileDialogInitDir",
                         zqSettingValue::ofText(QFileInfo(chosenFile).absolutePath().toStdU16String()));
}

QLineEdit* labelledEdit(QWidget* dialog, const QString& label, const QRect& labelRect, const QRect& editRect,
                        int id) {
    auto* caption = new QLabel(label, dialog);
    caption->setGeometry(labelRect);
    auto* edit = new QLineEdit(dialog);
    edit->setGeometry(editRect);
    caption->setBuddy(edit);
    SetDialogItemId(edit, id);
    return edit;
}

}  // namespace

// Builds the controls and takes over the request's fields; nothing is loaded before OnInitDialog.
// The grid and the parameter mapper both work on m_inputs, the collection GetResult hands out at
// the end.
CWsdlBuilderDlg::CWsdlBuilderDlg(const griddialogs::SoapConnectorRequest& request, QWidget* parent)
    : CQuillonBaseDlg(627, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_fields(request.fields),
      m_node(request.node),
      m_page(request.page),
      m_hasZippedWsdl(request.hasZippedWsdl),
      m_zippedWsdl(request.zippedWsdl),
      m_inputs(CParameterCollection::newInstance()) {
    // A request without inputs leaves the new collection empty, so the rest of the dialog can
    // count on m_inputs being there.
    if (request.inputs != nullptr) {
        m_inputs->assignFrom(request.inputs, true);
    }
    setWindowTitle(QStringLiteral("WSDL"));
    SetTemplateSize(304, 324);
    m_path = labelledEdit(this, QStringLiteral("Path to the WSDL file:"), DluRect(7, 7, 180, 9), DluRect(7, 18, 180, 13),
                          IDC_WSDL_PATH);
    AddButton(IDC_LOAD, QStringLiteral("Load WSDL"), DluRect(192, 17, 50, 14));
    AddButton(IDC_BROWSE, QStringLiteral("Browse..."), DluRect(247, 17, 50, 14));
    AddButton(IDC_CANCEL_LOADING, QStringLiteral("Cancel Loading"), DluRect(222, 35, 75, 14))->setEnabled(false);
    m_status = new QLabel(this);
    m_status->setGeometry(DluRect(7, 37, 210, 9));
    SetDialogItemId(m_status, IDC_STATUS);
    auto* methodLabel = new QLabel(QStringLiteral("Method Name:"), this);
    methodLabel->setGeometry(DluRect(7, 52, 60, 9));
    m_methods = new QComboBox(this);
    m_methods->setGeometry(DluRect(70, 50, 227, 13));
    methodLabel->setBuddy(m_methods);
    SetDialogItemId(m_methods, IDC_METHODS);
    m_endpoint = labelledEdit(this, QStringLiteral("Endpoint:"), DluRect(7, 70, 60, 9), DluRect(70, 68, 227, 13),
                              IDC_ENDPOINT);
    m_namespace = labelledEdit(this, QStringLiteral("Namespace:"), DluRect(7, 88, 60, 9), DluRect(70, 86, 227, 13),
                               IDC_NAMESPACE);
    m_action = labelledEdit(this, QStringLiteral("Action:"), DluRect(7, 106, 60, 9), DluRect(70, 104, 227, 13),
                            IDC_ACTION);
    auto* inputsLabel = new QLabel(QStringLiteral("Map Input Parameters:"), this);
    inputsLabel->setGeometry(DluRect(7, 122, 150, 9));
    m_grid = new CSingleParamPropertyGrid(m_page, VLT_Soap_ParameterNames, this);
    m_grid->setGeometry(DluRect(7, 133, 290, 90));
    SetDialogItemId(m_grid, IDC_GRID);
    auto* returnsLabel = new QLabel(QStringLiteral("Map Return Parameters:"), this);
    returnsLabel->setGeometry(DluRect(7, 227, 150, 9));
    SetDialogItemId(returnsLabel, 1838);
    m_returns = new CWsdlListCtrl(this);
    m_returns->setGeometry(DluRect(7, 238, 290, 60));
    returnsLabel->setBuddy(m_returns);
    SetDialogItemId(m_returns, IDC_RETURNS);
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(7, 303, 50, 14));
    AddButton(IDOK, QStringLiteral("OK"), DluRect(193, 303, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(247, 303, 50, 14));

    // Each button handler runs inside catchForWindow, because an exception must not travel out of
    // a slot into Qt's event loop. The handler's name goes along for the report.
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_LOAD)), &QPushButton::clicked, this,
            [this] { catchForWindow(kWsdlBuilderClass, u"OnBnClickedLoad", [&] { OnBnClickedLoad(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_BROWSE)), &QPushButton::clicked, this,
            [this] { catchForWindow(kWsdlBuilderClass, u"OnBnClickedBrowse", [&] { OnBnClickedBrowse(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_CANCEL_LOADING)), &QPushButton::clicked, this, [this] {
        catchForWindow(kWsdlBuilderClass, u"OnBnClickedCancelLoading", [&] { OnBnClickedCancelLoading(); });
    });
    // The activated signal comes from the user's choice only, not from setCurrentIndex. That is
    // why LoadMethods can fill and select without setting off the handler, which would reset the
    // saved mapping. It also comes when the same entry is picked again.
    connect(m_methods, &QComboBox::activated, this, [this](int index) {
        catchForWindow(kWsdlBuilderClass, u"OnCbnSelchangeWsdlmethods", [&] { OnCbnSelchangeWsdlmethods(index); });
    });
    connect(m_path, &QLineEdit::textChanged, this,
            [this](const QString& text) { GetDlgItem(IDC_LOAD)->setEnabled(!text.isEmpty()); });
}

// The record must be detached before the dialog goes, since its callback holds this dialog's
// pointer.
CWsdlBuilderDlg::~CWsdlBuilderDlg() { abandonLoader(); }

// The number comes from the shared ParkedWorkers and is not tied to one dialog.
int CWsdlBuilderDlg::AbandonedLoaders() { return ParkedWorkers::Get().running(); }

BuilderText CWsdlBuilderDlg::GetHelpTopic() const { return BuilderText(kBuilderHelp); }

// Before the first load there is no record, which counts as Idle.
CWsdlLoad::State CWsdlBuilderDlg::LoaderState() const { return m_load ? m_load->GetState() : CWsdlLoad::Idle; }

// Shows the saved set-up first and then starts loading its WSDL at once, so the dialog opens with
// the saved values and LoadWsdlFile switches OK off until the load has succeeded.
bool CWsdlBuilderDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kWsdlBuilderClass, u"OnInitDialog", [&] {
        m_path->setText(appframe::toQString(m_fields.wsdl));
        m_namespace->setText(appframe::toQString(m_fields.methodNamespace));
        m_action->setText(appframe::toQString(m_fields.action));
        // Set by hand because setText sends textChanged only when the text differs: an empty saved
        // path would leave the Load button enabled.
        GetDlgItem(IDC_LOAD)->setEnabled(!m_fields.wsdl.isEmpty());
        // The list's client width as placed; its viewport has no size before the first show.
        const int width = m_returns->width() - 2 * m_returns->frameWidth();
        m_returns->InsertColumn(0, QStringLiteral("SOAP Return Parameter Name"), static_cast<int>(width * 0.4));
        // The second column takes the rest and not its own 60 percent, so rounding loses no pixel:
        // a width of 333 gives 133 and 200.
        m_returns->InsertColumn(1, QStringLiteral("Kestrel Return Property Name"), width - static_cast<int>(width * 0.4));
        m_returns->SetRows(wsdlbuilder::SavedRows(m_fields.returnNames, m_fields.propertyReturnNames));
        if (!m_fields.methodName.isEmpty()) {
            // Stands in for the method list until the file is loaded; LoadMethods then clears it.
            // Choosing it before that does nothing, as there are no operations yet.
            m_methods->addItem(appframe::toQString(m_fields.methodName));
            m_methods->setCurrentIndex(0);
        }
        for (int id : {IDC_LOAD, IDC_BROWSE, IDC_CANCEL_LOADING}) {
            AddAnchor(id, 1);
        }
        for (int id : {IDC_WSDL_PATH, IDC_METHODS, IDC_ENDPOINT, IDC_NAMESPACE, IDC_ACTION}) {
            AddAnchor(id, 4);
        }
        AddAnchor(1838, 2);
        AddAnchor(IDC_GRID, 4 | 8);
        AddAnchor(IDC_RETURNS, 4 | 2);
        for (int id : {IDHELP, IDCANCEL, IDOK}) {
            AddAnchor(id, id == IDHELP ? 2 : 1 | 2);
        }
        // The node and the collection have to be set before LoadGrid, which makes the rows from
        // them.
        m_grid->SetLinkNode(m_node);
        m_grid->SetPropertyCollection(m_inputs.get());
        m_grid->LoadGrid();
        LoadWindowPos(BuilderText(kBuilderPlacement));
        if (!m_fields.endpoint.isEmpty()) {
            m_endpoint->setText(appframe::toQString(m_fields.endpoint));
        }
        // Equal paths make the Loaded step see an unchanged file, so the saved inputs, return
        // names and endpoint survive this first load.
        m_loadingPath = m_fields.wsdl;
        LoadWsdlFile(m_loadingPath, m_hasZippedWsdl);
    });
    return true;
}

// Works out the flag from the node's parameters, hands it to the reader if there is one, and
// returns it for a new load request. Without a node the parameters are null. LoadParams calls it
// again so that the current reader has the flag before the operation is read.
bool CWsdlBuilderDlg::CheckBackwardCompatibility() {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
    if (m_node != nullptr) {
        parameters = m_node->GetParameterCollection();
    }
    const bool on = wsdlbuilder::BackwardCompatible(parameters.get());
    if (m_reader) {
        m_reader->SetBackwardCompatible70(on);
    }
    return on;
}

// Starts a load on a new worker with a new record. OK goes off here and comes back only after a
// successful load, so a failed or cancelled load leaves it disabled.
void CWsdlBuilderDlg::LoadWsdlFile(const BuilderText& path, bool withZippedWsdl) {
    CWsdlLoad::Request request;
    request.path = path;
    // The stored copy is used only when the caller allows it and it holds data. Load and Browse
    // pass false, so they do not offer the stored copy to the loader.
    request.hasZippedWsdl = withZippedWsdl && m_zippedWsdl.getSize() != 0;
    if (request.hasZippedWsdl) {
        request.zippedWsdl = m_zippedWsdl;
    }
    request.backwardCompatible = CheckBackwardCompatibility();
    UpdateOKButton(false);
    m_load = makeLoad();
    // Set before the worker starts, so LoaderState reports busy from this moment and a second load
    // is refused even if the thread has not run yet.
    m_load->SetState(CWsdlLoad::Starting);
    ParkedWorkers::Get().park(std::move(m_worker));
    m_worker = std::make_unique<appframe::OwnedWorker>();
    std::shared_ptr<CWsdlLoad> record = m_load;
    // The worker holds the record too: a detached load ends on its own and frees it.
    m_worker->start([record, request](std::stop_token stop) { record->Run(request, stop); });
}

// Moves the worker out of the dialog and into the shared ParkedWorkers. OnBnClickedCancelLoading
// takes a missing worker to mean that nothing is left to cancel.
void CWsdlBuilderDlg::finishLoader() { ParkedWorkers::Get().park(std::move(m_worker)); }

std::shared_ptr<CWsdlLoad> CWsdlBuilderDlg::makeLoad() {
    // Runs under the record's lock while the record is attached, so the dialog is alive: it only
    // queues the notice, which Qt drops should the dialog be gone by then.
    return std::make_shared<CWsdlLoad>([this](const CWsdlLoad& changed) {
        // Only the address travels with the notice. OnThreadStatusUpdated compares it with m_load
        // and never reads through it, so the record may be gone by the time the notice arrives.
        const CWsdlLoad* key = &changed;
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                catchForWindow(kWsdlBuilderClass, u"OnThreadStatusUpdated", [&] { OnThreadStatusUpdated(key); });
            },
            Qt::QueuedConnection);
    });
}

// Detaches first, so the record stops calling this dialog, and only then lets go of the worker.
// The dialog's destructor, OnCancel and Cancel Loading all give up a load this way.
void CWsdlBuilderDlg::abandonLoader() {
    if (m_load) {
        m_load->Detach();
    }
    finishLoader();
}

// Runs on the dialog's thread for each queued notice and acts on the state the record has now, not
// the one it had when the notice was sent. If loading ends before a Parsing notice is handled,
// that notice already does the work of Loaded and sets Idle; the notice for Loaded then finds Idle
// and only tidies up.
void CWsdlBuilderDlg::OnThreadStatusUpdated(const CWsdlLoad* load) {
    if (!m_load || load != m_load.get()) {
        return;  // a notice of a load given up since
    }
    switch (m_load->GetState()) {
    case CWsdlLoad::Idle:
        m_status->clear();
        UpdateCancelLoadingButton(false);
        break;
    case CWsdlLoad::Starting:
    case CWsdlLoad::Loading:
    case CWsdlLoad::Parsing: {
        static const char16_t* const texts[] = {u"Initializing Connection", u"Loading WSDL File...",
                                                u"Parsing WSDL File..."};
        // The index needs Starting, Loading and Parsing to be 1, 2 and 3 in this order: Starting
        // takes texts[0], Parsing texts[2]. A new state between them needs a new text here.
        m_status->setText(appframe::toQString(texts[m_load->GetState() - 1]));
        UpdateCancelLoadingButton(true);
        break;
    }
    case CWsdlLoad::Loaded: {
        finishLoader();
        CWsdlLoad::Result result = m_load->TakeResult();
        // Compared before the next line makes both paths equal. The answer decides whether the
        // saved mapping is kept or reset: reopening the dialog or loading the same path again
        // keeps it, another path clears it.
        const bool changed = !(m_loadingPath == m_fields.wsdl);
        m_fields.wsdl = m_loadingPath;
        m_path->setText(appframe::toQString(m_fields.wsdl));
        LoadPathValue();
        UpdateCancelLoadingButton(false);
        // A result without a reader leaves the former reader and default namespace in place. The
        // reader is kept beyond the load because a later change of method and GetResult need it.
        if (result.reader) {
            m_reader = std::move(result.reader);
            m_defaultNamespace = result.targetNamespace;
        }
        m_operations = std::move(result.operations);
        // Comes before LoadWsdlItems because LoadParams returns early when no operation is
        // selected; OK then stays enabled. Otherwise LoadParams switches it off and on again
        // itself.
        UpdateOKButton(true);
        try {
            LoadWsdlItems(changed);
        } catch (...) {
            // A mapping that failed leaves OK as it left it, but the dialog takes loads again.
            m_status->clear();
            m_load->SetState(CWsdlLoad::Idle);
            throw;
        }
        // A saved endpoint survives when the path is the same and the box has text. Load empties
        // the box beforehand, so it takes the operation's location even for the same path.
        if (m_selected >= 0 && (changed || m_endpoint->text().isEmpty())) {
            m_endpoint->setText(appframe::toQString(m_operations[static_cast<std::size_t>(m_selected)].location));
        }
        m_status->clear();
        m_load->SetState(CWsdlLoad::Idle);
        break;
    }
    // Takes the states not listed above, that is, a load that failed or was cancelled. Path,
    // operations and mapping stay as they were.
    default: {
        finishLoader();
        const BuilderText error = m_load->GetError();
        // Idle has to be set before the message box: its own event loop delivers queued notices,
        // and one that still found the failed state would report the error a second time.
        m_load->SetState(CWsdlLoad::Idle);
        UpdateCancelLoadingButton(false);
        m_status->setText(QStringLiteral("ERROR Loading WSDL file"));
        showMessage(error);
        break;
    }
    }
}

// LoadMethods goes first because LoadParams works on the operation it selects. The two boxes are
// filled last, from the fields LoadParams has just set.
void CWsdlBuilderDlg::LoadWsdlItems(bool reset) {
    LoadMethods();
    LoadParams(reset);
    m_namespace->setText(appframe::toQString(m_fields.methodNamespace));
    m_action->setText(appframe::toQString(m_fields.action));
}

// Adds the entries in the order of m_operations, so a list index is also an operation index;
// OnCbnSelchangeWsdlmethods depends on this, and sorting the list would break it. The saved method
// name and input message decide the selection, and a negative index shows none.
void CWsdlBuilderDlg::LoadMethods() {
    m_methods->clear();
    for (const wsdlbuilder::Operation& operation : m_operations) {
        m_methods->addItem(appframe::toQString(wsdlbuilder::MethodListText(operation)));
    }
    m_selected = wsdlbuilder::SelectOperation(m_operations, m_fields.methodName, m_fields.inputMessage);
    m_methods->setCurrentIndex(m_selected);
}

// Brings fields, input grid and return list in line with the selected operation. With reset the
// former mapping is dropped and built anew from the operation; without it the saved return names
// are matched to the operation's rows. Nothing happens without a selected operation or a reader.
void CWsdlBuilderDlg::LoadParams(bool reset) {
    if (m_selected < 0 || !m_reader) {
        return;
    }
    try {
        // Off during the mapping: an exception skips the line that enables it again, so a
        // half-mapped operation cannot be confirmed.
        UpdateOKButton(false);
        CWsdlParamMapper mapper(*m_reader, *m_inputs, [this] { UpdateOKButton(false); });
        if (reset) {
            mapper.ResetInputParams();
            // Emptied before ReturnRows reads them, or names saved for the previous operation
            // would be offered to the new one.
            m_fields.returnNames = BuilderText(u"");
            m_fields.propertyReturnNames = BuilderText(u"");
        }
        CheckBackwardCompatibility();
        const wsdlbuilder::Operation& operation = m_operations[static_cast<std::size_t>(m_selected)];
        const wsdlbuilder::OperationDetails details = wsdlbuilder::DetailsOf(operation, m_defaultNamespace);
        m_fields.action = details.action;
        m_fields.port = details.port;
        m_fields.inputMessage = details.inputMessage;
        m_fields.outputMessage = details.outputMessage;
        if (reset) {
            mapper.HandleInputParamsNew(operation);
        }
        // The mapper changes m_inputs directly and not through the grid, so the rows have to be
        // made again.
        m_grid->LoadGrid();
        if (grids::PropertyGridItem* group = m_grid->findItem(appframe::toQString(VLT_Soap_ParameterNames))) {
            group->expand();
        }
        m_returns->SetRows(wsdlbuilder::ReturnRows(operation, m_fields.returnNames, m_fields.propertyReturnNames));
        m_fields.methodNamespace = details.methodNamespace;
        UpdateOKButton(true);
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"Exception caught in CWsdlBuilderDlg::LoadParams()");
        throw;
    }
}

void CWsdlBuilderDlg::LoadPathValue() { m_loadingPath = trimmed(textOf(m_path)); }

// Reloads from the typed path. The endpoint is emptied only once the load is certain to start, so
// a refused click keeps it.
void CWsdlBuilderDlg::OnBnClickedLoad() {
    if (LoaderState() != CWsdlLoad::Idle) {
        showMessage(BuilderText(kBusyText));
        return;
    }
    m_endpoint->clear();
    LoadPathValue();
    LoadWsdlFile(m_loadingPath, false);
}

void CWsdlBuilderDlg::OnBnClickedBrowse() {
    if (LoaderState() != CWsdlLoad::Idle) {
        showMessage(BuilderText(kBusyText));
        return;
    }
    COpenFileDialog dialog(true, QStringLiteral("wsdl"), QString(),
                           COpenFileDialog::OFN_FILEMUSTEXIST | COpenFileDialog::OFN_SHOWHELP,
                           QStringLiteral("WSDL (*.wsdl)|*.wsdl|ASMX (*.asmx)|*.asmx|All Files (*.*)|*.*||"), this);
    dialog.setDirectory(initialFolder());
    if (dialog.DoModal() != 1) {
        return;
    }
    const QStringList files = dialog.GetPathNames();
    // The path box is not changed yet: the Loaded step writes the chosen path there, so after a
    // failed load it still shows the former one.
    m_loadingPath = appframe::toWideString(files.front());
    LoadWsdlFile(m_loadingPath, false);
    rememberFolder(files.front());
}

void CWsdlBuilderDlg::OnBnClickedCancelLoading() {
    // A worker already handed over means the load has ended, even if its last state has not been
    // reset yet.
    if (!m_load || m_load->GetState() == CWsdlLoad::Idle || !m_worker) {
        return;
    }
    // The loader is given up where it stands: it tells this dialog nothing more and its result is
    // dropped; a fresh record carries the cancelled state.
    abandonLoader();
    m_load = makeLoad();
    // Fail on the attached new record brings a notice, and the handler's last case shows the text,
    // disables Cancel Loading and returns the record to Idle, so the next load is accepted.
    m_load->Fail(BuilderText(kCancelledText));
}

void CWsdlBuilderDlg::OnCbnSelchangeWsdlmethods(int index) {
    if (index < 0 || m_operations.empty()) {
        return;
    }
    // The list index is used directly as the index into m_operations.
    m_selected = index;
    // A method chosen by hand drops the former mapping, since its inputs and return names belong
    // to another operation.
    LoadParams(true);
    m_namespace->setText(appframe::toQString(m_fields.methodNamespace));
    m_action->setText(appframe::toQString(m_fields.action));
}

void CWsdlBuilderDlg::OnOK() {
    // A failure of these steps is reported and keeps the dialog open: closing with OK would hand
    // the caller a half-built set-up.
    const bool done = catchForWindow(kWsdlBuilderClass, u"OnOK", [&] {
        // The boxes win over what LoadParams put into the fields, so the user's own endpoint,
        // namespace and action are the ones handed over.
        m_fields.endpoint = textOf(m_endpoint);
        m_fields.methodNamespace = textOf(m_namespace);
        m_fields.action = textOf(m_action);
        SaveWindowPos(BuilderText(kBuilderPlacement));
        // With no operation selected the saved method name stays. The upper bound keeps a stale
        // index from reading past the list.
        if (m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_operations.size()) {
            m_fields.methodName = m_operations[static_cast<std::size_t>(m_selected)].name;
        }
        const wsdlbuilder::SavedReturns saved = wsdlbuilder::SavedReturnLists(m_returns->Rows());
        m_fields.returnNames = saved.names;
        m_fields.propertyReturnNames = saved.properties;
    });
    if (done) {
        CQuillonBaseDlg::OnOK();
    }
}

// Closes in any case: the base call stands outside the guarded block, so a failure to save the
// placement is reported but does not hold the dialog open.
void CWsdlBuilderDlg::OnCancel() {
    catchForWindow(kWsdlBuilderClass, u"OnCancel", [&] {
        // The load is given up as Cancel Loading gives it up, without its message: the dialog is going.
        abandonLoader();
        SaveWindowPos(BuilderText(kBuilderPlacement));
    });
    CQuillonBaseDlg::OnCancel();
}

// Meant for the time after OnOK, which moves the boxes and return rows into m_fields. The inputs
// handed out are the dialog's own collection, not a copy of it.
void CWsdlBuilderDlg::GetResult(griddialogs::SoapConnectorResult& result) const {
    result.fields = m_fields;
    result.inputs = kestrel::Ptr<kestrel::iPropertyCollection>(m_inputs.get());
    // Emptied first so that nothing of the caller's earlier data remains; without a reader the
    // result carries no zipped WSDL.
    result.zippedWsdl.resize(0);
    if (m_reader) {
        m_reader->GetZippedWsdl(result.zippedWsdl);
    }
}

void CWsdlBuilderDlg::showMessage(const BuilderText& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::None).exec(this);
}

void CWsdlBuilderDlg::UpdateOKButton(bool enabled) {
    // Allows for a missing button, so a load step does not fail over it.
    if (QWidget* ok = GetDlgItem(IDOK)) {
        ok->setEnabled(enabled);
    }
}

void CWsdlBuilderDlg::UpdateCancelLoadingButton(bool enabled) {
    if (QWidget* cancel = GetDlgItem(IDC_CANCEL_LOADING)) {
        cancel->setEnabled(enabled);
    }
}
