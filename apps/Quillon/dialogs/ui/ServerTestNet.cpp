// CServerTestNet: name lookup, ping, page reads and SOAP questions of the server test.
#include "dialogs/ui/ServerTestNet.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "Farwire2/TestSoap.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Http.h"

namespace {

// Carries out the network steps of a server test and turns their outcomes into values and texts a
// caller can show. Host lookup and ping work directly on sockets, page reads go through CHttp and
// are cut into lines, and the two SOAP questions are passed on to CTestSoap, which fills the
// caller's facts. ResolveHostName yields the dotted address that Ping expects, and
// GetListedProperty picks one setting out of a document already read. Apart from the connect
// timeout used by ReadUrl, the methods share no state.
kestrel::WideString wideOf(const char* text) {
    kestrel::WideString out(u"");
    for (; text != nullptr && *text != 0; ++text) {
        // The step through unsigned char keeps bytes above 127 positive: 0xE9 becomes U+00E9,
        // where a signed char would be extended to U+FFE9.
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    return out;
}

// Splits the body into lines (CR LF or LF), each cut to the limit (0: no limit).
void splitLines(const std::string& body, std::uint32_t lineLimit, std::uint32_t maxLines,
                std::vector<kestrel::NarrowString>& lines) {
    std::size_t start = 0;
    // The cap counts lines already in the vector too, so a caller that wants maxLines fresh lines
    // passes an empty one. A final line break adds no empty line: "a\n" gives one line, "a\n\n"
    // gives "a" and an empty one.
    while (start < body.size() && (maxLines == 0 || lines.size() < maxLines)) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        std::string line = body.substr(start, end - start);
        // The CR goes before the cut, so it does not use up the limit: with a limit of 3, "abc\r"
        // stays "abc".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (lineLimit != 0 && line.size() > lineLimit) {
            line.resize(lineLimit);
        }
        lines.emplace_back(line.c_str());
        start = end + 1;
    }
}

}  // namespace

bool CServerTestNet::ResolveHostName(const kestrel::NarrowString& host, std::uint32_t& address,
                                     kestrel::NarrowString& ip, kestrel::WideString& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        error = wideOf(gai_strerror(status));
        return false;
    }
    const auto* inet = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // The address stays in network byte order, as the socket structures hold it; only the first
    // result is used.
    address = inet->sin_addr.s_addr;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &inet->sin_addr, text, sizeof(text));
    ip = text;
    // The list may be freed only here, because inet points into it until the address and its text
    // are copied.
    freeaddrinfo(found);
    return true;
}

bool CServerTestNet::Ping(const kestrel::NarrowString& ip, int timeoutMs, kestrel::WideString& text, bool& skipped) {
    skipped = false;
    // A datagram ICMP socket needs no raw-socket privilege, but Linux opens it only for groups in
    // the range named below. The kernel fills in the echo identifier and checksum, so the request
    // leaves both at zero.
    const int socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socketFd < 0) {
        // Tells a ping that could not be tried apart from one that got no answer; both return
        // false.
        skipped = true;
        text = u"Ping is not permitted for this user (net.ipv4.ping_group_range)";
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    inet_pton(AF_INET, ip.c_str(), &target.sin_addr);
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(1);
    const auto started = std::chrono::steady_clock::now();
    bool answered = false;
    if (sendto(socketFd, &request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) >=
        0) {
        pollfd wait{socketFd, POLLIN, 0};
        // Zero means the time ran out and a negative result an error; both leave answered false.
        if (poll(&wait, 1, timeoutMs) > 0) {
            unsigned char reply[256];
            // The length is tested first, so the header is read only when a whole one has arrived.
            answered = recv(socketFd, reply, sizeof(reply), 0) >= static_cast<ssize_t>(sizeof(icmphdr)) &&
                       reinterpret_cast<const icmphdr*>(reply)->type == ICMP_ECHOREPLY;
        }
    }
    close(socketFd);
    // Whole milliseconds, cut rather than rounded: 1.9 ms shows as 1, and a reply within the first
    // millisecond as 0.
    const long long elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (answered) {
        text.format(u"Reply from %ls: time=%dms", wideOf(ip.c_str()).c_str(), static_cast<int>(elapsed));
    } else {
        text = u"Request timed out.";
    }
    return answered;
}

