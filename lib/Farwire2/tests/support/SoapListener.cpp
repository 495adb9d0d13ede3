/*
 * Serves HTTP on a loopback port, with one thread that accepts connections and one more for each
 * connection. A connection thread reads a request, records it, then drops it, ignores it or
 * answers it with the handler's text in a SOAP envelope, and goes on until the connection ends.
 * The request and thread lists are guarded by m_lock, while the stop flag and the counters are
 * atomic. Blocking waits are cut into short polls so that the destructor can set the flag and join
 * every thread.
 */
#include "SoapListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "LoopbackTransport.h"

namespace Farwire2Test {

namespace {

// Changes ASCII letters only and keeps the length, so a position found in the lowered text also
// holds in the original.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Reads until the buffer holds `size` bytes; false when the peer closed or the listener stops.
bool fill(int socket, std::string& buffer, std::size_t size, const std::atomic<bool>& stop) {
    char block[65536];
    while (buffer.size() < size) {
        pollfd p{socket, POLLIN, 0};
        // The timeout of 100 ms bounds how long a silent peer can delay the check of the stop
        // flag.
        const int ready = ::poll(&p, 1, 100);
        if (stop) {
            return false;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t n = ::recv(socket, block, sizeof block, 0);
        if (n <= 0) {
            return false;
        }
        // This may run past the requested size; the surplus belongs to what follows and stays for
        // the next read.
        buffer.append(block, static_cast<std::size_t>(n));
    }
    return true;
}

// One request from the buffer (more is read as needed); what follows it stays in the buffer.
bool readRequest(int socket, std::string& buffer, ListenerRequest& request, const std::atomic<bool>& stop) {
    std::size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(socket, buffer, buffer.size() + 1, stop)) {
            return false;
        }
    }
    // The head keeps the line end of its last header, which header() needs to find where that
    // value stops. With the blank line found at 20, the head takes 22 bytes and 24 leave the
    // buffer.
    request.head = buffer.substr(0, end + 2);
    buffer.erase(0, end + 4);
    if (lower(request.header("Transfer-Encoding")) == "chunked") {
        request.chunked = true;
        for (;;) {
            std::size_t line;
            while ((line = buffer.find("\r\n")) == std::string::npos) {
                if (!fill(socket, buffer, buffer.size() + 1, stop)) {
                    return false;
                }
            }
            const std::size_t size = std::strtoul(buffer.substr(0, line).c_str(), nullptr, 16);
            // A chunk is its size line, the data and a closing line end. For "1a", line is 2 and
            // size is 26, so 2 + 2 + 26 + 2 = 32 bytes must be present.
            if (!fill(socket, buffer, line + 2 + size + 2, stop)) {
                return false;
            }
            request.body += buffer.substr(line + 2, size);
            buffer.erase(0, line + 2 + size + 2);
            if (size == 0) {
                return true;
            }
        }
    }
    // Without a Content-Length the text is empty and converts to 0, so the request gets an empty
    // body.
    const std::size_t length = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
    if (!fill(socket, buffer, length, stop)) {
        return false;
    }
    request.body = buffer.substr(0, length);
    buffer.erase(0, length);
    return true;
}

}  // namespace

std::string ListenerRequest::header(const std::string& name) const {
    // The leading line end ties the name to the start of a line: "Length" does not match inside
    // "Content-Length".
    const std::string wanted = "\r\n" + lower(name) + ":";
    const std::size_t at = lower(head).find(wanted);
    if (at == std::string::npos) {
        return {};
    }
    std::size_t start = at + wanted.size();
    const std::size_t end = head.find("\r\n", start);
    while (start < end && head[start] == ' ') {
        ++start;
    }
    return head.substr(start, end - start);
}

SoapListener::SoapListener(Handler handler) : m_handler(std::move(handler)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back for url().
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("the test listener cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the socket listens and the port is known.
    m_acceptor = std::thread([this] { accept(); });
}

SoapListener::~SoapListener() {
    m_stop = true;
    // The acceptor goes first, so that no thread can be added once the list is taken.
    m_acceptor.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The threads are joined outside the lock, because serve() takes the same lock to record a
        // request and would otherwise never finish.
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ::close(m_listener);
}

std::string SoapListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::u16string SoapListener::wideUrl(const std::string& path) const {
    const std::string narrow = url(path);
    return std::u16string(narrow.begin(), narrow.end());
}

std::vector<ListenerRequest> SoapListener::requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void SoapListener::accept() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0) {
            continue;
        }
        const int number = ++m_connections;
        std::lock_guard<std::mutex> guard(m_lock);
        m_threads.emplace_back([this, socket, number] { serve(socket, number); });
    }
}

void SoapListener::serve(int socket, int number) {
    std::string buffer;
    for (;;) {
        ListenerRequest request;
        request.connection = number;
        if (!readRequest(socket, buffer, request, m_stop)) {
            break;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Recorded before the drop and ignore checks, so requests() also shows those that got
            // no answer.
            m_requests.push_back(request);
        }
        // Drops are used up before ignores: after dropNext(1) and ignoreNext(1), the first request
        // is dropped and the second ignored.
        if (m_drop > 0) {
            --m_drop;
            break;
        }
        if (m_ignore > 0) {
            --m_ignore;
            // The socket stays open meanwhile, so the client sees silence and not a closed
            // connection.
            while (!m_stop) {
                ::usleep(20000);
            }
            break;
        }
        // The handler runs on the connection's thread without the lock, so with several
        // connections it can be called concurrently.
        const std::string body = envelope(m_handler(request));
        const bool close = lower(request.header("Connection")) == "close";
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n" +
                                   (close ? "Connection: close\r\n" : "") + "\r\n" + body;
        // With MSG_NOSIGNAL, a peer that has gone gives an error here and not a SIGPIPE, which by
        // default ends the process.
        if (::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size()) ||
            close) {
            break;
        }
    }
    ::close(socket);
}

}  // namespace Farwire2Test
