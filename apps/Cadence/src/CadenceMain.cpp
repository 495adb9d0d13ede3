// cadence: runs one protocol on a protocol server from the command line, end to end. Everything
// goes to standard output; the exit code is 0 for a successful run and 1 for every failure. A
// failure shows its cause; -verbose shows its whole record.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CadenceText.h"
#include "core/model/ClientTempFiles.h"
#include "CommandLine.h"
#include "FailureText.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RemoteWrapperUI.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "JobRun.h"
#include "Login.h"
#include "ProtocolLoading.h"
#include "Results.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iServerConfigAndDBCache.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ProductVersion.h"
#include "zqWin32Exceptions/Win32Exceptions.h"
#include "zqbaseclient/InProcMonitor.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqbaseclient/SoapUtils.h"
#include "zqcore/ProgramArguments.h"

namespace {

using cadence::utf8;

// Set once the command line is read; the fault reporter reads it.
volatile bool g_verbose = false;

// A processor fault ends the program as the main handler would have reported it. This runs inside
// the signal handler, so it only writes: what the program printed before is out already, since
// standard output is unbuffered.
void reportFault(const char* message) {
    cadence::WriteFaultText(message, g_verbose);
    ::_exit(1);
}

// The process's first step, before the libraries' static initialisers: glibc calls the entries of
// the program's pre-initialiser array with the arguments, and the passwords among them are kept and
// blanked there, so that other users of the machine see them at most while the loader runs.
void takeArgumentsEarly(int argc, char** argv, char**) { zqProgramArguments::TakeEarly(argc, argv, &cadence::IsOptionArgument); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const kTakeArgumentsEarly)(int, char**, char**) = &takeArgumentsEarly;

[[maybe_unused]] const bool faultsReported = [] {
    // Unbuffered before anything is written: no printed text waits in a buffer when a fault ends
    // the program, as its reporter cannot flush one; and nothing printed here needs a flush.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    InitWin32ExceptionLibrary();
    zqWin32Exceptions::SetFaultReporter(reportFault);
    return true;
}();


// The client temporary folder of client-side components: the process's own root (a braced GUID in
// the user's private temporary folder), made private for the run and removed with what it holds at
// the end, so that runs leave no folders behind.
class ClientTempFolder {
public:
    ClientTempFolder() {
        CClientTempFiles::GetTemporaryFilePath(m_path);
        const std::string root = utf8(m_path);
        for (const std::string& folder : {root.substr(0, root.find_last_of('/')), root}) {
            if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
                throw kestrel::Exception(u"Unable to create a temporary folder in %ls", m_path.c_str());
            }
        }
    }
    ~ClientTempFolder() { CClientTempFiles::CleanupDirectory(m_path.c_str(), true); }
    ClientTempFolder(const ClientTempFolder&) = delete;
    ClientTempFolder& operator=(const ClientTempFolder&) = delete;
    const kestrel::WideString& path() const { return m_path; }

private:
    kestrel::WideString m_path;
};

// "host:port" of an endpoint: after the first "//", up to the next "/"; empty without "//".
std::string hostAndPortOf(const std::string& endpoint) {
    const std::size_t start = endpoint.find("//");
    if (start == std::string::npos) {
        return std::string();
    }
    const std::size_t end = endpoint.find('/', start + 2);
    return endpoint.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
}

