// zqProcess: posix_spawn with three pipes, and the exchange of data with the child.
#include "zqcore/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "Utf8Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "kestrelCore/Unicode.h"

// Runs a child program and trades data with it over pipes. StartProcess spawns the child and keeps
// the parent's pipe ends, ExchangeData feeds its input while collecting output and errors, and
// WaitForExit or IsRunning reaps it and records the status. A descriptor of -1 means closed or
// never opened throughout, which lets the closing helpers run repeatedly. SimpleExec strings these
// steps together for a command without input.
extern char** environ;

namespace {

using zqcore::detail::utf8;
using zqcore::detail::utf16;

const char16_t* const kProcessClass = u"zqProcess";

// A pipe whose ends are closed on exec: the child gets only the ends dup2 gives it.
void makePipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw kestrel::Exception("Unable to make a pipe: %hs", std::strerror(errno));
    }
}

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        // Resetting to -1 prevents a second close from hitting an unrelated file that has since
        // received the same number.
        fd = -1;
    }
}

// The process's environment with the extra NAME=value entries, which replace the same names.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its "=", so an added "PATH=/opt" replaces "PATH=/bin" but leaves
        // "PATHS=x" alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : extra) {
            replaced = replaced || added.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn is
// done. The closing null is the end mark that argv and envp require.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Writing to a child that has closed its input raises SIGPIPE: held back on this thread for the
// exchange, and a SIGPIPE that the exchange caused is taken off again before it is let through.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        // Noted before blocking: a SIGPIPE already pending then belongs to someone else, and the
        // destructor must leave it.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeBlock() {
        if (!m_wasPending) {
            const timespec none{0, 0};
            // The zero timeout takes a pending signal without waiting. This has to precede
            // restoring the mask, which would otherwise deliver the signal and by default end the
            // process.
            while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_wasPending = false;
};

}  // namespace

zqProcess::zqProcess(std::vector<std::u16string> arguments) : m_arguments(std::move(arguments)) {}

zqProcess zqProcess::ShellCommand(const char16_t* line) {
    // The line travels as one argument, so the shell does the splitting and quoting. Null runs an
    // empty command.
    return zqProcess({u"/bin/sh", u"-c", line != nullptr ? line : u""});
}

zqProcess::zqProcess(zqProcess&& other) noexcept
    : m_arguments(std::move(other.m_arguments)),
      m_extraEnvironment(std::move(other.m_extraEnvironment)),
      m_pid(other.m_pid),
      m_input(other.m_input),
      m_output(other.m_output),
      m_error(other.m_error),
      m_ended(other.m_ended),
      m_exitStatus(other.m_exitStatus),
      m_inheritOutput(other.m_inheritOutput) {
    // The source gives up its child and descriptors, so its destructor neither closes the pipes
    // nor reaps the process now held here.
    other.m_pid = -1;
    other.m_input = other.m_output = other.m_error = -1;
}

zqProcess::~zqProcess() {
    closePipes();
    // A child that has ended is reaped; one still running goes on by itself, as a started program
    // outlives its handle, rather than holding up its owner.
    IsRunning();
}

void zqProcess::AddEnvironment(const char16_t* name, const char16_t* value) {
    m_extraEnvironment.push_back(utf8(name) + "=" + utf8(value));
}

