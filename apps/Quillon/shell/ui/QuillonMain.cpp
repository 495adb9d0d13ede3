// quillon, the designer: reads its command line, then runs the application object.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>

#include "shell/model/CommandLine.h"
#include "shell/model/LogOnTest.h"
#include "browser/ui/QNBrowserEngine.h"
#include "shell/model/QuillonClasses.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ProductVersion.h"
#include "zqcore/ProgramArguments.h"

namespace {

// The process's first step, before the libraries' static initialisers (Qt's among them): glibc
// calls the entries of the program's pre-initialiser array with the arguments, and the passwords
// among them are kept and blanked there, so that other users of the machine see them at most while
// the loader runs.
void takeArgumentsEarly(int argc, char** argv, char**) { zqProgramArguments::TakeEarly(argc, argv, &IsProgramOption); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const kTakeArgumentsEarly)(int, char**, char**) = &takeArgumentsEarly;

}  // namespace

int main(int argc, char** argv) {
    // The arguments as given; their passwords were blanked before any static initialiser ran.
    const std::vector<std::string> given = TakeProgramArguments(argc, argv);
    // Started as one of the browser engine's renderers, the designer refuses to run.
    if (CQNBrowserEngine::RefusesProcess(std::vector<std::string>(given.begin() + 1, given.end()))) {
        return 1;
    }
    // "--version" anywhere prints the version and ends, before the command line is read or a
    // window exists.
    if (std::find(given.begin() + (given.empty() ? 0 : 1), given.end(), "--version") != given.end()) {
        std::cout << "quillon " << kestrel::ProductVersion << "\n";
        return 0;
    }
    QuillonClasses::Bind();
    // The command line is read before any window exists: a wrong one ends the program with its
    // reason and the usage, exit code 2.
    std::vector<kestrel::WideString> arguments;
    QStringList argumentList;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const QString argument = QString::fromStdString(given[i]);
        argumentList << argument;
        if (i > 0) {
            arguments.push_back(appframe::toWideString(argument));
        }
    }
    QuillonCommandLine commandLine;
    try {
        const CQNCommandLineInfo info = CQNCommandLineInfo::Parse(arguments);
        commandLine = QuillonCommandLine::Read(info);
        // The log-on test opens no window: its lines go to the console and its result to a file.
        if (commandLine.logOnTest) {
            std::ofstream log;
            bool notSaved = false;
            TestArguments(log, info, std::cout, std::cerr, notSaved);
            return notSaved ? 1 : 0;
        }
    } catch (kestrel::Exception& e) {
        const QString text = appframe::toQString(e.getErrorMessageBlock(u"\n"));
        std::fputs(text.toUtf8().constData(), stderr);
        std::fputs(text.endsWith('\n') ? "" : "\n", stderr);
        return 2;
    }

    // The browser engine takes its switches and schemes before the application object exists.
    CQNBrowserEngine::Start();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName("Quillon");
    QApplication::setApplicationVersion(QString::fromLatin1(kestrel::ProductVersion));
    CWyvNetApp application(argumentList, commandLine);
    return application.Run();
}
