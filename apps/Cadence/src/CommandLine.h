// The command line of the runner: the parsed pairs (CParseCmdLine), the run settings that the
// option loop fills, and the usage text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace cadence {

// The arguments after the program name as pairs: an option ("-name" or "/name") with the
// argument after it as its value unless that one is an option too, or a positional argument
// (empty name). Arguments are UTF-8.
class CParseCmdLine {
public:
    CParseCmdLine(int argc, const char* const* argv);
    virtual ~CParseCmdLine();

    int count = 0;
    kestrel::Array<kestrel::WideString> names;
    kestrel::Array<kestrel::WideString> values;
};

// Everything the option loop sets, with the defaults of a run without options.
struct RunSettings {
    kestrel::WideString protocolName;
    kestrel::WideString server;
    kestrel::WideString user;
    kestrel::WideString password;
    kestrel::WideString sessionId;
    kestrel::Array<kestrel::WideString> globalNames;   // -d
    kestrel::Array<kestrel::WideString> globalValues;
    kestrel::Array<kestrel::WideString> paramNames;    // -p
    kestrel::Array<kestrel::WideString> paramValues;
    kestrel::Array<kestrel::WideString> arrayNames;    // -P
    std::vector<kestrel::Array<kestrel::WideString>> arrayValues;
    int pollTime = 100;
    bool exitAfterLaunch = false;
    int releaseDelay = -1;
    bool anonymous = false;
    bool integrated = false;
    bool results = false;
    kestrel::WideString resultsPath;
    bool gui = false;
    int closingDelay = -1;
    // -verbose: a failure shows its whole record (the frames of the error log too), not its cause
    // alone.
    bool verbose = false;
};

// "Illegal argument: " with the text (when not null) and a line end, then the usage lines.
void PrintUsage(std::ostream& out, const char16_t* illegal = nullptr);
// An option name as the console may show it: the value that an argument naming a password carries
// after "=" or ":" becomes "***".
kestrel::WideString ShownArgument(const kestrel::WideString& name);

// Runs the option loop over the pairs. False when the usage was printed instead (help asked for,
// or an unknown option): the run ends with exit code 1. A malformed -d, -p or -P value prints the
// usage with its message and throws a kestrel::Exception holding the same message.
bool ApplyOptions(const CParseCmdLine& line, RunSettings& settings, std::ostream& out);
// Whether the command line asks for -verbose anywhere: known before the option loop, so that a
// failure of the loop itself is shown as asked.
bool AsksVerbose(const CParseCmdLine& line);

// Whether an argument is an option: "-" and a name, or "/" and the name of an option (an absolute
// path begins with "/" too).
bool IsOptionArgument(const char* argument);
// Overwrites every password of the arguments in place with zero bytes (zqProgramArguments::Blank),
// so that other users of the machine cannot read it from the process's command line.
void BlankPasswordArguments(int argc, char** argv);
// The arguments as given: those that the program's pre-initialiser kept before it blanked the
// passwords (CadenceMain.cpp), else a copy made here before they are blanked.
std::vector<std::string> TakeArguments(int argc, char** argv);

}  // namespace cadence
