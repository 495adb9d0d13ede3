// CValidationEnvironmentUi: the validator's windows and servers in the running designer: the
// primary server, the main window's status pane 0 and validation pane, the progress dialog and the
// error box.
#pragma once

#include "connection/model/ValidationServices.h"

// Installed as the validator's environment by the program (CProtocolValidator::SetEnvironment).
// UI thread only, except PrimaryServer's runner side, which the worker uses.
class CValidationEnvironmentUi : public iValidationEnvironment {
public:
    // The validation output pane of the main window.
    static constexpr int ValidationPaneId = 35504;

    void ReadPaths(CQNServerConnection* connection, kestrel::WideString& engine, kestrel::WideString& rules) override;
    std::unique_ptr<iValidationRuleSource> RulesOf(CQNServerConnection* connection) override;
    std::shared_ptr<iValidationServer> PrimaryServer() override;
    // Until the explorer answers it, the shared tabs are the database's "Protocols" and "Components"
    // roots; a user's own folder is not shared.
    bool IsInPublicTab(const char16_t* path) override;
    void SetStatusText(const char16_t* text) override;
    bool RunProgressDialog(ThreadTask& task) override;
    void ShowResults(CValidationResults& results, CLinkNode* node) override;
    void ShowErrorMessage(const char16_t* text) override;
    kestrel::Ptr<kestrel::iComponentInfo> ReadValidatedObject(CQNServerConnection* connection,
                                                              const kestrel::Array<unsigned char>& bytes) override;
    // The bytes go as they came.
    void PrepareBytes(CQNServerConnection* connection, kestrel::Array<unsigned char>& bytes) override;
    kestrel::Ptr<kestrel::iComponentInfo> LoadByGuid(const char16_t* guid) override;
};
