// CRunnerServerOnConnection: the protocol runner's server side over the status data's connection.
#pragma once

#include "connection/model/RunnerServices.h"

// Runner clients are borrowed from the connection's pool per use; a client-side component is served
// with a file client borrowed for it. The job folder is removed only when the user name and the job
// id are single path components, so that no server answer reaches outside the client root.
class CRunnerServerOnConnection : public iRunnerServer {
public:
    std::unique_ptr<iRunnerJobCalls> BorrowRunner(CFlowStatusData& statusData) override;
    kestrel::WideString GetRunnerEndpoint(CFlowStatusData& statusData) override;
    kestrel::WideString GetClientTempFolder() override;
    void RemoveJobFolder(const char16_t* userName, const char16_t* jobId) override;
    bool LogOnAgain(CFlowStatusData& statusData) override;

    // Whether the text can name one folder inside another: not empty, ".", ".." nor holding "/".
    static bool IsSinglePathComponent(const char16_t* text);
};
