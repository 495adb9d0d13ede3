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
#include <QtWidgets/QTreeWidget>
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
#include "frame/ui/MainFrame.h"
#include "frame/model/WyvNetPaneTable.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/ShellOpenHelper.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/Application.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "appframe/WaitCursor.h"
#include "kestrel/Constants.h"
#include "kestrel/RunnerUtils.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kJobPaneClass = u"CJobPane";

bool MayScheduleJobs(CQNServerConnection* connection) {
    return connection != nullptr &&
           connection->GetPermissionSet().find(kestrel::WideString(VLT_ScheduleJobsPermission)) !=
               connection->GetPermissionSet().end();
}

// The information the pane asks of a job whose row it refreshes.
kestrel::Array<kestrel::WideString> shortRequest() {
    kestrel::Array<kestrel::WideString> fields;
    for (const char16_t* field : {VLT_JobInfo, VLT_JobResults, VLT_JobAccess}) {
        fields.add(kestrel::WideString(field));
    }
    return fields;
}

}  // namespace

CJobPane::CJobPane(kestrel::WideString helpTopic) : iWyvNetCaptionPane(35499, 0, std::move(helpTopic)) {
    setObjectName(QStringLiteral("CJobPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_report = new QTreeWidget(this);
    m_report->setObjectName(QStringLiteral("JobReport%1").arg(ReportId));
    m_report->setColumnCount(5);
    m_report->setHeaderLabels({QStringLiteral("Protocol Name"), QStringLiteral("Status"), QStringLiteral("Client Type"),
                               QStringLiteral("Start Date"), QStringLiteral("Expires")});
    m_report->header()->setStretchLastSection(true);
    m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_report);
    connect(m_report, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) { OnItemClicked(item, column); });
    m_report->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_report, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowRowMenu(at); });
    m_report->installEventFilter(this);
    m_report->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_report->header(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) { ShowHeaderMenu(at); });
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
        if (m_initialized) {
            SaveReportState();
        }
        StopWorkerThreads();
        if (m_monitor != nullptr && m_connection.get() != nullptr) {
            m_monitor->ReleaseJobsOverLimit(CQNServerList::GetUserMaxJobs(m_connection.get()));
        }
    });
}

void CJobPane::OnInitialUpdate() {
    kestrel::guardedCatch(kJobPaneClass, u"OnInitialUpdate", [this] {
        if (m_initialized) {
            return;
        }
        m_initialized = true;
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
        LoadReportState();
        Populate();
        ListOpenDocuments();
        CreateMonitorThread();
    });
}

