// CAppCatalogPageWnd: the window of the protocol search page, the server's app catalog front end,
// or the program's own page saying that protocol search is not available.
#pragma once

#include "browser/ui/BaseHtmlWnd.h"

// UI thread only. Every operation adds "CAppCatalogPageWnd" and its name to a failure.
class CAppCatalogPageWnd : public CBaseHtmlWnd {
    Q_OBJECT

public:
    explicit CAppCatalogPageWnd(QWidget* parent = nullptr);

    void OnDocumentComplete(const kestrel::WideString& url) override;
    bool GetInitialResourceId(int& id) override;
    // The server's page while the primary server offers the catalog; no server: an index error.
    bool GetInitialUrl(kestrel::WideString& url) override;
    bool ProcessLinkAction(const kestrel::WideString& value) override;

    // Loads the page again (the server's or the program's own), repeating the last search on it.
    virtual void LoadPage();
    // While the page loads the text waits (a later one replaces it) and runs once it has loaded.
    virtual void DoTextSearch(const kestrel::WideString& text);
    virtual void LoadPageHelp() {}
    // Tells the page its search service, once per load.
    virtual void SetSearchServer();

    const kestrel::WideString& GetPendingSearch() const { return m_pendingSearch; }
    const kestrel::WideString& GetLastSearch() const { return m_lastSearch; }

private:
    void SendSearch(const kestrel::WideString& text);
    // OpenItemByPath, then the page's "SearchString" marked in the opened document when the item
    // is one of a protocol's components.
    bool OpenByPath(const kestrel::WideString& path, kestrel::Ptr<kestrel::iPropertyCollection>& values,
                    kestrel::WideString& error);

    kestrel::WideString m_pendingSearch;
    kestrel::WideString m_lastSearch;
    bool m_searchServer = true;
};
