// The log service over the scenario's state: every LogJob's items are kept, in order, for a test to
// read back; GetHWAddress answers the scenario's address. A canned reply in the scenario is answered
// instead (a LogJob is still kept). Each first records the request it read.
#include <mutex>

#include "OperationRecords.h"
#include "PairsOf.h"
#include "SoapExchange.h"

int vlt__LogJob(soap* soap, char* sessionID, NameValuePairArray* items, vlt__EmptyResponse&) {
    if (standinRecord_LogJob(soap, sessionID, items) != SOAP_OK) {
        return soap->error;
    }
    {
        standin::Exchange& exchange = standin::exchangeOf(soap);
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        exchange.scenario->logs.push_back(standin::pairsOf(items));
    }
    standin::answerCanned(soap, "LogJob");
    return SOAP_OK;
}

int vlt__GetHWAddress(soap* soap, char* sessionID, char*& hwAddress) {
    if (standinRecord_GetHWAddress(soap, sessionID) != SOAP_OK || standin::answerCanned(soap, "GetHWAddress")) {
        return soap->error;
    }
    standin::Exchange& exchange = standin::exchangeOf(soap);
    std::unique_lock<std::mutex> guard(*exchange.stateLock);
    if (exchange.scenario->hwAddress.empty()) {
        guard.unlock();
        return standin::unscripted(soap, "GetHWAddress");
    }
    hwAddress = soap_strdup(soap, exchange.scenario->hwAddress.c_str());
    return SOAP_OK;
}