std::vector<CWyvNetDoc*> CJobPane::OpenDocuments() const {
    std::vector<CWyvNetDoc*> documents;
    CMainFrame* frame = GetMainFrame();
    const std::vector<appframe::DocumentTemplate*> templates =
        frame != nullptr ? frame->GetDocumentTemplates() : std::vector<appframe::DocumentTemplate*>();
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

std::vector<CJobPane::Job> CJobPane::OpenJobs() const {
    std::vector<Job> jobs;
    for (CWyvNetDoc* doc : OpenDocuments()) {
        if (doc->IsSubprotocolDocument() || std::find(m_closing.begin(), m_closing.end(), doc) != m_closing.end()) {
            continue;
        }
        const auto listed = std::find_if(m_listed.begin(), m_listed.end(), [doc](const Listed& entry) {
            return std::find(doc->views().begin(), doc->views().end(), entry.view) != doc->views().end();
        });
        // The document's own row once it has run; until then the pane's.
        CJobRecord* record = doc->GetJobRecord();
        if (record == nullptr && listed != m_listed.end()) {
            record = listed->notRun.get();
        }
        if (record != nullptr && (listed != m_listed.end() || !record->GetJobId().isEmpty())) {
            jobs.push_back(Job{doc, record});
        }
    }
    return jobs;
}

void CJobPane::ListOpenDocuments() {
    for (CWyvNetDoc* doc : OpenDocuments()) {
        if (!doc->IsSubprotocolDocument() && !doc->views().empty() && FindRecord(doc->views().front()) == nullptr) {
            CreateJob(doc->views().front(), appframe::toWideString(doc->title()));
        }
    }
}

void CJobPane::CreateJob(const appframe::View* view, const kestrel::WideString& name) {
    kestrel::guardedCatch(kJobPaneClass, u"CreateJob", [&] {
        CWyvNetDoc* doc = m_acceptNewJobs ? DocumentOfView(view) : nullptr;
        if (doc == nullptr || doc->IsSubprotocolDocument()) {
            return;
        }
        if (std::none_of(m_listed.begin(), m_listed.end(), [view](const Listed& entry) { return entry.view == view; })) {
            Listed entry;
            entry.view = view;
            entry.notRun = std::make_unique<CJobRecord>();
            m_listed.push_back(std::move(entry));
        }
        for (Listed& entry : m_listed) {
            if (entry.view == view) {
                entry.notRun->SetJobName(name.c_str());
            }
        }
        if (CJobRecord* own = doc->GetJobRecord()) {
            own->SetJobName(name.c_str());
        }
        Populate();
        SelectRow(FindRecord(view));
    });
}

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

CJobRecord* CJobPane::FindRecord(const kestrel::WideString& jobId) const {
    CJobRecord* found = nullptr;
    kestrel::guardedCatch(kJobPaneClass, u"FindRecord (jobID)", [&] {
        for (const Job& job : OpenJobs()) {
            if (job.record->GetJobId().equalsNoCase(jobId)) {
                found = job.record;
                return;
            }
        }
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        found = m_serverJobs.FindRecord(jobId.c_str()).get();
    });
    return found;
}

// A job launched has its id before the server first tells its state.
bool CJobPane::HasJobRun(const CJobRecord* record) {
    return record != nullptr && (record->GetStatus() >= 0 || !record->GetJobId().isEmpty());
}

void CJobPane::SelectRow(const CJobRecord* record) {
    if (record == nullptr) {
        return;
    }
    if (QTreeWidgetItem* row = rowOf(record)) {
        m_report->setCurrentItem(row);
    }
}

QTreeWidgetItem* CJobPane::rowOf(const CJobRecord* record) const {
    for (int i = 0; record != nullptr && i < m_report->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_report->topLevelItem(i);
        if (row->data(NameColumn, RecordRole).value<quintptr>() == reinterpret_cast<quintptr>(record)) {
            return row;
        }
    }
    return nullptr;
}

void CJobPane::SelectJob(const appframe::View* view) {
    kestrel::guardedCatch(kJobPaneClass, u"SelectJob", [&] {
        CWyvNetDoc* doc = DocumentOfView(view);
        if (doc == nullptr) {
            return;
        }
        // A subprotocol's window runs as its top-level protocol does: that one's row.
        CWyvNetDoc* top = doc->GetGoverningDocument();
        const appframe::View* shown = top != nullptr && top != doc && !top->views().empty() ? top->views().front() : view;
        SelectRow(FindRecord(shown));
    });
}

void CJobPane::DetachJob(const appframe::View* view) {
    kestrel::guardedCatch(kJobPaneClass, u"DetachJob", [&] {
        const CJobRecord* record = FindRecord(view);
        if (record == nullptr || record->GetJobId().isEmpty()) {
            return;
        }
        const kestrel::WideString jobId = record->GetJobId();
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        // The monitor may have listed the job already; else it is listed now, as the monitor would,
        // rather than missing until its next pass.
        if (m_serverJobs.FindRecord(jobId.c_str()) == nullptr) {
            CJobRecord::Details details = record->GetDetails();
            // A window's job is named by the window's title, the old name still.
            if (const CWyvNetDoc* doc = DocumentOfView(view); doc != nullptr && details.protocolName.isEmpty()) {
                details.protocolName = appframe::toWideString(doc->title());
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
            row->SetPostHook(PostToPaneHook());
            m_serverJobs.Add(std::move(row));
        }
    });
}

void CJobPane::RenameJob(const appframe::View* view, const kestrel::WideString& shown) {
    kestrel::guardedCatch(kJobPaneClass, u"RenameJob", [&] {
        CJobRecord* record = FindRecord(view);
        if (record == nullptr) {
            return;
        }
        const bool renamed = !record->GetDetails().protocolName.equalsNoCase(shown);
        if (renamed) {
            record->SetJobName(shown.c_str());
        }
        // The row may have been made under the job's new name before the title took it.
        const QTreeWidgetItem* row = rowOf(record);
        const bool rowShowsTitle = row != nullptr && row->text(NameColumn) == appframe::toQString(shown);
        if (renamed || !rowShowsTitle) {
            // At once: the row shows the new name with the title.
            Populate();
        }
    });
}

void CJobPane::RemoveJob(const appframe::View* view) {
    kestrel::guardedCatch(kJobPaneClass, u"RemoveJob", [&] {
        std::erase_if(m_listed, [view](const Listed& entry) { return entry.view == view; });
        if (CWyvNetDoc* doc = DocumentOfView(view); doc != nullptr && !doc->IsSubprotocolDocument()) {
            m_closing.push_back(doc);
        }
        Populate();
    });
}

CJobPane* CJobPane::Find() {
    CMainFrame* frame = CMainFrame::Find();
    return frame != nullptr ? dynamic_cast<CJobPane*>(frame->GetWyvNetPane(WyvNetPanes::Jobs, 0)) : nullptr;
}

void CJobPane::Populate() {
    kestrel::guarded(kJobPaneClass, u"Populate", [this] {
        // The rows are made again: the current one stays current.
        const quintptr current =
            m_report->currentItem() != nullptr && m_report->currentItem()->parent() == nullptr
                ? m_report->currentItem()->data(NameColumn, RecordRole).value<quintptr>()
                : 0;
        m_report->clear();
        // The windows that have gone are forgotten.
        const std::vector<CWyvNetDoc*> documents = OpenDocuments();
        std::erase_if(m_closing, [&documents](const CWyvNetDoc* doc) {
            return std::find(documents.begin(), documents.end(), doc) == documents.end();
        });
        std::erase_if(m_listed, [this](const Listed& entry) { return DocumentOfView(entry.view) == nullptr; });
        const std::vector<Job> open = OpenJobs();
        for (const Job& job : open) {
            AddRow(job.doc->title(), *job.record, false);
        }
        for (const CJobList::Row& row : m_serverJobs.GetRows()) {
            const kestrel::WideString jobId = row->GetJobId();
            const bool shownByWindow = std::any_of(open.begin(), open.end(), [&jobId](const Job& job) {
                return job.record->GetJobId().equalsNoCase(jobId);
            });
            if (!shownByWindow) {
                const kestrel::WideString name = CJobRecord::LastNamePart(CJobRecord::GetDisplayName(row->GetDetails().protocolName));
                AddRow(appframe::toQString(name.isEmpty() ? jobId : name), *row, row->IsHighlighted());
            }
        }
        if (QTreeWidgetItem* row = rowOf(reinterpret_cast<const CJobRecord*>(current))) {
            m_report->setCurrentItem(row);
        }
    });
}

void CJobPane::AddRow(const QString& name, CJobRecord& record, bool italic) {
    {
        {
            const std::int32_t status = record.GetStatus();
            auto* row = new QTreeWidgetItem(m_report);
            row->setText(NameColumn, name);
            row->setData(NameColumn, RecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(&record)));
            row->setText(StatusColumn, appframe::toQString(record.GetStatusText()));
            row->setText(ClientTypeColumn, appframe::toQString(record.GetClientType()));
            // A window that has not run has no start: no date of 1970 in its row.
            if (record.GetStartTime() != 0) {
                row->setText(StartColumn,
                             appframe::toQString(CJobRecordDateTime::FromTime(record.GetStartTime()).GetCaption()));
            }
            row->setText(ExpiresColumn,
                         appframe::toQString(CJobRecordDateTime::FromExpiry(record.GetDetails().expiresTime).GetCaption()));
            // Colours as 0x00BBGGRR: the status by its state, the whole row by its kind.
            const auto colour = [](std::uint32_t bgr) {
                return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                              static_cast<int>((bgr >> 16) & 0xff));
            };
            const QColor text = m_report->palette().color(QPalette::Text);
            const std::uint32_t textBgr = static_cast<std::uint32_t>(text.red()) |
                                          (static_cast<std::uint32_t>(text.green()) << 8) |
                                          (static_cast<std::uint32_t>(text.blue()) << 16);
            row->setForeground(StatusColumn, colour(CJobRecord::StatusColor(record.GetKind(), status,
                                                                            record.GetDetails().disabledReason, textBgr)));
            const std::int64_t background = CJobRecord::RowBackground(record.GetKind());
            if (background >= 0) {
                for (int column = 0; column < m_report->columnCount(); ++column) {
                    row->setBackground(column, colour(static_cast<std::uint32_t>(background)));
                }
            }
            if (italic) {
                // A job beyond the user's limit: released when the pane goes.
                for (int column = 0; column < m_report->columnCount(); ++column) {
                    QFont font = row->font(column);
                    font.setItalic(true);
                    row->setFont(column, font);
                }
            }
            if (!kestrel::util::isDone(kestrel::JobStatus(status))) {
                return;
            }
            const kestrel::WideString jobId = record.GetJobId();
            for (const jobresults::Row& result : jobresults::LoadResultRows(record.GetResults().get(), jobId.c_str())) {
                auto* child = new QTreeWidgetItem(row);
                // A result has no status: its name takes the whole row, so that it is not cut.
                child->setFirstColumnSpanned(true);
                child->setText(NameColumn, appframe::toQString(result.text));
                child->setData(NameColumn, RawRole, appframe::toQString(result.raw));
                if (!result.file) {
                    continue;
                }
                child->setData(NameColumn, AddressRole, appframe::toQString(result.raw));
                child->setToolTip(NameColumn, appframe::toQString(result.tooltip));
                child->setForeground(NameColumn, m_report->palette().link());
                QFont font = child->font(NameColumn);
                font.setUnderline(true);
                font.setItalic(result.inJobDirectory);
                child->setFont(NameColumn, font);
            }
            // No menu offers to expand a job's results yet: they are shown as they come.
            row->setExpanded(true);
        }
    }
}

