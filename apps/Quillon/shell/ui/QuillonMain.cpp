// quillon, the designer: reads its command line, then runs the application object.
#include <cstdio>
#include <cstring>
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

int main(int argc, char** argv) {
    // Started as one of the browser engine's renderers, the designer refuses to run.
    if (CQNBrowserEngine::RefusesProcess(std::vector<std::string>(argv + 1, argv + argc))) {
        return 1;
    }
    QuillonClasses::Bind();
    // The command line is read before any window exists: a wrong one ends the program with its
    // reason and the usage, exit code 2.
    std::vector<kestrel::WideString> arguments;
    QStringList argumentList;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromUtf8(argv[i]);
        argumentList << argument;
        if (i > 0) {
            arguments.push_back(appframe::toWideString(argument));
        }
    }
    // A password given to the log-on test is not left readable in the process's arguments, which
    // every user of the machine can list.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-password") == 0) {
            std::memset(argv[i + 1], 0, std::strlen(argv[i + 1]));
        }
    }
    QuillonCommandLine commandLine;
    try {
        const CQNCommandLineInfo info = CQNCommandLineInfo::Parse(arguments);
        commandLine = QuillonCommandLine::Read(info);
        // The log-on test opens no window: its lines go to the console and its result to a file.
        if (commandLine.logOnTest) {
            std::ofstream log;
            TestArguments(log, info, std::cout);
            return 0;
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
    CWyvNetApp application(argumentList, commandLine);
    return application.Run();
}
