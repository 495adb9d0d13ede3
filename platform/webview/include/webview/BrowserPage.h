// webview::BrowserPage: one page of the browser with its script bridge, its script calls and the
// navigation requests it hands to its owner.
#pragma once

#include <functional>

#include <QtCore/QVariantList>

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWebEngineCore/QWebEnginePage>

class QWebChannel;

namespace webview {

class BrowserProfile;

// A page on the program's profile. Besides QWebEnginePage's own notices (loadFinished,
// titleChanged, urlChanged, ...), which are the owner's load-finished and title-changed callbacks,
// it offers:
// - the script bridge: objects published by name reach the page's script through a web channel.
//   Every document of the page gets the channel's script (qwebchannel.js) and a start-up script
//   injected before its own scripts run. Once the channel is up, each published object is a global
//   of the page under its name (its public slots and Q_INVOKABLE methods callable, their results
//   coming back as promises), and the global promise webChannelObjects resolves to all of them;
//   a page script that runs earlier waits on that promise. Objects are published before the page
//   is loaded: a document already shown sees them at its next load.
// - script calls, with or without an answer; answers come back on the UI thread.
// - navigation requests (link clicks, form posts, script navigation, loads asked by the program)
//   handed to the owner first, which may take them instead of the page.
// - a certificate the engine refuses for its unknown issuer accepted when the profile's
//   certificate trust settles it (BrowserProfile::setCertificateTrust).
// UI thread only.
class BrowserPage : public QWebEnginePage {
public:
    // Answers true when the owner takes the request: the page then stays where it is. False lets
    // the page navigate. Sub-frame navigations come here too (isMainFrame false).
    using NavigationHandler = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    // The answer of a script: its value (as QWebEnginePage converts script values: numbers,
    // texts, booleans, lists, maps; null, undefined and functions give an invalid QVariant), or,
    // when the script threw, ok false and the text of what it threw. A page that goes away before
    // the script ends answers ok false with the text "The page gave no answer".
    struct ScriptResult {
        bool ok = false;
        QVariant value;
        QString error;
    };
    using ScriptCallback = std::function<void(const ScriptResult&)>;

    // A call of page script through publishCalls: the function's name and its arguments as the
    // channel converts them (texts, numbers as doubles, booleans, lists, maps, null as invalid).
    using CallHandler = std::function<void(const QString& name, const QVariantList& arguments)>;
    // A call refused because the page's address is not trusted: that address and the name.
    using RefusedCallHandler = std::function<void(const QUrl& url, const QString& name)>;
    // Answers the path to save a download under, given the name the server suggests; an empty path
    // cancels the download.
    using DownloadHandler = std::function<QString(const QString& suggestedName)>;

    // Which documents a document script runs in.
    enum class ScriptPages {
        All,
        // Pages of the "res" scheme and of the connected server's origin (as the profile's session
        // names it when the script is set); the script does nothing in any other document.
        Trusted,
    };

    explicit BrowserPage(BrowserProfile& profile, QObject* parent = nullptr);

    void setNavigationHandler(NavigationHandler handler);

    // Publishes an object to the page's script under a name; the page does not own it, and it
    // must outlive the page or be unpublished (QWebChannel::deregisterObject through webChannel()).
    void publishObject(const QString& name, QObject* object);

    // Publishes an object with one method, call(name, arguments), whose calls from trusted pages
    // (isTrustedUrl of the page's address at the time of the call) reach the handler, each queued
    // to the UI thread in the order made; calls from any other page go to refused instead.
    void publishCalls(const QString& name, CallHandler handler, RefusedCallHandler refused);

    // Whether an address is one of the pages the designer trusts with its bridge and its data: the
    // "res" scheme, or the connected server's origin (scheme, host and port).
    bool isTrustedUrl(const QUrl& url) const;

    // Puts a script into every document of the main frame that is created from now on, before the
    // document's own scripts, at the page's global scope; it replaces the script of the same name.
    // A document already shown keeps what it has until it is loaded again.
    void setDocumentScript(const QString& name, const QString& source, ScriptPages pages);

    // Downloads that this page starts go to the handler; without one they are cancelled.
    void setDownloadHandler(DownloadHandler handler) { m_downloadHandler = std::move(handler); }
    const DownloadHandler& downloadHandler() const { return m_downloadHandler; }

    // Runs a script in the main frame, as the page's own script would run at its global scope.
    void runScript(const QString& script);
    void runScript(const QString& script, ScriptCallback done);

    // Prints the page to a PDF file (A4, portrait); done learns whether the file was written.
    void printToPdfFile(const QString& filePath, std::function<void(bool)> done);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QWebChannel* channel();

    BrowserProfile& m_profile;
    NavigationHandler m_navigationHandler;
    DownloadHandler m_downloadHandler;
    QWebChannel* m_channel = nullptr;
};

}  // namespace webview