void CJobPane::OnUpdateJobResults(CJobRecord* record) {
    kestrel::guardedCatch(kJobPaneClass, u"OnUpdateJobResults", [&] {
        const std::vector<Job> jobs = OpenJobs();
        const auto job = std::find_if(jobs.begin(), jobs.end(), [record](const Job& j) { return j.record == record; });
        if (job == jobs.end() && m_connection.get() != nullptr) {
            for (const CJobList::Row& row : m_serverJobs.GetRows()) {
                if (row.get() == record && record->GetKind() == CJobRecord::ScheduledTask) {
                    // A task's row: its schedule and state as the scheduler lists it now.
                    const appframe::WaitCursor wait;
                    SchedulerTask task;
                    jobtasks::TaskEntry entry;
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
                    runner.SetEndpoint(record->GetEndpoint().c_str());
                    if (runner.soapServerIsConnected() && runner.GetJobInfoEx(jobId.c_str(), shortRequest(), info) &&
                        !info.jobID.isEmpty()) {
                        record->SetResults(info.results.get());
                    }
                }
            }
        }
        if (job != jobs.end()) {
            const appframe::WaitCursor wait;
            CFlowStatusData* status = job->doc->GetRunStatusData();
            CQNServerConnection* connection = status != nullptr ? status->GetConnection() : nullptr;
            if (connection == nullptr) {
                connection = job->doc->GetServerConnection();
            }
            if (connection != nullptr) {
                const RemoteRunnerHolder holder(connection);
                CRunnerSoap& runner = holder.runner();
                kestrel::WideString endpoint = record->GetEndpoint();
                if (endpoint.isEmpty()) {
                    connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
                }
                const kestrel::WideString jobId = record->GetJobId();
                CSoapBase::JOBINFO info;
                if (runner.soapServerIsConnected()) {
                    runner.SetEndpoint(endpoint.c_str());
                    runner.SetJobId(jobId.c_str());
                    if (runner.GetJobInfoEx(jobId.c_str(), shortRequest(), info) && !info.protocolName.isEmpty() &&
                        !info.jobID.isEmpty()) {
                        record->SetResults(info.results.get());
                    }
                }
            }
        }
        Populate();
    });
}

