// The service definition of the server's SOAP services. soapcpp2 turns it, at build time, into the
// client stubs, the server skeleton of the test stand-in and the serialisers of every message and
// data class. Nothing generated from it is kept in the source tree.
//
// Texts travel as UTF-8 `char *`; the service wrappers convert them to UTF-16. Null texts and null
// pointers are left out of a message (compatibility mode -z2).

//gsoap vlt service name: Farwire2
//gsoap vlt service style: rpc
//gsoap vlt service encoding: encoded
//gsoap vlt service namespace: http://www.veltrane.com/soap
//gsoap vlt service location: http://localhost/vlt/locator

// The namespace table itself is ours (NamespaceTable.cpp): it declares the WS-Security,
// signature and canonicalization prefixes too, in the order every envelope carries them.


// ---------------------------------------------------------------------------------------------
// Primitive types
// ---------------------------------------------------------------------------------------------

typedef char *xsd__string;
typedef int xsd__int;
typedef bool xsd__boolean;
typedef LONG64 xsd__long;
typedef double xsd__decimal;
typedef time_t xsd__dateTime;

// ---------------------------------------------------------------------------------------------
// Enumerations: ordinary enumerations, not bit lists. A value without a name travels as its decimal
// text and is read back as it is (service/PostGenerate.cmake).
// ---------------------------------------------------------------------------------------------

enum VersionComparison {
  ServerClientNotChecked = 0,
  ServerClientSame = 1,
  ServerIsNewerThanClient = 2,
  ClientIsNewerThanServer = 3
};

enum VersionCompatibility {
  CompatibilityUnknown = 0,
  CompatibilityTrue = 1,
  CompatibilityFalse = 2
};

enum BlockingJobFlags {
  ReleaseJobUponCompletion = 1,
  ContinueJobAfterTimeout = 2,
  ReturnUrlContentAsData = 4
};

enum BlockingJobResponseFlags {
  JobHasTimedOut = 1,
  JobHasBeenReleased = 2
};

// ---------------------------------------------------------------------------------------------
// Data classes
// ---------------------------------------------------------------------------------------------

class xsd__base64Binary {
 public:
  unsigned char *__ptr;
  int __size;
  struct soap *soap;
};

class StringArray {
 public:
  xsd__string *__ptr;
  int __size;
  struct soap *soap;
};

class IntArray {
 public:
  xsd__int *__ptr;
  int __size;
  struct soap *soap;
};

class vlt__NameValuePair {
 public:
  xsd__string name;
  StringArray *values;
  struct soap *soap;
};

class NameValuePairArray {
 public:
  vlt__NameValuePair *__ptr;
  int __size;
  struct soap *soap;
};

class Base64BinaryArray {
 public:
  xsd__base64Binary *__ptr;
  int __size;
  struct soap *soap;
};

class vlt__Job {
 public:
  xsd__string jobID;
  xsd__string jobHostEndPoint;
  struct soap *soap;
};

class JobArray {
 public:
  vlt__Job *__ptr;
  int __size;
  struct soap *soap;
};

class vlt__ServerInfo {
 public:
  xsd__int serverApiVersion;
  xsd__string serverVersion;
  enum VersionComparison versionComparisonEnum;
  enum VersionCompatibility clientCompatibleEnum;
  xsd__boolean clientInstallDownloadsPermitted;
  struct soap *soap;
};

class vlt__FileData {
 public:
  xsd__string name;
  xsd__boolean isFolder;
  xsd__string size;
  xsd__string lastModified;
  struct soap *soap;
};

class FileDataArray {
 public:
  vlt__FileData *__ptr;
  int __size;
  struct soap *soap;
};

class vlt__ServerConfigDetail {
 public:
  NameValuePairArray *configDetail;
  struct soap *soap;
};

class ServerConfigDetailArray {
 public:
  vlt__ServerConfigDetail *__ptr;
  int __size;
  struct soap *soap;
};

class vlt__JobErrors {
 public:
  StringArray *errors;
  StringArray *componentIDs;
  struct soap *soap;
};

