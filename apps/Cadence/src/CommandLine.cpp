// The command line of the runner: parsing, the option loop and the usage text.
#include "CommandLine.h"

#include <cstring>
#include <ostream>

#include "CadenceText.h"
#include "SettingOptions.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/ProgramArguments.h"

namespace cadence {
namespace {

// Turns the process arguments into run settings in two passes: the constructor of CParseCmdLine
// pairs each option with the argument after it, then ApplyOptions walks the pairs in order and
// fills RunSettings, so a later plain value replaces an earlier one. One option test decides both
// the pairing here and which arguments the password blanking takes for options. Blanking
// overwrites argv in place, so the arguments have to be copied before it; main therefore calls
// TakeArguments first and parses that copy.
const char16_t* const kUsage[] = {
    u"Usage:",
    u" cadence <name> [-d <property=value>] [-p <param=value>] [-P <param=value>]",
    u"                    [-server <host[:port]>] [-user <name>] [-password <secret>]",
    u"                    [-results [filepath]] [-gui [t]] [-polltime <t>]",
    u"",
    u"  name     The name of a protocol or component stored on the server,",
    u"           or an XML file.",
    u"           Examples: \"Dump Data\", ",
    u"                     \"Protocols/Examples3/Dump Data\", ",
    u"                     \"C:\\Protocols\\Dump Data.xml\"",
    u"",
    u"  -d <property=value>",
    u"           Global protocol properties for the job.",
    u"           Format is \"PropertyName=ParameterValue\"",
    u"           Example: \"Verbose=True\")",
    u"  -p <param=value>",
    u"           Parameter settings on the protocol.",
    u"           Format is \"ParameterName=Value\"",
    u"           Example: \"Maximum Output=1000\")",
    u"  -P <param=value>",
    u"           Parameter settings, including support for array values.",
    u"           Format is \"ParameterName=Value\" or",
    u"                     \"ParameterName=Val1,Val2,..,ValN\" for array values",
    u"           Example: \"AssayIDs=FR456,FR789,FS2003\")",
    u"  Note: Use multiple -d, -p and -P arguments for multiple settings.",
    u"",
    u"  -server <host[:port]>",
    u"           The server and port identifying where you want to run the job.",
    u"           If not specified, the server last accessed by the Quillon",
    u"           client is used.",
    u"           (On clusters, the actual server where the protocol runs may be",
    u"           different than the specfied server)",
    u"  -user <username>",
    u"           The user name to run the job if not the current logged in user.",
    u"           Examples: JoeUser, Domain1\\JoeUser (for a Windows domain server).",
    u"  -password <secret>",
    u"           The password if needed for user authentication or impersonation.",
    u"           If the target server requires authentication and the password",
    u"           is not specified, you will be prompted for it.",
    u"  -anonymous",
    u"           Use the username and password stored in the Administration Portal",
    u"           under the anonymous access section of the Authentication",
    u"           configuration page.",
    u"",
    u"  -results [filepath]",
    u"           The job result data are written to the specified file location,",
    u"           in a simple XML format.",
    u"           If you do not specify a file path, the results are displayed in",
    u"           the command shell window.",
    u"",
    u"  -gui [t]",
    u"           Specifies that the program is being run on a PC that can",
    u"           support client-side operations (viewers and dialogs).",
    u"           At job completion, the job is deleted after t seconds have",
    u"           elapsed. If you do not specify a value for t, you will be",
    u"           prompted for a key press to delete the job.",
    u"  -polltime <t>",
    u"           Defines the status polling interval (in millseconds) for",
    u"           the running job. The default is 100 msec. You can increase",
    u"           this for longer jobs.",
    u"",
    u"",
};

// Only the "/" form is looked up here, so a name that ApplyOptions handles but this table lacks
// works as "-name" while "/name" is taken for a path. The table is also read before the static
// initialisers run, through IsOptionArgument in the pre-initialiser; plain pointers to literals
// are ready by then, whereas std::string entries would not be constructed yet.
const char* const kOptionNames[] = {"d",       "p",   "P",       "polltime",        "server",    "user",
                                    "password", "sid", "gui",     "results",         "anonymous", "SPNEGO",
                                    "verbose",  "?",   "h",       "exitAfterLaunch"};

// An option begins with "-", or with "/" followed by the name of an option. On Linux an absolute
// path begins with "/" too, so a slash that names no option starts a path, not an option.
bool isOption(const char* argument) {
    // No value can therefore begin with "-": "-polltime -5" leaves polltime without a value and
    // makes "5" an unknown option.
    if (argument[0] == '-') {
        return true;
    }
    // An empty argument is no option either, so it can stand as a value.
    if (argument[0] != '/') {
        return false;
    }
    for (const char* name : kOptionNames) {
        // The whole rest must match, case included: "/p" and "/P" are two options, while
        // "/p/Dump.xml" matches nothing and stays a path.
        if (std::strcmp(argument + 1, name) == 0) {
            return true;
        }
    }
    return false;
}

// A number as the runner reads one: leading blanks and a sign allowed, anything else reads 0.
int numberOf(const kestrel::WideString& text) {
    // An option given without its number reads 0 too; a bare "-polltime" sets 0, which
    // RunThatProtocol raises to its shortest pause of 10 ms.
    return text.isEmpty() ? 0 : kestrel::util::stringToInteger(text.c_str(), nullptr, true);
}

}  // namespace

CParseCmdLine::CParseCmdLine(int argc, const char* const* argv) {
    kestrel::guarded(u"CParseCmdLine::char", [&] {
        // Index 0 is the program name. For example, "Dump Data" -gui 5 -verbose becomes the pairs
        // ("", "Dump Data"), ("gui", "5") and ("verbose", "").
        for (int i = 1; i < argc; ++i) {
            kestrel::WideString name;
            kestrel::WideString value;
            if (isOption(argv[i])) {
                // Dropping the first character gives "-gui" and "/gui" the same name.
                kestrel::util::ConvertUTF8toString(name, argv[i] + 1, -1, true, false);
                // The bound is tested first, so the last argument never looks past the end of the
                // array.
                if (i + 1 < argc && !isOption(argv[i + 1])) {
                    // The increment consumes the value; without it the next pass would add it
                    // again as a positional argument.
                    kestrel::util::ConvertUTF8toString(value, argv[++i], -1, true, false);
                }
            } else {
                kestrel::util::ConvertUTF8toString(value, argv[i], -1, true, false);
            }
            // Both arrays grow on every pass, even by an empty text, because ApplyOptions reads
            // them by one shared index.
            names.add(name);
            values.add(value);
            ++count;
        }
    });
}

CParseCmdLine::~CParseCmdLine() = default;

void PrintUsage(std::ostream& out, const char16_t* illegal) {
    if (illegal != nullptr) {
        out << "Illegal argument: " << utf8(illegal) << "\n";
    }
    for (const char16_t* line : kUsage) {
        out << utf8(line) << "\n";
    }
    out.flush();
}

bool ApplyOptions(const CParseCmdLine& line, RunSettings& settings, std::ostream& out) {
    // Settings applied before a pair that stops the loop stay in place; the caller must not start
    // a run with them after false or an exception.
    for (int i = 0; i < line.count; ++i) {
        const kestrel::WideString& name = line.names[i];
        const kestrel::WideString& value = line.values[i];
        // The last positional argument wins, and an option below that passes its value on as the
        // protocol name competes in the same order.
        if (name.isEmpty()) {
            settings.protocolName = value;
        } else if (name == u"d") {
            ParseGlobalSetting(value, settings.globalNames, settings.globalValues, out);
        } else if (name == u"p") {
            ParseParameterSetting(value, settings.paramNames, settings.paramValues, out);
        } else if (name == u"P") {
            ParseArrayParameterSetting(value, settings.arrayNames, settings.arrayValues, out);
        } else if (name == u"polltime") {
            settings.pollTime = numberOf(value);
        } else if (name == u"server") {
            settings.server = value;
        } else if (name == u"user") {
            settings.user = value;
        } else if (name == u"password") {
            settings.password = value;
        } else if (name == u"sid") {
            settings.sessionId = value;
        } else if (name == u"exitAfterLaunch") {
            settings.exitAfterLaunch = true;
            // Above 0, the destructor of RunnerHolder leaves the job on the server. A bare option
            // gives 10 and so keeps it; "-exitAfterLaunch 0", or a value that is no number, gives
            // 0 and the job is released on the way out.
            settings.releaseDelay = value.isEmpty() ? 10 : numberOf(value);
        } else if (name == u"anonymous") {
            // The option takes no value: what follows it is the protocol name.
            settings.anonymous = true;
            // In "-anonymous Dump.xml" the parser has paired the file with the option, so it is
            // handed on here. Without a value, a protocol name set earlier is kept.
            if (!value.isEmpty()) {
                settings.protocolName = value;
            }
        } else if (name == u"SPNEGO") {
            settings.integrated = true;
            // This option takes no value either, so the argument paired with it is the protocol
            // name.
            if (!value.isEmpty()) {
                settings.protocolName = value;
            }
        } else if (name == u"gui") {
            settings.gui = true;
            // Without a value the delay stays -1, and closingWait asks for Enter; 5 counts five
            // seconds and 0 ends without waiting.
            if (!value.isEmpty()) {
                settings.closingDelay = numberOf(value);
            }
        } else if (name == u"results") {
            settings.results = true;
            // An empty path is meaningful: it sends the results to the console instead of a file.
            // A later bare "-results" also clears a path given earlier.
            settings.resultsPath = value;
        } else if (name == u"verbose") {
            // The option takes no value: what follows it is the protocol name.
            settings.verbose = true;
            if (!value.isEmpty()) {
                settings.protocolName = value;
            }
        } else if (name == u"?" || name == u"h") {
            PrintUsage(out);
            return false;
        } else {
            // An argument such as "-password=abc" has no branch of its own and arrives here with
            // its value inside the name, so it is masked before it is shown. The temporary text
            // lives until PrintUsage returns, which keeps its pointer valid.
            PrintUsage(out, ShownArgument(name).c_str());
            return false;
        }
    }
    return true;
}

bool AsksVerbose(const CParseCmdLine& line) {
    // Only names are compared, so the value in "-user verbose" does not count.
    for (std::uint32_t i = 0; i < line.names.getSize(); ++i) {
        if (line.names[i] == u"verbose") {
            return true;
        }
    }
    return false;
}

kestrel::WideString ShownArgument(const kestrel::WideString& name) {
    return wide(zqProgramArguments::ShownName(utf8(name)));
}

bool IsOptionArgument(const char* argument) { return isOption(argument); }

void BlankPasswordArguments(int argc, char** argv) { zqProgramArguments::Blank(argc, argv, &IsOptionArgument); }

std::vector<std::string> TakeArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    // When the pre-initialiser has kept the arguments, argv is already blanked, and only its copy
    // still holds the passwords.
    if (zqProgramArguments::Taken(arguments)) {
        return arguments;
    }
    // The copy has to come before the blanking, or it would hold the zero bytes instead of the
    // passwords.
    arguments.assign(argv, argv + argc);
    BlankPasswordArguments(argc, argv);
    return arguments;
}

}  // namespace cadence
