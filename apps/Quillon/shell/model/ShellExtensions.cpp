// ShellExtensions: the desktop entry and MIME type of protocol documents.
#include "shell/model/ShellExtensions.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/model/ClientTempFiles.h"
#include "shell/model/RegisteredExecutable.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Process.h"

namespace ShellExtensions {

namespace {

constexpr const char* kMimePackage = "Quillon_Extensions.xml";

std::string utf8Of(const kestrel::WideString& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", bytes, -1, false);
    return bytes.c_str() != nullptr ? bytes.c_str() : "";
}

std::u16string wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.size()), true, false);
    return out.c_str() != nullptr ? out.c_str() : u"";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::filesystem::path dataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return data;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/") / ".local" / "share";
}

bool hasXdgMime() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "xdg-mime").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Runs the command; a non-zero exit throws the registration's failure.
void run(const std::vector<std::u16string>& command, bool doRegister) {
    kestrel::WideString output;
    kestrel::WideString error;
    const int status = zqProcess::SimpleExec(command, output, error);
    if (status != 0) {
        throw kestrel::Exception(
            u"Failed to %lsregister extensions with the Shell:\nError code: %i - %ls %ls\nExecutable not run with "
            u"sufficient (Administrative) privileges?\n",
            doRegister ? u"" : u"un", status, output.c_str() != nullptr ? output.c_str() : u"",
            error.c_str() != nullptr ? error.c_str() : u"");
    }
}

void writeMimePackage(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-qnxml\">\n"
           "    <comment>Quillon protocol</comment>\n"
           "    <glob pattern=\"*.qnxml\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
    if (!out) {
        throw kestrel::Exception(u"Unable to write %ls", wide(file.string()).c_str());
    }
}

}  // namespace

std::string WriteShellExtensionsFile(bool, const kestrel::WideString& clientVersion, const std::string& programPath) {
    return kestrel::guarded(u"CWyvNetApp", u"WriteShellExtensionsFile", [&] {
        const std::filesystem::path program(programPath);
        const std::filesystem::path templateFile = program.parent_path().parent_path() / "share" / "veltrane" / "install" / DesktopEntryName;
        std::ifstream in(templateFile, std::ios::binary);
        if (!in) {
            throw kestrel::Exception(u"Unable to open file %ls", wide(templateFile.string()).c_str());
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string filled = text.str();
        replaceAll(filled, "%VERSION_NUMBER%", utf8Of(clientVersion));
        replaceAll(filled, "%QUILLON_PATH%", programPath);
        kestrel::WideString folder;
        CClientTempFiles::GetTemporaryFilePath(folder);
        std::filesystem::create_directories(utf8Of(folder));
        const std::filesystem::path written = std::filesystem::path(utf8Of(folder)) / DesktopEntryName;
        std::ofstream(written, std::ios::binary | std::ios::trunc) << filled;
        return written.string();
    });
}

void RegisterShellExtensions(bool doRegister, const kestrel::WideString& clientVersion, const std::string& programPath) {
    kestrel::guarded(u"CWyvNetApp", u"RegisterShellExtensions", [&] {
        const std::filesystem::path applications = dataHome() / "applications";
        const std::filesystem::path packages = dataHome() / "mime" / "packages";
        if (doRegister) {
            const std::string filled = WriteShellExtensionsFile(true, clientVersion, programPath);
            std::filesystem::create_directories(applications);
            std::filesystem::create_directories(packages);
            std::filesystem::copy_file(filled, applications / DesktopEntryName,
                                       std::filesystem::copy_options::overwrite_existing);
            writeMimePackage(packages / kMimePackage);
            run({u"xdg-mime", u"default", wide(DesktopEntryName), RegisteredExecutable::ProtocolMimeType}, true);
        } else {
            std::filesystem::remove(applications / DesktopEntryName);
            std::filesystem::remove(packages / kMimePackage);
        }
    });
}

void RegisterExtensions(int choice, const kestrel::WideString& clientVersion, const std::string& programPath) {
    kestrel::guarded(u"CWyvNetApp", u"RegisterExtensions", [&] {
        kestrel::WideString registered;
        if (choice == Register) {
            RegisterShellExtensions(true, clientVersion, programPath);
        } else if (choice == Unregister) {
            if (RegisteredExecutable::Get(registered) &&
                kestrel::WideString(wide(programPath).c_str()).equalsNoCase(registered)) {
                RegisterShellExtensions(false, clientVersion, programPath);
            }
        } else if (hasXdgMime() && !RegisteredExecutable::Get(registered)) {
            RegisterShellExtensions(true, clientVersion, programPath);
        }
    });
}

}  // namespace ShellExtensions
