// The bytes of one connection, plain or through TLS, every wait bounded by a time limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace standin {

class Channel {
public:
    virtual ~Channel() = default;
    // Up to size bytes; 0 at the end, after the time limit or on an error.
    virtual std::size_t receive(char* buffer, std::size_t size) = 0;
    // All of the bytes; false when the peer has gone.
    virtual bool sendAll(const std::string& bytes) = 0;
    // Ends what this side sends as a closing server does: TLS with its close notice, plain TCP with
    // its end. The connection itself stays open until its owner closes it, so that a client sees
    // the close before the connection goes.
    virtual void endSending() = 0;
};

// The plain connection; the channel does not own it.
std::unique_ptr<Channel> plainChannel(int socket, std::chrono::milliseconds limit);

// TLS over the connection, its handshake done; nothing when the handshake fails or takes too long.
std::unique_ptr<Channel> tlsChannel(int socket, SSL_CTX* context, std::chrono::milliseconds limit);

}  // namespace standin