class vlt__JobData {
 public:
  xsd__int time;
  IntArray *numOutsTrue;
  IntArray *numOutsFalse;
  IntArray *componentStatusFlags;
  StringArray *componentIDs;
  xsd__int statusState;
  struct soap *soap;
};

class vlt__JobInfo {
 public:
  xsd__string jobID;
  xsd__int statusState;
  xsd__string protocolName;
  xsd__decimal elapsedTime;
  xsd__dateTime startDate;
  xsd__dateTime endDate;
  struct soap *soap;
};

class vlt__JobInfoDetail {
 public:
  vlt__JobInfo *info;
  xsd__base64Binary *protocolXML;
  vlt__JobErrors *runErrors;
  vlt__JobData *runData;
  NameValuePairArray *runResults;
  struct soap *soap;
};

class vlt__CheckpointStatusData {
 public:
  IntArray *checkpointTimeStamps;
  StringArray *componentIDs;
  struct soap *soap;
};

class vlt__CheckpointPropsData {
 public:
  xsd__boolean cachedPropsAvail;
  StringArray *properties;
  struct soap *soap;
};

class vlt__BlockingJobData {
 public:
  xsd__string jobID;
  int status;
  int responseFlags;
  NameValuePairArray *runResults;
  struct soap *soap;
};

// ---------------------------------------------------------------------------------------------
// Shared and by-value responses
// ---------------------------------------------------------------------------------------------

// The answer of every operation that hands back nothing but success or failure.
struct vlt__EmptyResponse {
};

struct vlt__ServerConfigResponse {
  ServerConfigDetailArray _return;
};

struct vlt__CheckQuillonClientVersionResponse {
  vlt__ServerInfo _return;
};

struct vlt__LaunchBlockingJobResponse {
  vlt__BlockingJobData _return;
};

struct vlt__GetJobStatisticsResponse {
  vlt__JobData _return;
};

struct vlt__GetJobErrorsResponse {
  vlt__JobErrors _return;
};

struct vlt__GetJobInfoResponse {
  vlt__JobInfoDetail _return;
};

struct vlt__GetCheckpointStatusResponse {
  vlt__CheckpointStatusData _return;
};

struct vlt__GetCheckpointPropsResponse {
  vlt__CheckpointPropsData _return;
};

// ---------------------------------------------------------------------------------------------
// Locator service
// ---------------------------------------------------------------------------------------------

int vlt__Login(xsd__string name, xsd__string password, xsd__string clientType,
               xsd__string clientVersion, xsd__string clientMachine, xsd__string &sessionID);

int vlt__GetValidSessionID2(xsd__string sessionID, xsd__string clientType,
                            xsd__string clientVersion, xsd__string clientMachine,
                            StringArray *flags, NameValuePairArray &response);

int vlt__GetEndpoint(xsd__string name, xsd__string &url);

int vlt__GetEndpoint2(xsd__string sessionID, xsd__string name, int flags, xsd__string &url);

int vlt__GetConfigurationSettings(NameValuePairArray &settings);

int vlt__GetAllJobs(xsd__string sessionID, xsd__string clientType, int flags, JobArray &jobsArray);

int vlt__GetAllJobsWithDetails(xsd__string sessionID, xsd__string clientType, int flags,
                               Base64BinaryArray &jobPropLists);

int vlt__GetServerConfig(xsd__string sessionID, int flags,
                         struct vlt__ServerConfigResponse &result);

int vlt__GetMessages(xsd__string sessionID, StringArray &messages);

int vlt__CheckQuillonClientVersion(xsd__string clientVersion,
                                   struct vlt__CheckQuillonClientVersionResponse &result);

int vlt__CheckClientTypeCompatibility(xsd__string clientType, xsd__string clientVersion, int flags1,
                                      struct vlt__CheckQuillonClientVersionResponse &result);

int vlt__GetPackageNameMap(xsd__string sessionID, NameValuePairArray &map);

int vlt__GetRolesMap(int flags, NameValuePairArray &map);

int vlt__GetUserRoles(xsd__string sessionID, int flags, StringArray &roles);

int vlt__ListMethods(xsd__string sessionID, xsd__string &methods);

