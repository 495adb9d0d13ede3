// HttpStandIn: a small HTTP/1.1 server on an ephemeral port of 127.0.0.1 that stands in for the
// protocol server's HTTP endpoints in tests: each request is recorded and answered by the test's
// handler, which scripts the server's behaviour and its faults.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zqbtest {

struct HttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after "?", as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;   // decoded from chunks; empty when bodies are not kept
    std::uint64_t bodySize = 0;
    bool chunked = false;

    // How often a header of that name (any case) came, and the first one's value.
    std::size_t headerCount(const std::string& name) const;
    std::string header(const std::string& name) const;
    // The percent-decoded value of a query parameter ("+" is a blank); empty when absent.
    std::string queryValue(const std::string& name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
};

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string fileName;
    bool hasFileName = false;
    std::string contentType;
    std::string encoding;
    std::string data;
};

class HttpStandIn {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    // Listens at once; the handler runs on the server's thread, one request at a time.
    explicit HttpStandIn(Handler handler, bool keepBodies = true);
    ~HttpStandIn();
    HttpStandIn(const HttpStandIn&) = delete;
    HttpStandIn& operator=(const HttpStandIn&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;
    std::u16string wideUrl(const std::string& path) const;
    std::vector<HttpRequest> requests() const;

    static std::vector<FormPart> parseMultipart(const HttpRequest& request);
    // The zlib or gzip stream inflated; throws std::runtime_error when it is not one.
    static std::string inflate(const std::string& data);

private:
    void serve();
    void handle(int connection);

    Handler m_handler;
    bool m_keepBodies;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<HttpRequest> m_requests;
    std::thread m_thread;
};

}  // namespace zqbtest
