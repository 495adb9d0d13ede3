#include "StandIn/StandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "Channel.h"
#include "DesignerEndpoints.h"
#include "HttpEndpoints.h"
#include "RequestReader.h"
#include "SoapExchange.h"
#include "WebPages.h"

namespace standin {

namespace {

// SOAP clients always name an action; other posts of XML are the HTTP endpoints'.
bool isSoap(const HttpRequest& request) { return request.method == "POST" && request.headerCount("SOAPAction") > 0; }

std::string faultEnvelope(const std::string& detail) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
           "<faultstring>Server error</faultstring><detail>" +
           detail + "</detail></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Only a client that asks for it keeps its connection; every other one is closed after its answer,
// as HTTP/1.0 clients and readers up to the end of the stream expect.
bool asksKeepAlive(const HttpRequest& request) {
    const std::string value = lower(request.header("Connection"));
    return request.headerCount("Connection") == 1 && value.find("keep-alive") != std::string::npos &&
           value.find("close") == std::string::npos;
}

// The end of the header block of an answer, at its blank line; npos when it has none.
std::size_t headerEnd(const std::string& response) { return response.find("\r\n\r\n"); }

// An answer that a client can read to its end without the connection closing: its length is given.
bool hasLength(const std::string& response) {
    const std::size_t end = headerEnd(response);
    if (end == std::string::npos) {
        return false;
    }
    const std::string head = lower(response.substr(0, end + 2));
    return head.find("\r\ncontent-length:") != std::string::npos ||
           head.find("\r\ntransfer-encoding: chunked") != std::string::npos;
}

// The answer with one "Connection" header that says whether the connection stays open.
std::string withConnection(const std::string& response, bool keepAlive) {
    const std::size_t end = headerEnd(response);
    if (end == std::string::npos) {
        return response;
    }
    std::string head;
    std::size_t start = 0;
    while (start < end + 2) {
        const std::size_t lineEnd = response.find("\r\n", start) + 2;
        const std::string line = response.substr(start, lineEnd - start);
        if (lower(line.substr(0, 11)) != "connection:") {
            head += line;
        }
        start = lineEnd;
    }
    return head + (keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n") + response.substr(end + 2);
}

// A SOAP 1.1 answer whose body holds the given content, with the prefixes the server's answers carry.
std::string replyEnvelope(const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:vlt=\"http://www.veltrane.com/soap\">"
           "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           content + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

}  // namespace

StandIn::StandIn(Scenario scenario, Handler handler, bool keepBodies, Limits limits, int port)
    : m_scenario(std::move(scenario)), m_handler(std::move(handler)), m_keepBodies(keepBodies), m_limits(limits) {
    listen(port);
}

StandIn::StandIn(Handler handler, bool keepBodies) : StandIn(Scenario(), std::move(handler), keepBodies) {}

void StandIn::listen(int port) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t size = sizeof address;
    // A port asked for again by a restarted stand-in may still hold the last run's closed
    // connections, which the new listener may take over only when the old one allowed it too.
    const int reuse = 1;
    if (m_listener >= 0) {
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
    if (port < 0 || port > 65535 || m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 128) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        throw std::runtime_error(port == 0 ? std::string("the stand-in cannot listen on the loopback")
                                           : "the stand-in cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    m_port = ntohs(address.sin_port);
    for (int i = 0; i < std::max(1, m_limits.connections); ++i) {
        m_workers.emplace_back([this] { work(); });
    }
}

StandIn::~StandIn() {
    m_stop = true;
    // Shutting the listener down ends every accept that waits on it, and fails every later one.
    ::shutdown(m_listener, SHUT_RDWR);
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    ::close(m_listener);
    SSL_CTX_free(m_tls.load());
}

void StandIn::useTls(const Certificate& certificate) {
    // OpenSSL writes to the socket with write(), which raises SIGPIPE when the client has gone (a
    // client that refused the certificate, one that closed without reading its answer): that would
    // end the process that hosts the stand-in. A SIGPIPE that nobody handles is ignored instead, so
    // that the write fails and only the connection ends.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        ::signal(SIGPIPE, SIG_IGN);
    }
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* certificateBio = BIO_new_mem_buf(certificate.certificatePem.data(), static_cast<int>(certificate.certificatePem.size()));
    BIO* keyBio = BIO_new_mem_buf(certificate.keyPem.data(), static_cast<int>(certificate.keyPem.size()));
    X509* x509 = certificateBio == nullptr ? nullptr : PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = keyBio == nullptr ? nullptr : PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    const bool ok = context != nullptr && x509 != nullptr && key != nullptr &&
                    SSL_CTX_use_certificate(context, x509) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1 &&
                    SSL_CTX_check_private_key(context) == 1;
    X509_free(x509);
    EVP_PKEY_free(key);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    if (!ok) {
        SSL_CTX_free(context);
        throw std::runtime_error("the stand-in cannot use the TLS certificate");
    }
    SSL_CTX_free(m_tls.exchange(context));
}

std::string StandIn::url(const std::string& path) const {
    return (m_tls.load() != nullptr ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port) + path;
}

std::u16string StandIn::wideUrl(const std::string& path) const {
    const std::string narrow = url(path);
    return std::u16string(narrow.begin(), narrow.end());
}

RefusingPort::RefusingPort() {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
        throw std::runtime_error("no port of 127.0.0.1 could be held");
    }
    m_port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(m_socket); }

std::string RefusingPort::url(const std::string& path, bool tls) const {
    return (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port) + path;
}

std::u16string RefusingPort::wideUrl(const std::string& path, bool tls) const {
    const std::string narrow = url(path, tls);
    return std::u16string(narrow.begin(), narrow.end());
}

std::vector<HttpRequest> StandIn::requests() const {
    std::lock_guard<std::mutex> guard(m_logLock);
    return m_log;
}

void StandIn::inject(const Fault& fault, int times) {
    std::lock_guard<std::mutex> guard(m_logLock);
    for (int i = 0; i < times; ++i) {
        m_faults.push_back(fault);
    }
}

std::optional<Fault> StandIn::nextFault(const HttpRequest& request) {
    std::lock_guard<std::mutex> guard(m_logLock);
    for (auto fault = m_faults.begin(); fault != m_faults.end(); ++fault) {
        const std::string open = "<vlt:" + fault->operation;
        const bool byPath = !fault->operation.empty() && fault->operation[0] == '/';
        const bool meets = fault->operation.empty() ||
                           (byPath ? request.path.size() >= fault->operation.size() &&
                                         request.path.compare(request.path.size() - fault->operation.size(),
                                                              fault->operation.size(), fault->operation) == 0
                                   : request.body.find(open + ">") != std::string::npos ||
                                         request.body.find(open + " ") != std::string::npos);
        if (meets) {
            Fault met = *fault;
            m_faults.erase(fault);
            return met;
        }
    }
    return std::nullopt;
}

// Each worker accepts its next connection itself: the kernel wakes one waiting worker per
// connection, so a new connection reaches the thread that serves it without a hand-over (a fresh
// client context's first call would otherwise wait for two threads to be scheduled in turn).
void StandIn::work() {
    while (!m_stop) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // Interrupted, a connection the client gave up, or the listener shut down: the loop
            // decides. Anything else (no descriptors left) waits a moment rather than spinning.
            if (!m_stop && errno != EINTR && errno != ECONNABORTED) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        const int on = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        serve(connection, ++m_connections);
        ::close(connection);
    }
}

void StandIn::pause(std::chrono::milliseconds delay) {
    const auto until = std::chrono::steady_clock::now() + delay;
    while (!m_stop && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void StandIn::holdSilent(int connection) {
    while (!m_stop) {
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, 50) != 0) {
            char byte = 0;
            if (::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
                return;  // closed, or broken
            }
            // Bytes of a request that is never read: a client that waits for its answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

void StandIn::holdAnswer() {
    const int released = m_releases;
    ++m_holding;
    while (!m_stop && m_releases == released) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    --m_holding;
}

void StandIn::serve(int connection, int number) {
    SSL_CTX* tls = m_tls.load();
    const std::unique_ptr<Channel> channel =
        tls != nullptr ? tlsChannel(connection, tls, m_limits.read) : plainChannel(connection, m_limits.read);
    if (!channel) {
        return;
    }
    // A kept-alive connection serves its requests one after the other; each request has the full
    // time limits and size caps of a first one.
    for (bool first = true; first || awaitRequest(connection); first = false) {
        std::string raw;
        std::optional<HttpRequest> read = readRequest(*channel, m_limits, m_keepBodies, raw);
        if (!read || !answer(*channel, connection, number, *read, std::move(raw))) {
            return;
        }
    }
}

bool StandIn::awaitRequest(int connection) {
    const auto until = std::chrono::steady_clock::now() + m_limits.read;
    while (!m_stop && std::chrono::steady_clock::now() < until) {
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, 50) != 0) {
            return true;  // bytes, the client's close or an error: the read says which
        }
    }
    return false;
}

bool StandIn::answer(Channel& channel, int connection, int number, HttpRequest& request, std::string raw) {
    request.connection = number;
    const std::optional<Fault> fault = nextFault(request);
    std::string response;
    if (isSoap(request)) {
        Exchange exchange;
        exchange.scenario = &m_scenario;
        exchange.stateLock = &m_stateLock;
        exchange.connection = connection;
        exchange.self = url();
        exchange.input = std::move(raw);
        if (!fault || fault->kind == Fault::Kind::delay || fault->kind == Fault::Kind::held) {
            serveSoap(exchange);
        }
        request.operation = exchange.operation;
        request.echo = exchange.echo;
        request.payloads = exchange.payloads;
        response = std::move(exchange.output);
    } else if (!fault || fault->kind == Fault::Kind::delay || fault->kind == Fault::Kind::held) {
        response = httpResponse(answerHttp(request));
    }
    {
        std::lock_guard<std::mutex> guard(m_logLock);
        m_log.push_back(request);
    }
    if (fault) {
        switch (fault->kind) {
            case Fault::Kind::drop:
                return false;
            case Fault::Kind::silent:
                holdSilent(connection);
                return false;
            case Fault::Kind::soapFault:
                response = httpResponse({500, faultEnvelope(fault->detail)});
                break;
            case Fault::Kind::httpStatus:
                response = httpResponse({fault->status, "<html><body><h1>Service unavailable</h1></body></html>",
                                         "text/html"});
                break;
            case Fault::Kind::truncated: {
                const std::string whole = httpResponse({200, faultEnvelope("cut short")});
                // The close is seen before the connection goes: over TLS the close notice comes
                // well before the connection's end, as from a server that closes its session first.
                channel.sendAll(whole.substr(0, whole.size() / 2));
                channel.endSending();
                holdSilent(connection);
                return false;
            }
            case Fault::Kind::notXml:
                response = httpResponse({200, "this is not XML"});
                break;
            case Fault::Kind::notHttp:
                channel.sendAll("SSH-2.0-not-a-web-server\r\n\r\nProtocol mismatch.\r\n");
                return false;
            case Fault::Kind::delay:
                pause(fault->delay);
                break;
            case Fault::Kind::held:
                holdAnswer();
                break;
            case Fault::Kind::scripted:
                response = httpResponse({200, replyEnvelope(fault->detail)});
                break;
            case Fault::Kind::envelope:
                response = httpResponse({fault->status, fault->detail});
                break;
        }
    }
    const bool keepAlive = asksKeepAlive(request) && hasLength(response);
    return channel.sendAll(withConnection(response, keepAlive)) && keepAlive;
}

HttpAnswer StandIn::answerHttp(const HttpRequest& request) {
    if (m_handler) {
        if (std::optional<HttpAnswer> answer = m_handler(request)) {
            return *answer;
        }
    }
    // The scenario's own pages first, so a test can script any page the server has, then the
    // designer's endpoints: its form posts are no uploads.
    std::optional<HttpAnswer> page;
    int pageDelayMs = 0;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        page = answerWebPage(request, m_scenario, &pageDelayMs);
    }
    if (page) {
        // Held back outside the lock: the other workers go on answering meanwhile.
        pause(std::chrono::milliseconds(pageDelayMs));
        return *page;
    }
    if (std::optional<HttpAnswer> answer = answerDesignerEndpoint(request, m_scenario, m_stateLock)) {
        return *answer;
    }
    if (std::optional<HttpAnswer> answer = answerEndpoint(request, m_scenario, m_stateLock)) {
        return *answer;
    }
    return HttpAnswer{404, "<html><body>Not found</body></html>", "text/html"};
}

}  // namespace standin
