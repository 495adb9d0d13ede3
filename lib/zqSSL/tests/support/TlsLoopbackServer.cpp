// The loopback TLS server of the TLS client tests.
#include "zqSSLTestSupport/TlsLoopbackServer.h"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace zqssltest {

namespace {

// Runs a TLS server on one background thread, so that a client under test talks to it over real
// sockets. The constructor loads the certificate and listens before it starts the thread; serve()
// then takes connections one after another and hands each to serveOne(), which behaves as the mode
// says. Results gather under m_lock, and the getters wait on m_changed until m_busy is false. The
// destructor wakes the thread through the m_wake pipe and frees the sockets and the context only
// after the join.
SSL_CTX* context(void* p) { return static_cast<SSL_CTX*>(p); }

}  // namespace

// Throws std::runtime_error when the certificate or key does not load or the socket cannot listen.
// A client may connect as soon as this returns: the kernel queues it until the thread accepts.
TlsLoopbackServer::TlsLoopbackServer(Mode mode, const std::string& certificateChainFile, const std::string& keyFile,
                                     std::string reply)
    : m_mode(mode), m_reply(std::move(reply)) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, certificateChainFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("the test server's certificate does not load");
    }
    m_context = ctx;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname reads the chosen one back for port().
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(m_wake) != 0) {
        throw std::runtime_error("the test server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

TlsLoopbackServer::~TlsLoopbackServer() {
    // The byte is never read, so the pipe stays readable and ends both the poll in serve() and the
    // Silent one in serveOne().
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    SSL_CTX_free(context(m_context));
}

void TlsLoopbackServer::serve() {
    // A client that has gone makes the server's writes raise SIGPIPE; held back in this thread, the
    // signal stays pending here and never ends the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_busy = true;
        }
        serveOne(connection);
        ::close(connection);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_busy = false;
        }
        m_changed.notify_all();
    }
}

void TlsLoopbackServer::serveOne(int connection) {
    if (m_mode == Mode::Silent) {
        // Holds the connection without a word until the client gives up or the server stops.
        pollfd waits[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        char sink[4096];
        while (::poll(waits, 2, -1) > 0 && (waits[1].revents & POLLIN) == 0) {
            // The client's bytes must be taken out, or poll would report them again at once and
            // the loop would spin.
            if (::read(connection, sink, sizeof sink) <= 0) {
                return;
            }
        }
        return;
    }
    // A client that stops talking does not hold the server forever.
    timeval limit{10, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(context(m_context));
    SSL_set_fd(ssl, connection);
    if (SSL_accept(ssl) == 1) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_handshakes;
        }
        if (m_mode == Mode::CloseNotify) {
            SSL_shutdown(ssl);
            char sink[256];
            // Reads until the client ends, because closing a socket with unread data can reset the
            // connection and cost the client the notification just sent.
            while (SSL_read(ssl, sink, sizeof sink) > 0) {
            }
        } else {
            std::vector<char> buffer(1 << 16);
            bool replied = false;
            for (;;) {
                // One SSL_read gives data of at most one record, and a TLS record carries at most
                // 16384 bytes of plaintext, so the 65536-byte buffer takes it whole. 20000 bytes
                // sent as one full record and a rest show up as 16384 and 3616.
                const int got = SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()));
                if (got <= 0) {
                    break;
                }
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_records.push_back(static_cast<std::size_t>(got));
                    if (m_mode != Mode::Sink) {
                        m_received.append(buffer.data(), static_cast<std::size_t>(got));
                    }
                }
                if (!replied && !m_reply.empty() && m_mode != Mode::Sink) {
                    SSL_write(ssl, m_reply.data(), static_cast<int>(m_reply.size()));
                    replied = true;
                }
            }
            SSL_shutdown(ssl);
        }
    }
    // OpenSSL's error queue belongs to the thread, so a failed handshake's errors would otherwise
    // linger into the next connection.
    ERR_clear_error();
    SSL_free(ssl);
}

std::vector<std::size_t> TlsLoopbackServer::records() {
    std::unique_lock<std::mutex> guard(m_lock);
    // Waiting releases the lock, so that serve() can clear m_busy. The outcome is ignored: after
    // 10 seconds the caller gets whatever has been gathered.
    m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return !m_busy; });
    return m_records;
}

std::string TlsLoopbackServer::received() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return !m_busy; });
    return m_received;
}

int TlsLoopbackServer::handshakes() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return !m_busy; });
    return m_handshakes;
}

}  // namespace zqssltest
