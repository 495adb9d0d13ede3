// The operations of the designer's connection that the stand-in serves over its state: the check of
// the client's version.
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
