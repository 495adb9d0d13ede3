// CQNCefClient: one HTML window's browser: loads, scripts, page data and the page's notices.
#include "browser/ui/QNCefClient.h"

#include <QtCore/QJsonValue>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "QNBrowser/PageData.h"
#include "QNBrowser/PageScripts.h"
#include "QNBrowser/PageValue.h"
#include "browser/model/QNCefMessages.h"
#include "browser/model/QNCefResource.h"
#include "browser/model/QNCefScriptText.h"
#include "browser/ui/QNPageValues.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "webview/BrowserPage.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

// Runs one browser view for a host window: it loads pages, passes scripts and data in, and posts
// what the page does back to the host as messages. CreateBrowser makes the view, connects the page
// and starts the first load; a page asked for earlier is kept and loaded by LoadDeferredText.
// Scripts pass through WhenLoaded, which holds them while m_pageLoaded is false, and
// OnLoadFinished releases them. Calls from the page arrive in ProcessExternalFunction, script
// answers in OnAnswer. CloseBrowser cuts the host, the waiting scripts and the view, and the
// destructor calls it too.
const char16_t* const kClass = u"CQNCefClient";
const char* const kBridgeScriptName = "qnbrowser-bridge";
const char* const kPageDataScriptName = "qnbrowser-page-data";

QString toQ(const kestrel::WideString& text) {
    return appframe::toQString(text);
}

kestrel::WideString toWide(const QString& text) {
    return appframe::toWideString(text);
}

// The address is turned to text and its session masked only when the target is active, so a silent
// trace costs little and a written one does not show the session.
void trace(const char16_t* target, const char16_t* what, const QUrl& url) {
    if (kestrel::Exception::isDebugTargetActive(target)) {
        const kestrel::WideString masked = MaskSessionInUrl(toWide(url.toString()));
        kestrel::Exception::debug(target, u"CQNCefClient: %ls %ls", what, masked.c_str());
    }
}

}  // namespace

CQNCefClient::CQNCefClient(appframe::UiDispatcher& dispatcher, appframe::UiDispatcher::Target host, bool hasInitialUrl)
    : m_dispatcher(dispatcher), m_host(host), m_hasInitialUrl(hasInitialUrl) {}

CQNCefClient::~CQNCefClient() {
    // An exception that left a destructor would end the program, hence the guard.
    kestrel::guardedCatch(kClass, u"~CQNCefClient", [&] { CloseBrowser(); });
}

webview::BrowserView* CQNCefClient::GetBrowser() const { return m_view; }

void CQNCefClient::CreateBrowser(webview::BrowserProfile& profile, QWidget* parent, const QUrl& initialUrl) {
    kestrel::guarded(kClass, u"CreateBrowser", [&] {
        if (m_view != nullptr) {
            return;
        }
        m_view = new webview::BrowserView(profile, parent);
        // The handlers are in place before any load starts, so the first page's signals are not
        // missed. OnAfterCreated also has to precede the load, since it installs the page data and
        // marks a deferred page as pending.
        ConnectPage();
        OnAfterCreated();
        if (m_hasInitialUrl && initialUrl.isValid()) {
            m_pageLoaded = false;
            m_view->browserPage()->load(initialUrl);
        }
        m_view->show();
    });
}

void CQNCefClient::ConnectPage() {
    webview::BrowserView* view = m_view;
    webview::BrowserPage* page = view->browserPage();
    // Drags into the page are refused, and a navigation does not take the focus from the user.
    view->setAcceptDrops(false);
    page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // The host is looked up when a menu opens, so it may be set after the page is connected, and
    // CloseBrowser can withdraw it by setting null.
    view->setContextMenuHook([this](QMenu& menu) {
        if (m_contextMenuHost != nullptr) {
            m_contextMenuHost->OnBeforeContextMenu(menu);
        }
    });

    // The bridge object first: its channel script must come before the page side that uses it.
    page->publishCalls(
        appframe::toQString(qnbrowser::kBridgeObjectName),
        [this](const QString& name, const QVariantList& arguments) {
            kestrel::NarrowString narrowName;
            narrowName = name.toUtf8().constData();
            ProcessExternalFunction(narrowName, arguments);
        },
        [](const QUrl& url, const QString& name) {
            trace(VLT_CefClientDebugTarget, appframe::wideText(QStringLiteral("refused the call %1 of").arg(name)), url);
        });
    page->setDocumentScript(QString::fromLatin1(kBridgeScriptName), appframe::toQString(qnbrowser::BridgeScript()),
                            webview::BrowserPage::ScriptPages::All);
    page->setNavigationHandler([](const QUrl& url, QWebEnginePage::NavigationType, bool) {
        trace(VLT_CefClientVerboseDebugTarget, u"navigates to", url);
        return false;
    });
    // The chooser is also read at the time of the download; without one, Qt's own save dialog
    // opens over the view.
    page->setDownloadHandler([this](const QString& suggested) {
        if (m_saveFileChooser) {
            return m_saveFileChooser(suggested);
        }
        return QFileDialog::getSaveFileName(m_view, QString(), suggested);
    });

    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        PostToHost(qncef::TitleChange{toWide(title)});
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        PostToHost(qncef::StatusMessage{toWide(url)});
    });
    // A load that another one stopped leaves the scripts waiting for that other one; one that
    // failed has its error page shown, which the scripts reach.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
        // For example, if page B is loaded while A is still loading, A ends as stopped and passes
        // false, so the scripts stay queued; B's own end passes true and runs them.
        if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_pageLoaded = false;
        } else {
            OnLoadFinished(loading.status() != QWebEngineLoadingInfo::LoadStoppedStatus);
        }
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this] { OnCloseRequested(); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [page](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                trace(VLT_CefClientDebugTarget,
                      appframe::wideText(QStringLiteral("render process ended (%1) showing").arg(code)), page->url());
            });
}