void CJobPane::ShellExec(const kestrel::WideString& text) {
    kestrel::guarded(kJobPaneClass, u"ShellExec", [&] {
        const kestrel::WideString target = jobresults::LinkTarget(text.c_str());
        if (!jobresults::IsOpenableLink(target)) {
            // A result's address comes from the server: a path or another scheme is not handed to
            // the desktop.
            appframe::MessageBox(QString(), appframe::toQString(jobresults::RefusedLinkMessage(text)), QMessageBox::Ok,
                                 appframe::MessageIcon::Warning)
                .exec(CMainFrame::Find());
            return;
        }
        CShellOpenHelper::GetInstance().ShellOpenContent(CMainFrame::Find(), target.c_str(), false, true);
    });
}

void CJobPane::OnItemClicked(QTreeWidgetItem* item, int column) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportHyperLinkClick", [&] {
        // A result's name spans its row: a click anywhere on it is a click on the name.
        const bool onName = item != nullptr && (column == NameColumn || item->isFirstColumnSpanned());
        const QString address = onName ? item->data(NameColumn, AddressRole).toString() : QString();
        if (address.isEmpty()) {
            if (item != nullptr && item->parent() == nullptr) {
                LoadSelectedJob(RecordOf(item));
            }
            return;
        }
        if (item->parent() != nullptr) {
            m_report->setCurrentItem(item->parent());
        }
        ShellExec(appframe::toWideString(address));
    });
}

QStringList CJobPane::Lines() const {
    QStringList lines;
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_report->topLevelItem(i);
        lines << row->text(NameColumn) + QStringLiteral(": ") + row->text(StatusColumn);
        for (int j = 0; j < row->childCount(); ++j) {
            const QTreeWidgetItem* result = row->child(j);
            const bool link = !result->data(NameColumn, AddressRole).toString().isEmpty();
            lines << (link ? QStringLiteral("  link: ") : QStringLiteral("  value: ")) + result->text(NameColumn);
        }
    }
    return lines;
}

void CJobPane::CreateMonitorThread() {
    kestrel::guardedCatch(kJobPaneClass, u"CreateMonitorThread", [this] {
        if (m_worker.isRunning()) {
            return;
        }
        // The timer tries again every 5 s: a pane made before the log-on starts its monitor once
        // there is a primary server.
        if (!m_restartTimer->isActive()) {
            m_restartTimer->start();
        }
        if (m_monitor == nullptr) {
            CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
            if (primary == nullptr) {
                return;
            }
            m_connection = kestrel::Ptr<CQNServerConnection>(primary);
            appframe::Application* application = appframe::Application::instance();
            if (application == nullptr) {
                return;
            }
            const appframe::UiDispatcher::Target target = application->dispatcher().targetOf(this);
            appframe::UiDispatcher* dispatcher = &application->dispatcher();
            m_monitor = std::make_unique<CJobMonitor>(m_serverJobs, primary, [dispatcher, target](int message, CJobRecord* record) {
                dispatcher->post(target, MonitorPost{message, record});
            });
        }
        m_worker.start([this](std::stop_token stop) { MonitorRunningApps(stop); });
    });
}

