// CQNCefResHandlerFactory: the "res" scheme served from the program's own resources.
#include "browser/ui/QNCefResHandler.h"

#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "webview/BrowserProfile.h"

namespace {

// Answers a profile's "res" requests from the files listed in a resource table.
// RegisterSchemeHandler installs a callback that passes the address to serve, which parses it,
// looks up the file for the running program, reads it whole and adds the MIME type. An empty
// optional stands for failure: an address that does not parse, a resource not found, a file that
// does not open or an exception caught on the way.
std::optional<webview::Resource> serve(const CQNResourceTable& table, const QUrl& url) {
    std::optional<webview::Resource> resource;
    const QString address = url.toString(QUrl::FullyEncoded);
    kestrel::guardedCatch(u"CQNCefResHandler", u"ProcessRequest", [&] {
        CQNResRequest request;
        if (!ParseResUrl(appframe::wideText(address), request)) {
            kestrel::Exception::debug(VLT_CefResHandlerDebugTarget, u"CQNCefResHandler %d: not a resource address: %ls",
                                      static_cast<int>(::getpid()), appframe::wideText(address));
            return;
        }
        const QString program = QCoreApplication::applicationFilePath();
        const char16_t* file = table.Find(request, appframe::wideText(program));
        QFile content(file != nullptr ? appframe::toQString(file) : QString());
        // The null check comes first, so open is not tried on the empty name that stands in for a
        // resource not found.
        if (file == nullptr || !content.open(QIODevice::ReadOnly)) {
            kestrel::Exception::debug(VLT_CefResHandlerDebugTarget,
                                      u"CQNCefResHandler::LoadHtmlResource %d: did NOT find resource: %d, %ls",
                                      static_cast<int>(::getpid()), request.id, request.name.c_str());
            return;
        }
        resource = webview::Resource{content.readAll(), appframe::toQString(DetermineMimeType(request)).toLatin1()};
        kestrel::Exception::debug(VLT_CefResHandlerDebugTarget, u"CQNCefResHandler %d: successfully loaded resource",
                                  static_cast<int>(::getpid()));
    });
    return resource;
}

}  // namespace

// Built at the first call and kept until the program ends, so a provider may hold a reference to
// it.
CQNResourceTable& CQNCefResHandlerFactory::ProgramResources() {
    static CQNResourceTable table;
    return table;
}

// The callback holds a reference, not a copy: the table must outlive it, and pages added after the
// registration are served too.
void CQNCefResHandlerFactory::RegisterSchemeHandler(webview::BrowserProfile& profile, const CQNResourceTable& table) {
    profile.setResourceProvider([&table](const QUrl& url) { return serve(table, url); });
}
