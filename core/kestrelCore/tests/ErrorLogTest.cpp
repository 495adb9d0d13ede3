// The error log: line format, default location, rotation, and many writers sharing one file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "HostName.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

// Writes to the error log through Exception::warn or, with a chosen file and limit, through
// LogAccess, then reads the file back with rawLines and splits each line with parse. The ErrorLog
// fixture empties the log before a test and puts its location and size back afterwards, because
// both belong to the whole process. Tests that rotate, redirect or share a log work in a temporary
// folder. The last one starts helper processes, which inherit this environment, and reads their
// files after they have exited.
extern char** environ;

using kestrel::Exception;
namespace fs = std::filesystem;

namespace {

// The protected writer, reached the way a subclass would.
struct LogAccess : Exception {
    using Exception::MirrorErrorMessage;
};

// [time] or [time].mmm, then host.pid.tid: and the rest.
const std::regex kLine(
    R"(\[((?:Sun|Mon|Tue|Wed|Thu|Fri|Sat) (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
    R"(\d\d \d\d:\d\d:\d\d \d{4})\](\.\d{3})? [^ .A-Z]{0,15}\.(\d+)\.(\d+): (.*))");

struct Line {
    std::string time;
    bool millis;
    long pid;
    long tid;
    std::string rest;
};

std::optional<Line> parse(const std::string& text) {
    std::smatch m;
    if (!std::regex_match(text, m, kLine)) {
        return std::nullopt;
    }
    // Group 1 is the text between the brackets, group 2 matches only when milliseconds were
    // written, and group 5 is everything after the thread id, so a second line run into the first
    // would still parse.
    return Line{m[1], m[2].matched, std::stol(m[3]), std::stol(m[4]), m[5]};
}

std::vector<std::string> rawLines(const std::string& path) {
    std::vector<std::string> lines;
    // A file that cannot be opened gives no lines rather than an error.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    // The stream is a temporary, so the content is flushed and the file closed before the caller
    // goes on to log to it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string localTimeText(std::time_t instant) {
    std::tm tm{};
    char buffer[26];
    return kestrel::util::asctime(kestrel::util::localtime(&instant, &tm), buffer, sizeof buffer);
}

using kestrel::test::ScopedEnv;
using kestrel::test::TempFolder;

class ErrorLog : public testing::Test {
protected:
    void SetUp() override { kestrel::test::clearErrorLog(); }
    void TearDown() override {
        // Location and size are static state of Exception, so a test that changed them would
        // otherwise affect the ones that run after it.
        Exception::SetErrorLogLocation(kestrel::test::errorLogPath().c_str(), 0);
        Exception::SetErrorLogSize(Exception::DefaultLogSize);
    }
};

}  // namespace

TEST_F(ErrorLog, LinesNameLocalTimeHostProcessAndThread) {
    ScopedEnv zone("TZ", "VLT-3");  // three hours east of UTC
    const std::time_t before = std::time(nullptr);
    Exception::warn(u"plain");
    Exception::setDebugTarget("LogsIncludeMsecs", true);
    Exception::warn(u"with milliseconds");
    Exception::setDebugTarget("LogsIncludeMsecs", false);
    const std::time_t after = std::time(nullptr);

    const std::vector<std::string> lines = rawLines(kestrel::test::errorLogPath());
    ASSERT_EQ(lines.size(), 2u);
    // The clock may move to the next second while the lines are written, so the time before and
    // the time after are both accepted.
    const std::set<std::string> times = {localTimeText(before), localTimeText(after)};
    const char* const rests[] = {"WARN: plain", "WARN: with milliseconds"};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<Line> line = parse(lines[i]);
        ASSERT_TRUE(line) << lines[i];
        EXPECT_EQ(line->millis, i == 1) << lines[i];
        EXPECT_EQ(times.count(line->time), 1u) << lines[i];
        EXPECT_EQ(line->pid, ::getpid());
        EXPECT_EQ(line->tid, ::gettid());
        EXPECT_EQ(line->rest, rests[i]);
    }
}

