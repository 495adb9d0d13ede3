// regent's exit code and messages for libraries that cannot be registered. (Registering the
// libraries the programs reach by class tag is part of every build.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Finished {
    int code = -1;
    std::string errors;
};

Finished runRegent(const std::vector<std::string>& arguments) {
    std::vector<std::string> texts = {REGENT_PROGRAM};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& t : texts) {
        argv.push_back(t.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(REGENT_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Finished result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST(Regent, TheExitCodeCountsTheLibrariesThatFailed) {
    const struct {
        std::vector<std::string> arguments;
        int code;
        std::vector<std::string> messages;
        const char* proves;
    } cases[] = {
        {{}, 0, {}, "nothing to do"},
        {{"/nonexistent/libnone.so"}, 1, {"regent: /nonexistent/libnone.so cannot be loaded: "}, "a missing library"},
        {{ZQCORE_LIBRARY, "/nonexistent/libnone.so"},
         2,
         {std::string("regent: ") + ZQCORE_LIBRARY + " has no DllRegisterServer\n",
          "regent: /nonexistent/libnone.so cannot be loaded: "},
         "a library without the entry point, and one that is not there"},
        {{"-u", ZQCORE_LIBRARY}, 1, {std::string("regent: ") + ZQCORE_LIBRARY + " has no DllUnregisterServer\n"},
         "-u asks for the other entry point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proves);
        const Finished result = runRegent(c.arguments);
        EXPECT_EQ(result.code, c.code) << result.errors;
        for (const std::string& message : c.messages) {
            EXPECT_NE(result.errors.find(message), std::string::npos) << result.errors;
        }
        if (c.messages.empty()) {
            EXPECT_EQ(result.errors, "");
        }
    }
}

}  // namespace
