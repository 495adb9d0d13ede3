// CJobShareDlg: a job's sharing and expiry.
#include "jobs/ui/JobShareDlg.h"

#include <ctime>

#include <QtCore/QDateTime>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/WyvNetUtils.h"
#include "jobs/model/JobScheduleRules.h"
#include "jobs/model/JobShareRules.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Whole seconds since 1970, the same scale as m_minimumExpiry, so the two can be compared and
// subtracted directly.
std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The C library's form of a local time, without its line end.
QString AsctimeText(std::int64_t seconds) {
    // asctime_r writes a fixed 26-character form, including its line feed and end mark, so the
    // 64-byte buffer has room. A moment whose year cannot be represented makes either call return
    // null; the null text given back then leaves the %1 of the caller's message blank.
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char buffer[64] = {};
    if (localtime_r(&moment, &parts) == nullptr || asctime_r(&parts, buffer) == nullptr) {
        return QString();
    }
    return QString::fromLatin1(buffer).trimmed();
}

}  // namespace

// Two time scales meet here: expiry is relative (seconds from now, or a negative marker), while
// minimumExpiry is an absolute moment. The minimum is reduced to its effective value against the
// clock at construction, so later code need only test m_minimumExpiry for 0. The controls are only
// built and placed here; OnInitDialog fills them.
CJobShareDlg::CJobShareDlg(const Texts& users, const Texts& groups, std::int64_t expiry, std::int64_t minimumExpiry,
                           bool sharingApplies, QWidget* parent)
    : CQuillonBaseDlg(1044, parent, StyleAppIcon),
      m_users(users),
      m_groups(groups),
      m_expiry(expiry),
      m_minimumExpiry(jobshare::EffectiveMinimum(minimumExpiry, Now())),
      m_sharingApplies(sharingApplies) {
    setWindowTitle(QStringLiteral("Job Sharing and Expiration"));
    SetTemplateSize(250, 196);
    // The group box is a sibling of the fields drawn inside it, not their parent. It is created
    // before them so that they stack above it, and every control stays a direct child of the
    // dialog, which the loop in OnInitDialog relies on.
    m_sharing = new QGroupBox(QStringLiteral("Sharing"), this);
    m_sharing->setGeometry(DluRect(7, 7, 180, 52));
    auto* usersLabel = new QLabel(QStringLiteral("&Users:"), this);
    usersLabel->setGeometry(DluRect(14, 20, 34, 9));
    m_usersEdit = new QLineEdit(this);
    m_usersEdit->setGeometry(DluRect(50, 18, 130, 14));
    usersLabel->setBuddy(m_usersEdit);
    SetDialogItemId(m_usersEdit, IDC_USERS);
    auto* groupsLabel = new QLabel(QStringLiteral("&Groups:"), this);
    groupsLabel->setGeometry(DluRect(14, 38, 34, 9));
    m_groupsEdit = new QLineEdit(this);
    m_groupsEdit->setGeometry(DluRect(50, 36, 130, 14));
    groupsLabel->setBuddy(m_groupsEdit);
    SetDialogItemId(m_groupsEdit, IDC_GROUPS);

    // Rows of the expiry part are placed relative to this offset. OnInitDialog repeats the value
    // 64 when it works out how far to move the part up, and its limit of 60 must stay between the
    // sharing rows and this one, so change them together.
    const int top = 64;
    auto* expiration = new QGroupBox(QStringLiteral("Expiration"), this);
    expiration->setGeometry(DluRect(7, top, 180, 112));
    m_default = new QRadioButton(QStringLiteral("&Default"), this);
    m_default->setGeometry(DluRect(14, top + 13, 100, 10));
    SetDialogItemId(m_default, IDC_DEFAULT);
    m_never = new QRadioButton(QStringLiteral("&Never Expire"), this);
    m_never->setGeometry(DluRect(14, top + 27, 100, 10));
    SetDialogItemId(m_never, IDC_NEVER);
    m_duration = new QRadioButton(QStringLiteral("Du&ration:"), this);
    m_duration->setGeometry(DluRect(14, top + 41, 50, 10));
    SetDialogItemId(m_duration, IDC_DURATION);
    m_amount = new QLineEdit(this);
    m_amount->setGeometry(DluRect(66, top + 39, 40, 14));
    m_amount->setAccessibleName(QStringLiteral("Duration"));
    SetDialogItemId(m_amount, IDC_AMOUNT);
    m_unit = new QComboBox(this);
    m_unit->setGeometry(DluRect(110, top + 39, 70, 14));
    m_unit->setAccessibleName(QStringLiteral("Unit"));
    // ReadData hands the shown unit text, not its index, to GetExpirationSecondsFromDelay, so the
    // entries must stay texts which that function understands.
    for (const char16_t* unit : jobschedule::ExpiryUnits()) {
        m_unit->addItem(QString::fromUtf16(unit));
    }
    SetDialogItemId(m_unit, IDC_UNIT);
    m_dateTime = new QRadioButton(QStringLiteral("Date and &Time:"), this);
    m_dateTime->setGeometry(DluRect(14, top + 59, 100, 10));
    SetDialogItemId(m_dateTime, IDC_DATETIME);
    m_when = new QDateTimeEdit(this);
    m_when->setGeometry(DluRect(24, top + 73, 156, 14));
    m_when->setCalendarPopup(true);
    m_when->setAccessibleName(QStringLiteral("Date and time"));
    SetDialogItemId(m_when, IDC_WHEN);
    m_minimumLabel = new QLabel(this);
    m_minimumLabel->setGeometry(DluRect(14, top + 93, 170, 16));
    m_minimumLabel->setWordWrap(true);
    // Stays hidden unless OnInitDialog finds a minimum to show.
    m_minimumLabel->setVisible(false);
    SetDialogItemId(m_minimumLabel, IDC_MINIMUM);
    // The four radios share the dialog as parent, so Qt makes them exclusive. One change of choice
    // emits toggled twice, from the radio going off and from the one coming on; the handler works
    // from the current state, so the second run settles the result.
    for (QRadioButton* radio : {m_default, m_never, m_duration, m_dateTime}) {
        connect(radio, &QRadioButton::toggled, this, [this] { OnUpdateExpireAbsolute(); });
    }
    AddButton(IDOK, QStringLiteral("OK"), DluRect(193, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(193, 25, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(193, 43, 50, 14));
}

// Fills the controls from the members, then reshapes the window if sharing does not apply. The
// reshaping relies on the geometry set in the constructor and must run once only, since each pass
// would move the expiry part up again.
bool CJobShareDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_usersEdit->setText(appframe::toQString(jobshare::JoinNames(m_users)));
    m_groupsEdit->setText(appframe::toQString(jobshare::JoinNames(m_groups)));
    const QDateTime now = QDateTime::currentDateTime();
    // The two markers have no moment to show, so the picker is preset to 24 hours ahead (86400
    // seconds). A user who then switches to the date choice starts from a future time.
    if (m_expiry == jobshare::DefaultExpiry || m_expiry == jobshare::NeverExpire) {
        (m_expiry == jobshare::DefaultExpiry ? m_default : m_never)->setChecked(true);
        m_when->setDateTime(now.addSecs(86400));
    } else {
        m_dateTime->setChecked(true);
        // A relative expiry becomes a clock time: 3600 shows as one hour from now. A stored
        // duration therefore comes back under the date choice, not under Duration.
        m_when->setDateTime(now.addSecs(m_expiry));
    }
    m_amount->clear();
    m_unit->setCurrentIndex(0);
    if (m_minimumExpiry != 0) {
        m_minimumLabel->setText(QStringLiteral("This job's minimum expiration time is %1").arg(AsctimeText(m_minimumExpiry)));
        m_minimumLabel->setVisible(true);
    }
    // The sharing edits are filled even when they get hidden, because ReadData reads them
    // regardless and would otherwise replace the caller's names with empty lists.
    if (!m_sharingApplies) {
        // Nothing to share: the expiry moves up into the sharing part's place.
        const int shift = DluRect(0, 64, 0, 0).top() - DluRect(0, 7, 0, 0).top();
        // Direct children only: the inner widgets of the edits, the combo box and the picker
        // travel with their parents and would be shifted twice if they were listed too.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Sharing controls start at 7 to 38 units and the expiry part at 64, so 60 separates
            // them. The distance moved is 64 - 7 = 57 units, which puts the Expiration box exactly
            // where the Sharing box stood.
            const bool sharingPart = child->geometry().top() < DluRect(0, 60, 0, 0).top();
            // The buttons start at 193 units from the left. They also lie above the 60-unit limit,
            // so without this test they would be hidden along with the sharing part.
            if (child->geometry().left() >= DluRect(190, 0, 0, 0).left()) {
                continue;  // the buttons stay
            }
            if (sharingPart) {
                child->setVisible(false);
            } else {
                child->move(child->x(), child->y() - shift);
            }
        }
        // The window loses the same height by which the controls moved, so no gap is left at the
        // bottom.
        resize(width(), height() - shift);
        setWindowTitle(QStringLiteral("Job Expiration"));
    }
    OnUpdateExpireAbsolute();
    return true;
}

