// ServerTestRunner: the stages of the server test, their rows and their log entries.
#include "dialogs/model/ServerTestRunner.h"

#include "connection/model/ClientCompatibility.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"

namespace {

using kestrel::NarrowString;
using kestrel::WideString;

// A line of the test's trace: "CNewServerDlg::<method>: <event>".
void traceServerTest(const char16_t* method, const char16_t* event) {
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::%ls: %ls", method, event);
}

WideString wide(const NarrowString& text) {
    WideString result;
    if (text.c_str() != nullptr) {
        result.append(text.c_str(), text.getLength());
    } else {
        result = u"";
    }
    return result;
}

WideString trimmed(const WideString& text) {
    WideString result(text);
    result.trimLeft();
    result.trimRight();
    return result;
}

bool startsWithNoCase(const NarrowString& line, const char* prefix) {
    std::uint32_t n = 0;
    while (prefix[n] != 0) {
        ++n;
    }
    return line.getLength() >= n && kestrel::compareNoCase(line.c_str(), prefix, n);
}

NarrowString restTrimmed(const NarrowString& line, std::uint32_t from) {
    NarrowString rest;
    line.mid(from, NarrowString::npos, rest);
    rest.trimLeft();
    rest.trimRight();
    return rest;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits "scheme://host[:port]/..." into its parts; false when one is missing.
bool splitUrl(const WideString& url, WideString& scheme, WideString& host, WideString& port, WideString& failure) {
    const std::uint32_t marker = url.find(u"://");
    if (marker == WideString::npos || marker == 0) {
        failure = u"Invalid Url: ";
        failure += url;
        failure += u".  Unable to find scheme from URL.";
        return false;
    }
    url.mid(0, marker, scheme);
    const std::uint32_t hostStart = marker + 3;
    std::uint32_t hostEnd = url.find(u"/", hostStart);
    if (hostEnd == WideString::npos) {
        hostEnd = url.getLength();
    }
    WideString authority;
    url.mid(hostStart, hostEnd - hostStart, authority);
    const std::uint32_t colon = authority.find(u":");
    if (colon == WideString::npos) {
        host = authority;
        port = scheme.equalsNoCase(u"http") ? u"80" : u"443";
    } else {
        authority.mid(0, colon, host);
        authority.mid(colon + 1, WideString::npos, port);
    }
    if (host.isEmpty()) {
        failure = u"Invalid URL: ";
        failure += url;
        failure += u".  Unable to find host name from URL.";
        return false;
    }
    if (port.isEmpty()) {
        failure = u"Invalid URL: ";
        failure += url;
        failure += u".  Unable to find port from URL.";
        return false;
    }
    return true;
}

WideString baseUrl(const WideString& scheme, const WideString& host, const WideString& port) {
    WideString base(scheme);
    base += u"://";
    base += host;
    base += u":";
    base += port;
    return base;
}

const char16_t* passText(bool ok) { return ok ? u"PASS" : u"FAIL"; }
ServerTestResult resultOf(bool ok) { return ok ? ServerTestResult::Ok : ServerTestResult::Fail; }

const char16_t* const kAvailabilityPage = u"/veltrane/serverstatus?format=text&availability_gui=1";

}  // namespace

ServerTestRunner::ServerTestRunner(iServerTestNet& net, iServerTestSink& sink, iServerTestHalt& halt,
                                   const WideString& clientVersion)
    : m_net(net), m_sink(sink), m_halt(halt), m_clientVersion(clientVersion) {}

bool ServerTestRunner::CountsAsReachable(const WideString& host) {
    const std::uint32_t length = host.getLength();
    const std::uint32_t first = host.find(u".com");
    return length > 4 && first != WideString::npos && first != 0 && first == length - 4;
}

bool ServerTestRunner::ResourceColor(const NarrowString& text, ListColor& color) {
    const char* units = text.c_str();
    if (units == nullptr) {
        return false;
    }
    if (units[0] == '#') {
        ++units;
    }
    unsigned parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const int high = hexValue(units[2 * i]);
        const int low = high < 0 ? -1 : hexValue(units[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        const unsigned c = static_cast<unsigned>(high * 16 + low);
        parts[i] = c + (255 - c) / 2;
    }
    color = ListRgb(parts[0], parts[1], parts[2]);
    return true;
}

void ServerTestRunner::VersionNumbers(const WideString& version, int& major, int& minor) {
    major = 0;
    minor = 0;
    const char16_t* units = version.c_str();
    if (units == nullptr) {
        return;
    }
    while (*units == u' ') {
        ++units;
    }
    for (; *units >= u'0' && *units <= u'9'; ++units) {
        major = major * 10 + (*units - u'0');
    }
    if (*units != u'.') {
        return;
    }
    for (++units; *units >= u'0' && *units <= u'9'; ++units) {
        minor = minor * 10 + (*units - u'0');
    }
}

bool ServerTestRunner::readPage(const WideString& url, std::uint32_t lineLimit, std::uint32_t maxLines,
                                std::vector<NarrowString>& lines, WideString& failure) {
    lines.clear();
    WideString error;
    if (!m_net.ReadUrl(url, lineLimit, maxLines, lines, error)) {
        failure = error.isEmpty() ? WideString(u"Cannot open URL") : error;
        return false;
    }
    if (lines.empty()) {
        failure = u"URL read error";
        return false;
    }
    return true;
}

void ServerTestRunner::logEntry(const WideString& text, std::uint32_t limit) {
    if (text.getLength() <= limit) {
        m_sink.AppendLog(text);
        return;
    }
    WideString cut;
    text.mid(0, limit, cut);
    m_sink.AppendLog(cut);
}

bool ServerTestRunner::ResolveHostName(const WideString& host, NarrowString& ip) {
    WideString rowText(u"Resolve host name ");
    rowText += host;
    const int row = m_sink.AddRow(rowText);
    NarrowString narrowHost;
    WideString error;
    bool ok = true;
    for (const char16_t* unit = host.c_str(); unit != nullptr && *unit != 0; ++unit) {
        if (*unit > 255) {
            error.format(u"Unable to convert character 0x%x", static_cast<unsigned>(*unit));
            ok = false;
            break;
        }
        narrowHost += static_cast<char>(*unit);
    }
    std::uint32_t address = 0;
    ip = "";
    if (ok) {
        ok = m_net.ResolveHostName(narrowHost, address, ip, error);
    }
    m_sink.SetResultData(row, resultOf(ok), ok ? wide(ip) : error);
    WideString entry;
    entry.format(u"%d) %ls\nResult= %ls\nNetwork address for %ls is 0x%lx\nIP Address is %ls\n\n",
                 m_sink.NextLogNumber(), rowText.c_str(), passText(ok), host.c_str(),
                 static_cast<unsigned long>(address), wide(ip).c_str());
    logEntry(entry, 399);
    return ok;
}

bool ServerTestRunner::PingHost(const NarrowString& ip) {
    WideString rowText(u"Ping location ");
    rowText += wide(ip);
    const int row = m_sink.AddRow(rowText);
    WideString entry;
    if (ip.isEmpty()) {
        m_sink.SetResult(row, ServerTestResult::Skip);
        entry.format(u"%d) %ls SKIPPED\n\n", m_sink.NextLogNumber(), rowText.c_str());
        logEntry(entry, 999);
        return false;
    }
    WideString text;
    bool skipped = false;
    const bool ok = m_net.Ping(ip, 3000, text, skipped);
    if (skipped) {
        // This host lets no unprivileged program ping: the stage says so instead of failing.
        m_sink.SetResultData(row, ServerTestResult::Skip, text);
        entry.format(u"%d) %ls SKIPPED\n\n", m_sink.NextLogNumber(), rowText.c_str());
    } else {
        m_sink.SetResultData(row, resultOf(ok), text);
        entry.format(u"%d) %ls\nResult= %ls\n%ls\n\n", m_sink.NextLogNumber(), rowText.c_str(), passText(ok),
                     text.c_str());
    }
    logEntry(entry, 999);
    return ok;
}

void ServerTestRunner::GetServerPort(const WideString& scheme, const WideString& host, WideString& port) {
    traceServerTest(u"GetServerPort", u"starting");
    if (!(port == VLT_DefaultSslPort)) {
        return;
    }
    const char16_t* candidates[3] = {VLT_DefaultSslPort, u"443", VLT_DefaultSslPort405};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && m_halt.IsHalted()) {
            traceServerTest(u"GetServerPort", u"haltThreadCond detected, exiting");
            return;
        }
        WideString url = baseUrl(scheme, host, WideString(candidates[i]));
        url += kAvailabilityPage;
        std::vector<NarrowString> lines;
        WideString error;
        if (m_net.ReadUrl(url, 50, 1, lines, error)) {
            port = candidates[i];
            kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::GetServerPort: port = %ls", port.c_str());
            return;
        }
    }
}

