// The main of every test executable (points the error log at a temporary folder, fixes the time
// zone and runs the tests) and the helpers of TestSupport.h.
#include "kestrelCoreTestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kestrelCore/Exception.h"

// Tests that ask for more memory than there is expect null, not a sanitizer abort.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace kestrel::test {
namespace {
std::string& logPath() {
    static std::string path;
    return path;
}
}  // namespace

const std::string& errorLogPath() {
    return logPath();
}

std::vector<std::string> errorLogLines() {
    std::vector<std::string> lines;
    std::ifstream in(logPath());
    std::string line;
    while (std::getline(in, line)) {
        std::size_t close = line.find("] ");
        std::size_t fields = close == std::string::npos ? close : line.find(": ", close);
        lines.push_back(fields == std::string::npos ? line : line.substr(fields + 2));
    }
    return lines;
}

void clearErrorLog() {
    std::ofstream(logPath(), std::ios::trunc);
}

std::u16string widen(const std::string& text) {
    std::u16string wide;
    for (const char c : text) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

std::string narrow(const char16_t* text) {
    std::string result;
    for (; text != nullptr && *text != 0; ++text) {
        result += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return result;
}

std::u16string messageOf(const Exception& e) {
    return e.what() != nullptr ? std::u16string(e.what()) : std::u16string(u"(no message)");
}

std::string raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return narrow(e.what());
    }
    return "";
}

std::string buildFile(const std::string& relative) {
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return (folder / relative).lexically_normal().string();
}

std::string hexText(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

std::vector<unsigned char> hexBytes(const std::string& text) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != ' ') {
            bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
            ++i;
        }
    }
    return bytes;
}

}  // namespace kestrel::test

int main(int argc, char** argv) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    testing::InitGoogleTest(&argc, argv);

    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "vlt-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 2;
    }
    // Whatever the tests, the code they run and the programs they start write in the temporary
    // folder goes into this run's folder, removed at the end: a run leaves nothing in the shared one.
    const std::string temporary = pattern + "/tmp";
    if (::mkdir(temporary.c_str(), 0700) != 0) {
        return 2;
    }
    ::setenv("TMPDIR", temporary.c_str(), 1);
    kestrel::test::logPath() = pattern + "/VeltraneError.txt";
    kestrel::Exception::SetErrorLogLocation(kestrel::test::logPath().c_str(), 0);

    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return result;
}
