// CDataHtmlView: the browser window inside every watch pane, which shows the server's record-view
// page: a state message or a node's checkpoint data.
#pragma once

#include "browser/ui/HtmlPane.h"

// The page is loaded from the server on first use and talked to through its page functions
// afterwards, once it has completed: until then it has no functions, and the last message asked
// for is kept and shown when it has. After a change of session (OnReloadURL) the next data always
// loads the page again; the next message does so too, except in a numbered watch window whose page
// is kept.
class CDataHtmlView : public CHtmlPaneWnd {
    Q_OBJECT

public:
    explicit CDataHtmlView(QWidget* parent = nullptr) : CHtmlPaneWnd(parent) {}

    bool GetInitialUrl(kestrel::WideString& url) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;
    // Every page link goes to the owning pane as it stands.
    bool DoLink(const kestrel::WideString& link) override;

    // The state's message (codes outside 0-7 show code 0's), with the text instead of the row's
    // run-mode text when one is given.
    void Clear(int code, const kestrel::WideString& text);
    void SetMessage(const kestrel::WideString& kind, const kestrel::WideString& text);
    // The data of a record-view query ("?user=..."): nothing for an empty one.
    void ReloadData(const kestrel::WideString& query);
    void SetDocumentTitle(const kestrel::WideString& title);
    void RestoreDisplay(const kestrel::WideString& attributes, const kestrel::WideString& attributeText,
                        const kestrel::WideString& extra);
    void LoadServerPage(const kestrel::WideString& kind, const kestrel::WideString& text);
    // The record-view address on the primary server connection; empty without one.
    static void BuildUrl(const kestrel::WideString& kind, const kestrel::WideString& text, kestrel::WideString& url);

    // A change of session: the page is stale; keepPage for a numbered watch window.
    void OnReloadURL(bool keepPage);

    // The server's page has completed and answers its functions.
    bool IsPageLoaded() const { return m_pageLoaded; }
    bool IsReloadOnMessage() const { return m_reloadOnMessage; }

private:
    // The address is the record-view page of the primary connection (not the placeholder page).
    static bool IsServerPage(const kestrel::WideString& url);

    bool m_pageLoaded = false;
    // A load of the server's page is under way.
    bool m_pageRequested = false;
    bool m_reloadOnMessage = true;
    bool m_keepPage = false;
    // The last message asked for while the page was loading; a null kind for none.
    kestrel::WideString m_pendingKind;
    kestrel::WideString m_pendingText;
};
