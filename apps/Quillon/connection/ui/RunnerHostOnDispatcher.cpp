// CRunnerHostOnDispatcher: the protocol runner's posts and message boxes over the UI dispatcher.
#include "connection/ui/RunnerHostOnDispatcher.h"

#include "connection/ui/ConnectionUiDispatcher.h"
#include "appframe/MessageBox.h"

CRunnerHostOnDispatcher::CRunnerHostOnDispatcher(appframe::UiDispatcher& dispatcher, QWidget* mainWindow)
    : m_dispatcher(dispatcher), m_mainWindow(mainWindow) {}

void CRunnerHostOnDispatcher::PostJobRefresh(CJobRecord& record, int wParam) {
    if (const appframe::UiDispatcher::Target target = m_jobs.load()) {
        m_dispatcher.post(target, JobRefresh{&record, wParam});
    }
}

void CRunnerHostOnDispatcher::PostConsoleClear() {
    if (const appframe::UiDispatcher::Target target = m_console.load()) {
        m_dispatcher.post(target, ConsoleClear{});
    }
}

void CRunnerHostOnDispatcher::PostDebuggerStopped(const char16_t* endpoint, const char16_t* jobId) {
    if (const appframe::UiDispatcher::Target target = m_console.load()) {
        DebuggerStopped payload;
        payload.endpoint = endpoint != nullptr ? endpoint : u"";
        payload.jobId = jobId != nullptr ? jobId : u"";
        m_dispatcher.post(target, std::move(payload));
    }
}

void CRunnerHostOnDispatcher::PostSessionLost() {
    if (const appframe::UiDispatcher::Target target = m_main.load()) {
        m_dispatcher.post(target, CConnectionUiDispatcher::SessionLost{});
    }
}

void CRunnerHostOnDispatcher::ShowMessage(const char16_t* text) {
    const QString message = text != nullptr ? QString::fromUtf16(text) : QString();
    m_dispatcher.ask<bool>(m_questions.get_token(), [this, message] {
        appframe::MessageBox(QString(), message, QMessageBox::Ok, appframe::MessageIcon::Information).exec(m_mainWindow);
        return true;
    });
}

void CRunnerHostOnDispatcher::UpdateConsoleWindow(CFlowStatusData&, const char16_t*, int, std::uint64_t&) {}
