// CQNCommandLineInfo and QuillonCommandLine: the designer's command line.
#include "shell/model/CommandLine.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/HashCode.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCore/UrlCoding.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqcore/ProgramArguments.h"

namespace {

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

// The arguments joined with blanks, an argument holding a blank or being empty in double quotes,
// so that splitArguments gives them back.
std::u16string joinArguments(const std::vector<kestrel::WideString>& arguments) {
    std::u16string line;
    for (const kestrel::WideString& argument : arguments) {
        const std::u16string text(argument.c_str() != nullptr ? argument.c_str() : u"");
        if (!line.empty()) {
            line += u' ';
        }
        const bool quote = text.empty() || text.find_first_of(u" \t") != std::u16string::npos;
        line += quote ? u"\"" + text + u"\"" : text;
    }
    return line;
}

// Arguments separated by blanks and tabs; double quotes keep blanks inside one argument and are
// dropped.
std::vector<kestrel::WideString> splitArguments(const std::u16string& line) {
    std::vector<kestrel::WideString> out;
    std::u16string current;
    bool inArgument = false;
    bool quoted = false;
    for (char16_t c : line) {
        if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (inArgument) {
                out.emplace_back(current.c_str());
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        out.emplace_back(current.c_str());
    }
    return out;
}

CQNCommandLineInfo parsePlain(const std::vector<kestrel::WideString>& arguments) {
    CQNCommandLineInfo info;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const kestrel::WideString& argument = arguments[i];
        const bool isOption = argument.getLength() > 0 && argument.c_str()[0] == u'-';
        info.ParseParam(isOption ? argument.c_str() + 1 : argument.c_str(), isOption, i + 1 == arguments.size());
    }
    return info;
}

std::u16string currentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return std::u16string();
        }
        buffer.resize(buffer.size() * 2);
    }
    kestrel::WideString folder;
    kestrel::util::ConvertUTF8toString(folder, buffer.data(), -1, false, false);
    return std::u16string(folder.c_str() != nullptr ? folder.c_str() : u"");
}

// An option as the usage error may show it: never a password it carries after "=" or ":".
kestrel::WideString shownOption(const char16_t* option) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(option, bytes, -1, false);
    kestrel::WideString shown;
    const std::string name(bytes.c_str() != nullptr ? bytes.c_str() : "");
    kestrel::util::ConvertUTF8toString(shown, zqProgramArguments::ShownName(name).c_str(), -1, false, false);
    return shown;
}

[[noreturn]] void throwUsage(const char16_t* option, const char16_t* reason = nullptr) {
    kestrel::WideString text;
    if (reason != nullptr) {
        text = reason;
    }
    const kestrel::WideString shown = option != nullptr ? shownOption(option) : kestrel::WideString();
    text += QuillonCommandLine::BuildUsageText(option != nullptr ? shown.c_str() : nullptr);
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
                       [name](const auto& pair) { return kestrel::textEqualsNoCase(pair.first.c_str(), name); });
}

CQNCommandLineInfo CQNCommandLineInfo::Parse(const std::vector<kestrel::WideString>& arguments) {
    return kestrel::guarded(u"CWyvNetApp", u"DecodeAndParseCommandLine", [&] {
        CQNCommandLineInfo info = parsePlain(arguments);
        if (info.HasOption(u"uri")) {
            kestrel::WideString decoded;
            kestrel::util::urlDecode(kestrel::WideString(joinArguments(arguments).c_str()).c_str(), decoded, 0);
            info = parsePlain(splitArguments(std::u16string(decoded.c_str() != nullptr ? decoded.c_str() : u"")));
            info.m_fromLink = true;
        }
        return info;
    });
}

namespace {

bool is(const kestrel::WideString& name, const char16_t* option) { return name == option; }
bool isFolded(const kestrel::WideString& name, const char16_t* option) {
    return kestrel::textEqualsNoCase(name.c_str() != nullptr ? name.c_str() : u"", option);
}

void readServer(const kestrel::WideString& value, QuillonCommandLine& out) {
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

// Takes one pair into the command line; false when its name is no option of the designer.
bool readPair(const kestrel::WideString& name, const kestrel::WideString& value, QuillonCommandLine& out) {
    if (is(name, u"server")) {
        readServer(value, out);
    } else if (is(name, u"protocol")) {
        out.protocol = value;
    } else if (isFolded(name, u"SPNEGO")) {
        out.spnego = true;
    } else if (is(name, u"register")) {
        out.registerChoice = QuillonCommandLine::Register;
    } else if (is(name, u"unregister")) {
        out.registerChoice = QuillonCommandLine::Unregister;
    } else if (isFolded(name, u"c1")) {
        out.compare1 = value;
    } else if (isFolded(name, u"c2")) {
        out.compare2 = value;
    } else if (isFolded(name, u"uri")) {
        // only read by the decoding of the command line
    } else if (isFolded(name, u"CASTGC")) {
        out.castgc = value;
    } else if (isFolded(name, u"passport")) {
        out.passport = value;
    } else {
        return false;
    }
    return true;
}

// A link may not ask for what writes files or changes the desktop's registrations.
bool refusedFromLink(const kestrel::WideString& name) {
    return is(name, u"authenztest") || is(name, u"register") || is(name, u"unregister");
}

}  // namespace

QuillonCommandLine QuillonCommandLine::Read(const CQNCommandLineInfo& info, const kestrel::WideString& currentDirectory) {
    return kestrel::guarded(u"CWyvNetApp", u"DecodeAndParseCommandLine", [&] {
        QuillonCommandLine out;
        kestrel::WideString name;
        kestrel::WideString value;
        for (std::size_t i = 0; info.GetOption(i, name, value); ++i) {
            if (info.IsFromLink() && refusedFromLink(name)) {
                throwUsage(name.c_str());
            }
            if (is(name, u"authenztest")) {
                out.logOnTest = true;
                return out;
            }
            if (name.isEmpty() || name == u"?") {
                throwUsage(nullptr);
            }
            if (!readPair(name, value, out)) {
                throwUsage(name.c_str());
            }
        }
        if (out.compare1.isEmpty() != out.compare2.isEmpty()) {
            throwUsage(nullptr, u"You must specify both -c1 and -c2 to compare protocols\n");
        }
        if (out.castgc.isEmpty() != out.passport.isEmpty()) {
            throwUsage(nullptr,
                       u"You must specify both -CASTGC and -passport to authenticate with a CASTGC to a Trivault server\n");
        }
        const kestrel::WideString folder = currentDirectory.isEmpty() ? kestrel::WideString(currentFolder().c_str())
                                                                      : currentDirectory;
        MakeAbsolutePath(out.compare1, folder);
        MakeAbsolutePath(out.compare2, folder);
        return out;
    });
}

void QuillonCommandLine::MakeAbsolutePath(kestrel::WideString& path, const kestrel::WideString& currentDirectory) {
    const std::u16string text(path.c_str() != nullptr ? path.c_str() : u"");
    if (text.empty() || text.front() == u'/' || text.find(u"://") != std::u16string::npos) {
        return;
    }
    std::u16string folder(currentDirectory.c_str() != nullptr ? currentDirectory.c_str() : u"");
    if (folder.empty() || folder.back() != u'/') {
        folder += u'/';
    }
    path = (folder + text).c_str();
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

bool IsProgramOption(const char* argument) { return argument != nullptr && argument[0] == '-'; }

std::vector<std::string> TakeProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    if (zqProgramArguments::Taken(arguments)) {
        return arguments;
    }
    arguments.assign(argv, argv + argc);
    zqProgramArguments::Blank(argc, argv, &IsProgramOption);
    return arguments;
}
