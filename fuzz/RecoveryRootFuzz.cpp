// Fuzz harness: the designer's recovery root as a start finds it after other instances ran: session
// folders of any names, lock files, reconstruction markers, auto-saved and in-progress protocols
// with their stats, and instances still running. The scan ends; it reopens only protocol files of
// the session folders; a running instance's files stay where they are and are never reopened; and
// nothing beside the root is touched.
//
// Option byte: bit 0 the user answers Yes to the recovery, bit 1 the question ends unanswered, bit 2
// in-progress protocols are restored. Then records: a kind byte (0 a folder, 1 a file, 2 a running
// instance's session folder, of the path's first part), a path below the sessions folder up to a 0
// byte ("/" between the parts; ".", ".." and empty parts are dropped), and for a file its content up
// to a 0 byte.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "document/model/ClientState.h"
#include "kestrelCore/Unicode.h"

namespace {

namespace fs = std::filesystem;

fs::path& base() {
    static fs::path folder = fs::temp_directory_path() / ("vlt-fuzz-recovery-" + std::to_string(::getpid()));
    return folder;
}

kestrel::WideString wide(const std::string& text) {
    kestrel::WideString out;
    out = text.c_str();
    return out;
}

std::string narrow(const kestrel::WideString& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", bytes, -1, false);
    return bytes.c_str() != nullptr ? std::string(bytes.c_str()) : std::string();
}

// The parts of a record's path that stay below the sessions folder: at most four, of 32 bytes.
fs::path below(const std::string& text) {
    fs::path path;
    int parts = 0;
    std::size_t start = 0;
    while (start <= text.size() && parts < 4) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, std::min<std::size_t>(end - start, 32));
        start = end + 1;
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) {
            continue;
        }
        path /= part;
        ++parts;
    }
    return path;
}

class Document : public iClientStateDocument {
public:
    explicit Document(std::string id) : m_id(std::move(id)) {}
    kestrel::WideString GetStateID() override { return wide(m_id); }
    bool ConstructProtocolState(CQNProtocolState& state) override {
        state.id = wide(m_id);
        state.displayName = wide(m_id);
        state.xml.resize(0);
        return true;
    }

private:
    std::string m_id;
};

class Host : public iClientStateHost {
public:
    Host(RecoveryAnswer answer, fs::path sessions, std::vector<fs::path> running)
        : m_answer(answer), m_sessions(std::move(sessions)), m_running(std::move(running)) {}
    RecoveryAnswer AskToRecover(int count) override {
        if (count <= 0) {
            __builtin_trap();
        }
        return m_answer;
    }
    std::unique_ptr<iClientStateDocument> ReopenProtocol(const kestrel::WideString& xmlPath,
                                                         const CQNStatsRecord*) override {
        const fs::path path = fs::path(narrow(xmlPath)).lexically_normal();
        // <session folder>/autosave or inprogress/<name>.xml
        const fs::path inside = path.lexically_relative(m_sessions);
        const std::vector<fs::path> parts(inside.begin(), inside.end());
        const std::string leaf = path.filename().string();
        if (parts.size() != 3 || parts[0] == ".." || (parts[1] != "autosave" && parts[1] != "inprogress") ||
            leaf.size() < 4 || leaf.compare(leaf.size() - 4, 4, ".xml") != 0) {
            __builtin_trap();  // not a protocol file of a session folder
        }
        for (const fs::path& running : m_running) {
            const fs::path mine = path.lexically_relative(running);
            if (!mine.empty() && *mine.begin() != "..") {
                __builtin_trap();  // a running instance's file
            }
        }
        return std::make_unique<Document>("9_" + std::to_string(++m_reopened));
    }

private:
    RecoveryAnswer m_answer;
    fs::path m_sessions;
    std::vector<fs::path> m_running;
    int m_reopened = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    std::error_code ignored;
    fs::remove_all(base(), ignored);
    const fs::path root = base() / "recovery";
    const fs::path sessions = root / "sessions";
    const fs::path beside = base() / "beside.txt";
    fs::create_directories(sessions);
    std::ofstream(beside) << "kept";

    std::vector<std::unique_ptr<QNClientState::Session, void (*)(QNClientState::Session*)>> running;
    std::vector<fs::path> runningFolders;
    std::vector<fs::path> runningFiles;
    while (input.restSize() > 0 && running.size() + runningFiles.size() < 64) {
        const unsigned char kind = input.takeByte() % 3;
        const fs::path path = below(input.takeUntilZero());
        const std::string content = kind == 1 ? input.takeUntilZero() : std::string();
        if (path.empty()) {
            continue;
        }
        // An instance's session folder is always a folder of the sessions folder itself.
        const fs::path target = sessions / (kind == 2 ? *path.begin() : path);
        if (kind == 1) {
            fs::create_directories(target.parent_path(), ignored);
            std::ofstream(target, std::ios::binary) << content;
            continue;
        }
        fs::create_directories(target, ignored);
        if (kind == 2) {
            auto* session = QNClientState::Session::newInstance();
            if (!fs::is_directory(target) || !session->AcquireLock(wide(target.string()), 2)) {
                session->release();
                continue;
            }
            running.emplace_back(session, [](QNClientState::Session* held) { held->release(); });
            runningFolders.push_back(target);
        }
    }
    for (const fs::path& folder : runningFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
            runningFiles.push_back(entry.path());
        }
    }
    const bool unanswered = (mode & 2) != 0;
    Host host(unanswered        ? iClientStateHost::RecoveryAnswer::Unanswered
              : (mode & 1) != 0 ? iClientStateHost::RecoveryAnswer::Recover
                                : iClientStateHost::RecoveryAnswer::Discard,
              sessions, runningFolders);
    vltfuzz::refusedIsFine([&] {
        QNClientState::Settings settings;
        settings.root = wide(root.string());
        settings.autoSaveMinutes = [] { return 5; };
        settings.clock = [] { return std::int64_t{1000000}; };
        settings.pollMilliseconds = 5;
        QNClientState state(settings);
        state.SetHost(&host);
        state.CreateSessionDirectory();
        kestrel::WideString messages;
        state.Reconstruct((mode & 4) != 0, messages);
    });
    running.clear();
    for (const fs::path& file : runningFiles) {
        if (!fs::exists(file)) {
            __builtin_trap();  // a running instance's file went
        }
    }
    std::ifstream kept(beside);
    std::string text;
    kept >> text;
    if (text != "kept") {
        __builtin_trap();
    }
    fs::remove_all(base(), ignored);
    return 0;
}
