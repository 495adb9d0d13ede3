// CSslSocket: TLS under the core socket's send, receive and readiness operations.
#include "zqSSL/SslSocket.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Unicode.h"
#include "zqSSL/SslInitializer.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"

// Carries a socket's send, receive and readiness calls over a TLS client connection; raw calls go
// straight to CSimpleSocket. A socket passes through three stages: context and connection object
// made at construction, the object bound to the descriptor (m_attached), and the handshake
// finished (m_connected). Non-raw sends, receives and writability checks go through
// internalAttachSSL, which takes up whichever stage is still open. Small sends gather in
// m_sendCache and leave when a send no longer fits or before a timed readability check. Failures
// are kept as text in m_lastError, and async calls answer AsyncResult_pending where the TLS
// library would have to wait.
KESTREL_DEFINE_CLASS(CSslSocket, kestrel::kSslSocketClassTag, CSimpleSocket)

namespace {

const char16_t* const kClass = u"CSslSocket";
const char* const kConnectPrefix = "Error connecting TLS/SSL object to server: ";
const char* const kAttachPrefix = "Error attaching TLS/SSL object to socket: ";
const char* const kObjectPrefix = "Error creating TLS/SSL object: ";
const char* const kContextPrefix = "Error creating TLS/SSL context: ";
const char* const kWritePrefix = "Error writing via TLS/SSL connection: ";
const char* const kReadPrefix = "Error reading via TLS/SSL connection: ";
// Where the bound of a blocking handshake can be changed, in milliseconds.
const char16_t* const kSettingsPath = u"Software\\Veltrane\\zqSSL";
const char16_t* const kHandshakeBoundName = u"HandshakeTimeoutMs";
// How long a blocking step waits before it asks the library again.
constexpr int kRetryMilliseconds = 10;

// The setting is read anew for each blocking handshake. It counts only as an integer from 1 to
// 2147483647, the range that survives the cast to int; 0, a negative number, 2147483648 or another
// type gives the built-in HandshakeBoundMilliseconds.
int handshakeBound() {
    try {
        zqSettingValue value;
        if (zqSettings::GetValue(kSettingsPath, kHandshakeBoundName, value) &&
            (value.type == zqSettingValue::Type::Int32 || value.type == zqSettingValue::Type::Int64) &&
            value.number > 0 && value.number <= 0x7FFFFFFF) {
            return static_cast<int>(value.number);
        }
    } catch (const kestrel::Exception&) {
        // An unreadable settings file has been reported by the store; the bound stays the built-in.
    }
    return CSslSocket::HandshakeBoundMilliseconds;
}

// Tells a numeric IPv4 or IPv6 address from a name, which decides how internalConnectSSL checks
// the certificate. The parsed bytes are thrown away; 16 is the size of the longer, IPv6, form.
bool isAddressLiteral(const std::string& host) {
    unsigned char address[16];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The library writes to the socket with write(), which raises SIGPIPE when the peer has gone; that
// would end the process. The signal is held back in this thread while the library writes, and one
// that was raised meanwhile is taken off before it is let through again.
class HeldBackSigpipe {
public:
    // Notes whether a SIGPIPE was already pending before the signal is blocked, so that the
    // destructor can tell a signal raised during the TLS call from an earlier one.
    HeldBackSigpipe() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~HeldBackSigpipe() {
        // A SIGPIPE pending from before is left for whoever handles it. Otherwise the signal has
        // to be consumed while it is still blocked: restoring the mask first would deliver it.
        if (!m_wasPending) {
            const timespec none{0, 0};
            // With a zero timeout sigtimedwait returns at once and sets errno when nothing is
            // pending. SetSystemError reads errno after this object is gone, so the value left by
            // the TLS call has to survive.
            const int saved = errno;
            while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
            }
            errno = saved;
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    HeldBackSigpipe(const HeldBackSigpipe&) = delete;
    HeldBackSigpipe& operator=(const HeldBackSigpipe&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

}  // namespace

CSslSocket::CSslSocket() : CSimpleSocket(true) { startup(); }

CSslSocket::CSslSocket(const CSslSocket&) : CountedObject(), iSimpleSocket(), CSimpleSocket(true) {
    throw kestrel::Exception(u"Cannot clone CSslSocket");
}

// The TLS shutdown writes to the descriptor, so it comes before closeSocket, and cleanup frees the
// objects last. By then DetachSSL has cleared m_connected, so the detach inside FreeSSLObject does
// not send a second shutdown.
CSslSocket::~CSslSocket() {
    kestrel::guardedDestructor(kClass, [this] {
        DetachSSL();
        CSimpleSocket::closeSocket();
        cleanup();
    });
}

// ---- Error recording

void CSslSocket::ResetErrors() {
    // m_errorsReset stays true until GetError or SetError records something. Nested calls
    // therefore pass through here cheaply, and the text of a failed operation stays readable until
    // the next operation starts.
    if (!m_errorsReset) {
        m_lastErrorCode = 0;
        m_lastError.clear();
        m_errorsReset = true;
    }
}

// The first error after a reset wins: once one is recorded, later calls return its text and ignore
// their own prefix. When CreateSSLContext fails inside CreateSSLObject, the second ReturnError
// thus changes nothing. The returned pointer belongs to m_lastError and is good until that string
// changes.
const char* CSslSocket::GetError(const char* prefix) {
    if (!m_errorsReset) {
        return m_lastError.c_str();
    }
    m_errorsReset = false;
    const unsigned long code = ERR_get_error();
    char text[4096];
    if (code != 0) {
        ERR_error_string_n(code, text, sizeof text);
    } else {
        std::strcpy(text, "No Error");
    }
    m_lastError = std::string(prefix) + text;
    return m_lastError.c_str();
}

// Replaces whatever text was recorded before, unlike GetError. The constant false lets a caller
// report the failure and return it in one statement.
bool CSslSocket::SetError(const char* prefix, const char* text) {
    m_lastError = std::string(prefix) + text;
    m_errorsReset = false;
    m_lastErrorCode = -1;
    return false;
}

// The library's reason when it queued one, else the system's (errno), else "I/O Error".
void CSslSocket::SetSystemError(const char* prefix) {
    // Taken first, because the library and string calls below may overwrite errno.
    const int systemError = errno;
    std::string text;
    if (!m_errorsReset) {
        text = m_lastError;
    } else if (ERR_peek_error() != 0) {
        text = GetError("");
    } else if (systemError != 0) {
        text = std::strerror(systemError);
    }
    if (text.empty()) {
        text = "I/O Error";
    }
    SetError(prefix, text.c_str());
}

bool CSslSocket::ReturnError(const char* prefix) {
    GetError(prefix);
    return false;
}

// With no TLS text stored the answer comes from CSimpleSocket, so failures of the plain socket are
// still reported.
int CSslSocket::getLastError(kestrel::WideString& text) const {
    if (m_lastError.empty()) {
        return CSimpleSocket::getLastError(text);
    }
    kestrel::util::ConvertUTF8toString(text, m_lastError.c_str(), -1, false, false);
    return m_lastErrorCode;
}

// ---- Context and connection object

void CSslSocket::startup() {
    kestrel::guarded(kClass, u"startup", [&] {
        ResetErrors();
        CSslInitializer::Initialize();
        if (!CreateSSLContext()) {
            throw kestrel::Exception(u"Error creating SSL Context: %hs", m_lastError.c_str());
        }
        if (!CreateSSLObject()) {
            throw kestrel::Exception(u"Error creating SSL Object: %hs", m_lastError.c_str());
        }
    });
}

bool CSslSocket::cleanup() {
    ResetErrors();
    FreeSSLObject();
    FreeSSLContext();
    return true;
}

bool CSslSocket::CreateSSLContext() {
    return kestrel::guarded(kClass, u"CreateSSLContext", [&] {
        ResetErrors();
        // An existing context is reused as it is, so changed settings take effect only after
        // FreeSSLContext; SetClientCertificate frees it for that reason.
        if (m_sslContext != nullptr) {
            return true;
        }
        m_sslContext = SSL_CTX_new(TLS_client_method());
        if (m_sslContext == nullptr) {
            return ReturnError(kContextPrefix);
        }
        std::int32_t allowSSLv3 = 0;
        // SSLv3 is switched off both when the parameter cannot be read and when it is 0. A nonzero
        // value only leaves the option unset; the TLS library may still refuse the protocol
        // through its own build or limits.
        if (!zqServerConfig::GetParameter(VLT_AllowSSLv3, allowSSLv3, 0, false) || allowSSLv3 == 0) {
            SSL_CTX_set_options(m_sslContext, SSL_OP_NO_SSLv3);
        }
        // The peer is always verified: against the default trust store, and (per connection) for the
        // host name of the connect.
        SSL_CTX_set_verify(m_sslContext, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(m_sslContext);
        // A client certificate is loaded only when both files are named. The chain goes first so
        // that the library can compare the private key with the certificate as the key is loaded.
        if (!m_certificateChainFile.empty() && !m_privateKeyFile.empty()) {
            if (SSL_CTX_use_certificate_chain_file(m_sslContext, m_certificateChainFile.c_str()) != 1) {
                GetError("Error loading client certificate into TLS/SSL context: ");
                throw kestrel::Exception(kestrel::PlainText(m_lastError.c_str()));
            }
            if (SSL_CTX_use_PrivateKey_file(m_sslContext, m_privateKeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
                GetError("Error loading client key into TLS/SSL context: ");
                throw kestrel::Exception(kestrel::PlainText(m_lastError.c_str()));
            }
        }
        return true;
    });
}

bool CSslSocket::FreeSSLContext() {
    ResetErrors();
    if (m_sslContext != nullptr) {
        // The connection object was made from this context and carries its settings, so it has to
        // go too; CreateSSLObject would otherwise keep the old one.
        FreeSSLObject();
        SSL_CTX_free(m_sslContext);
        m_sslContext = nullptr;
        m_peerClosed = false;
    }
    return true;
}

bool CSslSocket::CreateSSLObject() {
    ResetErrors();
    if (m_ssl != nullptr) {
        return true;
    }
    if (!CreateSSLContext()) {
        return ReturnError(kContextPrefix);
    }
    m_ssl = SSL_new(m_sslContext);
    if (m_ssl == nullptr) {
        return ReturnError(kObjectPrefix);
    }
    return true;
}

bool CSslSocket::FreeSSLObject() {
    ResetErrors();
    if (m_ssl != nullptr) {
        DetachSSL();
        SSL_free(m_ssl);
        m_ssl = nullptr;
        m_peerClosed = false;
    }
    return true;
}

// Ends the TLS session but keeps m_ssl and its context, so that the next attach can bind the same
// object to a new descriptor and start a fresh handshake.
bool CSslSocket::DetachSSL() {
    ResetErrors();
    if (m_ssl != nullptr) {
        // A close notification is sent only after a finished handshake. The first SSL_shutdown
        // returns 0 when ours is sent but the peer's has not been seen; the second call tries once
        // to read it, and its result is ignored.
        if (m_connected) {
            const HeldBackSigpipe heldBack;
            if (SSL_shutdown(m_ssl) == 0) {
                SSL_shutdown(m_ssl);
            }
        }
        SSL_clear(m_ssl);
        ERR_clear_error();
    }
    // m_peerClosed is not touched here: internalIsReadable sets it and then closes the socket, and
    // internalReceive still has to see it afterwards.
    m_attached = false;
    m_connected = false;
    m_handshakeStart = 0;
    return true;
}

// The files are read only while a context is built, so context and connection object are both
// thrown away and made again. A live TLS session is shut down on the way, and a file that cannot
// be loaded surfaces here as an exception.
void CSslSocket::SetClientCertificate(const char16_t* certificateChainFile, const char16_t* keyFile) {
    kestrel::guarded(kClass, u"SetClientCertificate", [&] {
        kestrel::NarrowString chain;
        kestrel::NarrowString key;
        kestrel::util::ConvertStringtoUTF8(certificateChainFile, chain, -1, false);
        kestrel::util::ConvertStringtoUTF8(keyFile, key, -1, false);
        m_certificateChainFile = chain.c_str() != nullptr ? chain.c_str() : "";
        m_privateKeyFile = key.c_str() != nullptr ? key.c_str() : "";
        FreeSSLObject();
        FreeSSLContext();
        CreateSSLContext();
        CreateSSLObject();
    });
}

// ---- Connecting

bool CSslSocket::RawConnectToHost(const kestrel::NarrowString& host, int port, int timeout) {
    return kestrel::guarded(kClass, u"RawConnectToHost", [&] {
        ResetErrors();
        DetachSSL();
        const bool connected = CSimpleSocket::connectToHost(host, port, timeout);
        // The name is kept only for a connection that came up. internalConnectSSL later sends it
        // as the server name and checks the certificate against it.
        if (connected) {
            m_hostName = host.c_str() != nullptr ? host.c_str() : "";
        }
        return connected;
    });
}

// Connects and completes the handshake in one call. After RawConnectToHost alone, TLS starts with
// AttachSSL or with the first non-raw send or receive.
bool CSslSocket::connectToHost(const kestrel::NarrowString& host, int port, int timeout) {
    return kestrel::guarded(kClass, u"connectToHost", [&] {
        if (!RawConnectToHost(host, port, timeout)) {
            return false;
        }
        return AttachSSL();
    });
}

kestrel::iSimpleSocket::AsyncResult CSslSocket::connectToHostAsync(bool async, const kestrel::NarrowString& host,
                                                                    int port, int timeout) {
    return kestrel::guarded(kClass, u"connectToHostAsync", [&] {
        ResetErrors();
        AsyncResult result = CSimpleSocket::connectToHostAsync(async, host, port, timeout);
        // Stored before AttachSSLAsync, because the handshake takes the server name from
        // m_hostName, and stored for a pending connect too, so that a later attach finds it.
        m_hostName = host.c_str() != nullptr ? host.c_str() : "";
        if (result == AsyncResult_true) {
            result = AttachSSLAsync(async);
        }
        return result;
    });
}

kestrel::iSimpleSocket::AsyncResult CSslSocket::RawConnectToHostAsync(bool async, const kestrel::NarrowString& host,
                                                                       int port, int timeout) {
    return kestrel::guarded(kClass, u"RawConnectToHostAsync", [&] {
        ResetErrors();
        m_hostName = host.c_str() != nullptr ? host.c_str() : "";
        return CSimpleSocket::connectToHostAsync(async, host, port, timeout);
    });
}

bool CSslSocket::AttachSSL() { return internalAttachSSL(false) == AsyncResult_true; }

kestrel::iSimpleSocket::AsyncResult CSslSocket::AttachSSLAsync(bool async) { return internalAttachSSL(async); }

void CSslSocket::closeSocket() {
    kestrel::guarded(kClass, u"closeSocket", [&] {
        // The close notification needs the open descriptor, so TLS is detached before the socket
        // closes.
        DetachSSL();
        CSimpleSocket::closeSocket();
    });
}

// Can be repeated after a pending result and goes on from the stage reached: m_attached keeps the
// binding from being done twice, and internalConnectSSL continues the handshake. Once both stages
// are done the call costs little, which lets sends and receives make it each time.
kestrel::iSimpleSocket::AsyncResult CSslSocket::internalAttachSSL(bool async) {
    return kestrel::guarded(kClass, u"AttachSSL", [&] {
        ResetErrors();
        if (!isValid()) {
            return AsyncResult_true;
        }
        if (!m_attached) {
            if (!CreateSSLObject()) {
                GetError(kObjectPrefix);
                return AsyncResult_false;
            }
            if (GetSocketHandle() == 0) {
                SetError(kAttachPrefix, "Socket not established");
                return AsyncResult_false;
            }
            bool writable = false;
            // The base version is named explicitly: this class's own internalIsWritable would call
            // internalAttachSSL again and recurse without end.
            const AsyncResult ready = CSimpleSocket::internalIsWritable(writable, 10000, true, async);
            if (ready != AsyncResult_true) {
                return ready;
            }
            if (!writable) {
                SetError(kAttachPrefix, "Socket not connected to a server");
                return AsyncResult_false;
            }
            if (SSL_set_fd(m_ssl, GetSocketHandle()) != 1) {
                GetError(kAttachPrefix);
                return AsyncResult_false;
            }
            // Bytes cached for an earlier connection must not go out on this one, so binding
            // empties the cache.
            m_sendCacheCount = 0;
            m_attached = true;
        }
        return internalConnectSSL(async);
    });
}

// Waits for the event the TLS library asked for: POLLIN after WANT_READ, POLLOUT after WANT_WRITE.
// This need not match the caller's direction, since a protocol message can make a write wait for
// input. False means that the time ran out or poll failed.
bool CSslSocket::waitForLibrary(int sslError, int timeout) {
    // There is no event to poll for in this case, so a fixed pause of 10 ms takes its place and
    // the caller tries again.
    if (sslError == SSL_ERROR_WANT_CONNECT) {
        ::poll(nullptr, 0, kRetryMilliseconds);
        return true;
    }
    pollfd entry{GetSocketHandle(), static_cast<short>(sslError == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeout);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

kestrel::iSimpleSocket::AsyncResult CSslSocket::internalConnectSSL(bool async) {
    return kestrel::guarded(kClass, u"ConnectSSL", [&] {
        if (m_connected) {
            return AsyncResult_true;
        }
        // True only before the handshake has begun, so a repeated async call does not set the name
        // again halfway through.
        if (SSL_in_before(m_ssl)) {
            if (isAddressLiteral(m_hostName)) {
                // An address is checked against the certificate's IP entries and is not sent as a
                // server name, which the protocol reserves for host names.
                X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_hostName.c_str());
            } else {
                // The name has two separate uses: the first call tells the server which host is
                // wanted, the second makes verification fail unless the certificate matches it.
                SSL_set_tlsext_host_name(m_ssl, m_hostName.c_str());
                SSL_set1_host(m_ssl, m_hostName.c_str());
            }
        }
        const int bound = async ? 0 : handshakeBound();
        const std::uint64_t start = kestrel::util::getMillisecondsUTC();
        for (;;) {
            int result = 0;
            {
                const HeldBackSigpipe heldBack;
                // SSL_get_error looks at the thread's error queue as well as at the result, so a
                // leftover entry would turn an ordinary WANT_READ into SSL_ERROR_SSL. errno is
                // zeroed so that SetSystemError does not report an old system error.
                ERR_clear_error();
                errno = 0;
                result = SSL_connect(m_ssl);
            }
            if (result == 1) {
                break;
            }
            const int error = SSL_get_error(m_ssl, result);
            switch (error) {
                case SSL_ERROR_SSL: GetError(kConnectPrefix); return AsyncResult_false;
                case SSL_ERROR_WANT_READ:
                case SSL_ERROR_WANT_WRITE:
                case SSL_ERROR_WANT_CONNECT: {
                    if (async) {
                        return AsyncResult_pending;
                    }
                    const std::uint64_t used = kestrel::util::getMillisecondsUTC() - start;
                    // The bound covers the whole handshake, not a single wait. With a bound of
                    // 3000, a check at 2995 ms waits up to 10 ms more and tries again; if the
                    // library is still not done, the check at 3005 ms gives up.
                    if (used >= static_cast<std::uint64_t>(bound)) {
                        const std::string reason =
                            "the handshake did not complete within " + std::to_string(bound) + " ms";
                        SetError(kConnectPrefix, reason.c_str());
                        return AsyncResult_false;
                    }
                    // The result is ignored: ready or not, the next SSL_connect decides, and the
                    // short wait lets the bound be checked often.
                    waitForLibrary(error, kRetryMilliseconds);
                    break;
                }
                case SSL_ERROR_SYSCALL: SetSystemError(kConnectPrefix); return AsyncResult_false;
                default: SetError(kConnectPrefix, "Unknown Error"); return AsyncResult_false;
            }
        }
        m_connected = true;
        return AsyncResult_true;
    });
}

// ---- Sending

kestrel::iSimpleSocket::AsyncResult CSslSocket::internalSend(const char* data, int length, bool raw, bool async,
                                                              int timeout) {
    if (raw) {
        return CSimpleSocket::internalSend(data, length, raw, async, timeout);
    }
    return kestrel::guarded(kClass, u"internalSend", [&] {
        const AsyncResult attached = internalAttachSSL(async);
        if (attached != AsyncResult_true) {
            if (async) {
                return attached;
            }
            throw kestrel::Exception(u"%hs", m_lastError.c_str());
        }
        if (length < 0) {
            throw kestrel::Exception(u"Invalid buffer size, buffer size less than zero");
        }
        // Length 0 asks for a flush; other data is cached only if at least one byte stays free
        // after it. With 100 bytes free, 99 are copied and 100 go past the cache. Cached bytes are
        // written first, so that the stream keeps its order.
        if (length == 0 || length >= MaximumSendCacheSize - m_sendCacheCount) {
            if (m_sendCacheCount > 0) {
                const AsyncResult flushed =
                    internalSendToSocket(m_sendCache, static_cast<std::size_t>(m_sendCacheCount), async, timeout);
                // m_sendCacheCount is still unchanged here, so a flush repeated with length 0
                // after a pending result offers the same buffer and count again, as SSL_write
                // demands of a retry.
                if (flushed != AsyncResult_true) {
                    return flushed;
                }
            }
            m_sendCacheCount = 0;
            if (length > 0) {
                return internalSendToSocket(reinterpret_cast<const unsigned char*>(data),
                                            static_cast<std::size_t>(length), async, timeout);
            }
            return AsyncResult_true;
        }
        // Success here means only that the bytes are held; an error in writing them shows up in
        // the later call that flushes the cache.
        std::memcpy(m_sendCache + m_sendCacheCount, data, static_cast<std::size_t>(length));
        m_sendCacheCount += length;
        return AsyncResult_true;
    });
}

kestrel::iSimpleSocket::AsyncResult CSslSocket::internalSendToSocket(const unsigned char* bytes, std::size_t count,
                                                                      bool async, int timeout) {
    bool writable = false;
    // This goes through the class's own override, which completes attach and handshake first if
    // they are still open.
    const AsyncResult ready = internalIsWritable(writable, timeout, false, async);
    if (ready != AsyncResult_true) {
        return ready;
    }
    if (!writable) {
        return AsyncResult_false;
    }
    for (;;) {
        int result = 0;
        {
            const HeldBackSigpipe heldBack;
            ERR_clear_error();
            errno = 0;
            // Partial writes are not switched on for this context, so a positive result means that
            // the whole count was taken and no remainder has to be sent.
            result = SSL_write(m_ssl, bytes, static_cast<int>(count));
        }
        if (result > 0) {
            LogBytes(reinterpret_cast<const char*>(bytes), result, 3);
            return AsyncResult_true;
        }
        const int error = SSL_get_error(m_ssl, result);
        switch (error) {
            case SSL_ERROR_SSL: GetError(kWritePrefix); return AsyncResult_false;
            case SSL_ERROR_WANT_READ:
            case SSL_ERROR_WANT_WRITE:
            case SSL_ERROR_WANT_CONNECT:
                if (async) {
                    return AsyncResult_pending;
                }
                if (!waitForLibrary(error, timeout)) {
                    SetSystemError(kWritePrefix);
                    return AsyncResult_false;
                }
                break;
            case SSL_ERROR_SYSCALL: SetSystemError(kWritePrefix); return AsyncResult_false;
            default: SetError(kWritePrefix, "Unknown Error"); return AsyncResult_false;
        }
    }
}

// ---- Receiving and readiness

kestrel::iSimpleSocket::AsyncResult CSslSocket::internalReceive(char* buffer, int length, bool raw, bool async,
                                                                 int timeout, int& received) {
    if (raw) {
        return CSimpleSocket::internalReceive(buffer, length, raw, async, timeout, received);
    }
    return kestrel::guarded(kClass, u"internalReceive", [&] {
        // From here on, zero received together with AsyncResult_true is a regular answer: nothing
        // became readable in time, or the stream ended.
        received = 0;
        if (length < 1) {
            throw kestrel::Exception(u"Invalid Buffer Length: %i", length);
        }
        const AsyncResult attached = internalAttachSSL(async);
        if (attached != AsyncResult_true) {
            // An async caller gets a pending or failed attach as a result; a blocking caller gets
            // the recorded error as an exception.
            if (async) {
                return attached;
            }
            throw kestrel::Exception(u"%hs", m_lastError.c_str());
        }
        bool readable = false;
        const AsyncResult ready = internalIsReadable(readable, timeout, false, async);
        if (ready == AsyncResult_false && m_peerClosed) {
            // The readiness check met the peer's close notification: for a receive that is the end
            // of the stream, as when the read itself meets it, not a failure.
            return AsyncResult_true;
        }
        if (ready != AsyncResult_true) {
            return ready;
        }
        if (!readable) {
            return AsyncResult_true;
        }
        for (;;) {
            int result = 0;
            {
                const HeldBackSigpipe heldBack;
                ERR_clear_error();
                errno = 0;
                result = SSL_read(m_ssl, buffer, length);
            }
            if (result > 0) {
                LogBytes(buffer, result, 2);
                received = result;
                return AsyncResult_true;
            }
            const int error = SSL_get_error(m_ssl, result);
            switch (error) {
                case SSL_ERROR_SSL: GetError(kReadPrefix); return AsyncResult_false;
                case SSL_ERROR_ZERO_RETURN:
                    m_peerClosed = true;
                    // Closing also answers with this side's close notification, since DetachSSL
                    // finds m_connected still true.
                    closeSocket();
                    received = 0;
                    return AsyncResult_true;
                case SSL_ERROR_WANT_READ:
                case SSL_ERROR_WANT_WRITE:
                case SSL_ERROR_WANT_CONNECT:
                    if (async) {
                        return AsyncResult_pending;
                    }
                    if (waitForLibrary(error, timeout)) {
                        break;
                    }
                    [[fallthrough]];
                case SSL_ERROR_SYSCALL:
                    if (ERR_peek_error() == 0) {
                        // The end of the stream without a close notification.
                        m_peerClosed = true;
                        received = 0;
                        return AsyncResult_true;
                    }
                    SetSystemError(kReadPrefix);
                    return AsyncResult_false;
                default: SetError(kReadPrefix, "Unknown Error"); return AsyncResult_false;
            }
        }
    });
}

kestrel::iSimpleSocket::AsyncResult CSslSocket::internalIsReadable(bool& bReadable, int pTimeout, bool raw,
                                                                    bool async) {
    if (raw) {
        return CSimpleSocket::internalIsReadable(bReadable, pTimeout, raw, async);
    }
    return kestrel::guarded(kClass, u"internalIsReadable", [&] {
        // The peer may be waiting for what is still in m_sendCache, so a check that is prepared to
        // wait sends it first. A check with timeout 0 leaves the cache alone.
        if (pTimeout > 0) {
            const AsyncResult flushed = internalSend(nullptr, 0, false, async, pTimeout);
            if (flushed != AsyncResult_true) {
                return flushed;
            }
        }
        if (HasBufferedBytes()) {
            bReadable = true;
            return AsyncResult_true;
        }
        // Bytes the library has already decrypted no longer show on the descriptor, so polling
        // could wait for data that is already here.
        if (m_ssl != nullptr && SSL_pending(m_ssl) > 0) {
            m_peerClosed = false;
            bReadable = true;
            return AsyncResult_true;
        }
        if (m_ssl != nullptr && m_peerClosed) {
            bReadable = false;
            return AsyncResult_true;
        }
        const char16_t* const target = VLT_CreateSocketDebugTarget;
        kestrel::Exception::debug(target,
                                  u"CSslSocket::internalIsReadable: bytesPending = 0, pTimeout = %i checking if socket "
                                  u"needs renegotiating",
                                  pTimeout);
        const std::uint64_t start = pTimeout != 0 ? kestrel::util::getMillisecondsUTC() : 0;
        // Gives what is left of pTimeout since start. With pTimeout 500 and 120 ms gone it returns
        // 380; at 500 ms or later it returns 0, which ends the loop. A pTimeout of 0 returns 0
        // without reading the clock.
        auto remainingTime = [&] {
            if (pTimeout == 0) {
                return 0;
            }
            const std::uint64_t used = kestrel::util::getMillisecondsUTC() - start;
            return used >= static_cast<std::uint64_t>(pTimeout) ? 0 : pTimeout - static_cast<int>(used);
        };
        int remaining = remainingTime();
        kestrel::Exception::debug(target,
                                  u"CSslSocket::internalIsReadable: calling CSimpleSocket::internalIsReadable, pTimeout "
                                  u"= %i, remainingTimeout = %i",
                                  pTimeout, remaining);
        // A readable descriptor does not yet mean application data: a session ticket or other
        // protocol message wakes it too. Each round therefore polls, lets the library process what
        // came in, and polls again with the time left. The body runs at least once, so timeout 0
        // is a single look.
        do {
            const AsyncResult result = CSimpleSocket::internalIsReadable(bReadable, remaining, false, async);
            if (result != AsyncResult_true) {
                kestrel::Exception::debug(target,
                                          u"CSslSocket::internalIsReadable: CSimpleSocket::internalIsReadable did not "
                                          u"return AsyncResult_true, returning %i",
                                          static_cast<int>(result));
                return result;
            }
            if (bReadable) {
                kestrel::Exception::debug(target,
                                          u"CSslSocket::internalIsReadable: underlying socket is readable, calling "
                                          u"SSL_peek_ex");
                char byte = 0;
                std::size_t peeked = 0;
                int sslResult = 0;
                {
                    const HeldBackSigpipe heldBack;
                    ERR_clear_error();
                    // Peeking makes the library read and process records but leaves the
                    // application byte in place for the SSL_read that follows.
                    sslResult = SSL_peek_ex(m_ssl, &byte, 1, &peeked);
                }
                if (sslResult == 1 && peeked > 0) {
                    kestrel::Exception::debug(target,
                                              u"CSslSocket::internalIsReadable: found data, sslResult = %i, setting "
                                              u"bReadable = TRUE",
                                              sslResult);
                    bReadable = true;
                    return AsyncResult_true;
                }
                kestrel::Exception::debug(target,
                                          u"CSslSocket::internalIsReadable: did NOT find data, calling SSL_get_error");
                const int error = SSL_get_error(m_ssl, sslResult);
                if (error == SSL_ERROR_ZERO_RETURN) {
                    kestrel::Exception::debug(target,
                                              u"CSslSocket::internalIsReadable: SSL_get_error = SSL_ERROR_ZERO_RETURN, "
                                              u"****CLOSING SOCKET****");
                    bReadable = true;
                    // internalReceive takes AsyncResult_false with this flag set as the end of the
                    // stream; without the flag it would pass the result on as a failure.
                    m_peerClosed = true;
                    closeSocket();
                    return AsyncResult_false;
                }
                if (error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL) {
                    // The stream ended or broke: the receive that follows reports it.
                    bReadable = true;
                    return AsyncResult_true;
                }
                // What came in held no application data, so the answer goes back to not readable
                // unless a later round finds some.
                bReadable = false;
                ERR_clear_error();
            }
            if (pTimeout == 0) {
                break;
            }
            remaining = remainingTime();
            kestrel::Exception::debug(target,
                                      u"CSslSocket::internalIsReadable: calling CSimpleSocket::internalIsReadable, "
                                      u"pTimeout = %i, remainingTimeout = %i",
                                      pTimeout, remaining);
        } while (remaining > 0);
        return AsyncResult_true;
    });
}

// For a non-raw call, writable means that TLS is ready too, so the handshake is completed before
// the socket is asked. The flag is cleared first so that an early return does not leave the
// caller's old value in it.
kestrel::iSimpleSocket::AsyncResult CSslSocket::internalIsWritable(bool& writable, int timeout, bool raw, bool async) {
    writable = false;
    if (!raw) {
        const AsyncResult attached = internalAttachSSL(async);
        if (attached != AsyncResult_true) {
            return attached;
        }
    }
    return CSimpleSocket::internalIsWritable(writable, timeout, raw, async);
}
