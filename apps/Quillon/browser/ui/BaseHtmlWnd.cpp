// CBaseHtmlWnd: the browser client of a designer window and the page's notices as operations.
#include "browser/ui/BaseHtmlWnd.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QResizeEvent>
#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWidgets/QMenu>

#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "browser/model/HtmlWndAnswers.h"
#include "browser/model/HtmlWndLinks.h"
#include "browser/model/QNCefMessages.h"
#include "browser/ui/QNCefProxyResourceHandler.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "core/model/ShellUI.h"
#include "core/ui/ApplicationServices.h"
#include "connection/model/ConnectionUi.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "webview/BrowserView.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Hosts a browser client in a widget and turns what the page reports into calls that derived
// windows override. Create registers the notice handlers, makes the client and loads the first
// page; until then the load and script calls do nothing. Notice handlers are where exceptions
// stop, while the operations below them add their name to a failure and pass it on. A link travels
// from OnDoLink through DoLink and ProcessLink to the function for its kind. The program's own
// pages are loaded as text, with their scripts written in and allowed by hash.
constexpr const char16_t* kClass = u"CBaseHtmlWnd";

// A notice's failure: shown to the user as every window's handler shows it, or only logged where
// the designer's application (and so its user interface) does not exist yet.
template <class Body>
void catchForHandler(const char16_t* method, Body&& body) {
    // Asked at each notice and not kept, so a window made early starts showing its failures once
    // the user interface exists.
    if (iConnectionUi* ui = iConnectionUi::Get()) {
        shellui::catchForUI(*ui, kClass, method, body);
    } else {
        kestrel::guardedCatch(kClass, method, body);
    }
}

// Gives null both without a client and with a client that has no browser, so callers need a single
// test.
QWebEngineView* viewOf(const CQNCefClient* client) { return client != nullptr ? client->GetBrowser() : nullptr; }

}  // namespace

CBaseHtmlWnd::CBaseHtmlWnd(QWidget* parent) : QWidget(parent) {}

CBaseHtmlWnd::~CBaseHtmlWnd() {
    // An exception that left a destructor would end the program, so a failure to close is held
    // here. The browser is closed while the widget and its members still exist.
    kestrel::guardedDestructor(kClass, [this] {
        if (m_client) {
            m_client->CloseBrowser();
        }
    });
}

bool CBaseHtmlWnd::Create() {
    appframe::Application* app = appframe::Application::instance();
    webview::BrowserProfile* profile = iApplicationResources::Get().GetBrowserProfile();
    // Nothing has been made or registered at this point, so Create can be called again once the
    // application and the profile exist.
    if (app == nullptr || profile == nullptr) {
        return false;
    }
    return Create(*profile, app->dispatcher());
}

