// CJobPane: the Jobs pane's rows of the open protocol windows' jobs and their results.
#include "jobs/ui/JobPane.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QFileDialog>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtGui/QFont>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "Farwire2/RunnerSoap.h"
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobMenuRules.h"
#include "jobs/model/JobMonitor.h"
#include "jobs/ui/JobShareDlg.h"
#include "jobs/ui/JobScheduleDlg.h"
#include "jobs/model/ScheduledTasks.h"
#include "jobs/model/ResultFileCopy.h"
#include "appframe/FileDialog.h"
#include "zqcore/VltDir.h"
#include "jobs/model/ProtocolRunner.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/iComponentInfo.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/OptionsDlg.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "zqcore/Regex.h"
#include "appframe/MessageBox.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/PropertyCollection.h"
#include "core/model/RegistryKeys.h"
#include "zqcore/Registry.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/JobRecordDateTime.h"
#include "jobs/model/JobResultRows.h"
#include "jobs/model/JobRunData.h"
#include "frame/model/WyvNetPaneTable.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/ShellOpenHelper.h"
#include "document/ui/WyvNetDoc.h"
#include "core/ui/PaneHost.h"
#include "core/ui/ProtocolWindows.h"
#include "core/ui/WyvNetPane.h"
#include "appframe/Application.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "appframe/WaitCursor.h"
#include "kestrel/Constants.h"
#include "kestrel/RunnerUtils.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Handed with a method's name to the guards below and to appendCaughtClass, so an error is
// reported against this class and the method it came from.
constexpr const char16_t* kJobPaneClass = u"CJobPane";

// A null connection counts as no permission. Callers can therefore pass m_connection before the
// monitor has found a primary server, and the task choices stay away until then.
bool MayScheduleJobs(CQNServerConnection* connection) {
    return connection != nullptr &&
           connection->GetPermissionSet().find(kestrel::WideString(VLT_ScheduleJobsPermission)) !=
               connection->GetPermissionSet().end();
}

// The information the pane asks of a job whose row it refreshes.
kestrel::Array<kestrel::WideString> shortRequest() {
    // Just what a refresh of a row needs. The protocol and its parameters are left out; OpenJob
    // asks for those through fullJobRequest.
    kestrel::Array<kestrel::WideString> fields;
    for (const char16_t* field : {VLT_JobInfo, VLT_JobResults, VLT_JobAccess}) {
        fields.add(kestrel::WideString(field));
    }
    return fields;
}

}  // namespace

// Builds the widgets and wires their signals but lists nothing and starts no thread;
// OnInitialUpdate does both. The command table has to exist before InstallMenuCommands, which
// dereferences it, and the report has to exist before the connections below.
CJobPane::CJobPane(kestrel::WideString helpTopic) : iWyvNetCaptionPane(WyvNetPanes::Jobs, 0, std::move(helpTopic)) {
    setObjectName(QStringLiteral("CJobPane"));
    m_menuCommands = new appframe::CommandTable(this);
    m_menuCommands->setObjectName(QStringLiteral("MenuCommands"));
    InstallMenuCommands();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_report = new CJobControl(this);
    m_report->setObjectName(QStringLiteral("JobReport%1").arg(ReportId));
    // Starts without the share column. UpdateColumns sets the columns up again if the server turns
    // out to restrict job folders.
    m_report->SetupColumns(false);
    layout->addWidget(m_report);
    connect(m_report, &grids::ReportControl::recordClicked, this, [this](grids::ReportRecord* row) { OnRecordClicked(row); });
    connect(m_report, &grids::ReportControl::recordDoubleClicked, this,
            [this](grids::ReportRecord* row) { OnRecordDoubleClicked(row); });
    connect(m_report, &grids::ReportControl::hyperlinkClicked, this,
            [this](grids::ReportRecord* row) { OnHyperlinkClicked(row); });
    QTreeView* rows = m_report->view();
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rows, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) { ShowRowMenu(at); });
    rows->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rows->header(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) { ShowHeaderMenu(at); });
    // Delete acts on the focused job row. RecordOf answers null for a result row, for no row and
    // for a record that has gone, so the key does nothing there.
    connect(m_report, &CJobControl::deletePressed, this, [this] {
        kestrel::guardedCatch(kJobPaneClass, u"OnReportKeyDown", [this] {
            if (CJobRecord* record = RecordOf(m_report->focusedRecord())) {
                OnJobRemove(record);
            }
        });
    });
    // Insert flips the same setting as the header menu's "Show All Jobs".
    connect(m_report, &CJobControl::insertPressed, this, [this] { SetShowAllJobs(!IsShowingAllJobs()); });
    // A job chosen by key takes the path of a click: its window is activated, or the job is opened
    // from the server.
    connect(m_report, &CJobControl::jobKeyed, this, [this](grids::ReportRecord* row) { OnRecordClicked(row); });
    // Made here but started by CreateMonitorThread, so nothing ticks before the pane is
    // initialised.
    m_restartTimer = new QTimer(this);
    m_restartTimer->setInterval(MonitorPeriodMs);
    // A monitor that ended (its server calls end with their time-outs) is started again.
    connect(m_restartTimer, &QTimer::timeout, this, [this] {
        if (!m_worker.isRunning()) {
            CreateMonitorThread();
        }
    });
}

CJobPane::~CJobPane() {
    kestrel::guardedCatch(kJobPaneClass, u"~CJobPane", [this] {
        // A pane that was never initialised has not loaded the user's settings. Saving it would
        // write the default columns and filter over the stored ones.
        if (m_initialized) {
            SaveReportState();
        }
        // The worker uses m_monitor in its passes, so it is stopped before this thread calls the
        // monitor itself and before the members are destroyed.
        StopWorkerThreads();
        if (m_monitor != nullptr && m_connection.get() != nullptr) {
            m_monitor->ReleaseJobsOverLimit(CQNServerList::GetUserMaxJobs(m_connection.get()));
        }
    });
}

void CJobPane::OnInitialUpdate() {
    kestrel::guardedCatch(kJobPaneClass, u"OnInitialUpdate", [this] {
        // A second call would register the post handlers again and reload the settings over
        // changes made since.
        if (m_initialized) {
            return;
        }
        m_initialized = true;
        // The handlers are in place before CreateMonitorThread runs, so the posts of the first
        // pass already have someone to receive them.
        if (appframe::Application* application = appframe::Application::instance()) {
            application->dispatcher().onPost<UpdateJobResults>(this, [this](UpdateJobResults& update) {
                OnUpdateJobResults(update.record);
            });
            application->dispatcher().onPost<CRunnerHostOnDispatcher::JobRefresh>(
                this, [this](CRunnerHostOnDispatcher::JobRefresh&) {
                    kestrel::guardedCatch(kJobPaneClass, u"OnRefreshJobWindow", [this] { Populate(); });
                });
            application->dispatcher().onPost<MonitorPost>(this, [this](MonitorPost& post) { OnMonitorPost(post); });
        }
        // Loaded before the first rows are made and before the worker starts: the first pass then
        // already asks with the user's filter and task setting, not with the defaults.
        LoadReportState();
        Populate();
        // Catches up with windows opened before the pane existed, for which no CreateJob reached
        // it.
        ListOpenDocuments();
        CreateMonitorThread();
    });
}

// Documents come from the first template alone, in its order, and those of another class are
// passed over. An undocked pane gets an empty list, and Populate then drops its entries in
// m_listed, since their views no longer lead to a document.
std::vector<CWyvNetDoc*> CJobPane::OpenDocuments() const {
    std::vector<CWyvNetDoc*> documents;
    // Only a pane docked in the main window lists the window's documents.
    const std::vector<appframe::DocumentTemplate*> templates =
        GetPaneDock() != nullptr ? iProtocolWindows::Get().GetDocumentTemplates() : std::vector<appframe::DocumentTemplate*>();
    if (templates.empty() || templates.front() == nullptr) {
        return documents;
    }
    for (appframe::Document* document : templates.front()->documents()) {
        if (auto* doc = dynamic_cast<CWyvNetDoc*>(document)) {
            documents.push_back(doc);
        }
    }
    return documents;
}

// The view is compared by address and not dereferenced, so a view already destroyed simply finds
// no document. Populate counts on this when it clears m_listed.
CWyvNetDoc* CJobPane::DocumentOfView(const appframe::View* view) const {
    if (view == nullptr) {
        return nullptr;
    }
    for (CWyvNetDoc* doc : OpenDocuments()) {
        if (std::find(doc->views().begin(), doc->views().end(), view) != doc->views().end()) {
            return doc;
        }
    }
    return nullptr;
}

// Joins the documents with the pane's own list to give the windows that have a row. The records
// are borrowed from the documents or from m_listed, so the result holds only until one of those
// changes; callers ask again rather than keep it.
std::vector<CJobPane::Job> CJobPane::OpenJobs() const {
    std::vector<Job> jobs;
    for (CWyvNetDoc* doc : OpenDocuments()) {
        // A subprotocol has no row of its own, its run being that of its top-level protocol. A
        // window that is closing is still among the documents for a while, so m_closing hides it.
        if (doc->IsSubprotocolDocument() || std::find(m_closing.begin(), m_closing.end(), doc) != m_closing.end()) {
            continue;
        }
        const auto listed = std::find_if(m_listed.begin(), m_listed.end(), [doc](const Listed& entry) {
            return std::find(doc->views().begin(), doc->views().end(), entry.view) != doc->views().end();
        });
        // The document's own row once it has run; until then the pane's.
        CJobRecord* record = doc->GetJobRecord();
        // The placeholder serves a window whose document has no record yet. As soon as the
        // document has one, that record wins, even though the placeholder stays in m_listed.
        if (record == nullptr && listed != m_listed.end()) {
            record = listed->notRun.get();
        }
        // A document missing from m_listed still counts once its record has a job id. That is the
        // case of a window made by OpenJob, which turns CreateJob away while the window is being
        // built.
        if (record != nullptr && (listed != m_listed.end() || !record->GetJobId().isEmpty())) {
            jobs.push_back(Job{doc, record});
        }
    }
    return jobs;
}

