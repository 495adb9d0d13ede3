// The operations that the stand-in serves over its state; the others answer from the scenario's
// canned replies (MakeOperations.cmake). Each first records the request it read.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <mutex>
#include <string>
#include <thread>

#include "DesignerEndpoints.h"
#include "JobRunOperations.h"
#include "OperationRecords.h"
#include "ProtocolParameters.h"
#include "PairsOf.h"
#include "Payload.h"
#include "SoapExchange.h"
#include "SoapText.h"

namespace {

using standin::Exchange;
using standin::exchangeOf;

char* copy(soap* context, const std::string& text) { return soap_strdup(context, text.c_str()); }

using standin::textOf;

using standin::resolved;

// A job as it is answered: "{self}" in its results (the addresses of its result files) is the
// stand-in's own address.
standin::Job addressed(const Exchange& exchange, standin::Job job) {
    for (auto& [name, values] : job.results) {
        for (std::string& value : values) {
            value = resolved(exchange, value);
        }
    }
    return job;
}

standin::Pairs single(const std::vector<std::pair<std::string, std::string>>& items, const Exchange& exchange) {
    standin::Pairs pairs;
    for (const auto& [name, value] : items) {
        pairs.push_back({name, {resolved(exchange, value)}});
    }
    return pairs;
}

const standin::User* userOfSession(const standin::Scenario& scenario, const std::string& session) {
    for (const standin::User& user : scenario.users) {
        if (user.session == session) {
            return &user;
        }
    }
    return nullptr;
}

}  // namespace