TEST_F(ErrorLog, MissingPrefixOrMessageIsMarked) {
    // A null prefix is replaced without a separator, hence NULL Methodmessage. The limit of 0 in
    // the third call suppresses its line, so two lines are expected.
    LogAccess::MirrorErrorMessage(nullptr, -1, nullptr, u"message", true);
    LogAccess::MirrorErrorMessage(nullptr, -1, "WARN: ", nullptr, true);
    LogAccess::MirrorErrorMessage(nullptr, 0, "WARN: ", u"limit 0 writes nothing", true);
    EXPECT_EQ(kestrel::test::errorLogLines(),
              (std::vector<std::string>{"NULL Methodmessage", "WARN: NULL Message"}));
}

TEST_F(ErrorLog, FullLogMovesToTheOlderGenerationBeforeTheNextLine) {
    const TempFolder temp;
    const std::string folder = temp.path().string();
    const std::string path = folder + "/log.txt";
    const std::string older = path + ".001";
    struct Row {
        std::int64_t errorLogSize;
        std::int64_t limit;
        std::size_t filled;
        bool rotated;
        const char* proves;
    };
    const Row rows[] = {
        {Exception::DefaultLogSize, 100, 100, false, "a file of exactly the limit stays"},
        {Exception::DefaultLogSize, 100, 101, true, "one byte more moves it"},
        {100, -1, 101, true, "no limit of the caller's own means the error log's"},
        {-1, -1, 101, false, "a negative size of the error log never rotates"},
    };
    for (const Row& row : rows) {
        Exception::SetErrorLogSize(row.errorLogSize);
        // The newline counts, so filled - 1 letters give exactly filled bytes: 100 is not over the
        // limit of 100, 101 is.
        const std::string filling = std::string(row.filled - 1, 'f') + "\n";
        writeFile(path, filling);
        // Both files are written anew for each row, so a rotation in one row cannot influence the
        // next.
        writeFile(older, "previous generation\n");
        LogAccess::MirrorErrorMessage(path.c_str(), row.limit, "WARN: ", u"next", true);

        const std::vector<std::string> lines = rawLines(path);
        ASSERT_FALSE(lines.empty()) << row.proves;
        // An unparsable line becomes an empty Line, whose rest cannot match, so the check fails
        // without reading an empty optional.
        EXPECT_EQ(parse(lines.back()).value_or(Line{}).rest, "WARN: next") << row.proves;
        // After a move the former older generation is gone, replaced by the full file, and the log
        // holds just the new line. Without a move the line is appended after the filling.
        if (row.rotated) {
            EXPECT_EQ(contentOf(older), filling) << row.proves;
            EXPECT_EQ(lines.size(), 1u) << row.proves;
        } else {
            EXPECT_EQ(contentOf(older), "previous generation\n") << row.proves;
            EXPECT_EQ(contentOf(path).substr(0, row.filled), filling) << row.proves;
        }
    }
}

TEST_F(ErrorLog, DefaultLocationIsAPrivateFileInTheUsersStateFolder) {
    const TempFolder temp;
    const std::string folder = temp.path().string();
    struct Row {
        std::optional<std::string> stateHome;
        std::string expected;
        const char* proves;
    };
    const Row rows[] = {
        {folder + "/state", folder + "/state/Veltrane/VeltraneError.txt", "XDG_STATE_HOME is used"},
        {std::nullopt, folder + "/.local/state/Veltrane/VeltraneError.txt", "home fallback"},
        {"relative/state", folder + "/.local/state/Veltrane/VeltraneError.txt",
         "a relative XDG_STATE_HOME is ignored"},
    };
    for (const Row& row : rows) {
        ScopedEnv home("HOME", folder.c_str());
        ScopedEnv state("XDG_STATE_HOME", row.stateHome ? row.stateHome->c_str() : nullptr);
        // Given after both variables are in place, so that the default location is worked out from
        // this row's environment.
        Exception::SetErrorLogLocation("", 0);
        Exception::warn(u"first");

        EXPECT_EQ(std::string(Exception::ErrorLogLocation), row.expected) << row.proves;
        struct stat file = {};
        struct stat parent = {};
        ASSERT_EQ(::stat(row.expected.c_str(), &file), 0) << row.proves;
        ASSERT_EQ(::stat(fs::path(row.expected).parent_path().c_str(), &parent), 0);
        // The mask leaves the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(file.st_mode & 0777, 0600u) << row.proves;
        EXPECT_EQ(parent.st_mode & 0777, 0700u) << row.proves;
        EXPECT_EQ(parse(rawLines(row.expected).back()).value_or(Line{}).rest, "WARN: first");
        // Rows two and three expect the same path; the file must go so that the third has to
        // create its own.
        fs::remove(row.expected);
    }
}