// May be called repeatedly: a document whose view already has a record is skipped. FillReport
// calls it after each fill it takes, so a window missed earlier gets its row then. CreateJob
// changes m_listed, but the loop runs over its own copy of the documents.
void CJobPane::ListOpenDocuments() {
    for (CWyvNetDoc* doc : OpenDocuments()) {
        if (!doc->IsSubprotocolDocument() && !doc->views().empty() && FindRecord(doc->views().front()) == nullptr) {
            CreateJob(doc->views().front(), appframe::toWideString(doc->title()));
        }
    }
}

// Gives a window its row, or renames the row if the view is already listed, so a repeated call
// adds no duplicate. Views of unknown documents and of subprotocols are ignored.
void CJobPane::CreateJob(const appframe::View* view, const kestrel::WideString& name) {
    kestrel::guardedCatch(kJobPaneClass, u"CreateJob", [&] {
        // While OpenJob builds a window this flag is false. The new view then gets no placeholder
        // beside the record that OpenJob is about to fill.
        CWyvNetDoc* doc = m_acceptNewJobs ? DocumentOfView(view) : nullptr;
        if (doc == nullptr || doc->IsSubprotocolDocument()) {
            return;
        }
        if (std::none_of(m_listed.begin(), m_listed.end(), [view](const Listed& entry) { return entry.view == view; })) {
            Listed entry;
            entry.view = view;
            // The placeholder is owned by m_listed through a unique_ptr, so its address stays the
            // same when the vector grows. Rows and m_collapsed refer to records by address.
            entry.notRun = std::make_unique<CJobRecord>();
            m_listed.push_back(std::move(entry));
        }
        const kestrel::WideString protocol = CJobRecord::GetDisplayName(name);
        for (Listed& entry : m_listed) {
            if (entry.view == view) {
                entry.notRun->SetJobName(protocol.c_str());
            }
        }
        // Both records take the name, since the row shows the document's own record once there is
        // one and the placeholder before that.
        if (CJobRecord* own = doc->GetJobRecord()) {
            own->SetJobName(protocol.c_str());
        }
        Populate();
        // Looked up after Populate: the row to be selected did not exist before the rows were made
        // again.
        SelectRow(FindRecord(view));
    });
}

// Matches any view of the document, not just the one it was listed with, so a second view of a
// window leads to the same row.
CJobRecord* CJobPane::FindRecord(const appframe::View* view) const {
    CJobRecord* found = nullptr;
    kestrel::guardedCatch(kJobPaneClass, u"FindRecord (view)", [&] {
        for (const Job& job : OpenJobs()) {
            if (std::find(job.doc->views().begin(), job.doc->views().end(), view) != job.doc->views().end()) {
                found = job.record;
                return;
            }
        }
    });
    return found;
}

// Windows are searched before the server's list, so a job present in both yields the window's
// record. Ids are compared without regard to case.
CJobRecord* CJobPane::FindRecord(const kestrel::WideString& jobId) const {
    CJobRecord* found = nullptr;
    kestrel::guardedCatch(kJobPaneClass, u"FindRecord (jobID)", [&] {
        for (const Job& job : OpenJobs()) {
            if (job.record->GetJobId().equalsNoCase(jobId)) {
                found = job.record;
                return;
            }
        }
        // The lock covers the search but not the caller's use of the result. The raw pointer is
        // good while the list keeps the row, which is why longer operations check it with
        // IsKnownRecord.
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        found = m_serverJobs.FindRecord(jobId.c_str()).get();
    });
    return found;
}

// A job launched has its id before the server first tells its state.
bool CJobPane::HasJobRun(const CJobRecord* record) {
    // With status -1 and an id the answer is true; with status -1 and no id it is false. Null
    // counts as not run.
    return record != nullptr && (record->GetStatus() >= 0 || !record->GetJobId().isEmpty());
}

// Null and a record without a row are both ignored, so the result of FindRecord can be passed
// straight in.
void CJobPane::SelectRow(const CJobRecord* record) {
    if (record == nullptr) {
        return;
    }
    if (CJobReportRecord* row = rowOf(record)) {
        m_report->setFocusedRecord(row);
    }
}

CJobReportRecord* CJobPane::rowOf(const CJobRecord* record) const { return m_report->RecordOfJob(record); }

void CJobPane::SelectJob(const appframe::View* view) {
    kestrel::guardedCatch(kJobPaneClass, u"SelectJob", [&] {
        CWyvNetDoc* doc = DocumentOfView(view);
        if (doc == nullptr) {
            return;
        }
        // A subprotocol's window runs as its top-level protocol does: that one's row.
        CWyvNetDoc* top = doc->GetGoverningDocument();
        // The given view is used when there is no governing document, when the document governs
        // itself, or when the governing one has no view to look up.
        const appframe::View* shown = top != nullptr && top != doc && !top->views().empty() ? top->views().front() : view;
        SelectRow(FindRecord(shown));
    });
}

// Keeps a job on show after its window goes, by giving the server's list a row of its own. The
// values are copied because the window's record belongs to the document or to m_listed and goes
// with them. A job without an id was not launched, so nothing is kept for it.
void CJobPane::DetachJob(const appframe::View* view) {
    kestrel::guardedCatch(kJobPaneClass, u"DetachJob", [&] {
        const CJobRecord* record = FindRecord(view);
        if (record == nullptr || record->GetJobId().isEmpty()) {
            return;
        }
        const kestrel::WideString jobId = record->GetJobId();
        // Held across the lookup and the Add, so that no other holder of the lock can list the
        // same job between the two.
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        // The monitor may have listed the job already; else it is listed now, as the monitor would,
        // rather than missing until its next pass.
        if (m_serverJobs.FindRecord(jobId.c_str()) == nullptr) {
            CJobRecord::Details details = record->GetDetails();
            // A window's job is named by the window's title, the old name still.
            if (const CWyvNetDoc* doc = DocumentOfView(view); doc != nullptr && details.protocolName.isEmpty()) {
                details.protocolName = CJobRecord::GetDisplayName(appframe::toWideString(doc->title()));
            }
            auto row = std::make_shared<CJobRecord>();
            row->SetJobId(jobId.c_str());
            row->SetEndpoint(record->GetEndpoint().c_str());
            row->SetStartTime(record->GetStartTime());
            row->SetResults(record->GetResults().get());
            row->SetupColumns(details,
                              m_connection.get() != nullptr ? &m_connection->InitializeClientTypeMap() : nullptr,
                              false);
            row->SetStatus(record->GetStatus(), false);
            row->TakeRefreshMark();
            // Set after the values are in, so none of the setters above can post through it about
            // a row that is not in the list yet.
            row->SetPostHook(PostToPaneHook());
            m_serverJobs.Add(std::move(row));
        }
    });
}

// The record's name is compared without case, the caption exactly. With a record named "Demo" and
// a new title "demo" the record is left alone, but the caption differs, so Populate still runs and
// takes the row's text from the title. A title that changes only by its unsaved mark gives the
// same display name and leaves the rows untouched.
void CJobPane::RenameJob(const appframe::View* view, const kestrel::WideString& shown) {
    kestrel::guardedCatch(kJobPaneClass, u"RenameJob", [&] {
        CJobRecord* record = FindRecord(view);
        if (record == nullptr) {
            return;
        }
        const kestrel::WideString protocol = CJobRecord::GetDisplayName(shown);
        const bool renamed = !record->GetDetails().protocolName.equalsNoCase(protocol);
        if (renamed) {
            record->SetJobName(protocol.c_str());
        }
        // The row may have been made under the job's new name before the title took it.
        const CJobReportRecord* row = rowOf(record);
        const bool rowShowsTitle = row != nullptr && row->item(NameColumn)->caption() == appframe::toQString(protocol);
        if (renamed || !rowShowsTitle) {
            // At once: the row shows the new name with the title.
            Populate();
        }
    });
}

// Called while the document may still be open. Dropping the entry from m_listed would not be
// enough, as a document with a job id is listed without one; m_closing keeps the row away until
// Populate sees that the document has gone.
void CJobPane::RemoveJob(const appframe::View* view) {
    kestrel::guardedCatch(kJobPaneClass, u"RemoveJob", [&] {
        std::erase_if(m_listed, [view](const Listed& entry) { return entry.view == view; });
        if (CWyvNetDoc* doc = DocumentOfView(view); doc != nullptr && !doc->IsSubprotocolDocument()) {
            m_closing.push_back(doc);
        }
        Populate();
    });
}

// Null when the host has no such pane or when the pane found is of another class, so callers have
// to check.
CJobPane* CJobPane::Find() {
    return dynamic_cast<CJobPane*>(iPaneHost::Get().GetPane(WyvNetPanes::Jobs, 0));
}