// ---------------------------------------------------------------------------------------------
// File service
// ---------------------------------------------------------------------------------------------

int vlt__GetVeltraneRoot(xsd__string sessionID, xsd__string &_param_7);

int vlt__GetFolderContents(xsd__string sessionID, xsd__string folderPath,
                           FileDataArray &folderContents);

int vlt__DoesFileExist(xsd__string sessionID, xsd__string folderPath, xsd__boolean &result);

int vlt__SanitizePath(xsd__string sessionID, xsd__string unsanitizedPath, int flags,
                      xsd__string &sanitizedPath);

int vlt__GetFileInfo(xsd__string sessionID, xsd__string filePath, xsd__int &type);

int vlt__DeleteFile(xsd__string sessionID, xsd__string filePath, struct vlt__EmptyResponse &result);

int vlt__CreateDirectory(xsd__string sessionID, xsd__string directoryPath,
                         struct vlt__EmptyResponse &result);

int vlt__CreateFile(xsd__string sessionID, xsd__string filePath, struct vlt__EmptyResponse &result);

int vlt__MoveFile(xsd__string sessionID, xsd__string curFilePath, xsd__string newFilePath,
                  struct vlt__EmptyResponse &result);

int vlt__CopyFile(xsd__string sessionID, xsd__string curFilePath, xsd__string newFilePath,
                  struct vlt__EmptyResponse &result);

int vlt__GetShortcuts(xsd__string sessionID, StringArray &shortcuts);

int vlt__FindRelativeDataPath(xsd__string sessionID, xsd__string relPath, xsd__string &absPath);

int vlt__FindAbsoluteDataPath(xsd__string sessionID, xsd__string absPath, xsd__string &relPath);

int vlt__UploadFile(xsd__string sessionID, xsd__string destinationPath, xsd__base64Binary *data,
                    xsd__boolean append, struct vlt__EmptyResponse &result);

int vlt__UploadFileZipped(xsd__string sessionID, xsd__string destinationPath,
                          xsd__base64Binary *zippedData, xsd__boolean append,
                          struct vlt__EmptyResponse &result);

int vlt__DownloadFile(xsd__string sessionID, xsd__string sourcePath, xsd__base64Binary &data);

int vlt__DownloadFileZipped(xsd__string sessionID, xsd__string sourcePath,
                            xsd__base64Binary &zippedData);

int vlt__DownloadPartialFile(xsd__string sessionID, xsd__string sourcePath, xsd__string jobID,
                             xsd__long startPosition, xsd__base64Binary &data);

int vlt__DownloadPartialFileZipped(xsd__string sessionID, xsd__string sourcePath,
                                   xsd__string jobID, xsd__long startPosition,
                                   xsd__base64Binary &zippedData);

// ---------------------------------------------------------------------------------------------
// Runner service: job launch and control
// ---------------------------------------------------------------------------------------------

int vlt__LaunchProtocol(xsd__string sessionID, xsd__string protocolName,
                        NameValuePairArray *parameters, xsd__string &jobID);

int vlt__LaunchBlockingJob(xsd__string sessionID, xsd__string protocolName,
                           NameValuePairArray *parameters, int msTimeout, int flags,
                           struct vlt__LaunchBlockingJobResponse &result);

int vlt__CreateJob(xsd__string sessionID, xsd__string &jobID);

int vlt__ClearJob(xsd__string sessionID, xsd__string jobID, xsd__base64Binary *zippedSettings,
                  xsd__int &success);

int vlt__IsValidJob(xsd__string sessionID, xsd__string jobID, xsd__boolean &isValid);

int vlt__LaunchJobFromXML(xsd__string sessionID, xsd__string jobIDHint,
                          xsd__base64Binary *zippedProtocolXML, xsd__base64Binary *zippedGlobalXML,
                          xsd__string &jobID);

int vlt__LaunchJob(xsd__string sessionID, xsd__string jobIDHint, xsd__string protocolName,
                   NameValuePairArray *parameters, xsd__string &jobID);

int vlt__ReleasePools(xsd__string sessionID, StringArray *poolIDs, xsd__int &response);

