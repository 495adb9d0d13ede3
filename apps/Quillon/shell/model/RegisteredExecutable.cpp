// The default application of protocol documents, found through xdg-mime and its desktop entry.
#include "shell/model/RegisteredExecutable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Process.h"

namespace RegisteredExecutable {

namespace {

std::vector<std::string> dataFolders() {
    std::vector<std::string> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home != nullptr && home[0] == '/') {
        folders.emplace_back(home);
    } else if (const char* user = std::getenv("HOME"); user != nullptr && user[0] == '/') {
        folders.push_back(std::string(user) + "/.local/share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && dirs[0] != 0 ? dirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool ProgramOfExec(const std::string& exec, std::string& program) {
    const std::string line = trimmed(exec);
    if (line.empty()) {
        return false;
    }
    std::string word;
    if (line[0] == '"') {
        bool closed = false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                word += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                word += line[i];
            }
        }
        if (!closed) {
            return false;
        }
    } else {
        word = line.substr(0, line.find_first_of(" \t"));
    }
    if (word.empty()) {
        return false;
    }
    program = word;
    return true;
}

bool ExecOfDesktopFile(const std::string& file, std::string& exec) {
    std::ifstream in(file);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (!text.empty() && text[0] == '[') {
            inEntry = text == "[Desktop Entry]";
        } else if (inEntry && text.rfind("Exec", 0) == 0) {
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos && trimmed(text.substr(4, equals - 4)).empty()) {
                exec = trimmed(text.substr(equals + 1));
                return true;
            }
        }
    }
    return false;
}

bool FindDesktopFile(const std::string& desktopId, std::string& file) {
    // An id names a file of the applications folder, never a path elsewhere.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId == "." || desktopId == "..") {
        return false;
    }
    for (const std::string& folder : dataFolders()) {
        const std::string candidate = folder + "/applications/" + desktopId;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored)) {
            file = candidate;
            return true;
        }
    }
    return false;
}

bool Get(kestrel::WideString& path) {
    bool found = false;
    kestrel::guardedCatch(u"CWyvNetApp", u"GetRegisteredExecutable", [&] {
        kestrel::WideString output;
        kestrel::WideString error;
        int status = -1;
        try {
            status = zqProcess::SimpleExec({u"xdg-mime", u"query", u"default", ProtocolMimeType}, output, error);
        } catch (kestrel::Exception&) {
            return;  // no xdg-mime: nothing is registered that we can know of
        }
        kestrel::NarrowString named;
        kestrel::util::ConvertStringtoUTF8(output, named);
        const std::string desktopId = trimmed(named.c_str() == nullptr ? "" : named.c_str());
        std::string file;
        std::string exec;
        std::string program;
        if (status != 0 || !FindDesktopFile(desktopId, file) || !ExecOfDesktopFile(file, exec) ||
            !ProgramOfExec(exec, program)) {
            return;
        }
        kestrel::util::ConvertUTF8toString(path, program.c_str(), static_cast<int>(program.size()), true, false);
        found = true;
    });
    return found;
}

}  // namespace RegisteredExecutable
