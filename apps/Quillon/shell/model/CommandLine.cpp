// CQNCommandLineInfo and QuillonCommandLine: the designer's command line.
#include "CommandLine.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"

namespace {

bool equalFoldingAtoZ(const char16_t* a, const char16_t* b) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (fold(*a) != fold(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// True for 1 to 65535 written in decimal digits only.
bool isPort(std::u16string_view text) {
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    int port = 0;
    for (char16_t c : text) {
        port = port * 10 + (c - u'0');
    }
    return port >= 1 && port <= 65535;
}

// The reason a server text cannot name a server, or empty when it can: "host", "host:port",
// "http://host[:port][/path]" or "https://host[:port][/path]".
std::u16string serverTextProblem(std::u16string_view text) {
    for (std::u16string_view scheme : {std::u16string_view(u"https://"), std::u16string_view(u"http://")}) {
        if (text.starts_with(scheme)) {
            text.remove_prefix(scheme.size());
            text = text.substr(0, text.find(u'/'));
            break;
        }
    }
    if (text.find(u'/') != std::u16string_view::npos || text.find_first_of(u" \t") != std::u16string_view::npos) {
        return u"it is not a host name with an optional port";
    }
    const std::size_t colon = text.find(u':');
    if (text.substr(0, colon).empty()) {
        return u"it names no host";
    }
    if (colon != std::u16string_view::npos && !isPort(text.substr(colon + 1))) {
        return u"the port must be a number from 1 to 65535";
    }
    return std::u16string();
}

[[noreturn]] void throwUsage(const char16_t* option, const char16_t* reason = nullptr) {
    kestrel::WideString text;
    if (reason != nullptr) {
        text = reason;
    }
    text += QuillonCommandLine::BuildUsageText(option);
    throw kestrel::Exception(u"%ls", text.c_str());
}

}  // namespace

void CQNCommandLineInfo::ParseParam(const char16_t* param, bool isOption, bool) {
    if (isOption) {
        m_pairs.emplace_back(param, u"");
        m_lastWasOption = true;
        return;
    }
    if (m_lastWasOption && !m_pairs.empty()) {
        m_pairs.back().second = param;
    } else {
        m_pairs.emplace_back(u"", param);
    }
    m_lastWasOption = false;
}

bool CQNCommandLineInfo::GetOption(std::size_t index, kestrel::WideString& name, kestrel::WideString& value) const {
    if (index >= m_pairs.size()) {
        return false;
    }
    name = m_pairs[index].first;
    value = m_pairs[index].second;
    return true;
}

bool CQNCommandLineInfo::HasOption(const char16_t* name) const {
    return std::any_of(m_pairs.begin(), m_pairs.end(),
                       [name](const auto& pair) { return equalFoldingAtoZ(pair.first.c_str(), name); });
}

CQNCommandLineInfo CQNCommandLineInfo::Parse(const std::vector<kestrel::WideString>& arguments) {
    CQNCommandLineInfo info;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const kestrel::WideString& argument = arguments[i];
        const bool isOption = argument.getLength() > 0 && argument.c_str()[0] == u'-';
        info.ParseParam(isOption ? argument.c_str() + 1 : argument.c_str(), isOption, i + 1 == arguments.size());
    }
    return info;
}

QuillonCommandLine QuillonCommandLine::Read(const CQNCommandLineInfo& info) {
    return kestrel::guarded(u"CWyvNetApp", u"DecodeAndParseCommandLine", [&] {
        QuillonCommandLine out;
        kestrel::WideString name;
        kestrel::WideString value;
        for (std::size_t i = 0; info.GetOption(i, name, value); ++i) {
            if (name.isEmpty() || name == u"?") {
                throwUsage(nullptr);
            }
            if (name != u"server") {
                throwUsage(name.c_str());
            }
            const std::u16string problem = serverTextProblem(std::u16string_view(value.c_str(), value.getLength()));
            if (!problem.empty()) {
                kestrel::WideString reason(u"Invalid server '");
                reason += value.c_str();
                reason += u"': ";
                reason += problem.c_str();
                reason += u"\n";
                throwUsage(nullptr, reason.c_str());
            }
            out.server = value;
            LocatorEndpointIdentity::HostAndPortToEndPoint(value.c_str(), out.serverEndpoint, -1);
        }
        return out;
    });
}

kestrel::WideString QuillonCommandLine::BuildUsageText(const char16_t* option) {
    kestrel::WideString text;
    if (option != nullptr) {
        text = u"Invalid option: '";
        text += option;
        text += u"'\n";
    }
    text += u"Usage:\n";
    text += u"  Quillon.exe [-server <host[:port]>] [-protocol <name>]\n\n";
    text += u"    -server <host[:port]>:  Connect the client to this server and port.\n";
    text += u"              (Default behavior is to log in to the server last accessed)\n\n";
    text += u"    -protocol <protocol-name>:  The protocol to open once connected to the server\n";
    text += u"              (Default behavior is to open a new protocol)\n";
    text += u"    -c1 <protocol-filename> -c2 <protocol-filename-2>:  Two protocol XML files or URLs to compare.  Both -c1 and -c2 must be specified.\n";
    text += u"              Still requires a valid connection to a server.\n";
    text += u"    -passport <passport Hostname> -castgc <CASTGC cookie value>:  Authenticate to the Quillon server via Trivault using the provided CASTGC value\n";
    text += u"              requires that the Quillon server is configured for Trivault authentication.\n";
    return text;
}
