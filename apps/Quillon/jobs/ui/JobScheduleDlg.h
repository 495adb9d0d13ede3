// CJobScheduleDlg: when a protocol runs on the server as a scheduled task: once at a date and time,
// daily, weekly on chosen days or monthly on chosen days of chosen months, with an expiry of the
// job's folder, and the protocol's run parameters in a grid.
#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "jobs/model/JobScheduleRules.h"
#include "jobs/model/ScheduledTasks.h"
#include "jobs/ui/ScheduleParameterGrid.h"
#include "kestrel/BaseString.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/SchedulerTask.h"

class CCheckComboBox;
class CQNServerConnection;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

// OK keeps the dialog open, with the reason, while the choice cannot be scheduled (a one-time date
// that has passed, a weekly task without days, a monthly one without months or days, an expiry that
// is no whole number). After IDOK the caller reads GetCronEntry, GetFrequency and the expiry. The
// schedule is held in server time: serverOffsetMinutes is added to the local time chosen.
class CJobScheduleDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_ONE_TIME = 2155;
    static constexpr int IDC_DAILY = 2156;
    static constexpr int IDC_WEEKLY = 2157;
    static constexpr int IDC_MONTHLY = 2158;
    static constexpr int IDC_DATE = 2148;
    static constexpr int IDC_TIME = 2149;
    static constexpr int IDC_MONTHS = 2147;
    static constexpr int IDC_DAYS_OF_MONTH = 2146;
    static constexpr int IDC_DAYS_OF_WEEK = 2153;
    static constexpr int IDC_EXPIRE = 2145;
    static constexpr int IDC_AMOUNT = 1111;
    static constexpr int IDC_UNIT = 1418;
    static constexpr int IDC_GRID_LABEL = 1205;
    static constexpr int IDC_MONTHS_LABEL = 2150;
    static constexpr int IDC_DAYS_OF_MONTH_LABEL = 2151;
    static constexpr int IDC_DAYS_OF_WEEK_LABEL = 2152;
    static constexpr int IDC_GRID = 1847;

    CJobScheduleDlg(const kestrel::WideString& taskName, int serverOffsetMinutes, QWidget* parent = nullptr);

    // An existing task shown for editing: its schedule, days, months and expiry; false when the
    // task has no next run (the dialog then proposes the next hour).
    bool SetCronEntry(const SchedulerTask& task);
    // Sends the task (a copy of task, or a new one for the protocol path) with the chosen schedule
    // and expiry to the connection's scheduler; after IDOK. Errors pass on.
    void SendTaskToServer(const SchedulerTask* task, const char16_t* protocolPath, CQNServerConnection& connection);

    kestrel::WideString GetCronEntry() const;
    std::int32_t GetFrequency() const { return m_choice.frequency; }
    bool GetExpire() const { return m_expire; }
    std::int64_t GetExpirySeconds() const { return m_expiry; }
    const kestrel::WideString& GetTaskName() const { return m_taskName; }
    // The run parameters: the task's (after SetCronEntry) with what the grid changed (after IDOK).
    kestrel::iPropertyCollection* GetRunParameters() const { return m_parameters.get(); }
    // The run parameters a new task starts from (a protocol's own); before the dialog is shown.
    void SetRunParameters(const kestrel::Ptr<kestrel::iPropertyCollection>& parameters) { m_parameters = parameters; }
    // The parameter grid, null while the program has installed none.
    iScheduleParameterGrid* GetParameterGrid() const { return m_grid.get(); }

    // The checks after the data is read; false keeps the dialog open (the message was shown).
    bool ProcessDialogData();
    void OnOK() override;
    void OnCancel() override;
    kestrel::WideString GetHelpTopic() const override {
        return kestrel::WideString(u"user\\ui\\dialogs\\schedule_protocol_dialog.htm");
    }

protected:
    bool OnInitDialog() override;

private:
    void ReadData();
    // The grid in place of the placeholder, its rows the run parameters; without an installed grid
    // the label and the place stay hidden. A grid that cannot be made is an error.
    void SetupParameterGrid();
    // The grid's rows back into the run parameters.
    void GetGridParameters();
    void OnUpdateControls();
    void OnComboBoxSelectAll(CCheckComboBox* combo, bool& allSelected);

    kestrel::WideString m_taskName;
    int m_serverOffsetMinutes;
    jobschedule::Choice m_choice;
    bool m_loaded = false;
    kestrel::Ptr<kestrel::iPropertyCollection> m_parameters;
    std::int64_t m_scheduleSeconds = 0;
    bool m_expire = true;
    std::int64_t m_expiry = 86400;
    QRadioButton* m_frequency[4] = {};
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    CCheckComboBox* m_months = nullptr;
    CCheckComboBox* m_daysOfMonth = nullptr;
    CCheckComboBox* m_daysOfWeek = nullptr;
    bool m_allMonths = false;
    bool m_allDaysOfMonth = false;
    bool m_allDaysOfWeek = false;
    QCheckBox* m_expireBox = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_gridLabel = nullptr;
    // The pickers' labels go with their pickers.
    QLabel* m_monthsLabel = nullptr;
    QLabel* m_daysOfMonthLabel = nullptr;
    QLabel* m_daysOfWeekLabel = nullptr;
    std::unique_ptr<iScheduleParameterGrid> m_grid;
};
