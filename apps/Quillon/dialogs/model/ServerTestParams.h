// CServerTestParams: the record that the server connection dialog shares with one server-test
// worker; ServerTestSink, the dialog as that worker reaches it; RunServerTestsThread, its body.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "dialogs/model/ServerTestRunner.h"

// One report of a test's worker to the dialog.
struct ServerTestEvent {
    enum Kind { AddRow, SetResult, AppendLog, SetServerText, Polling, ShuttingDown };
    int threadId = -1;
    Kind kind = AppendLog;
    int row = 0;
    ServerTestResult result = ServerTestResult::Ok;
    bool hasData = false;
    bool hasColor = false;
    ListColor color = 0;
    kestrel::WideString text;
};

// The dialog's side of the worker's reports. Post queues an event for the UI thread and returns at
// once: it never waits for the UI thread, so the worker may post under the record's lock. Ask has
// the UI thread answer a Yes/No question while the worker waits, without the record's lock; the
// wait ends without an answer when halt is signalled.
class iServerTestDialog {
public:
    virtual ~iServerTestDialog() = default;
    virtual void Post(ServerTestEvent event) = 0;
    virtual std::optional<bool> Ask(std::stop_token halt, const kestrel::WideString& question) = 0;
};

// The record of one test: made by the dialog's Test, held by its worker, which lets it go when it
// ends (the dialog keeps only a weak reference and never waits for the worker). m_dlg is the dialog's
// side while the test is attached, null once the dialog has halted the test; the worker reads it
// under m_dlgCS only.
struct CServerTestParams {
    kestrel::WideString serverText;
    int m_threadID = -1;
    bool changeActiveServer = false;
    // The halt: signalled without waiting; it also ends a wait for the UI thread's answer.
    std::stop_source halt;
    std::mutex haltLock;
    std::condition_variable_any haltCond;
    std::mutex m_dlgCS;
    std::shared_ptr<iServerTestDialog> m_dlg;
    // The worker's counters live here, so that it never asks the dialog.
    int lastRow = -1;
    int logCounter = 0;

    // The dialog halts the test: detached first, so that no report of the worker reaches the dialog
    // after this returns, then signalled. Never waits for the worker.
    void Halt();
};

// The dialog as the worker reaches it: every change is posted while the test is attached, under the
// record's lock, so that a halt is never overtaken by a report.
class ServerTestSink : public iServerTestSink, public iServerTestHalt {
public:
    explicit ServerTestSink(std::shared_ptr<CServerTestParams> record) : m_record(std::move(record)) {}

    int AddRow(const kestrel::WideString& text) override;
    void SetResult(int row, ServerTestResult result) override;
    void SetResultData(int row, ServerTestResult result, const kestrel::WideString& data) override;
    void SetResultDataColor(int row, ServerTestResult result, const kestrel::WideString& data,
                            ListColor background) override;
    void AppendLog(const kestrel::WideString& text) override;
    int NextLogNumber() override;
    bool IsChangeActiveServer() override;
    bool AskHttpsOnHttpPort(const kestrel::WideString& question) override;
    void SetServerText(const kestrel::WideString& hostAndPort) override;
    void Polling() override;
    // The test has ended: the dialog forgets it and gives its buttons back.
    void ShuttingDown();

    bool IsHalted() override;
    bool WaitForHalt(int milliseconds) override;

private:
    void setCells(int row, ServerTestResult result, const kestrel::WideString* data, bool hasColor, ListColor color);
    // Posts while attached; counter, when given, numbers the event's row.
    int post(ServerTestEvent& event, int* counter = nullptr);

    std::shared_ptr<CServerTestParams> m_record;
};

// The worker's body: the test over the network, then the dialog told that it ended. A stop of the
// worker (the program's end) halts the test as the dialog would. Answers the run's exit code; a
// failure is logged and answers 0.
int RunServerTestsThread(std::shared_ptr<CServerTestParams> record, iServerTestNet& net,
                         const kestrel::WideString& clientVersion, std::stop_token stop);
