// The transport of the service wrappers' SOAP contexts, through the SOAP library's callbacks.
#include "SoapTransport.h"

#include <fcntl.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "Farwire2/CallStop.h"
#include "Farwire2/MessageContext.h"
#include "Farwire2/SoapExceptions.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iServer.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqcore/Http.h"
#include "zqcore/Registry.h"

namespace {

const char* const kPluginId = "Farwire2-transport";
const char16_t* const kSettingsKey = u"SOFTWARE\\Veltrane";
const char* const kProxyDebug = "ClientProxyDebug";
const char* const kSocketDebug = "CreateSocketDebug";
constexpr int kDefaultConnectSeconds = 2;
// The library would wait without limit for a silent server; a call waits this long for each read
// or write unless the settings store says otherwise.
constexpr int kDefaultReceiveSeconds = 300;
// The wait for the reply header on the HTTP client road when the context has no receive time-out.
constexpr unsigned int kReplyHeaderWaitMs = 30000;
constexpr int kAddressInUseAttempts = 10;
// Any value other than the invalid socket: the HTTP client and the refusal of in-process calls
// never hand it to the operating system.
constexpr SOAP_SOCKET kNoRealSocket = 1 << 20;

// What the system adds to a context; kept as the data of a plugin, so that it lives and dies with
// the context.
struct TransportState {
    bool inProcess = false;
    std::string dllName;
    CHttp* http = nullptr;
    std::string clientEndpoint;
    bool connected = false;
    long long contentLength = -1;
    // The library's own socket steps, which the socket road wraps.
    SOAP_SOCKET (*libraryOpen)(soap*, const char*, const char*, int) = nullptr;
    int (*libraryClose)(soap*) = nullptr;
    int (*librarySend)(soap*, const char*, std::size_t) = nullptr;
    std::size_t (*libraryReceive)(soap*, char*, std::size_t) = nullptr;
    int (*libraryCloseSocket)(soap*, SOAP_SOCKET) = nullptr;
    int (*libraryTlsSetUp)(soap*) = nullptr;
    int (*libraryPoll)(soap*) = nullptr;
    // The plain connection of the socket road waits in its own reads and writes, each within the
    // context's time-outs as the socket holds them: a read is then one system call, where the
    // library would wait for the socket first and read after.
    bool waitsInItsReads = false;
    int socketReceiveTimeout = 0;
    int socketSendTimeout = 0;
    // The body the library writes with chunked framing, which the HTTP client adds itself: the
    // framing is taken off before the bytes go on.
    std::size_t chunkLeft = 0;
    bool chunkSizeLine = true;
    bool chunkEnded = false;
    std::string chunkLine;
    std::string sendSecret;
    std::string receiveSecret;
    // The head of a request that the library wrote alone, waiting for the body that follows it.
    std::string heldHead;
    // The last read of the socket road waited out the receive time-out: the server has the request
    // and did not answer, which a second sending of it would not change.
    bool timedOut = false;
    // The last TLS handshake of the socket road waited out its time-out: a server that accepts and
    // does not speak TLS (or answers nothing at all) will not finish it on a second try either.
    bool handshakeTimedOut = false;
    // The bytes of the reply to the last request received so far, and whether the first of them
    // were no HTTP status line.
    std::size_t replyBytes = 0;
    bool replyNotHttp = false;
    // The last connection of the socket road could not be made: the host name did not resolve, or
    // the connection itself failed, with the system's reason. A host name that does not resolve now
    // will not resolve 200 ms later either.
    bool connectFailed = false;
    bool hostUnknown = false;
    std::string connectReason;
    // The stop of the wrapper's calls, or null.
    Farwire2::CallStop* stop = nullptr;
};

struct Timeouts {
    std::mutex lock;
    bool read = false;
    int connectSeconds = kDefaultConnectSeconds;
    int receiveSeconds = kDefaultReceiveSeconds;
};

Timeouts& timeouts() {
    static Timeouts* const instance = new Timeouts;
    return *instance;
}

// Read once per process; a key or value that cannot be read keeps the default.
void readTimeouts() {
    Timeouts& t = timeouts();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.read) {
        return;
    }
    t.read = true;
    kestrel::guardedCatch(u"SoapTransport", u"readTimeouts", [&] {
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) && registry.Open(kSettingsKey, zqRegistry::AccessRead)) {
            std::int32_t value = 0;
            if (registry.GetValue(u"SoapConnectTimeOut", value)) {
                t.connectSeconds = value;
            }
            if (registry.GetValue(u"SoapReceiveTimeOut", value)) {
                t.receiveSeconds = value;
            }
        }
    });
}

TransportState& stateOf(soap* context) {
    return *static_cast<TransportState*>(soap_lookup_plugin(context, kPluginId));
}

void deleteState(soap*, soap_plugin* plugin) { delete static_cast<TransportState*>(plugin->data); }

int createState(soap*, soap_plugin* plugin, void* state) {
    plugin->id = kPluginId;
    plugin->data = state;
    plugin->fcopy = nullptr;
    plugin->fdelete = &deleteState;
    return SOAP_OK;
}

bool debugOn(const char* target) { return kestrel::Exception::isDebugTargetActive(target); }

bool stopRequested(const TransportState& state) { return state.stop != nullptr && state.stop->stopped(); }

// A stopped call opens no connection.
SOAP_SOCKET refuseStoppedCall(soap* context) {
    soap_set_receiver_error(context, "Stopped", Farwire2::kStoppedNarrowText, SOAP_TCP_ERROR);
    return SOAP_INVALID_SOCKET;
}

// Starts OpenSSL through the TLS provider once per process. The flag is set first, so a failed
// creation is not tried again; the SOAP library initialises OpenSSL itself as well, so a provider
// that cannot be loaded is recorded and the transport goes on.
void ensureTlsInitialiser() {
    if (kestrel::iMultiDB2::gsoap_ssl_initialized.exchange(true)) {
        return;
    }
    kestrel::guardedCatch(u"SoapTransport", u"ensureTlsInitialiser", [] {
        kestrel::Object* object = kestrel::newInstance(VLT_OpenSSLInitializer);
        kestrel::Ptr<kestrel::CountedObject> initialiser(
            static_cast<kestrel::CountedObject*>(object->getAs(kestrel::CountedObject::Tag())));
    });
}