// Rebuilds the whole report from the windows and the server's list. Fold state and focus are
// remembered by record, since the row objects do not survive. Any row pointer held across a call
// is stale afterwards and has to be fetched again with rowOf.
void CJobPane::Populate() {
    kestrel::guarded(kJobPaneClass, u"Populate", [this] {
        // The rows are made again: the current one stays current, folded results stay folded.
        const grids::ReportRecord* focused = m_report->focusedRecord();
        const CJobRecord* current = CJobControl::IsResultRow(focused) ? nullptr : CJobControl::JobOf(focused);
        // Reads the fold state off the rows before they go. A row without results can be neither
        // open nor folded, so whatever m_collapsed says of its job is left standing for when
        // results arrive.
        for (int i = 0; i < m_report->recordCount(); ++i) {
            const grids::ReportRecord* row = m_report->record(i);
            const CJobRecord* job = CJobControl::JobOf(row);
            const bool folded = row->childCount() > 0 && !row->isExpanded();
            const auto known = std::find(m_collapsed.begin(), m_collapsed.end(), job);
            if (folded && known == m_collapsed.end()) {
                m_collapsed.push_back(job);
            } else if (!folded && row->childCount() > 0 && known != m_collapsed.end()) {
                m_collapsed.erase(known);
            }
        }
        // From here the old rows are gone: focused must not be used again, while current is a
        // record and still serves.
        m_report->resetContent();
        // Done while the report is empty, so that the rows added below are made for the columns
        // then in force.
        UpdateColumns();
        // The windows that have gone are forgotten.
        const std::vector<CWyvNetDoc*> documents = OpenDocuments();
        // Once a document is out of the open list there is nothing left to hide. The pointers are
        // only compared, so a destroyed document does no harm here.
        std::erase_if(m_closing, [&documents](const CWyvNetDoc* doc) {
            return std::find(documents.begin(), documents.end(), doc) == documents.end();
        });
        // Runs before OpenJobs, so that entries whose window has gone are out of the way. Erasing
        // an entry frees its placeholder record.
        std::erase_if(m_listed, [this](const Listed& entry) { return DocumentOfView(entry.view) == nullptr; });
        const std::vector<Job> open = OpenJobs();
        // A job is named by its protocol: the window's title without the mark of unsaved edits.
        for (const Job& job : open) {
            AddRow(appframe::toQString(CJobRecord::GetDisplayName(appframe::toWideString(job.doc->title()))), *job.record,
                   false, true);
        }
        // Server jobs follow the windows' rows. A window launched as job "AB12" and a listed job
        // "ab12" are the same job and give one row, the window's.
        for (const CJobList::Row& row : m_serverJobs.GetRows()) {
            const kestrel::WideString jobId = row->GetJobId();
            const bool shownByWindow = std::any_of(open.begin(), open.end(), [&jobId](const Job& job) {
                return job.record->GetJobId().equalsNoCase(jobId);
            });
            if (!shownByWindow) {
                // The last part of the protocol's name is shown. If that comes out empty the job
                // id stands in, so no row is blank while it has an id.
                const kestrel::WideString name = CJobRecord::LastNamePart(CJobRecord::GetDisplayName(row->GetDetails().protocolName));
                AddRow(appframe::toQString(name.isEmpty() ? jobId : name), *row, row->IsHighlighted(), false);
            }
        }
        // Only the rows listed now may stay folded (a row that went must not fold a new one).
        std::erase_if(m_collapsed, [this](const CJobRecord* job) { return rowOf(job) == nullptr; });
        // Called once, after the rows are added; the focus is set afterwards, on the row newly
        // made for the same record.
        m_report->populate();
        if (CJobReportRecord* row = rowOf(current)) {
            m_report->setFocusedRecord(row);
        }
    });
}

// Sets the columns up again only when the share column has to appear or go, so an ordinary
// Populate leaves them as they are. It reads the stored m_jobFoldersRestricted, not the server.
void CJobPane::UpdateColumns() {
    const bool restricted = m_connection.get() != nullptr && m_jobFoldersRestricted;
    if (restricted != m_report->HasShareColumn()) {
        m_report->SetupColumns(restricted);
    }
}

// A record not found in m_collapsed is shown expanded, so new jobs show their results at once.
void CJobPane::AddRow(const QString& name, CJobRecord& record, bool italic, bool open) {
    const bool folded = std::find(m_collapsed.begin(), m_collapsed.end(), &record) != m_collapsed.end();
    m_report->AddJobRow(name, record, italic, open, !folded);
}

// Asks the server for one row's results, or for a task's schedule, then makes the rows again. The
// pointer comes from a posted message and may have outlived its record, so it is compared with the
// known records first and dereferenced only after a match; an unknown one leads just to Populate.
void CJobPane::OnUpdateJobResults(CJobRecord* record) {
    kestrel::guardedCatch(kJobPaneClass, u"OnUpdateJobResults", [&] {
        const std::vector<Job> jobs = OpenJobs();
        const auto job = std::find_if(jobs.begin(), jobs.end(), [record](const Job& j) { return j.record == record; });
        // A job without a window: the monitored server is asked, since its list is where the row
        // came from.
        if (job == jobs.end() && m_connection.get() != nullptr) {
            for (const CJobList::Row& row : m_serverJobs.GetRows()) {
                if (row.get() == record && record->GetKind() == CJobRecord::ScheduledTask) {
                    // A task's row: its schedule and state as the scheduler lists it now.
                    const appframe::WaitCursor wait;
                    SchedulerTask task;
                    jobtasks::TaskEntry entry;
                    // If the task cannot be fetched or its data cannot be read, the row keeps the
                    // time and details it had.
                    if (FetchTask(*record, task) &&
                        jobtasks::SetScheduledTaskInfo(task, m_connection->GetServerTimeZoneDifference(), nullptr, entry)) {
                        record->SetStartTime(entry.startTime);
                        record->SetupColumns(jobtasks::DetailsOf(entry), nullptr, false);
                    }
                } else if (row.get() == record) {
                    const RemoteRunnerHolder holder(m_connection.get());
                    CRunnerSoap& runner = holder.runner();
                    const kestrel::WideString jobId = record->GetJobId();
                    CSoapBase::JOBINFO info;
                    // The endpoint is set before the connection test and the question, so both go
                    // to the runner that has this job.
                    runner.SetEndpoint(record->GetEndpoint().c_str());
                    // A failed call or an answer without a job id is no answer: the results
                    // already held are kept rather than emptied.
                    if (runner.soapServerIsConnected() && runner.GetJobInfoEx(jobId.c_str(), shortRequest(), info) &&
                        !info.jobID.isEmpty()) {
                        record->SetResults(info.results.get());
                    }
                }
            }
        }
        if (job != jobs.end()) {
            const appframe::WaitCursor wait;
            // A window may run on another server than the monitored one. The connection of its run
            // comes first, then the document's; with neither, nothing is asked.
            CFlowStatusData* status = job->doc->GetRunStatusData();
            CQNServerConnection* connection = status != nullptr ? status->GetConnection() : nullptr;
            if (connection == nullptr) {
                connection = job->doc->GetServerConnection();
            }
            if (connection != nullptr) {
                const RemoteRunnerHolder holder(connection);
                CRunnerSoap& runner = holder.runner();
                kestrel::WideString endpoint = record->GetEndpoint();
                // A record without its own endpoint falls back on the runner endpoint of the
                // server it belongs to.
                if (endpoint.isEmpty()) {
                    connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
                }
                const kestrel::WideString jobId = record->GetJobId();
                CSoapBase::JOBINFO info;
                if (runner.soapServerIsConnected()) {
                    runner.SetEndpoint(endpoint.c_str());
                    runner.SetJobId(jobId.c_str());
                    // Stricter than for a job without a window: the protocol's name has to be in
                    // the answer too before the results are replaced.
                    if (runner.GetJobInfoEx(jobId.c_str(), shortRequest(), info) && !info.protocolName.isEmpty() &&
                        !info.jobID.isEmpty()) {
                        record->SetResults(info.results.get());
                    }
                }
            }
        }
        // Reached for unknown records and unanswered questions as well, so the report is always
        // brought up to date with the records.
        Populate();
    });
}

// The check is made on the target taken from the text, and that same target is opened. The refusal
// message quotes the text as it came.
void CJobPane::ShellExec(const kestrel::WideString& text) {
    kestrel::guarded(kJobPaneClass, u"ShellExec", [&] {
        const kestrel::WideString target = jobresults::LinkTarget(text.c_str());
        if (!jobresults::IsOpenableLink(target)) {
            // A result's address comes from the server: a path or another scheme is not handed to
            // the desktop.
            appframe::MessageBox(QString(), appframe::toQString(jobresults::RefusedLinkMessage(text)), QMessageBox::Ok,
                                 appframe::MessageIcon::Warning)
                .exec(iPaneHost::Get().GetMainWindow());
            return;
        }
        CShellOpenHelper::GetInstance().ShellOpenContent(iPaneHost::Get().GetMainWindow(), target.c_str(), false, true);
    });
}

// A click on a result row does nothing here; its link has its own signal and its double click its
// own branch.
void CJobPane::OnRecordClicked(grids::ReportRecord* row) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportItemClick", [&] {
        if (!CJobControl::IsResultRow(row)) {
            LoadSelectedJob(RecordOf(row));
        }
    });
}

void CJobPane::OnHyperlinkClicked(grids::ReportRecord* row) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportHyperLinkClick", [&] {
        const auto* result = dynamic_cast<const CJobReportRecord*>(row);
        // Needs an address to open and a parent row whose job is still known. Rows without results
        // or address end here quietly.
        if (result == nullptr || result->address.isEmpty() || RecordOf(row->parentRecord()) == nullptr) {
            return;
        }
        // Copied before the focus moves, so that the opening does not depend on the row still
        // being there.
        const QString address = result->address;
        // The job's row becomes the current one; the link opens once the click is done with.
        m_report->setFocusedRecord(row->parentRecord());
        ShellExec(appframe::toWideString(address));
    });
}

void CJobPane::OnRecordDoubleClicked(grids::ReportRecord* row) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportItemDblClick", [&] {
        // Double-clicking a result does the same as clicking its link.
        if (CJobControl::IsResultRow(row)) {
            OnHyperlinkClicked(row);
            return;
        }
        CJobRecord* record = RecordOf(row);
        // An unfinished job is left alone: its results are neither fetched nor unfolded by a
        // double click.
        if (record == nullptr || !kestrel::util::isDone(kestrel::JobStatus(record->GetStatus()))) {
            return;
        }
        std::erase(m_collapsed, record);
        if (row->childCount() == 0) {
            // Results not had yet: asked of the server, and the row made again with them.
            OnUpdateJobResults(record);
        } else {
            Populate();
        }
        // Both branches above have made the rows again, so the row passed in is gone and the
        // record's new one is looked up.
        if (CJobReportRecord* shown = rowOf(record)) {
            m_report->setFocusedRecord(shown);
        }
    });
}

