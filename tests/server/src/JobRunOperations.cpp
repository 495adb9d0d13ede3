// The designer's job runs over the scenario: ClearJob answers as scripted and notes its options,
// ReleaseJobLater and StopJob are noted, checkpoints have their scripted status and no cached
// properties, and a job may answer its scripted statuses as statistics. Each first records the request it read; a
// canned reply of the scenario is answered instead.
#include "JobRunOperations.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "OperationRecords.h"
#include "Payload.h"
#include "SoapExchange.h"
#include "SoapText.h"
#include "XmlText.h"
#include "kestrelCore/ByteCodecs.h"

namespace {

using standin::exchangeOf;
using standin::textOf;
using standin::xmlEscaped;
using standin::zipped;

}  // namespace

std::string standin::statusStatistics(Job& job) {
    const int status = job.poll();
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">\r\n"
        "\t<vlt:proplist>\r\n"
        "\t\t<vlt:propval name=\"JobInfoStatus\" lVal=\"" + std::to_string(status) + "\"/>\r\n"
        "\t\t<vlt:propval name=\"JobInfoElapsedTime\" lVal=\"" + std::to_string(job.polls * 100) + "\"/>\r\n" +
        job.componentStatistics +
        "\t</vlt:proplist>\r\n"
        "</vlt:data>\r\n";
    return zipped(document);
}

namespace {

// Whether the request names the section; a request that names none asks for all.
bool asked(const StringArray* sections, const char* section) {
    if (sections == nullptr || sections->__size <= 0 || sections->__ptr == nullptr) {
        return true;
    }
    for (int i = 0; i < sections->__size; ++i) {
        if (sections->__ptr[i] != nullptr && std::string(sections->__ptr[i]) == section) {
            return true;
        }
    }
    return false;
}

std::string base64Of(const std::string& content) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(content.data()), static_cast<std::uint32_t>(content.size()));
    kestrel::NarrowString encoded;
    kestrel::util::Base64::Encode(bytes, encoded);
    return encoded.c_str();
}

std::string resultsDocument(const standin::Job& job) {
    std::string results =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">\r\n"
        "\t<vlt:proplist>\r\n";
    for (const auto& [name, values] : job.results) {
        if (values.size() == 1) {
            results += "\t\t<vlt:propval name=\"" + xmlEscaped(name) + "\">" + xmlEscaped(values[0]) + "</vlt:propval>\r\n";
            continue;
        }
        results += "\t\t<vlt:mpropval name=\"" + xmlEscaped(name) + "\" type=\"StringType\">";
        for (const std::string& value : values) {
            results += "<vlt:value>" + xmlEscaped(value) + "</vlt:value>";
        }
        results += "</vlt:mpropval>\r\n";
    }
    results += "\t</vlt:proplist>\r\n</vlt:data>\r\n";
    return results;
}

// A document zipped before is answered again as it was zipped: a monitor asks for the same
// documents of a thousand jobs pass after pass, and a fresh compressor for each (zlib's tables of
// a few hundred kilobytes) would cost the stand-in many times what the client does with the
// answer. Shared by the stand-ins of a process, so it has its own lock; it forgets everything
// when it holds many documents.
std::string zippedOnce(const std::string& document) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> made;
    constexpr std::size_t kMost = 20000;
    std::lock_guard<std::mutex> hold(lock);
    const auto found = made.find(document);
    if (found != made.end()) {
        return found->second;
    }
    if (made.size() >= kMost) {
        made.clear();
    }
    return made.emplace(document, zipped(document)).first->second;
}

}  // namespace

std::string standin::jobInformation(const Job& job, const StringArray* sections) {
    const bool info = asked(sections, "JobInfo");
    const int status = job.statuses.empty() ? 2 : job.statuses.back();
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">\r\n"
        "\t<vlt:proplist>\r\n"
        "\t\t<vlt:propval name=\"JobInfoJobID\">" + xmlEscaped(job.id) + "</vlt:propval>\r\n";
    if (info) {
        document += "\t\t<vlt:propval name=\"JobInfoProtocolName\">" +
                    xmlEscaped(job.protocolName.empty() ? job.id : job.protocolName) + "</vlt:propval>\r\n";
    }
    document += "\t\t<vlt:propval name=\"JobInfoStatus\" lVal=\"" + std::to_string(status) + "\"/>\r\n";
    if (info && job.startTime >= 0) {
        document += "\t\t<vlt:propval name=\"JobInfoStartTime\" lVal=\"" + std::to_string(job.startTime) + "\"/>\r\n";
    }
    if (asked(sections, "JobResults")) {
        document += "\t\t<vlt:propval name=\"JobResultsXML\" base64=\"UI1\">" + base64Of(resultsDocument(job)) +
                    "</vlt:propval>\r\n";
    }
    if (!job.protocolXml.empty() && asked(sections, "JobProtocol")) {
        document += "\t\t<vlt:propval name=\"JobProtocolXML\" base64=\"UI1\">" + base64Of(job.protocolXml) +
                    "</vlt:propval>\r\n";
    }
    if (info || asked(sections, "JobStats") || asked(sections, "JobErrors")) {
        document += job.infoStatistics;
    }
    document += "\t</vlt:proplist>\r\n</vlt:data>\r\n";
    return zippedOnce(document);
}