bool ServerTestRunner::GetServerVersion(const WideString& scheme, const WideString& host, const WideString& port,
                                        WideString& version) {
    WideString rowText(u"Server version (");
    rowText += scheme;
    rowText += u")";
    const int row = m_sink.AddRow(rowText);
    const WideString base = baseUrl(scheme, host, port);
    const char16_t* pages[3] = {u"/veltrane/serverstatus?version&format=text&nolabel", u"/perlbin/serverversion.pl",
                                u"/veltrane/serverstatus?version&format=text&nolabel"};
    std::vector<NarrowString> lines;
    WideString failure;
    WideString firstFailure;
    bool ok = false;
    for (const char16_t* page : pages) {
        WideString url(base);
        url += page;
        if (readPage(url, 50, 1, lines, failure)) {
            ok = true;
            break;
        }
        if (firstFailure.isEmpty()) {
            firstFailure = failure;
        }
    }
    WideString entry;
    if (ok) {
        NarrowString line(lines[0]);
        line.trimLeft();
        line.trimRight();
        version = wide(line);
        m_sink.SetResultData(row, ServerTestResult::Ok, version);
        entry.format(u"%d) %ls\nResult= PASS\nRequest result is\n%ls\n\n", m_sink.NextLogNumber(), rowText.c_str(),
                     version.c_str());
    } else {
        m_sink.SetResultData(row, ServerTestResult::Fail, firstFailure);
        entry.format(u"%d) %ls\nResult= FAIL\nError detail is:\n%ls\n\n", m_sink.NextLogNumber(), rowText.c_str(),
                     firstFailure.c_str());
    }
    logEntry(entry, 2047);
    return ok;
}