// The TLS client context of the process: made and set up once, at the first TLS connection, and
// shared by every SOAP context after it. Setting one up reads the system's trust store, which costs
// far more than a call; a SOAP context only takes a reference, which it gives back when it ends.
// Beside it the last TLS session with each server (host and port): the library resumes a session on
// the next connection of the same context, and a fresh context (a wrapper starts one every 101
// calls) resumes it from here instead of a whole handshake. The table holds copies of its own and
// hands out copies: a session that a connection uses changes under it (TLS 1.3 replaces it with each
// ticket), so no two threads ever share one.
struct TlsClient {
    std::mutex lock;
    SSL_CTX* context = nullptr;
    std::map<std::string, SSL_SESSION*> sessions;
};

std::string serverKey(const char* host, int port) { return std::string(host) + ":" + std::to_string(port); }

TlsClient& tlsClient() {
    static TlsClient* const instance = new TlsClient;
    return *instance;
}

// The TLS context set-up, which the library runs at the first TLS connection of a SOAP context (a
// context that only speaks http never sets TLS up). The first one of the process is the library's
// own: a client context on OpenSSL's default trust paths, the chain verified to a depth of 9 and the
// host name checked. A set-up that fails is tried again by the next connection.
int tlsContextSetUp(soap* context) {
    ensureTlsInitialiser();
    TlsClient& client = tlsClient();
    std::lock_guard<std::mutex> guard(client.lock);
    if (client.context == nullptr) {
        const int result = stateOf(context).libraryTlsSetUp(context);
        if (result != SOAP_OK || context->ctx == nullptr || SSL_CTX_up_ref(context->ctx) != 1) {
            return result != SOAP_OK ? result
                                     : soap_set_receiver_error(context, "SSL/TLS error", "Can't setup context",
                                                               SOAP_SSL_ERROR);
        }
        client.context = context->ctx;
        return SOAP_OK;
    }
    if (SSL_CTX_up_ref(client.context) != 1) {
        return soap_set_receiver_error(context, "SSL/TLS error", "Can't setup context", SOAP_SSL_ERROR);
    }
    context->ctx = client.context;
    return SOAP_OK;
}

// Before a TLS connection of a context that holds no session: the last session with that server.
void resumeKeptSession(soap* context, const char* endpoint, const char* host, int port) {
    if (context->session != nullptr || host == nullptr || std::strncmp(endpoint, "https:", 6) != 0 ||
        std::strlen(host) >= sizeof context->session_host) {
        return;
    }
    TlsClient& client = tlsClient();
    std::lock_guard<std::mutex> guard(client.lock);
    const auto found = client.sessions.find(serverKey(host, port));
    if (found == client.sessions.end()) {
        return;
    }
    context->session = SSL_SESSION_dup(found->second);
    if (context->session == nullptr) {
        return;
    }
    std::strcpy(context->session_host, host);
    context->session_port = port;
}

// After a connection closed: the session the library kept from it, for the next context.
void keepSession(soap* context) {
    if (context->session == nullptr) {
        return;
    }
    SSL_SESSION* const copy = SSL_SESSION_dup(context->session);
    if (copy == nullptr) {
        return;
    }
    TlsClient& client = tlsClient();
    std::lock_guard<std::mutex> guard(client.lock);
    SSL_SESSION*& kept = client.sessions[serverKey(context->session_host, context->session_port)];
    SSL_SESSION_free(std::exchange(kept, copy));
}

// A server that closes a TLS connection while a request is written would end the whole process:
// OpenSSL writes with write(), which raises SIGPIPE. Once per process, a SIGPIPE that nobody
// handles is ignored, so that the write fails as a transport error instead.
void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            ::signal(SIGPIPE, SIG_IGN);
        }
    });
}

// ---- Traces

