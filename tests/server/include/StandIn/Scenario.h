// The in-memory state the stand-in serves: users and their sessions, configuration settings, the
// method list, files, scripted jobs and canned answers of the other operations. Read from a small
// JSON scenario or built in code.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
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
    bool activeAdmin = false;  // admin mode as the designer's admin-mode requests set it
};

// What the designer asks of a server beside the services: the session extension, admin mode, the
// status page, the scheduler's tasks and the check of its client version.
struct DesignerState {
    // "/security/sessions/current/extend": the keys answered in turn, the last repeating; the
    // caller's session takes each key it is given. Empty: the caller's own session is answered.
    std::vector<std::string> extensionKeys;
    std::size_t extensions = 0;
    // Every extension is refused with 401 and the text "Invalid Bearer token".
    bool invalidBearerToken = false;
    // "/platform/sessions/current" by POST: the status answered; 200 takes "isActiveAdmin".
    int adminModeStatus = 200;
    // GetValidSessionID2 asked "SetActiveAdmin" or "UnsetActiveAdmin": the "AdminMode" value it
    // answers; unset: the state asked for; empty text: no "AdminMode" at all.
    std::optional<std::string> adminModeAnswer;
    // "/veltrane/serverstatus" and "/auth/serverstatus": the lines of the page (a held-back or
    // failing page is a fault aimed at the path).
    std::vector<std::string> statusLines;
    // "/schedulercrud/<user>": each user's tasks, the content of one "qn:item" each; a user without
    // an entry has no list (404). Tasks added are appended as their form fields (name, value).
    std::map<std::string, std::vector<std::string>> schedulerTasks;
    std::vector<std::vector<std::pair<std::string, std::string>>> addedTasks;
    // Tasks deleted ("DELETE ...?$name=<task>"): the names, in order; the user's item with that
    // "qn:TaskName" leaves the list.
    std::vector<std::string> deletedTasks;
    // CheckQuillonClientVersion: the server's verdict; unset, the canned reply answers.
    struct VersionVerdict {
        int comparison = 1;
        int compatibility = 1;
        std::string serverVersion;
        bool downloadsPermitted = true;
    };
    std::optional<VersionVerdict> versionVerdict;
    // UploadComponentToRemoteQNServer: every copy to another server asked for, in order, with the
    // header pairs it carried (name, value). A canned reply answers instead when there is one.
    struct RemoteUpload {
        std::string component;
        std::string targetHost;
        std::string targetPath;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::vector<RemoteUpload> remoteUploads;
    // "/veltrane/recookie?$session=<id>&...&redir=<address>": a known session is answered with a
    // redirect to the address and these "Set-Cookie" values, "{session}" standing for the session;
    // an unknown one is refused.
    std::vector<std::string> reauthCookies;
};

// A job follows its script: each GetJobStatus answers the next status, the last one repeating.
struct Job {
    std::string id;
    std::vector<int> statuses;
    Pairs results;                    // GetJobResults2
    std::string statistics;           // GetJobStatistics2, as bytes
    std::vector<std::string> errors;  // GetJobErrors
    // GetJobErrors' component ids, one per error (the server's form: the job id, ":" and the
    // failing component's runtime id).
    std::vector<std::string> errorLocations;
    std::string data;                 // GetJobData of a transfer file the job does not hold, as bytes
    // The job's transfer files by name ("Component", "Errors", ...): what GetJobData answers (a
    // name the job does not hold, with no data, is a fault) and what PutJobData writes.
    std::map<std::string, std::string> transfers;
    std::string info;                 // GetJobInfoEx and GetAllJobsWithDetails: the job-information document (see infoFromResults)
    std::string host;                 // GetAllJobs: the endpoint of the job's host ("{self}" allowed)
    std::size_t polls = 0;
    // A launched job whose results are the parameters it was launched with, so that a run shows
    // that its values arrived.
    bool echo = false;
    // The id a launch gives its copy of this job when the client sends no id; empty: "JOB-<n>".
    std::string launchId;
    // GetJobStatistics2 answers the next scripted status as "JobInfoStatus" (and the polls so far,
    // 100 ms each, as "JobInfoElapsedTime") instead of the statistics above.
    bool statusStatistics = false;
    // Property elements added to those statistics as they stand (the per-component record counts of
    // a run, for example).
    std::string componentStatistics;
    // GetJobInfoEx answers a job-information document made of the job's id (also as its protocol's
    // name), its last scripted status and its results above ("JobResultsXML", a property list, a
    // name of several values as a text array) instead of the info above.
    bool infoFromResults = false;
    // With infoFromResults: the job's start as "JobInfoStartTime" (seconds since 1970); -1: none.
    long long startTime = -1;
    // With infoFromResults: the protocol the job ran, as "JobProtocolXML" (none when empty).
    std::string protocolXml;
    // With infoFromResults: the name of the protocol the job ran ("JobInfoProtocolName"); empty:
    // the job's id.
    std::string protocolName;
    // With infoFromResults: property elements added to the job-information document as they stand
    // (the run's statistics and errors, say).
    std::string infoStatistics;
    // A blocking launch answers after this many of the statuses (the last of them), leaving the
    // rest to GetJobStatus, as a job still running when the launch's wait ends; 0: all of them.
    std::size_t blockingAnswerAfter = 0;
    // The job's debug console file (DebugInformation/VeltraneConsoleFile.console) as bytes: what
    // DownloadPartialFile answers from its start position on, at most consolePiece bytes a call
    // (0: all that is left).
    std::string console;
    std::size_t consolePiece = 0;
    // A status 11 (stopped at a debug break) stays the job's status until SetJobStatus (job, 2)
    // lets it go on with its next statuses, as a job held by the debugger.
    bool holdAtBreak = false;
    // GetCheckpointStatus: the checkpoint ids of the job's kept data, each with its time stamp.
    std::vector<std::pair<std::string, int>> checkpoints;
    // A blocking launch of this job answers only after this long, as a server still running it.
    int launchDelayMs = 0;
    // GetJobStatus of this job answers only after this long, as a server slow to answer.
    int statusDelayMs = 0;
    // A blocking launch answers the job as released already (no id), as a server that let it go.
    bool releasedAtLaunch = false;
    // Set by StopJob: every poll from then on answers 5 (stopped), and a blocking launch still
    // waiting out its delay answers 5 at once.
    bool stopRequested = false;
    // The "__JobIDHint" parameter of a blocking launch: StopJob by it reaches the job as by its id.
    std::string launchHint;

