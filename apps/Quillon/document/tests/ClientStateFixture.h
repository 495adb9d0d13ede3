// The fixture of the recoverable client state's tests: a recovery root of the test's own, a clock
// the test moves, and a host that answers the recovery question and records reopened files.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/model/ClientState.h"
#include "kestrelCoreTestSupport/TempFolder.h"

namespace ClientStateTest {

inline kestrel::WideString wide(const std::string& text) {
    kestrel::WideString result;
    result = text.c_str();
    return result;
}

inline std::string narrow(const kestrel::WideString& text) {
    std::string result;
    for (const char16_t* at = text.c_str(); at != nullptr && *at != 0; ++at) {
        result += static_cast<char>(*at < 0x80 ? *at : '?');
    }
    return result;
}

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeAll(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An open protocol of the test: its id and the XML its state carries.
class FakeDocument : public iClientStateDocument {
public:
    FakeDocument(std::string stateId, std::string xmlText) : id(std::move(stateId)), xml(std::move(xmlText)) {}
    kestrel::WideString GetStateID() override { return wide(id); }
    bool ConstructProtocolState(CQNProtocolState& state) override {
        ++constructed;
        roomAtStart = state.xml.getCapacity();
        if (fail) {
            return false;
        }
        state.id = wide(id);
        state.displayName = wide(id);
        state.xml.resize(0);
        for (const char c : xml) {
            state.xml.add(static_cast<unsigned char>(c));
        }
        return true;
    }
    std::string id;
    std::string xml;
    int constructed = 0;
    // The room the last state's XML array had when it was handed over to be built.
    std::uint32_t roomAtStart = 0;
    bool fail = false;
};

class FakeHost : public iClientStateHost {
public:
    RecoveryAnswer AskToRecover(int count) override {
        asked.push_back(count);
        return unanswered ? RecoveryAnswer::Unanswered : answerYes ? RecoveryAnswer::Recover : RecoveryAnswer::Discard;
    }
    std::unique_ptr<iClientStateDocument> ReopenProtocol(const kestrel::WideString& xmlPath,
                                                         const CQNStatsRecord* stats) override {
        const std::string path = narrow(xmlPath);
        if (path.find("broken") != std::string::npos) {
            throw kestrel::Exception(u"The file is not a protocol");
        }
        opened.push_back(path);
        titles.push_back(stats != nullptr ? narrow(stats->databasePath) : std::string("(no stats)"));
        flags.push_back(stats != nullptr ? stats->flag : -1);
        const std::string leaf = std::filesystem::path(path).stem().string();
        return std::make_unique<FakeDocument>("9_" + leaf, "<recovered " + leaf + "/>");
    }
    bool answerYes = false;
    bool unanswered = false;  // the question ends without an answer (the program is to end)
    std::vector<int> asked;
    std::vector<std::string> opened;
    std::vector<std::string> titles;
    std::vector<int> flags;
};

class ClientStateFixture : public testing::Test {
protected:
    std::filesystem::path root() const { return folder.path() / "recovery"; }
    std::filesystem::path session(int n) const { return root() / "sessions" / ("session." + std::to_string(n)); }

    std::unique_ptr<QNClientState> makeState(int minutes = 5, int minuteSeconds = 60) {
        return makeStateAsking([minutes] { return minutes; }, minuteSeconds);
    }
    // A state that asks the preference given for its interval, as the program's asks the user's.
    std::unique_ptr<QNClientState> makeStateAsking(std::function<int()> minutes, int minuteSeconds = 60) {
        QNClientState::Settings settings;
        settings.root = wide(root().string());
        settings.autoSaveMinutes = std::move(minutes);
        settings.minuteSeconds = minuteSeconds;
        settings.clock = [this] { return now; };
        settings.pollMilliseconds = 20;
        auto state = std::make_unique<QNClientState>(settings);
        state->SetHost(&host);
        return state;
    }

    // A protocol left in a session's autosave or inprogress folder, with its stats.
    void leaveProtocol(int sessionNumber, const char* kind, const std::string& name, const std::string& stats) {
        writeAll(session(sessionNumber) / kind / (name + ".xml"), "<protocol " + name + "/>");
        writeAll(session(sessionNumber) / kind / (name + ".stats"), stats);
    }

    kestrel::test::TempFolder folder;
    FakeHost host;
    std::int64_t now = 1000000;
};

}  // namespace ClientStateTest