void CJobPane::MonitorRunningApps(std::stop_token stop) {
    while (!stop.stop_requested()) {
        bool filter = true;
        bool showTasks = false;
        {
            std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
            filter = m_filter;
            showTasks = m_showTasks;
        }
        // The permission is the session's: a pane made before the log-on learns it here.
        showTasks = showTasks && MayScheduleJobs(m_connection.get());
        m_monitor->RunPass(filter, showTasks, [&stop] { return stop.stop_requested(); });
        std::unique_lock<std::mutex> lock(m_wakeLock);
        m_wake.wait_for(lock, stop, std::chrono::milliseconds(MonitorPeriodMs), [this] { return m_pollNow; });
        m_pollNow = false;
    }
}

void CJobPane::TriggerWorkerThreads() {
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_pollNow = true;
    }
    m_wake.notify_all();
}

void CJobPane::StopWorkerThreads() {
    if (m_restartTimer != nullptr) {
        m_restartTimer->stop();
    }
    m_worker.stop();
}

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

void CJobPane::SetShowScheduledTasks(bool show) {
    {
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        m_showTasks = show;
    }
    TriggerWorkerThreads();
}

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

void CJobPane::LoadReportState() {
    kestrel::guardedCatch(kJobPaneClass, u"LoadReportState", [this] {
        std::int32_t filter = 1;
        std::int32_t tasks = 1;
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) && registry.Open(ReportStateKey().c_str(), zqRegistry::AccessRead)) {
            registry.GetValue(u"Filter", filter);
            registry.GetValue(u"ShowScheduledTasks", tasks);
        }
        std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
        m_filter = filter == 1;
        // Applied while the user may schedule jobs (the monitor asks at each pass).
        m_showTasks = tasks == 1;
    });
}

void CJobPane::SaveReportState() const {
    kestrel::guardedCatch(kJobPaneClass, u"SaveReportState", [this] {
        zqRegistry registry;
        if (!registry.Connect(zqRegistry::keyCurrentUser) ||
            !registry.Create(ReportStateKey().c_str(), 0, zqRegistry::AccessAll)) {
            return;
        }
        registry.SetValue(u"Filter", static_cast<std::int32_t>(IsShowingAllJobs() ? 0 : 1));
        if (MayScheduleJobs(m_connection.get())) {
            registry.SetValue(u"ShowScheduledTasks", static_cast<std::int32_t>(IsShowingScheduledTasks() ? 1 : 0));
        }
    });
}

void CJobPane::ClearJobSelection() {
    kestrel::guardedCatch(kJobPaneClass, u"ClearJobSelection", [this] { m_report->clearSelection(); });
}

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

void CJobPane::FillReport() {
    if (m_monitor == nullptr) {
        return;
    }
    CJobList::JobInfos jobs;
    CJobList::TaskEntries tasks;
    if (!m_monitor->TakePendingFill(jobs, tasks)) {
        return;  // an earlier fill took the list
    }
    m_serverJobs.Fill(jobs, tasks, &m_connection->InitializeClientTypeMap(), false, PostToPaneHook());
    ListOpenDocuments();
    MarkJobsOverLimit();
}

void CJobPane::MarkJobsOverLimit() {
    if (m_connection.get() != nullptr) {
        m_serverJobs.MarkJobsOverLimit(CQNServerList::GetUserMaxJobs(m_connection.get()));
    }
    Populate();
}

CJobRecord* CJobPane::RecordOf(const QTreeWidgetItem* row) const {
    if (row == nullptr || row->parent() != nullptr) {
        return nullptr;
    }
    auto* record = reinterpret_cast<CJobRecord*>(row->data(NameColumn, RecordRole).value<quintptr>());
    return IsKnownRecord(record) ? record : nullptr;
}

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

CWyvNetDoc* CJobPane::DocumentOf(const CJobRecord* record) const {
    for (const Job& job : OpenJobs()) {
        if (job.record == record) {
            return job.doc;
        }
    }
    return nullptr;
}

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

jobmenu::Row MenuRowOf(const QTreeWidgetItem* item, const CJobRecord& record, CQNServerConnection* connection) {
    jobmenu::Row row;
    row.status = record.GetStatus();
    row.hasChildren = item->childCount() > 0;
    row.expanded = item->isExpanded();
    row.sharingApplies = connection != nullptr && connection->IsJobDirRestricted();
    return row;
}

}  // namespace

