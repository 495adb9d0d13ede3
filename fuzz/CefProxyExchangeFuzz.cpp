// Fuzz harness: one forwarded page request without its network: the method and headers the page's
// request comes with, the headers it goes out with (the log-on session in place of any the page
// gave), and the server's answer read into what the page gets (status text, MIME type, headers,
// redirect).
//
// No option bytes: the method, the session id and the page's headers ("name:value" lines), each up
// to a 0 byte, then the answer: its status line and header lines ("name: value", LF or CR LF).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "browser/model/CefProxyExchange.h"
#include "zqcore/HttpHeaderFields.h"

namespace {

using QNCefProxyRules::HeaderList;

std::string foldedText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void checkMethod(const std::string& method) {
    if (CQNCefProxyExchange::CanForwardMethod(method.c_str()) != (foldedText(method) == "get")) {
        __builtin_trap();
    }
}

// The session header once, with the connection's value, whatever the page sent; the page's other
// headers all go out, each exact pair once.
void checkOutgoing(const std::string& headerText, const std::string& session) {
    HeaderList page;
    for (const std::string& line : linesOf(headerText)) {
        const std::size_t colon = line.find(':');
        page.emplace_back(line.substr(0, colon), colon == std::string::npos ? std::string() : line.substr(colon + 1));
    }
    const HeaderList out = CQNCefProxyExchange::OutgoingHeaders(page, session);
    int sessions = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (foldedText(out[i].first) == "x-kestrel-session") {
            ++sessions;
            if (out[i].second != session) {
                __builtin_trap();
            }
        }
        if (std::count(out.begin(), out.end(), out[i]) != 1) {
            __builtin_trap();
        }
    }
    if (sessions != (session.empty() ? 0 : 1)) {
        __builtin_trap();
    }
    for (const auto& header : page) {
        if (foldedText(header.first) != "x-kestrel-session" && std::find(out.begin(), out.end(), header) == out.end()) {
            __builtin_trap();
        }
    }
}

// The answer's fields as the client keeps them: the status line, then each "name: value" line.
void checkAnswer(const std::string& answer) {
    const std::vector<std::string> lines = linesOf(answer);
    if (lines.empty()) {
        return;
    }
    CHttpHeaderFields fields;
    fields.Add(CHttpHeaderFields::kStatusLineName, lines.front());
    const std::size_t space = lines.front().find(' ');
    const long status = space == std::string::npos ? 0 : std::strtol(lines.front().c_str() + space, nullptr, 10);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        if (colon != std::string::npos) {
            const std::size_t start = lines[i].find_first_not_of(' ', colon + 1);
            fields.Add(lines[i].substr(0, colon), start == std::string::npos ? std::string() : lines[i].substr(start));
        }
    }
    CQNProxyResponse response;
    CQNCefProxyExchange::ReadAnswer(status, fields, response);
    std::size_t values = 0;
    for (const CHttpHeaderFields::Field& field : fields.Fields()) {
        values += field.first == CHttpHeaderFields::kStatusLineName ? 0 : field.second.size();
    }
    if (response.status != status || response.headers.size() != values) {
        __builtin_trap();
    }
    const std::vector<std::string>* type = fields.Find("Content-Type");
    const std::string mime = type == nullptr || type->empty() ? std::string() : type->front().substr(0, type->front().find(';'));
    if (response.mimeType != mime) {
        __builtin_trap();
    }
    const std::vector<std::string>* location = fields.Find("Location");
    const bool redirect = status >= 300 && status <= 399 && location != nullptr && !location->empty();
    if (!redirect && !response.redirectUrl.isEmpty()) {
        __builtin_trap();
    }
    // An address of ASCII is handed on as it came.
    if (redirect && std::all_of(location->front().begin(), location->front().end(),
                                [](char c) { return c > 0 && c < 0x7F; })) {
        if (response.redirectUrl.getLength() != location->front().size()) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < location->front().size(); ++i) {
            if (response.redirectUrl.c_str()[i] != static_cast<char16_t>(location->front()[i])) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const std::string method = input.takeUntilZero();
    const std::string session = input.takeUntilZero();
    const std::string headers = input.takeUntilZero();
    const std::string answer(reinterpret_cast<const char*>(input.rest()), input.restSize());
    vltfuzz::refusedIsFine([&] {
        checkMethod(method);
        checkOutgoing(headers, session);
        checkAnswer(answer);
    });
    return 0;
}
