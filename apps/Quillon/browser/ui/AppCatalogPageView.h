// CAppCatalogPageView and CAppCatalogPages: the view of the "Search" page, and the window tabs and
// help as the app catalog helper uses them.
#pragma once

#include "browser/model/AppCatalogHelper.h"
#include "browser/ui/WyvNetHtmlDoc.h"

// Its window is a CAppCatalogPageWnd made at the first update.
class CAppCatalogPageView : public CWyvNetHtmlViewBase {
    Q_OBJECT

public:
    CAppCatalogPageView();
    // The window loads its page again.
    void LoadPage();
    // A new search (message 32893): the window runs it; failures are logged only.
    void OnNewSearch(const kestrel::WideString& text);
};

// The "Search" page among the main window's tabs and the application's help. UI thread.
class CAppCatalogPages : public iAppCatalogPages {
public:
    bool HasSearchPage() override;
    void CreateSearchPage() override;
    void PlaceSearchPageAfterWelcome() override;
    // Queued to the view, as a search may be asked for from inside the page's own link handling.
    bool PostSearch(const kestrel::WideString& text) override;
    void ReloadSearchPage() override;
    void OpenHelp(int kind, const char16_t* topic) override;

    // The page's view, or null.
    static CAppCatalogPageView* GetSearchView();
};