bool ServerTestRunner::GetLocatorEndPoint(const WideString& scheme, const WideString& host, const WideString& port,
                                          const WideString& version, bool useSsl, WideString& endpoint) {
    const WideString rowText(u"Service Endpoint ");
    const int row = m_sink.AddRow(rowText);
    const WideString base = baseUrl(scheme, host, port);
    const WideString setting(useSsl ? u"SSLROOT" : u"ROOT");
    int major = 0;
    int minor = 0;
    VersionNumbers(version, major, minor);
    const bool upTo78 = major < 7 || (major == 7 && minor <= 8);
    const bool upTo85 = major < 8 || (major == 8 && minor <= 5);
    std::vector<NarrowString> lines;
    WideString failure;
    bool ok = false;
    endpoint = u"";
    if (upTo78) {
        endpoint = base;
        endpoint += VLT_LocatorEndpoint;
        ok = readPage(endpoint, 500, 1, lines, failure);
    } else if (upTo85) {
        WideString url(base);
        url += u"/veltrane/serverconfig?setting=";
        url += setting;
        ok = readPage(url, 500, 1, lines, failure);
        if (ok) {
            NarrowString line(lines[0]);
            line.trimLeft();
            line.trimRight();
            endpoint = wide(line);
            endpoint += u"/veltrane/locator";
        }
    } else {
        WideString url(base);
        url += u"/veltrane/serverconfig/Registry?replacetokens=true&settings=";
        url += setting;
        ok = readPage(url, 0, 0, lines, failure);
        if (ok) {
            NarrowString document;
            for (const NarrowString& line : lines) {
                document += line;
            }
            WideString value;
            ok = m_net.GetListedProperty(document, setting, value);
            if (ok) {
                endpoint = value;
                endpoint += u"/veltrane/locator";
            } else {
                failure = u"Cannot get the requested configuration property";
            }
        }
    }
    if (!ok) {
        endpoint = u"";
    }
    m_sink.SetResultData(row, resultOf(ok), ok ? endpoint : failure);
    WideString entry;
    if (ok) {
        entry.format(u"%d) %ls\nResult= PASS\nRequest result is\n%ls\n\n", m_sink.NextLogNumber(), rowText.c_str(),
                     endpoint.c_str());
    } else {
        entry.format(u"%d) %ls\nResult= FAIL\nError detail is:\n%ls\n\n", m_sink.NextLogNumber(), rowText.c_str(),
                     failure.c_str());
    }
    logEntry(entry, 2047);
    return ok;
}

