// The log-on test mode: its options, its console lines and the result file it writes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"

class CQNCommandLineInfo;

// The options of the test, read from every pair in order: "server", "user", "password" and
// "output" compared exactly, "SPNEGO" folding A-Z; others ("authenztest" among them) are ignored,
// a repeated one takes its last value.
struct LogOnTestOptions {
    bool serverNamed = false;
    kestrel::WideString endpoint;  // the locator endpoint, of the default server when none is named
    bool spnego = false;
    kestrel::WideString user;
    kestrel::WideString password;
    kestrel::WideString output{u"zvq_authentication.log"};

    // The local machine over https on port 9943.
    static constexpr const char16_t* DefaultServer = u"https://localhost:9943";

    static LogOnTestOptions Read(const CQNCommandLineInfo& info);
};

// What the session says of the user, in the order the result file lists it.
struct LogOnTestSession {
    std::vector<std::pair<kestrel::WideString, kestrel::WideString>> values;  // key, value
    std::vector<kestrel::WideString> permissions;
    std::vector<kestrel::WideString> groups;
};

namespace LogOnTest {

// The console lines before the log-on: the endpoint, then "SPENGO", "user: <user>" or
// "TestArguments: FAIL" with the usage. Each line ends with "\n".
std::string ConsoleIntroduction(const LogOnTestOptions& options);
// The usage lines, then an empty line.
std::string UsageText();

// The result file: UTF-8, one element a line, each ended by "\n"; "&", "<" and ">" in session
// texts are escaped so that the file stays XML whatever the server says.
void WriteDeclaration(std::ostream& log);
void WritePass(std::ostream& log, const LogOnTestSession& session);
void WriteFail(std::ostream& log);

}  // namespace LogOnTest

// Runs the test: the console lines, the log-on to the options' server with their credentials
// (never a dialog unless the server requires one), and the result in the log file, which it opens
// (replacing a file of that name; a file that cannot be opened leaves the console as the only
// result). The verdict is on the console and in the file. A password that the log-on was to save
// and that no secret store took is said on the errors stream, as the log-on dialog says it, and
// notSaved is set: the program then ends with a failure code. A failure to make or initialise the
// connection or to read the session passes on to the caller.
std::ostream& TestArguments(std::ofstream& log, const CQNCommandLineInfo& info, std::ostream& console,
                            std::ostream& errors, bool& notSaved);