void CJobPane::ShowRowMenu(const QPoint& at) {
    kestrel::guardedCatch(kJobPaneClass, u"OnReportContextMenu", [&] {
        QTreeWidgetItem* item = m_report->itemAt(at);
        if (item != nullptr && item->parent() != nullptr) {
            // A result row: its job's row becomes the current one.
            if (RecordOf(item->parent()) == nullptr) {
                return;
            }
            m_report->setCurrentItem(item->parent());
            const ResultChoice result = ResultChoiceOf(item);
            QMenu menu(this);
            for (const jobmenu::Item& entry : ResultMenuItems(result)) {
                QAction* action = menu.addAction(appframe::toQString(entry.text));
                action->setData(entry.id);
                if (entry.id == jobmenu::OpenResult) {
                    menu.setDefaultAction(action);
                }
            }
            QAction* chosen = menu.exec(m_report->viewport()->mapToGlobal(at));
            if (chosen != nullptr) {
                RunResultCommand(result, chosen->data().toInt());
            }
            return;
        }
        CJobRecord* record = RecordOf(item);
        if (record == nullptr) {
            return;
        }
        m_report->setCurrentItem(item);
        QMenu menu(this);
        for (const jobmenu::Item& entry : RowMenuItems(item, *record)) {
            if (entry.id == jobmenu::Separator) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(appframe::toQString(entry.text));
            action->setEnabled(entry.enabled);
            action->setData(entry.id);
        }
        QAction* chosen = menu.exec(m_report->viewport()->mapToGlobal(at));
        if (chosen != nullptr) {
            RunRowCommand(record, chosen->data().toInt());
        }
    });
}

bool CJobPane::ChooseRowMenuItem(const QString& name, const QString& text) {
    bool rowNamed = false;
    for (int i = 0; i < m_report->topLevelItemCount() && !rowNamed; ++i) {
        rowNamed = m_report->topLevelItem(i)->text(NameColumn) == name && RecordOf(m_report->topLevelItem(i)) != nullptr;
    }
    if (!rowNamed) {
        return ChooseResultMenuItem(name, text);
    }
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_report->topLevelItem(i);
        CJobRecord* record = item->text(NameColumn) == name ? RecordOf(item) : nullptr;
        if (record == nullptr) {
            continue;
        }
        for (const jobmenu::Item& entry : RowMenuItems(item, *record)) {
            if (entry.id != jobmenu::Separator && entry.enabled && appframe::toQString(entry.text) == text) {
                m_report->setCurrentItem(item);
                const int command = entry.id;
                QTimer::singleShot(0, this, [this, record, command] {
                    if (IsKnownRecord(record)) {
                        RunRowCommand(record, command);
                    }
                });
                return true;
            }
        }
        return false;
    }
    return false;
}

std::vector<jobmenu::Item> CJobPane::RowMenuItems(const QTreeWidgetItem* item, const CJobRecord& record) const {
    if (record.GetKind() == CJobRecord::ScheduledTask) {
        return jobmenu::TaskRowMenu(record.GetDetails().disabledReason,
                                    m_connection.get() != nullptr && m_connection->IsIntegratedLogOn());
    }
    return jobmenu::JobRowMenu(MenuRowOf(item, record, ConnectionOf(&record)));
}

void CJobPane::RunRowCommand(CJobRecord* record, int command) {
    switch (command) {
        case jobmenu::EditTask: OnScheduledTaskEdit(record); break;
        case jobmenu::EnableTask: OnScheduledTaskEnable(record); break;
        case jobmenu::DeleteTask: OnScheduledTaskDelete(record); break;
        case jobmenu::DeleteJob: OnJobRemove(record); break;
        case jobmenu::ShareJob: OnJobShare(record); break;
        case jobmenu::ExpandResults:
            for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = m_report->topLevelItem(i);
                if (RecordOf(item) == record) {
                    item->setExpanded(!item->isExpanded());
                }
            }
            break;
        default: break;
    }
}

bool CJobPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_report && event->type() == QEvent::ShortcutOverride) {
        // Delete and Insert belong to the jobs list while it has the focus, not to the window's
        // shortcuts (Delete of a protocol's nodes).
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
            event->accept();
            return true;
        }
    }
    if (watched == m_report && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            kestrel::guardedCatch(kJobPaneClass, u"OnReportKeyDown", [this] {
                if (CJobRecord* record = RecordOf(m_report->currentItem())) {
                    OnJobRemove(record);
                }
            });
            return true;
        }
        if (key == Qt::Key_Insert) {
            SetShowAllJobs(!IsShowingAllJobs());
            return true;
        }
    }
    return iWyvNetCaptionPane::eventFilter(watched, event);
}

