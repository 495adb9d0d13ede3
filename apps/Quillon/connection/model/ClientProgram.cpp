// CClientComponentDispatcher: a program run on the client for a job, and its command line.
//
// Linux stand-ins: the command interpreter is "/bin/sh -c" with the whole line as one argument (its
// switch that keeps a console open has no console to keep, and the console mode changes nothing: no
// console windows are made); no registry names programs by class, so the command line is never
// rewritten. Without the command interpreter the line is an argument vector, never read by a shell.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "connection/model/ClientComponentDispatcher.h"
#include "connection/model/ClientComponentProperties.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Process.h"

namespace {

const char16_t* const kClass = u"CClientComponentDispatcher";
// How often a program that is waited for without its output is asked whether it has ended.
constexpr std::chrono::milliseconds kExitPoll{50};

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string trimmed(const std::u16string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string utf8(const kestrel::WideString& text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", narrow, -1, false);
    return narrow.c_str() != nullptr ? std::string(narrow.c_str()) : std::string();
}

kestrel::WideString utf16(const std::string& text) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, text.c_str(), static_cast<int>(text.size()), false, false);
    return kestrel::WideString(wide.c_str() != nullptr ? wide.c_str() : u"");
}

// The environment text: one NAME=value entry a line, added to the program's environment.
void appendEnvironment(zqProcess& process, const kestrel::WideString& environment) {
    const std::u16string text(environment.c_str() != nullptr ? environment.c_str() : u"");
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        const std::u16string entry = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (entry.empty()) {
            continue;
        }
        const std::size_t equals = entry.find(u'=');
        if (equals == std::u16string::npos || equals == 0) {
            throw kestrel::Exception(u"Environment entry '%ls' is not NAME=value", entry.c_str());
        }
        process.AddEnvironment(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str());
    }
}

// The program of the command line: through the shell when the component asks for the command
// interpreter, else the first element and the words of the rest as they stand.
zqProcess processFor(const kestrel::WideString& commandLine, bool useCommandInterpreter) {
    if (useCommandInterpreter) {
        return zqProcess::ShellCommand(commandLine.c_str());
    }
    kestrel::WideString first;
    kestrel::WideString rest;
    CClientComponentDispatcher::IsolateFirstElement(commandLine.c_str(), first, rest);
    std::vector<std::u16string> arguments{std::u16string(first.c_str() != nullptr ? first.c_str() : u"")};
    for (std::u16string& word : CClientComponentDispatcher::SplitWords(rest.c_str())) {
        arguments.push_back(std::move(word));
    }
    return zqProcess(std::move(arguments));
}

}  // namespace

void CClientComponentDispatcher::IsolateFirstElement(const char16_t* text, kestrel::WideString& first,
                                                     kestrel::WideString& rest) {
    kestrel::guarded(kClass, u"IsolateFirstElement", [&] {
        std::u16string line(text != nullptr ? text : u"");
        std::size_t begin = 0;
        while (begin < line.size() && isBlank(line[begin])) {
            ++begin;
        }
        std::u16string head = line.substr(begin);
        std::u16string tail;
        bool split = false;
        if (!head.empty() && head[0] == u'"') {
            head.erase(0, 1);
            const std::size_t close = head.find(u'"');
            if (close != std::u16string::npos) {
                tail = head.substr(close + 1);
                head.erase(close);
                split = true;
            }
        }
        if (!split) {
            const std::size_t blank = head.find(u' ');
            if (blank != std::u16string::npos) {
                tail = head.substr(blank + 1);
                head.erase(blank);
            }
        }
        first = head.c_str();
        rest = trimmed(tail).c_str();
    });
}

