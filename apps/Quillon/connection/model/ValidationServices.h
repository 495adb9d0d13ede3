// What the protocol validator and its worker ask of the server and of the windows, so that tests
// script both.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CLinkNode;
class CQNServerConnection;
class CValidationResults;
class ThreadTask;
namespace kestrel {
struct iComponentInfo;
struct iPropertyCollection;
}  // namespace kestrel

// One borrowed runner client, set to the runner endpoint; given back when the object goes.
class iValidationJobCalls {
public:
    virtual ~iValidationJobCalls() = default;
    // The text brings the launch value in and takes the job id out; returns the job's status.
    virtual int LaunchBlockingProtocol(const char16_t* protocolPath, const kestrel::iPropertyCollection* parameters,
                                       std::uint32_t timeoutMs, bool releaseOnCompletion,
                                       kestrel::iPropertyCollection* results, kestrel::WideString& text) = 0;
    virtual int GetJobStatus(const char16_t* jobId) = 0;
    virtual void GetJobResults(const char16_t* jobId, kestrel::iPropertyCollection* results) = 0;
    virtual void ReleaseJob(const char16_t* jobId) = 0;
    virtual void StopJob(const char16_t* jobId) = 0;
};

// The runner side of the primary server, used from the validation worker's thread.
class iValidationServer {
public:
    virtual ~iValidationServer() = default;
    // The runner endpoint ("RUNNERENDPOINT"); fails when the server named none.
    virtual kestrel::WideString GetRunnerEndpoint() = 0;
    virtual std::unique_ptr<iValidationJobCalls> BorrowRunner(const char16_t* endpoint) = 0;
};

// The administrator's rules of one connection, read through a borrowed database client.
class iValidationRuleSource {
public:
    virtual ~iValidationRuleSource() = default;
    // The data object "xmldb/Objects/AppValidations".
    virtual void LoadRules(kestrel::Ptr<kestrel::iPropertyCollection>& rules) = 0;
    // Whether the protocol database holds the path.
    virtual bool FindComponent(const char16_t* path) = 0;
};

// Everything else: the connection's settings, the explorer and the windows (UI thread).
class iValidationEnvironment {
public:
    virtual ~iValidationEnvironment() = default;
    // The session settings "ProtocolValidationEngine" and "ProtocolValidationRules".
    virtual void ReadPaths(CQNServerConnection* connection, kestrel::WideString& engine, kestrel::WideString& rules) = 0;
    virtual std::unique_ptr<iValidationRuleSource> RulesOf(CQNServerConnection* connection) = 0;
    // The primary server's runner side; null without a primary server.
    virtual std::shared_ptr<iValidationServer> PrimaryServer() = 0;
    // Whether the database path lies in a shared tab of the explorer.
    virtual bool IsInPublicTab(const char16_t* path) = 0;
    // Pane 0 of the main window's status bar.
    virtual void SetStatusText(const char16_t* text) = 0;
    // The modal progress dialog over the task, polled every 100 ms; true when the user cancelled.
    virtual bool RunProgressDialog(ThreadTask& task) = 0;
    // The validation output pane (35504) made visible with the node and the results; nothing
    // without the pane.
    virtual void ShowResults(CValidationResults& results, CLinkNode* node) = 0;
    virtual void ShowErrorMessage(const char16_t* text) = 0;
    // The bytes read again (the connection resolving references) into what they hold, for the
    // component names; null when they cannot be read.
    virtual kestrel::Ptr<kestrel::iComponentInfo> ReadValidatedObject(CQNServerConnection* connection,
                                                                      const kestrel::Array<unsigned char>& bytes) = 0;
    // The bytes of a protocol read and written back in the validation format; they stay as they
    // came when that fails.
    virtual void PrepareBytes(CQNServerConnection* connection, kestrel::Array<unsigned char>& bytes) = 0;
    // A by-reference subprotocol without components loaded by its GUID from the primary server.
    virtual kestrel::Ptr<kestrel::iComponentInfo> LoadByGuid(const char16_t* guid) = 0;
};