bool ServerTestRunner::GetServerAvailabilityMetric(const WideString& scheme, const WideString& host,
                                                   const WideString& port, int& row, bool logging) {
    const WideString rowText(u"Server resource level ");
    if (row < 0) {
        row = m_sink.AddRow(rowText);
    }
    WideString url = baseUrl(scheme, host, port);
    url += kAvailabilityPage;
    std::vector<NarrowString> lines;
    WideString failure;
    bool ok = readPage(url, 50, 0, lines, failure);
    NarrowString text;
    NarrowString color;
    bool haveText = false;
    bool haveColor = false;
    if (ok) {
        for (const NarrowString& line : lines) {
            if (startsWithNoCase(line, "availability.text:")) {
                text = restTrimmed(line, 18);
                haveText = true;
            } else if (startsWithNoCase(line, "availability.color:")) {
                color = restTrimmed(line, 19);
                haveColor = true;
            }
            if (haveText && haveColor) {
                break;
            }
        }
        if (!haveText || !haveColor) {
            ok = false;
            failure = u"URL read error";
        }
    }
    ListColor background = 0;
    if (ok && !ResourceColor(color, background)) {
        ok = false;
        failure = u"URL read error";
    }
    if (ok) {
        m_sink.SetResultDataColor(row, ServerTestResult::Ok, wide(text), background);
    } else {
        m_sink.SetResultData(row, ServerTestResult::Fail, failure);
    }
    if (logging) {
        WideString entry;
        if (ok) {
            entry.format(u"%d) %ls\nResult= PASS\nRequest result is:\n%ls\n\n", m_sink.NextLogNumber(),
                         rowText.c_str(), wide(text).c_str());
        } else {
            entry.format(u"%d) %ls\nResult= FAIL\nError detail is:\n%ls\n\n", m_sink.NextLogNumber(), rowText.c_str(),
                         failure.c_str());
        }
        logEntry(entry, 999);
    }
    return ok;
}

bool ServerTestRunner::DoLocatorGET(const WideString& endpoint) {
    const WideString rowText(u"Web service GET");
    const int row = m_sink.AddRow(rowText);
    std::vector<NarrowString> lines;
    WideString failure;
    const bool ok = readPage(endpoint, 0, 0, lines, failure);
    m_sink.SetResult(row, resultOf(ok));
    WideString entry;
    if (ok) {
        NarrowString first;
        for (const NarrowString& line : lines) {
            if (!first.isEmpty()) {
                first += "\n";
            }
            first += line;
            if (first.getLength() >= 2047) {
                break;
            }
        }
        if (first.getLength() > 2047) {
            first.setLength(2047);
        }
        entry.format(u"%d) %ls\nLocator End Pt:%ls\nResult= PASS\nRequest result (first section) is:\n%ls\n\n",
                     m_sink.NextLogNumber(), rowText.c_str(), endpoint.c_str(), wide(first).c_str());
    } else {
        entry.format(u"%d) %ls\nLocator End Pt:%ls\nResult= FAIL\nError detail is:\n%ls\n\n", m_sink.NextLogNumber(),
                     rowText.c_str(), endpoint.c_str(), failure.c_str());
    }
    logEntry(entry, 2047);
    return ok;
}