QStringList CJobPane::Lines() const { return m_report->Lines(); }

// Safe to repeat: a running worker makes it return at once. The monitor is built on the first call
// that finds a primary server and is then kept; later calls only start the worker again on it.
void CJobPane::CreateMonitorThread() {
    kestrel::guardedCatch(kJobPaneClass, u"CreateMonitorThread", [this] {
        if (m_worker.isRunning()) {
            return;
        }
        // The timer tries again every 5 s: a pane made before the log-on, or with the main window
        // before the application's services stand, starts its monitor once there is a primary
        // server.
        if (!m_restartTimer->isActive()) {
            // Started ahead of the early returns below. Without that, a pane made before the
            // log-on would not try again.
            m_restartTimer->start();
        }
        if (m_monitor == nullptr) {
            if (!iWyvNetDocServices::IsSet() || CQNServerList::GetInstance().GetCount() == 0) {
                return;
            }
            CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
            if (primary == nullptr) {
                return;
            }
            m_connection = kestrel::Ptr<CQNServerConnection>(primary);
            // Asked here, before the monitor borrows the server's locator: the rows ask often.
            m_jobFoldersRestricted = primary->IsJobDirRestricted();
            appframe::Application* application = appframe::Application::instance();
            if (application == nullptr) {
                return;
            }
            // The callback holds the dispatcher and the pane's target instead of the pane. What it
            // is told is posted and then handled by OnMonitorPost on the pane's side, so it does
            // not touch widgets itself.
            const appframe::UiDispatcher::Target target = application->dispatcher().targetOf(this);
            appframe::UiDispatcher* dispatcher = &application->dispatcher();
            m_monitor = std::make_unique<CJobMonitor>(m_serverJobs, primary, [dispatcher, target](int message, CJobRecord* record) {
                dispatcher->post(target, MonitorPost{message, record});
            });
        }
        // Comes last because MonitorRunningApps uses m_monitor without testing it.
        m_worker.start([this](std::stop_token stop) { MonitorRunningApps(stop); });
    });
}

// The worker's loop: copy the settings, run a pass, then sleep. The sleep ends at a stop request,
// at TriggerWorkerThreads or after MonitorPeriodMs, whichever comes first.
void CJobPane::MonitorRunningApps(std::stop_token stop) {
    while (!stop.stop_requested()) {
        bool filter = true;
        bool showTasks = false;
        {
            // The settings are shared with the pane's setters under this lock. They are copied and
            // the lock is let go before the pass, so that switching a setting does not have to
            // wait for server calls.
            std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
            filter = m_filter;
            showTasks = m_showTasks;
        }
        // The permission is the session's: a pane made before the log-on learns it here.
        showTasks = showTasks && MayScheduleJobs(m_connection.get());
        // The pass is given the stop test, so it can ask during its own work whether to go on.
        m_monitor->RunPass(filter, showTasks, [&stop] { return stop.stop_requested(); });
        std::unique_lock<std::mutex> lock(m_wakeLock);
        // The wait tests m_pollNow before it sleeps. If the user changes the filter while a pass
        // is running, the flag is already true here and the next pass follows at once instead of a
        // period later.
        m_wake.wait_for(lock, stop, std::chrono::milliseconds(MonitorPeriodMs), [this] { return m_pollNow; });
        // Cleared under the same lock that sets it, so one trigger is served by one early wake; a
        // trigger during the next pass sets it afresh.
        m_pollNow = false;
    }
}

// Wakes the worker early. The flag matters as much as the notification, which alone would be lost
// if the worker were in the middle of a pass and not waiting.
void CJobPane::TriggerWorkerThreads() {
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_pollNow = true;
    }
    m_wake.notify_all();
}

// The timer goes first: a tick after the worker had ended would find it not running and start it
// again.
void CJobPane::StopWorkerThreads() {
    if (m_restartTimer != nullptr) {
        m_restartTimer->stop();
    }
    m_worker.stop();
}

// The stored flag is the opposite of the argument: filtering on means not showing all. The rows do
// not change here but when the next pass has been taken by FillReport, hence the trigger.
void CJobPane::SetShowAllJobs(bool all) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        m_filter = !all;
    }
    TriggerWorkerThreads();
}

bool CJobPane::IsShowingAllJobs() const {
    std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
    return !m_filter;
}

// Stores the wish alone. MonitorRunningApps combines it with the permission at each pass, so it
// can be set before the user is logged on.
void CJobPane::SetShowScheduledTasks(bool show) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        m_showTasks = show;
    }
    TriggerWorkerThreads();
}

// True only when tasks are both wanted and permitted, which is what the check mark in the header
// menu shows.
bool CJobPane::IsShowingScheduledTasks() const {
    std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
    return m_showTasks && MayScheduleJobs(iWyvNetDocServices::Get().GetPrimaryServerConnection());
}

namespace {

kestrel::WideString ReportStateKey() {
    kestrel::WideString key = CQNRegistryKeys::GetInstance().GetMainKey();
    key += u"\\JobsWindow_ReportControl";
    return key;
}

}  // namespace

// Reads what SaveReportState wrote. If the key cannot be opened, both numbers keep their 1: the
// filter is on and tasks are wanted.
void CJobPane::LoadReportState() {
    kestrel::guardedCatch(kJobPaneClass, u"LoadReportState", [this] {
        std::int32_t filter = 1;
        std::int32_t tasks = 1;
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) && registry.Open(ReportStateKey().c_str(), zqRegistry::AccessRead)) {
            registry.GetValue(u"Filter", filter);
            registry.GetValue(u"ShowScheduledTasks", tasks);
            std::vector<unsigned char> state;
            if (registry.GetValue(u"State", state) && !state.empty()) {
                // Bytes of another form (an older program's) leave the columns as they are made.
                m_report->restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size())));
            }
        }
        // The registry is read before the lock is taken, so the worker is not held up by it.
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        // Filter is 1 for filtering and 0 for all jobs; any other number also means all jobs.
        m_filter = filter == 1;
        // Applied while the user may schedule jobs (the monitor asks at each pass).
        m_showTasks = tasks == 1;
    });
}

// Writes the settings under the key that LoadReportState opens, making the key if need be. If it
// cannot be made, nothing is saved.
void CJobPane::SaveReportState() const {
    kestrel::guardedCatch(kJobPaneClass, u"SaveReportState", [this] {
        zqRegistry registry;
        if (!registry.Connect(zqRegistry::keyCurrentUser) ||
            !registry.Create(ReportStateKey().c_str(), 0, zqRegistry::AccessAll)) {
            return;
        }
        const QByteArray state = m_report->saveState();
        registry.SetValue(u"State", std::vector<unsigned char>(state.begin(), state.end()));
        // Stored as the filter and not as "show all": with all jobs showing, 0 is written, and on
        // loading 0 == 1 is false, so the filter is off again.
        registry.SetValue(u"Filter", static_cast<std::int32_t>(IsShowingAllJobs() ? 0 : 1));
        // Without the permission IsShowingScheduledTasks is false whatever the user chose. Writing
        // that would lose the choice, so the stored value is left as it is.
        if (MayScheduleJobs(m_connection.get())) {
            registry.SetValue(u"ShowScheduledTasks", static_cast<std::int32_t>(IsShowingScheduledTasks() ? 1 : 0));
        }
    });
}

void CJobPane::ClearJobSelection() {
    kestrel::guardedCatch(kJobPaneClass, u"ClearJobSelection", [this] { m_report->view()->clearSelection(); });
}

// Sorts out the messages that the monitor, the records' hooks and PostToPane have posted. The
// record is passed on for an update of results alone; a message with no case of its own just makes
// the rows again.
void CJobPane::OnMonitorPost(const MonitorPost& post) {
    kestrel::guardedCatch(kJobPaneClass, u"OnRefreshJobWindow", [&] {
        switch (post.message) {
            case CJobMonitor::FillJobsReportMessage: FillReport(); break;
            case CJobRecord::UpdateJobResultsMessage: OnUpdateJobResults(post.record); break;
            case CJobRecord::MarkJobsOverLimitMessage: MarkJobsOverLimit(); break;
            default: Populate(); break;
        }
    });
}

// Makes the function through which a server row reports its changes. It holds no pointer to the
// pane, only the dispatcher and the pane's target. With no application there is no dispatcher, and
// the function does nothing.
CJobRecord::PostHook CJobPane::PostToPaneHook() const {
    appframe::Application* application = appframe::Application::instance();
    const appframe::UiDispatcher::Target target = application != nullptr ? application->dispatcher().targetOf(this) : 0;
    appframe::UiDispatcher* dispatcher = application != nullptr ? &application->dispatcher() : nullptr;
    return [dispatcher, target](int message, CJobRecord* record) {
        if (dispatcher != nullptr) {
            dispatcher->post(target, MonitorPost{message, record});
        }
    };
}

// Moves what the monitor has gathered into the server's list, on the pane's side. A monitor
// implies a connection, as CreateMonitorThread sets m_connection first, so that is not tested
// again here.
void CJobPane::FillReport() {
    if (m_monitor == nullptr) {
        return;
    }
    CJobList::JobInfos jobs;
    CJobList::TaskEntries tasks;
    // Several fill messages can be waiting when the first is handled. That one takes the gathered
    // list, and the later ones find nothing to do.
    if (!m_monitor->TakePendingFill(jobs, tasks)) {
        return;  // an earlier fill took the list
    }
    m_serverJobs.Fill(jobs, tasks, &m_connection->InitializeClientTypeMap(), m_jobFoldersRestricted, PostToPaneHook());
    ListOpenDocuments();
    // Ends in Populate, so the filled list is shown without a further call.
    MarkJobsOverLimit();
}