int vlt__ClearJob(soap* soap, char* sessionID, char* jobID, xsd__base64Binary* zippedSettings, int& success) {
    if (standinRecord_ClearJob(soap, sessionID, jobID, zippedSettings) != SOAP_OK || standin::answerCanned(soap, "ClearJob")) {
        return soap->error;
    }
    standin::Exchange& exchange = exchangeOf(soap);
    const std::optional<std::string> options =
        zippedSettings == nullptr ? std::string()
                                  : standin::unzipped(zippedSettings->__ptr,
                                                      zippedSettings->__size < 0 ? 0 : zippedSettings->__size);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    exchange.scenario->clears.emplace_back(textOf(jobID), options.value_or(std::string()));
    success = exchange.scenario->clearJobAnswer ? 1 : 0;
    return SOAP_OK;
}

int vlt__ReleaseJobLater(soap* soap, char* sessionID, char* jobID, int timeToWait, vlt__EmptyResponse&) {
    if (standinRecord_ReleaseJobLater(soap, sessionID, jobID, timeToWait) != SOAP_OK || standin::answerCanned(soap, "ReleaseJobLater")) {
        return soap->error;
    }
    standin::Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    exchange.scenario->releasedLater.emplace_back(textOf(jobID), timeToWait);
    return SOAP_OK;
}

// A job's sharing is taken as it comes; the request log keeps what was sent.
int vlt__SetJobSharing(soap* soap, char* sessionID, char* jobID, int flags, xsd__base64Binary* jobSharingXML,
                       vlt__EmptyResponse&) {
    if (standinRecord_SetJobSharing(soap, sessionID, jobID, flags, jobSharingXML) != SOAP_OK ||
        standin::answerCanned(soap, "SetJobSharing")) {
        return soap->error;
    }
    return SOAP_OK;
}

int vlt__StopJob(soap* soap, char* sessionID, char* jobID, vlt__EmptyResponse&) {
    if (standinRecord_StopJob(soap, sessionID, jobID) != SOAP_OK || standin::answerCanned(soap, "StopJob")) {
        return soap->error;
    }
    standin::Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    exchange.scenario->stopped.push_back(textOf(jobID));
    for (auto& [id, job] : exchange.scenario->jobs) {
        if (id == textOf(jobID) || (!job.launchHint.empty() && job.launchHint == textOf(jobID))) {
            job.stopRequested = true;
        }
    }
    return SOAP_OK;
}

int vlt__GetCheckpointStatus(soap* soap, char* sessionID, char* jobID, int flags,
                             vlt__GetCheckpointStatusResponse& result) {
    if (standinRecord_GetCheckpointStatus(soap, sessionID, jobID, flags) != SOAP_OK || standin::answerCanned(soap, "GetCheckpointStatus")) {
        return soap->error;
    }
    // A job the scenario does not hold has no checkpoints.
    std::vector<std::string> ids;
    std::vector<int> stamps;
    {
        standin::Exchange& exchange = exchangeOf(soap);
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        const auto job = exchange.scenario->jobs.find(textOf(jobID));
        if (job != exchange.scenario->jobs.end()) {
            for (const auto& [id, stamp] : job->second.checkpoints) {
                ids.push_back(id);
                stamps.push_back(stamp);
            }
        }
    }
    result._return.componentIDs = standin::strings(soap, ids);
    result._return.checkpointTimeStamps = soap_new_IntArray(soap);
    result._return.checkpointTimeStamps->__size = static_cast<int>(stamps.size());
    result._return.checkpointTimeStamps->__ptr =
        stamps.empty() ? nullptr : static_cast<int*>(soap_malloc(soap, stamps.size() * sizeof(int)));
    std::copy(stamps.begin(), stamps.end(), result._return.checkpointTimeStamps->__ptr);
    return SOAP_OK;
}

int vlt__GetCheckpointProps(soap* soap, char* sessionID, char* jobID, StringArray* cpIDs, int flags,
                            vlt__GetCheckpointPropsResponse& result) {
    if (standinRecord_GetCheckpointProps(soap, sessionID, jobID, cpIDs, flags) != SOAP_OK || standin::answerCanned(soap, "GetCheckpointProps")) {
        return soap->error;
    }
    result._return.cachedPropsAvail = false;
    result._return.properties = standin::strings(soap, {});
    return SOAP_OK;
}
