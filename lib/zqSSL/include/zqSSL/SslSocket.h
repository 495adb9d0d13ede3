// CSslSocket: the TLS client socket, the core plain socket with TLS under its ordinary operations.
#pragma once

#include <openssl/types.h>

#include <string>

#include "kestrel/Class.h"
#include "zqcore/SimpleSocket.h"

// Made by its tag kestrel::kSslSocketClassTag only. The ordinary send, receive and readiness operations
// run over TLS (attaching and completing the handshake first when needed); the Raw ones bypass it.
// The server's certificate chain must verify against the default trust store (SSL_CERT_FILE and
// SSL_CERT_DIR name another) and be issued for the host name of the connect, which is also sent for
// server name indication; there is no way to switch the verification off. A blocking handshake
// gives up after HandshakeBoundMilliseconds (the setting "HandshakeTimeoutMs" of the key
// "Software\Veltrane\zqSSL" replaces the bound when it holds a number above 0), reported as any
// other handshake failure. Small writes gather in a 16384-byte cache that leaves in one TLS write on
// a send of length 0, when a write does not fit, and before a wait for readability with a positive
// time-out. A failure is recorded as a text ("Error connecting TLS/SSL object to server: " and the
// reason, ...) that getLastError returns with -1. Copying throws "Cannot clone CSslSocket".
class CSslSocket final : public CSimpleSocket {
    KESTREL_CLASS(CSslSocket, kestrel::kNoPool)

    static constexpr int MaximumSendCacheSize = 16384;
    static constexpr int HandshakeBoundMilliseconds = 30000;

    CSslSocket();
    CSslSocket(const CSslSocket& other);
    CSslSocket& operator=(const CSslSocket&) = delete;
    ~CSslSocket() override;

    bool connectToHost(const kestrel::NarrowString& host, int port, int timeout) override;
    void closeSocket() override;
    int getLastError(kestrel::WideString& text) const override;
    bool RawConnectToHost(const kestrel::NarrowString& host, int port, int timeout) override;
    bool AttachSSL() override;
    // PEM files of a client certificate chain and its key; both must be named for either to load.
    // Takes effect at the next attach: an attached connection is ended first.
    void SetClientCertificate(const char16_t* certificateChainFile, const char16_t* keyFile) override;
    AsyncResult connectToHostAsync(bool async, const kestrel::NarrowString& host, int port, int timeout) override;
    AsyncResult RawConnectToHostAsync(bool async, const kestrel::NarrowString& host, int port, int timeout) override;
    AsyncResult AttachSSLAsync(bool async) override;

protected:
    virtual AsyncResult internalAttachSSL(bool async);
    virtual AsyncResult internalConnectSSL(bool async);

    AsyncResult internalIsWritable(bool& writable, int timeout, bool raw, bool async) override;
    AsyncResult internalIsReadable(bool& bReadable, int pTimeout, bool raw, bool async) override;
    AsyncResult internalReceive(char* buffer, int length, bool raw, bool async, int timeout, int& received) override;
    AsyncResult internalSend(const char* data, int length, bool raw, bool async, int timeout) override;

private:
    void startup();
    bool cleanup();
    bool CreateSSLContext();
    bool FreeSSLContext();
    bool CreateSSLObject();
    bool FreeSSLObject();
    bool DetachSSL();
    AsyncResult internalSendToSocket(const unsigned char* bytes, std::size_t count, bool async, int timeout);
    // The recordings of a failure: the library's oldest queued error, a fixed text, or the system's.
    const char* GetError(const char* prefix);
    bool SetError(const char* prefix, const char* text);
    void SetSystemError(const char* prefix);
    bool ReturnError(const char* prefix);
    void ResetErrors();
    // Waits up to the time-out for the direction the library wants; false when it did not come.
    bool waitForLibrary(int sslError, int timeout);

    SSL_CTX* m_sslContext = nullptr;
    SSL* m_ssl = nullptr;
    bool m_attached = false;
    bool m_connected = false;
    bool m_peerClosed = false;
    int m_lastErrorCode = 0;
    std::string m_lastError;
    bool m_errorsReset = true;
    unsigned char m_sendCache[MaximumSendCacheSize];
    int m_sendCacheCount = 0;
    std::string m_certificateChainFile;
    std::string m_privateKeyFile;
    std::string m_hostName;
    // When the handshake of a blocking attach began; 0 outside one.
    std::uint64_t m_handshakeStart = 0;
};