// Only the inputs belonging to the chosen radio can be edited. The states are derived afresh from
// the radios on each call, so it may run at any time after the controls exist.
void CJobShareDlg::OnUpdateExpireAbsolute() {
    m_when->setEnabled(m_dateTime->isChecked());
    m_amount->setEnabled(m_duration->isChecked());
    m_unit->setEnabled(m_duration->isChecked());
}

// Copies the controls back into the members that the getters return. OnOK calls it before judging
// the expiry, so the members hold the new choice even while a question is still open.
void CJobShareDlg::ReadData() {
    kestrel::guardedCatch(u"CJobShareDlg", u"DoDataExchange", [this] {
        m_users = jobshare::SplitNames(appframe::toWideString(m_usersEdit->text()).c_str());
        m_groups = jobshare::SplitNames(appframe::toWideString(m_groupsEdit->text()).c_str());
        if (m_default->isChecked()) {
            m_expiry = jobshare::DefaultExpiry;
        } else if (m_never->isChecked()) {
            m_expiry = jobshare::NeverExpire;
        } else if (m_duration->isChecked()) {
            // The amount goes over as typed, without a check here; turning it and the unit into
            // seconds is left to the helper.
            m_expiry = jobshare::DurationExpiry(CWyvNetUtils::GetExpirationSecondsFromDelay(
                appframe::toWideString(m_amount->text()).c_str(), appframe::toWideString(m_unit->currentText()).c_str()));
        } else {
            // The picker holds an absolute moment and m_expiry is relative, so the current time is
            // subtracted: a moment two hours ahead gives 7200 before DurationExpiry is applied.
            m_expiry = jobshare::DurationExpiry(m_when->dateTime().toSecsSinceEpoch() - Now());
        }
    });
}