void CQNCefClient::OnAfterCreated() {
    // Done before any load, so that the first document can already have the data.
    SendJSDataToRenderer();
    // A rectangle given to ResizeWindow before the view existed is used now: 800 by 600 set early
    // opens the view at that size. A null rectangle, with no width and no height, counts as not
    // set, and the view then fills its parent.
    if (!m_rect.isNull()) {
        m_view->setGeometry(m_rect);
    } else if (m_view->parentWidget() != nullptr) {
        m_view->setGeometry(m_view->parentWidget()->rect());
    }
    // With a first page to show, a deferred one waits for that page to finish, since loading it
    // now would compete with the load CreateBrowser is about to start.
    if (m_hasInitialUrl) {
        m_loadPendingAfterFirstPage = true;
    } else {
        LoadDeferredText();
    }
}

void CQNCefClient::OnLoadFinished(bool shown) {
    if (m_view == nullptr) {
        return;
    }
    m_pageLoaded = shown;
    // The flag is cleared first, so this happens once. If a deferred page is loaded here,
    // m_pageLoaded turns false again, and the waiting scripts go to that page instead of the one
    // just finished.
    if (m_loadPendingAfterFirstPage && m_hasInitialUrl) {
        m_loadPendingAfterFirstPage = false;
        LoadDeferredText();
    }
    // The scripts asked for while the page loaded reach it before its owner hears that it has.
    if (m_pageLoaded) {
        // The queue is emptied into a local list before the scripts run, so one that queues
        // another does not change the list being walked.
        std::vector<std::function<void()>> waiting = std::move(m_waitingScripts);
        m_waitingScripts.clear();
        for (const std::function<void()>& script : waiting) {
            script();
        }
    }
    const QUrl url = m_view->browserPage()->url();
    trace(VLT_CefClientDebugTarget, u"document complete:", url);
    PostToHost(qncef::DocumentComplete{toWide(url.toString())});
}

void CQNCefClient::OnCloseRequested() {
    kestrel::Exception::debug(VLT_CefClientVerboseDebugTarget, u"CQNCefClient::DoClose: m_deferredClose = %ls",
                              m_deferredClose ? kestrel::util::VLT_True : kestrel::util::VLT_False);
    // With deferred closing the view stays open and the host is only told; the browser goes when
    // CloseBrowser is called. Without it, the page's request closes the browser at once.
    if (m_deferredClose && m_host != 0) {
        kestrel::Exception::debug(VLT_CefClientDebugTarget,
                                  u"CQNCefClient::DoClose: Posting WM_CEF_DEFERRED_CLOSE to parent window and "
                                  u"RETURNING TRUE to delay close");
        PostToHost(qncef::DeferredClose{});
        return;
    }
    if (!m_deferredClose) {
        CloseBrowser();
    }
}

void CQNCefClient::CloseBrowser() {
    // The host goes first, so page calls that still arrive are dropped by ProcessExternalFunction.
    // The waiting scripts must go too, because they use m_view without testing it. A second call
    // finds m_view null and does no more.
    m_host = 0;
    m_contextMenuHost = nullptr;
    m_waitingScripts.clear();
    if (m_view != nullptr) {
        webview::BrowserView* view = m_view;
        m_view = nullptr;
        view->browserPage()->disconnect(this);
        view->hide();
        // This can run inside the page's own windowCloseRequested signal, where deleting the view
        // directly would destroy the sender in the middle of its signal.
        view->deleteLater();
    }
}

