// CBaseHtmlWnd: the base of every designer window that shows a page in the embedded browser.
#pragma once

#include <memory>
#include <vector>

#include <QtWidgets/QWidget>

#include "browser/ui/QNCefClient.h"
#include "kestrel/BaseString.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "webview/BrowserView.h"

struct ComponentDefStruct;

namespace appframe {
class UiDispatcher;
}
namespace kestrel {
struct iPropertyCollection;
}
namespace qncef {
struct DoLink;
struct ExternalAction;
struct JSError;
struct JSRetval;
}  // namespace qncef
namespace webview {
class BrowserProfile;
}

// The window owns one browser client and its browser, kept the window's size. What the page sends
// back (page loaded, links, other bridge calls, script answers and errors) arrives as the client's
// queued notices and becomes calls of the virtual operations below, which subclasses override.
// Failures of a notice's handling are reported to the user (or logged without the designer's
// application); the operations themselves pass failures on with the class and operation added.
// UI thread only.
class CBaseHtmlWnd : public QWidget, public iHtmlContextMenu {
    Q_OBJECT

public:
    explicit CBaseHtmlWnd(QWidget* parent = nullptr);
    ~CBaseHtmlWnd() override;

    // Makes the client and its browser on the profile, loading the initial address or resource
    // (GetInitialUrl, else GetInitialResourceId). A second call does nothing. The form without
    // arguments takes the designer application's profile and dispatcher: false, and the window
    // stays empty, when there is none.
    bool Create(webview::BrowserProfile& profile, appframe::UiDispatcher& dispatcher);
    bool Create();
    CQNCefClient* GetClient() const { return m_client.get(); }
    // A window whose page shows HTML from outside follows a link of the page only when the user
    // has just clicked into the page (or pressed Enter or the space bar there): a link that the
    // page's script asks for on its own is dropped (traced to "CefClientDebugTarget").
    void SetLinksNeedUserGesture(bool on) { m_linksNeedGesture = on; }

    // Hooks and operations, in the order of the window's table.
    virtual void OnDocumentComplete(const kestrel::WideString& url);
    // With a session: through the server's re-authentication page (ConvertURLwithSessionID).
    virtual void LoadFromURL(const kestrel::WideString& url, const kestrel::WideString& sessionId);
    virtual void LoadFromURL(const kestrel::WideString& url);
    // A built-in page is loaded as its text (a trusted page whose links name program resources),
    // any other resource through the "res" scheme.
    virtual void LoadFromResource(int id);
    // A global function of the page, with its arguments as texts; false for an empty name or
    // without a client.
    virtual bool CallJSScript(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments);
    virtual bool CallJSScript(const kestrel::WideString& function, const kestrel::WideString& argument);
    virtual bool CallJSScript(const kestrel::WideString& function);
    // A whole script: with an answer (an empty identifier becomes a new GUID text, the answer
    // comes to ProcessJSRetval or ProcessJSError), or without.
    virtual bool RunJSScript(const kestrel::WideString& script, kestrel::WideString& requestId);
    virtual bool RunJSScript(const kestrel::WideString& script);
    // True while there is no browser yet.
    virtual bool IsLoading() const;
    virtual void StopLoad();
    virtual bool CanGoBack() const;
    virtual bool CanGoForward() const;
    virtual void GoBack();
    virtual void GoForward();
    // The named values the page may read as its dialog arguments; they reach the client at
    // creation (and at once when it exists).
    virtual void SetDialogData(kestrel::Ptr<kestrel::iPropertyCollection> dialogData);
    virtual bool GetInitialResourceId(int& id);
    virtual bool GetInitialUrl(kestrel::WideString& url);
    // A link text of the page: kind "::" value; false without "::".
    virtual bool DoLink(const kestrel::WideString& link);
    virtual bool ProcessLink(const kestrel::WideString& kind, const kestrel::WideString& value);
    virtual bool ProcessLinkURL(const kestrel::WideString& address, bool withSession);
    virtual bool ProcessLinkAction(const kestrel::WideString& value);
    virtual bool ProcessLinkMessage(const kestrel::WideString& text);
    virtual bool ProcessExternalAction(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments);
    // The value lives for the call only (null when the answer had none): keep a clone.
    virtual bool ProcessJSRetval(const kestrel::WideString& requestId, const kestrel::Value* value);
    virtual bool ProcessJSError(const kestrel::WideString& requestId, const kestrel::WideString& error);
    // The page asked to close its window while the client defers closes; its title changed.
    virtual void OnDeferredClose() {}
    virtual void OnTitleChange(const kestrel::WideString& /*title*/) {}

    // The page's context menu: "Copy" and "Select All" as the page allows, a separator when the
    // menu holds any, then "Print...".
    void OnBeforeContextMenu(QMenu& menu) override;

    // The address through the server's re-authentication page, carrying the session, when the
    // address is one of a connected server's; any other address unchanged.
    static void ConvertURLwithSessionID(const kestrel::WideString& address, const kestrel::WideString& sessionId,
                                        kestrel::WideString& result);
    // A link action's JSON value: its action, its target and its other members as values; a
    // missing collection is made (HtmlWndAnswers.h says how the members are read).
    static void ParseLinkActionValue(const kestrel::WideString& json, kestrel::WideString& action,
                                     kestrel::WideString& target, kestrel::Ptr<kestrel::iPropertyCollection>& values);
    static void ParseJSONValues(const kestrel::WideString& json, kestrel::Ptr<kestrel::iPropertyCollection>& values);
    static bool ExtractTargetUrlHost(const kestrel::WideString& address, kestrel::WideString& host);
    // The text of one of the program's built-in pages (":/quillon/HTML/<id>.htm"), empty when there
    // is no such page.
    static kestrel::WideString GetProgramPageText(int id);
    // The page with the hash of each of its inline scripts added after "script-src 'self'" of the
    // content security policy it declares; a page that declares none is returned as it is.
    static QString WithOwnScriptsAllowed(const QString& page);
    // "Can not find the item ... in protocol database <host:port>. ..." for the first connection.
    static const kestrel::WideString& GetItemNotFoundError(const kestrel::WideString& item, kestrel::WideString& error);

    // ---- Items of the protocol database (BaseHtmlWndItems.cpp). The explorer's trees find the
    // item; it opens as a document of the protocol template by its database path. The error text
    // is emptied first and, when the item is not found or does not open, says so.
    // The explorer's record of the opened item (owned by its tree), or null.
    static ComponentDefStruct* OpenItemByPath(const kestrel::WideString& path, kestrel::WideString& error);
    // True when the error text stayed empty.
    static bool OpenItemByGuid(const kestrel::WideString& guid, kestrel::WideString& error);
    // Shows the explorer pane whose tree holds the item, with the item selected, revealed and its
    // help shown; true when that happened.
    static bool LocateItemByPath(const kestrel::WideString& path, kestrel::WideString& error);
    // The application's help centre.
    static void GoToOnlineHelpCenter();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnDocumentCompleteNotice(const kestrel::WideString& url);
    void OnDoLink(const qncef::DoLink& link);
    void OnExternalAction(const qncef::ExternalAction& action);
    void OnJSRetval(const qncef::JSRetval& answer);
    void OnJSError(const qncef::JSError& error);

    std::unique_ptr<CQNCefClient> m_client;
    kestrel::Ptr<kestrel::iPropertyCollection> m_dialogData;
    bool m_loading = true;
    bool m_linksNeedGesture = false;
};
