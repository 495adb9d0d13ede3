// appframe::Application: the application object: the command line and start and shut-down in steps.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QPrinter;

namespace appframe {

class IdlePass;
class UiDispatcher;


// The one application object of a program (a test may make and destroy several in turn). The
// QApplication is made before it and outlives it.
//
// A program starts in named steps, each with what undoes it at shut-down (settings, the main
// window, connections, ...). start() runs them in the order they were added; shutDown() undoes the
// started ones in the reverse order, so that what a later step made (a worker, a window) is gone
// before what it stands on. Shut-down first shuts the dispatcher, which releases every worker that
// waits for an answer of the UI thread, so that the steps can stop and join their workers.
class Application : public QObject {
    Q_OBJECT

public:
    // arguments: the program's command line, the program's own name first. Installs the desktop's
    // style (DesktopStyle.h).
    explicit Application(QStringList arguments, QObject* parent = nullptr);
    // Shuts down what is still started.
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null.
    static Application* instance();

    const QStringList& arguments() const { return m_arguments; }

    // Adds a step; either part may be empty. Steps added after start() are not run.
    void addStep(const QString& name, std::function<void()> start, std::function<void()> stop = {});

    // Runs the start of every step in order. A start that throws ends the start-up: the steps already
    // started are shut down in reverse and the error passes on, with "Application::start" and the
    // step's name added.
    void start();
    // Undoes the started steps in reverse order, once. A stop that throws is logged and the others
    // still run. Returns at once when nothing is started.
    void shutDown();
    bool isStarted() const { return m_started > 0; }
    // While start() runs its steps (a question a step asks runs its own event loop meanwhile).
    bool isStarting() const { return m_starting; }

    // The program's life: start(), the event loop until the last window closes (or quit), then
    // shutDown(). Returns the event loop's exit code, or 1 when the start failed (the error is logged).
    int run();

    IdlePass& idlePass() { return *m_idlePass; }
    UiDispatcher& dispatcher() { return *m_dispatcher; }

    // The program's main window once it exists (null before it is made and after it is gone): the
    // window that reports and notices of other windows are addressed to.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // The application's printer settings, made on first use: the printer, its page and its margins
    // that every print and print preview of the program starts from, kept for the application's
    // life. UI thread.
    QPrinter& printer();
    // Print setup: the page setup dialog on the application's printer settings, over the parent;
    // OK keeps what the user chose there, Cancel leaves them as they were. True for OK.
    bool printSetup(QWidget* parent);

private:
    struct Step {
        QString name;
        std::function<void()> start;
        std::function<void()> stop;
    };

    QStringList m_arguments;
    std::vector<Step> m_steps;
    std::size_t m_started = 0;  // the steps whose start ran, from the first
    bool m_starting = false;
    std::unique_ptr<IdlePass> m_idlePass;
    std::unique_ptr<UiDispatcher> m_dispatcher;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace appframe
