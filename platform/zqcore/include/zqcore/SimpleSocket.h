// CSimpleSocket: the plain TCP client socket of the core services, and the base of the TLS socket.
#pragma once

#include <cstdint>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/iSocket.h"

// A POSIX stream socket, always non-blocking underneath: every wait is a poll with a time-out in
// milliseconds. The two integers of the connect operations are the port and the connect time-out
// (0 or less: 30000 ms). The send, receive and readiness operations run through the internal layer
// below, with `raw` false for the ordinary operations and true for the Raw ones: a derived socket
// (TLS) places itself under the ordinary ones by overriding that layer.
//
// Receives: without a delimiter, one receive gives what arrived (at most the size) once the socket
// is readable within the time-out, 0 when nothing came or the peer closed, -1 on failure. With a
// delimiter text, bytes are gathered until the delimiter has arrived (the bytes after it wait in the
// socket's own receive buffer for the next receive), the size is reached, the time-out ends or the
// peer closes. The NarrowString forms read at most 65536 bytes per call.
//
// The first bool of the asynchronous operations chooses asynchronous mode: a wait that would block
// answers AsyncResult_pending, and the same call continues the operation. False runs them as the
// blocking operations do.
//
// Failures of the system calls are kept as their errno (getLastErrorCode) and text (getLastError).
// The byte log writes only counts, never content, to the debug target "CreateSocketDebug".
// Copying throws "Cannot clone CSimpleSocket".
class CSimpleSocket : public virtual kestrel::iSimpleSocket {
    KESTREL_CLASS(CSimpleSocket, kestrel::kNoPool)

    // noDelay switches the stream's write coalescing (Nagle) off on connect: for a caller that
    // gathers its small writes itself, as the TLS socket does.
    explicit CSimpleSocket(bool noDelay = false);
    CSimpleSocket(const CSimpleSocket& other);
    CSimpleSocket& operator=(const CSimpleSocket&) = delete;
    ~CSimpleSocket() override;

    bool testConnectToHost(const char* host, int port, int timeout) override;
    bool connectToHost(const kestrel::NarrowString& host, int port, int timeout) override;
    bool sendSocket(const char* data, int length, int timeout) override;
    int receiveSocket(kestrel::NarrowString& received, int timeout, int size, const char* delimiter) override;
    int receiveSocket(kestrel::NarrowString& received, const char* delimiter) override;
    int receiveSocket(char* buffer, int size, int timeout, const char* delimiter) override;
    bool isReadable(bool& readable, int timeout) override;
    bool isWritable(bool& writable, int timeout) override;
    bool isValid() const override;
    void closeSocket() override;
    std::int32_t getLastErrorCode() const override;
    int getLastError(kestrel::WideString& text) const override;
    void setLogging(kestrel::iContext* context, const char16_t* name) override;
    // The plain socket has nothing beneath it: the Raw connect is the connect, and there is no TLS
    // to attach or to give a certificate.
    bool RawConnectToHost(const kestrel::NarrowString& host, int port, int timeout) override;
    bool AttachSSL() override { return true; }
    int receiveRawSocket(char* buffer, int size, int timeout, const char* delimiter) override;
    bool sendRawSocket(const char* data, int length, int timeout) override;
    void SetClientCertificate(const char16_t*, const char16_t*) override {}
    AsyncResult connectToHostAsync(bool async, const kestrel::NarrowString& host, int port, int timeout) override;
    AsyncResult isReadableAsync(bool async, bool& readable, bool, int timeout) override;
    AsyncResult isWritableAsync(bool async, bool& writable, bool, int timeout) override;
    AsyncResult sendSocketAsync(bool async, const char* data, int length, int timeout) override;
    AsyncResult receiveSocketAsync(bool async, char* buffer, int size, int& received, int timeout,
                                   const char* delimiter) override;
    AsyncResult RawConnectToHostAsync(bool async, const kestrel::NarrowString& host, int port, int timeout) override;
    AsyncResult AttachSSLAsync(bool) override { return AsyncResult_true; }
    AsyncResult receiveRawSocketAsync(bool async, char* buffer, int size, int& received, int timeout,
                                      const char* delimiter) override;
    AsyncResult sendRawSocketAsync(bool async, const char* data, int length, int timeout) override;

protected:
    // The internal layer. In asynchronous mode a wait that would block answers AsyncResult_pending.
    virtual AsyncResult internalIsWritable(bool& writable, int timeout, bool raw, bool async);
    virtual AsyncResult internalIsReadable(bool& readable, int timeout, bool raw, bool async);
    virtual AsyncResult internalReceive(char* buffer, int length, bool raw, bool async, int timeout, int& received);
    // Writes all bytes, waiting up to the time-out for room each time the stream is full.
    virtual AsyncResult internalSend(const char* data, int length, bool raw, bool async, int timeout);
    virtual AsyncResult internalConnectToHost(const char* host, int port, int timeout, bool async);
    // The descriptor; 0 when no socket is established.
    virtual int GetSocketHandle() const;

    // Whether the socket's own receive buffer holds bytes that a delimited receive left.
    bool HasBufferedBytes() const { return !m_buffer.empty(); }
    // direction: 2 received, 3 sent.
    void LogBytes(const char* bytes, int count, int direction);
    // Records errno (or the given code) as the last failure.
    void RecordError(int code);

private:
    AsyncResult receiveInto(std::string& out, int size, int timeout, const char* delimiter, bool raw, bool async);
    int receiveToBuffer(char* buffer, int size, int timeout, const char* delimiter, bool raw);

    int m_fd = -1;
    bool m_noDelay;
    bool m_connecting = false;
    int m_errorCode = 0;
    std::string m_buffer;
    kestrel::WideString m_logName;
};