// The marks have to be set before the rows are made, since they are made from the records. Without
// a connection there is no limit to ask for, but the rows are still made again.
void CJobPane::MarkJobsOverLimit() {
    if (m_connection.get() != nullptr) {
        m_serverJobs.MarkJobsOverLimit(CQNServerList::GetUserMaxJobs(m_connection.get()));
    }
    Populate();
}

// The gate between rows and jobs: null comes back for no row, for a result row and for a row whose
// record has since gone. Handlers that go through it need no further check of the record before
// using it.
CJobRecord* CJobPane::RecordOf(const grids::ReportRecord* row) const {
    if (row == nullptr || CJobControl::IsResultRow(row)) {
        return nullptr;
    }
    CJobRecord* record = CJobControl::JobOf(row);
    return IsKnownRecord(record) ? record : nullptr;
}

// Looks for the address among the windows' records and the server's rows without reading through
// it, so it may be asked about a pointer whose record has been deleted. Commands use it after
// menus and delays, when the rows may have changed.
bool CJobPane::IsKnownRecord(const CJobRecord* record) const {
    if (record == nullptr) {
        return false;
    }
    if (DocumentOf(record) != nullptr) {
        return true;
    }
    for (const CJobList::Row& row : m_serverJobs.GetRows()) {
        if (row.get() == record) {
            return true;
        }
    }
    return false;
}

// Null means that the record belongs to no open window: it is a server row or it is unknown.
CWyvNetDoc* CJobPane::DocumentOf(const CJobRecord* record) const {
    for (const Job& job : OpenJobs()) {
        if (job.record == record) {
            return job.doc;
        }
    }
    return nullptr;
}

// The order follows where the job runs: the connection of the window's run, then the document's,
// then the monitored server. A server row goes straight to the last. The answer is null if that is
// not set yet, so callers test it.
CQNServerConnection* CJobPane::ConnectionOf(const CJobRecord* record) const {
    if (CWyvNetDoc* doc = DocumentOf(record)) {
        CFlowStatusData* status = doc->GetRunStatusData();
        if (status != nullptr && status->GetConnection() != nullptr) {
            return status->GetConnection();
        }
        if (doc->GetServerConnection() != nullptr) {
            return doc->GetServerConnection();
        }
    }
    return m_connection.get();
}

namespace {

// Gathers what the menu rules decide on, so that they need neither the widgets nor the connection.
// Sharing applies only on a server that restricts job folders.
jobmenu::Row MenuRowOf(const grids::ReportRecord& item, const CJobRecord& record, CQNServerConnection* connection) {
    jobmenu::Row row;
    row.status = record.GetStatus();
    row.hasChildren = item.childCount() > 0;
    row.expanded = item.isExpanded();
    row.sharingApplies = connection != nullptr && connection->IsJobDirRestricted();
    return row;
}

}  // namespace

// Shows the menu of a result or of a job and runs the choice through the command table. The record
// or the result is settled before the menu opens, as the rows under it may be made again while it
// is up.
void CJobPane::ShowRowMenu(const QPoint& at) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportContextMenu", [&] {
        grids::ReportRecord* item = m_report->recordAt(at);
        const QPoint where = m_report->view()->viewport()->mapToGlobal(at);
        if (const auto* resultRow = CJobControl::IsResultRow(item) ? static_cast<const CJobReportRecord*>(item) : nullptr) {
            // A result row: its job's row becomes the current one.
            if (RecordOf(item->parentRecord()) == nullptr) {
                return;
            }
            m_report->setFocusedRecord(item->parentRecord());
            // A copy by value, taken before the menu runs its own event loop; the command works
            // from it even if the row has gone by then.
            const ResultChoice result = ResultChoiceOf(*resultRow);
            QMenu menu(this);
            for (const jobmenu::Item& entry : ResultMenuItems(result)) {
                QAction* action = menu.addAction(appframe::toQString(entry.text));
                action->setData(entry.id);
                if (entry.id == jobmenu::OpenResult) {
                    menu.setDefaultAction(action);
                }
            }
            QAction* chosen = menu.exec(where);
            if (chosen != nullptr) {
                RunResultCommand(result, chosen->data().toInt());
            }
            return;
        }
        CJobRecord* record = RecordOf(item);
        if (record == nullptr) {
            return;
        }
        m_report->setFocusedRecord(item);
        QMenu menu(this);
        // The cast holds because result rows were dealt with above and RecordOf has accepted this
        // one as a job's row.
        for (const jobmenu::Item& entry : RowMenuItems(*static_cast<const CJobReportRecord*>(item), *record)) {
            if (entry.id == jobmenu::Separator) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(appframe::toQString(entry.text));
            action->setEnabled(entry.enabled);
            action->setData(entry.id);
        }
        QAction* chosen = menu.exec(where);
        // The menu may have run events that made the rows again: the record is looked up anew.
        if (chosen != nullptr && IsKnownRecord(record)) {
            RunRowCommand(record, chosen->data().toInt());
        }
    });
}

// Finds a menu entry by the row's name and the entry's text and runs it without showing the menu.
// Rows of the same name are tried in turn until one offers the entry enabled. True means that the
// command was found and queued, not that it has succeeded.
bool CJobPane::ChooseRowMenuItem(const QString& name, const QString& text) {
    bool named = false;
    for (int i = 0; i < m_report->recordCount(); ++i) {
        auto* row = static_cast<CJobReportRecord*>(m_report->record(i));
        CJobRecord* record = RecordOf(row);
        if (row->item(NameColumn)->caption() != name || record == nullptr) {
            continue;
        }
        // Set even when the entry is not found. If a job is called "Assay" but does not offer the
        // entry, the answer is false and a result called "Assay" is not tried in its place.
        named = true;
        for (const jobmenu::Item& entry : RowMenuItems(*row, *record)) {
            if (entry.id != jobmenu::Separator && entry.enabled && appframe::toQString(entry.text) == text) {
                m_report->setFocusedRecord(row);
                const int command = entry.id;
                // The command runs from the event loop after this has returned, so a dialog it
                // opens does not block the caller. The record may go in between, hence the second
                // check.
                QTimer::singleShot(0, this, [this, record, command] {
                    if (IsKnownRecord(record)) {
                        RunRowCommand(record, command);
                    }
                });
                return true;
            }
        }
    }
    return !named && ChooseResultMenuItem(name, text);
}

bool CJobPane::ClickRow(const QString& name) {
    // Searched from the last row to the first, so of several rows with one name the last is
    // clicked. Tasks are passed over, having no window to open.
    for (int i = m_report->recordCount() - 1; i >= 0; --i) {
        auto* row = static_cast<CJobReportRecord*>(m_report->record(i));
        CJobRecord* record = RecordOf(row);
        if (row->item(NameColumn)->caption() == name && record != nullptr && record->GetKind() != CJobRecord::ScheduledTask) {
            m_report->setFocusedRecord(row);
            OnRecordClicked(row);
            // Tells that a row was found and clicked; whether its job could be opened is not
            // reported.
            return true;
        }
    }
    return false;
}

// A task's menu depends on why it is disabled and on the kind of log-on. A job's menu depends on
// its state, its results and its own server, which for a window's job need not be the monitored
// one.
std::vector<jobmenu::Item> CJobPane::RowMenuItems(const CJobReportRecord& item, const CJobRecord& record) const {
    if (record.GetKind() == CJobRecord::ScheduledTask) {
        return jobmenu::TaskRowMenu(record.GetDetails().disabledReason,
                                    m_connection.get() != nullptr && m_connection->IsIntegratedLogOn());
    }
    return jobmenu::JobRowMenu(MenuRowOf(item, record, ConnectionOf(&record)));
}

// Handlers in the command table take no argument, so the record is left in m_menuRecord while the
// command runs and cleared afterwards. Handlers must read it during execute and not keep it for
// later.
void CJobPane::RunRowCommand(CJobRecord* record, int command) {
    m_menuRecord = record;
    m_menuCommands->execute(static_cast<appframe::CommandId>(command));
    m_menuRecord = nullptr;
}

