// HttpStandIn: the loopback HTTP server of the tests and its request decoding.
#include "zqbaseclientTestSupport/HttpStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace zqbtest {

namespace {

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads from the connection into the buffer; false at its end.
bool fill(int connection, std::string& buffer) {
    char block[65536];
    const ssize_t n = ::recv(connection, block, sizeof block, 0);
    if (n <= 0) {
        return false;
    }
    buffer.append(block, static_cast<std::size_t>(n));
    return true;
}

// Takes n bytes from the front of the buffer, reading more as needed; they go to sink.
bool take(int connection, std::string& buffer, std::uint64_t n, const std::function<void(const char*, std::size_t)>& sink) {
    while (n > 0) {
        if (buffer.empty() && !fill(connection, buffer)) {
            return false;
        }
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, buffer.size()));
        sink(buffer.data(), part);
        buffer.erase(0, part);
        n -= part;
    }
    return true;
}

bool line(int connection, std::string& buffer, std::string& out) {
    std::size_t end;
    while ((end = buffer.find("\r\n")) == std::string::npos) {
        if (!fill(connection, buffer)) {
            return false;
        }
    }
    out = buffer.substr(0, end);
    buffer.erase(0, end + 2);
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

std::size_t HttpRequest::headerCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& h : headers) {
        n += sameNoCase(h.first, name) ? 1 : 0;
    }
    return n;
}

std::string HttpRequest::header(const std::string& name) const {
    for (const auto& h : headers) {
        if (sameNoCase(h.first, name)) {
            return h.second;
        }
    }
    return {};
}

std::string HttpRequest::queryValue(const std::string& name) const {
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (percentDecode(pair.substr(0, eq)) == name) {
            return eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return {};
}

HttpStandIn::HttpStandIn(Handler handler, bool keepBodies) : m_handler(std::move(handler)), m_keepBodies(keepBodies) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("the HTTP stand-in cannot listen on the loopback");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

HttpStandIn::~HttpStandIn() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string HttpStandIn::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::u16string HttpStandIn::wideUrl(const std::string& path) const {
    const std::string narrow = url(path);
    return std::u16string(narrow.begin(), narrow.end());
}

std::vector<HttpRequest> HttpStandIn::requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void HttpStandIn::serve() {
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            handle(connection);
            ::close(connection);
        }
    }
}

void HttpStandIn::handle(int connection) {
    std::string buffer;
    std::string first;
    if (!line(connection, buffer, first)) {
        return;
    }
    HttpRequest request;
    const std::size_t s1 = first.find(' ');
    const std::size_t s2 = first.find(' ', s1 + 1);
    request.method = first.substr(0, s1);
    const std::string target = first.substr(s1 + 1, s2 - s1 - 1);
    const std::size_t q = target.find('?');
    request.path = target.substr(0, q);
    request.query = q == std::string::npos ? std::string() : target.substr(q + 1);
    std::string text;
    while (line(connection, buffer, text) && !text.empty()) {
        const std::size_t colon = text.find(':');
        std::string value = text.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(text.substr(0, colon), value);
    }
    auto sink = [&](const char* data, std::size_t n) {
        request.bodySize += n;
        if (m_keepBodies) {
            request.body.append(data, n);
        }
    };
    request.chunked = request.header("Transfer-Encoding").find("chunked") != std::string::npos;
    if (request.chunked) {
        for (;;) {
            if (!line(connection, buffer, text)) {
                return;
            }
            const std::uint64_t size = std::stoull(text, nullptr, 16);
            if (size == 0) {
                while (line(connection, buffer, text) && !text.empty()) {
                }
                break;
            }
            if (!take(connection, buffer, size, sink) || !line(connection, buffer, text)) {
                return;
            }
        }
    } else if (!request.header("Content-Length").empty()) {
        if (!take(connection, buffer, std::stoull(request.header("Content-Length")), sink)) {
            return;
        }
    }
    const HttpAnswer answer = m_handler(request);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
    }
    const std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
                                 "\r\nContent-Type: " + answer.contentType +
                                 "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + answer.body;
    std::size_t sent = 0;
    while (sent < response.size()) {
        const ssize_t n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

std::vector<FormPart> HttpStandIn::parseMultipart(const HttpRequest& request) {
    const std::string type = request.header("Content-Type");
    const std::size_t at = type.find("boundary=");
    if (at == std::string::npos) {
        throw std::runtime_error("not a multipart body");
    }
    const std::string boundary = "--" + type.substr(at + 9);
    const std::string& body = request.body;
    std::vector<FormPart> parts;
    std::size_t pos = body.find(boundary);
    while (pos != std::string::npos) {
        pos += boundary.size();
        if (body.compare(pos, 2, "--") == 0) {
            break;
        }
        pos += 2;  // CRLF
        const std::size_t headersEnd = body.find("\r\n\r\n", pos);
        const std::string headers = body.substr(pos, headersEnd - pos);
        const std::size_t next = body.find("\r\n" + boundary, headersEnd + 4);
        FormPart part;
        part.data = body.substr(headersEnd + 4, next - headersEnd - 4);
        std::size_t start = 0;
        while (start < headers.size()) {
            const std::size_t end = std::min(headers.find("\r\n", start), headers.size());
            const std::string header = headers.substr(start, end - start);
            auto quotedAfter = [&](const std::string& key, std::string& out) {
                const std::size_t k = header.find(key + "=\"");
                if (k == std::string::npos) {
                    return false;
                }
                const std::size_t begin = k + key.size() + 2;
                out = header.substr(begin, header.find('"', begin) - begin);
                return true;
            };
            if (header.rfind("Content-Disposition:", 0) == 0) {
                quotedAfter("name", part.name);
                part.hasFileName = quotedAfter("filename", part.fileName);
            } else if (header.rfind("Content-Type:", 0) == 0) {
                part.contentType = header.substr(14);
            } else if (header.rfind("Content-Encoding:", 0) == 0) {
                part.encoding = header.substr(18);
            }
            start = end + 2;
        }
        parts.push_back(part);
        pos = next == std::string::npos ? next : next + 2;
    }
    return parts;
}

std::string HttpStandIn::inflate(const std::string& data) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        throw std::runtime_error("inflateInit2");
    }
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    char block[65536];
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.append(block, sizeof block - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("the part is not a complete deflate stream");
    }
    return out;
}

}  // namespace zqbtest
