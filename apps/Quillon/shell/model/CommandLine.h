// CQNCommandLineInfo and QuillonCommandLine: the designer's command line as option/value pairs, and
// what the options ask for.
#pragma once

#include <cstddef>
#include <string>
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

    // Parses the program's arguments (the program's name not among them). With an option "uri" the
    // pairs are read again from the arguments joined, URL-decoded and split at blanks (double quotes
    // keep blanks in one argument): a program started from a link gets its arguments encoded.
    static CQNCommandLineInfo Parse(const std::vector<kestrel::WideString>& arguments);
    // True when the pairs came from decoding a link's arguments.
    bool IsFromLink() const { return m_fromLink; }

private:
    std::vector<std::pair<kestrel::WideString, kestrel::WideString>> m_pairs;
    bool m_lastWasOption = false;
    bool m_fromLink = false;
};

// Whether an argument is an option of the designer: "-" marks one.
bool IsProgramOption(const char* argument);
// The program's arguments (its name first) as given: those that its pre-initialiser kept before it
// blanked the passwords in place (shell/ui/QuillonMain.cpp), else a copy made here before they are
// blanked. Every user of the machine can read a process's arguments.
std::vector<std::string> TakeProgramArguments(int argc, char** argv);

// What the command line asks of the designer, read in order: "authenztest" ends the reading at
// once (the log-on test reads the pairs itself); "server" (a host with an optional ":port", or a
// locator identity that begins with "http://" or "https://"), "protocol", "register" and
// "unregister" are compared exactly, "SPNEGO", "c1", "c2", "uri", "CASTGC" and "passport" folding
// A-Z. A later occurrence wins. Any other option, a bare value, "?", a server text that names no
// host or a port outside 1 to 65535, one of "c1"/"c2" or of "CASTGC"/"passport" without the other
// throws kestrel::Exception with the reason in front of the usage text, before any window or
// connection exists. Options that arrived through "uri" (a link) cannot ask for the log-on test
// (whose "output" writes any file) or the desktop registration: such a line gives the usage.
struct QuillonCommandLine {
    enum RegisterChoice { Register = 0, Unregister = 1, Neither = 2 };

    bool logOnTest = false;
    // The server text as given and its locator endpoint; both empty when no server was given.
    kestrel::WideString server;
    kestrel::WideString serverEndpoint;
    kestrel::WideString protocol;
    bool spnego = false;
    int registerChoice = Neither;
    // The two protocols to compare, relative file names made absolute against the current folder.
    kestrel::WideString compare1;
    kestrel::WideString compare2;
    kestrel::WideString castgc;
    kestrel::WideString passport;

    // currentDirectory: what a relative "c1" or "c2" is resolved against (empty: the process's).
    static QuillonCommandLine Read(const CQNCommandLineInfo& info, const kestrel::WideString& currentDirectory = {});
    // "Invalid option: '<option>'\n" when an option is given, then the usage lines.
    static kestrel::WideString BuildUsageText(const char16_t* option);
    // A relative name becomes the folder, "/" and the name; an absolute path or an address stays.
    static void MakeAbsolutePath(kestrel::WideString& path, const kestrel::WideString& currentDirectory);
};