// Asks first, then closes the job's window or drops its row, and last releases the job on the
// server. A refusal, a cancelled question or a cancelled save leaves window, row and job as they
// were.
void CJobPane::OnJobRemove(CJobRecord* record) {
    kestrel::guardedCatch(kJobPaneClass, u"OnJobRemove", [&] {
        if (!IsKnownRecord(record)) {
            return;
        }
        // Only the status is filled in, being all that this row tells the rule of the job.
        jobmenu::Row row;
        row.status = record->GetStatus();
        const kestrel::WideString refusal = jobmenu::DeleteRefusal(row);
        if (!refusal.isEmpty()) {
            appframe::MessageBox(QString(), appframe::toQString(refusal), QMessageBox::Ok, appframe::MessageIcon::Warning)
                .exec(this);
            return;
        }
        CWyvNetDoc* doc = DocumentOf(record);
        const QString name = doc != nullptr ? doc->title()
                                            : appframe::toQString(CJobRecord::GetDisplayName(record->GetDetails().protocolName));
        // The mark of unsaved edits is cut off for the question: the title "Assay*" is asked about
        // as "Assay".
        const QString question = appframe::toQString(jobmenu::DeleteQuestion(appframe::toWideString(
            name.endsWith(QLatin1Char('*')) ? name.left(name.size() - 1) : name)));
        if (appframe::MessageBox(QString(), question, QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Question)
                .exec(this)
                .button != QMessageBox::Ok) {
            return;
        }
        // What the release needs, read before a window closes and takes its row with it.
        const kestrel::WideString jobId = record->GetJobId();
        kestrel::WideString endpoint = record->GetEndpoint();
        // A job with a negative status has had no state from the server; below, such a job is
        // closed or dropped without a release.
        const bool hasRun = record->GetStatus() >= 0;
        kestrel::Ptr<CQNServerConnection> connection(ConnectionOf(record));
        if (doc != nullptr) {
            // The user may cancel here. Nothing has been closed or released yet, so it is enough
            // to make the rows again and stop.
            if (!doc->SaveModified()) {
                Populate();
                return;
            }
            // The user has already answered about the edits, so the document is marked unmodified
            // and the close below finds nothing to ask about again.
            doc->setModified(false);
            // The window goes once the events in hand are done: its row with it.
            connect(doc, &QObject::destroyed, this, [this] {
                kestrel::guardedCatch(kJobPaneClass, u"OnRefreshJobWindow", [this] { Populate(); });
            });
            // Climbs from the first view through its parents to the subwindow that frames it and
            // closes that one. The second break ends the loop after the first view, so the
            // document's views are not walked on while the window is closing.
            for (appframe::View* view : doc->views()) {
                for (QWidget* up = view; up != nullptr; up = up->parentWidget()) {
                    if (auto* frameWindow = qobject_cast<QMdiSubWindow*>(up)) {
                        frameWindow->close();
                        break;
                    }
                }
                break;
            }
        } else {
            m_serverJobs.Remove(record);
        }
        // Needs a job that has run, its id and a server. Without them the removal stays a matter
        // of this pane.
        if (hasRun && !jobId.isEmpty() && connection.get() != nullptr) {
            if (endpoint.isEmpty()) {
                connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
            }
            const RemoteRunnerHolder holder(connection.get());
            holder.runner().SetEndpoint(endpoint.c_str());
            holder.runner().ReleaseJob(jobId.c_str());
            // The same job may be one of the monitor's rows too.
            if (const CJobList::Row listed = m_serverJobs.FindRecord(jobId.c_str())) {
                m_serverJobs.Remove(listed.get());
            }
        }
        // One job fewer may bring others back under the user's limit, so the marks are worked out
        // again before the rows are made.
        MarkJobsOverLimit();
    });
}

// Shows the sharing dialog, sends the chosen expiry and sharing to the job's server, and writes
// the same values into the record. The row then shows them at once instead of after the monitor's
// next pass.
void CJobPane::OnJobShare(CJobRecord* record) {
    kestrel::guardedCatch(kJobPaneClass, u"OnJobShare", [&] {
        if (!IsKnownRecord(record)) {
            return;
        }
        CQNServerConnection* connection = ConnectionOf(record);
        const CJobRecord::Details details = record->GetDetails();
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        // The record holds a point in time, the dialog a span in seconds. With now at 1000000 and
        // an expiry of 1000600 the dialog gets 600. The values -1 and -2 are not times and go
        // through unchanged.
        const std::int64_t expiry =
            details.expiresTime == -1 || details.expiresTime == -2 ? details.expiresTime : details.expiresTime - now;
        CJobShareDlg dialog(details.shareUsers, details.shareGroups, expiry, details.minimumExpiresTime,
                            connection != nullptr && connection->IsJobDirRestricted(), this);
        // Without a connection the dialog can still be looked at, but OK then changes nothing.
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK || connection == nullptr) {
            return;
        }
        const kestrel::WideString jobId = record->GetJobId();
        kestrel::WideString endpoint = record->GetEndpoint();
        if (endpoint.isEmpty()) {
            connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        }
        const std::int64_t chosen = dialog.GetExpiry();
        const RemoteRunnerHolder holder(connection);
        CRunnerSoap& runner = holder.runner();
        runner.SetEndpoint(endpoint.c_str());
        runner.ReleaseJobLater(jobId.c_str(), jobmenu::ReleaseDelay(chosen));
        // The way back from the dialog: 600 seconds chosen at 1000000 are stored as 1000600, while
        // a negative choice is stored as it is. Adding now to -1 would turn it into an ordinary
        // time.
        record->SetExpiry(chosen < 0 ? chosen : now + chosen);
        kestrel::Ptr<kestrel::iPropertyCollection> sharing(CPropertyCollection::newInstance());
        CAuthUtils::SetJobSharingProps(dialog.GetUsers(), dialog.GetGroups(), *sharing);
        runner.SetJobSharing(jobId.c_str(), sharing.get());
        record->SetSharing(dialog.GetUsers(), dialog.GetGroups());
        Populate();
    });
}

void CJobPane::ShowHeaderMenu(const QPoint& at) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportHeaderContextMenu", [&] {
        QMenu menu(this);
        QAction* removeAll = menu.addAction(QStringLiteral("Delete Jobs Not Open in Workspace"));
        QAction* all = menu.addAction(QStringLiteral("Show All Jobs"));
        all->setCheckable(true);
        all->setChecked(IsShowingAllJobs());
        // Stays null when the user may not schedule jobs. A dismissed menu gives a null choice
        // too, so the last branch tests chosen before comparing; otherwise the two nulls would
        // match and flip the setting.
        QAction* tasks = nullptr;
        if (MayScheduleJobs(m_connection.get())) {
            tasks = menu.addAction(QStringLiteral("Show Scheduled Tasks"));
            tasks->setCheckable(true);
            tasks->setChecked(IsShowingScheduledTasks());
        }
        QAction* chosen = menu.exec(m_report->view()->header()->mapToGlobal(at));
        if (chosen == removeAll) {
            OnJobRemoveAllNonOpen();
        } else if (chosen == all) {
            SetShowAllJobs(!IsShowingAllJobs());
        } else if (chosen != nullptr && chosen == tasks) {
            SetShowScheduledTasks(!IsShowingScheduledTasks());
        }
    });
}

// Clears the finished jobs that no window shows. Unfinished jobs and scheduled tasks stay, as do
// the jobs of open windows.
void CJobPane::OnJobRemoveAllNonOpen() {
    kestrel::guardedCatch(kJobPaneClass, u"OnJobRemoveAllNonOpen", [this] {
        const appframe::WaitCursor wait;
        const std::vector<Job> open = OpenJobs();
        // The rows are gathered first and removed in a second loop, since removing changes the
        // list being read. The shared pointers keep the records alive until the second loop is
        // through with them.
        CJobList::Rows closed;
        for (const CJobList::Row& row : m_serverJobs.GetRows()) {
            const kestrel::WideString jobId = row->GetJobId();
            const bool shownByWindow = std::any_of(open.begin(), open.end(), [&jobId](const Job& job) {
                return job.record->GetJobId().equalsNoCase(jobId);
            });
            if (!shownByWindow && row->GetKind() != CJobRecord::ScheduledTask && CJobRecord::IsDone(row->GetStatus())) {
                closed.push_back(row);
            }
        }
        for (const CJobList::Row& row : closed) {
            // Each release has a guard of its own inside the outer one, so an error caught there
            // concerns one job and the rest are still worked through.
            kestrel::guardedCatch(kJobPaneClass, u"OnJobRemoveAllNonOpen", [&] {
                // A row without an id or an endpoint cannot be released on the server and is just
                // taken off the list.
                if (m_connection.get() != nullptr && !row->GetJobId().isEmpty() && !row->GetEndpoint().isEmpty()) {
                    const RemoteRunnerHolder holder(m_connection.get());
                    holder.runner().SetEndpoint(row->GetEndpoint().c_str());
                    holder.runner().ReleaseJob(row->GetJobId().c_str());
                }
            });
            m_serverJobs.Remove(row.get());
        }
        MarkJobsOverLimit();
    });
}

namespace {

// A command's error is shown, as the user asked for the command.
template <typename Body>
void RunShownCommand(const char16_t* method, Body&& body) {
    // Kestrel exceptions are caught and shown, with the method's name added first. Exceptions of
    // other types pass through to the caller.
    try {
        body();
    } catch (kestrel::Exception& error) {
        error.appendCaughtClass(kJobPaneClass, method);
        ::ShowExceptionDialog(error);
    }
}

// A new client for each use, so it carries the session id of the moment rather than one from an
// earlier log-on.
CSchedulerServiceClient SchedulerOf(CQNServerConnection& connection) {
    kestrel::WideString session;
    connection.GetSessionID(session);
    return CSchedulerServiceClient(session.c_str(), connection.GetRootAddress().c_str(), connection.GetUserName().c_str());
}

}  // namespace

// Queues a message for this pane, which comes back through OnMonitorPost once the present command
// has finished.
void CJobPane::PostToPane(int message, CJobRecord* record) {
    if (appframe::Application* application = appframe::Application::instance()) {
        application->dispatcher().post(application->dispatcher().targetOf(this), MonitorPost{message, record});
    }
}

// Gets the scheduler's present version of a row's task by fetching the list of tasks and searching
// it for the id. The row holds only part of a task, so commands that send one back start from this
// copy. True also tells the caller that m_connection is set, which the edit and enable commands
// rely on.
bool CJobPane::FetchTask(const CJobRecord& record, SchedulerTask& task) const {
    if (m_connection.get() == nullptr || m_connection->GetState() != 2 || record.GetKind() != CJobRecord::ScheduledTask) {
        return false;
    }
    kestrel::Array<SchedulerTask> tasks;
    SchedulerOf(*m_connection).getTasks(tasks);
    const kestrel::WideString id = record.GetJobId();
    const SchedulerTask* found = jobtasks::FindScheduledTask(tasks, id.c_str());
    if (found == nullptr) {
        return false;
    }
    // Copied out because found points into the array that ends with this method.
    task = *found;
    return true;
}

