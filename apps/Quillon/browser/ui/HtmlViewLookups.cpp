// CWyvNetUtils: the page view of the active window.
#include "browser/ui/WyvNetHtmlDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ProtocolWindows.h"

CWyvNetHtmlViewBase* CWyvNetUtils::GetActiveHtmlView() {
    return qobject_cast<CWyvNetHtmlViewBase*>(iProtocolWindows::Get().GetTopWindow());
}
