// webview::BrowserEngine: the "res" scheme and the sandbox, decided before the engine starts.
#include "webview/BrowserEngine.h"
#include "webview/RequestForwarding.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QtCore/QCoreApplication>
#include <QtWebEngineCore/QWebEngineUrlScheme>

namespace webview {

namespace {

bool sandboxSwitchedOff() {
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    return std::getenv("QTWEBENGINE_DISABLE_SANDBOX") != nullptr ||
           (flags != nullptr && std::strstr(flags, "--no-sandbox") != nullptr);
}

}  // namespace

void BrowserEngine::registerSchemes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;

    QWebEngineUrlScheme scheme(kResourceScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The forwarding schemes stand for http and https addresses of a server: a host and a port.
    // The engine refuses a host-and-port scheme without a default port (and then treats its
    // addresses as opaque, so relative links of a forwarded page resolve nowhere): an address
    // without a port means the port of the scheme it stands for.
    for (const char* name : {kForwardScheme, kForwardSecureScheme}) {
        const bool secure = name == kForwardSecureScheme;
        QWebEngineUrlScheme forward(name);
        forward.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
        forward.setDefaultPort(secure ? 443 : 80);
        QWebEngineUrlScheme::Flags flags = QWebEngineUrlScheme::CorsEnabled;
        if (secure) {
            flags |= QWebEngineUrlScheme::SecureScheme;
        }
        forward.setFlags(flags);
        QWebEngineUrlScheme::registerScheme(forward);
    }
    // The engine's widgets share their graphics context with the application's, which Qt must
    // know before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    if (::geteuid() == 0 && !sandboxSwitchedOff()) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        std::fputs("The browser engine runs without its sandbox: this program runs as root.\n", stderr);
    }
}

}  // namespace webview
