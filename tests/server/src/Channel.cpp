/*
 * Carries the bytes of one accepted connection, over the bare socket or through an OpenSSL
 * session, behind the same interface. A read first polls the socket for up to the limit, so end of
 * stream, error and timeout all come back as 0 bytes. The TLS factory finishes the handshake
 * before it hands out a channel, which then owns the SSL object, while neither kind closes the
 * socket.
 */
#include "Channel.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace standin {

namespace {

bool readable(int socket, std::chrono::milliseconds limit) {
    pollfd waiting{socket, POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(limit.count())) > 0;
}

class Plain : public Channel {
public:
    Plain(int socket, std::chrono::milliseconds limit) : m_socket(socket), m_limit(limit) {}
    std::size_t receive(char* buffer, std::size_t size) override {
        if (!readable(m_socket, m_limit)) {
            return 0;
        }
        const ssize_t n = ::recv(m_socket, buffer, size, 0);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    bool sendAll(const std::string& bytes) override {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // One send may take just part of the bytes, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE could
            // end the process.
            const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    void endSending() override { ::shutdown(m_socket, SHUT_WR); }

private:
    int m_socket;
    std::chrono::milliseconds m_limit;
};

class Tls : public Channel {
public:
    Tls(int socket, SSL* ssl, std::chrono::milliseconds limit) : m_socket(socket), m_ssl(ssl), m_limit(limit) {}
    ~Tls() override {
        endSending();
        SSL_free(m_ssl);
    }
    std::size_t receive(char* buffer, std::size_t size) override {
        // OpenSSL may hold decrypted bytes of a record it has already read. Poll cannot see those,
        // so waiting on the socket first could time out with data at hand.
        if (SSL_pending(m_ssl) == 0 && !readable(m_socket, m_limit)) {
            return 0;
        }
        std::size_t n = 0;
        return SSL_read_ex(m_ssl, buffer, size, &n) == 1 ? n : 0;
    }
    bool sendAll(const std::string& bytes) override {
        std::size_t n = 0;
        return bytes.empty() || SSL_write_ex(m_ssl, bytes.data(), bytes.size(), &n) == 1;
    }
    // The close notice once: a second shutdown would wait for the client's own notice.
    void endSending() override {
        if (!m_ended) {
            m_ended = true;
            SSL_shutdown(m_ssl);
        }
    }

private:
    int m_socket;
    SSL* m_ssl;
    std::chrono::milliseconds m_limit;
    bool m_ended = false;
};

}  // namespace

std::unique_ptr<Channel> plainChannel(int socket, std::chrono::milliseconds limit) {
    return std::make_unique<Plain>(socket, limit);
}

std::unique_ptr<Channel> tlsChannel(int socket, SSL_CTX* context, std::chrono::milliseconds limit) {
    // The blocking reads of the handshake and of OpenSSL's own records end at the time limit.
    timeval wait{};
    // Splits milliseconds into seconds and microseconds: 1500 gives 1 s and 500000 us.
    wait.tv_sec = static_cast<time_t>(limit.count() / 1000);
    wait.tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    SSL* ssl = SSL_new(context);
    if (ssl == nullptr) {
        return nullptr;
    }
    if (SSL_set_fd(ssl, socket) != 1 || SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        return nullptr;
    }
    return std::make_unique<Tls>(socket, ssl, limit);
}

}  // namespace standin
