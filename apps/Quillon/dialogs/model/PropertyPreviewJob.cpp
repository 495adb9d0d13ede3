// CPropertyPreviewJob: the previewer protocol run for the property chooser, and its stop.
#include "dialogs/model/PropertyPreviewJob.h"

#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "dialogs/model/PropertyChooserRules.h"
#include "Farwire2/RunnerSoap.h"
#include "zqParser/ImplementationOptions.h"
#include "zqbaseclient/PropertyCollection.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kPreviewJobClass = u"CPropertyChooserDlg";
constexpr int kPreviewVisibleFlag = 2;

std::u16string unitsOfWide(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

std::u16string stringOf(const kestrel::iProperty* property) {
    if (property == nullptr || property->hasNullValue()) {
        return std::u16string();
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return unitsOfWide(text);
}

bool excludedName(const char16_t* name) {
    const std::u16string text(name != nullptr ? name : u"");
    return propertychooser::SameName(text, VLT_Source) || propertychooser::SameName(text, VLT_KeepProperties) ||
           propertychooser::SameName(text, VLT_Maximum);
}

std::u16string messageOf(const kestrel::Exception& e, const char16_t* otherwise) {
    const char16_t* what = e.what();
    return what != nullptr && *what != 0 ? std::u16string(what) : std::u16string(otherwise);
}

}  // namespace

CPropertyPreviewJob::CPropertyPreviewJob(CQNServerConnection* connection) : m_connection(connection) {}

CPropertyPreviewJob::~CPropertyPreviewJob() = default;

std::vector<std::u16string> CPropertyPreviewJob::PreviewableParameters(const kestrel::iPropertyCollection* parameters) {
    std::vector<std::u16string> names;
    if (parameters == nullptr) {
        return names;
    }
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        const kestrel::iProperty* property = parameters->get(i);
        const auto* parameter =
            property != nullptr ? static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag())) : nullptr;
        if (parameter == nullptr || (parameter->getFlags() & kPreviewVisibleFlag) == 0) {
            continue;
        }
        const char16_t* name = property->getName();
        if (CImplementationOptions::HasParameterOption(name, 1 | 2) != 0 || excludedName(name)) {
            continue;
        }
        names.emplace_back(name);
    }
    return names;
}

std::u16string CPropertyPreviewJob::Identity(const std::u16string& componentGuid,
                                             const kestrel::iPropertyCollection* parameters,
                                             const kestrel::iProperty* edited) {
    std::u16string identity = componentGuid;
    if (const kestrel::iProperty* keepGuid = parameters != nullptr ? parameters->find(VLT_KeepPropertiesGUID) : nullptr) {
        identity = stringOf(keepGuid);
    }
    if (const kestrel::iProperty* uses = edited != nullptr ? kestrel::util::findMetadata(edited, VLT_UsesComponentGUID) : nullptr) {
        identity = stringOf(uses);
    }
    return identity;
}

kestrel::Ptr<kestrel::iPropertyCollection> CPropertyPreviewJob::RequestOf(const PropertyPreviewRequest& request,
                                                                          const std::u16string& hint) {
    kestrel::Ptr<kestrel::iPropertyCollection> entries(CPropertyCollection::newInstance());
    for (const std::u16string& name : request.parameterNames) {
        const kestrel::iProperty* value = request.parameters != nullptr ? request.parameters->find(name.c_str()) : nullptr;
        if (value != nullptr && !value->hasNullValue()) {
            entries->define(name.c_str(), value->getValue(), 0);
        } else {
            entries->define(name.c_str(), 0);
        }
    }
    entries->define(VLT_Source, request.source.c_str(), 0);
    entries->define(VLT_Maximum, kestrel::IntegerValue(request.maximum), 0);
    entries->define(VLT_WebExports, u"FileText", 0);
    if (!propertychooser::IsJoinPreview(request.identity)) {
        entries->define(u"SourceComponent", request.identity.c_str(), 0);
    }
    entries->define(VLT_JobIDHint, hint.c_str(), 0);
    entries->define(VLT_PoolIdParam, VLT_ClientUtilsPoolId, 0);
    return entries;
}

bool CPropertyPreviewJob::Run(const PropertyPreviewRequest& request, std::u16string& text) {
    text.clear();
    kestrel::WideString guid;
    kestrel::util::newGuidText(guid);
    const std::u16string hint = unitsOfWide(guid);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hint = hint;
        m_stopped = false;
    }
    bool ok = false;
    try {
        ok = Launch(request, hint, text);
    } catch (kestrel::Exception& e) {
        e.catchClass(kPreviewJobClass, u"LoadDataFromFile");
        text = messageOf(e, u"Preview protocol cannot be executed: Unknown error in LoadDataFromFile");
    } catch (...) {
        text = u"Preview protocol cannot be executed: Unknown error in LoadDataFromFile";
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_hint.clear();
    m_inFlight = nullptr;
    return ok;
}

bool CPropertyPreviewJob::Launch(const PropertyPreviewRequest& request, const std::u16string& hint, std::u16string& text) {
    RemoteRunnerHolder holder(m_connection.get());
    CRunnerSoap& runner = holder.runner();
    kestrel::WideString endpoint;
    m_connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
    runner.SetEndpoint(endpoint.c_str());
    const kestrel::Ptr<kestrel::iPropertyCollection> entries = RequestOf(request, hint);
    kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopped) {
            text = u"Job canceled.";
            return false;
        }
        m_inFlight = &runner;
    }
    kestrel::WideString jobId;
    int status = 0;
    try {
        status = runner.LaunchBlockingProtocol(propertychooser::PreviewerName(request.identity), entries.get(), kWaitMs,
                                               true, results.get(), jobId);
    } catch (kestrel::Exception& e) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_inFlight = nullptr;
        e.catchClass(kPreviewJobClass, u"LoadDataFromFile");
        text = messageOf(e, u"Preview protocol failed to execute.");
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_inFlight = nullptr;
    }
    propertychooser::JobAnswer answer;
    answer.status = status;
    if (const kestrel::iProperty* fileText = results->find(u"FileText")) {
        answer.fileText = stringOf(fileText);
    }
    if (const kestrel::iProperty* errorText = results->find(VLT_ErrorText)) {
        answer.errorText = stringOf(errorText);
    }
    const bool ok = propertychooser::PreviewOutcome(answer, text);
    if (!jobId.isEmpty()) {
        kestrel::guardedCatch(kPreviewJobClass, u"LoadDataFromFile", [&] { runner.ReleaseJob(jobId.c_str()); });
    }
    return ok;
}

void CPropertyPreviewJob::Stop() {
    std::u16string hint;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_hint.empty()) {
            return;
        }
        m_stopped = true;
        hint = m_hint;
    }
    // Stopping the job on the server ends its wait there, and the answer says the job stopped.
    kestrel::guardedCatch(kPreviewJobClass, u"StopPreviewThread", [&] {
        RemoteRunnerHolder holder(m_connection.get());
        kestrel::WideString endpoint;
        m_connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        holder.runner().SetEndpoint(endpoint.c_str());
        holder.runner().StopJob(hint.c_str());
    });
}

void CPropertyPreviewJob::StopCallInFlight() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_inFlight != nullptr) {
        m_inFlight->requestStop();
    }
}

std::u16string CPropertyPreviewJob::Hint() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hint;
}
