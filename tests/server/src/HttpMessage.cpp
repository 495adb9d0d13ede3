// The HTTP requests of the stand-in: header and query look-ups, multipart and compressed bodies,
// and the answers as bytes.
#include "StandIn/HttpMessage.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace standin {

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
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value of a header line, after its colon and blanks.
std::string valueOf(const std::string& header) {
    const std::size_t start = header.find_first_not_of(' ', header.find(':') + 1);
    return start == std::string::npos ? std::string() : header.substr(start);
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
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

std::string httpResponse(const HttpAnswer& answer) {
    std::string further;
    for (const auto& [name, value] : answer.headers) {
        further += "\r\n" + name + ": " + value;
    }
    return "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
           "\r\nContent-Type: " + answer.contentType + "\r\nContent-Length: " + std::to_string(answer.body.size()) +
           further + "\r\nConnection: close\r\n\r\n" + answer.body;
}

std::vector<FormPart> parseMultipart(const HttpRequest& request) {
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
        const std::size_t headersEnd = pos > body.size() ? std::string::npos : body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos) {
            throw std::runtime_error("a part without the end of its headers");
        }
        const std::string headers = body.substr(pos, headersEnd - pos);
        // The data runs to the next boundary; a body cut short ends the last part.
        const std::size_t next = body.find("\r\n" + boundary, headersEnd + 4);
        FormPart part;
        part.data = body.substr(headersEnd + 4, next == std::string::npos ? next : next - headersEnd - 4);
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
                part.contentType = valueOf(header);
            } else if (header.rfind("Content-Encoding:", 0) == 0) {
                part.encoding = valueOf(header);
            }
            start = end + 2;
        }
        parts.push_back(part);
        pos = next == std::string::npos ? next : next + 2;
    }
    return parts;
}

std::string inflate(const std::string& data) {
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

}  // namespace standin
