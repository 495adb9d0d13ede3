// Temporary folders and environment variables that tests set for one scope.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrel::test {

// A new, empty folder of its own inside the test process's temporary folder, removed with
// everything in it when the object goes. The name is unique, so tests never meet each other's
// files; a folder that cannot be made fails the test that asked for it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The path of a name inside the folder (nothing is made).
    std::string pathOf(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable (null: unsets it) for one scope and puts the old value back
// afterwards. The time zone is read again both times, so TZ may be set this way.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value);

    std::string m_name;
    std::optional<std::string> m_old;
};

// True when the process runs on the private session bus of scripts/with-secret-store.sh (ctest
// runs the tests that save passwords there). Otherwise the session bus is pointed at nowhere for the
// rest of the process, so that a test run by hand never reaches the user's own keyring, and false.
bool OnPrivateSessionBus();

}  // namespace kestrel::test