bool ServerTestRunner::DoLocatorSOAP(const WideString& endpoint) {
    const WideString rowText(u"Web service POST");
    const int row = m_sink.AddRow(rowText);
    iServerTestNet::LocatorFacts facts;
    const bool ok = m_net.TestLocator(endpoint, facts);
    m_sink.SetResult(row, resultOf(ok));
    WideString entry;
    entry.format(u"%d) %ls\nLocator End Pt:%ls\nResult= %ls", m_sink.NextLogNumber(), rowText.c_str(),
                 endpoint.c_str(), passText(ok));
    logEntry(entry, 2047);
    if (!facts.error.isEmpty()) {
        WideString messages;
        messages.format(u"\n Test Configuration error messages: %ls", facts.error.c_str());
        logEntry(messages, 2047);
    }
    if (ok) {
        auto flag = [](bool value) { return value ? u"TRUE" : u"FALSE"; };
        WideString details;
        details += u"\n  RunStandalone: ";
        details += flag(facts.runStandalone);
        details += u"\n  Authenticate: ";
        details += flag(facts.authenticate);
        details += u"\n  HTTP: ";
        details += flag(facts.useHttp);
        details += u"\n  ServerRoot: ";
        details += facts.root;
        details += u"\n  ServerVersion: ";
        details += facts.serverVersion;
        details += u"\n  XmldbEndPoint: ";
        details += facts.xmldbEndpoint;
        details += u"\n  FileEndPoint: ";
        details += facts.fileEndpoint;
        details += u"\n  ClientInstallEndPt: ";
        details += facts.installerLocation;
        logEntry(details, 2047);
    }
    m_sink.AppendLog(WideString(u"\n\n"));
    return ok;
}

bool ServerTestRunner::DoClientCompatTest(const WideString& endpoint) {
    WideString rowText(u"Test client ver. ");
    rowText += m_clientVersion;
    const int row = m_sink.AddRow(rowText);
    iServerTestNet::CompatibilityFacts facts;
    m_net.TestClientCompatibility(endpoint, m_clientVersion, facts);
    const bool changeActive = m_sink.IsChangeActiveServer();
    bool ok = false;
    int code = 0;
    int action = 0;
    WideString messages(facts.messages);
    if (messages.isEmpty()) {
        const bool restricted = !changeActive;
        code = ClientCompatibility::CombineCompatibility(facts.comparison, facts.compatibility);
        ClientCompatibility::AdjustCompatibility(code, m_clientVersion.c_str(), facts.serverVersion.c_str(), restricted);
        action = ClientCompatibility::GetCompatibilityAction(code, restricted);
        ok = action != 0;
        ClientCompatibility::GetCompatibilityMessage(code, m_clientVersion.c_str(), facts.serverVersion.c_str(),
                                                     messages);
    }
    m_sink.SetResultData(row, resultOf(ok), messages);
    WideString entry;
    entry.format(u"%d) %ls\nResult= %ls\nClient Version= %ls\n%ls = %ls\nMessages:%ls\nVersion Comparison Code:%d\n"
                 u"Client Compatibility Code:%d\nAllow Client Installation Downloads? %ls\n\n",
                 m_sink.NextLogNumber(), rowText.c_str(), passText(ok), m_clientVersion.c_str(),
                 changeActive ? u"Server Version" : u"Server Version (Host the protocol database)",
                 facts.serverVersion.isEmpty() ? u"" : facts.serverVersion.c_str(), messages.c_str(), facts.comparison, facts.compatibility,
                 facts.downloadsAllowed ? u"YES" : u"NO");
    logEntry(entry, 2047);
    return ok;
}

void ServerTestRunner::pollAvailability(const WideString& host, const WideString& port, int row) {
    m_sink.Polling();
    while (!m_halt.WaitForHalt(3000)) {
        GetServerAvailabilityMetric(m_scheme, host, port, row, false);
    }
    traceServerTest(u"RunServerTestsThreadInternal", u"haltThreadCond detected WHILE POLLING");
}

bool ServerTestRunner::halted() {
    if (!m_halt.IsHalted()) {
        return false;
    }
    traceServerTest(u"RunServerTestsThreadInternal", u"haltThreadCond detected, exiting");
    return true;
}

void ServerTestRunner::traceStage(const char16_t* stage, bool done) {
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::RunServerTestsThreadInternal: %ls %ls",
                              done ? u"after" : u"before", stage);
}