std::vector<std::u16string> CClientComponentDispatcher::SplitWords(const char16_t* text) {
    return kestrel::guarded(kClass, u"SplitWords", [&] {
        std::vector<std::u16string> words;
        std::u16string word;
        bool inWord = false;
        bool quoted = false;
        for (const char16_t* c = text != nullptr ? text : u""; *c != 0; ++c) {
            if (*c == u'"') {
                quoted = !quoted;
                inWord = true;
            } else if (isBlank(*c) && !quoted) {
                if (inWord) {
                    words.push_back(word);
                    word.clear();
                    inWord = false;
                }
            } else {
                word += *c;
                inWord = true;
            }
        }
        if (inWord) {
            words.push_back(word);
        }
        return words;
    });
}

kestrel::WideString CClientComponentDispatcher::DoRegistryLookup(const char16_t* /*progId*/) {
    // No registry names programs by class on this platform: the answer is the not-found one.
    return kestrel::WideString(u"");
}

void CClientComponentDispatcher::InitializeCommandLine(kestrel::WideString& commandLine) {
    kestrel::guarded(kClass, u"InitializeCommandLine", [&] {
        kestrel::WideString first;
        kestrel::WideString rest;
        IsolateFirstElement(commandLine.c_str(), first, rest);
        if (first.isEmpty()) {
            return;
        }
        const kestrel::WideString path = DoRegistryLookup(first.c_str());
        if (path.isEmpty()) {
            return;
        }
        commandLine = path;
        if (!rest.isEmpty()) {
            commandLine += u" ";
            commandLine += rest;
        }
    });
}

bool CClientComponentDispatcher::RunProgram(kestrel::iPropertyCollection& component) {
    return kestrel::guarded(kClass, u"RunProgram", [&] {
        kestrel::WideString commandLine = clientcomponent::textOf(component, VLT_CommandLine);
        if (component.find(VLT_CommandLine) == nullptr || commandLine.isEmpty()) {
            throw kestrel::Exception(u"Command Line is empty");
        }
        InitializeCommandLine(commandLine);
        const bool waitForExit = clientcomponent::booleanOf(component, VLT_WaitForExit);
        const kestrel::WideString exitStatusProperty = clientcomponent::textOf(component, VLT_PropertyForExitStatus);
        const bool useCommandInterpreter = clientcomponent::booleanOf(component, VLT_UseCmd);
        const kestrel::WideString input = clientcomponent::textOf(component, VLT_Stdin);
        const kestrel::WideString stdoutProperty = clientcomponent::textOf(component, VLT_StdoutProperty);
        const kestrel::WideString stderrProperty = clientcomponent::textOf(component, VLT_StderrProperty);
        const bool redirect =
            waitForExit && (!input.isEmpty() || !stdoutProperty.isEmpty() || !stderrProperty.isEmpty());

        zqProcess process = processFor(commandLine, useCommandInterpreter);
        appendEnvironment(process, clientcomponent::textOf(component, VLT_Environment));
        if (!redirect) {
            process.InheritStandardOutput();
        }
        process.StartProcess();
        if (!waitForExit) {
            return true;
        }
        std::string output;
        std::string error;
        int exitStatus = 0;
        if (redirect) {
            // The exchange feeds the input and collects both outputs until the program ends.
            exitStatus = process.ExchangeData(utf8(input), output, error);
        } else {
            while (process.IsRunning()) {
                std::this_thread::sleep_for(kExitPoll);
            }
            exitStatus = process.WaitForExit();
        }
        if (!stdoutProperty.isEmpty()) {
            component.define(VLT_Stdout, kestrel::StringValue(utf16(output).c_str()), 0);
        }
        if (!stderrProperty.isEmpty()) {
            component.define(VLT_Stderr, kestrel::StringValue(utf16(error).c_str()), 0);
        }
        if (!exitStatusProperty.isEmpty()) {
            component.define(VLT_ExitStatus, kestrel::IntegerValue(exitStatus), 0);
        }
        return !exitStatusProperty.isEmpty() || !stdoutProperty.isEmpty() || !stderrProperty.isEmpty();
    });
}