bool startsNoCase(const char* text, std::size_t length, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (length < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        char a = text[i];
        char b = prefix[i];
        a = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        b = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Elements whose text a trace never shows: secrets (the HTTP header values that the server sends on,
// with their authorization, among them), and the byte blocks that carry whole documents.
const char* const kSecretElements[] = {
    "password", "sessionID", "headerValues", "componentXML", "objectXML", "folderXML", "messageXML",
    "jobSharingXML", "validationState", "userDB", "compVersionInfo", "propsOut", "jobInfoEx", "jobInfoExs",
    "jobStats", "data", "zippedData", "zippedProtocolXML", "zippedGlobalXML", "zippedSettings",
    "resultPropertyList", "userInfo",
};

// The name of an element that opens at text (after "<"), without a prefix; empty for an end tag.
std::string elementName(const char* text, std::size_t length) {
    std::size_t end = 0;
    while (end < length && text[end] != '>' && text[end] != ' ' && text[end] != '/' && text[end] != '\t' &&
           text[end] != '\r' && text[end] != '\n') {
        ++end;
    }
    std::string name(text, end);
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Parameters of a launch whose values are secrets: a password, and a data-source record, which holds
// one. They travel as a name and values pair, so the values after such a name are hidden.
const char* const kSecretParameters[] = {"password", "datarecord"};

// What openSecret holds between pieces when the last name seen was a secret parameter's and its
// values have not begun yet.
const char* const kSecretValuesNext = "\x01values";

bool isSecretParameter(const char* text, std::size_t length) {
    for (const char* name : kSecretParameters) {
        if (std::strlen(name) == length && startsNoCase(text, length, name)) {
            return true;
        }
    }
    return false;
}

bool isSecret(const std::string& name, const std::string& tag) {
    for (const char* secret : kSecretElements) {
        if (name == secret) {
            return true;
        }
    }
    return tag.find("base64Binary") != std::string::npos;
}

// The text with the HTTP client's and the library's traces: the bytes as text, cut at a zero.
void trace(soap* context, const char* format, const char* bytes, std::size_t length, int count, bool sending) {
    TransportState& state = stateOf(context);
    std::string masked;
    Farwire2::maskTraceText(bytes, length, sending ? state.sendSecret : state.receiveSecret, masked);
    if (count < 0) {
        kestrel::Exception::debug(kProxyDebug, format, masked.c_str());
    } else {
        kestrel::Exception::debug(kProxyDebug, format, count, masked.c_str());
    }
}

// "The server answered HTTP 503 (Service unavailable)": the status with its meaning, where it is one
// a server commonly gives.
std::string httpStatusText(int status) {
    static const std::map<int, const char*> kMeanings = {
        {301, "Moved permanently"},     {302, "Found elsewhere"},       {307, "Temporary redirect"},
        {400, "Bad request"},           {401, "Unauthorized"},          {403, "Forbidden"},
        {404, "Not found"},             {405, "Method not allowed"},    {407, "Proxy authentication required"},
        {408, "Request timeout"},       {413, "Request too large"},     {429, "Too many requests"},
        {500, "Internal server error"}, {501, "Not implemented"},       {502, "Bad gateway"},
        {503, "Service unavailable"},   {504, "Gateway timeout"},
    };
    std::string text = "The server answered HTTP " + std::to_string(status);
    if (const auto found = kMeanings.find(status); found != kMeanings.end()) {
        text += std::string(" (") + found->second + ")";
    }
    return text;
}

// ---- The socket road

// The library ends a TLS handshake that waited out its time-out with a transport error and this
// detail; a handshake refused by either side is a TLS error instead.
bool handshakeTimedOut(const soap* context) {
    if (context->error != SOAP_TCP_ERROR) {
        return false;
    }
    kestrel::Array<kestrel::WideString> lines;
    Farwire2::faultDetailLines(context, lines);
    return lines.getSize() > 0 && lines[0] == u"SSL_connect() failed in tcp_connect()";
}

// The library waits for each step of a handshake as long as the longest of the context's
// time-outs.
int handshakeWaitSeconds(const soap* context) {
    return std::max({context->connect_timeout, context->recv_timeout, context->send_timeout, 0});
}

// The library names a connection it could not make by the step that failed ("connect failed in
// tcp_connect()", "getaddrinfo failed in tcp_connect()") and the system's reason; the step is
// noted, the reason kept for the user.
void noteConnectFailure(soap* context, TransportState& state) {
    if (context->error != SOAP_TCP_ERROR) {
        return;
    }
    kestrel::Array<kestrel::WideString> lines;
    Farwire2::faultDetailLines(context, lines);
    const std::u16string_view step = lines.getSize() > 0 && lines[0].c_str() != nullptr ? lines[0].c_str() : u"";
    if (!step.ends_with(u" in tcp_connect()") || step.starts_with(u"SSL")) {
        return;
    }
    state.connectFailed = true;
    state.hostUnknown = step.starts_with(u"getaddrinfo failed") || step.starts_with(u"get host by name failed");
    const char* const* reason = soap_faultstring(context);
    state.connectReason = reason != nullptr && *reason != nullptr ? *reason : "";
}

// A time-out of the library (seconds, or microseconds when negative; 0 without limit) as a socket
// holds it.
timeval socketTimeout(int value) {
    timeval limit{};
    if (value > 0) {
        limit.tv_sec = value;
    } else if (value < 0) {
        const long long microseconds = -static_cast<long long>(value);
        limit.tv_sec = static_cast<time_t>(microseconds / 1000000);
        limit.tv_usec = static_cast<suseconds_t>(microseconds % 1000000);
    }
    return limit;
}

// The socket's time-outs follow the context's, which a wrapper may shorten between calls.
bool followTimeouts(soap* context, TransportState& state, SOAP_SOCKET socket) {
    if (state.socketReceiveTimeout == context->recv_timeout && state.socketSendTimeout == context->send_timeout) {
        return true;
    }
    const timeval receive = socketTimeout(context->recv_timeout);
    const timeval send = socketTimeout(context->send_timeout);
    if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0 ||
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0) {
        return false;
    }
    state.socketReceiveTimeout = context->recv_timeout;
    state.socketSendTimeout = context->send_timeout;
    return true;
}

// A new plain connection waits in its own reads and writes, its time-outs on the socket. The
// library's sockets do not block, and it waits for each before it reads: two system calls for
// every read of an answer, where one serves. A socket that cannot be set so stays as the library
// made it, and the library's waits serve it. TLS connections stay the library's.
void waitInReads(soap* context, TransportState& state, SOAP_SOCKET socket) {
    state.waitsInItsReads = false;
    if (context->ssl != nullptr) {
        return;
    }
    // A new socket has no time-outs of its own; they are set before it blocks, so that it never
    // waits without the context's limit.
    state.socketReceiveTimeout = 0;
    state.socketSendTimeout = 0;
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || !followTimeouts(context, state, socket)) {
        return;
    }
    state.waitsInItsReads = (flags & O_NONBLOCK) == 0 || ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// One read of a plain connection that waits in it: what came, or nothing at the end of the
// connection, at a failure (its number kept as the library keeps it) and when the receive time-out
// passed (waitedOut).
std::size_t receiveWaiting(soap* context, TransportState& state, char* buffer, std::size_t size, bool& waitedOut) {
    waitedOut = false;
    context->errnum = 0;
    if (!followTimeouts(context, state, context->socket)) {
        context->errnum = errno;
        return 0;
    }
    for (;;) {
        const ssize_t count = ::recv(context->socket, buffer, size, context->socket_flags);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitedOut = true;
        } else {
            context->errnum = errno;
        }
        return 0;
    }
}

// Before a request on a kept connection: whether it still serves. A plain one is asked with one
// look that does not wait, where the library waits on the socket with no time and looks after:
// nothing to read is a connection still open; its end, a failure, or bytes that no request asked
// for (they would be read as the next answer) are not, and the library opens a new one. A TLS
// connection is the library's to judge.
int keptConnectionServes(soap* context) {
    TransportState& state = stateOf(context);
    if (!state.waitsInItsReads || context->ssl != nullptr || !soap_valid_socket(context->socket)) {
        return state.libraryPoll(context);
    }
    char byte = 0;
    const ssize_t count = ::recv(context->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? SOAP_OK : SOAP_EOF;
}

SOAP_SOCKET socketOpen(soap* context, const char* endpoint, const char* host, int port) {
    TransportState& state = stateOf(context);
    kestrel::Exception::debug(kProxyDebug, "stdsoap2::tcp_connect: endpoint = %hs, host = %hs, port = %i",
                              endpoint, host, port);
    state.timedOut = false;
    state.handshakeTimedOut = false;
    state.replyBytes = 0;
    state.replyNotHttp = false;
    state.heldHead.clear();
    state.connectFailed = false;
    state.hostUnknown = false;
    state.connectReason.clear();
    if (stopRequested(state)) {
        return refuseStoppedCall(context);
    }
    resumeKeptSession(context, endpoint, host, port);
    // A local address still in use by an earlier connection is not this server's failure: a fresh
    // socket is tried, up to ten times.
    for (int attempt = 1;; ++attempt) {
        const SOAP_SOCKET socket = state.libraryOpen(context, endpoint, host, port);
        if (soap_valid_socket(socket)) {
            waitInReads(context, state, socket);
            kestrel::Exception::debug(kSocketDebug,
                                      "stdsoap2::tcp_connect: TCP socket 0x%X created, endpoint = %hs, host = %hs, port = %i",
                                      static_cast<unsigned int>(socket), endpoint, host, port);
            if (state.stop != nullptr) {
                state.stop->attachSocket(socket);
            }
            return socket;
        }
        if (handshakeTimedOut(context)) {
            state.handshakeTimedOut = true;
            return socket;
        }
        if (context->errnum != EADDRINUSE) {
            noteConnectFailure(context, state);
            return socket;
        }
        if (attempt == kAddressInUseAttempts) {
            soap_set_receiver_error(context, "Connect failed", "connect failed in tcp_connect()", SOAP_TCP_ERROR);
            noteConnectFailure(context, state);
            return SOAP_INVALID_SOCKET;
        }
    }
}

// Whether the socket road offers its bytes to the socket itself: a plain connection.
bool offersAtOnce(const soap* context) {
    const SOAP_SOCKET socket = soap_valid_socket(context->sendsk) ? context->sendsk : context->socket;
    return context->ssl == nullptr && context->os == nullptr && context->peerlen == 0 && soap_valid_socket(socket);
}

// The bytes a plain connection takes at once without waiting, a held request head first. The
// library waits for every send until the socket can take bytes, a system call before each one; a
// request is almost always taken whole at once, so it is offered first, and only what the socket
// did not take (or a send that failed) goes the library's way, with its wait, its time-out and its
// report of a failure. A peer that has gone raises no signal here: the library's send reports it.
std::size_t sentAtOnce(soap* context, const std::string& head, const char* bytes, std::size_t length) {
    if (!offersAtOnce(context)) {
        return 0;
    }
    const SOAP_SOCKET socket = soap_valid_socket(context->sendsk) ? context->sendsk : context->socket;
    const int flags = context->socket_flags | MSG_DONTWAIT | MSG_NOSIGNAL;
    ssize_t sent = 0;
    if (head.empty()) {
        sent = ::send(socket, bytes, length, flags);
    } else {
        iovec pieces[2] = {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(bytes), length}};
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = length > 0 ? 2 : 1;
        sent = ::sendmsg(socket, &message, flags);
    }
    return sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

// A message the library stores whole is written as its request head alone and then its body. The
// head is held and goes out with the body, in one system call and one packet: the head of a POST
// with a body, written on its own.
bool isHeadOfABody(const char* bytes, std::size_t length) {
    const std::string_view text(bytes, length);
    return text.starts_with("POST ") && text.find("\r\n\r\n") == length - 4 &&
           text.find("\r\nContent-Length: 0\r\n") == std::string_view::npos;
}

// What the socket did not take at once, the library's way.
int sentTheLibrarysWay(soap* context, TransportState& state, const char* bytes, std::size_t length) {
    if (length == 0) {
        return SOAP_OK;
    }
    if (state.waitsInItsReads && soap_valid_socket(context->socket) &&
        !followTimeouts(context, state, context->socket)) {
        context->errnum = errno;
        return SOAP_EOF;
    }
    return state.librarySend(context, bytes, length);
}

// The held head, with the bytes after it.
int sendWithHeldHead(soap* context, TransportState& state, const char* bytes, std::size_t length) {
    const std::string head = std::exchange(state.heldHead, std::string());
    const std::size_t sent = sentAtOnce(context, head, bytes, length);
    if (sent < head.size()) {
        const int result = sentTheLibrarysWay(context, state, head.data() + sent, head.size() - sent);
        return result != SOAP_OK ? result : sentTheLibrarysWay(context, state, bytes, length);
    }
    const std::size_t taken = sent - head.size();
    return sentTheLibrarysWay(context, state, bytes + taken, length - taken);
}

int socketSend(soap* context, const char* bytes, std::size_t length) {
    if (debugOn(kProxyDebug)) {
        trace(context, "stdsoap2::fsend: starting, sending %hs", bytes, length, -1, true);
    }
    TransportState& state = stateOf(context);
    state.timedOut = false;
    state.replyBytes = 0;
    state.replyNotHttp = false;
    if (state.heldHead.empty() && offersAtOnce(context) && isHeadOfABody(bytes, length)) {
        // Nothing may be thrown into the library: without the memory to hold it the head goes alone.
        try {
            state.heldHead.assign(bytes, length);
            return SOAP_OK;
        } catch (...) {
            state.heldHead.clear();
        }
    }
    return sendWithHeldHead(context, state, bytes, length);
}

// Whether a read that ended without bytes was a silent server rather than the end of the
// connection. The library ends both alike. A TLS peer's close arrives as its close notice, the TCP
// end only some microseconds later; a plain peer's as something to read (the end itself). Only a
// read that waited out the whole receive time-out with neither in sight was silent.
bool readWasSilent(soap* context, std::chrono::steady_clock::duration waited) {
    if (context->recv_timeout <= 0 || !soap_valid_socket(context->socket)) {
        return false;
    }
    if (context->ssl != nullptr && (SSL_get_shutdown(context->ssl) & SSL_RECEIVED_SHUTDOWN) != 0) {
        return false;
    }
    // The library's wait is a poll with the time-out, which a timer may end a little early.
    if (waited + std::chrono::milliseconds(50) < std::chrono::seconds(context->recv_timeout)) {
        return false;
    }
    pollfd waiting{context->socket, POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
}

std::size_t socketReceive(soap* context, char* buffer, std::size_t size) {
    TransportState& state = stateOf(context);
    // A head still held when the answer is awaited had no body after it: it goes out alone.
    if (!state.heldHead.empty() && sendWithHeldHead(context, state, nullptr, 0) != SOAP_OK) {
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    const bool ownWait = state.waitsInItsReads && context->ssl == nullptr && soap_valid_socket(context->socket) &&
                         !soap_valid_socket(context->recvsk);
    bool waitedOut = false;
    const std::size_t count =
        ownWait ? receiveWaiting(context, state, buffer, size, waitedOut) : state.libraryReceive(context, buffer, size);
    if (count > 0 && debugOn(kProxyDebug)) {
        const char* format = context->ssl != nullptr ? "stdsoap2::frecv: SSL_read returning %i: %hs"
                                                     : "stdsoap2::frecv: recv() returning %i: %hs";
        trace(context, format, buffer, count, static_cast<int>(count), false);
    }
    if (count > 0 && state.replyBytes == 0) {
        static constexpr char kStatusLineStart[] = "HTTP/";
        const std::size_t compared = std::min(count, sizeof kStatusLineStart - 1);
        state.replyNotHttp = std::memcmp(buffer, kStatusLineStart, compared) != 0;
    }
    state.replyBytes += count;
    if (count == 0) {
        state.timedOut = ownWait ? waitedOut : readWasSilent(context, std::chrono::steady_clock::now() - started);
    }
    return count;
}

int socketClose(soap* context) {
    kestrel::Exception::debug(kProxyDebug, "stdsoap2::tcp_disconnect starting");
    // A TLS close waits up to five seconds for the peer's own close; a server that let the read time
    // out will not send it, so the connection is dropped without the exchange.
    if (context->ssl != nullptr && stateOf(context).timedOut) {
        SSL_set_quiet_shutdown(context->ssl, 1);
    }
    const int result = stateOf(context).libraryClose(context);
    keepSession(context);
    return result;
}

int socketCloseSocket(soap* context, SOAP_SOCKET socket) {
    kestrel::Exception::debug(kSocketDebug, "stdsoap2::tcp_closesocket: closing socket 0x%X",
                              static_cast<unsigned int>(socket));
    TransportState& state = stateOf(context);
    // Let go before the close: a stop after it must not reach the number, which may be reused.
    if (state.stop != nullptr) {
        state.stop->detachSocket(socket);
    }
    if (socket == context->socket) {
        state.waitsInItsReads = false;
        state.heldHead.clear();
    }
    return state.libraryCloseSocket(context, socket);
}

// ---- The refusal of in-process calls: the server's service libraries do not exist here, and a
// call must never pass as an empty successful reply.

SOAP_SOCKET inProcessOpen(soap* context, const char*, const char*, int) {
    const std::string detail = "In-process service calls are not available: " + stateOf(context).dllName;
    // The fault keeps pointers: the detail is copied into the context.
    soap_set_receiver_error(context, "In-process service calls are not available", soap_strdup(context, detail.c_str()),
                            SOAP_SVR_FAULT);
    return SOAP_INVALID_SOCKET;
}

// ---- The HTTP client road

void failWith(soap* context, const char16_t* text, const char* fallback) {
    kestrel::NarrowString narrow;
    if (text != nullptr) {
        kestrel::util::ConvertStringtoUTF8(text, narrow, -1, false);
    }
    soap_set_receiver_error(context, "HTTP client error",
                            narrow.c_str() != nullptr ? soap_strdup(context, narrow.c_str()) : fallback, SOAP_TCP_ERROR);
}

// The library calls it for the request line and for every header; the client writes its own
// request line and connection headers, so only the message's own headers go on.
int dontWriteAnyHeaderAtAll(soap* context, const char* name, const char* value) {
    TransportState& state = stateOf(context);
    if (state.http == nullptr || name == nullptr) {
        return SOAP_OK;
    }
    const char* shown = value != nullptr ? value : "";
    auto is = [&](const char* header) { return startsNoCase(name, std::strlen(name), header) && std::strlen(name) == std::strlen(header); };
    if (is("Content-Type") || is("SOAPAction") || is("Content-Encoding") || is("Cookie")) {
        kestrel::Exception::debug(kProxyDebug, "DontWriteAnyHeaderAtAll: adding header %hs: %hs", name,
                                  is("Cookie") ? "***" : shown);
        state.http->AddExtraHeader(name, shown);
    } else if (is("Content-Length")) {
        kestrel::Exception::debug(kProxyDebug, "DontWriteAnyHeaderAtAll: Setting content-length from header %hs: %hs",
                                  name, shown);
        state.contentLength = static_cast<long long>(std::strtoull(shown, nullptr, 10));
    } else {
        kestrel::Exception::debug(kProxyDebug, "DontWriteAnyHeaderAtAll: skipping header %hs: %hs", name, shown);
    }
    return SOAP_OK;
}

SOAP_SOCKET httpOpen(soap* context, const char* endpoint, const char* host, int port) {
    TransportState& state = stateOf(context);
    kestrel::Exception::debug(kProxyDebug, "stdsoap2::tcp_connect: endpoint = %hs, host = %hs, port = %i", endpoint,
                              host, port);
    if (stopRequested(state)) {
        return refuseStoppedCall(context);
    }
    try {
        state.http->ClearExtraHeader();
        state.clientEndpoint = endpoint != nullptr ? endpoint : "";
        state.connected = false;
        state.contentLength = -1;
        state.chunkLeft = 0;
        state.chunkSizeLine = true;
        state.chunkEnded = false;
        state.chunkLine.clear();
        return kNoRealSocket;
    } catch (kestrel::Exception& e) {
        failWith(context, e.what(), "tcp connection failed in CHttp::OpenConnect()");
    } catch (...) {
        failWith(context, nullptr, "tcp connection failed in CHttp::OpenConnect()");
    }
    return SOAP_INVALID_SOCKET;
}

// Hands the body's bytes to the client, taking off the chunked framing the library wrote.
void writeBody(TransportState& state, const char* bytes, std::size_t length) {
    if (state.contentLength >= 0) {
        state.http->Write(bytes, static_cast<std::uint32_t>(length));
        return;
    }
    std::size_t i = 0;
    while (i < length && !state.chunkEnded) {
        if (state.chunkSizeLine) {
            const char c = bytes[i++];
            if (c == '\n') {
                // "\r\n" before a size line ends nothing; a size line ends the line it holds.
                std::string line;
                for (const char d : state.chunkLine) {
                    if (d != '\r') {
                        line += d;
                    }
                }
                state.chunkLine.clear();
                if (line.empty()) {
                    continue;
                }
                state.chunkLeft = std::strtoul(line.c_str(), nullptr, 16);
                state.chunkSizeLine = state.chunkLeft == 0;
                state.chunkEnded = state.chunkLeft == 0;
            } else {
                state.chunkLine += c;
            }
            continue;
        }
        const std::size_t n = std::min(state.chunkLeft, length - i);
        state.http->Write(bytes + i, static_cast<std::uint32_t>(n));
        i += n;
        state.chunkLeft -= n;
        state.chunkSizeLine = state.chunkLeft == 0;
    }
}

int httpSend(soap* context, const char* bytes, std::size_t length) {
    TransportState& state = stateOf(context);
    if (debugOn(kProxyDebug)) {
        trace(context, "stdsoap2::fsend: starting, sending %hs", bytes, length, -1, true);
    }
    try {
        if (!state.connected) {
            kestrel::WideString url;
            kestrel::util::ConvertUTF8toString(url, state.clientEndpoint.c_str(), -1, true, false);
            state.http->OpenConnect(url.c_str(), CHttp::VerbPost, state.contentLength, CHttp::FormRaw);
            state.connected = true;
            // A stop that came before the request was open found nothing to stop in the client.
            if (stopRequested(state)) {
                state.http->requestStop();
            }
        }
        writeBody(state, bytes, length);
        return SOAP_OK;
    } catch (kestrel::Exception& e) {
        failWith(context, e.what(), "tcp connection failed in CHttp::OpenConnect()");
    } catch (...) {
        failWith(context, nullptr, "tcp connection failed in CHttp::OpenConnect()");
    }
    return context->error;
}

// The receive start: the client reads the reply header; the library reads only the body.
int httpReceiveStart(soap* context) {
    TransportState& state = stateOf(context);
    context->fposthdr = &dontWriteAnyHeaderAtAll;
    context->socket = SOAP_INVALID_SOCKET;
    const unsigned int wait = context->recv_timeout > 0 ? static_cast<unsigned int>(context->recv_timeout) * 1000u
                                                        : kReplyHeaderWaitMs;
    kestrel::Exception::debug(kProxyDebug, "stdsoap2::CHttpRecv calling CheckResponseHeader(%u)", wait);
    try {
        const int response = state.http->CheckResponseHeader(wait, false);
        kestrel::Exception::debug(kProxyDebug, "stdsoap2::CHttpRecv CheckResponseHeader(%u): response = %i", wait,
                                  response);
        return context->error = SOAP_OK;
    } catch (kestrel::Exception& e) {
        failWith(context, e.what(), "Timeout waiting for response from server");
    } catch (...) {
        failWith(context, nullptr, "Timeout waiting for response from server");
    }
    return context->error;
}

std::size_t httpReceive(soap* context, char* buffer, std::size_t size) {
    TransportState& state = stateOf(context);
    try {
        const int count = state.http->Read(buffer, static_cast<std::uint32_t>(size));
        if (count > 0 && debugOn(kProxyDebug)) {
            trace(context, "stdsoap2::frecv: CHttp::Read returning %i: %hs", buffer, static_cast<std::size_t>(count),
                  count, false);
        }
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    } catch (kestrel::Exception& e) {
        failWith(context, e.what(), "Unable to read the answer");
    } catch (...) {
        failWith(context, nullptr, "Unable to read the answer");
    }
    return 0;
}

int httpClose(soap* context) {
    TransportState& state = stateOf(context);
    kestrel::Exception::debug(kProxyDebug, "stdsoap2::tcp_disconnect starting");
    kestrel::guardedCatch(u"stdsoap2", u"tcp_disconnect", [&] { state.http->Close(); });
    state.connected = false;
    state.contentLength = -1;
    state.clientEndpoint.clear();
    return SOAP_OK;
}

int noSocketToClose(soap*, SOAP_SOCKET) { return SOAP_OK; }

void setUpSocketRoad(soap* context, TransportState& state, bool keepAlive, bool compress) {
    kestrel::Exception::debug(kProxyDebug, "stdsoap2: soap_init3: ****** Not using CHttp ******");
    if (keepAlive) {
        soap_set_imode(context, SOAP_IO_KEEPALIVE);
        soap_set_omode(context, compress ? (SOAP_ENC_ZLIB | SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK)
                                         : (SOAP_IO_KEEPALIVE | SOAP_IO_STORE));
    } else if (compress) {
        soap_set_omode(context, SOAP_ENC_ZLIB | SOAP_IO_CHUNK);
    }
    state.libraryOpen = context->fopen;
    state.libraryClose = context->fclose;
    state.librarySend = context->fsend;
    state.libraryReceive = context->frecv;
    state.libraryCloseSocket = context->fclosesocket;
    context->fopen = &socketOpen;
    context->fclose = &socketClose;
    context->fsend = &socketSend;
    context->frecv = &socketReceive;
    context->fclosesocket = &socketCloseSocket;
    if (context->fpoll != nullptr) {
        state.libraryPoll = context->fpoll;
        context->fpoll = &keptConnectionServes;
    }
    // The server's certificate is checked against the default trust paths, and its name against
    // the endpoint's host; TLS is set up at the first TLS connection.
    context->ssl_flags = SOAP_SSL_DEFAULT | SOAP_SSL_CLIENT;
    state.libraryTlsSetUp = context->fsslauth;
    context->fsslauth = &tlsContextSetUp;
}

// A structure that compresses compresses here too: the call frame switches compression on only
// when it was off, so a context that started without it would never compress.
void setUpHttpRoad(soap* context, TransportState& state, bool compress) {
    kestrel::Exception::debug(kProxyDebug, "stdsoap2: soap_init3: setting up for CHttp usage");
    if (compress) {
        soap_set_omode(context, SOAP_ENC_ZLIB | SOAP_IO_CHUNK);
    }
    context->fposthdr = &dontWriteAnyHeaderAtAll;
    context->fopen = &httpOpen;
    context->fsend = &httpSend;
    context->fprepareinitrecv = &httpReceiveStart;
    context->frecv = &httpReceive;
    context->fclose = &httpClose;
    context->fclosesocket = &noSocketToClose;
    state.connected = false;
    if (timeouts().connectSeconds > 0) {
        state.http->SetConnectTimeout(static_cast<unsigned int>(timeouts().connectSeconds) * 1000u);
    }
}

}  // namespace

namespace Farwire2 {

soap* newTransportContext(bool inProcess, const char* dllName, bool keepAlive, bool compress, CHttp* http,
                          CallStop* stop) {
    ensureTlsInitialiser();
    ignoreBrokenPipes();
    readTimeouts();
    soap* context = soap_new();
    if (context == nullptr) {
        throw kestrel::Exception(kestrel::PlainText("soap_malloc failed"));
    }
    auto* state = new (std::nothrow) TransportState;
    if (state == nullptr || soap_register_plugin_arg(context, &createState, state) != SOAP_OK) {
        delete state;
        soap_free(context);
        throw kestrel::Exception(kestrel::PlainText("soap_malloc failed"));
    }
    prepareMessageContext(context);
    state->inProcess = inProcess;
    state->http = inProcess ? nullptr : http;
    state->stop = stop;
    if (dllName != nullptr) {
        state->dllName.assign(dllName, std::min<std::size_t>(std::strlen(dllName), 255));
    }
    context->connect_timeout = timeouts().connectSeconds;
    context->recv_timeout = timeouts().receiveSeconds;
    context->send_timeout = timeouts().receiveSeconds;
    if (inProcess) {
        context->fopen = &inProcessOpen;
    } else if (http != nullptr) {
        setUpHttpRoad(context, *state, compress);
    } else {
        setUpSocketRoad(context, *state, keepAlive, compress);
    }
    return context;
}

void deleteTransportContext(soap* context) {
    if (context == nullptr) {
        return;
    }
    if (const auto* state = static_cast<const TransportState*>(soap_lookup_plugin(context, kPluginId));
        state != nullptr && state->stop != nullptr && soap_valid_socket(context->socket)) {
        state->stop->detachSocket(context->socket);
    }
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}

int connectTimeoutSeconds() {
    readTimeouts();
    return timeouts().connectSeconds;
}

int receiveTimeoutSeconds() {
    readTimeouts();
    return timeouts().receiveSeconds;
}

bool failureIsFinal(const soap* context) {
    if (context == nullptr) {
        return false;
    }
    if (context->error == SOAP_SSL_ERROR) {
        return true;
    }
    const auto* state = static_cast<const TransportState*>(soap_lookup_plugin(const_cast<soap*>(context), kPluginId));
    return state != nullptr &&
           (state->timedOut || state->handshakeTimedOut || state->hostUnknown || stopRequested(*state));
}

void nameTransportFailure(soap* context) {
    if (context == nullptr) {
        return;
    }
    const auto* state = static_cast<const TransportState*>(soap_lookup_plugin(context, kPluginId));
    if (state != nullptr && stopRequested(*state)) {
        // Whatever the shut-down connection made of the call, it ended because it was stopped.
        soap_set_receiver_error(context, "Stopped", kStoppedNarrowText,
                                context->error != SOAP_OK ? context->error : SOAP_TCP_ERROR);
        *soap_faultcode(context) = "SOAP-ENV:Server";
        return;
    }
    if (state != nullptr && state->timedOut) {
        const std::string detail = std::string(kTimedOutNarrowText) + " " + std::to_string(context->recv_timeout) +
                                   " seconds: the request timed out";
        soap_set_receiver_error(context, "Timed out", soap_strdup(context, detail.c_str()), context->error);
        *soap_faultcode(context) = "SOAP-ENV:Server";
        return;
    }
    if (state != nullptr && state->handshakeTimedOut) {
        const std::string detail = std::string(kHandshakeTimedOutNarrowText) + " " +
                                   std::to_string(handshakeWaitSeconds(context)) + " seconds";
        soap_set_receiver_error(context, "Timed out", soap_strdup(context, detail.c_str()), context->error);
        *soap_faultcode(context) = "SOAP-ENV:Server";
        return;
    }
    if (state != nullptr && state->connectFailed && context->error == SOAP_TCP_ERROR) {
        const std::string detail = std::string(state->hostUnknown ? "The server's host name cannot be found"
                                                                  : "Unable to connect to the server") +
                                   (state->connectReason.empty() ? "" : ": " + state->connectReason);
        soap_set_receiver_error(context, "Connect failed", soap_strdup(context, detail.c_str()), context->error);
        *soap_faultcode(context) = "SOAP-ENV:Server";
        return;
    }
    const char* reason = nullptr;
    std::string status;
    switch (replyFaultOf(context)) {
        case ReplyFault::none:
            return;
        case ReplyFault::httpStatus:
            // The body of such an answer is the web server's page, which says nothing more.
            status = httpStatusText(context->error);
            reason = status.c_str();
            break;
        case ReplyFault::notHttp:
            reason = "The server did not answer with HTTP";
            break;
        case ReplyFault::cutOff:
            reason = "The server's reply was cut off";
            break;
        case ReplyFault::unexpected:
            reason = "The server's reply was not the expected message";
            break;
    }
    soap_set_receiver_error(context, "Unreadable reply", soap_strdup(context, reason), context->error);
    *soap_faultcode(context) = "SOAP-ENV:Server";
}

ReplyFault replyFaultOf(const soap* context) {
    if (context == nullptr || context->error == SOAP_OK) {
        return ReplyFault::none;
    }
    const auto* state = static_cast<const TransportState*>(soap_lookup_plugin(const_cast<soap*>(context), kPluginId));
    if (state != nullptr && state->replyNotHttp) {
        return ReplyFault::notHttp;
    }
    // A reply that ends before its message does, or whose body is no XML, the library names by its
    // HTTP status alone; a reply that ends within its header, by the end of input.
    if ((context->error >= 200 && context->error < 300) ||
        (context->error == SOAP_EOF && state != nullptr && state->replyBytes > 0)) {
        return ReplyFault::cutOff;
    }
    // The library names an answer under another HTTP status by the status.
    if (context->error >= 300 && context->error < 600) {
        return ReplyFault::httpStatus;
    }
    // Well-formed XML of another shape than the operation's answer, under a success status.
    const int error = context->error;
    const bool shapeError = error == SOAP_TAG_MISMATCH || error == SOAP_NO_TAG || error == SOAP_TYPE ||
                            error == SOAP_OCCURS || error == SOAP_NULL || error == SOAP_NAMESPACE;
    if (shapeError && context->status >= 200 && context->status < 300) {
        return ReplyFault::unexpected;
    }
    return ReplyFault::none;
}

void limitReceiveTimeout(soap* context, int seconds) {
    if (context == nullptr || seconds <= 0) {
        return;
    }
    if (context->recv_timeout <= 0 || context->recv_timeout > seconds) {
        context->recv_timeout = seconds;
        context->send_timeout = seconds;
    }
}

void forgetTlsClient() {
    TlsClient& client = tlsClient();
    std::lock_guard<std::mutex> guard(client.lock);
    SSL_CTX_free(std::exchange(client.context, nullptr));
    for (const auto& [server, session] : client.sessions) {
        SSL_SESSION_free(session);
    }
    client.sessions.clear();
}

void resetTransportTimeouts() {
    Timeouts& t = timeouts();
    std::lock_guard<std::mutex> guard(t.lock);
    t.read = false;
    t.connectSeconds = kDefaultConnectSeconds;
    t.receiveSeconds = kDefaultReceiveSeconds;
}

void maskTraceText(const char* bytes, std::size_t length, std::string& openSecret, std::string& out) {
    out.clear();
    std::size_t i = 0;
    auto hideTo = [&](const std::string& name) {
        // The text up to the element's end tag is hidden; an end beyond this piece is looked for in
        // the next one.
        const std::string view(bytes + i, length - i);
        std::size_t close = std::string::npos;
        for (std::size_t from = 0; (from = view.find("</", from)) != std::string::npos; from += 2) {
            if (elementName(view.c_str() + from + 2, view.size() - from - 2) == name) {
                close = from;
                break;
            }
        }
        out += "***";
        if (close == std::string::npos) {
            openSecret = name;
            i = length;
        } else {
            openSecret.clear();
            i += close;
        }
    };
    bool secretValuesNext = false;
    if (openSecret == kSecretValuesNext) {
        secretValuesNext = true;
        openSecret.clear();
    }
    if (!openSecret.empty()) {
        hideTo(openSecret);
    }
    while (i < length) {
        const bool lineStart = i == 0 || bytes[i - 1] == '\n';
        if (lineStart && (startsNoCase(bytes + i, length - i, "Cookie:") ||
                          startsNoCase(bytes + i, length - i, "Set-Cookie:") ||
                          startsNoCase(bytes + i, length - i, VLT_SessionHeader))) {
            while (i < length && bytes[i] != '\n') {
                ++i;
            }
            ++i;
            continue;
        }
        if (bytes[i] == '<' && i + 1 < length && bytes[i + 1] != '/') {
            const std::size_t tagEnd = std::string(bytes + i, length - i).find('>');
            const std::string name = elementName(bytes + i + 1, length - i - 1);
            const std::string tag = tagEnd == std::string::npos ? std::string(bytes + i, length - i)
                                                                : std::string(bytes + i, tagEnd + 1);
            if (name == "name" && tagEnd != std::string::npos) {
                const std::size_t textStart = i + tagEnd + 1;
                const std::size_t textEnd = std::string(bytes + textStart, length - textStart).find('<');
                secretValuesNext = textEnd != std::string::npos && isSecretParameter(bytes + textStart, textEnd);
            }
            if (isSecret(name, tag) || (secretValuesNext && name == "values")) {
                if (name == "values") {
                    secretValuesNext = false;
                }
                out += tag;
                i += tag.size();
                if (tagEnd == std::string::npos) {
                    out += "***";
                    openSecret = name;
                    return;
                }
                if (tag.size() >= 2 && tag[tag.size() - 2] == '/') {
                    continue;
                }
                hideTo(name);
                continue;
            }
        }
        out += bytes[i] == 0 ? ' ' : bytes[i];
        ++i;
    }
    if (secretValuesNext && openSecret.empty()) {
        openSecret = kSecretValuesNext;
    }
}

}  // namespace Farwire2
