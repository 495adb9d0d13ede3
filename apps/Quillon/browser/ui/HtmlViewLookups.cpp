// CWyvNetUtils: the page view of the active window.
#include "browser/ui/WyvNetHtmlDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/MdiArea.h"

CWyvNetHtmlViewBase* CWyvNetUtils::GetActiveHtmlView() {
    appframe::Application* application = appframe::Application::instance();
    QWidget* main = application != nullptr ? application->mainWindow() : nullptr;
    auto* area = main != nullptr ? main->findChild<appframe::MdiArea*>() : nullptr;
    appframe::ChildFrame* frame = area != nullptr ? area->activeFrame() : nullptr;
    return frame != nullptr ? qobject_cast<CWyvNetHtmlViewBase*>(frame->view()) : nullptr;
}