bool CBaseHtmlWnd::Create(webview::BrowserProfile& profile, appframe::UiDispatcher& dispatcher) {
    // Failures in here carry the name OnInitialUpdate, not Create; look for that one in a log.
    return kestrel::guarded(kClass, u"OnInitialUpdate", [&] {
        // A second call changes nothing, so the handlers are not registered twice and the browser
        // in use is kept.
        if (m_client) {
            return true;
        }
        kestrel::WideString url(u"");
        int resource = 0;
        // The address comes first, and a resource is asked for only without one. For the catalog
        // window on a server without the catalog, GetInitialUrl gives false, the resource becomes
        // kNotAvailablePage and that page is loaded below. With the defaults of this class both
        // answers are false and the window stays blank. Both functions are virtual, which is why
        // this cannot be done in the constructor: derived versions would not be reached there.
        if (GetInitialUrl(url)) {
            resource = 0;
        } else if (!GetInitialResourceId(resource)) {
            resource = 0;
        }
        // The handlers are registered before the client exists, because its constructor needs the
        // target that the last registration returns, and so that no notice of the first page can
        // come too early.
        dispatcher.onPost<qncef::DocumentComplete>(this, [this](qncef::DocumentComplete& n) { OnDocumentCompleteNotice(n.url); });
        dispatcher.onPost<qncef::DoLink>(this, [this](qncef::DoLink& n) { OnDoLink(n); });
        dispatcher.onPost<qncef::ExternalAction>(this, [this](qncef::ExternalAction& n) { OnExternalAction(n); });
        dispatcher.onPost<qncef::JSRetval>(this, [this](qncef::JSRetval& n) { OnJSRetval(n); });
        dispatcher.onPost<qncef::DeferredClose>(this, [this](qncef::DeferredClose&) {
            catchForHandler(u"OnDeferredClose", [this] { OnDeferredClose(); });
        });
        dispatcher.onPost<qncef::TitleChange>(this, [this](qncef::TitleChange& n) {
            catchForHandler(u"OnTitleChange", [&] { OnTitleChange(n.title); });
        });
        const appframe::UiDispatcher::Target target =
            dispatcher.onPost<qncef::JSError>(this, [this](qncef::JSError& n) { OnJSError(n); });
        m_client = std::make_unique<CQNCefClient>(dispatcher, target, false);
        // Data given to SetDialogData before the client existed is handed over here, ahead of the
        // browser and its first page.
        m_client->SetJavascriptData(m_dialogData);
        m_client->SetContextMenuHost(this);
        kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CBaseHtmlWnd::OnInitialUpdate: clientRect = (%i, %i, %i, %i)",
                                  0, 0, width(), height());
        m_client->CreateBrowser(profile, this);
        // Resize events that came before the client existed were not passed on, so the browser
        // gets the present size now.
        m_client->ResizeWindow(rect());
        QWebEngineView* view = m_client->GetBrowser();
        // Connected before the first load below, so that its start is seen and IsLoading is right
        // from the first page on.
        connect(view, &QWebEngineView::loadStarted, this, [this] { m_loading = true; });
        // The signal's success flag is ignored: a load that failed is over as well, and IsLoading
        // must not stay true after it.
        connect(view, &QWebEngineView::loadFinished, this, [this] { m_loading = false; });
        if (!url.isEmpty()) {
            LoadFromURL(url);
        } else if (resource != 0) {
            LoadFromResource(resource);
        }
        return true;
    });
}

void CBaseHtmlWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    kestrel::Exception::debug(VLT_CefClientVerboseDebugTarget, u"CBaseHtmlWnd::OnSize: newSize = (%i, %i)",
                              event->size().width(), event->size().height());
    // Qt can resize the widget before Create has run; Create makes up for it with the size at that
    // time.
    if (m_client) {
        m_client->ResizeWindow(QRect(QPoint(0, 0), event->size()));
    }
}

// ---- Operations

void CBaseHtmlWnd::OnDocumentComplete(const kestrel::WideString& /*url*/) {}

void CBaseHtmlWnd::LoadFromURL(const kestrel::WideString& url, const kestrel::WideString& sessionId) {
    kestrel::guarded(kClass, u"LoadFromUrl (sessionID)", [&] {
        // An empty address is left alone and not converted, so the page on show stays.
        if (url.isEmpty()) {
            return;
        }
        kestrel::WideString address;
        ConvertURLwithSessionID(url, sessionId, address);
        LoadFromURL(address);
    });
}

void CBaseHtmlWnd::LoadFromURL(const kestrel::WideString& url) {
    kestrel::guarded(kClass, u"LoadFromUrl", [&] {
        // Without a client the address is dropped and not remembered; Create takes its first page
        // from GetInitialUrl.
        if (m_client) {
            m_client->LoadFromUrl(url);
        }
    });
}

void CBaseHtmlWnd::LoadFromResource(int id) {
    kestrel::guarded(kClass, u"LoadFromResource", [&] {
        if (!m_client) {
            return;
        }
        // The program's own page text is preferred, as it has its scripts written in. An empty
        // text means that there is no such page file, or an empty one, and the client then looks
        // up the number itself.
        const kestrel::WideString page = GetProgramPageText(id);
        if (!page.isEmpty()) {
            m_client->LoadFromString(page);
        } else {
            m_client->LoadFromResource(id);
        }
    });
}

bool CBaseHtmlWnd::CallJSScript(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments) {
    // The tests run from left to right, so an empty function name or a missing client gives false
    // before the client is touched. The other overloads and RunJSScript work the same way.
    return kestrel::guarded(kClass, u"CallJSScript",
                            [&] { return !function.isEmpty() && m_client && m_client->ExecuteJS(function, arguments); });
}

