// StandIn: the loopback stand-in for the protocol server in tests. It listens on an ephemeral port
// of 127.0.0.1 and serves, on a few threads of its own:
// - SOAP requests, through the dispatcher generated from the service definition, over the state of
//   a Scenario;
// - the HTTP endpoints (the login session, the CGI upload and download), or whatever the test's own
//   handler answers (the scheduler's endpoints are scripted that way);
// - the faults a test injects for its next requests.
// A client that sends "Connection: keep-alive" keeps its connection for its next requests; the log
// gives each request the number of its connection. Every request is kept in a log.
// Every read has a time limit and a size cap, so a stuck client
// never holds a test; the threads are joined when the stand-in is destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"
#include "StandIn/TlsMaterial.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace standin {

class Channel;

// What the next request meets instead of its answer.
struct Fault {
    enum class Kind {
        drop,        // the connection is closed once the request is read
        soapFault,   // a server fault with the given detail
        httpStatus,  // the status with an HTML page
        truncated,   // half of an answer, then the close of what the server sends; the connection
                     // itself goes when the client closes it
        notXml,      // an answer whose body is not XML
        delay,       // the true answer, after the delay
        scripted,    // the given content of "SOAP-ENV:Body" instead of the true answer
        envelope,    // the given envelope as the whole answer, with the given HTTP status
        silent,      // no answer at all: the connection is held until the client closes it
        notHttp,     // a line that is no HTTP status line, then the connection closes
        held,        // the true answer, once the test lets it go (release()) or the stand-in stops
    };
    Kind kind = Kind::drop;
    std::string detail;                    // soapFault: the detail text; scripted: the body content;
                                           // envelope: the envelope
    int status = 503;                      // httpStatus, envelope
    std::chrono::milliseconds delay{0};    // delay
    // When set, the fault waits for a request of this SOAP operation, or, for a text that begins
    // with "/", for a request whose path ends with it; other requests pass it by.
    std::string operation;
    Fault on(std::string name) const {
        Fault targeted = *this;
        targeted.operation = std::move(name);
        return targeted;
    }

    static Fault of(Kind kind) { return Fault{kind, std::string(), 503, std::chrono::milliseconds(0), std::string()}; }
    static Fault serverFault(std::string text) { return Fault{Kind::soapFault, std::move(text), 503, std::chrono::milliseconds(0), std::string()}; }
    // The server's answer to a session it no longer knows: the detail's first line is what the
    // client takes for a lost session.
    static Fault invalidSession() { return serverFault("Invalid Bastion token"); }
    static Fault httpError(int code) { return Fault{Kind::httpStatus, std::string(), code, std::chrono::milliseconds(0), std::string()}; }
    static Fault delayed(std::chrono::milliseconds wait) { return Fault{Kind::delay, std::string(), 503, wait, std::string()}; }
    // The request is answered (its state changed) and logged, and its answer waits for release():
    // a test acts while the client waits for it.
    static Fault held() { return of(Kind::held); }
    static Fault reply(std::string body) { return Fault{Kind::scripted, std::move(body), 200, std::chrono::milliseconds(0), std::string()}; }
    static Fault answer(int code, std::string envelope) {
        return Fault{Kind::envelope, std::move(envelope), code, std::chrono::milliseconds(0), std::string()};
    }
};

struct Limits {
    std::chrono::milliseconds read{5000};  // longest wait for the next bytes of a request
    std::size_t header = 64 << 10;         // request line and headers
    std::uint64_t body = 256u << 20;       // body
    // Connections served side by side, each by a thread of its own: enough for the clients of one
    // test. A kept connection holds its thread until it closes or its next request is late.
    int connections = 12;
};

class StandIn {
public:
    // The test's handler answers the HTTP requests (all but SOAP) when set; no answer (nullopt)
    // leaves the request to the stand-in's own endpoints.
    using Handler = std::function<std::optional<HttpAnswer>(const HttpRequest&)>;

    // Listens at once, on the port given of 127.0.0.1 (0: a free one); throws std::runtime_error
    // when it cannot.
    explicit StandIn(Scenario scenario = Scenario(), Handler handler = nullptr, bool keepBodies = true,
                     Limits limits = Limits(), int port = 0);
    // A stand-in whose HTTP answers all come from the handler.
    explicit StandIn(Handler handler, bool keepBodies = true);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // From now on, connections speak TLS with this certificate (call it before the first request);
    // throws std::runtime_error when the certificate or key is not usable.
    void useTls(const Certificate& certificate);

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https with TLS) followed by the path.
    std::string url(const std::string& path = "") const;
    std::u16string wideUrl(const std::string& path) const;

    // The request log, in the order the requests were read.
    std::vector<HttpRequest> requests() const;
    // How many connections it accepted, those whose TLS handshake failed included.
    int connections() const { return m_connections; }

    // The next requests meet these faults, one request each, in order.
    void inject(const Fault& fault, int times = 1);
    // How many answers a held fault holds now.
    int holding() const { return m_holding; }
    // Lets the answers held now go.
    void release() { ++m_releases; }

    // The state, for a test that changes it between calls; lock it while it does.
    Scenario& scenario() { return m_scenario; }
    std::mutex& stateLock() { return m_stateLock; }

    // Decoding helpers of the checks, as the log keeps the bodies.
    static std::vector<FormPart> parseMultipart(const HttpRequest& request) { return standin::parseMultipart(request); }
    static std::string inflate(const std::string& data) { return standin::inflate(data); }

private:
    void listen(int port);
    void work();
    void serve(int connection, int number);
    // Waits, up to the read time limit, for the next request of a kept-alive connection; false when
    // none comes or the stand-in stops.
    bool awaitRequest(int connection);
    // Answers one request (or meets it with the next fault); true when the connection stays open.
    bool answer(Channel& channel, int connection, int number, HttpRequest& request, std::string raw);
    std::optional<Fault> nextFault(const HttpRequest& request);
    HttpAnswer answerHttp(const HttpRequest& request);
    // Waits up to the delay, less when the stand-in stops.
    void pause(std::chrono::milliseconds delay);
    // Waits until the client closes the connection or the stand-in stops.
    void holdSilent(int connection);
    // Waits until the test releases the answers held or the stand-in stops.
    void holdAnswer();

    Scenario m_scenario;
    std::mutex m_stateLock;
    Handler m_handler;
    bool m_keepBodies;
    Limits m_limits;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<SSL_CTX*> m_tls{nullptr};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_holding{0};
    std::atomic<int> m_releases{0};

    mutable std::mutex m_logLock;
    std::vector<HttpRequest> m_log;
    std::deque<Fault> m_faults;

    std::vector<std::thread> m_workers;
};

// A port of 127.0.0.1 where every connection is refused, for as long as the object lives: a socket
// bound to it that never listens. A stopped stand-in's port is no such place, since any other
// server of the machine may take it the moment it is free.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https with tls) followed by the path.
    std::string url(const std::string& path = "", bool tls = false) const;
    std::u16string wideUrl(const std::string& path, bool tls = false) const;

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace standin
