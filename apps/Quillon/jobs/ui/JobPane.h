// CJobPane: the Jobs pane in its first form: a row for the job of each open protocol window with
// its status, and below a finished job its results, whose file links open on the desktop.
#pragma once

#include <vector>

#include <QtCore/QStringList>

#include "frame/ui/WyvNetCaptionPane.h"
#include "kestrel/BaseString.h"

class CJobRecord;
class CWyvNetDoc;
class QTreeWidget;
class QTreeWidgetItem;

// Pane 35499. The rows are the job rows that the protocol windows keep (one per top-level protocol
// that has run), read again whenever a job's status changes (the runner's 1823) or a run ends: the
// protocol window's end of a run posts 1824 with its row, and the pane then asks the server for the
// job's results (its files and values) and lists them under the row. A click on a file's link opens
// it. The rows a post names are looked up among the open windows' rows before they are read, as a
// window may have closed since. UI thread.
class CJobPane : public iWyvNetCaptionPane {
    Q_OBJECT

public:
    // The report's child id.
    static constexpr int ReportId = 32809;
    enum Column { NameColumn = 0, StatusColumn = 1 };
    // The role of a result file's item that holds the address the row was made from.
    static constexpr int AddressRole = Qt::UserRole + 1;

    // 1824: the job of the row has come to its end; its results are fetched.
    struct UpdateJobResults {
        CJobRecord* record = nullptr;
    };

    explicit CJobPane(kestrel::WideString helpTopic);

    void OnInitialUpdate() override;
    // The rows again from the open protocol windows.
    void Populate();
    // The job's information from the row's server (its results with it); a row of no open window,
    // a job without an id or a server that is not reached changes nothing but the rows' texts.
    void OnUpdateJobResults(CJobRecord* record);
    // Opens a result link's address on the desktop (LinkTarget).
    static void ShellExec(const kestrel::WideString& text);

    QTreeWidget* GetReport() const { return m_report; }
    // A line per row: "<protocol>: <status>", and under it "  link: <name>" for each result file
    // and "  value: <text>" for each value.
    QStringList Lines() const;

private:
    struct Job {
        CWyvNetDoc* doc = nullptr;
        CJobRecord* record = nullptr;
    };
    std::vector<Job> OpenJobs() const;
    void OnItemClicked(QTreeWidgetItem* item, int column);

    QTreeWidget* m_report = nullptr;
    bool m_initialized = false;
};