bool CBaseHtmlWnd::CallJSScript(const kestrel::WideString& function, const kestrel::WideString& argument) {
    return kestrel::guarded(kClass, u"CallJSScript",
                            [&] { return !function.isEmpty() && m_client && m_client->ExecuteJS(function, argument); });
}

bool CBaseHtmlWnd::CallJSScript(const kestrel::WideString& function) {
    return kestrel::guarded(kClass, u"CallJSScript",
                            [&] { return !function.isEmpty() && m_client && m_client->ExecuteJS(function); });
}

bool CBaseHtmlWnd::RunJSScript(const kestrel::WideString& script, kestrel::WideString& requestId) {
    // Both RunJSScript functions report their failures under the name CallJSScript. The id filled
    // in here lets the caller match the requestId that ProcessJSRetval and ProcessJSError receive
    // later.
    return kestrel::guarded(kClass, u"CallJSScript", [&] {
        return !script.isEmpty() && m_client && m_client->ExecuteArbitraryJS(script, requestId);
    });
}

bool CBaseHtmlWnd::RunJSScript(const kestrel::WideString& script) {
    return kestrel::guarded(kClass, u"CallJSScript",
                            [&] { return !script.isEmpty() && m_client && m_client->ExecuteArbitraryJS(script); });
}

// No browser counts as loading, so callers that wait for a page, such as the catalog window's
// DoTextSearch, hold their work instead of sending it nowhere.
bool CBaseHtmlWnd::IsLoading() const { return viewOf(m_client.get()) == nullptr || m_loading; }

void CBaseHtmlWnd::StopLoad() {
    if (QWebEngineView* view = viewOf(m_client.get())) {
        view->stop();
    }
}

bool CBaseHtmlWnd::CanGoBack() const {
    QWebEngineView* view = viewOf(m_client.get());
    return view != nullptr && view->history()->canGoBack();
}

bool CBaseHtmlWnd::CanGoForward() const {
    QWebEngineView* view = viewOf(m_client.get());
    return view != nullptr && view->history()->canGoForward();
}

void CBaseHtmlWnd::GoBack() {
    if (QWebEngineView* view = viewOf(m_client.get())) {
        view->back();
    }
}

void CBaseHtmlWnd::GoForward() {
    if (QWebEngineView* view = viewOf(m_client.get())) {
        view->forward();
    }
}

void CBaseHtmlWnd::SetDialogData(kestrel::Ptr<kestrel::iPropertyCollection> dialogData) {
    // Kept even when there is a client, and Create hands it over when there is none yet, so the
    // call may come before or after Create.
    m_dialogData = std::move(dialogData);
    if (m_client) {
        m_client->SetJavascriptData(m_dialogData);
    }
}

bool CBaseHtmlWnd::GetInitialResourceId(int& id) {
    id = 0;
    return false;
}

// Derived windows override this or GetInitialResourceId to have a first page; true with an empty
// address loads nothing.
bool CBaseHtmlWnd::GetInitialUrl(kestrel::WideString& /*url*/) { return false; }

bool CBaseHtmlWnd::DoLink(const kestrel::WideString& link) {
    return kestrel::guarded(kClass, u"DoLink", [&] {
        kestrel::WideString kind;
        kestrel::WideString value;
        // A link that cannot be split into kind and value gives false, not an exception. OnDoLink
        // does not look at the result, so such a link from the page has no effect.
        if (!HtmlWndLinks::SplitLink(link.c_str(), kind, value)) {
            return false;
        }
        return ProcessLink(kind, value);
    });
}

bool CBaseHtmlWnd::ProcessLink(const kestrel::WideString& kind, const kestrel::WideString& value) {
    return kestrel::guarded(kClass, u"ProcessLink", [&] {
        switch (HtmlWndLinks::ClassifyLinkKind(kind.c_str())) {
        case HtmlWndLinks::LinkKind::Empty: return true;
        // The two address kinds differ only in the last argument: Url opens the address with the
        // session, UrlExt without it.
        case HtmlWndLinks::LinkKind::Url: return ProcessLinkURL(value, true);
        case HtmlWndLinks::LinkKind::UrlExt: return ProcessLinkURL(value, false);
        case HtmlWndLinks::LinkKind::Action: return ProcessLinkAction(value);
        case HtmlWndLinks::LinkKind::Message: return ProcessLinkMessage(value);
        }
        // Reached for a kind that none of the cases above takes.
        return false;
    });
}