void CQNCefClient::ResizeWindow(const QRect& rect) {
    // Kept even without a view, for OnAfterCreated to apply.
    m_rect = rect;
    if (m_view != nullptr) {
        m_view->setGeometry(rect);
    }
}

bool CQNCefClient::LoadFromResource(int id) {
    return kestrel::guarded(kClass, u"LoadFromResource", [&] {
        const QString program = QCoreApplication::applicationFilePath();
        return LoadFromUrl(GetURLFromResource(appframe::wideText(program), id));
    });
}

bool CQNCefClient::LoadFromUrl(const kestrel::WideString& url) {
    return kestrel::guarded(kClass, u"LoadFromUrl", [&] {
        // False here means kept for later, not failed. There is one slot, shared with
        // LoadFromString, so the last request made before the view exists replaces the earlier
        // ones.
        if (m_view == nullptr) {
            m_deferredText = url;
            m_deferredKind = DeferredUrl;
            return false;
        }
        // Set here without waiting for the load-started signal, so a script asked for right after
        // this call waits for the new page and does not run in the old one.
        m_pageLoaded = false;
        m_view->browserPage()->load(QUrl(toQ(url)));
        return true;
    });
}

bool CQNCefClient::LoadFromString(const kestrel::WideString& html) {
    return kestrel::guarded(kClass, u"LoadFromString", [&] {
        if (m_view == nullptr) {
            m_deferredText = html;
            m_deferredKind = DeferredHtml;
            return false;
        }
        m_pageLoaded = false;
        m_view->browserPage()->setHtml(toQ(html), QUrl(appframe::toQString(kStringPageUrl)));
        return true;
    });
}

void CQNCefClient::LoadDeferredText() {
    kestrel::guarded(kClass, u"LoadDeferredText", [&] {
        if (m_deferredText.isEmpty()) {
            return;
        }
        // Text and kind are taken out and reset before loading, so the same request cannot be
        // loaded twice. The explicit assignment is needed because a moved-from text is not sure to
        // be empty.
        const kestrel::WideString text = std::move(m_deferredText);
        const DeferredKind kind = m_deferredKind;
        m_deferredText = kestrel::WideString();
        m_deferredKind = DeferredNone;
        if (kind == DeferredUrl) {
            LoadFromUrl(text);
        } else if (kind == DeferredHtml) {
            LoadFromString(text);
        }
    });
}

// True means that the script was run or queued, not that it succeeded; errors inside the page are
// not reported on this path. The text is captured by value because it may run long after the
// caller's string is gone.
bool CQNCefClient::RunScript(const kestrel::WideString& script) {
    if (m_view == nullptr) {
        return false;
    }
    kestrel::Exception::debug(VLT_CefJSHandlerDebugTarget, u"CQNCefClient::ExecuteJS: %ls", script.c_str());
    WhenLoaded([this, text = toQ(script)] { m_view->browserPage()->runScript(text); });
    return true;
}

// Queued scripts run in the order they were asked for, once a page has loaded.
void CQNCefClient::WhenLoaded(std::function<void()> script) {
    if (m_pageLoaded) {
        script();
    } else {
        m_waitingScripts.push_back(std::move(script));
    }
}

bool CQNCefClient::ExecuteJS(const kestrel::WideString& function) {
    // The view is tested first, so no call text is built when there is no page to run it.
    return kestrel::guarded(kClass, u"ExecuteJS", [&] { return m_view != nullptr && RunScript(BuildPageFunctionCall(function)); });
}

bool CQNCefClient::ExecuteJS(const kestrel::WideString& function, const kestrel::WideString& argument) {
    return kestrel::guarded(kClass, u"ExecuteJS (pArg)",
                            [&] { return m_view != nullptr && RunScript(BuildPageFunctionCall(function, argument)); });
}

bool CQNCefClient::ExecuteJS(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments) {
    return kestrel::guarded(kClass, u"ExecuteJS (array)",
                            [&] { return m_view != nullptr && RunScript(BuildPageFunctionCall(function, arguments)); });
}

bool CQNCefClient::ExecuteArbitraryJS(const kestrel::WideString& script) {
    return kestrel::guarded(kClass, u"ExecuteArbitraryJS", [&] { return RunScript(script); });
}

