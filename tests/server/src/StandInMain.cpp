// standin: the stand-in as a program, for demos and tests of other programs.
//   standin [--scenario <file.json>] [--port-file <file>] [--tls <ca-file>]
// Listens on 127.0.0.1 at a free port, writes the port to the port file (removed at the end), and
// stops on SIGTERM or SIGINT with the exit code 0. A client that goes away while it is answered
// costs only its connection: SIGPIPE is ignored, so a write to it fails instead of ending the
// program. With --tls it speaks TLS with a certificate for
// 127.0.0.1 made at start, and writes the CA that signed it to the CA file (for SSL_CERT_FILE).
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "StandIn/StandIn.h"
#include "StandIn/TlsMaterial.h"

int main(int argc, char** argv) {
    std::string scenarioFile;
    std::string portFile;
    std::string caFile;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--scenario" || option == "--port-file" || option == "--tls") && i + 1 < argc) {
            (option == "--scenario" ? scenarioFile : option == "--port-file" ? portFile : caFile) = argv[++i];
        } else {
            std::cerr << "usage: standin [--scenario <file.json>] [--port-file <file>] [--tls <ca-file>]\n";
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
        standin::StandIn server(scenarioFile.empty() ? standin::Scenario() : standin::readScenarioFile(scenarioFile));
        if (!caFile.empty()) {
            const standin::TlsMaterial material;
            material.writeCaFile(caFile);
            server.useTls(material.trusted());
        }
        if (!portFile.empty()) {
            // Written under another name and renamed, so that a reader never sees half of it.
            const std::string partial = portFile + ".partial";
            std::ofstream(partial) << server.port() << "\n";
            if (std::rename(partial.c_str(), portFile.c_str()) != 0) {
                std::cerr << "standin: cannot write " << portFile << "\n";
                return 1;
            }
            written.written = true;
        } else {
            std::cout << server.port() << std::endl;
        }
        int signal = 0;
        sigwait(&stopping, &signal);
    } catch (const std::exception& error) {
        std::cerr << "standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