// The dialog starts from the scheduler's own version, not from what the row shows, so a change
// made elsewhere in the meantime is not overwritten by old values.
void CJobPane::OnScheduledTaskEdit(CJobRecord* record) {
    RunShownCommand(u"OnScheduledTaskEdit", [&] {
        SchedulerTask task;
        if (!IsKnownRecord(record) || !FetchTask(*record, task)) {
            return;
        }
        const CJobRecord::Details details = record->GetDetails();
        CJobScheduleDlg dialog(details.protocolName, m_connection->GetServerTimeZoneDifference(), this);
        dialog.setWindowTitle(appframe::toQString(jobtasks::EditTitle(details.protocolName)));
        dialog.SetCronEntry(task);
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return;
        }
        dialog.SendTaskToServer(&task, task.getProtocol().c_str(), *m_connection);
        // Posted and not called, so the row is fetched again after the dialog and this command are
        // done with.
        PostToPane(CJobRecord::UpdateJobResultsMessage, record);
    });
}

void CJobPane::OnScheduledTaskEnable(CJobRecord* record) {
    RunShownCommand(u"OnScheduledTaskEnable", [&] {
        SchedulerTask task;
        if (!IsKnownRecord(record) || !FetchTask(*record, task)) {
            return;
        }
        const CJobRecord::Details details = record->GetDetails();
        // Preset to the row's present reason; EnableTask is handed it to fill in the reason to be
        // sent.
        std::int32_t reason = details.disabledReason;
        // Both the row's reason and the scheduler's go into the decision, as the row may be out of
        // date. A refresh or a new log-on returns without sending anything; only Change goes on to
        // the scheduler.
        switch (jobtasks::EnableTask(details.disabledReason, task.getDisabledReason(), reason)) {
            case jobtasks::EnableStep::LogOnAgain:
                COptionsDlg::ChangeLoginUser(false, jobtasks::LogOnAgainPrompt().c_str(), false);
                return;
            case jobtasks::EnableStep::Refresh: TriggerWorkerThreads(); return;
            case jobtasks::EnableStep::Change: break;
        }
        task.setDisabledReason(reason);
        // Sent before the row is touched. If the scheduler throws, the row keeps showing the old
        // state, which is then still the true one.
        SchedulerOf(*m_connection).addTask(task);
        record->UpdateSchedulerStatus(reason, details.taskFrequency);
        Populate();
    });
}

// Asks before it looks at the connection, so a user who says yes while the server is away sees no
// change.
void CJobPane::OnScheduledTaskDelete(CJobRecord* record) {
    RunShownCommand(u"OnScheduledTaskDelete", [&] {
        if (!IsKnownRecord(record) || record->GetKind() != CJobRecord::ScheduledTask) {
            return;
        }
        const QString question = appframe::toQString(jobtasks::DeleteTaskQuestion(record->GetDetails().protocolName));
        if (appframe::MessageBox(QString(), question, QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question)
                .exec(this)
                .button != QMessageBox::Yes) {
            return;
        }
        if (m_connection.get() == nullptr || m_connection->GetState() != 2) {
            return;
        }
        const kestrel::WideString id = record->GetJobId();
        // The scheduler comes first: if it throws, the lines below are skipped and the row stays,
        // matching a task that still exists.
        SchedulerOf(*m_connection).deleteTask(id.c_str());
        m_serverJobs.Remove(record);
        Populate();
        // Leaves no row current after the task's own has gone, and then puts the keyboard back
        // into the list.
        m_report->view()->setCurrentIndex(QModelIndex());
        m_report->view()->setFocus();
    });
}

// Takes copies of the row's texts and no pointer to it, so a choice outlives the row it was made
// on.
CJobPane::ResultChoice CJobPane::ResultChoiceOf(const CJobReportRecord& row) {
    return ResultChoice{row.address, row.raw, row.item(NameColumn)->caption()};
}

// The rules are told whether there is an address at all, as a result may be plain text, and the
// text itself.
std::vector<jobmenu::Item> CJobPane::ResultMenuItems(const ResultChoice& result) {
    return jobmenu::ResultRowMenu(!result.address.isEmpty(), appframe::toWideString(result.text));
}

