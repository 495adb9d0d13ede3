// CWyvNetView: the auto-save timer, whose ticks ask the document for a recovery copy.
#include <QtCore/QTimer>

#include "core/model/UserPreferences.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/model/ViewRules.h"
#include "document/ui/WyvNetDoc.h"
#include "kestrelCore/Exception.h"

int CWyvNetView::AutoSaveTimerInterval(int minutes) { return CViewRules::AutoSaveTimerInterval(minutes); }

void CWyvNetView::startAutoSaveTimer() {
    const int interval = AutoSaveTimerInterval(CQNUserPreferences::GetInstance().autoSaveMinutes);
    if (interval == 0) {
        return;
    }
    auto* timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this] {
        try {
            if (CWyvNetDoc* doc = GetWyvNetDoc()) {
                doc->AutoSave();
            }
        } catch (kestrel::Exception& e) {
            e.catchClass(u"CWyvNetView", u"OnTimer");
        }
    });
    timer->start(interval);
}
