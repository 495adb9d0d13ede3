// zqProcess: a child program with pipes on its standard input, output and error.
//
// The command is an argument vector, run directly: no shell sees the arguments, so nothing in them
// is taken as shell syntax. Only a caller that means to run a shell command line says so with
// ShellCommand, which runs "/bin/sh -c <line>".
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "kestrel/BaseString.h"

class zqProcess {
public:
    // The program (found on PATH when it has no "/") and its arguments, program first.
    explicit zqProcess(std::vector<std::u16string> arguments);
    // "/bin/sh -c <line>": for a command line that is meant to be read by the shell.
    static zqProcess ShellCommand(const char16_t* line);
    zqProcess(zqProcess&& other) noexcept;
    zqProcess(const zqProcess&) = delete;
    zqProcess& operator=(const zqProcess&) = delete;
    zqProcess& operator=(zqProcess&&) = delete;
    // Closes the pipes; a child still running is left to run on, never waited for here.
    ~zqProcess();

    // Adds NAME=value to the environment the child gets, after the process's own; a name the
    // process already has takes the new value. Only before StartProcess.
    void AddEnvironment(const char16_t* name, const char16_t* value);

    // Only before StartProcess: the child writes to this process's own standard output and error
    // and reads an empty standard input (/dev/null) instead of pipes, as a program started for the
    // user rather than for its output does; ExchangeData then only waits for it.
    void InheritStandardOutput() { m_inheritOutput = true; }

    // Starts the child with its three pipes (see InheritStandardOutput); throws "Unable to start %hs: %ls" when it cannot be
    // started (also when the program is not found), and "The process is already started" twice.
    void StartProcess();
    // Writes input to the child's standard input and closes it, reads its standard output and error
    // to their ends (together, so a child that writes much before it reads cannot block), then
    // waits for it and returns its exit status. Throws "The process is not started" before
    // StartProcess. A child that ends without reading all its input is no error.
    int ExchangeData(const std::string& input, std::string& output, std::string& error);
    // Whether the child has been started and has not ended yet.
    bool IsRunning();
    // Waits for the child to end and returns its exit status: the code it ended with, or 128 plus
    // the signal that ended it. -1 when it was never started.
    int WaitForExit();
    int GetExitStatus() const { return m_exitStatus; }

    // Runs the argument vector to its end with no input; output and error receive what it wrote
    // (UTF-8 read as UTF-16). Returns the exit status; throws when it cannot be started.
    static int SimpleExec(const std::vector<std::u16string>& arguments, kestrel::WideString& output,
                          kestrel::WideString& error);

private:
    void closePipes();
    // Records the status that waitpid returned.
    void recordStatus(int status);

    std::vector<std::u16string> m_arguments;
    std::vector<std::string> m_extraEnvironment;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_error = -1;
    bool m_ended = false;
    int m_exitStatus = -1;
    bool m_inheritOutput = false;
};