void CJobPane::OnJobRemove(CJobRecord* record) {
    kestrel::guardedCatch(kJobPaneClass, u"OnJobRemove", [&] {
        if (!IsKnownRecord(record)) {
            return;
        }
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
        const bool hasRun = record->GetStatus() >= 0;
        kestrel::Ptr<CQNServerConnection> connection(ConnectionOf(record));
        if (doc != nullptr) {
            if (!doc->SaveModified()) {
                Populate();
                return;
            }
            doc->setModified(false);
            // The window goes once the events in hand are done: its row with it.
            connect(doc, &QObject::destroyed, this, [this] {
                kestrel::guardedCatch(kJobPaneClass, u"OnRefreshJobWindow", [this] { Populate(); });
            });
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
        MarkJobsOverLimit();
    });
}

void CJobPane::OnJobShare(CJobRecord* record) {
    kestrel::guardedCatch(kJobPaneClass, u"OnJobShare", [&] {
        if (!IsKnownRecord(record)) {
            return;
        }
        CQNServerConnection* connection = ConnectionOf(record);
        const CJobRecord::Details details = record->GetDetails();
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        const std::int64_t expiry =
            details.expiresTime == -1 || details.expiresTime == -2 ? details.expiresTime : details.expiresTime - now;
        CJobShareDlg dialog(details.shareUsers, details.shareGroups, expiry, details.minimumExpiresTime,
                            connection != nullptr && connection->IsJobDirRestricted(), this);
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
        QAction* tasks = nullptr;
        if (MayScheduleJobs(m_connection.get())) {
            tasks = menu.addAction(QStringLiteral("Show Scheduled Tasks"));
            tasks->setCheckable(true);
            tasks->setChecked(IsShowingScheduledTasks());
        }
        QAction* chosen = menu.exec(m_report->header()->mapToGlobal(at));
        if (chosen == removeAll) {
            OnJobRemoveAllNonOpen();
        } else if (chosen == all) {
            SetShowAllJobs(!IsShowingAllJobs());
        } else if (chosen != nullptr && chosen == tasks) {
            SetShowScheduledTasks(!IsShowingScheduledTasks());
        }
    });
}

void CJobPane::OnJobRemoveAllNonOpen() {
    kestrel::guardedCatch(kJobPaneClass, u"OnJobRemoveAllNonOpen", [this] {
        const appframe::WaitCursor wait;
        const std::vector<Job> open = OpenJobs();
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
            kestrel::guardedCatch(kJobPaneClass, u"OnJobRemoveAllNonOpen", [&] {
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
    try {
        body();
    } catch (kestrel::Exception& error) {
        error.appendCaughtClass(kJobPaneClass, method);
        ::ShowExceptionDialog(error);
    }
}

CSchedulerServiceClient SchedulerOf(CQNServerConnection& connection) {
    kestrel::WideString session;
    connection.GetSessionID(session);
    return CSchedulerServiceClient(session.c_str(), connection.GetRootAddress().c_str(), connection.GetUserName().c_str());
}

}  // namespace

void CJobPane::PostToPane(int message, CJobRecord* record) {
    if (appframe::Application* application = appframe::Application::instance()) {
        application->dispatcher().post(application->dispatcher().targetOf(this), MonitorPost{message, record});
    }
}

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
    task = *found;
    return true;
}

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
        std::int32_t reason = details.disabledReason;
        switch (jobtasks::EnableTask(details.disabledReason, task.getDisabledReason(), reason)) {
            case jobtasks::EnableStep::LogOnAgain:
                COptionsDlg::ChangeLoginUser(false, jobtasks::LogOnAgainPrompt().c_str(), false);
                return;
            case jobtasks::EnableStep::Refresh: TriggerWorkerThreads(); return;
            case jobtasks::EnableStep::Change: break;
        }
        task.setDisabledReason(reason);
        SchedulerOf(*m_connection).addTask(task);
        record->UpdateSchedulerStatus(reason, details.taskFrequency);
        Populate();
    });
}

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
        SchedulerOf(*m_connection).deleteTask(id.c_str());
        m_serverJobs.Remove(record);
        Populate();
        m_report->setCurrentItem(nullptr);
        m_report->setFocus();
    });
}

CJobPane::ResultChoice CJobPane::ResultChoiceOf(const QTreeWidgetItem* item) {
    return ResultChoice{item->data(NameColumn, AddressRole).toString(), item->data(NameColumn, RawRole).toString(),
                        item->text(NameColumn)};
}

std::vector<jobmenu::Item> CJobPane::ResultMenuItems(const ResultChoice& result) {
    return jobmenu::ResultRowMenu(!result.address.isEmpty(), appframe::toWideString(result.text));
}

