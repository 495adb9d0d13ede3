// CValidationResults with its runs and items: what the server's validation protocol said about the
// protocols and components of one action.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Object.h"

class CLinkNode;

// One message of the validation protocol. Severity: 0 error, 1 warning, 2 info, 3 unclassified.
// The location is a ":"-separated path of local ids, "protocol", "-1" or empty; the component name
// is the display names along it joined by "\", or "Unknown".
struct ValidationItem {
    kestrel::WideString message{u""};
    std::int32_t severity = 3;
    kestrel::WideString location{u""};
    kestrel::WideString componentName{u""};
};

// One validated protocol or component. Status: 0 passed, 1 failed (denied or not run), 3 failed
// but the action may go on. The node is not owned and is null for files.
class ValidationRun {
public:
    std::int32_t status = 0;
    kestrel::WideString actionName{u""};
    kestrel::WideString path{u""};
    CLinkNode* node = nullptr;

    void AddItem(const ValidationItem& item) { m_items.push_back(item); }
    void AddItem(const char16_t* message, std::int32_t severity, const char16_t* location,
                 const char16_t* componentName);
    std::uint32_t GetItemCount() const { return static_cast<std::uint32_t>(m_items.size()); }
    // kestrel::InvalidIndexException outside the items.
    ValidationItem& GetItem(std::uint32_t index);
    const ValidationItem& GetItem(std::uint32_t index) const;
    void ClearItems() { m_items.clear(); }
    // Errors first; equal severities by location (A-Z folded, digit runs as numbers, so "2:10"
    // follows "2:9"), then by message (A-Z folded).
    void SortItems();

private:
    std::vector<ValidationItem> m_items;
};

// Counted, made by its tag "Veltrane.CValidationResults.1"; a node keeps the results of its last
// validation, a batch caller shares one object over many. Used on the UI thread; the validation
// worker fills a run of its own, which the UI thread copies in after the worker ended.
class CValidationResults : public kestrel::CountedObject {
    KESTREL_CLASS(CValidationResults, kestrel::kNoPool)

    // The action codes, from the action names (A-Z folded); 4 for any other name.
    enum Action : std::int32_t { ActionSave = 0, ActionExport = 1, ActionMailTo = 2, ActionValidate = 3, ActionOther = 4 };
    static Action ActionFromName(const char16_t* name);
    // "Save", "Export", "MailTo", "Validate"; empty for any other code.
    static const char16_t* ActionName(std::int32_t action);

    CValidationResults() = default;
    CValidationResults(const CValidationResults& other) = default;
    CValidationResults& operator=(const CValidationResults&) = delete;

    // An empty text keeps the name there was.
    void SetActionName(const char16_t* name);
    const kestrel::WideString& GetActionName() const { return m_actionName; }
    Action GetAction() const { return ActionFromName(m_actionName.c_str()); }

    void SetFromOpenProtocol(bool on) { m_fromOpenProtocol = on; }
    bool IsFromOpenProtocol() const { return m_fromOpenProtocol; }
    bool IsCancelled() const { return m_cancelled; }

    // A run of status 0 with the action name, the path and the node, no items.
    ValidationRun& AddValidation(const char16_t* path, CLinkNode* node);
    // kestrel::InvalidIndexException (index, count - 1) outside the runs.
    ValidationRun& GetValidation(std::uint32_t index);
    const ValidationRun& GetValidation(std::uint32_t index) const;
    std::uint32_t GetValidationCount() const { return static_cast<std::uint32_t>(m_runs.size()); }
    // The last run, or null without runs.
    ValidationRun* GetLastValidation();

    // No action name, not from an open protocol, no runs, not cancelled.
    void Clear();
    // As Clear, but marked cancelled.
    void Cancel();

    // The pane's wording of a run's status for the results' action: 1 failed, 3 failed (another
    // action may go on), any other status passed.
    kestrel::WideString GetStatusText(std::int32_t status) const;

private:
    kestrel::WideString m_actionName{u""};
    bool m_fromOpenProtocol = false;
    std::vector<ValidationRun> m_runs;
    bool m_cancelled = false;
};
