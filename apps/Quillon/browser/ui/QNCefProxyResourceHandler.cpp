// CQNCefProxyResourceHandler: forwarded server pages through the designer's own HTTP client.
#include "browser/ui/QNCefProxyResourceHandler.h"

#include "browser/model/CefProxyExchange.h"
#include "browser/model/CefProxyRules.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "webview/BrowserProfile.h"

namespace {

// Carries the browser's requests for the servers' pages out through CQNCefProxyExchange and hands
// the answers back to the profile. The constructor installs two callbacks: a decider that accepts
// a request by its method and server root, and a runner that starts one thread per accepted
// request. That thread runs the exchange, turns the response into a reply, calls done and then
// raises its finished flag. The workers, guarded by m_workersLock, are kept until a later request
// reaps them or the destructor joins them. A response with a redirect address becomes a redirect,
// and its body is not passed on.
webview::ForwardReply replyOf(const CQNProxyResponse& response) {
    webview::ForwardReply reply;
    if (!response.redirectUrl.isEmpty()) {
        reply.kind = webview::ForwardReply::Kind::Redirect;
        reply.redirect = QUrl(appframe::toQString(response.redirectUrl));
        return reply;
    }
    reply.kind = webview::ForwardReply::Kind::Body;
    reply.mimeType = QByteArray::fromStdString(response.mimeType);
    reply.body.reserve(static_cast<qsizetype>(response.body.getSize()));
    for (std::uint32_t i = 0; i < response.body.getSize(); ++i) {
        reply.body.append(response.body[i]);
    }
    return reply;
}

}  // namespace

CQNCefProxyResourceHandler::CQNCefProxyResourceHandler(webview::BrowserProfile& profile, RootsSource roots)
    : m_profile(profile), m_roots(roots ? std::move(roots) : RootsSource(&ServerListRoots)) {
    m_profile.setForwarding(
        [this](const QUrl& url, const QByteArray& method) {
            // The roots are asked for anew with each request whose method is accepted, so a server
            // added to the list later is recognized without installing the forwarder again.
            return CQNCefProxyExchange::CanForwardMethod(method.constData()) &&
                   QNCefProxyRules::ShouldHandleRequest(appframe::toWideString(url.toString()).c_str(), m_roots(), false);
        },
        [this](const QUrl& url, const QByteArray& method, const QMap<QByteArray, QByteArray>& engineHeaders,
               std::function<void(webview::ForwardReply)> done) {
            QNCefProxyRules::HeaderList headers;
            for (auto header = engineHeaders.begin(); header != engineHeaders.end(); ++header) {
                headers.emplace_back(header.key().toStdString(), header.value().toStdString());
            }
            const kestrel::WideString address = appframe::toWideString(url.toString());
            const std::string verb = method.toStdString();
            // Session and time-out are copied before the thread starts, so the worker reads no
            // member of the handler; a later SetConnectTimeout counts only for requests begun
            // after it.
            const std::string session = m_profile.session().sessionId.toStdString();
            const std::uint32_t timeout = m_connectTimeoutMs;
            auto finished = std::make_shared<std::atomic<bool>>(false);
            // Must come before the lock below: ReapFinished takes the same mutex, which is not
            // recursive.
            ReapFinished();
            std::lock_guard<std::mutex> lock(m_workersLock);
            m_workers.push_back({std::thread([=, done = std::move(done)] {
                                     CQNProxyResponse response;
                                     const bool ok = kestrel::guardedCatch(
                                         u"CQNCefProxyResourceHandler", u"InternalRunURLRequest", [&] {
                                             CQNCefProxyExchange::Run(address, verb.c_str(), headers, session, timeout,
                                                                      response);
                                         });
                                     webview::ForwardReply reply;
                                     // When the exchange throws, the reply stays as constructed.
                                     // done is called either way, so the engine's request does not
                                     // stay open.
                                     if (ok) {
                                         reply = replyOf(response);
                                     }
                                     done(std::move(reply));
                                     // Set last, after done has returned: a thread seen as
                                     // finished has only to exit, so joining it in ReapFinished
                                     // hardly holds up the UI thread.
                                     finished->store(true);
                                 }),
                                 finished});
        });
}

CQNCefProxyResourceHandler::~CQNCefProxyResourceHandler() {
    kestrel::guardedDestructor(u"CQNCefProxyResourceHandler", [this] {
        // The callbacks capture this, so they come off the profile before the workers are joined
        // and the members go away.
        m_profile.setForwarding(webview::ForwardDecider(), webview::ForwardRunner());
        std::lock_guard<std::mutex> lock(m_workersLock);
        for (Worker& worker : m_workers) {
            worker.thread.join();
        }
        m_workers.clear();
    });
}

void CQNCefProxyResourceHandler::ReapFinished() {
    std::lock_guard<std::mutex> lock(m_workersLock);
    for (auto worker = m_workers.begin(); worker != m_workers.end();) {
        if (worker->finished->load()) {
            // The join has to precede the erase, as destroying a std::thread that is still
            // joinable terminates the program.
            worker->thread.join();
            worker = m_workers.erase(worker);
        } else {
            ++worker;
        }
    }
}

std::vector<kestrel::WideString> CQNCefProxyResourceHandler::ServerListRoots() {
    std::vector<kestrel::WideString> roots;
    CQNServerList& list = CQNServerList::GetInstance();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        const kestrel::Ptr<CQNServerConnection> connection = list.GetServerConnection(static_cast<int>(i));
        roots.push_back(QNCefProxyRules::GetServerRootFromURL(connection->GetRootAddress().c_str()));
    }
    return roots;
}

// Goes by the server list even when a handler was built with a RootsSource of its own.
bool CQNCefProxyResourceHandler::ShouldHandleRequest(const kestrel::WideString& url) {
    return QNCefProxyRules::ShouldHandleRequest(url.c_str(), ServerListRoots(), false);
}
