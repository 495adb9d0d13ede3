// CJobControl: the report of the Jobs pane: a row per job, task or open protocol with its cells,
// the rows of a finished job's results below it, result files as links.
#pragma once

#include <QtCore/QStringList>

#include "jobs/model/JobRecordDateTime.h"
#include "jobs/ui/ReportControl.h"

class CJobRecord;

// A start or expiry cell: its text, and the order of its dates (dated rows, then "Never", then
// empty cells, ascending).
class CJobRecordDateTimeItem : public grids::ReportRecordItem {
public:
    explicit CJobRecordDateTimeItem(const CJobRecordDateTime& value);
    const CJobRecordDateTime& GetValue() const { return m_value; }
    int compare(const grids::ReportRecordItem& other) const override;

private:
    CJobRecordDateTime m_value;
};

// A row of the report: a job's (its CJobRecord, not owned: the pane's rows are built again whenever
// a record may have gone), or a result's below it (the job's record is its parent's).
class CJobReportRecord : public grids::ReportRecord {
public:
    explicit CJobReportRecord(CJobRecord* job) : m_job(job) {}
    // The job of a job's row; null for a result's row.
    CJobRecord* GetJob() const { return m_job; }

    // A result's row: its file's address (empty for a value), and what it was made from.
    QString address;
    QString raw;

private:
    CJobRecord* m_job;
};

class CJobControl : public CReportControl {
    Q_OBJECT

public:
    enum Column {
        IconColumn = 0,
        NameColumn = 1,
        ClientTypeColumn = 2,
        StatusColumn = 3,
        StartColumn = 4,
        ExpiresColumn = 5,
        SharedColumn = 6
    };

    explicit CJobControl(QWidget* parent = nullptr);

    // The columns afresh (no rows): the share column only when the server restricts job folders.
    // The sort stays by its column; without one it is Start Date, newest first.
    void SetupColumns(bool shareColumn);
    bool HasShareColumn() const { return columnCount() > SharedColumn; }

    // A job's row with its cells and colours, and below a finished job its result rows. Over the
    // limit: every cell in italics. Open: the row's window is open (the icon cell shows it).
    CJobReportRecord* AddJobRow(const QString& name, CJobRecord& record, bool italic, bool open, bool expanded);

    // The job of a report record: a job's row's own, a result row's parent's; null otherwise.
    static CJobRecord* JobOf(const grids::ReportRecord* record);
    static bool IsResultRow(const grids::ReportRecord* record);
    // The row of the job, null when it shows none.
    CJobReportRecord* RecordOfJob(const CJobRecord* job) const;

    // A line per row in the order shown: a job's cells joined by "|" (the shown columns in the
    // header's order), and below it, indented, "  link: " or "  value: " and its result row's cells
    // joined by "|".
    QStringList Lines() const;

    // The keys of the rows: Enter folds or unfolds the focused job's results, Left folds them,
    // Right unfolds them; Up and Down move to the previous or next job's row, over result rows (and
    // stay on the first or last), and tell it with jobKeyed. False for any other key.
    bool MoveByKey(int key);

Q_SIGNALS:
    // Delete and Insert while the rows have the focus; the window's own shortcuts do not take them.
    void deletePressed();
    void insertPressed();
    // Up or Down made the job's row the focused one.
    void jobKeyed(grids::ReportRecord* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The place among the top rows of the focused row, or of its job's row for a result row; -1.
    int FocusedTopRow() const;
};
