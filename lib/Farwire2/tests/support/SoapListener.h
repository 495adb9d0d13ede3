#pragma once
// A small HTTP listener on an ephemeral port of 127.0.0.1, left for the component database bench
// (the tests run on the server stand-in): it reads whole requests (with their length or chunked),
// answers them through a handler over kept-alive connections, and drops or ignores requests when
// told to. Every connection is joined when the listener goes.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Farwire2Test {

struct ListenerRequest {
    std::string head;  // request line and headers
    std::string body;  // without the chunked framing
    int connection = 0;
    bool chunked = false;
    // The value of a header (name without regard to case), empty when missing.
    std::string header(const std::string& name) const;
};

class SoapListener {
public:
    // The handler gives the content of "SOAP-ENV:Body" of the answer to a request.
    using Handler = std::function<std::string(const ListenerRequest&)>;

    explicit SoapListener(Handler handler);
    ~SoapListener();
    SoapListener(const SoapListener&) = delete;
    SoapListener& operator=(const SoapListener&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" and the path.
    std::string url(const std::string& path = "/vlt/locator") const;
    std::u16string wideUrl(const std::string& path = "/vlt/locator") const;

    // The next requests are read and their connections closed without an answer.
    void dropNext(int count) { m_drop += count; }
    // The next requests are read and never answered (until the listener goes).
    void ignoreNext(int count) { m_ignore += count; }

    int connections() const { return m_connections; }
    std::vector<ListenerRequest> requests() const;

private:
    void accept();
    void serve(int socket, int number);

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_drop{0};
    std::atomic<int> m_ignore{0};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_lock;
    std::vector<ListenerRequest> m_requests;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

}  // namespace Farwire2Test