int vlt__Login(soap* soap, char* name, char* password, char* clientType, char* clientVersion, char* clientMachine,
               char*& sessionID) {
    if (standinRecord_Login(soap, name, password, clientType, clientVersion, clientMachine) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    for (const standin::User& user : exchange.scenario->users) {
        if (user.name == textOf(name) && user.password == textOf(password)) {
            sessionID = copy(soap, user.session);
            return SOAP_OK;
        }
    }
    return standin::senderFault(soap, "Invalid user name or password", nullptr);
}

int vlt__GetValidSessionID2(soap* soap, char* sessionID, char* clientType, char* clientVersion, char* clientMachine,
                            StringArray* flags, NameValuePairArray* response) {
    if (standinRecord_GetValidSessionID2(soap, sessionID, clientType, clientVersion, clientMachine, flags) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const standin::User* user = userOfSession(*exchange.scenario, textOf(sessionID));
    if (user == nullptr) {
        return standin::senderFault(soap, "Invalid session", nullptr);
    }
    standin::Pairs record = single(user->properties, exchange);
    const auto lists = exchange.scenario->sessionLists.find(user->name);
    if (lists != exchange.scenario->sessionLists.end()) {
        record.insert(record.end(), lists->second.begin(), lists->second.end());
    }
    std::vector<std::string> requests;
    for (int i = 0; flags != nullptr && flags->__ptr != nullptr && i < flags->__size; ++i) {
        requests.push_back(textOf(flags->__ptr[i]));
    }
    standin::answerAdminModeRequest(requests, const_cast<standin::User&>(*user), exchange.scenario->designer, record);
    standin::fillPairs(soap, record, *response);
    return SOAP_OK;
}

int vlt__GetConfigurationSettings(soap* soap, NameValuePairArray* settings) {
    if (standinRecord_GetConfigurationSettings(soap) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    standin::fillPairs(soap, single(exchange.scenario->settings, exchange), *settings);
    return SOAP_OK;
}

int vlt__GetEndpoint(soap* soap, char* name, char*& url) {
    if (standinRecord_GetEndpoint(soap, name) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    for (const auto& [key, value] : exchange.scenario->settings) {
        if (key == textOf(name)) {
            url = copy(soap, resolved(exchange, value));
            return SOAP_OK;
        }
    }
    return standin::senderFault(soap, "Unknown endpoint", name);
}

int vlt__ListMethods(soap* soap, char* sessionID, char*& methods) {
    if (standinRecord_ListMethods(soap, sessionID) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    if (exchange.scenario->methodsFault) {
        return soap_receiver_fault(soap, exchange.scenario->methodsFault->c_str(), nullptr);
    }
    methods = copy(soap, exchange.scenario->methods);
    return SOAP_OK;
}

int vlt__DownloadFile(soap* soap, char* sessionID, char* sourcePath, xsd__base64Binary* data) {
    if (standinRecord_DownloadFile(soap, sessionID, sourcePath) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto file = exchange.scenario->files.find(textOf(sourcePath));
    if (file == exchange.scenario->files.end()) {
        return standin::senderFault(soap, "File not found", sourcePath);
    }
    data->__size = static_cast<int>(file->second.size());
    data->__ptr = static_cast<unsigned char*>(soap_malloc(soap, file->second.size() + 1));
    std::memcpy(data->__ptr, file->second.data(), file->second.size());
    return SOAP_OK;
}

namespace {

// The job of the id, or null after a sender fault on the context.
standin::Job* jobOf(soap* soap, char* jobID) {
    Exchange& exchange = exchangeOf(soap);
    const auto job = exchange.scenario->jobs.find(textOf(jobID));
    if (job == exchange.scenario->jobs.end()) {
        standin::senderFault(soap, "Invalid job ID", jobID);
        return nullptr;
    }
    return &job->second;
}

void bytes(soap* soap, const std::string& content, xsd__base64Binary& out) {
    out.__size = static_cast<int>(content.size());
    out.__ptr = static_cast<unsigned char*>(soap_malloc(soap, content.size() + 1));
    std::memcpy(out.__ptr, content.data(), content.size());
}

using standin::strings;

}  // namespace

namespace {

std::optional<std::string> unzipped(const xsd__base64Binary* data) {
    return data == nullptr ? std::string() : standin::unzipped(data->__ptr, data->__size < 0 ? 0 : data->__size);
}

}  // namespace

int vlt__UploadFileZipped(soap* soap, char* sessionID, char* destinationPath, xsd__base64Binary* zippedData,
                          bool append, vlt__EmptyResponse&) {
    if (standinRecord_UploadFileZipped(soap, sessionID, destinationPath, zippedData, append) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    const std::optional<std::string> content = unzipped(zippedData);
    if (!content) {
        return standin::senderFault(soap, "The compressed data is damaged", destinationPath);
    }
    exchange.payloads.push_back(*content);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    std::string& file = exchange.scenario->files[textOf(destinationPath)];
    // Appended in place: a large upload comes in many pieces.
    if (append) {
        file += *content;
    } else {
        file = *content;
    }
    return SOAP_OK;
}

int vlt__DownloadFileZipped(soap* soap, char* sessionID, char* sourcePath, xsd__base64Binary* zippedData) {
    if (standinRecord_DownloadFileZipped(soap, sessionID, sourcePath) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto file = exchange.scenario->files.find(textOf(sourcePath));
    if (file == exchange.scenario->files.end()) {
        return standin::senderFault(soap, "File not found", sourcePath);
    }
    bytes(soap, standin::zipped(file->second), *zippedData);
    return SOAP_OK;
}

// A job's console file from the start position on, at most the job's piece of it; a canned reply
// answers instead when the scenario has one.
int vlt__DownloadPartialFileZipped(soap* soap, char* sessionID, char* sourcePath, char* jobID, LONG64 startPosition,
                                   xsd__base64Binary* zippedData) {
    if (standinRecord_DownloadPartialFileZipped(soap, sessionID, sourcePath, jobID, startPosition) != SOAP_OK ||
        standin::answerCanned(soap, "DownloadPartialFileZipped")) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto job = exchange.scenario->jobs.find(textOf(jobID));
    if (job == exchange.scenario->jobs.end()) {
        return standin::senderFault(soap, "Invalid job ID", jobID);
    }
    if (textOf(sourcePath) != "DebugInformation/VeltraneConsoleFile.console") {
        return standin::senderFault(soap, "File not found", sourcePath);
    }
    const std::string& console = job->second.console;
    const std::size_t start = startPosition < 0 ? 0 : std::min(console.size(), static_cast<std::size_t>(startPosition));
    const std::size_t piece = job->second.consolePiece == 0 ? std::string::npos : job->second.consolePiece;
    const std::string part = console.substr(start, piece);
    // Nothing new is an empty answer: there is nothing to compress.
    if (part.empty()) {
        zippedData->__ptr = nullptr;
        zippedData->__size = 0;
        return SOAP_OK;
    }
    bytes(soap, standin::zipped(part), *zippedData);
    return SOAP_OK;
}

namespace {

// The job a blocking launch of the protocol starts: the one scripted for the path, the first value
// of "Operation" and the first of "Entity" (so one table's content answers apart from another's),
// else for the path and the operation, else for the path and a text one of its values holds, else
// for the path alone; null when none is scripted.
const standin::Job* protocolJobOf(const standin::Scenario& scenario, const std::string& protocol,
                                  const standin::Pairs& parameters) {
    const std::string* operation = nullptr;
    const std::string* entity = nullptr;
    for (const auto& [name, values] : parameters) {
        if (name == "Operation" && !values.empty()) {
            operation = &values.front();
        } else if (name == "Entity" && !values.empty()) {
            entity = &values.front();
        }
    }
    if (operation != nullptr && entity != nullptr) {
        const auto found = scenario.protocolJobs.find(protocol + "|" + *operation + "|" + *entity);
        if (found != scenario.protocolJobs.end()) {
            return &found->second;
        }
    }
    if (operation != nullptr) {
        const auto found = scenario.protocolJobs.find(protocol + "|" + *operation);
        if (found != scenario.protocolJobs.end()) {
            return &found->second;
        }
    }
    // "<path>|~<text>": the first such job (in the order of the texts) whose text a value holds.
    const std::string marked = protocol + "|~";
    for (auto held = scenario.protocolJobs.lower_bound(marked);
         held != scenario.protocolJobs.end() && held->first.compare(0, marked.size(), marked) == 0; ++held) {
        const std::string text = held->first.substr(marked.size());
        for (const auto& [name, values] : parameters) {
            if (std::any_of(values.begin(), values.end(),
                            [&](const std::string& value) { return value.find(text) != std::string::npos; })) {
                return &held->second;
            }
        }
    }
    const auto found = scenario.protocolJobs.find(protocol);
    return found != scenario.protocolJobs.end() ? &found->second : nullptr;
}

// Starts a copy of the scenario's launch job, or of the protocol's job when the blocking launch
// found one; an echo job answers, as its results, the parameter values it was launched with. Its
// id, or a fault on the context.
int launch(soap* soap, char* jobIDHint, const standin::Pairs& parameters, char*& jobID,
           const std::string* protocol = nullptr) {
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    standin::Scenario& scenario = *exchange.scenario;
    const standin::Job* scripted = protocol != nullptr ? protocolJobOf(scenario, *protocol, parameters) : nullptr;
    if (scripted == nullptr && !scenario.launch) {
        return soap_receiver_fault(soap, "The stand-in launches no job", nullptr);
    }
    standin::Job job = scripted != nullptr ? *scripted : *scenario.launch;
    if (!textOf(jobIDHint).empty()) {
        job.id = textOf(jobIDHint);
    } else {
        ++scenario.launched;
        job.id = !job.launchId.empty() ? job.launchId : "JOB-" + std::to_string(scenario.launched);
    }
    job.polls = 0;
    if (job.echo) {
        job.results = parameters;
    }
    for (auto& [name, values] : job.results) {
        for (std::string& value : values) {
            value = resolved(exchange, value);
        }
    }
    jobID = copy(soap, job.id);
    scenario.jobs[job.id] = job;
    return SOAP_OK;
}


}  // namespace

int vlt__LaunchJob(soap* soap, char* sessionID, char* jobIDHint, char* protocolName, NameValuePairArray* parameters,
                   char*& jobID) {
    if (standinRecord_LaunchJob(soap, sessionID, jobIDHint, protocolName, parameters) != SOAP_OK) {
        return soap->error;
    }
    return launch(soap, jobIDHint, standin::pairsOf(parameters), jobID);
}

int vlt__LaunchProtocol(soap* soap, char* sessionID, char* protocolName, NameValuePairArray* parameters, char*& jobID) {
    if (standinRecord_LaunchProtocol(soap, sessionID, protocolName, parameters) != SOAP_OK) {
        return soap->error;
    }
    return launch(soap, nullptr, standin::pairsOf(parameters), jobID);
}

// A blocking launch: a copy of the launch job runs through its statuses before the answer goes,
// which carries the last one and the job's results. A job that ends with an error (7) hands its
// errors back among them as "ErrorText", as the server does on this road; one whose last status
// has not ended it has timed out (response flag 1). Asked to release on completion (flag 1), the
// server releases an ended job itself and says so (response flag 2). A job scripted to answer after
// some of its statuses answers the last of those, and GetJobStatus goes on from there.
int vlt__LaunchBlockingJob(soap* soap, char* sessionID, char* protocolName, NameValuePairArray* parameters,
                           int msTimeout, int flags, vlt__LaunchBlockingJobResponse& result) {
    if (standinRecord_LaunchBlockingJob(soap, sessionID, protocolName, parameters, msTimeout, flags) != SOAP_OK ||
        standin::answerCanned(soap, "LaunchBlockingJob")) {
        return soap->error;
    }
    char* jobID = nullptr;
    const std::string protocol = textOf(protocolName);
    const standin::Pairs pairs = standin::pairsOf(parameters);
    Exchange& exchange = exchangeOf(soap);
    {
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        exchange.scenario->blockingLaunches.push_back({protocol, pairs, msTimeout, flags});
    }
    if (launch(soap, nullptr, pairs, jobID, &protocol) != SOAP_OK) {
        return soap->error;
    }
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        standin::Job& started = exchange.scenario->jobs.find(textOf(jobID))->second;
        delayMs = started.launchDelayMs;
        for (const auto& [name, values] : pairs) {
            if (name == "__JobIDHint" && !values.empty()) {
                started.launchHint = values.front();
            }
        }
    }
    // The delay is waited out in slices, so that a StopJob meanwhile ends it as the server does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard<std::mutex> guard(*exchange.stateLock);
            const auto waiting = exchange.scenario->jobs.find(textOf(jobID));
            if (waiting == exchange.scenario->jobs.end() || waiting->second.stopRequested) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto found = exchange.scenario->jobs.find(textOf(jobID));
    if (found == exchange.scenario->jobs.end()) {
        return standin::senderFault(soap, "Invalid job ID", jobID);
    }
    standin::Job& job = found->second;
    const std::size_t answered = job.blockingAnswerAfter != 0 ? std::min(job.blockingAnswerAfter, job.statuses.size())
                                                              : job.statuses.size();
    const int status = job.stopRequested ? 5 : answered == 0 ? 0 : job.statuses[answered - 1];
    job.polls = answered;
    standin::Pairs results = job.stopRequested ? standin::Pairs() : job.results;
    if (status == 7) {
        results.push_back({"ErrorText", job.errors});
    }
    const bool ended = status >= 4 && status <= 9;
    vlt__BlockingJobData& data = result._return;
    data.jobID = jobID;
    data.status = status;
    data.responseFlags = ended ? 0 : 1;
    const bool release = (ended && (flags & 1) != 0) || job.releasedAtLaunch;
    data.runResults = soap_new_NameValuePairArray(soap);
    standin::fillPairs(soap, results, *data.runResults);
    if (release) {
        exchange.scenario->jobs.erase(found);
        data.responseFlags |= 2;
    }
    return SOAP_OK;
}

// The protocol arrives zipped; its top-level parameter values are what an echo job answers.
int vlt__LaunchJobFromXML(soap* soap, char* sessionID, char* jobIDHint, xsd__base64Binary* zippedProtocolXML,
                          xsd__base64Binary* zippedGlobalXML, char*& jobID) {
    if (standinRecord_LaunchJobFromXML(soap, sessionID, jobIDHint, zippedProtocolXML, zippedGlobalXML) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    const std::optional<std::string> protocol = unzipped(zippedProtocolXML);
    const std::optional<std::string> global = unzipped(zippedGlobalXML);
    if (!protocol || !global) {
        return standin::senderFault(soap, "The compressed data is damaged", nullptr);
    }
    exchange.payloads.push_back(*protocol);
    exchange.payloads.push_back(*global);
    const std::optional<standin::Pairs> parameters = standin::topLevelParameters(*protocol);
    if (!parameters) {
        return standin::senderFault(soap, "The protocol cannot be read", nullptr);
    }
    return launch(soap, jobIDHint, *parameters, jobID);
}

int vlt__GetJobStatistics2(soap* soap, char* sessionID, char* jobID, char* hint, int flags, xsd__base64Binary* jobStats) {
    if (standinRecord_GetJobStatistics2(soap, sessionID, jobID, hint, flags) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    standin::Job* job = jobOf(soap, jobID);
    if (job == nullptr) {
        return soap->error;
    }
    bytes(soap, job->statusStatistics ? standin::statusStatistics(*job) : job->statistics, *jobStats);
    return SOAP_OK;
}

int vlt__GetJobErrors(soap* soap, char* sessionID, char* jobID, vlt__GetJobErrorsResponse& result) {
    if (standinRecord_GetJobErrors(soap, sessionID, jobID) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const standin::Job* job = jobOf(soap, jobID);
    if (job == nullptr) {
        return soap->error;
    }
    result._return.errors = strings(soap, job->errors);
    result._return.componentIDs = strings(soap, job->errorLocations);
    return SOAP_OK;
}

int vlt__GetJobStatus(soap* soap, char* sessionID, char* jobID, int& status) {
    if (standinRecord_GetJobStatus(soap, sessionID, jobID) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> guard(*exchange.stateLock);
        const auto slow = exchange.scenario->jobs.find(textOf(jobID));
        delayMs = slow != exchange.scenario->jobs.end() ? slow->second.statusDelayMs : 0;
    }
    // Waited out without the lock, so that the server answers other calls meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto job = exchange.scenario->jobs.find(textOf(jobID));
    if (job == exchange.scenario->jobs.end() || job->second.statuses.empty()) {
        return standin::senderFault(soap, "Invalid job ID", jobID);
    }
    status = job->second.poll();
    return SOAP_OK;
}

int vlt__GetJobResults2(soap* soap, char* sessionID, char* jobID, int flags, NameValuePairArray* runResults) {
    if (standinRecord_GetJobResults2(soap, sessionID, jobID, flags) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto job = exchange.scenario->jobs.find(textOf(jobID));
    if (job == exchange.scenario->jobs.end()) {
        return standin::senderFault(soap, "Invalid job ID", jobID);
    }
    standin::fillPairs(soap, addressed(exchange, job->second).results, *runResults);
    return SOAP_OK;
}

int vlt__ReleaseJob(soap* soap, char* sessionID, char* jobID, vlt__EmptyResponse&) {
    if (standinRecord_ReleaseJob(soap, sessionID, jobID) != SOAP_OK) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    if (exchange.scenario->jobs.erase(textOf(jobID)) == 0) {
        return standin::senderFault(soap, "Invalid job ID", jobID);
    }
    exchange.scenario->released.push_back(textOf(jobID));
    return SOAP_OK;
}

int vlt__GetJobInfoEx(soap* soap, char* sessionID, char* jobID, StringArray* description, xsd__base64Binary* jobInfoEx) {
    if (standinRecord_GetJobInfoEx(soap, sessionID, jobID, description) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const standin::Job* job = jobOf(soap, jobID);
    if (job == nullptr) {
        return soap->error;
    }
    bytes(soap, job->infoFromResults ? standin::jobInformation(addressed(exchangeOf(soap), *job), description) : job->info,
          *jobInfoEx);
    return SOAP_OK;
}

// One document per job, in the order of the ids, each as GetJobInfoEx answers it; an unknown id
// fails the call as it fails GetJobInfoEx.
int vlt__GetJobInfoExForJobList(soap* soap, char* sessionID, StringArray* jobIDs, StringArray* description,
                                Base64BinaryArray* jobInfoExs) {
    if (standinRecord_GetJobInfoExForJobList(soap, sessionID, jobIDs, description) != SOAP_OK ||
        standin::answerCanned(soap, "GetJobInfoExForJobList")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const int count = jobIDs != nullptr && jobIDs->__ptr != nullptr && jobIDs->__size > 0 ? jobIDs->__size : 0;
    jobInfoExs->__size = count;
    jobInfoExs->__ptr = soap_new_xsd__base64Binary(soap, count);
    for (int i = 0; i < count; ++i) {
        const standin::Job* job = jobOf(soap, jobIDs->__ptr[i]);
        if (job == nullptr) {
            return soap->error;
        }
        bytes(soap, job->infoFromResults ? standin::jobInformation(addressed(exchangeOf(soap), *job), description) : job->info,
              jobInfoExs->__ptr[i]);
    }
    return SOAP_OK;
}

// ---- The locator's questions beside log-on, over the scenario's state

int vlt__GetMessages(soap* soap, char* sessionID, StringArray* messages) {
    if (standinRecord_GetMessages(soap, sessionID) != SOAP_OK || standin::answerCanned(soap, "GetMessages")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const StringArray* made = strings(soap, exchangeOf(soap).scenario->messages);
    messages->__size = made->__size;
    messages->__ptr = made->__ptr;
    return SOAP_OK;
}

// Every job the stand-in holds, in the order of their ids, whatever the client type and flags.
int vlt__GetAllJobs(soap* soap, char* sessionID, char* clientType, int flags, JobArray* jobsArray) {
    if (standinRecord_GetAllJobs(soap, sessionID, clientType, flags) != SOAP_OK ||
        standin::answerCanned(soap, "GetAllJobs")) {
        return soap->error;
    }
    Exchange& exchange = exchangeOf(soap);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto& jobs = exchange.scenario->jobs;
    jobsArray->__size = static_cast<int>(jobs.size());
    jobsArray->__ptr = soap_new_vlt__Job(soap, jobsArray->__size);
    int i = 0;
    for (const auto& [id, job] : jobs) {
        jobsArray->__ptr[i].jobID = copy(soap, id);
        jobsArray->__ptr[i].jobHostEndPoint = copy(soap, resolved(exchange, job.host));
        ++i;
    }
    return SOAP_OK;
}

// The job-information document of every job, in the order of their ids (made as GetJobInfoEx makes it).
int vlt__GetAllJobsWithDetails(soap* soap, char* sessionID, char* clientType, int flags,
                               Base64BinaryArray* jobPropLists) {
    if (standinRecord_GetAllJobsWithDetails(soap, sessionID, clientType, flags) != SOAP_OK ||
        standin::answerCanned(soap, "GetAllJobsWithDetails")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto& jobs = exchangeOf(soap).scenario->jobs;
    jobPropLists->__size = static_cast<int>(jobs.size());
    jobPropLists->__ptr = soap_new_xsd__base64Binary(soap, jobPropLists->__size);
    int i = 0;
    for (const auto& entry : jobs) {
        bytes(soap,
              entry.second.infoFromResults ? standin::jobInformation(addressed(exchangeOf(soap), entry.second))
                                           : entry.second.info,
              jobPropLists->__ptr[i++]);
    }
    return SOAP_OK;
}

int vlt__GetPackageNameMap(soap* soap, char* sessionID, NameValuePairArray* map) {
    if (standinRecord_GetPackageNameMap(soap, sessionID) != SOAP_OK ||
        standin::answerCanned(soap, "GetPackageNameMap")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    standin::fillPairs(soap, exchangeOf(soap).scenario->packageNames, *map);
    return SOAP_OK;
}
