// appframe::Application: the application object.
#include "appframe/Application.h"

#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include "appframe/DesktopStyle.h"
#include "appframe/IdlePass.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

namespace {
// The constructor sets this and the destructor clears it only while it still names the object
// being destroyed, so instance() gives null once that object is gone.
Application* g_application = nullptr;
}

Application::Application(QStringList arguments, QObject* parent)
    : QObject(parent),
      m_arguments(std::move(arguments)),
      m_idlePass(std::make_unique<IdlePass>()),
      m_dispatcher(std::make_unique<UiDispatcher>()) {
    g_application = this;
    installDesktopStyle();
}

Application::~Application() {
    // Runs before the members are destroyed, so the steps' stop functions still find the
    // dispatcher and the idle pass. After run() has shut down, m_started is 0 and no step is
    // stopped twice.
    shutDown();
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::instance() { return g_application; }

QPrinter& Application::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

bool Application::printSetup(QWidget* parent) {
    // The dialog writes its choices into the printer only when it is accepted.
    QPageSetupDialog dialog(&printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

void Application::addStep(const QString& name, std::function<void()> start, std::function<void()> stop) {
    m_steps.push_back(Step{name, std::move(start), std::move(stop)});
}

// Runs the steps in the order added. m_started counts those whose start has returned: if the third
// of three throws, it is 2, and shutDown() stops the second, then the first, but not the third.
// m_starting turns away a call made from within a step.
void Application::start() {
    if (isStarted() || m_starting) {
        return;
    }
    m_starting = true;
    const std::size_t count = m_steps.size();
    for (std::size_t i = 0; i < count; ++i) {
        try {
            kestrel::guarded(u"Application", u"start", [&] {
                if (m_steps[i].start) {
                    m_steps[i].start();
                }
            });
        } catch (kestrel::Exception& e) {
            e.appendMessage(u"Application::start: the step \"%ls\" failed", wideText(m_steps[i].name));
            m_starting = false;
            shutDown();
            throw;
        }
        m_started = i + 1;
    }
    m_starting = false;
}

void Application::shutDown() {
    // The workers that wait for the UI thread are let go before the steps join them.
    m_dispatcher->shutDown();
    while (m_started > 0) {
        // The count drops before the stop function runs, so a nested or later shutDown() does not
        // reach this step again.
        Step& step = m_steps[--m_started];
        if (step.stop) {
            kestrel::guardedCatch(u"Application", u"shutDown", step.stop);
        }
    }
}

int Application::run() {
    const bool started = kestrel::guardedCatch(u"Application", u"run", [this] { start(); });
    if (!started) {
        // No shutDown() here: start() has already undone its finished steps before it rethrows a
        // kestrel::Exception.
        return 1;
    }
    const int code = QApplication::exec();
    shutDown();
    return code;
}

}  // namespace appframe