void zqProcess::StartProcess() {
    kestrel::guarded(kProcessClass, u"StartProcess", [&] {
        // m_pid keeps its value after the child ends, so an object starts at most one process
        // successfully.
        if (m_pid > 0) {
            throw kestrel::Exception("The process is already started");
        }
        if (m_arguments.empty() || m_arguments[0].empty()) {
            throw kestrel::Exception("Unable to start %hs: %ls", "", u"no program given");
        }
        std::vector<std::string> arguments;
        for (const std::u16string& argument : m_arguments) {
            arguments.push_back(utf8(argument.c_str()));
        }
        std::vector<std::string> environment = environmentWith(m_extraEnvironment);
        std::vector<char*> argv = pointersTo(arguments);
        std::vector<char*> envp = pointersTo(environment);

        int input[2] = {-1, -1}, output[2] = {-1, -1}, error[2] = {-1, -1};
        // With inherited output no pipes exist and all descriptors stay -1; the child writes to
        // the parent's own output and reads from /dev/null.
        if (!m_inheritOutput) {
            makePipe(input);
            makePipe(output);
            makePipe(error);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (m_inheritOutput) {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        } else {
            // dup2 copies do not carry the close-on-exec flag, so descriptors 0, 1 and 2 survive
            // into the program while the original pipe ends close.
            posix_spawn_file_actions_adddup2(&actions, input[0], 0);
            posix_spawn_file_actions_adddup2(&actions, output[1], 1);
            posix_spawn_file_actions_adddup2(&actions, error[1], 2);
        }
        pid_t child = -1;
        // The error comes back as the result, not through errno. A program name without a slash is
        // looked up on PATH.
        const int result = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop the child's ends: if it kept output[1] open, reading would never
        // reach end of file and ExchangeData would not finish.
        closeFd(input[0]);
        closeFd(output[1]);
        closeFd(error[1]);
        m_input = input[1];
        m_output = output[0];
        m_error = error[0];
        if (result != 0) {
            closePipes();
            kestrel::WideString reason;
            kestrel::util::FormatErrorMsg(result, reason);
            throw kestrel::Exception("Unable to start %hs: %ls", arguments[0].c_str(),
                                     reason.isNull() ? u"unknown error" : reason.c_str());
        }
        m_pid = child;
        m_ended = false;
        m_exitStatus = -1;
    });
}

// One poll loop serves all three pipes because doing them in turn can deadlock: a child blocked on
// a full output pipe stops reading its input. Previous contents of output and error are cleared.
int zqProcess::ExchangeData(const std::string& input, std::string& output, std::string& error) {
    return kestrel::guarded(kProcessClass, u"ExchangeData", [&] {
        if (m_pid <= 0) {
            throw kestrel::Exception("The process is not started");
        }
        output.clear();
        error.clear();
        SigpipeBlock noSigpipe;
        std::size_t written = 0;
        // Closing at once gives the child end of file; the loop itself closes the input only after
        // a write.
        if (input.empty()) {
            closeFd(m_input);
        }
        // The loop ends when the pipes are closed, not when the child exits, so a descendant that
        // holds an output end keeps it going.
        while (m_input >= 0 || m_output >= 0 || m_error >= 0) {
            // poll skips negative descriptors and reports no events for them, so closed pipes can
            // stay in the array.
            pollfd watched[3] = {{m_input, POLLOUT, 0}, {m_output, POLLIN, 0}, {m_error, POLLIN, 0}};
            if (::poll(watched, 3, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw kestrel::Exception("Unable to exchange data with the process: %hs", std::strerror(errno));
            }
            if (m_input >= 0 && watched[0].revents != 0) {
                // No more than a pipe takes at once (PIPE_BUF), so that the write never waits.
                const std::size_t piece = std::min<std::size_t>(input.size() - written, 4096);
                // Input of 10000 bytes goes out as 4096, 4096 and 1808 if each write is taken
                // whole; a short write only advances written by what was accepted.
                const ssize_t done = ::write(m_input, input.data() + written, piece);
                if (done > 0) {
                    written += static_cast<std::size_t>(done);
                }
                if ((done < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
                    closeFd(m_input);  // all written, or the child stopped reading
                }
            }
            int* readers[2] = {&m_output, &m_error};
            std::string* targets[2] = {&output, &error};
            for (int i = 0; i < 2; ++i) {
                if (*readers[i] >= 0 && watched[i + 1].revents != 0) {
                    char buffer[16384];
                    const ssize_t got = ::read(*readers[i], buffer, sizeof buffer);
                    // Zero is end of file and closes the pipe, as does an error other than an
                    // interruption, which is tried again on the next round.
                    if (got > 0) {
                        targets[i]->append(buffer, static_cast<std::size_t>(got));
                    } else if (got == 0 || errno != EINTR) {
                        closeFd(*readers[i]);
                    }
                }
            }
        }
        return WaitForExit();
    });
}

bool zqProcess::IsRunning() {
    // A reaped pid may be reused by the system, so waitpid must not be called again once m_ended
    // is set.
    if (m_pid <= 0 || m_ended) {
        return false;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        recordStatus(status);
        return false;
    }
    return true;
}

int zqProcess::WaitForExit() {
    if (m_pid <= 0 || m_ended) {
        return m_exitStatus;
    }
    // A child waiting for more input would never end.
    closeFd(m_input);
    int status = 0;
    pid_t done;
    // A signal handler can interrupt the wait, which is then repeated. On another failure the
    // status remains the -1 set by StartProcess.
    while ((done = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == m_pid) {
        recordStatus(status);
    }
    return m_exitStatus;
}

void zqProcess::recordStatus(int status) {
    m_ended = true;
    // Follows the shell convention: exit code 3 gives 3, and death by SIGKILL (9) gives 128 + 9 =
    // 137.
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void zqProcess::closePipes() {
    closeFd(m_input);
    closeFd(m_output);
    closeFd(m_error);
}

int zqProcess::SimpleExec(const std::vector<std::u16string>& arguments, kestrel::WideString& output,
                          kestrel::WideString& error) {
    return kestrel::guarded(kProcessClass, u"SimpleExec", [&] {
        zqProcess process(arguments);
        process.StartProcess();
        std::string out;
        std::string err;
        const int status = process.ExchangeData(std::string(), out, err);
        // Converted only once complete, since a read may end in the middle of a multi-byte
        // character.
        output = utf16(out);
        error = utf16(err);
        return status;
    });
}
