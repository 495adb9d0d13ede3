// The in-memory state the stand-in serves: users and their sessions, configuration settings, the
// method list, files, scripted jobs and canned answers of the other operations. Read from a small
// JSON scenario or built in code.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

using Pairs = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct User {
    std::string name;
    std::string password;
    std::string session;                              // the session id that Login gives
    std::vector<std::pair<std::string, std::string>> properties;  // what GetValidSessionID2 and the session endpoint return
};

// A job follows its script: each GetJobStatus answers the next status, the last one repeating.
struct Job {
    std::string id;
    std::vector<int> statuses;
    Pairs results;                    // GetJobResults2
    std::string statistics;           // GetJobStatistics2, as bytes
    std::vector<std::string> errors;  // GetJobErrors
    std::string data;                 // GetJobData, as bytes
    std::string info;                 // GetJobInfoEx: the job-information document, as bytes
    std::size_t polls = 0;
    // A launched job whose results are the parameters it was launched with, so that a run shows
    // that its values arrived.
    bool echo = false;
};

struct Scenario {
    std::vector<User> users;
    // The endpoints may contain "{self}", which becomes the stand-in's own "http://127.0.0.1:<port>".
    std::vector<std::pair<std::string, std::string>> settings;
    // The method list as ListMethods answers it ("a;b;c", or "0;..."); a fault text instead when set.
    std::string methods;
    std::optional<std::string> methodsFault;
    std::map<std::string, std::string> files;  // path -> content
    std::map<std::string, Job> jobs;
    // What LaunchJob and LaunchProtocol start: a copy of this job under the caller's id hint, or
    // "JOB-<n>"; without it a launch is a fault.
    std::optional<Job> launch;
    int launched = 0;
    // Operation -> content of "SOAP-ENV:Body" answered as it is, for the operations without state.
    std::map<std::string, std::string> replies;
};

// Reads a scenario from JSON text; throws std::runtime_error with the reason when it is not one.
//   {"users": [{"name": "u", "password": "p", "session": "S1", "properties": {"key": "S1"}}],
//    "settings": {"RUNNERENDPOINT": "{self}/vlt/runner"}, "methods": "a;b", "methodsFault": "...",
//    "files": {"data/a.txt": "text"},
//    "jobs": [{"id": "J1", "statuses": [12, 2, 2, 6], "results": {"out": ["1"]}, "errors": ["e"],
//              "statistics": "...", "data": "...", "info": "..."}],
//    "launch": {"id": "template", "statuses": [12, 2, 6], "echo": true},
//    "replies": {"GetServerConfig": "<vlt:GetServerConfigResponse>...</vlt:GetServerConfigResponse>"}}
Scenario readScenario(const std::string& json);
Scenario readScenarioFile(const std::string& path);

}  // namespace standin