bool CJobPane::ChooseResultMenuItem(const QString& name, const QString& text) {
    for (int i = 0; i < m_report->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_report->topLevelItem(i);
        for (int j = 0; j < row->childCount(); ++j) {
            if (row->child(j)->text(NameColumn) != name || RecordOf(row) == nullptr) {
                continue;
            }
            const ResultChoice result = ResultChoiceOf(row->child(j));
            for (const jobmenu::Item& entry : ResultMenuItems(result)) {
                if (appframe::toQString(entry.text) == text) {
                    m_report->setCurrentItem(row);
                    const int command = entry.id;
                    QTimer::singleShot(0, this, [this, result, command] { RunResultCommand(result, command); });
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

void CJobPane::RunResultCommand(const ResultChoice& result, int command) {
    RunShownCommand(command == jobmenu::SaveResultAs ? u"OnJobResultsSaveAs" : u"OnJobResultsOpenWith", [&] {
        switch (command) {
            case jobmenu::OpenResult: ShellExec(appframe::toWideString(result.address)); return;
            case jobmenu::CopyResultUrl: QGuiApplication::clipboard()->setText(result.raw); return;
            case jobmenu::SaveResultAs: {
                QFileDialog dialog(this, QStringLiteral("Save As"), QDir::currentPath(), QStringLiteral("All Files (*)"));
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.selectFile(appframe::toQString(jobresults::LocalCopyName(appframe::toWideString(result.text))));
                const QStringList files = appframe::FileDialog::exec(dialog);
                if (files.isEmpty()) {
                    return;
                }
                const appframe::WaitCursor wait;
                jobresults::CopyResultFile(m_connection.get(), appframe::toWideString(result.address),
                                           appframe::toWideString(files.front()));
                return;
            }
            case jobmenu::OpenResultWith: {
                // Fetched into the user's own temporary folder, then handed (as one path, never
                // through a shell) to the desktop's default application for its type.
                kestrel::WideString folder;
                zqVltDir::GetUserTempDirectory(folder);
                kestrel::WideString path = folder;
                path += u"/";
                path += jobresults::LocalCopyName(appframe::toWideString(result.text));
                {
                    const appframe::WaitCursor wait;
                    jobresults::CopyResultFile(m_connection.get(), appframe::toWideString(result.address), path);
                }
                CShellOpenHelper::GetInstance().ShellOpenContent(CMainFrame::Find(), path.c_str(), false, false);
                return;
            }
            default: return;
        }
    });
}

namespace {

kestrel::Array<kestrel::WideString> fullJobRequest() {
    kestrel::Array<kestrel::WideString> fields;
    for (const char16_t* field : {VLT_JobInfo, VLT_JobResults, VLT_JobStats, VLT_JobErrors, VLT_JobProtocol,
                                  VLT_JobParameters, VLT_JobAccess}) {
        fields.add(kestrel::WideString(field));
    }
    return fields;
}

constexpr int kResolveJobReferences = 254;

}  // namespace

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
                        if (frameWindow->mdiArea() != nullptr) {
                            frameWindow->mdiArea()->setActiveSubWindow(frameWindow);
                        }
                        loaded = true;
                        return;
                    }
                }
            }
            return;
        }
        const appframe::WaitCursor wait;
        loaded = OpenJob(record, false) != nullptr;
    });
    return loaded;
}

CWyvNetDoc* CJobPane::OpenJob(CJobRecord* record, bool quiet) {
    CWyvNetDoc* opened = nullptr;
    kestrel::guardedCatch(kJobPaneClass, u"OpenJob", [&] {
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
            const RemoteRunnerHolder holder(m_connection.get());
            CRunnerSoap& runner = holder.runner();
            runner.SetEndpoint(endpoint.c_str());
            if (!runner.soapServerIsConnected()) {
                return;
            }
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
            for (std::uint32_t i = 0; collection != nullptr && target != nullptr && i < collection->getSize(); ++i) {
                const kestrel::iProperty* value = collection->get(i);
                if (kestrel::iProperty* held = target->find(value->getName())) {
                    held->setValue(value->getRawValue());
                } else {
                    target->define(value->getName(), value->getRawValue(), 0);
                }
            }
        }
        protocol->ConvertErrorHandlingParamsForUIDisplay();
        // The new window takes the job's row: none of its own is added while it is made.
        m_acceptNewJobs = false;
        CWyvNetDoc* doc = nullptr;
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
            const RemoteRunnerHolder holder(m_connection.get());
            CRunnerSoap& checkpoints = holder.runner();
            checkpoints.SetEndpoint(endpoint.c_str());
            kestrel::Array<kestrel::WideString> ids;
            kestrel::Array<int> stamps;
            checkpoints.GetCheckpointStatus(info.jobID.c_str(), 0, ids, stamps);
            statusData.SetCheckpointStatus(stamps, ids);
        }
        statusData.SetJob(info.jobID.c_str(), endpoint.c_str());
        if (own != nullptr && kestrel::util::isRunningClientStats(kestrel::JobStatus(info.status))) {
            runner.StartStatsPolling(own);
        } else {
            ShowJobConsole(statusData, info.jobID, info.status);
        }
        // The nodes draw the run's statistics now theirs.
        doc->updateAllViews(nullptr);
        Populate();
        opened = doc;
    });
    return opened;
}

void CJobPane::ShowJobConsole(CFlowStatusData& statusData, const kestrel::WideString& jobId, int status) {
    kestrel::guardedCatch(kJobPaneClass, u"ShowJobConsole", [&] {
        appframe::Application* application = appframe::Application::instance();
        if (application == nullptr || !CRunnerHostOnDispatcher(application->dispatcher(), nullptr).HasConsolePane()) {
            return;
        }
        // The console's local copy goes on from where an earlier look at the job left it; the console
        // pane is told of what came.
        const kestrel::WideString path = CRunnerHostOnDispatcher::ConsoleFilePath(jobId.c_str());
        std::error_code failed;
        const std::uintmax_t size = std::filesystem::file_size(
            std::filesystem::path(appframe::toQString(path).toStdString()), failed);
        std::uint64_t position = failed ? 0 : static_cast<std::uint64_t>(size);
        CRunnerHostOnDispatcher host(application->dispatcher(), CMainFrame::Find());
        host.UpdateConsoleWindow(statusData, jobId.c_str(), status, position);
    });
}
