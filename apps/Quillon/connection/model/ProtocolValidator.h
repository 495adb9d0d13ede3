// CProtocolValidator: the checker of protocols against the server administrator's validation rules,
// one per server connection; ValidationRule, one action's rule.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "connection/model/ThreadTask.h"
#include "connection/model/ValidationResults.h"
#include "connection/model/ValidationServices.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {
class CXMLWriterFunctions;
}

class CLinkNode;
class CQNServerConnection;
class CValidatorWorkerThread;
class ValidationWorkerTask;
namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
}  // namespace kestrel

struct ValidationRule {
    bool enabled = false;
    bool continueOnFailure = false;
};

// The connection makes its own validator and ends it. The rules are read from the server the first
// time an action is asked about after a log-on (Reset). A validation runs on the UI thread from
// DoValidation to its return, with one worker behind the progress dialog; a worker whose user
// cancelled is kept until it has ended (joined at the next validation or with the validator), and
// works only on its own task meanwhile. Its task lets the server, and so the connection, go as the
// worker ends: the connection may then end on that worker's thread.
//
// The windows, the server and the explorer are reached through the process's validation
// environment (SetEnvironment); without one no rule is ever enabled.
class CProtocolValidator : public ThreadTask {
public:
    // The results of Validate.
    enum Result : int { ResultPassed = 0, ResultFailed = 1, ResultCancelled = 2, ResultContinue = 3 };

    CProtocolValidator();
    CProtocolValidator(const CProtocolValidator&) = delete;
    CProtocolValidator& operator=(const CProtocolValidator&) = delete;
    ~CProtocolValidator() override;

    // The writer set up for the validation format: the layout before 8.0, run-time ids and the
    // parameter flags checked.
    static void SetXMLWriterForValidationFormat(kestrel::CXMLWriterFunctions& writer);
    static void SetEnvironment(std::shared_ptr<iValidationEnvironment> environment);
    static std::shared_ptr<iValidationEnvironment> GetEnvironment();

    // Every rule disabled, nothing loaded; the engine and rules paths are read again with the rules.
    // A new log-on calls it.
    void Reset();

    // The action's rule from its text: the part before the first ";" enables it when it is "Yes"
    // (A-Z folded); text after that ";" equal to "ContinueActionOnFailure" (A-Z folded) lets the
    // action go on after a failure.
    static void ParseValidationRule(const char16_t* text, ValidationRule& rule);
    // Reads the rules (actions 0 to 2) or confirms the engine (action 3) once; nothing without a
    // connection. Server failures pass on.
    void EnsureActionInitialized(CQNServerConnection* connection, int action);
    // Whether the action needs validation; a Save with a path needs it only in a shared tab.
    bool IsRuleEnabled(int action, const char16_t* path, CQNServerConnection* connection);
    // The same by the action's name.
    bool IsRuleEnabled(const char16_t* actionName, const char16_t* path, CQNServerConnection* connection);
    ValidationRule GetRule(int action);

    // Validates bytes of a file or a buffer; the results are made, or cleared with showMessage.
    int Validate(CQNServerConnection* connection, const char16_t* path, int action,
                 kestrel::Array<unsigned char>& xmlBytes, bool showMessage);
    // The node's form: the caller prepared the node's results and bytes; they are kept only for
    // this validation.
    int ValidateNode(CLinkNode* node, CValidationResults* nodeResults, CQNServerConnection* connection,
                     const char16_t* path, int action, kestrel::Array<unsigned char>& xmlBytes, bool showMessage,
                     kestrel::iComponentInfo* nodeObject);

    void ReleaseWorkerThread();
    CValidationResults* GetResults() const { return m_results.get(); }

    // ---- ThreadTask: the current worker's progress; the message pair does nothing.
    void SetProgressStatus(int status) override;
    int GetProgressStatus() override;
    void SetProgressMsg(const char16_t*) override {}
    void GetProgressMsg(kestrel::WideString&) override {}

    // The display names along a location of local ids ("4:2:7"), joined by "\"; empty when the
    // first step finds nothing.
    static void GetComponentNameByRunTimeID(kestrel::iProtocolInfo* protocol, const char16_t* location,
                                            kestrel::WideString& name);
    // The names of the last run's items from the validated object (null: none known).
    void FillInComponentNames(kestrel::iComponentInfo* validated);
    // The explicit validation's items for the components of the validated protocol whose class the
    // server has none of (CComponentClasses::UnknownClassText, as errors at their local-id paths);
    // such a protocol fails.
    void ReportUnknownClasses(CQNServerConnection& connection, kestrel::iComponentInfo* validated, ValidationRun& run);

protected:
    int DoValidation(CQNServerConnection* connection, const char16_t* path, int action,
                     const kestrel::Array<unsigned char>& xmlBytes, bool showMessage,
                     kestrel::iComponentInfo* nodeObject);

private:
    void PostValidationResult(bool showMessage);
    void loadRules(iValidationRuleSource& source);
    void confirmEngine(iValidationRuleSource& source);
    void reapAbandonedWorkers(bool wait);
    bool runWorker(const std::shared_ptr<ValidationWorkerTask>& task);

    kestrel::ForcedCriticalSection m_rulesLock;
    ValidationRule m_rules[4];
    kestrel::WideString m_enginePath{u""};
    kestrel::WideString m_rulesPath{u""};
    bool m_rulesLoaded = false;
    bool m_engineConfirmed = false;
    bool m_pathsRead = false;

    kestrel::Ptr<CValidationResults> m_results;
    CLinkNode* m_node = nullptr;

    kestrel::ForcedCriticalSection m_progressLock;
    std::shared_ptr<ValidationWorkerTask> m_task;
    int m_progress = 0;
    std::vector<std::unique_ptr<CValidatorWorkerThread>> m_abandoned;
};
