// CJobScheduleDlg: a scheduled task's time and expiry.
#include "jobs/ui/JobScheduleDlg.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>

#include "appframe/MessageBox.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "appframe/Text.h"
#include "connection/model/WyvNetUtils.h"
#include "dialogs/controls/ui/CheckComboBox.h"
#include "jobs/model/ScheduleParameters.h"
#include "zqbaseclient/PropertyCollection.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kPositionKey = u"ScheduleJobDialogPosition";

std::vector<bool> ChecksOf(CCheckComboBox* combo, int count) {
    std::vector<bool> flags(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        flags[static_cast<std::size_t>(i)] = combo->GetCheck(i + 1);
    }
    return flags;
}

}  // namespace

CJobScheduleDlg::CJobScheduleDlg(const kestrel::WideString& taskName, int serverOffsetMinutes, QWidget* parent)
    : CQuillonBaseDlg(1055, parent, StyleAppIcon), m_taskName(taskName), m_serverOffsetMinutes(serverOffsetMinutes) {
    setWindowTitle(QStringLiteral("Schedule Job"));
    SetTemplateSize(300, 228);
    const char* names[] = {"O&ne Time", "&Daily", "&Weekly", "&Monthly"};
    const int ids[] = {IDC_ONE_TIME, IDC_DAILY, IDC_WEEKLY, IDC_MONTHLY};
    for (int i = 0; i < 4; ++i) {
        m_frequency[i] = new QRadioButton(QString::fromUtf8(names[i]), this);
        m_frequency[i]->setGeometry(DluRect(7 + 56 * i, 7, 54, 10));
        SetDialogItemId(m_frequency[i], ids[i]);
        connect(m_frequency[i], &QRadioButton::toggled, this, [this] { OnUpdateControls(); });
    }
    m_date = new QDateEdit(this);
    m_date->setGeometry(DluRect(7, 22, 90, 14));
    m_date->setCalendarPopup(true);
    m_date->setAccessibleName(QStringLiteral("Date"));
    SetDialogItemId(m_date, IDC_DATE);
    m_time = new QTimeEdit(this);
    m_time->setGeometry(DluRect(102, 22, 70, 14));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_time->setAccessibleName(QStringLiteral("Time"));
    SetDialogItemId(m_time, IDC_TIME);

    auto* monthsLabel = new QLabel(QStringLiteral("Mont&hs:"), this);
    m_monthsLabel = monthsLabel;
    SetDialogItemId(monthsLabel, IDC_MONTHS_LABEL);
    monthsLabel->setGeometry(DluRect(7, 42, 30, 9));
    m_months = new CCheckComboBox(this);
    m_months->setGeometry(DluRect(40, 40, 110, 14));
    monthsLabel->setBuddy(m_months);
    SetDialogItemId(m_months, IDC_MONTHS);
    auto* daysLabel = new QLabel(QStringLiteral("D&ays:"), this);
    m_daysOfMonthLabel = daysLabel;
    SetDialogItemId(daysLabel, IDC_DAYS_OF_MONTH_LABEL);
    daysLabel->setGeometry(DluRect(155, 42, 24, 9));
    m_daysOfMonth = new CCheckComboBox(this);
    m_daysOfMonth->setGeometry(DluRect(180, 40, 60, 14));
    daysLabel->setBuddy(m_daysOfMonth);
    SetDialogItemId(m_daysOfMonth, IDC_DAYS_OF_MONTH);
    auto* weekLabel = new QLabel(QStringLiteral("Days:"), this);
    m_daysOfWeekLabel = weekLabel;
    SetDialogItemId(weekLabel, IDC_DAYS_OF_WEEK_LABEL);
    weekLabel->setGeometry(DluRect(7, 60, 30, 9));
    m_daysOfWeek = new CCheckComboBox(this);
    m_daysOfWeek->setGeometry(DluRect(40, 58, 110, 14));
    weekLabel->setBuddy(m_daysOfWeek);
    SetDialogItemId(m_daysOfWeek, IDC_DAYS_OF_WEEK);
    m_months->AddString(QStringLiteral("<select all months>"));
    for (const char16_t* month : jobschedule::MonthNames()) {
        m_months->AddString(QString::fromUtf16(month));
    }
    m_daysOfMonth->AddString(QStringLiteral("<select all>"));
    for (int day = 1; day <= 31; ++day) {
        m_daysOfMonth->AddString(QString::number(day));
    }
    m_daysOfWeek->AddString(QStringLiteral("<select all>"));
    for (const char16_t* day : jobschedule::DayNames()) {
        m_daysOfWeek->AddString(QString::fromUtf16(day));
    }
    connect(m_months, &CCheckComboBox::selectionChanged, this, [this] { OnComboBoxSelectAll(m_months, m_allMonths); });
    connect(m_daysOfMonth, &CCheckComboBox::selectionChanged, this,
            [this] { OnComboBoxSelectAll(m_daysOfMonth, m_allDaysOfMonth); });
    connect(m_daysOfWeek, &CCheckComboBox::selectionChanged, this,
            [this] { OnComboBoxSelectAll(m_daysOfWeek, m_allDaysOfWeek); });

    m_expireBox = new QCheckBox(QStringLiteral("When the scheduled task completes, the job folder will expire in"), this);
    m_expireBox->setGeometry(DluRect(7, 80, 286, 10));
    SetDialogItemId(m_expireBox, IDC_EXPIRE);
    connect(m_expireBox, &QCheckBox::toggled, this, [this] { OnUpdateControls(); });
    m_amount = new QLineEdit(this);
    m_amount->setGeometry(DluRect(17, 94, 40, 14));
    m_amount->setAccessibleName(QStringLiteral("Expiry"));
    SetDialogItemId(m_amount, IDC_AMOUNT);
    m_unit = new QComboBox(this);
    m_unit->setGeometry(DluRect(62, 94, 70, 14));
    m_unit->setAccessibleName(QStringLiteral("Unit"));
    for (const char16_t* unit : jobschedule::ExpiryUnits()) {
        m_unit->addItem(QString::fromUtf16(unit));
    }
    SetDialogItemId(m_unit, IDC_UNIT);
    m_gridLabel = new QLabel(QStringLiteral("Protocol Parameters:"), this);
    m_gridLabel->setGeometry(DluRect(7, 114, 120, 9));
    SetDialogItemId(m_gridLabel, IDC_GRID_LABEL);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(243, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(243, 25, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(243, 43, 50, 14));
}

bool CJobScheduleDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    LoadWindowPos(kestrel::WideString(kPositionKey));
    if (m_loaded) {
        // An existing task: its time; its date only when it runs once.
        const jobschedule::Moment& when = m_choice.when;
        m_time->setTime(QTime(when.hour, when.minute, when.second));
        m_date->setDate(m_choice.frequency == jobschedule::OneTime ? QDate(when.year, when.month, when.day)
                                                                   : QDate::currentDate());
        for (int i = 0; i < 12; ++i) {
            m_months->SetCheck(i + 1, m_choice.months[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < 31; ++i) {
            m_daysOfMonth->SetCheck(i + 1, m_choice.daysOfMonth[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < 7; ++i) {
            m_daysOfWeek->SetCheck(i + 1, m_choice.daysOfWeek[static_cast<std::size_t>(i)]);
        }
    } else {
        // The next whole hour, or the one after when this one is nearly over.
        QDateTime start = QDateTime::currentDateTime();
        start = start.addSecs(start.time().minute() >= 55 ? 7200 : 3600);
        start.setTime(QTime(start.time().hour(), 0, 0));
        m_date->setDate(start.date());
        m_time->setTime(start.time());
    }
    m_frequency[m_choice.frequency - 1]->setChecked(true);
    m_expireBox->setChecked(m_expire);
    const jobschedule::ExpiryDisplay shown = jobschedule::ExpiryForDisplay(m_expiry);
    m_amount->setText(QString::number(shown.amount));
    m_unit->setCurrentText(appframe::toQString(shown.unit));
    SetupParameterGrid();
    OnUpdateControls();
    return true;
}

void CJobScheduleDlg::SetupParameterGrid() {
    kestrel::guarded(u"CJobScheduleDlg", u"SetupParameterGrid", [&] {
        if (!scheduleparametergrid::HasFactory()) {
            m_gridLabel->hide();
            return;
        }
        m_grid = scheduleparametergrid::Make(this);
        if (m_grid == nullptr || m_grid->Widget() == nullptr) {
            throw kestrel::Exception(u"Unable to create ProtocolLink property grid");
        }
        QWidget* grid = m_grid->Widget();
        grid->setGeometry(DluRect(7, 125, 286, 96));
        grid->setAccessibleName(QStringLiteral("Protocol Parameters"));
        SetDialogItemId(grid, IDC_GRID);
        m_gridLabel->setBuddy(grid);
        m_grid->SetParameters(scheduleparams::ToPairs(m_parameters.get()));
        grid->show();
    });
}

void CJobScheduleDlg::GetGridParameters() {
    kestrel::guarded(u"CJobScheduleDlg", u"GetGridParameters", [&] {
        if (m_grid == nullptr) {
            return;
        }
        const iScheduleParameterGrid::Texts pairs = m_grid->GetParameters();
        if (m_parameters.get() == nullptr) {
            if (pairs.getSize() == 0) {
                return;
            }
            m_parameters = kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
        }
        scheduleparams::FromPairs(pairs, *m_parameters);
    });
}

void CJobScheduleDlg::OnUpdateControls() {
    const bool monthly = m_frequency[3]->isChecked();
    m_months->setVisible(monthly);
    m_monthsLabel->setVisible(monthly);
    m_daysOfMonth->setVisible(monthly);
    m_daysOfMonthLabel->setVisible(monthly);
    m_daysOfWeek->setVisible(m_frequency[2]->isChecked());
    m_daysOfWeekLabel->setVisible(m_frequency[2]->isChecked());
    m_date->setVisible(m_frequency[0]->isChecked());
    m_amount->setEnabled(m_expireBox->isChecked());
    m_unit->setEnabled(m_expireBox->isChecked());
}

void CJobScheduleDlg::OnComboBoxSelectAll(CCheckComboBox* combo, bool& allSelected) {
    const bool all = combo->GetCheck(0);
    if (all != allSelected) {
        allSelected = all;
        combo->CheckAll(all);
    }
}

void CJobScheduleDlg::ReadData() {
    for (int i = 0; i < 4; ++i) {
        if (m_frequency[i]->isChecked()) {
            m_choice.frequency = i + 1;
        }
    }
    // The local date and time chosen, held in server time.
    const QDateTime local(m_date->date(), m_time->time());
    m_scheduleSeconds = local.toSecsSinceEpoch();
    const QDateTime server = local.addSecs(static_cast<qint64>(m_serverOffsetMinutes) * 60);
    m_choice.when = {server.time().second(), server.time().minute(), server.time().hour(),
                     server.date().day(),    server.date().month(),  server.date().year()};
    if (m_choice.frequency == jobschedule::Weekly) {
        m_choice.daysOfWeek = ChecksOf(m_daysOfWeek, 7);
    }
    if (m_choice.frequency == jobschedule::Monthly) {
        m_choice.daysOfMonth = ChecksOf(m_daysOfMonth, 31);
        m_choice.months = ChecksOf(m_months, 12);
    }
    m_expire = m_expireBox->isChecked();
}

bool CJobScheduleDlg::SetCronEntry(const SchedulerTask& task) {
    return kestrel::guarded(u"CJobScheduleDlg", u"SetCronEntry", [&] {
        jobtasks::LoadedTask loaded;
        if (!jobtasks::SetCronEntry(task, m_serverOffsetMinutes, loaded)) {
            return false;
        }
        m_choice = loaded.choice;
        m_expire = loaded.expire;
        m_expiry = loaded.expiry;
        m_parameters = loaded.parameters;
        m_loaded = true;
        return true;
    });
}

void CJobScheduleDlg::SendTaskToServer(const SchedulerTask* task, const char16_t* protocolPath,
                                       CQNServerConnection& connection) {
    kestrel::guarded(u"CJobScheduleDlg", u"SendTaskToServer", [&] {
        const SchedulerTask sent =
            jobtasks::BuildTask(task, GetCronEntry(), protocolPath, static_cast<std::uint64_t>(QDateTime::currentSecsSinceEpoch()),
                                m_parameters.get(), m_expire, m_expiry);
        kestrel::WideString session;
        connection.GetSessionID(session);
        CSchedulerServiceClient scheduler(session.c_str(), connection.GetRootAddress().c_str(),
                                          connection.GetUserName().c_str());
        scheduler.addTask(sent);
    });
}

kestrel::WideString CJobScheduleDlg::GetCronEntry() const { return jobschedule::GetCronEntry(m_choice); }

bool CJobScheduleDlg::ProcessDialogData() {
    ReadData();
    const kestrel::WideString amount = appframe::toWideString(m_amount->text());
    const kestrel::WideString message = jobschedule::Validate(m_choice, m_scheduleSeconds,
                                                              QDateTime::currentSecsSinceEpoch(), m_expire, amount.c_str());
    if (!message.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        return false;
    }
    if (m_expire) {
        const std::int64_t seconds =
            CWyvNetUtils::GetExpirationSecondsFromDelay(amount.c_str(), appframe::toWideString(m_unit->currentText()).c_str());
        m_expiry = seconds < 1 ? 1 : seconds;
    }
    GetGridParameters();
    return true;
}

void CJobScheduleDlg::OnOK() {
    if (!ProcessDialogData()) {
        return;
    }
    SaveWindowPos(kestrel::WideString(kPositionKey));
    CQuillonBaseDlg::OnOK();
}

void CJobScheduleDlg::OnCancel() {
    SaveWindowPos(kestrel::WideString(kPositionKey));
    CQuillonBaseDlg::OnCancel();
}
