#include "RequestReader.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace standin {

namespace {

class Connection {
public:
    Connection(Channel& channel, const Limits& limits, std::string& raw, bool keepRaw)
        : m_channel(channel), m_limits(limits), m_raw(raw), m_keepRaw(keepRaw) {}

    // One line without its CRLF; false at the end, after the time limit, or past the header cap.
    bool line(std::string& out) {
        std::size_t end;
        while ((end = m_buffer.find("\r\n")) == std::string::npos) {
            if (m_buffer.size() > m_limits.header || !fill()) {
                return false;
            }
        }
        m_headerBytes += end + 2;
        if (m_headerBytes > m_limits.header) {
            return false;
        }
        out = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 2);
        return true;
    }

    // n bytes of the body to sink; false at the end, after the time limit, or past the body cap.
    bool take(std::uint64_t n, const std::function<void(const char*, std::size_t)>& sink) {
        m_bodyBytes += n;
        if (m_bodyBytes > m_limits.body) {
            return false;
        }
        while (n > 0) {
            if (m_buffer.empty() && !fill()) {
                return false;
            }
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_buffer.size()));
            sink(m_buffer.data(), part);
            m_buffer.erase(0, part);
            n -= part;
        }
        return true;
    }

    void startBody() { m_headerBytes = 0; }
    void keepRaw(bool keep) { m_keepRaw = keep; }

private:
    bool fill() {
        char block[65536];
        const std::size_t n = m_channel.receive(block, sizeof block);
        if (n == 0) {
            return false;
        }
        m_buffer.append(block, n);
        if (m_keepRaw) {
            m_raw.append(block, n);
        }
        return true;
    }

    Channel& m_channel;
    const Limits& m_limits;
    std::string& m_raw;
    bool m_keepRaw;
    std::string m_buffer;
    std::size_t m_headerBytes = 0;
    std::uint64_t m_bodyBytes = 0;
};

// A size in the given base, all of its characters digits; nothing otherwise.
std::optional<std::uint64_t> number(const std::string& text, int base) {
    std::string digits = text.substr(0, text.find(';'));  // chunk extensions
    while (!digits.empty() && digits.back() == ' ') {
        digits.pop_back();
    }
    if (digits.empty() || digits.size() > 15) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (base == 16 ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return std::stoull(digits, nullptr, base);
}

}  // namespace

std::optional<HttpRequest> readRequest(Channel& channel, const Limits& limits, bool keepBody, std::string& raw) {
    Connection connection(channel, limits, raw, true);
    std::string first;
    if (!connection.line(first)) {
        return std::nullopt;
    }
    const std::size_t s1 = first.find(' ');
    const std::size_t s2 = s1 == std::string::npos ? s1 : first.find(' ', s1 + 1);
    if (s2 == std::string::npos) {
        return std::nullopt;
    }
    HttpRequest request;
    request.method = first.substr(0, s1);
    const std::string target = first.substr(s1 + 1, s2 - s1 - 1);
    const std::size_t q = target.find('?');
    request.path = target.substr(0, q);
    request.query = q == std::string::npos ? std::string() : target.substr(q + 1);
    std::string text;
    for (;;) {
        if (!connection.line(text)) {
            return std::nullopt;
        }
        if (text.empty()) {
            break;
        }
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        std::string value = text.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(text.substr(0, colon), value);
    }
    // SOAP requests go to the dispatcher whole; other bodies only when they are kept.
    connection.keepRaw(keepBody || request.headerCount("SOAPAction") > 0);
    auto sink = [&](const char* data, std::size_t n) {
        request.bodySize += n;
        if (keepBody) {
            request.body.append(data, n);
        }
    };
    request.chunked = request.header("Transfer-Encoding").find("chunked") != std::string::npos;
    if (request.chunked) {
        for (;;) {
            connection.startBody();
            if (!connection.line(text)) {
                return std::nullopt;
            }
            const std::optional<std::uint64_t> size = number(text, 16);
            if (!size) {
                return std::nullopt;
            }
            if (*size == 0) {
                while (connection.line(text) && !text.empty()) {
                }
                break;
            }
            if (!connection.take(*size, sink) || !connection.line(text)) {
                return std::nullopt;
            }
        }
    } else if (!request.header("Content-Length").empty()) {
        const std::optional<std::uint64_t> size = number(request.header("Content-Length"), 10);
        if (!size || !connection.take(*size, sink)) {
            return std::nullopt;
        }
    }
    return request;
}

}  // namespace standin
