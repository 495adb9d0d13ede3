// standin: the stand-in as a program, for demos and tests of other programs.
//   standin [--scenario <file.json>] [--port-file <file>] [--tls <ca-file>] [--port <n>]
//           [--database <file.json>]
// Listens on 127.0.0.1 at a free port (or the port given), writes the port to the port file
// (removed at the end), and stops on SIGTERM or SIGINT with the exit code 0. A client that goes
// away while it is answered costs only its connection: SIGPIPE is ignored, so a write to it fails
// instead of ending the program. With --tls it speaks TLS with a certificate for 127.0.0.1 made at
// start, and writes the CA that signed it to the CA file (for SSL_CERT_FILE). With --database the
// component database comes from that file when it exists, in place of the scenario's, and is
// written back to it when the program stops, so that what was saved outlives a restart.
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "StandIn/StandIn.h"
#include "StandIn/TlsMaterial.h"

namespace {

constexpr const char* kUsage =
    "usage: standin [--scenario <file.json>] [--port-file <file>] [--tls <ca-file>] [--port <n>] "
    "[--database <file.json>]\n";

// Written under another name and renamed, so that a reader never sees half of it.
bool writeWhole(const std::string& path, const std::string& text) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioFile;
    std::string portFile;
    std::string caFile;
    std::string portText;
    std::string databaseFile;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        std::string* value = option == "--scenario"    ? &scenarioFile
                             : option == "--port-file" ? &portFile
                             : option == "--tls"       ? &caFile
                             : option == "--port"      ? &portText
                             : option == "--database"  ? &databaseFile
                                                       : nullptr;
        if (value == nullptr || i + 1 >= argc) {
            std::cerr << kUsage;
            return 2;
        }
        *value = argv[++i];
    }
    int port = 0;
    if (!portText.empty()) {
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos ||
            (port = std::stoi(portText)) < 1 || port > 65535) {
            std::cerr << "standin: --port takes a port from 1 to 65535\n" << kUsage;
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    // The signals are waited for, not handled: blocked before any thread starts, so that every
    // thread inherits the mask.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // The port file names a listening stand-in: it goes on every way out once it was written.
    struct PortFile {
        std::string path;
        bool written = false;
        ~PortFile() {
            if (written) {
                std::remove(path.c_str());
            }
        }
    } written{portFile};
    try {
        standin::Scenario scenario = scenarioFile.empty() ? standin::Scenario() : standin::readScenarioFile(scenarioFile);
        if (!databaseFile.empty() && std::ifstream(databaseFile).good()) {
            scenario.database = standin::readScenarioFile(databaseFile).database;
        }
        standin::StandIn server(std::move(scenario), nullptr, true, standin::Limits(), port);
        if (!caFile.empty()) {
            const standin::TlsMaterial material;
            material.writeCaFile(caFile);
            server.useTls(material.trusted());
        }
        if (!portFile.empty()) {
            if (!writeWhole(portFile, std::to_string(server.port()) + "\n")) {
                std::cerr << "standin: cannot write " << portFile << "\n";
                return 1;
            }
            written.written = true;
        } else {
            std::cout << server.port() << std::endl;
        }
        int signal = 0;
        sigwait(&stopping, &signal);
        if (!databaseFile.empty()) {
            std::lock_guard<std::mutex> guard(server.stateLock());
            if (!writeWhole(databaseFile, standin::databaseJson(server.scenario().database))) {
                std::cerr << "standin: cannot write " << databaseFile << "\n";
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
