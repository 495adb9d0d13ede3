// CWyvNetView: the auto-save timer, whose ticks ask the document for a recovery copy.
#include <QtCore/QTimer>

#include "core/model/UserPreferences.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/model/ViewRules.h"
#include "kestrelCore/Exception.h"

namespace {

// Keeps one repeating timer per view in line with the auto-save preference. The timer is a child
// of the view, found again by its object name, so no field holds it and it is destroyed with the
// view.
const char* const kAutoSaveTimer = "AutoSaveTimer";

}  // namespace

int CWyvNetView::AutoSaveTimerInterval(int minutes) { return CViewRules::AutoSaveTimerInterval(minutes); }

void CWyvNetView::UpdateAutoSaveTimer() {
    const int interval = AutoSaveTimerInterval(CQNUserPreferences::GetInstance().autoSaveMinutes);
    auto* timer = findChild<QTimer*>(QString::fromLatin1(kAutoSaveTimer), Qt::FindDirectChildrenOnly);
    if (interval == 0) {
        if (timer != nullptr) {
            timer->stop();
        }
        return;
    }
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(kAutoSaveTimer));
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            // The exception is caught here so that it does not travel into the Qt event loop that
            // delivers the tick.
            try {
                if (CWyvNetDoc* doc = GetWyvNetDoc()) {
                    doc->AutoSave();
                }
            } catch (kestrel::Exception& e) {
                e.catchClass(u"CWyvNetView", u"OnTimer");
            }
        });
    }
    // Starting a running timer resets its countdown, so an unchanged interval leaves it alone.
    if (!timer->isActive() || timer->interval() != interval) {
        timer->start(interval);
    }
}