bool CBaseHtmlWnd::ProcessLinkURL(const kestrel::WideString& address, bool withSession) {
    return kestrel::guarded(kClass, u"ProcessLinkURL", [&] {
        // An empty address counts as handled and does not reach the check below, which would
        // throw.
        if (address.isEmpty()) {
            return true;
        }
        // Only web addresses leave the page, so that it cannot open files or start programs.
        if (!HtmlWndLinks::IsOpenableAddress(address.c_str())) {
            throw kestrel::Exception(u"Only web addresses can be opened from a page: %ls", address.c_str());
        }
        CShellOpenHelper::GetInstance().OpenContentInWebBrowser(nullptr, address.c_str(), false, withSession);
        return true;
    });
}

bool CBaseHtmlWnd::ProcessLinkAction(const kestrel::WideString& value) {
    // The return type is written out because the body only throws; the compiler would otherwise
    // take it as void, which does not fit the bool returned here.
    return kestrel::guarded(kClass, u"ProcessLinkAction", [&]() -> bool {
        kestrel::WideString name;
        name.format(u"LinkAction::%ls", value.c_str());
        throw kestrel::NotImplementedException(name.c_str());
    });
}

bool CBaseHtmlWnd::ProcessLinkMessage(const kestrel::WideString& text) {
    return kestrel::guarded(kClass, u"ProcessLinkMessage", [&] {
        if (!text.isEmpty()) {
            // The page's text, not ours: its markup is shown as written.
            appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok,
                                     appframe::MessageIcon::Information);
            box.setTextFormat(Qt::PlainText);
            box.exec(this);
        }
        return true;
    });
}

bool CBaseHtmlWnd::ProcessExternalAction(const kestrel::WideString& /*function*/,
                                         const std::vector<kestrel::WideString>& /*arguments*/) {
    // OnExternalAction ignores this result, so an override has to throw to make a failure known.
    return false;
}

bool CBaseHtmlWnd::ProcessJSRetval(const kestrel::WideString& /*requestId*/, const kestrel::Value* /*value*/) {
    // Answers to scripts are dropped unless a derived window overrides this; the same goes for
    // errors in ProcessJSError.
    return true;
}

bool CBaseHtmlWnd::ProcessJSError(const kestrel::WideString& /*requestId*/, const kestrel::WideString& /*error*/) {
    return true;
}

void CBaseHtmlWnd::OnBeforeContextMenu(QMenu& menu) {
    // The browser's standard entries go first, so the user sees just what is added below, or an
    // empty menu without a browser.
    menu.clear();
    QWebEngineView* view = viewOf(m_client.get());
    if (view == nullptr) {
        return;
    }
    for (QWebEnginePage::WebAction action : {QWebEnginePage::Copy, QWebEnginePage::SelectAll}) {
        // Disabled actions are left out instead of shown grey. With nothing selected to copy, for
        // example, the menu has no copy entry.
        if (view->pageAction(action)->isEnabled()) {
            // The action belongs to the view and is lent to the menu, so clearing or deleting the
            // menu does not destroy it.
            menu.addAction(view->pageAction(action));
        }
    }
    // Without this test the menu would begin with a separator when neither action is enabled.
    if (!menu.isEmpty()) {
        menu.addSeparator();
    }
    // The view is the receiver of the entry, so Qt drops the connection when the view is destroyed
    // and the captured pointer is not used after that.
    menu.addAction(QStringLiteral("Print..."), view, [view] { view->page()->runJavaScript(QStringLiteral("window.print();")); });
}

// ---- The notices

void CBaseHtmlWnd::OnDocumentCompleteNotice(const kestrel::WideString& url) {
    // Unlike the other notices this one is only logged when it fails: it comes with page loads,
    // not with something the user clicked.
    kestrel::guardedCatch(kClass, u"OnDocumentComplete", [&] {
        kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CBaseHtmlWnd::OnDocumentComplete: starting, url = %ls",
                                  url.c_str());
        // A notice without an address does not reach the derived windows, so their
        // OnDocumentComplete can count on one.
        if (!url.isEmpty()) {
            OnDocumentComplete(url);
        }
    });
}