    // The status of this poll; the next poll gets the next one, unless the job is held at a break.
    int poll();
    // SetJobStatus (job, 2) of a job held at a break: the next poll gets the status after it.
    void resume();
};

// A component or protocol of the component database, stored under "folder/name".
struct Component {
    std::string guid;
    std::string owner;
    bool protocol = false;                  // a protocol rather than a component
    bool readable = true;                   // what CanReadComponent answers
    std::map<int, std::string> versions;    // version -> XML document
    std::map<int, std::string> info;        // version -> its information, a property-list document
    // version -> when it was registered, as the server writes dates ("Thu Dec 31 18:22:18 2026"):
    // set by a registration, named by a scenario; the folder state gives the latest version's.
    std::map<int, std::string> registered;
    // The item's own information (its registration tags and what else version -1 sets), a
    // property-list document; empty for none.
    std::string itemInfo;
    bool writable = true;                   // "HasWritePermission" in the item's information
    bool ownerAccessOnly = false;           // only its owner may overwrite it (the folder state says so)
};

// The component database: folders, components by version, named data objects, and what the
// database knows beside them.
struct Database {
    // Folders made by CreateFolder or named by the scenario; a folder also exists while a component or
    // folder lies under it.
    std::set<std::string> folders;
    std::map<std::string, Component> components;     // "folder/name" -> component
    std::map<std::string, std::string> dataObjects;  // name -> XML bytes
    int registered = 0;                              // GUIDs given so far
    // What GetLastModifiedStamp answers for every category; each change of the database counts one up.
    int lastModified = 0;
    std::map<std::string, std::string> userFolders;  // user name -> the bytes of the user's folder
    // A package's components, by path, as RegisterPackageComponent adds and UnregisterPackageComponent
    // removes them.
    std::map<std::string, std::set<std::string>> packages;
    Pairs calculableCategories;                      // category -> its calculable properties, in order
    std::map<std::string, std::vector<std::string>> calculableComponents;  // property -> components
    std::vector<std::string> icons;
    // The folders CreatePackageFolder made, with the package each belongs to.
    std::map<std::string, std::string> packageFolders;
};

// What the stand-in received of the job data, status changes, uploads and address downloads, in
// order; kept after a job is released.
struct JobDataPut {
    std::string job;
    std::string name;
    std::string content;
};
struct StatusChange {
    std::string job;
    int status = 0;
};
struct Upload {
    std::string name;  // where the file went
    std::string job;   // the run id sent with it ("jobid"), empty without one
    std::string content;
};
struct Fetch {
    std::string path;     // the address's path
    std::string session;  // the session header it carried, empty without one
};

struct Scenario {
    std::vector<User> users;
    // Every operation that carries a session id, but for the log-on and what a client asks before
    // it, is refused unless the id is a user's session; false accepts any session.
    bool checkSessions = true;
    // The endpoints may contain "{self}", which becomes the stand-in's own "http://127.0.0.1:<port>".
    std::vector<std::pair<std::string, std::string>> settings;
    // The method list as ListMethods answers it ("a;b;c", or "0;..."); a fault text instead when set.
    std::string methods;
    std::optional<std::string> methodsFault;
    std::map<std::string, std::string> files;  // path -> content
    // Folders of the file tree made by CreateDirectory or named by the scenario; a folder also exists
    // while a file lies under it.
    std::set<std::string> directories;
    // Folders the server may not read: GetFileInfo answers -3 (access denied) for them. Built in
    // code only.
    std::set<std::string> deniedFolders;
    // What the file service's GetShortcuts answers, entry by entry ("Name<Path>;" or
    // "Name<Path>;<Extra>;"). Built in code only.
    std::vector<std::string> shortcuts;
    // The server's data search path: FindRelativeDataPath answers the first of these folders that
    // holds the relative path ("folder/relative"), FindAbsoluteDataPath the rest of a path below one
    // of them. Built in code only.
    std::vector<std::string> dataFolders;
    std::map<std::string, Job> jobs;
    // What LaunchJob, LaunchProtocol, LaunchJobFromXML and LaunchBlockingJob start: a copy of this
    // job under the caller's id hint, or "JOB-<n>"; without it a launch is a fault.
    std::optional<Job> launch;
    int launched = 0;
    // LaunchBlockingJob starts a copy of the job scripted for its protocol path and the first value
    // of its "Operation" and "Entity" parameters ("<path>|<operation>|<entity>"), else for the path
    // and the operation ("<path>|<operation>"), else for the path and a text that one of its
    // parameter values holds ("<path>|~<text>", as a validation engine that flags the protocols
    // holding that text), else for its path alone, before the launch job above. "{self}" in a result
    // value becomes the stand-in's own address.
    std::map<std::string, Job> protocolJobs;
    // Every blocking launch as it arrived, in order: the protocol path, the parameters, the time-out
    // and the launch flags; and every job released. Built in code only.
    struct BlockingLaunch {
        std::string protocol;
        Pairs parameters;
        int timeoutMs = 0;
        int flags = 0;
    };
    std::vector<BlockingLaunch> blockingLaunches;
    std::vector<std::string> released;
    Database database;
    // The items of every LogJob received, in order.
    std::vector<Pairs> logs;
    std::vector<JobDataPut> jobDataPuts;      // PutJobData
    std::vector<StatusChange> statusChanges;  // SetJobStatus
    std::vector<Upload> uploads;              // the CGI upload
    // Files downloadable by address (GET of the path, without a session) and the downloads made.
    std::map<std::string, std::string> addresses;
    std::vector<Fetch> fetches;
    // Web pages of the server by path (GET, whatever the session): the job, checkpoint and cache
    // pages that the designer's browser loads, redirects among them, and the status, version and
    // configuration pages that the server test reads. A key with a query ("path?query") is met by
    // that query only; these pages come before every other answer.
    struct WebPage {
        int status = 200;
        std::string contentType = "text/html";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;  // further header lines, in order
        // How long the answer is held back, as a slow server holds it (a WSDL document, say).
        int delayMs = 0;
    };
    std::map<std::string, WebPage> webPages;
    // What GetHWAddress answers; when empty the operation answers from the canned replies.
    std::string hwAddress;
    std::vector<std::string> messages;  // GetMessages
    Pairs packageNames;                 // GetPackageNameMap: a package's name with its values
    // Text lists of a user's session record beside its properties (such as "permission" and
    // "pkgEditor"): user name -> list name -> texts, answered by GetValidSessionID2 and the session
    // endpoint.
    std::map<std::string, Pairs> sessionLists;
    // The package check pages under the server root, package path -> the line the page answers; a
    // package a page does not list gets a 404 from it. The newer page is
    // "/veltrane/checkpackage?packages=<path>&getver=1", the older "/bin/lang/perl/checkPkg.pl?pkg=<path>&version=1".
    // Built in code only.
    std::map<std::string, std::string> packageVersions;
    std::map<std::string, std::string> olderPackageVersions;
    // Operation -> content of "SOAP-ENV:Body" answered as it is, for the operations without state; an
    // operation served over state answers its canned reply instead when it has one.
    std::map<std::string, std::string> replies;
    DesignerState designer;
    // The designer's job runs (src/JobRunOperations.cpp): what ClearJob answers and the options it
    // received (the property list, unzipped), the jobs released later with their delay, and the jobs
    // stopped. Built in code only.
    bool clearJobAnswer = true;
    std::vector<std::pair<std::string, std::string>> clears;  // job id, options
    std::vector<std::pair<std::string, int>> releasedLater;
    std::vector<std::string> stopped;
};

// Reads a scenario from JSON text; throws std::runtime_error with the reason when it is not one.
//   {"users": [{"name": "u", "password": "p", "session": "S1", "properties": {"key": "S1"}}],
//    "settings": {"RUNNERENDPOINT": "{self}/vlt/runner"}, "methods": "a;b", "methodsFault": "...",
//    "files": {"data/a.txt": "text"}, "directories": ["data/empty"],
//    "jobs": [{"id": "J1", "statuses": [12, 2, 2, 6], "results": {"out": ["1"]}, "errors": ["e"],
//              "errorLocations": ["J1:0"], "launchId": "{...}", "statistics": "...", "data": "...", "info": "...", "host": "{self}/vlt/runner",
//              "transfers": {"Component": "<vlt:data ...>"}, "statusStatistics": true,
//              "componentStatistics": "<vlt:propval .../>", "blockingAnswerAfter": 2,
//              "console": "<Entry>...", "consolePiece": 64, "holdAtBreak": true}],
//    "addresses": {"/files/a.txt": "text"},
//    "launch": {"id": "template", "statuses": [12, 2, 6], "echo": true},
//    "checkSessions": false,
//    "folders": ["Protocols/Demo"], "dataObjects": {"ClientTypeMap": "<vlt:data .../>"},
//    "components": [{"path": "Components/Filter", "guid": "{...}", "owner": "u", "protocol": false,
//                    "readable": true, "versions": {"1": "<vlt:data ...>", "2": "..."},
//                    "info": {"1": "<vlt:data ...>"}, "registered": {"1": "Thu Dec 31 18:22:18 2026"},
//                    "itemInfo": "<vlt:data ...>", "writable": true}],
//    "lastModified": 3, "userFolders": {"u": "..."}, "packages": {"Pkg": ["Components/Filter"]},
//    "calculableCategories": {"Size": ["MW"]}, "calculableComponents": {"MW": ["Filter"]}, "icons": ["a.png"],
//    "hwAddress": "00-11-22-33-44-55", "messages": ["text"], "packageNames": {"Pkg": ["Package", "1.0"]},
//    "sessionLists": {"u": {"permission": ["Platform/Quillon/Administer"], "group": ["staff"]}},
//    "replies": {"GetServerConfig": "<vlt:GetServerConfigResponse>...</vlt:GetServerConfigResponse>"},
//    "protocolJobs": {"Protocols/Engine|~Legacy": {"statuses": [6], "results": {"Result": ["ActionDenied"]}}},
//    "webPages": {"/help/index.html": {"status": 200, "contentType": "text/html", "body": "<html>...",
//                                      "headers": {"Cache-Control": "no-cache"}}},
//    "schedulerTasks": {"u": ["<qn:TaskName>T1</qn:TaskName>..."]},
//    "reportStyles": true}
// A job may also hold "infoFromResults", "startTime", "protocolXml", "protocolName", "infoStatistics",
// "checkpoints" ({"<id>": <time stamp>}), "statusDelayMs", "launchDelayMs" and "releasedAtLaunch";
// "reportStyles" adds the report formats of StandIn/ReportStyles.h.
Scenario readScenario(const std::string& json);
Scenario readScenarioFile(const std::string& path);
// The database as the scenario members that readScenario reads back into the same database (its
// folders, components with every version, data objects, users' folders, packages, calculable
// properties and icons, and the last-modified stamp); the package folders' packages are not kept.
std::string databaseJson(const Database& database);

}  // namespace standin
