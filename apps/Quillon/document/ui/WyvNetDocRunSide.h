// CWyvNetDocRunSide: what a governing protocol document keeps to run its protocol: the runner with
// its server and window sides, and the document as the runner sees it.
#pragma once

#include <memory>
#include <vector>

#include "jobs/model/JobRecord.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/model/RunnerDocument.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "jobs/model/RunnerServerOnConnection.h"

class CLinkNode;
class CWyvNetDoc;

// Made by the governing document on first use and deleted with it. Until the jobs pane holds a row
// for the document's view, the run side keeps that row itself. Nodes handed to the runner are
// adapters made for one run command; they go when the next command starts.
class CWyvNetDocRunSide : public iRunnerDocument {
public:
    explicit CWyvNetDocRunSide(CWyvNetDoc& document);
    // Lets a worker that waits for a message box go, then stops and joins the workers.
    ~CWyvNetDocRunSide() override;
    CWyvNetDocRunSide(const CWyvNetDocRunSide&) = delete;
    CWyvNetDocRunSide& operator=(const CWyvNetDocRunSide&) = delete;

    CProtocolRunner& GetRunner() { return *m_runner; }
    CJobRecord& GetJobRecord() { return m_jobRecord; }
    // The runner's view of a node of the diagram, alive until the next run command.
    iRunNode* Adapt(CLinkNode* node);
    void ForgetNodes();
    // The diagram node behind an adapter of this run command, or null.
    CLinkNode* NodeOf(iRunNode* node);
    // Stops the running job on the server (the window closes): the job's row and the status data
    // take status 5 and the row's window is told.
    void StopRunningJob();

    bool IsDiffDocument() override;
    bool IsInDesignMode() override;
    iRunNode* FindNodeByLocalId(std::int32_t localId) override;
    std::int32_t CountDataHoldingCheckpoints() override;
    bool UserConfirmClearCheckpoint() override;
    void UpdateProtocolForRun() override;
    void GetUnaffectedCaches(Texts& ids) override;
    void GetCachesOutOfPipe(iRunNode& node, Texts& ids) override;
    void GetCachesOutOfComponent(iRunNode& node, Texts& ids) override;
    void HideErrors() override;
    void SetNodesState(std::int32_t flags, iRunNode* node) override;
    void RefreshSubprotocolsThatLookLikeShortcuts() override;
    CJobRecord* FindJobRecord() override { return &m_jobRecord; }
    void WriteProtocolXML(kestrel::Array<unsigned char>& buffer) override;
    bool IsPoolable() override;
    std::int32_t GetDMCacheLimit() override;
    void SetFrameRunning(bool running) override;
    void SetDebugRun(bool debug) override;
    void UpdatePanes(std::int32_t flags) override;
    void ShowMessage(const char16_t* text) override;

private:
    class NodeAdapter;

    CWyvNetDoc& m_document;
    CRunnerServerOnConnection m_server;
    CRunnerHostOnDispatcher m_host;
    CJobRecord m_jobRecord;
    std::vector<std::unique_ptr<NodeAdapter>> m_nodes;
    std::unique_ptr<CProtocolRunner> m_runner;  // last: its workers end before the rest goes
};
