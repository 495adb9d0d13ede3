// CAppCatalogPageView and CAppCatalogPages: the "Search" page of the window tabs.
#include "browser/ui/AppCatalogPageView.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include "browser/ui/AppCatalogPageWnd.h"
#include "browser/ui/HtmlPageHelper.h"
#include "core/ui/ApplicationServices.h"
#include "core/ui/WindowTabs.h"
#include "appframe/Application.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

// Links the "Search" tab to the window that shows the catalog page. The tab is looked up by its
// title at each call, and its document, view and window are reached by dynamic casts, so a missing
// or different object ends the call quietly. A new search goes from PostSearch through the event
// queue to the view and on to the window, which runs it or holds it while its page loads.
CAppCatalogPageView::CAppCatalogPageView()
    : CWyvNetHtmlViewBase([](QWidget* parent) -> QWidget* {
          auto* window = new CAppCatalogPageWnd(parent);
          window->Create();
          return window;
      }) {}

void CAppCatalogPageView::LoadPage() {
    kestrel::guarded(u"CAppCatalogPageView", u"LoadPage", [&] {
        if (auto* window = dynamic_cast<CAppCatalogPageWnd*>(GetHtmlWindow())) {
            window->LoadPage();
        }
    });
}

void CAppCatalogPageView::OnNewSearch(const kestrel::WideString& text) {
    kestrel::guardedCatch(u"CAppCatalogPageView", u"OnNewSearch", [&] {
        if (auto* window = dynamic_cast<CAppCatalogPageWnd*>(GetHtmlWindow())) {
            window->DoTextSearch(text);
        }
    });
}

CAppCatalogPageView* CAppCatalogPages::GetSearchView() {
    auto* page = dynamic_cast<CWyvNetHtmlDoc*>(iWindowTabs::Get().GetHtmlPage(CHtmlPageHelper::kSearchTitle));
    return page == nullptr ? nullptr : dynamic_cast<CAppCatalogPageView*>(page->GetView());
}

bool CAppCatalogPages::HasSearchPage() {
    return iWindowTabs::Get().GetHtmlPage(CHtmlPageHelper::kSearchTitle) != nullptr;
}

void CAppCatalogPages::CreateSearchPage() {
    CHtmlPageHelper::FileNewPageTab(CHtmlPageHelper::CreateNewWyvNetHtmlDoc(CHtmlPageHelper::SearchPage, true));
}

void CAppCatalogPages::PlaceSearchPageAfterWelcome() {
    const int welcome = iWindowTabs::Get().GetHtmlPagePosition(CHtmlPageHelper::kWelcomeTitle);
    // With the welcome page at position 0, the search page goes to position 1.
    iWindowTabs::Get().SetHtmlPagePosition(CHtmlPageHelper::kSearchTitle, welcome + 1, true);
}

bool CAppCatalogPages::PostSearch(const kestrel::WideString& text) {
    CAppCatalogPageView* view = GetSearchView();
    if (view == nullptr) {
        return false;
    }
    // The tab can be closed before the queued call runs; the QPointer is then null and the search
    // is dropped. The text is captured by value because the caller's string may be gone by then.
    QPointer<CAppCatalogPageView> target(view);
    QMetaObject::invokeMethod(
        view, [target, text] {
            if (target != nullptr) {
                target->OnNewSearch(text);
            }
        },
        Qt::QueuedConnection);
    // True means that the search was queued, not that it has run or succeeded.
    return true;
}

void CAppCatalogPages::ReloadSearchPage() {
    if (CAppCatalogPageView* view = GetSearchView()) {
        view->LoadPage();
    }
}

void CAppCatalogPages::OpenHelp(int kind, const char16_t* topic) {
    iApplicationServices::Get().DoHelp(kind, topic);
}
