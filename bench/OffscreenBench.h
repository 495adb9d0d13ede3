// The start of a benchmark of the designer's windows: Qt offscreen, and a folder of the run's own
// for its settings (and whatever files the benchmark writes), removed when the run ends, so that no
// run reads or writes the user's settings.
#pragma once

#include <cstdlib>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace bench {

class OffscreenBench {
public:
    OffscreenBench(int& argc, char** argv) : m_application(offscreen(argc), argv) {
        ::setenv("XDG_CONFIG_HOME", m_folder.path().toUtf8().constData(), 1);
    }

    QTemporaryDir& Folder() { return m_folder; }

private:
    // Asked before the application is made, which reads it.
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication m_application;
    QTemporaryDir m_folder;
};

}  // namespace bench
