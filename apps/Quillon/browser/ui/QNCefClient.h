// CQNCefClient: the browser client of one HTML window: it drives the window's browser view and
// hands the window what it must know as queued notices.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>

#include "appframe/UiDispatcher.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class QMenu;
class QWidget;

namespace kestrel {
struct iPropertyCollection;
}
namespace webview {
class BrowserProfile;
class BrowserView;
}  // namespace webview

// What the window offers for its page's context menu: it may change the menu before it shows.
class iHtmlContextMenu {
public:
    virtual void OnBeforeContextMenu(QMenu& menu) = 0;

protected:
    ~iHtmlContextMenu() = default;
};

// The window talks to its page only through the client: loads by address, text or program
// resource, scripts with or without an answer, page data, size. The page's side comes back as the
// notices of QNCefMessages.h, posted to the host window's dispatcher target (never called into
// it); after the browser closes nothing more reaches the host.
//
// Before CreateBrowser there is no browser: loads are kept (only the last) and shown once it
// exists (at creation, or after the first load of the browser's own initial page when the client
// was made with hasInitialUrl); scripts and page data are refused. Once there is a browser, a
// script runs when its page has loaded: one asked for while a page loads waits, in order, until the
// load ends (a failed one with the engine's page of its failure), as the functions it calls come
// with the page. The engine has no thread of
// its own beside the UI thread here, so every call and notice is on the UI thread, and resizing is
// the view taking the rectangle its host gives it.
class CQNCefClient : public QObject {
public:
    // The placeholder address of pages loaded from text: a page of the program's own "res"
    // scheme, so that its relative links name the program's resources and its bridge works.
    static constexpr const char16_t* kStringPageUrl = u"res://myapp//HTML/page.html";

    CQNCefClient(appframe::UiDispatcher& dispatcher, appframe::UiDispatcher::Target host, bool hasInitialUrl);
    ~CQNCefClient() override;

    // The engine's "create browser": a view in parent on the profile, loading initialUrl when the
    // client has an initial address of its own. A second call does nothing (the first browser is
    // the client's).
    void CreateBrowser(webview::BrowserProfile& profile, QWidget* parent, const QUrl& initialUrl = QUrl());
    webview::BrowserView* GetBrowser() const;

    void SetContextMenuHost(iHtmlContextMenu* host) { m_contextMenuHost = host; }
    // The rectangle of the browser in its host's coordinates.
    void ResizeWindow(const QRect& rect);

    // True when the page was told to load; false when the load is kept for later.
    bool LoadFromResource(int id);
    bool LoadFromUrl(const kestrel::WideString& url);
    bool LoadFromString(const kestrel::WideString& html);
    // Shows what was kept, once.
    void LoadDeferredText();

    // Calls a global function of the page; false without a browser (nothing is kept).
    bool ExecuteJS(const kestrel::WideString& function);
    bool ExecuteJS(const kestrel::WideString& function, const kestrel::WideString& argument);
    bool ExecuteJS(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments);
    // Runs a script without an answer.
    bool ExecuteArbitraryJS(const kestrel::WideString& script);
    // Runs a script whose answer comes as a JSRetval or JSError notice with the request identifier;
    // an empty identifier is replaced by a new GUID text first. False without a browser (then no
    // identifier is made).
    bool ExecuteArbitraryJS(const kestrel::WideString& script, kestrel::WideString& requestId);

    // The page data: set in every trusted document created after SendJSDataToRenderer.
    void SetJavascriptData(kestrel::Ptr<kestrel::iPropertyCollection> data);
    bool SendJSDataToRenderer();

    // With deferred close, a page's request to close its window becomes a DeferredClose notice
    // and the page stays; without it, the browser closes.
    void SetDeferredClose(bool deferred) { m_deferredClose = deferred; }
    bool IsDeferredClose() const { return m_deferredClose; }

    // Where a download is saved: the answer for the suggested name, empty to cancel. By default
    // the user is asked with a save dialog.
    void SetSaveFileChooser(std::function<QString(const QString& suggestedName)> chooser);

    // The page called a function of its bridge (arguments in the walker's form): a DoLink or
    // ExternalAction notice. False, and nothing posted, without a host or when an argument cannot
    // be read (reported).
    bool ProcessExternalFunction(const kestrel::NarrowString& name, const QVariantList& arguments);
    // An answered script ended: a JSRetval or JSError notice when there is a host; always true.
    bool ProcessExecuteJS_Return(bool success, const kestrel::WideString& requestId, const kestrel::WideString& text);

    // Closes the browser: no browser, no host and no context-menu host afterwards.
    void CloseBrowser();

private:
    void OnAfterCreated();
    // A load ended; shown: a page (or the engine's page of its failure) stands, no other load stopped it.
    void OnLoadFinished(bool shown);
    void OnCloseRequested();
    void OnAnswer(const kestrel::WideString& requestId, const QVariant& answer);
    bool RunScript(const kestrel::WideString& script);
    // Runs the script now when the page has loaded, else once it has.
    void WhenLoaded(std::function<void()> script);
    void ConnectPage();

    template <class Payload>
    void PostToHost(Payload payload) {
        if (m_host != 0) {
            m_dispatcher.post(m_host, std::move(payload));
        }
    }

    appframe::UiDispatcher& m_dispatcher;
    appframe::UiDispatcher::Target m_host;
    const bool m_hasInitialUrl;
    QPointer<webview::BrowserView> m_view;
    QRect m_rect;
    iHtmlContextMenu* m_contextMenuHost = nullptr;
    bool m_loadPendingAfterFirstPage = false;
    // Whether the page's last load ended with no load asked for or begun since; the scripts asked
    // for meanwhile.
    bool m_pageLoaded = false;
    std::vector<std::function<void()>> m_waitingScripts;
    kestrel::WideString m_deferredText;
    enum DeferredKind { DeferredNone = 0, DeferredUrl = 1, DeferredHtml = 2 } m_deferredKind = DeferredNone;
    bool m_deferredClose = false;
    kestrel::Ptr<kestrel::iPropertyCollection> m_pageData;
    std::function<QString(const QString&)> m_saveFileChooser;
};
