// CServerTestParams, ServerTestSink and RunServerTestsThread: the server test's record, the worker's
// reports over it and the worker's body.
#include "dialogs/model/ServerTestParams.h"

#include <chrono>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"


void CServerTestParams::Halt() {
    std::shared_ptr<iServerTestDialog> detached;
    {
        std::lock_guard<std::mutex> lock(m_dlgCS);
        detached = std::move(m_dlg);
    }
    halt.request_stop();
}

int ServerTestSink::AddRow(const kestrel::WideString& text) {
    ServerTestEvent event{};
    event.kind = ServerTestEvent::AddRow;
    event.text = text;
    return post(event, &m_record->lastRow);
}

void ServerTestSink::SetResult(int row, ServerTestResult result) { setCells(row, result, nullptr, false, 0); }

void ServerTestSink::SetResultData(int row, ServerTestResult result, const kestrel::WideString& data) {
    setCells(row, result, &data, false, 0);
}

void ServerTestSink::SetResultDataColor(int row, ServerTestResult result, const kestrel::WideString& data,
                                        ListColor background) {
    setCells(row, result, &data, true, background);
}

void ServerTestSink::AppendLog(const kestrel::WideString& text) {
    ServerTestEvent event{};
    event.kind = ServerTestEvent::AppendLog;
    event.text = text;
    post(event);
}

int ServerTestSink::NextLogNumber() {
    std::lock_guard<std::mutex> lock(m_record->m_dlgCS);
    return m_record->m_dlg != nullptr ? ++m_record->logCounter : 0;
}

bool ServerTestSink::IsChangeActiveServer() {
    std::lock_guard<std::mutex> lock(m_record->m_dlgCS);
    return m_record->m_dlg != nullptr && m_record->changeActiveServer;
}

bool ServerTestSink::AskHttpsOnHttpPort(const kestrel::WideString& question) {
    std::shared_ptr<iServerTestDialog> dialog;
    {
        std::lock_guard<std::mutex> lock(m_record->m_dlgCS);
        dialog = m_record->m_dlg;
    }
    if (dialog == nullptr) {
        return false;
    }
    // No lock is held while the UI thread answers; a halt ends the wait.
    const std::optional<bool> answer = dialog->Ask(m_record->halt.get_token(), question);
    return answer.value_or(false) && !IsHalted();
}

void ServerTestSink::SetServerText(const kestrel::WideString& hostAndPort) {
    ServerTestEvent event{};
    event.kind = ServerTestEvent::SetServerText;
    event.text = hostAndPort;
    post(event);
}

void ServerTestSink::Polling() {
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::ThreadPolling: m_threadID = %i", m_record->m_threadID);
    ServerTestEvent event{};
    event.kind = ServerTestEvent::Polling;
    post(event);
}

void ServerTestSink::ShuttingDown() {
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::ThreadShuttingDown: m_threadID = %i", m_record->m_threadID);
    ServerTestEvent event{};
    event.kind = ServerTestEvent::ShuttingDown;
    post(event);
}

bool ServerTestSink::IsHalted() { return m_record->halt.stop_requested(); }

bool ServerTestSink::WaitForHalt(int milliseconds) {
    std::unique_lock<std::mutex> lock(m_record->haltLock);
    return m_record->haltCond.wait_for(lock, m_record->halt.get_token(), std::chrono::milliseconds(milliseconds),
                                       [] { return false; }) ||
           IsHalted();
}

void ServerTestSink::setCells(int row, ServerTestResult result, const kestrel::WideString* data, bool hasColor,
                              ListColor color) {
    ServerTestEvent event{};
    event.kind = ServerTestEvent::SetResult;
    event.row = row;
    event.result = result;
    event.hasData = data != nullptr;
    if (data != nullptr) {
        event.text = *data;
    }
    event.hasColor = hasColor;
    event.color = color;
    post(event);
}

int ServerTestSink::post(ServerTestEvent& event, int* counter) {
    std::lock_guard<std::mutex> lock(m_record->m_dlgCS);
    if (m_record->m_dlg == nullptr) {
        return 0;
    }
    if (counter != nullptr) {
        event.row = ++*counter;
    }
    event.threadId = m_record->m_threadID;
    m_record->m_dlg->Post(event);
    return event.row;
}

int RunServerTestsThread(std::shared_ptr<CServerTestParams> record, iServerTestNet& net,
                         const kestrel::WideString& clientVersion, std::stop_token stop) {
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::RunServerTestsThread: starting, m_threadID = %i",
                              record->m_threadID);
    std::stop_callback onStop(stop, [&record] { record->halt.request_stop(); });
    ServerTestSink sink(record);
    int result = 0;
    kestrel::guardedCatch(u"CNewServerDlg", u"RunServerTests", [&] {
        ServerTestRunner runner(net, sink, sink, clientVersion);
        result = runner.Run(record->serverText);
    });
    sink.ShuttingDown();
    kestrel::Exception::debug(kServerTestDebugTarget, u"CNewServerDlg::RunServerTestsThread: exiting, result = %i", result);
    return result;
}