// Failure comes in two ways, a false from Open or an exception, and both end as a false result; no
// exception leaves the method. New lines are appended to the vector after the whole body has been
// read, so a failed read adds none.
bool CServerTestNet::ReadUrl(const kestrel::WideString& url, std::uint32_t lineLimit, std::uint32_t maxLines,
                             std::vector<kestrel::NarrowString>& lines, kestrel::WideString& error) {
    try {
        CHttp http;
        http.SetConnectTimeout(m_connectTimeoutMs);
        if (!http.Open(url.c_str())) {
            error = u"";
            return false;
        }
        kestrel::Array<unsigned char> body;
        http.ReadAll(body);
        std::string text;
        for (unsigned i = 0; i < body.getSize(); ++i) {
            text += static_cast<char>(body[i]);
        }
        splitLines(text, lineLimit, maxLines, lines);
        return true;
    } catch (kestrel::Exception& failure) {
        // The message block may be null or empty, and then the general text stands in for it.
        const char16_t* block = failure.getErrorMessageBlock(u"\n");
        error = block != nullptr && *block != 0 ? kestrel::WideString(block) : kestrel::WideString(u"Severe error");
    } catch (...) {
        error = u"Severe error";
    }
    return false;
}

// Tries the element form first, then the attribute form; the match is case-sensitive. For the name
// Port, "<Port>8080</Port>" matches at 0, the value starts at 6 and the next "<" is at 10, which
// gives "8080". False leaves value unchanged.
bool CServerTestNet::GetListedProperty(const kestrel::NarrowString& document, const kestrel::WideString& name,
                                       kestrel::WideString& value) {
    // The property list names each setting as an element or as a name attribute with its value.
    const std::string text(document.c_str() != nullptr ? document.c_str() : "");
    std::string key;
    for (const char16_t* unit = name.c_str(); unit != nullptr && *unit != 0; ++unit) {
        key += static_cast<char>(*unit);
    }
    const std::string element = "<" + key + ">";
    std::size_t at = text.find(element);
    if (at != std::string::npos) {
        const std::size_t from = at + element.size();
        const std::size_t end = text.find('<', from);
        value = wideOf(text.substr(from, end == std::string::npos ? std::string::npos : end - from).c_str());
        return true;
    }
    at = text.find("name=\"" + key + "\"");
    if (at == std::string::npos) {
        return false;
    }
    const std::size_t valueAt = text.find("value=\"", at);
    if (valueAt == std::string::npos) {
        return false;
    }
    // Skips the seven characters of value=" to reach the first one of the value itself.
    const std::size_t from = valueAt + 7;
    const std::size_t end = text.find('"', from);
    value = wideOf(text.substr(from, end - from).c_str());
    return true;
}

bool CServerTestNet::TestLocator(const kestrel::WideString& endpoint, LocatorFacts& facts) {
    kestrel::WideString unused;
    // The call demands an output for each answer; the one LocatorFacts is not given lands in a
    // local and is dropped.
    return CTestSoap::TestServerConnection(endpoint.c_str(), facts.error, facts.authenticate, facts.runStandalone,
                                           facts.useHttp, facts.root, facts.serverVersion, facts.xmldbEndpoint, unused,
                                           facts.fileEndpoint, facts.installerLocation);
}

void CServerTestNet::TestClientCompatibility(const kestrel::WideString& endpoint,
                                             const kestrel::WideString& clientVersion, CompatibilityFacts& facts) {
    // The call fills these enum locals, which are copied into the facts after it returns; if it
    // throws, both fields keep their earlier values.
    VersionComparison comparison = ServerClientSame;
    VersionCompatibility compatibility = CompatibilityTrue;
    CTestSoap::TestQNClientCompatibilty(endpoint.c_str(), clientVersion.c_str(), comparison, compatibility,
                                        facts.downloadsAllowed, facts.serverVersion, facts.messages);
    facts.comparison = comparison;
    facts.compatibility = compatibility;
}
