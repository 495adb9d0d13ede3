// webview::BrowserPage: the script bridge, script calls and navigation requests of a page.
#include "webview/BrowserPage.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>

#include "PageCalls.h"
#include "webview/BrowserEngine.h"
#include "webview/BrowserProfile.h"

namespace webview {

namespace {

// Makes the channel and hands out its objects. qt.webChannelTransport exists only in pages with a
// channel, which every page that gets this script has.
const char* const kChannelStart = R"(
window.webChannelObjects = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        for (var name in channel.objects) {
            window[name] = channel.objects[name];
        }
        resolve(channel.objects);
    });
});
)";

QWebEngineScript channelScript() {
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    library.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("webview-channel"));
    script.setSourceCode(QString::fromUtf8(library.readAll()) + QString::fromUtf8(kChannelStart));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// The script runs through an indirect eval, which evaluates at the global scope as a script of
// the page would; the wrapper turns a throw into an answer instead of a silent invalid value.
QString guarded(const QString& script) {
    const QByteArray quoted = QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact);
    return QStringLiteral(
               "(function (s) { try { return [true, (0, eval)(s[0])]; } catch (e) {"
               " return [false, String(e && e.message !== undefined ? e.message : e)]; } })(%1)")
        .arg(QString::fromUtf8(quoted));
}

// The origin of an address as a page's script sees it in location.origin: the default port of
// the scheme is left out.
QString originText(const QUrl& url) {
    QString text = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower();
    const int port = url.port();
    const bool defaultPort = port == -1 || (port == 80 && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) ||
                             (port == 443 && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    if (!defaultPort) {
        text += QLatin1Char(':') + QString::number(port);
    }
    return text;
}

QString quotedLiteral(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

BrowserPage::BrowserPage(BrowserProfile& profile, QObject* parent)
    : QWebEnginePage(profile.engineProfile(), parent), m_profile(profile) {
    // A refusal the profile's trust does not settle stands, as the engine decided it.
    connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
        if (m_profile.certificateTrust().settles(error)) {
            QWebEngineCertificateError accepted = error;
            accepted.acceptCertificate();
        }
    });
}

void BrowserPage::setNavigationHandler(NavigationHandler handler) {
    m_navigationHandler = std::move(handler);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return !(m_navigationHandler && m_navigationHandler(url, type, isMainFrame));
}

QWebChannel* BrowserPage::channel() {
    if (m_channel == nullptr) {
        m_channel = new QWebChannel(this);
        setWebChannel(m_channel, QWebEngineScript::MainWorld);
        scripts().insert(channelScript());
    }
    return m_channel;
}

void BrowserPage::publishObject(const QString& name, QObject* object) {
    channel()->registerObject(name, object);
}

void BrowserPage::publishCalls(const QString& name, CallHandler handler, RefusedCallHandler refused) {
    channel()->registerObject(name, new PageCalls(*this, std::move(handler), std::move(refused)));
}

bool BrowserPage::isTrustedUrl(const QUrl& url) const {
    return url.scheme().compare(QLatin1String(kResourceScheme), Qt::CaseInsensitive) == 0 ||
           sameOrigin(url, m_profile.session().server);
}

void BrowserPage::setDocumentScript(const QString& name, const QString& source, ScriptPages pages) {
    QString text = source;
    if (pages == ScriptPages::Trusted) {
        QString test = QStringLiteral("location.protocol === \"%1:\"").arg(QLatin1String(kResourceScheme));
        const QUrl server = m_profile.session().server;
        if (!server.host().isEmpty()) {
            test += QStringLiteral(" || location.origin === ") + quotedLiteral(originText(server));
        }
        text = QStringLiteral("if (%1) {\n%2\n}\n").arg(test, source);
    }
    for (const QWebEngineScript& old : scripts().find(name)) {
        scripts().remove(old);
    }
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(text);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts().insert(script);
}

void BrowserPage::runScript(const QString& script) {
    runJavaScript(script);
}

void BrowserPage::runScript(const QString& script, ScriptCallback done) {
    runJavaScript(guarded(script), [done = std::move(done)](const QVariant& answer) {
        const QVariantList pair = answer.toList();
        ScriptResult result;
        if (pair.size() != 2) {
            result.error = QStringLiteral("The page gave no answer");
        } else if (pair[0].toBool()) {
            result.ok = true;
            result.value = pair[1];
        } else {
            result.error = pair[1].toString();
        }
        done(result);
    });
}

void BrowserPage::printToPdfFile(const QString& filePath, std::function<void(bool)> done) {
    // One connection per print, dropped when its own file is finished.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &QWebEnginePage::pdfPrintingFinished,
                          [filePath, connection, done = std::move(done)](const QString& path, bool ok) {
                              if (path != filePath) {
                                  return;
                              }
                              const auto finish = done;  // the disconnect ends this functor
                              QObject::disconnect(*connection);
                              finish(ok);
                          });
    printToPdf(filePath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

}  // namespace webview
