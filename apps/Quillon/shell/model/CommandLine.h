// CQNCommandLineInfo and QuillonCommandLine: the designer's command line as option/value pairs, and
// what the options ask for.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "kestrel/BaseString.h"

// The command line as an ordered list of option/value pairs. An option starts a pair with an empty
// value; a value that follows an option fills that pair's value, any other value makes a pair with an
// empty name. On Linux only "-" marks an option: "/" begins every absolute path.
class CQNCommandLineInfo {
public:
    // One parameter, without its "-" when isOption; isLast marks the last parameter.
    void ParseParam(const char16_t* param, bool isOption, bool isLast);
    // False past the last pair.
    bool GetOption(std::size_t index, kestrel::WideString& name, kestrel::WideString& value) const;
    // True when a pair has that name, ignoring the case of A-Z.
    bool HasOption(const char16_t* name) const;
    std::size_t GetCount() const { return m_pairs.size(); }

    // Parses the program's arguments (the program's name not among them).
    static CQNCommandLineInfo Parse(const std::vector<kestrel::WideString>& arguments);

private:
    std::vector<std::pair<kestrel::WideString, kestrel::WideString>> m_pairs;
    bool m_lastWasOption = false;
};

// What the command line asks of the designer. For now it knows the option "server" (exact case):
// a host with an optional ":port", or a locator identity that begins with "http://" or "https://";
// the designer connects to the locator endpoint built from it. Any other option, a bare value or a
// server text that names no host or a port outside 1 to 65535 throws kestrel::Exception with the
// reason in front of the usage text, before any window or connection exists.
struct QuillonCommandLine {
    // The server text as given and its locator endpoint; both empty when no server was given.
    kestrel::WideString server;
    kestrel::WideString serverEndpoint;

    static QuillonCommandLine Read(const CQNCommandLineInfo& info);
    // "Invalid option: '<option>'\n" when an option is given, then the usage lines.
    static kestrel::WideString BuildUsageText(const char16_t* option);
};