void CBaseHtmlWnd::OnDoLink(const qncef::DoLink& link) {
    catchForHandler(u"OnDoLink", [&] {
        // The link is the first argument and later ones are ignored. A call without arguments
        // becomes an index error, which catchForHandler reports.
        if (link.arguments.empty()) {
            throw kestrel::InvalidIndexException(0, -1);
        }
        webview::BrowserView* view = m_client ? m_client->GetBrowser() : nullptr;
        // With m_linksNeedGesture set, a link the page follows by itself is logged and dropped
        // without a message. The view is asked last and only when the flag is set, so windows
        // without the flag leave its gesture state untouched.
        if (m_linksNeedGesture && (view == nullptr || !view->takeUserGesture())) {
            kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CBaseHtmlWnd::OnDoLink: no click of the user: %ls",
                                      link.arguments.front().c_str());
            return;
        }
        DoLink(link.arguments.front());
    });
}

void CBaseHtmlWnd::OnExternalAction(const qncef::ExternalAction& action) {
    catchForHandler(u"OnExternalAction", [&] {
        kestrel::WideString name(u"");
        // The action's name is a narrow string and is widened by this append; a null pointer is
        // replaced by an empty text first.
        name.append(action.name.c_str() != nullptr ? action.name.c_str() : "", action.name.getLength());
        ProcessExternalAction(name, action.arguments);
    });
}

void CBaseHtmlWnd::OnJSRetval(const qncef::JSRetval& answer) {
    catchForHandler(u"OnJSRetval", [&] {
        kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CBaseHtmlWnd::OnJSRetval: jsRetval = \n%ls",
                                  answer.result.c_str() != nullptr ? answer.result.c_str() : u"");
        // The value is held by this local pointer during the call. ProcessJSRetval gets a plain
        // pointer that it does not own.
        kestrel::ObjPtr<kestrel::Value> value;
        HtmlWndAnswers::ConvertJsonRetvalToProperty(answer.result.c_str(), value);
        ProcessJSRetval(answer.requestId, value.get());
    });
}

void CBaseHtmlWnd::OnJSError(const qncef::JSError& error) {
    catchForHandler(u"OnJSError", [&] {
        kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CBaseHtmlWnd::OnJSError: jsErrorMsg = \n%ls",
                                  error.error.c_str() != nullptr ? error.error.c_str() : u"");
        // The error goes to the derived window with the id of its request; this class itself shows
        // the user nothing about it.
        ProcessJSError(error.requestId, error.error);
    });
}

// ---- Shared link functions

void CBaseHtmlWnd::ConvertURLwithSessionID(const kestrel::WideString& address, const kestrel::WideString& sessionId,
                                           kestrel::WideString& result) {
    kestrel::guarded(kClass, u"ConvertURLwithSessionID", [&] {
        HtmlWndLinks::ConvertURLwithSessionID(address.c_str(), sessionId.c_str(),
                                              CQNCefProxyResourceHandler::ServerListRoots(), result);
    });
}

namespace {

kestrel::iPropertyCollection& collectionOf(kestrel::Ptr<kestrel::iPropertyCollection>& values) {
    // Callers may pass a null pointer and get a collection made for them, as the catalog window
    // does for each link. A collection they already have is used again, with what it holds.
    if (values.get() == nullptr) {
        values = kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
    }
    return *values;
}

}  // namespace

void CBaseHtmlWnd::ParseLinkActionValue(const kestrel::WideString& json, kestrel::WideString& action,
                                        kestrel::WideString& target, kestrel::Ptr<kestrel::iPropertyCollection>& values) {
    HtmlWndAnswers::ParseLinkActionValue(json.c_str(), action, target, collectionOf(values));
}

void CBaseHtmlWnd::ParseJSONValues(const kestrel::WideString& json, kestrel::Ptr<kestrel::iPropertyCollection>& values) {
    HtmlWndAnswers::ParseJSONValues(json.c_str(), collectionOf(values));
}

bool CBaseHtmlWnd::ExtractTargetUrlHost(const kestrel::WideString& address, kestrel::WideString& host) {
    return HtmlWndLinks::ExtractTargetUrlHost(address.c_str(), host);
}

