// CProgressReportDlg: the polling timer and the bar.
#include "dialogs/ui/ProgressReportDlg.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "dialogs/model/ProgressMapping.h"
#include "appframe/Text.h"

// Runs a modal progress bar from a repeating timer on the UI thread: a tick polls the status
// object, has the status mapped to a step, moves the bar and, when the step says so, begins the
// finish. Range and interval go through ProgressMapping first, so the bar and the timer work with
// the mapped values and not the raw arguments. The dialog ends either through a finishing status
// or through Cancel, and m_finishing decides between them once the end has begun.
CProgressReportDlg::CProgressReportDlg(iProgressStatus* status, bool allowCancel, int range, int interval,
                                       const kestrel::WideString& title, const kestrel::WideString& label,
                                       QWidget* parent)
    : QDialog(parent),
      m_allowCancel(allowCancel),
      m_status(status),
      m_range(ProgressMapping::Range(range)),
      m_interval(ProgressMapping::Interval(interval)) {
    setWindowTitle(title.isEmpty() ? QStringLiteral("Process") : appframe::toQString(title));
    resize(411, 70);
    m_label = new QLabel(label.isEmpty() ? QStringLiteral("Process is in progress:") : appframe::toQString(label), this);
    m_label->setGeometry(10, 10, 300, 16);
    SetDialogItemId(m_label, IDC_LABEL);
    m_bar = new QProgressBar(this);
    m_bar->setGeometry(10, 32, 300, 22);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, m_range);
    m_bar->setValue(0);
    SetDialogItemId(m_bar, IDC_BAR);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setGeometry(325, 30, 76, 26);
    m_cancel->setEnabled(m_allowCancel);
    SetDialogItemId(m_cancel, IDCANCEL);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    m_timer = new QTimer(this);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// The timer starts here and not in the constructor, so polling begins together with the event loop
// that exec() runs.
int CProgressReportDlg::DoModal() {
    m_timer->start();
    return exec();
}

void CProgressReportDlg::OnTimer() {
    if (m_finishing || m_status == nullptr) {
        return;
    }
    const ProgressStep step = ProgressMapping::ForStatus(m_status->PollStatus());
    if (step.red) {
        m_red = true;
        QPalette palette = m_bar->palette();
        palette.setColor(QPalette::Base, Qt::red);
        palette.setColor(QPalette::Window, Qt::red);
        m_bar->setPalette(palette);
    }
    m_bar->setValue(ProgressMapping::NextPosition(step.bar, m_bar->value(), m_range));
    if (step.finish) {
        finish();
    }
}

void CProgressReportDlg::finish() {
    m_timer->stop();
    // Set before the pause, so that a Cancel or a close during it is ignored and the result stays
    // IDOK.
    m_finishing = true;
    // The last state stays in view for a moment; the UI thread goes on painting meanwhile.
    QTimer::singleShot(ProgressMapping::FinishPause, this, [this] { done(IDOK); });
}

// Reached through reject() as well, so Escape and the window's close button obey m_allowCancel
// just as the button does.
void CProgressReportDlg::OnCancel() {
    if (!m_allowCancel || m_finishing) {
        return;
    }
    m_timer->stop();
    if (m_status != nullptr) {
        m_status->SetStatus(ProgressCancelled);
    }
    done(IDCANCEL);
}
