// kestrel::iSimpleSocket: a client socket with plain and TLS connections, in synchronous and
// asynchronous form.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

namespace kestrel {

struct iContext;

// The class tag of the cryptographic library's TLS socket.
inline constexpr char kSslSocketClassTag[] = "Veltrane.SslSocket.1";

// The Raw operations work on the plain connection beneath TLS: RawConnectToHost connects without
// TLS and AttachSSL then starts TLS over that connection.
//
// The first bool of each asynchronous operation tells whether the call starts the operation (true)
// or continues one that answered AsyncResult_pending.
struct iSimpleSocket : public virtual CountedObject {
    VLT_INTERFACE(iSimpleSocket)

    enum AsyncResult {
        AsyncResult_true = 0,     // done
        AsyncResult_false = 1,    // failed
        AsyncResult_pending = 2,  // would block: call the same operation again
    };

    virtual bool testConnectToHost(const char* host, int port, int) = 0;
    virtual bool connectToHost(const NarrowString& host, int port, int) = 0;
    virtual bool sendSocket(const char* data, int length, int) = 0;
    virtual int receiveSocket(NarrowString& received, int, int, const char*) = 0;
    virtual int receiveSocket(NarrowString& received, const char*) = 0;
    virtual int receiveSocket(char* buffer, int size, int, const char*) = 0;
    virtual bool isReadable(bool& readable, int timeout) = 0;
    virtual bool isWritable(bool& writable, int timeout) = 0;
    virtual bool isValid() const = 0;
    virtual void closeSocket() = 0;
    virtual std::int32_t getLastErrorCode() const = 0;
    virtual int getLastError(WideString& text) const = 0;
    virtual void setLogging(iContext* context, const char16_t*) = 0;
    virtual bool RawConnectToHost(const NarrowString& host, int port, int) = 0;
    virtual bool AttachSSL() = 0;
    virtual int receiveRawSocket(char* buffer, int size, int, const char*) = 0;
    virtual bool sendRawSocket(const char* data, int length, int) = 0;
    virtual void SetClientCertificate(const char16_t* certificateChainFile, const char16_t* keyFile) = 0;
    virtual AsyncResult connectToHostAsync(bool start, const NarrowString& host, int port, int) = 0;
    virtual AsyncResult isReadableAsync(bool start, bool& readable, bool, int timeout) = 0;
    virtual AsyncResult isWritableAsync(bool start, bool& writable, bool, int timeout) = 0;
    virtual AsyncResult sendSocketAsync(bool start, const char* data, int length, int) = 0;
    virtual AsyncResult receiveSocketAsync(bool start, char* buffer, int size, int& received, int,
                                           const char*) = 0;
    virtual AsyncResult RawConnectToHostAsync(bool start, const NarrowString& host, int port, int) = 0;
    virtual AsyncResult AttachSSLAsync(bool start) = 0;
    virtual AsyncResult receiveRawSocketAsync(bool start, char* buffer, int size, int& received, int,
                                              const char*) = 0;
    virtual AsyncResult sendRawSocketAsync(bool start, const char* data, int length, int) = 0;
};

}  // namespace kestrel
