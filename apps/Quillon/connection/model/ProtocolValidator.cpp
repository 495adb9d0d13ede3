// CProtocolValidator: the administrator's rules, the decisions of a validation and the names of
// the components its messages point to.
#include "connection/model/ProtocolValidator.h"

#include <mutex>

#include "connection/model/ComponentClasses.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ValidationWorker.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

using RulesLock = kestrel::Guard<kestrel::ForcedCriticalSection>;

// Passed to the guard helpers and to appendCaughtAndThrownClass, so errors from this class carry
// one and the same name.
constexpr const char16_t* kValidatorClass = u"CProtocolValidator";

// A function-local static is built on first use, so SetEnvironment may be called during static
// initialisation of another source file. The same holds for the slot below.
std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}

// The one environment shared by all validators in the process. Touch it only with environmentMutex
// held, as SetEnvironment and GetEnvironment do.
std::shared_ptr<iValidationEnvironment>& environmentSlot() {
    static std::shared_ptr<iValidationEnvironment> environment;
    return environment;
}

// The leading decimal number of the text (a "-" may lead); 0 without digits.
int leadingLocalId(const kestrel::WideString& text) {
    // A null c_str() is read as an empty text, which gives 0. "12 abc" gives 12 and "-5" gives -5;
    // GetComponentNameByRunTimeID takes a negative number as a sign to stop.
    const char16_t* p = text.c_str() != nullptr ? text.c_str() : u"";
    bool negative = false;
    if (*p == u'-') {
        negative = true;
        ++p;
    }
    long long value = 0;
    // The bound ends the loop once the value reaches 0x7FFFFFFF, so a long run of digits cannot
    // overflow the long long.
    while (*p >= u'0' && *p <= u'9' && value < 0x7FFFFFFF) {
        value = value * 10 + (*p - u'0');
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

// Splits off the first step of a location; the rest stays in location.
kestrel::WideString takeStep(kestrel::WideString& location) {
    // "12:7:3" gives the step "12" and leaves "7:3"; a second call gives "7" and leaves "3". With
    // no colon the whole text is the step and location becomes empty, which is how the caller
    // knows it has reached the last step.
    const std::uint32_t colon = location.find(u":");
    kestrel::WideString step;
    // A leading colon has no step before it, so the whole text is taken at once. Location is
    // emptied here too, and the caller's loop ends.
    if (colon == kestrel::WideString::npos || colon == 0) {
        step = location;
        location = u"";
        return step;
    }
    location.mid(0, colon, step);
    kestrel::WideString rest;
    location.mid(colon + 1, kestrel::WideString::npos, rest);
    location = rest;
    return step;
}

// Null for a null component or one that has no protocol interface, so callers can pass the result
// of a failed lookup straight in and test only the answer.
kestrel::iProtocolInfo* subprotocolOf(kestrel::iComponentInfo* component) {
    return component != nullptr ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
}

// An empty subprotocol that runs by reference names the GUID to load it by; empty otherwise.
kestrel::WideString referencedGuid(kestrel::iComponentInfo& component, kestrel::iProtocolInfo& protocol) {
    // A protocol that already holds components is walked as it is; only an empty one is worth
    // loading by its GUID.
    if (protocol.getComponents().getSize() != 0) {
        return kestrel::WideString(u"");
    }
    const kestrel::iPropertyCollection* parameters = component.getParameterValues();
    if (parameters == nullptr) {
        return kestrel::WideString(u"");
    }
    const kestrel::iProperty* byRef = parameters->find(VLT_ByReference);
    const kestrel::iProperty* guid = parameters->find(VLT_ComponentGUID);
    // Both parameters must exist and the by-reference one must be true. A GUID alone does not make
    // the node a reference, and the empty answer tells the caller to stay with the protocol it
    // has.
    if (byRef == nullptr || guid == nullptr || !byRef->getValue().getBoolean()) {
        return kestrel::WideString(u"");
    }
    kestrel::WideString text(u"");
    guid->getValue().getString(text);
    return text;
}

}  // namespace

CProtocolValidator::CProtocolValidator() = default;

CProtocolValidator::~CProtocolValidator() {
    // Waits for every worker left behind by a cancelled or failed progress dialog, so destruction
    // can block until the last of them has ended.
    kestrel::guardedDestructor(kValidatorClass, [this] { reapAbandonedWorkers(true); });
}

void CProtocolValidator::SetEnvironment(std::shared_ptr<iValidationEnvironment> environment) {
    const std::lock_guard<std::mutex> lock(environmentMutex());
    environmentSlot() = std::move(environment);
}

// Returns a shared pointer of the caller's own, so an environment in use stays alive when
// SetEnvironment replaces it meanwhile. It is null until one has been set.
std::shared_ptr<iValidationEnvironment> CProtocolValidator::GetEnvironment() {
    const std::lock_guard<std::mutex> lock(environmentMutex());
    return environmentSlot();
}

// ---- Rules

void CProtocolValidator::Reset() {
    // Rules, flags and paths are cleared under one lock, so no other thread sees new flags with
    // old rules. The next EnsureActionInitialized then reads the paths and rules again.
    const RulesLock lock(m_rulesLock);
    for (ValidationRule& rule : m_rules) {
        rule = ValidationRule();
    }
    m_rulesLoaded = false;
    m_engineConfirmed = false;
    m_pathsRead = false;
    m_enginePath = u"";
    m_rulesPath = u"";
}

// The text has the form "Yes" or "Yes;result", compared without regard to case. "Yes" alone
// enables the rule; "Yes;" followed by the text of VLT_ValidationResultContinueOnFailure also sets
// continueOnFailure. Any other first part, or an empty or null text, leaves the rule as a fresh
// ValidationRule with enabled not set by a "Yes".
void CProtocolValidator::ParseValidationRule(const char16_t* text, ValidationRule& rule) {
    rule = ValidationRule();
    const kestrel::WideString whole(text != nullptr ? text : u"");
    if (whole.isEmpty()) {
        return;
    }
    const std::uint32_t semicolon = whole.find(u";");
    kestrel::WideString before;
    whole.mid(0, semicolon, before);
    rule.enabled = before.equalsNoCase(u"Yes");
    // There must be text on both sides of the semicolon. For "Yes;" the semicolon is at 3 and the
    // length is 4, so 3 + 1 < 4 fails and continueOnFailure keeps its initial value.
    if (semicolon != kestrel::WideString::npos && semicolon >= 1 && semicolon + 1 < whole.getLength()) {
        kestrel::WideString rest;
        whole.mid(semicolon + 1, kestrel::WideString::npos, rest);
        rule.continueOnFailure = rest.equalsNoCase(VLT_ValidationResultContinueOnFailure);
    }
}

// Expects m_rulesLock to be held by the caller. A source that gives no collection leaves the rules
// untouched but still counts as loaded, so it is not asked again before Reset.
void CProtocolValidator::loadRules(iValidationRuleSource& source) {
    kestrel::Ptr<kestrel::iPropertyCollection> rules;
    source.LoadRules(rules);
    bool anyEnabled = false;
    for (std::uint32_t i = 0; rules.get() != nullptr && i < rules->getSize(); ++i) {
        const kestrel::iProperty* property = rules->get(i);
        const int code = CValidationResults::ActionFromName(property->getName());
        // Only codes up to 3 have a slot in m_rules; properties with a higher code are skipped.
        if (code > 3) {
            continue;
        }
        kestrel::WideString text(u"");
        property->getValue().getString(text);
        ParseValidationRule(text.c_str(), m_rules[code]);
        anyEnabled = anyEnabled || m_rules[code].enabled;
    }
    m_rulesLoaded = true;
    // The engine is looked up only when some rule needs it. Otherwise m_engineConfirmed stays
    // false and a later request for ActionValidate does the lookup.
    if (anyEnabled) {
        confirmEngine(source);
    }
}

// Expects m_rulesLock to be held. Finding both the engine and the rules component switches the
// ActionValidate rule on, whatever its own text said.
void CProtocolValidator::confirmEngine(iValidationRuleSource& source) {
    if (!m_enginePath.isEmpty() && !m_rulesPath.isEmpty() && source.FindComponent(m_enginePath.c_str()) &&
        source.FindComponent(m_rulesPath.c_str())) {
        m_rules[CValidationResults::ActionValidate].enabled = true;
    }
    // No other action can be validated without ActionValidate, so the rules with codes 0 to 2 are
    // switched off as well. Marking the rules as loaded keeps a later EnsureActionInitialized from
    // reading them and switching them on again.
    if (!m_rules[CValidationResults::ActionValidate].enabled) {
        for (int code = 0; code < 3; ++code) {
            m_rules[code].enabled = false;
        }
        m_rulesLoaded = true;
    }
    m_engineConfirmed = true;
}

void CProtocolValidator::EnsureActionInitialized(CQNServerConnection* connection, int action) {
    kestrel::guarded(kValidatorClass, u"EnsureActionInitialized", [&] {
        const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
        // Returns without setting any flag, so a later call with a connection and an environment
        // still does the loading.
        if (connection == nullptr || environment == nullptr) {
            return;
        }
        const RulesLock lock(m_rulesLock);
        const bool validate = action == CValidationResults::ActionValidate;
        // Two flags, because ActionValidate needs only the engine lookup while the other actions
        // need the rules. Asking for ActionValidate first therefore does not load the rules if the
        // engine is found.
        if ((validate && m_engineConfirmed) || (!validate && m_rulesLoaded)) {
            return;
        }
        if (!m_pathsRead) {
            environment->ReadPaths(connection, m_enginePath, m_rulesPath);
            // Set after the read, so a ReadPaths that throws is tried again on the next call.
            m_pathsRead = true;
        }
        const std::unique_ptr<iValidationRuleSource> source = environment->RulesOf(connection);
        if (!validate) {
            loadRules(*source);
        } else {
            confirmEngine(*source);
        }
    });
}

// Hands out a copy made under the lock, which the caller can use while another thread resets the
// rules. A code outside 0 to 3 gives a fresh ValidationRule.
ValidationRule CProtocolValidator::GetRule(int action) {
    const RulesLock lock(m_rulesLock);
    return action >= 0 && action < 4 ? m_rules[action] : ValidationRule();
}

bool CProtocolValidator::IsRuleEnabled(int action, const char16_t* path, CQNServerConnection* connection) {
    return kestrel::guarded(kValidatorClass, u"IsRuleEnabled", [&] {
        EnsureActionInitialized(connection, action);
        if (!GetRule(action).enabled) {
            return false;
        }
        // Only a save with a path is narrowed to the public tab. A null or empty path skips that
        // test, and Validate and DoValidation pass null, so the folder must be judged by whoever
        // calls them.
        if (action != CValidationResults::ActionSave || path == nullptr || path[0] == 0) {
            return true;
        }
        const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
        return environment != nullptr && environment->IsInPublicTab(path);
    });
}

bool CProtocolValidator::IsRuleEnabled(const char16_t* actionName, const char16_t* path,
                                       CQNServerConnection* connection) {
    return IsRuleEnabled(CValidationResults::ActionFromName(actionName), path, connection);
}

// ---- Results held between calls


void CProtocolValidator::ReleaseWorkerThread() { m_results = nullptr; }

// While a validation runs, the status belongs to its task; outside one it is kept in m_progress.
// DoValidation switches between the two under the same lock.
void CProtocolValidator::SetProgressStatus(int status) {
    const RulesLock lock(m_progressLock);
    if (m_task) {
        m_task->UpdateProgress(status);
    } else {
        m_progress = status;
    }
}

int CProtocolValidator::GetProgressStatus() {
    const RulesLock lock(m_progressLock);
    return m_task ? m_task->GetProgress() : m_progress;
}

// ---- Validations

int CProtocolValidator::Validate(CQNServerConnection* connection, const char16_t* path, int action,
                                 kestrel::Array<unsigned char>& xmlBytes, bool showMessage) {
    return kestrel::guarded(kValidatorClass, u"Validate", [&] {
        m_node = nullptr;
        // Results are kept between calls. With showMessage false the earlier runs stay, so several
        // quiet validations gather in one list; with showMessage true the list starts afresh.
        if (m_results.get() == nullptr) {
            m_results = CValidationResults::newInstance();
        } else if (showMessage) {
            m_results->Clear();
        }
        m_results->SetFromOpenProtocol(false);
        const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
        // The bytes are prepared only if the rule will let DoValidation use them. This has to
        // happen first, because DoValidation takes them as const.
        if (environment != nullptr && IsRuleEnabled(action, nullptr, connection)) {
            environment->PrepareBytes(connection, xmlBytes);
        }
        return DoValidation(connection, path, action, xmlBytes, showMessage, nullptr);
    });
}

int CProtocolValidator::ValidateNode(CLinkNode* node, CValidationResults* nodeResults, CQNServerConnection* connection,
                                     const char16_t* path, int action, kestrel::Array<unsigned char>& xmlBytes,
                                     bool showMessage, kestrel::iComponentInfo* nodeObject) {
    try {
        // The node and its results are borrowed for this one call, and each way out lets go of
        // both, so a later call does not write into them. Null results are allowed: DoValidation
        // then makes its own, which are dropped at the end.
        m_results = nodeResults;
        m_node = node;
        if (m_results.get() != nullptr) {
            m_results->SetFromOpenProtocol(true);
        }
        const int result = DoValidation(connection, path, action, xmlBytes, showMessage, nodeObject);
        ReleaseWorkerThread();
        m_node = nullptr;
        return result;
    } catch (kestrel::Exception& e) {
        ReleaseWorkerThread();
        m_node = nullptr;
        e.appendCaughtAndThrownClass(kValidatorClass, u"Validate");
        throw;
    } catch (...) {
        // Exceptions of foreign types are turned into a kestrel::Exception, so callers have one
        // type to handle.
        ReleaseWorkerThread();
        m_node = nullptr;
        throw kestrel::Exception(u"Unknown error caught in CProtocolValidator::Validator - CLinkNode version.");
    }
}

void CProtocolValidator::reapAbandonedWorkers(bool wait) {
    for (std::size_t i = 0; i < m_abandoned.size();) {
        if (wait || m_abandoned[i]->HasEnded()) {
            m_abandoned[i]->Join();
            // Erasing moves the next worker to index i, so i advances only when nothing was
            // erased. With two ended workers, both are removed at index 0.
            m_abandoned.erase(m_abandoned.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// True when the user cancelled; the worker is then abandoned, else joined.
bool CProtocolValidator::runWorker(const std::shared_ptr<ValidationWorkerTask>& task) {
    const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
    auto worker = std::make_unique<CValidatorWorkerThread>(task);
    bool cancelled = false;
    try {
        // The dialog holds this thread until the run ends or the user cancels.
        cancelled = environment->RunProgressDialog(*this);
    } catch (...) {
        task->Abandon();
        // The worker may still be busy, so it is kept for reapAbandonedWorkers to join later
        // instead of being destroyed here.
        m_abandoned.push_back(std::move(worker));
        throw;
    }
    if (!cancelled) {
        // Joining first ensures that the worker has finished writing before DoValidation reads the
        // task's run.
        worker->Join();
        return false;
    }
    task->Abandon();
    kestrel::guardedCatch(kValidatorClass, u"DoValidation", [&] { worker->StopJob(); });
    m_abandoned.push_back(std::move(worker));
    return true;
}

int CProtocolValidator::DoValidation(CQNServerConnection* connection, const char16_t* path, int action,
                                     const kestrel::Array<unsigned char>& xmlBytes, bool showMessage,
                                     kestrel::iComponentInfo* nodeObject) {
    // A disabled rule counts as passed. Old results are cleared so they are not taken for the
    // outcome of this call.
    if (!IsRuleEnabled(action, nullptr, connection)) {
        if (m_results.get() != nullptr) {
            m_results->Clear();
        }
        return ResultPassed;
    }
    // Joins only workers that have already ended, so a new validation does not wait for a
    // cancelled one.
    reapAbandonedWorkers(false);
    const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
    environment->SetStatusText(u"Administrator controlled protocol validation in process...");
    if (m_results.get() == nullptr) {
        m_results = CValidationResults::newInstance();
    }
    m_results->SetActionName(CValidationResults::ActionName(action));
    m_results->AddValidation(path, m_node);

    kestrel::WideString engine;
    kestrel::WideString rules;
    {
        // The paths are copied under the lock and the lock is released before the run, so a long
        // validation does not block other users of the rules.
        const RulesLock lock(m_rulesLock);
        engine = m_enginePath;
        rules = m_rulesPath;
    }
    auto task = std::make_shared<ValidationWorkerTask>(environment->PrimaryServer(), CValidationResults::ActionName(action),
                                                       xmlBytes, engine.c_str(), rules.c_str());
    {
        const RulesLock lock(m_progressLock);
        // From here until the reset below, SetProgressStatus and GetProgressStatus work on this
        // task.
        m_task = task;
    }
    bool cancelled = false;
    try {
        cancelled = runWorker(task);
    } catch (...) {
        const RulesLock lock(m_progressLock);
        m_task.reset();
        throw;
    }
    {
        const RulesLock lock(m_progressLock);
        // The last progress is saved before the task is let go, so GetProgressStatus still answers
        // with it afterwards.
        m_progress = task->GetProgress();
        m_task.reset();
    }
    if (cancelled) {
        m_results->Cancel();
    } else {
        // The run added by AddValidation above receives the worker's status and items; the task's
        // own run is only read.
        ValidationRun& run = *m_results->GetLastValidation();
        const ValidationRun& done = task->GetRun();
        run.status = done.status;
        for (std::uint32_t i = 0; i < done.GetItemCount(); ++i) {
            run.AddItem(done.GetItem(i));
        }
        // Only a failure is softened, and only when the rule says so; the caller can then go on
        // although the items are still listed.
        if (run.status == ResultFailed && GetRule(action).continueOnFailure) {
            run.status = ResultContinue;
        }
    }
    kestrel::Ptr<kestrel::iComponentInfo> validated(nodeObject);
    // A node object given by the caller saves reading the XML back. After a cancel nothing is
    // read.
    if (!cancelled && validated.get() == nullptr) {
        validated = environment->ReadValidatedObject(connection, xmlBytes);
    }
    // Comes after the softening above, so a failure for an unknown class stays ResultFailed even
    // under a rule that continues on failure. It also comes before the names are filled in, so the
    // new items get theirs.
    if (!cancelled && action == CValidationResults::ActionValidate && connection != nullptr) {
        ReportUnknownClasses(*connection, validated.get(), *m_results->GetLastValidation());
    }
    FillInComponentNames(validated.get());
    PostValidationResult(showMessage);
    if (m_results->IsCancelled()) {
        environment->SetStatusText(u"Validation is cancelled by user.");
        return ResultCancelled;
    }
    environment->SetStatusText(u"Finished protocol validation");
    return m_results->GetLastValidation()->status;
}

// ---- Components of classes the server does not have

namespace {

// Deeper protocols than this are not walked: a protocol read from a file may nest without end.
constexpr int kMostNesting = 64;

// Every component below the protocol whose class the server lacks, at its path of local ids.
void unknownClassItems(CQNServerConnection& connection, kestrel::iProtocolInfo& protocol, const std::u16string& prefix,
                       int depth, ValidationRun& run) {
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& components = protocol.getComponents();
    for (std::uint32_t i = 0; i < components.getSize(); ++i) {
        kestrel::iComponentInfo* component = components[i].get();
        if (component == nullptr) {
            continue;
        }
        std::u16string location = prefix;
        // The digits of a decimal number are plain ASCII, so each char widens directly to
        // char16_t. With the prefix "12:" and local id 7 the location is "12:7", the form that
        // takeStep splits again.
        for (const char c : std::to_string(component->getLocalID(false))) {
            location += static_cast<char16_t>(c);
        }
        kestrel::WideString className;
        if (const char* name = component->getClassName()) {
            className = name;
        }
        if (connection.LacksComponentClass(className.c_str())) {
            run.AddItem(CComponentClasses::UnknownClassText(className.c_str()).c_str(), 0, location.c_str(), u"");
        }
        // A protocol nests components of its own, each at its path.
        if (kestrel::iProtocolInfo* inner = subprotocolOf(component); inner != nullptr && depth < kMostNesting) {
            // Nested protocols are walked even when their own class is known. Nothing is loaded by
            // GUID here, so an empty by-reference protocol adds no items from inside it.
            unknownClassItems(connection, *inner, location + u":", depth + 1, run);
        }
    }
}

}  // namespace

void CProtocolValidator::ReportUnknownClasses(CQNServerConnection& connection, kestrel::iComponentInfo* validated,
                                              ValidationRun& run) {
    kestrel::guardedCatch(kValidatorClass, u"ReportUnknownClasses", [&] {
        kestrel::iProtocolInfo* protocol = subprotocolOf(validated);
        if (protocol == nullptr) {
            return;
        }
        // The run may already hold items from the worker, so only growth beyond this count means
        // that an unknown class was found.
        const std::uint32_t before = run.GetItemCount();
        unknownClassItems(connection, *protocol, u"", 0, run);
        // The server would run none of them: the protocol fails, whatever its rules said.
        if (run.GetItemCount() > before) {
            run.status = ResultFailed;
        }
    });
}

// ---- Names and the pane

void CProtocolValidator::GetComponentNameByRunTimeID(kestrel::iProtocolInfo* protocol, const char16_t* location,
                                                     kestrel::WideString& name) {
    name = u"";
    kestrel::WideString rest(location != nullptr ? location : u"");
    // Declared outside the loop because protocol may point into the loaded component, which has to
    // stay alive for the next round.
    kestrel::Ptr<kestrel::iComponentInfo> loaded;
    while (protocol != nullptr) {
        const int localId = leadingLocalId(takeStep(rest));
        if (localId < 0) {
            return;
        }
        kestrel::iComponentInfo* component = protocol->getComponentByLocalID(localId);
        if (component == nullptr) {
            return;
        }
        if (!name.isEmpty()) {
            name += u"\\";
        }
        name += component->getDisplayName();
        if (rest.isEmpty()) {
            return;
        }
        protocol = subprotocolOf(component);
        if (protocol == nullptr) {
            return;
        }
        const kestrel::WideString guid = referencedGuid(*component, *protocol);
        const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
        if (!guid.isEmpty() && environment != nullptr) {
            loaded = environment->LoadByGuid(guid.c_str());
            // If the load gives nothing, protocol becomes null and the loop ends with the names
            // gathered so far.
            protocol = subprotocolOf(loaded.get());
        }
    }
}

void CProtocolValidator::FillInComponentNames(kestrel::iComponentInfo* validated) {
    // A cancelled validation has no items worth naming, and the run is needed below.
    if (m_results.get() == nullptr || m_results->IsCancelled() || m_results->GetLastValidation() == nullptr) {
        return;
    }
    ValidationRun& run = *m_results->GetLastValidation();
    kestrel::iProtocolInfo* protocol = subprotocolOf(validated);
    for (std::uint32_t i = 0; i < run.GetItemCount(); ++i) {
        ValidationItem& item = run.GetItem(i);
        kestrel::WideString name(u"");
        // The location "protocol" stands for the validated object itself, not for a path of ids.
        if (item.location.equalsNoCase(u"protocol")) {
            name = validated != nullptr ? validated->getDisplayName() : u"";
        } else if (protocol != nullptr) {
            GetComponentNameByRunTimeID(protocol, item.location.c_str(), name);
        } else if (validated != nullptr) {
            name = validated->getDisplayName();
        }
        if (validated != nullptr) {
            // When no name is found the raw location is shown instead. Without a validated object
            // the item keeps the component name it had.
            item.componentName = name.isEmpty() ? item.location : name;
        }
    }
}

void CProtocolValidator::PostValidationResult(bool showMessage) {
    const std::shared_ptr<iValidationEnvironment> environment = GetEnvironment();
    if (environment == nullptr || m_results.get() == nullptr) {
        return;
    }
    // The pane is updated for cancelled runs too. The message box below is only for a plain
    // ResultFailed with showMessage set, so a run softened to ResultContinue appears in the pane
    // alone.
    environment->ShowResults(*m_results, m_node);
    const ValidationRun* last = m_results->GetLastValidation();
    if (!m_results->IsCancelled() && last != nullptr && showMessage && last->status == ResultFailed) {
        environment->ShowErrorMessage(u"The protocol failed validation. Please see details in the Validation window.");
    }
}

void CProtocolValidator::SetXMLWriterForValidationFormat(kestrel::CXMLWriterFunctions& writer) {
    writer.SetWriterFlag(kestrel::CXMLWriterFunctions::LegacyProtocolLayout | kestrel::CXMLWriterFunctions::WriteRunTimeIDs |
                         kestrel::CXMLWriterFunctions::CheckParameterFlags);
}