void CJobShareDlg::OnOK() {
    ReadData();
    // Read once, so that the check and the subtraction below use the same moment. Had the clock
    // been read again after the question, the time the user took to answer would have shifted the
    // result.
    const std::int64_t now = Now();
    switch (jobshare::StepOnOk(m_expiry, m_minimumExpiry, now)) {
        case jobshare::OkStep::AskMinimumExpiry: {
            const QString text = QStringLiteral("Your selected expiration is prior to this job's minimum expiration of %1.  "
                                                "Do you want to set the job to expire at the minimum expiration time?")
                                     .arg(AsctimeText(m_minimumExpiry));
            // Any answer but Yes leaves the dialog open for another choice. m_expiry then still
            // holds the refused value, which does no harm because the next OK reads the controls
            // again.
            if (appframe::MessageBox(QString(), text, QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question)
                    .exec(this)
                    .button != QMessageBox::Yes) {
                return;
            }
            // Turns the absolute minimum into seconds from now: a minimum of 1000600 at time
            // 1000000 gives 600. The controls are not updated, as the dialog closes next.
            m_expiry = m_minimumExpiry - now;
            break;
        }
        case jobshare::OkStep::AskImmediateDeletion:
            // Declining returns before the base class's OnOK, so the dialog stays open with its
            // fields as they were.
            if (appframe::MessageBox(QString(),
                                     QStringLiteral("This expiration would result in the job immediately deleting.  "
                                                    "Are you sure you want to do this?"),
                                     QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question)
                    .exec(this)
                    .button != QMessageBox::Yes) {
                return;
            }
            break;
        case jobshare::OkStep::Close: break;
    }
    CQuillonBaseDlg::OnOK();
}