void closingWait(std::ostream& out, int delay) {
    if (delay < 0) {
        out << "Press <Enter> to terminate the job and delete all data:";
        char key = 0;
        (void)!::read(STDIN_FILENO, &key, 1);
    } else if (delay > 0) {
        out << "Closing";
        for (int i = 0; i < delay; ++i) {
            out << ".";
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        out << "\n";
    }
}

// Steps after the command line: log-on, protocol, launch, polling and output. The exit code.
int run(cadence::RunSettings& settings, std::ostream& out) {
    if (settings.results && !settings.resultsPath.isEmpty()) {
        cadence::CheckResultsPath(settings.resultsPath.c_str());
    }
    kestrel::WideString server = settings.server;
    if (server.isEmpty()) {
        zqSoapUtils::GetServerEndpointSetting(server);
    }
    kestrel::WideString endpoint;
    LocatorEndpointIdentity::HostAndPortToEndPoint(server.c_str(), endpoint, -1);

    CLocatorSoap locator(endpoint.c_str(), nullptr, false);
    kestrel::WideString userInfo;
    kestrel::WideString error;
    if (!cadence::Login(locator, settings.sessionId, settings.user, settings.password, settings.anonymous,
                        settings.integrated, userInfo, error, out)) {
        out << "Failed to login as user " << (settings.user.isEmpty() ? std::string("<unknown>") : utf8(settings.user))
            << " to the server at " << utf8(endpoint) << "\n"
            << (settings.verbose ? utf8(error) : cadence::CauseText(error)) << "\n";
        return 1;
    }
    // The password has served its purpose; it is not kept for the rest of the run.
    settings.password = u"";
    const kestrel::WideString sessionId(locator.GetSessionID());

    CXmldbSoap database(locator.GetXmldbEndPoint(), sessionId.c_str(), locator.GetSettings());
    cadence::DatabaseSource source(database);
    kestrel::Array<unsigned char> protocol;
    cadence::ReadProtocol(&source, settings, protocol, out);

    const bool gui = settings.gui && !settings.exitAfterLaunch;
    std::unique_ptr<ClientTempFolder> folder;
    if (gui) {
        folder = std::make_unique<ClientTempFolder>();
    }
    kestrel::Array<unsigned char> options;
    cadence::BuildLaunchOptions(settings, gui, folder ? folder->path().c_str() : nullptr, options);

    cadence::RunnerHolder holder(std::make_unique<CRunnerSoap>(sessionId.c_str(), locator.GetSettings()),
                                 settings.releaseDelay);
    const kestrel::WideString runnerEndpoint = locator.GetEndpoint(VLT_RUNNERENDPOINT, 0);
    holder.runner().SetEndpoint(runnerEndpoint.c_str());
    const std::string hostAndPort = hostAndPortOf(utf8(runnerEndpoint));
    if (utf8(runnerEndpoint).find("//") != std::string::npos) {
        out << "Sending job to " << hostAndPort << "\n";
    }
    const long long startTime = static_cast<long long>(std::time(nullptr));
    cadence::WatchInterruptions();
    kestrel::Array<kestrel::WideString> errors;
    kestrel::Array<kestrel::WideString> errorDetails;
    const bool succeeded =
        cadence::RunThatProtocol(locator, holder.runner(), gui, protocol, options, errors, errorDetails, holder.jobId,
                                 settings.pollTime, settings.user, settings.exitAfterLaunch,
                                 cadence::UnreachableLimit(), cadence::UnreachablePauseLimit(), &out);
    if (errors.getSize() > 0) {
        out << "ERRORS\n";
        for (std::uint32_t i = 0; i < errors.getSize(); ++i) {
            out << "       " << utf8(errors[i]) << "\n";
        }
    }
    if (!settings.exitAfterLaunch) {
        cadence::PrintJobInfo(out, holder.runner(), holder.jobId, settings.protocolName, settings.user, userInfo,
                              startTime);
        if (settings.results && errors.getSize() == 0) {
            try {
                cadence::WriteResults(out, holder.runner(), holder.jobId, settings.protocolName,
                                      settings.resultsPath, std::cerr);
            } catch (kestrel::Exception& e) {
                // Releasing the job would lose its results: it stays on the server, where they can
                // still be fetched.
                holder.keepJob();
                cadence::PrintFailure(out, e, settings.verbose);
                out << "The job " << utf8(holder.jobId)
                    << " was not released: its results stay on the server; fetch them from the job list of the "
                       "designer, then release the job there\n";
                return 1;
            }
        }
    }
    if (gui) {
        closingWait(out, settings.closingDelay);
    }
    return succeeded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments as given; their passwords were blanked before any static initialiser ran.
    const std::vector<std::string> arguments = cadence::TakeArguments(argc, argv);
    std::ostream& out = std::cout;
    // "--version" anywhere prints the version and ends; it can be no other option's value, since a
    // value never begins with "-".
    if (std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), "--version") != arguments.end()) {
        out << "cadence " << kestrel::ProductVersion << "\n";
        return 0;
    }
    ::unsetenv("PERL5LIB");
    CRemoteWrapperUIForConsole console;
    cadence::RunSettings settings;
    try {
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments) {
            pointers.push_back(argument.c_str());
        }
        const cadence::CParseCmdLine line(static_cast<int>(pointers.size()), pointers.data());
        settings.verbose = cadence::AsksVerbose(line);
        g_verbose = settings.verbose;
        if (!cadence::ApplyOptions(line, settings, out)) {
            return 1;
        }
    } catch (kestrel::Exception& e) {
        cadence::PrintFailure(out, e, settings.verbose);
        return 1;
    }
    if (settings.protocolName.isEmpty()) {
        cadence::PrintUsage(out, u"Missing protocol name");
        return 1;
    }
    kestrel::Ptr<InProcMonitor> monitor;
    InProcMonitor::GetMonitor(monitor);
    int code = 1;
    // A failure that unwinds an interrupted run is the interruption's doing (its own unwind, or a
    // call that the signal cut short): the console names the interruption alone.
    try {
        code = run(settings, out);
    } catch (kestrel::Exception& e) {
        if (cadence::Interruption() == 0) {
            cadence::PrintFailure(out, e, settings.verbose);
        }
        code = 1;
    } catch (...) {
        if (cadence::Interruption() == 0) {
            out << "ERROR: Unhandled Exception in Main\n";
        }
        code = 1;
    }
    kestrel::Class::clearAllClassPools();
    kestrel::iServerConfigAndDBCache::ClearCache();
    if (const int signal = cadence::Interruption(); signal != 0) {
        out << cadence::InterruptionText(signal) << "\n";
        cadence::EndAsInterrupted(signal);
    }
    return code;
}