TEST_F(ErrorLog, NeverWritesThroughASymbolicLink) {
    const TempFolder temp;
    const std::string folder = temp.path().string();
    const std::string target = folder + "/target.txt";
    const std::string link = folder + "/log.txt";
    writeFile(target, "");
    fs::create_symlink(target, link);
    LogAccess::MirrorErrorMessage(link.c_str(), -1, "WARN: ", u"through the link", true);
    EXPECT_EQ(contentOf(target), "");
    // The link must still be there: leaving the target empty by replacing the link with a plain
    // file would not pass.
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(ErrorLogHost, HostFieldIsTheFirstLabelInLowerCase) {
    struct Row {
        const char* name;
        const char* field;
        const char* proves;
    };
    const Row rows[] = {
        {"Build-Host.example.com", "build-host", "cut at the first dot, A-Z folded"},
        {"ip-172-31-45-123.internal", "ip-172-31-45-123", "a long first label is kept whole"},
        {"", "", "no name"},
        {nullptr, "", "no name at all"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(kestrel::detail::hostField(row.name), row.field) << row.proves;
    }
}

// Four processes of two threads each append to one small log, which rotates many times. Every
// line must come out whole, whichever file it ended in, and only one older generation may exist.
TEST_F(ErrorLog, ProcessesAndThreadsShareOneLogInWholeLines) {
    const TempFolder temp;
    const std::string folder = temp.path().string();
    const std::string path = folder + "/VeltraneError.txt";
    const int writers = 4;
    std::map<std::string, pid_t> pidOfWriter;
    const std::string helper = kestrel::test::buildFile("kestrelCoreLogWriterHelper");
    for (int writer = 0; writer < writers; ++writer) {
        const std::string number = std::to_string(writer);
        std::vector<std::string> args = {helper, path, "20000", number, "1000"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            // The pointers refer into args, which must stay unchanged until posix_spawn returns;
            // the null added after them ends the list.
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        pidOfWriter[number] = pid;
    }
    // All writers must have exited before the folder is read, or a rotation could still be under
    // way.
    for (const auto& [writer, pid] : pidOfWriter) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << writer;
    }

    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files.insert(entry.path().filename().string());
    }
    // An exact set, so a second older generation or a leftover helper file in the folder also
    // fails.
    EXPECT_EQ(files, (std::set<std::string>{"VeltraneError.txt", "VeltraneError.txt.001"}));

    const std::regex message(R"(WARN: writer (\d) line \d+ x{60})");
    for (const std::string& file : {path, path + ".001"}) {
        const std::vector<std::string> lines = rawLines(file);
        EXPECT_FALSE(lines.empty()) << file;
        for (const std::string& text : lines) {
            const std::optional<Line> line = parse(text);
            std::smatch m;
            // parse accepts anything after the ids, so the message pattern is what catches cut or
            // interleaved lines: the 60 x must end the line.
            ASSERT_TRUE(line && std::regex_match(line->rest, m, message)) << file << ": " << text;
            // Ties the pid in the line to the process started for that writer number; an unknown
            // number would be looked up as 0 and fail.
            EXPECT_EQ(line->pid, pidOfWriter[m[1].str()]) << text;
        }
    }
}