int ServerTestRunner::Run(const WideString& serverText) {
    const WideString text = trimmed(serverText);
    if (text.isEmpty()) {
        traceServerTest(u"RunServerTestsThreadInternal", u"strHost is empty");
        return 0;
    }
    WideString endpoint;
    LocatorEndpointIdentity::HostAndPortToEndPoint(text.c_str(), endpoint, -1);
    WideString host;
    WideString port;
    WideString failure;
    if (!splitUrl(endpoint, m_scheme, host, port, failure)) {
        m_sink.AppendLog(failure);
        return 1;
    }
    const bool useSsl = !m_scheme.equalsNoCase(u"http");
    if (m_scheme == u"https" && port == VLT_DefaultHttpPort) {
        const WideString question(
            u"The URL that you have entered specifies the use of HTTPS protocol with Quillon's default HTTP port.\n"
            u"This may cause the client to be unresponsive until the connection times out.\n"
            u"Please use the HTTPS protocol only with the HTTPS port\n"
            u"and the HTTP protocol only with the HTTP port.\n"
            u"Are you sure that you would like to continue?");
        if (!m_sink.AskHttpsOnHttpPort(question)) {
            return 1;
        }
    }
    WideString header;
    header.format(u"Test log for Quillon Server\nServer name is %ls\nServer port is %ls\n\n", host.c_str(),
                  port.c_str());
    logEntry(header, 2047);
    if (halted()) return 0;

    NarrowString ip;
    traceStage(u"ResolveHostName", false);
    const bool resolved = ResolveHostName(host, ip);
    traceStage(u"ResolveHostName", true);
    if (halted()) return 0;
    bool reachable = false;
    if (resolved) {
        traceStage(u"PingHost", false);
        reachable = PingHost(ip) || CountsAsReachable(host);
        traceStage(u"PingHost", true);
    }
    if (halted()) return 0;
    GetServerPort(m_scheme, host, port);
    if (halted()) return 0;

    WideString version;
    bool haveVersion = false;
    if (reachable) {
        traceStage(u"GetServerVersion", false);
        haveVersion = GetServerVersion(m_scheme, host, port, version);
        traceStage(u"GetServerVersion", true);
        if (!haveVersion && !m_halt.IsHalted()) {
            const WideString other(m_scheme.equalsNoCase(u"http") ? u"https" : u"http");
            if (GetServerVersion(other, host, port, version)) {
                haveVersion = true;
                m_scheme = other;
            }
        }
    }
    if (halted()) return 0;

    bool verdict = false;
    bool polling = false;
    int resourceRow = -1;
    WideString locator;
    if (haveVersion) {
        traceStage(u"GetLocatorEndPoint", false);
        const bool found = GetLocatorEndPoint(m_scheme, host, port, version, useSsl, locator);
        traceStage(u"GetLocatorEndPoint", true);
        int major = 0;
        int minor = 0;
        VersionNumbers(version, major, minor);
        if (major > 7 || (major == 7 && minor >= 8)) {
            if (halted()) return 0;
            traceStage(u"GetServerAvailabilityMetric", false);
            polling = GetServerAvailabilityMetric(m_scheme, host, port, resourceRow, true);
            traceStage(u"GetServerAvailabilityMetric", true);
        }
        if (found) {
            if (halted()) return 0;
            traceStage(u"DoLocatorGET", false);
            DoLocatorGET(locator);
            traceStage(u"DoLocatorGET", true);
            if (halted()) return 0;
            traceStage(u"DoLocatorSOAP", false);
            if (DoLocatorSOAP(locator)) {
                traceStage(u"DoClientCompatTest", false);
                verdict = DoClientCompatTest(locator);
                traceStage(u"DoClientCompatTest", true);
            }
            traceStage(u"DoLocatorSOAP", true);
        } else {
            m_sink.AddRow(WideString(u"Failed - skipping further tests"));
        }
    } else {
        m_sink.AddRow(WideString(u"Failed - skipping further tests"));
    }
    if (verdict) {
        WideString hostAndPort;
        LocatorEndpointIdentity::EndPointToHostAndPort(locator.c_str(), hostAndPort);
        if (!(hostAndPort == host)) {
            m_sink.SetServerText(hostAndPort);
        }
    }
    if (polling) {
        pollAvailability(host, port, resourceRow);
    }
    return 0;
}
