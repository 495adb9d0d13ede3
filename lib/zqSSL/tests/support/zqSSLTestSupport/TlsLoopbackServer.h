// A loopback TLS server for the tests of TLS clients: one connection at a time on an ephemeral port
// of 127.0.0.1, served on a thread of its own. Written to move into the protocol server stand-in's
// TLS listener once that exists.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zqssltest {

class TlsLoopbackServer {
public:
    enum class Mode {
        // Completes the handshake, then reads application data until the client ends; each read
        // is one record, kept with its length. After the first record it answers with `reply`.
        Records,
        // Completes the handshake and sends its close notification at once.
        CloseNotify,
        // Accepts the connection and never answers: a handshake with it cannot complete.
        Silent,
        // As Records, without an answer and without keeping the bytes: for streams of any size.
        Sink,
    };

    // The server presents the certificate chain and key of the PEM files.
    TlsLoopbackServer(Mode mode, const std::string& certificateChainFile, const std::string& keyFile,
                      std::string reply = "pong");
    // Stops accepting, ends the connection being served and joins the thread.
    ~TlsLoopbackServer();
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    int port() const { return m_port; }

    // Waits (at most 10 s) until the connections so far are finished, then gives the lengths of the
    // records received, in order, and their bytes.
    std::vector<std::size_t> records();
    std::string received();
    // How many handshakes completed.
    int handshakes();

private:
    void serve();
    void serveOne(int connection);

    Mode m_mode;
    std::string m_reply;
    void* m_context = nullptr;  // SSL_CTX
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_busy = false;
    std::vector<std::size_t> m_records;
    std::string m_received;
    int m_handshakes = 0;
    std::thread m_thread;
};

}  // namespace zqssltest