// The counterpart of ChooseRowMenuItem for results. The first result of that name under a known
// job decides: if its menu lacks the entry, later results with the same name are not tried.
bool CJobPane::ChooseResultMenuItem(const QString& name, const QString& text) {
    for (int i = 0; i < m_report->recordCount(); ++i) {
        grids::ReportRecord* row = m_report->record(i);
        for (int j = 0; j < row->childCount(); ++j) {
            const auto* child = static_cast<const CJobReportRecord*>(row->child(j));
            if (child->item(NameColumn)->caption() != name || RecordOf(row) == nullptr) {
                continue;
            }
            const ResultChoice result = ResultChoiceOf(*child);
            for (const jobmenu::Item& entry : ResultMenuItems(result)) {
                if (appframe::toQString(entry.text) == text) {
                    m_report->setFocusedRecord(row);
                    const int command = entry.id;
                    // The result is captured by value, so unlike a job's command this one needs no
                    // second check when it runs.
                    QTimer::singleShot(0, this, [this, result, command] { RunResultCommand(result, command); });
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

// Leaves the choice in m_menuResult for the handlers, as RunRowCommand does with the record, and
// empties it once the command has run.
void CJobPane::RunResultCommand(const ResultChoice& result, int command) {
    m_menuResult = result;
    m_menuCommands->execute(static_cast<appframe::CommandId>(command));
    m_menuResult = ResultChoice();
}

// Ties the command ids of the menu rules to the methods that carry them out. The handlers read
// m_menuRecord or m_menuResult when they run, so those have to be set around execute, as
// RunRowCommand and RunResultCommand do.
void CJobPane::InstallMenuCommands() {
    appframe::CommandTable& commands = *m_menuCommands;
    std::vector<appframe::CommandId> offered;
    for (const int id : jobmenu::MenuCommands()) {
        offered.push_back(static_cast<appframe::CommandId>(id));
    }
    commands.offerInMenus(offered);
    // A job or task row's menu acts on the row it was opened on.
    const auto onRow = [this, &commands](int id, void (CJobPane::*run)(CJobRecord*)) {
        commands.onCommand(static_cast<appframe::CommandId>(id), [this, run] { (this->*run)(m_menuRecord); });
    };
    onRow(jobmenu::EditTask, &CJobPane::OnScheduledTaskEdit);
    onRow(jobmenu::EnableTask, &CJobPane::OnScheduledTaskEnable);
    onRow(jobmenu::DeleteTask, &CJobPane::OnScheduledTaskDelete);
    onRow(jobmenu::DeleteJob, &CJobPane::OnJobRemove);
    onRow(jobmenu::ShareJob, &CJobPane::OnJobShare);
    commands.onCommand(jobmenu::ExpandResults, [this] {
        // The row is found through the record at the time of the command, since the one the menu
        // was opened on may have been made again.
        if (CJobReportRecord* row = rowOf(m_menuRecord)) {
            row->setExpanded(!row->isExpanded());
        }
    });
    // A result row's menu acts on the result it was opened on.
    commands.onCommand(jobmenu::OpenResult, [this] {
        RunShownCommand(u"OnJobResultsOpenWith", [&] { ShellExec(appframe::toWideString(m_menuResult.address)); });
    });
    // Puts the result's raw text on the clipboard, where opening uses the address instead.
    commands.onCommand(jobmenu::CopyResultUrl, [this] {
        RunShownCommand(u"OnJobResultsOpenWith", [&] { QGuiApplication::clipboard()->setText(m_menuResult.raw); });
    });
    commands.onCommand(jobmenu::SaveResultAs, [this] {
        RunShownCommand(u"OnJobResultsSaveAs", [&] {
            // A reference is enough here: RunResultCommand empties m_menuResult only after execute
            // has returned.
            const ResultChoice& result = m_menuResult;
            QFileDialog dialog(this, QStringLiteral("Save As"), QDir::currentPath(), QStringLiteral("All Files (*)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.selectFile(appframe::toQString(jobresults::LocalCopyName(appframe::toWideString(result.text))));
            const QStringList files = appframe::FileDialog::exec(dialog);
            // The user has cancelled; the wait cursor is set only after this point, so it does not
            // show over the dialog.
            if (files.isEmpty()) {
                return;
            }
            const appframe::WaitCursor wait;
            jobresults::CopyResultFile(m_connection.get(), appframe::toWideString(result.address),
                                       appframe::toWideString(files.front()), false);
        });
    });
    commands.onCommand(jobmenu::OpenResultWith, [this] {
        RunShownCommand(u"OnJobResultsOpenWith", [&] {
            // Fetched into the user's own temporary folder, then handed (as one path, never
            // through a shell) to the desktop's default application for its type.
            const ResultChoice& result = m_menuResult;
            kestrel::WideString folder;
            zqVltDir::GetUserTempDirectory(folder);
            kestrel::WideString path = folder;
            path += u"/";
            path += jobresults::LocalCopyName(appframe::toWideString(result.text));
            {
                // The scope ends the wait cursor once the copy is made, before the desktop is
                // asked to open it. If the copy throws, RunShownCommand shows the error and
                // nothing is opened.
                const appframe::WaitCursor wait;
                jobresults::CopyResultFile(m_connection.get(), appframe::toWideString(result.address), path, true);
            }
            CShellOpenHelper::GetInstance().ShellOpenContent(iPaneHost::Get().GetMainWindow(), path.c_str(), false, false);
        });
    });
}

namespace {

kestrel::Array<kestrel::WideString> fullJobRequest() {
    // What OpenJob needs to build a window: besides the results, the protocol, its parameters,
    // statistics and errors.
    kestrel::Array<kestrel::WideString> fields;
    for (const char16_t* field : {VLT_JobInfo, VLT_JobResults, VLT_JobStats, VLT_JobErrors, VLT_JobProtocol,
                                  VLT_JobParameters, VLT_JobAccess}) {
        fields.add(kestrel::WideString(field));
    }
    return fields;
}

constexpr int kResolveJobReferences = 254;

}  // namespace

// Brings the job's window to the front if it has one, and otherwise opens the job from the server.
// True means that a window was found or made. A scheduled task gives false, having no run to show.
bool CJobPane::LoadSelectedJob(CJobRecord* record) {
    bool loaded = false;
    kestrel::guardedCatch(kJobPaneClass, u"LoadSelectedJob", [&] {
        if (record == nullptr || record->GetKind() == CJobRecord::ScheduledTask) {
            return;
        }
        if (CWyvNetDoc* doc = DocumentOf(record)) {
            for (appframe::View* view : doc->views()) {
                for (QWidget* up = view; up != nullptr; up = up->parentWidget()) {
                    if (auto* frameWindow = qobject_cast<QMdiSubWindow*>(up)) {
                        // A subwindow outside an MDI area cannot be activated, but the job still
                        // counts as loaded, since its window exists.
                        if (frameWindow->mdiArea() != nullptr) {
                            frameWindow->mdiArea()->setActiveSubWindow(frameWindow);
                        }
                        loaded = true;
                        return;
                    }
                }
            }
            // The job belongs to an open document even though no subwindow was found for it, so it
            // is not opened a second time from the server.
            return;
        }
        const appframe::WaitCursor wait;
        // Not quiet, as the user asked for the job: if it cannot be opened, the question of
        // removing it comes up.
        loaded = OpenJob(record, false) != nullptr;
    });
    return loaded;
}

// Rebuilds a window from a job kept on the server: fetch the job, read its protocol, put in the
// parameters it ran with, open the window, then fill the window's record and run data. Null is
// returned whenever no window could be made. With quiet set, an unusable job is passed over
// without the question.
CWyvNetDoc* CJobPane::OpenJob(CJobRecord* record, bool quiet) {
    CWyvNetDoc* opened = nullptr;
    kestrel::guardedCatch(kJobPaneClass, u"OpenJob", [&] {
        // Needs m_opener to make the window and the monitored server to ask. Unknown records and
        // tasks are turned away before any call is made.
        if (!IsKnownRecord(record) || record->GetKind() == CJobRecord::ScheduledTask || !m_opener ||
            m_connection.get() == nullptr) {
            return;
        }
        kestrel::WideString endpoint = record->GetEndpoint();
        if (endpoint.isEmpty()) {
            m_connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        }
        const kestrel::WideString jobId = record->GetJobId();
        CSoapBase::JOBINFO info;
        bool usable = false;
        {
            // Holds the server's runner only for the question and a possible release. The scope
            // ends before the XML is read, because reading resolves references through the same
            // connection.
            const RemoteRunnerHolder holder(m_connection.get());
            CRunnerSoap& runner = holder.runner();
            runner.SetEndpoint(endpoint.c_str());
            if (!runner.soapServerIsConnected()) {
                return;
            }
            // An answer is usable only with a name, an id and a protocol in it; a successful call
            // alone is not enough to build a window from.
            usable = runner.GetJobInfoEx(jobId.c_str(), fullJobRequest(), info) && !info.protocolName.isEmpty() &&
                     !info.jobID.isEmpty() && info.protocolXML.getSize() > 0;
            if (!usable && !quiet) {
                const kestrel::WideString name = CJobRecord::GetDisplayName(record->GetDetails().protocolName);
                kestrel::WideString question;
                question.format(u"Unable to open job %ls.  To remove the job press Yes.  To keep the job press No.",
                                name.c_str() != nullptr ? name.c_str() : u"");
                if (appframe::MessageBox(QString(), appframe::toQString(question), QMessageBox::Yes | QMessageBox::No,
                                         appframe::MessageIcon::Question)
                        .exec(this)
                        .button == QMessageBox::Yes) {
                    // Only a yes removes the job, on the server and from the list. Either way this
                    // attempt ends below without a window.
                    runner.ReleaseJob(jobId.c_str());
                    m_serverJobs.Remove(record);
                    MarkJobsOverLimit();
                }
            }
        }
        if (!usable) {
            return;
        }
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        reader->SetReferenceResolutionHandling(kResolveJobReferences, m_connection.get());
        kestrel::Ptr<kestrel::CountedObject> object;
        reader->ReadXMLFromBuffer(info.protocolXML, object, false, true, nullptr);
        auto* protocol = object.get() != nullptr
                             ? static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()))
                             : nullptr;
        if (protocol == nullptr) {
            // Reached when the XML held no object or one that is not a protocol. The exception
            // ends the opening before any window exists.
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        if (info.parametersXML.getSize() > 0) {
            // The job's parameters are written with the job id as their secret.
            kestrel::ObjPtr<kestrel::CXMLReaderFunctions> parameters(kestrel::CXMLReaderFunctions::newInstance());
            parameters->SetEncryptionSecretW(jobId.c_str());
            kestrel::Ptr<kestrel::CountedObject> values;
            parameters->ReadXMLFromBuffer(info.parametersXML, values, false, true, nullptr);
            const auto* collection = values.get() != nullptr ? static_cast<const kestrel::iPropertyCollection*>(
                                                                   values->findAs(kestrel::iPropertyCollection::Tag()))
                                                             : nullptr;
            kestrel::iPropertyCollection* target = protocol->getParameterValues();
            // The job's values go over the protocol's own. With A=1 and B=2 in the protocol and
            // B=5 and C=7 in the job, the window gets A=1, B=5 and C=7. If either side has no
            // collection the loop does not run and the protocol keeps its values.
            for (std::uint32_t i = 0; collection != nullptr && target != nullptr && i < collection->getSize(); ++i) {
                const kestrel::iProperty* value = collection->get(i);
                if (kestrel::iProperty* held = target->find(value->getName())) {
                    held->setValue(value->getRawValue());
                } else {
                    target->define(value->getName(), value->getRawValue(), 0);
                }
            }
        }
        // Comes after the merge, so that it works on the values the job ran with and not on those
        // saved in the protocol.
        protocol->ConvertErrorHandlingParamsForUIDisplay();
        // The new window takes the job's row: none of its own is added while it is made.
        m_acceptNewJobs = false;
        CWyvNetDoc* doc = nullptr;
        // The flag has to come back on every way out. Left false, it would make CreateJob ignore
        // the windows opened later.
        try {
            doc = m_opener(protocol, CJobRecord::GetDisplayName(CJobRecord::LastNamePart(info.protocolName)));
        } catch (...) {
            m_acceptNewJobs = true;
            throw;
        }
        m_acceptNewJobs = true;
        if (doc == nullptr) {
            return;
        }
        // The window follows the job as its own run would.
        CProtocolRunner& runner = doc->GetProtocolRunner();
        CJobRecord* own = doc->GetJobRecord();
        // Gives the new window's record the identity of the job. The id is what makes OpenJobs
        // list this window, since it has no entry in m_listed.
        if (own != nullptr) {
            own->SetJobId(info.jobID.c_str());
            own->SetEndpoint(endpoint.c_str());
            own->SetStartTime(info.startTime);
            own->SetResults(info.results.get());
            own->SetJobName(info.protocolName.c_str());
            own->SetSharing(info.sharedUsers, info.sharedFiles);
            own->SetStatus(info.status, false);
        }
        // The window and its run data belong to the job's server: its polling, checkpoints and
        // console are read there.
        doc->SetDocServerConnection(m_connection.get(), false);
        CFlowStatusData& statusData = doc->GetStatusData();
        statusData.SetConnection(m_connection.get());
        jobrundata::FillFromJob(statusData, info);
        if (statusData.AsksForCheckpointStatus()) {
            // Taken anew, as the earlier holder has gone; the endpoint is set again before the
            // question.
            const RemoteRunnerHolder holder(m_connection.get());
            CRunnerSoap& checkpoints = holder.runner();
            checkpoints.SetEndpoint(endpoint.c_str());
            kestrel::Array<kestrel::WideString> ids;
            kestrel::Array<int> stamps;
            checkpoints.GetCheckpointStatus(info.jobID.c_str(), 0, ids, stamps);
            statusData.SetCheckpointStatus(stamps, ids);
        }
        statusData.SetJob(info.jobID.c_str(), endpoint.c_str());
        // A running job is polled for its statistics, which needs a record to report to. In other
        // cases, including a window without a record, the console is brought up to date once
        // instead.
        if (own != nullptr && kestrel::util::isRunningClientStats(kestrel::JobStatus(info.status))) {
            runner.StartStatsPolling(own);
        } else {
            ShowJobConsole(statusData, info.jobID, info.status);
        }
        // The nodes draw the run's statistics now theirs.
        doc->updateAllViews(nullptr);
        // The window's record now has the job id, so the server's row for the same job gives way
        // to the window's row.
        Populate();
        opened = doc;
    });
    return opened;
}

void CJobPane::ShowJobConsole(CFlowStatusData& statusData, const kestrel::WideString& jobId, int status) {
    kestrel::guardedCatch(kJobPaneClass, u"ShowJobConsole", [&] {
        appframe::Application* application = appframe::Application::instance();
        // Without a console pane there is nobody to show the output to, so it is not fetched
        // either.
        if (application == nullptr || !CRunnerHostOnDispatcher(application->dispatcher(), nullptr).HasConsolePane()) {
            return;
        }
        // The console's local copy goes on from where an earlier look at the job left it; the console
        // pane is told of what came.
        const kestrel::WideString path = CRunnerHostOnDispatcher::ConsoleFilePath(jobId.c_str());
        std::error_code failed;
        const std::uintmax_t size = std::filesystem::file_size(
            std::filesystem::path(appframe::toQString(path).toStdString()), failed);
        // When the size cannot be read, file_size returns the largest number and sets the error,
        // so the error has to be tested. A missing file starts the console at 0; one of 4096 bytes
        // goes on from 4096.
        std::uint64_t position = failed ? 0 : static_cast<std::uint64_t>(size);
        CRunnerHostOnDispatcher host(application->dispatcher(), iPaneHost::Get().GetMainWindow());
        host.UpdateConsoleWindow(statusData, jobId.c_str(), status, position);
    });
}
