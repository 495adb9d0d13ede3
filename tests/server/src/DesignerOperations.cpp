// The operations of the designer's connection that the stand-in serves over its state: the check of
// the client's version and the copy of a protocol to the exchange.
#include <mutex>
#include <optional>

#include "OperationRecords.h"
#include "SoapExchange.h"
#include "SoapText.h"

int vlt__CheckQuillonClientVersion(soap* soap, char* clientVersion, vlt__CheckQuillonClientVersionResponse& result) {
    if (standinRecord_CheckQuillonClientVersion(soap, clientVersion) != SOAP_OK) {
        return soap->error;
    }
    standin::Exchange& exchange = standin::exchangeOf(soap);
    std::optional<standin::DesignerState::VersionVerdict> verdict;
    {
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        verdict = exchange.scenario->designer.versionVerdict;
    }
    // Outside the state lock, which the canned reply takes.
    if (!verdict) {
        return standin::unscripted(soap, "CheckQuillonClientVersion");
    }
    result._return.serverApiVersion = 1;
    result._return.serverVersion = soap_strdup(soap, verdict->serverVersion.c_str());
    result._return.versionComparisonEnum = static_cast<VersionComparison>(verdict->comparison);
    result._return.clientCompatibleEnum = static_cast<VersionCompatibility>(verdict->compatibility);
    result._return.clientInstallDownloadsPermitted = verdict->downloadsPermitted;
    return SOAP_OK;
}

// The copy of a protocol to another server (the exchange): taken as asked and kept with its headers.
int vlt__UploadComponentToRemoteQNServer(soap* soap, char* sessionID, char* componentName, char* targetHost,
                                         char* targetFilePath, NameValuePairArray* headerValues, int flags,
                                         vlt__EmptyResponse&) {
    if (standinRecord_UploadComponentToRemoteQNServer(soap, sessionID, componentName, targetHost, targetFilePath,
                                                      headerValues, flags) != SOAP_OK ||
        standin::answerCanned(soap, "UploadComponentToRemoteQNServer")) {
        return soap->error;
    }
    standin::DesignerState::RemoteUpload upload;
    upload.component = standin::textOf(componentName);
    upload.targetHost = standin::textOf(targetHost);
    upload.targetPath = standin::textOf(targetFilePath);
    for (int i = 0; headerValues != nullptr && i < headerValues->__size; ++i) {
        const vlt__NameValuePair& pair = headerValues->__ptr[i];
        const StringArray* values = pair.values;
        upload.headers.emplace_back(standin::textOf(pair.name),
                                    values != nullptr && values->__size > 0 ? standin::textOf(values->__ptr[0]) : "");
    }
    standin::Exchange& exchange = standin::exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    exchange.scenario->designer.remoteUploads.push_back(std::move(upload));
    return SOAP_OK;
}