kestrel::WideString CBaseHtmlWnd::GetProgramPageText(int id) {
    // The number is the file name: id 7 stands for :/quillon/HTML/7.htm. A file that cannot be
    // opened gives an empty text, which LoadFromResource takes as a sign to ask the client.
    QFile page(QStringLiteral(":/quillon/HTML/%1.htm").arg(id));
    if (!page.open(QIODevice::ReadOnly)) {
        return kestrel::WideString(u"");
    }
    QString text = QString::fromUtf8(page.readAll());
    // A program page is loaded as text, so the program's scripts it includes are written into it:
    // the page then needs no address of its own to fetch them from.
    static const QRegularExpression include(QStringLiteral("<script src=\"([A-Za-z0-9_]+\\.JS)\"></script>"));
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = include.match(text, from)).hasMatch()) {
        // The pattern lets only letters, digits and underscores stand before the ending, so the
        // name cannot lead out of this resource folder.
        QFile script(QStringLiteral(":/quillon/HTML/") + match.captured(1));
        if (!script.open(QIODevice::ReadOnly)) {
            // The include stays as it is, and the search goes on behind it. Without this step the
            // same include would be found again and the loop would not end.
            from = match.capturedEnd();
            continue;
        }
        const QString inlined = QStringLiteral("<script>\n") + QString::fromUtf8(script.readAll()) + QStringLiteral("</script>");
        text.replace(match.capturedStart(), match.capturedLength(), inlined);
        // The search continues after the inserted script, so text in the script that looks like an
        // include is not replaced. An include at 100 that becomes 500 characters long moves the
        // search to 600.
        from = match.capturedStart() + inlined.size();
    }
    // This has to come after the loop, as the hashes are taken from the scripts in their final
    // form.
    return appframe::toWideString(WithOwnScriptsAllowed(text));
}

QString CBaseHtmlWnd::WithOwnScriptsAllowed(const QString& page) {
    // A page that shows HTML from outside declares a policy whose script-src allows no inline
    // script; the page's own scripts, written into it above, are allowed by their hashes, so that
    // they run and nothing that HTML written into the page later brings does.
    static const QRegularExpression policy(
        QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"[^\"]*script-src 'self'"));
    // The pattern cannot run past the closing quote of the policy and ends right after 'self', so
    // the end of the match is the place where the hashes belong.
    const QRegularExpressionMatch declared = policy.match(page);
    if (!declared.hasMatch()) {
        return page;
    }
    // Matches script elements without attributes, which is how the loop above writes them. Each
    // match stops at the first closing tag, so two scripts give two hashes and not one over both.
    static const QRegularExpression script(QStringLiteral("<script>([\\s\\S]*?)</script>"));
    QString hashes;
    for (QRegularExpressionMatchIterator it = script.globalMatch(page); it.hasNext();) {
        // The browser hashes the exact text between the tags, including the newline put after the
        // opening one. Changing a script after this point would make the browser refuse it.
        const QByteArray digest =
            QCryptographicHash::hash(it.next().captured(1).toUtf8(), QCryptographicHash::Sha256).toBase64();
        hashes += QStringLiteral(" 'sha256-%1'").arg(QString::fromLatin1(digest));
    }
    QString out = page;
    // Each hash starts with a blank, so the policy now reads script-src 'self' 'sha256-...' and
    // stays one directive. The insertion is outside the scripts and leaves their hashes valid.
    // With no scripts nothing is added.
    out.insert(declared.capturedEnd(), hashes);
    return out;
}

const kestrel::WideString& CBaseHtmlWnd::GetItemNotFoundError(const kestrel::WideString& item, kestrel::WideString& error) {
    // The return type must be a reference: a deduced one would be a copy, and the function would
    // return a reference to a temporary. The result is the caller's own error string and lives as
    // long as that does.
    return kestrel::guarded(kClass, u"GetItemNotFoundError", [&]() -> const kestrel::WideString& {
        // Emptied first, so no older message is left in it if the server lookup below throws.
        error = u"";
        // The message names the first server in the list, whichever server the item was looked for
        // on.
        const kestrel::Ptr<CQNServerConnection> first = CQNServerList::GetInstance().GetServerConnection(0);
        kestrel::WideString host;
        first->GetServerHostAndPort(host);
        error.format(u"Can not find the item \"%ls\" in protocol database %ls. It might have been deleted, renamed or moved.",
                     item.c_str(), host.c_str());
        return error;
    });
}