bool CQNCefClient::ExecuteArbitraryJS(const kestrel::WideString& script, kestrel::WideString& requestId) {
    return kestrel::guarded(kClass, u"ExecuteArbitraryJS", [&] {
        if (m_view == nullptr) {
            return false;
        }
        // An empty id is filled with a new one for the caller, and a given id is kept. The same id
        // comes back with the JSRetval or JSError message, which lets the host match answers to
        // requests.
        if (requestId.isEmpty()) {
            kestrel::util::newGuidText(requestId);
        }
        const kestrel::WideString id = requestId;
        WhenLoaded([this, id, text = toQ(qnbrowser::AnswerScript(script))] {
            // The answer arrives later, perhaps after this client has been destroyed; the QPointer
            // is then null and the answer is dropped.
            m_view->browserPage()->runJavaScript(text, [self = QPointer<CQNCefClient>(this), id](const QVariant& answer) {
                if (self != nullptr) {
                    self->OnAnswer(id, answer);
                }
            });
        });
        return true;
    });
}

void CQNCefClient::OnAnswer(const kestrel::WideString& requestId, const QVariant& answer) {
    kestrel::guardedCatch(kClass, u"ProcessExecuteJS_Return", [&] {
        // The wrapped script returns one text that holds either a value or an error. A value goes
        // on as typed JSON, an error as its message.
        const PageAnswer read = PageAnswerFromText(answer.toString());
        if (read.ok) {
            ProcessExecuteJS_Return(true, requestId, qnbrowser::TypedJson(read.value));
        } else {
            ProcessExecuteJS_Return(false, requestId, read.error);
        }
    });
}

bool CQNCefClient::ProcessExecuteJS_Return(bool success, const kestrel::WideString& requestId,
                                           const kestrel::WideString& text) {
    kestrel::Exception::debug(VLT_CefJSHandlerDebugTarget, u"CQNCefClient::ProcessExecuteJS_Return: %ls, %ls, %ls",
                              success ? kestrel::util::VLT_True : kestrel::util::VLT_False, requestId.c_str(),
                              text.c_str());
    if (success) {
        PostToHost(qncef::JSRetval{requestId, text});
    } else {
        PostToHost(qncef::JSError{requestId, text});
    }
    return true;
}

bool CQNCefClient::ProcessExternalFunction(const kestrel::NarrowString& name, const QVariantList& arguments) {
    bool handled = false;
    kestrel::guardedCatch(kClass, u"ProcessExternalFunction", [&] {
        if (m_host == 0) {
            return;
        }
        qncef::TextList texts;
        for (const QVariant& argument : arguments) {
            texts.push_back(qnbrowser::ArgumentText(PageValueFromJson(QJsonValue::fromVariant(argument))));
        }
        // The arguments are joined only for the log, so "a" and "b" appear as [a, b]. This must
        // come before the posting below, which moves the texts away.
        if (kestrel::Exception::isDebugTargetActive(VLT_CefJSHandlerDebugTarget)) {
            kestrel::WideString joined(u"[");
            for (std::size_t i = 0; i < texts.size(); ++i) {
                joined += i > 0 ? u", " : u"";
                joined += texts[i];
            }
            joined += u"]";
            kestrel::Exception::debug(VLT_CefJSHandlerDebugTarget, u"CQNCefClient::ProcessExternalFunction: %hs detected: %ls",
                                      name.c_str(), joined.c_str());
        }
        // DoLink has a message of its own without the name; other calls carry their name in
        // ExternalAction for the host to tell apart.
        if (name == "DoLink") {
            PostToHost(qncef::DoLink{std::move(texts)});
        } else {
            PostToHost(qncef::ExternalAction{name, std::move(texts)});
        }
        // Reached only after a message has been posted, so a call that comes in without a host is
        // reported as not handled.
        handled = true;
    });
    return handled;
}

// Only stores the data. CreateBrowser sends it when it makes the view; data set after that needs a
// call to SendJSDataToRenderer.
void CQNCefClient::SetJavascriptData(kestrel::Ptr<kestrel::iPropertyCollection> data) {
    m_pageData = std::move(data);
}

bool CQNCefClient::SendJSDataToRenderer() {
    return kestrel::guarded(kClass, u"SendJSDataToRenderer", [&] {
        if (m_view == nullptr || m_pageData.get() == nullptr) {
            return false;
        }
        const kestrel::WideString script = qnbrowser::PageDataScript(*m_pageData);
        // Asks for a narrower set of pages than the bridge script, which is installed for all.
        m_view->browserPage()->setDocumentScript(QString::fromLatin1(kPageDataScriptName), toQ(script),
                                                 webview::BrowserPage::ScriptPages::Trusted);
        return true;
    });
}

void CQNCefClient::SetSaveFileChooser(std::function<QString(const QString&)> chooser) {
    m_saveFileChooser = std::move(chooser);
}
