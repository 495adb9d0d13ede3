// The job data of client-side components over the scenario's jobs: GetJobData answers the job's
// transfer file of the name, PutJobData writes one, SetJobStatus is noted; every put and status
// change is kept in order, for a test to read after the job has gone. A canned reply in the
// scenario is answered instead (what was sent is still kept). Each first records the request it read.
#include <cstring>
#include <mutex>
#include <string>

#include "OperationRecords.h"
#include "SoapExchange.h"
#include "SoapText.h"

namespace {

using standin::exchangeOf;
using standin::textOf;

std::string bytesOf(const xsd__base64Binary* data) {
    return data == nullptr || data->__ptr == nullptr || data->__size <= 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(data->__ptr), static_cast<std::size_t>(data->__size));
}

}  // namespace

int vlt__GetJobData(soap* soap, char* sessionID, char* jobID, char* messageFormat, xsd__base64Binary* messageXML) {
    if (standinRecord_GetJobData(soap, sessionID, jobID, messageFormat) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto& jobs = exchangeOf(soap).scenario->jobs;
    const auto job = jobs.find(textOf(jobID));
    if (job == jobs.end()) {
        return standin::senderFault(soap, "Invalid job ID", jobID);
    }
    const auto file = job->second.transfers.find(textOf(messageFormat));
    if (file == job->second.transfers.end() && job->second.data.empty()) {
        return standin::senderFault(soap, "The job holds no such data", messageFormat);
    }
    const std::string& content = file != job->second.transfers.end() ? file->second : job->second.data;
    messageXML->__size = static_cast<int>(content.size());
    messageXML->__ptr = static_cast<unsigned char*>(soap_malloc(soap, content.size() + 1));
    std::memcpy(messageXML->__ptr, content.data(), content.size());
    return SOAP_OK;
}

int vlt__PutJobData(soap* soap, char* sessionID, char* jobID, char* messageFormat, xsd__base64Binary* messageXML,
                    vlt__EmptyResponse&) {
    if (standinRecord_PutJobData(soap, sessionID, jobID, messageFormat, messageXML) != SOAP_OK) {
        return soap->error;
    }
    {
        standin::Exchange& exchange = exchangeOf(soap);
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        const std::string content = bytesOf(messageXML);
        exchange.scenario->jobDataPuts.push_back({textOf(jobID), textOf(messageFormat), content});
        const auto job = exchange.scenario->jobs.find(textOf(jobID));
        if (job != exchange.scenario->jobs.end()) {
            job->second.transfers[textOf(messageFormat)] = content;
        } else if (exchange.scenario->replies.count("PutJobData") == 0) {
            return standin::senderFault(soap, "Invalid job ID", jobID);
        }
    }
    standin::answerCanned(soap, "PutJobData");
    return SOAP_OK;
}

int vlt__SetJobStatus(soap* soap, char* sessionID, char* jobID, int status, vlt__EmptyResponse&) {
    if (standinRecord_SetJobStatus(soap, sessionID, jobID, status) != SOAP_OK) {
        return soap->error;
    }
    {
        standin::Exchange& exchange = exchangeOf(soap);
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        exchange.scenario->statusChanges.push_back({textOf(jobID), status});
        if (const auto held = exchange.scenario->jobs.find(textOf(jobID)); held != exchange.scenario->jobs.end() && status == 2) {
            held->second.resume();
        }
        if (exchange.scenario->jobs.count(textOf(jobID)) == 0 && exchange.scenario->replies.count("SetJobStatus") == 0) {
            return standin::senderFault(soap, "Invalid job ID", jobID);
        }
    }
    standin::answerCanned(soap, "SetJobStatus");
    return SOAP_OK;
}