int vlt__SetJobStatus(xsd__string sessionID, xsd__string jobID, int status,
                      struct vlt__EmptyResponse &result);

int vlt__StopJob(xsd__string sessionID, xsd__string jobID, struct vlt__EmptyResponse &result);

int vlt__GetJobStatus(xsd__string sessionID, xsd__string jobID, xsd__int &status);

int vlt__GetJobStatistics(xsd__string sessionID, xsd__string jobID, xsd__string hint,
                          struct vlt__GetJobStatisticsResponse &result);

int vlt__GetJobStatistics2(xsd__string sessionID, xsd__string jobID, xsd__string hint, int flags,
                           xsd__base64Binary &jobStats);

int vlt__GetJobErrors(xsd__string sessionID, xsd__string jobID,
                      struct vlt__GetJobErrorsResponse &result);

int vlt__GetJobInfo(xsd__string sessionID, xsd__string jobID, struct vlt__GetJobInfoResponse &result);

int vlt__GetBasicJobInfo(xsd__string sessionID, xsd__string jobID,
                         struct vlt__GetJobInfoResponse &result);

// ---------------------------------------------------------------------------------------------
// Runner service: job information, results and data
// ---------------------------------------------------------------------------------------------

int vlt__GetJobInfoEx(xsd__string sessionID, xsd__string jobID, StringArray *description,
                      xsd__base64Binary &jobInfoEx);

int vlt__GetJobInfoExForJobList(xsd__string sessionID, StringArray *jobIDs,
                                StringArray *description, Base64BinaryArray &jobInfoExs);

int vlt__GetJobResults(xsd__string sessionID, xsd__string jobID, NameValuePairArray &runResults);

int vlt__GetJobResults2(xsd__string sessionID, xsd__string jobID, int flags,
                        NameValuePairArray &runResults);

int vlt__GetCheckpointStatus(xsd__string sessionID, xsd__string jobID, int flags,
                             struct vlt__GetCheckpointStatusResponse &result);

int vlt__GetCheckpointProps(xsd__string sessionID, xsd__string jobID, StringArray *cpIDs, int flags,
                            struct vlt__GetCheckpointPropsResponse &result);

int vlt__ReleaseJob(xsd__string sessionID, xsd__string jobID, struct vlt__EmptyResponse &result);

int vlt__ReleaseJobLater(xsd__string sessionID, xsd__string jobID, int timeToWait,
                         struct vlt__EmptyResponse &result);

int vlt__GetProcessData(xsd__string sessionID, IntArray *pids, int flags,
                        xsd__base64Binary &propsOut);

int vlt__CopyFileToServer(xsd__string sessionID, xsd__base64Binary *clientFileStream,
                          xsd__string serverDest, struct vlt__EmptyResponse &result);

int vlt__CopyFileToServerZipped(xsd__string sessionID, xsd__base64Binary *zippedClientFileStream,
                                xsd__string serverDest, struct vlt__EmptyResponse &result);

int vlt__CopyFileToClient(xsd__string sessionID, xsd__string serverSrc,
                          xsd__base64Binary &serverFileStream);

int vlt__CopyFileToClientZipped(xsd__string sessionID, xsd__string serverSrc,
                                xsd__base64Binary &zippedServerFileStream);

int vlt__SetJobSharing(xsd__string sessionID, xsd__string jobID, int flags,
                       xsd__base64Binary *jobSharingXML, struct vlt__EmptyResponse &result);

int vlt__GetJobSharing(xsd__string sessionID, xsd__string jobID, int flags,
                       xsd__base64Binary &jobSharingXML);

int vlt__GetJobData(xsd__string sessionID, xsd__string jobID, xsd__string messageFormat,
                    xsd__base64Binary &messageXML);

int vlt__PutJobData(xsd__string sessionID, xsd__string jobID, xsd__string messageFormat,
                    xsd__base64Binary *messageXML, struct vlt__EmptyResponse &result);

// Every service answers this one on its own endpoint. When the component database operations
// are added it moves to its place between ValidateParameters and GetIcons.
int vlt__GetHWAddress(xsd__string sessionID, xsd__string &hwAddress);
