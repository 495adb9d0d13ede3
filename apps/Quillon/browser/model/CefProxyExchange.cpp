// CQNCefProxyExchange: one forwarded page request through the designer's HTTP client.
#include "browser/model/CefProxyExchange.h"

#include <utility>

#include "browser/model/CefByteReplacement.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Http.h"
#include "zqcore/HttpHeaderFields.h"

namespace {

constexpr const char* kSessionHeader = "X-Kestrel-Session";

// Header names and methods are ASCII: A-Z folded, never by the locale.
bool sameToken(const char* a, const char* b) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (fold(*a) != fold(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// The reason phrase of a status line ("HTTP/1.1 404 Not Found" gives "Not Found").
std::string reasonOf(const std::string& statusLine) {
    const std::size_t first = statusLine.find(' ');
    const std::size_t second = first == std::string::npos ? first : statusLine.find(' ', first + 1);
    return second == std::string::npos ? std::string() : statusLine.substr(second + 1);
}

void traceHeader(const char* what, int index, const std::string& name, const std::string& value) {
    kestrel::Exception::debug(QNCefProxyRules::kHeadersDebugTarget, u"%hs header [%i]: ['%hs','%hs']", what, index,
                              name.c_str(), QNCefProxyRules::TraceHeaderValue(name, value).c_str());
}

}  // namespace

bool CQNCefProxyExchange::CanForwardMethod(const char* method) {
    return method != nullptr && sameToken(method, "GET");
}

QNCefProxyRules::HeaderList CQNCefProxyExchange::OutgoingHeaders(QNCefProxyRules::HeaderList headers,
                                                                 const std::string& sessionId) {
    // The engine's own session header (or a page's) gives way to the connection's.
    std::erase_if(headers, [](const auto& header) { return sameToken(header.first.c_str(), kSessionHeader); });
    if (!sessionId.empty()) {
        headers.emplace_back(kSessionHeader, sessionId);
    }
    QNCefProxyRules::KeepUniqueHeaders(headers);
    return headers;
}

void CQNCefProxyExchange::ReadAnswer(long status, const CHttpHeaderFields& fields, CQNProxyResponse& response) {
    response.status = status;
    for (const CHttpHeaderFields::Field& field : fields.Fields()) {
        if (field.first == CHttpHeaderFields::kStatusLineName) {
            response.statusText = field.second.empty() ? std::string() : reasonOf(field.second.front());
            continue;
        }
        for (const std::string& value : field.second) {
            traceHeader("Response", static_cast<int>(response.headers.size()), field.first, value);
            response.headers.emplace_back(field.first, value);
        }
    }
    kestrel::Exception::debug(QNCefProxyRules::kDebugTarget, u"CQNCefProxyResourceHandler: status = %i",
                              static_cast<int>(response.status));
    if (const auto* type = fields.Find("Content-Type"); type != nullptr && !type->empty()) {
        response.mimeType = type->front().substr(0, type->front().find(';'));
        kestrel::Exception::debug(QNCefProxyRules::kDebugTarget,
                                  u"CQNCefProxyResourceHandler: setting mime-type to %hs from Content-Type = %hs",
                                  response.mimeType.c_str(), type->front().c_str());
    } else {
        kestrel::Exception::debug(QNCefProxyRules::kDebugTarget, u"CQNCefProxyResourceHandler: did NOT find Content-Type");
    }
    if (response.status >= 300 && response.status <= 399) {
        if (const auto* location = fields.Find("Location"); location != nullptr && !location->empty()) {
            kestrel::WideString url;
            url.append(location->front().c_str(), static_cast<std::uint32_t>(location->front().size()));
            response.redirectUrl = url;
            kestrel::Exception::debug(QNCefProxyRules::kDebugTarget,
                                      u"CQNCefProxyResourceHandler: 3xx response, setting m_redirectURL to %ls", url.c_str());
        } else {
            kestrel::Exception::debug(QNCefProxyRules::kDebugTarget,
                                      u"CQNCefProxyResourceHandler: 3xx response, did NOT find Location header");
        }
    }
}

void CQNCefProxyExchange::Run(const kestrel::WideString& url, const char* method, QNCefProxyRules::HeaderList headers,
                              const std::string& sessionId, std::uint32_t connectTimeoutMs, CQNProxyResponse& response) {
    kestrel::guarded(u"CQNCefProxyResourceHandler", u"InternalRunURLRequest", [&] {
        response = CQNProxyResponse();
        if (!CanForwardMethod(method)) {
            throw kestrel::Exception(u"Unable to forward the request to %ls", url.c_str());
        }
        headers = OutgoingHeaders(std::move(headers), sessionId);
        kestrel::Exception::debug(QNCefProxyRules::kDebugTarget, u"CQNCefProxyResourceHandler: %hs %ls", method, url.c_str());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            traceHeader("Original", static_cast<int>(i), headers[i].first, headers[i].second);
        }

        CHttp http;
        http.SetConnectTimeout(connectTimeoutMs);
        http.SetAcceptEveryStatus(true);
        for (const auto& [name, value] : headers) {
            http.AddExtraHeader(name.c_str(), value.c_str());
        }
        if (!http.OpenEx(url.c_str(), CHttp::VerbGet, nullptr, 0)) {
            throw kestrel::Exception(u"Unable to forward the request to %ls", url.c_str());
        }
        CHttpHeaderFields fields;
        http.GetAllHeaderFields(fields);
        ReadAnswer(http.GetStatus(), fields, response);
        CQNCefByteReplacement matcher;
        char buffer[4096];
        for (int got = 0; (got = http.Read(buffer, sizeof buffer)) > 0;) {
            const std::uint32_t replaced = matcher.AppendRewritten(buffer, static_cast<std::uint32_t>(got), response.body);
            if (replaced != 0) {
                kestrel::Exception::debug(QNCefProxyRules::kDebugTarget,
                                          u"**********************************REPLACING BYTES within %ls", url.c_str());
            }
            response.replacements += replaced;
        }
        http.Close();
        kestrel::Exception::debug(QNCefProxyRules::kDebugTarget, u"CQNCefProxyResourceHandler: request is complete! (%u bytes)",
                                  response.body.getSize());
    });
}
