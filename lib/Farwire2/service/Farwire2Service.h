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
// Data classes. Besides their fields each declares its own members (src/ArrayTypes.cpp,
// JobTypes.cpp, ComponentTypes.cpp, ServerTypes.cpp, SqlTypes.cpp): constructors, assignments that
// deep-copy into the target's context or refuse, Resize and bounded item access. Memory belongs to
// the context; the destructors free nothing.
// ---------------------------------------------------------------------------------------------

class xsd__base64Binary {
 public:
  unsigned char *__ptr;
  int __size;
  struct soap *soap;
  xsd__base64Binary();
  xsd__base64Binary(const xsd__base64Binary &other);
  virtual ~xsd__base64Binary();
  xsd__base64Binary &operator=(const xsd__base64Binary &other);
  xsd__base64Binary(int size);
  void Resize(int size);
  unsigned char &operator[](int index);
  unsigned char operator[](int index) const;
  int GetSize() const;
  unsigned char *GetData() const;
  void Clear();
  void TakeFrom(xsd__base64Binary &other);
};

class StringArray {
 public:
  xsd__string *__ptr;
  int __size;
  struct soap *soap;
  StringArray();
  StringArray(int count);
  StringArray(const StringArray &other);
  virtual ~StringArray();
  StringArray &operator=(const StringArray &other);
  void SetValue(const char *text, int index);
  char *GetValue(int index) const;
  void Resize(int count);
  char * &operator[](int index);
  char * operator[](int index) const;
};

class IntArray {
 public:
  xsd__int *__ptr;
  int __size;
  struct soap *soap;
  IntArray();
  IntArray(int count);
  IntArray(const IntArray &other);
  virtual ~IntArray();
  IntArray &operator=(const IntArray &other);
  IntArray &operator=(const StringArray &texts);
  void Resize(int count);
  int &operator[](int index);
  int operator[](int index) const;
};

class vlt__NameValuePair {
 public:
  xsd__string name;
  StringArray *values;
  struct soap *soap;
  vlt__NameValuePair();
  vlt__NameValuePair(const vlt__NameValuePair &other);
  virtual ~vlt__NameValuePair();
  vlt__NameValuePair &operator=(const vlt__NameValuePair &other);
};

class NameValuePairArray {
 public:
  vlt__NameValuePair *__ptr;
  int __size;
  struct soap *soap;
  NameValuePairArray();
  NameValuePairArray(int count);
  NameValuePairArray(const NameValuePairArray &other);
  virtual ~NameValuePairArray();
  NameValuePairArray &operator=(const NameValuePairArray &other);
  void Resize(int count);
  vlt__NameValuePair &operator[](int index);
  const vlt__NameValuePair &operator[](int index) const;
};

class Base64BinaryArray {
 public:
  xsd__base64Binary *__ptr;
  int __size;
  struct soap *soap;
  Base64BinaryArray();
  Base64BinaryArray(int count);
  Base64BinaryArray(const Base64BinaryArray &other);
  virtual ~Base64BinaryArray();
  Base64BinaryArray &operator=(const Base64BinaryArray &other);
  void Resize(int count);
  xsd__base64Binary &operator[](int index);
  const xsd__base64Binary &operator[](int index) const;
};

class vlt__Job {
 public:
  xsd__string jobID;
  xsd__string jobHostEndPoint;
  struct soap *soap;
  vlt__Job();
  vlt__Job(const vlt__Job &other);
  virtual ~vlt__Job();
  vlt__Job &operator=(const vlt__Job &other);
  void Clear();
  void TakeFrom(vlt__Job &other);
};

class JobArray {
 public:
  vlt__Job *__ptr;
  int __size;
  struct soap *soap;
  JobArray();
  JobArray(int count);
  JobArray(const JobArray &other);
  virtual ~JobArray();
  JobArray &operator=(const JobArray &other);
  void Resize(int count);
  vlt__Job &operator[](int index);
  const vlt__Job &operator[](int index) const;
};

class vlt__ServerInfo {
 public:
  xsd__int serverApiVersion;
  xsd__string serverVersion;
  enum VersionComparison versionComparisonEnum;
  enum VersionCompatibility clientCompatibleEnum;
  xsd__boolean clientInstallDownloadsPermitted;
  struct soap *soap;
  vlt__ServerInfo();
  vlt__ServerInfo(const vlt__ServerInfo &other);
  virtual ~vlt__ServerInfo();
  vlt__ServerInfo &operator=(const vlt__ServerInfo &other);
};

class vlt__FileData {
 public:
  xsd__string name;
  xsd__boolean isFolder;
  xsd__string size;
  xsd__string lastModified;
  struct soap *soap;
  vlt__FileData();
  vlt__FileData(const vlt__FileData &other);
  virtual ~vlt__FileData();
  vlt__FileData &operator=(const vlt__FileData &other);
};

class FileDataArray {
 public:
  vlt__FileData *__ptr;
  int __size;
  struct soap *soap;
  FileDataArray();
  FileDataArray(int count);
  FileDataArray(const FileDataArray &other);
  virtual ~FileDataArray();
  FileDataArray &operator=(const FileDataArray &other);
  virtual void Resize(int count);
  virtual vlt__FileData &operator[](int index);
  const vlt__FileData &operator[](int index) const;
};

class vlt__ServerConfigDetail {
 public:
  NameValuePairArray *configDetail;
  struct soap *soap;
  vlt__ServerConfigDetail();
  vlt__ServerConfigDetail(const vlt__ServerConfigDetail &other);
  virtual ~vlt__ServerConfigDetail();
  vlt__ServerConfigDetail &operator=(const vlt__ServerConfigDetail &other);
};

class ServerConfigDetailArray {
 public:
  vlt__ServerConfigDetail *__ptr;
  int __size;
  struct soap *soap;
  ServerConfigDetailArray();
  ServerConfigDetailArray(int count);
  ServerConfigDetailArray(const ServerConfigDetailArray &other);
  virtual ~ServerConfigDetailArray();
  ServerConfigDetailArray &operator=(const ServerConfigDetailArray &other);
  void Resize(int count);
  vlt__ServerConfigDetail &operator[](int index);
  const vlt__ServerConfigDetail &operator[](int index) const;
};

class vlt__JobErrors {
 public:
  StringArray *errors;
  StringArray *componentIDs;
  struct soap *soap;
  vlt__JobErrors();
  vlt__JobErrors(const vlt__JobErrors &other);
  virtual ~vlt__JobErrors();
  vlt__JobErrors &operator=(const vlt__JobErrors &other);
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
  vlt__JobData();
  vlt__JobData(const vlt__JobData &other);
  virtual ~vlt__JobData();
  vlt__JobData &operator=(const vlt__JobData &other);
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
  vlt__JobInfo();
  vlt__JobInfo(const vlt__JobInfo &other);
  virtual ~vlt__JobInfo();
  vlt__JobInfo &operator=(const vlt__JobInfo &other);
  void Clear();
  void TakeFrom(vlt__JobInfo &other);
};

class vlt__JobInfoDetail {
 public:
  vlt__JobInfo *info;
  xsd__base64Binary *protocolXML;
  vlt__JobErrors *runErrors;
  vlt__JobData *runData;
  NameValuePairArray *runResults;
  struct soap *soap;
  vlt__JobInfoDetail();
  vlt__JobInfoDetail(const vlt__JobInfoDetail &other);
  virtual ~vlt__JobInfoDetail();
  vlt__JobInfoDetail &operator=(const vlt__JobInfoDetail &other);
};

class vlt__CheckpointStatusData {
 public:
  IntArray *checkpointTimeStamps;
  StringArray *componentIDs;
  struct soap *soap;
  vlt__CheckpointStatusData();
  vlt__CheckpointStatusData(const vlt__CheckpointStatusData &other);
  virtual ~vlt__CheckpointStatusData();
  vlt__CheckpointStatusData &operator=(const vlt__CheckpointStatusData &other);
};

class vlt__CheckpointPropsData {
 public:
  xsd__boolean cachedPropsAvail;
  StringArray *properties;
  struct soap *soap;
  vlt__CheckpointPropsData();
  vlt__CheckpointPropsData(const vlt__CheckpointPropsData &other);
  virtual ~vlt__CheckpointPropsData();
  vlt__CheckpointPropsData &operator=(const vlt__CheckpointPropsData &other);
};

class vlt__BlockingJobData {
 public:
  xsd__string jobID;
  int status;
  int responseFlags;
  NameValuePairArray *runResults;
  struct soap *soap;
  vlt__BlockingJobData();
  vlt__BlockingJobData(const vlt__BlockingJobData &other);
  virtual ~vlt__BlockingJobData();
  vlt__BlockingJobData &operator=(const vlt__BlockingJobData &other);
};

class DoubleArray {
 public:
  double *__ptr;
  int __size;
  struct soap *soap;
  DoubleArray();
  DoubleArray(int count);
  DoubleArray(const DoubleArray &other);
  virtual ~DoubleArray();
  DoubleArray &operator=(const DoubleArray &other);
  DoubleArray &operator=(const StringArray &texts);
  void Resize(int count);
  double &operator[](int index);
  double operator[](int index) const;
};

class BooleanArray {
 public:
  xsd__boolean *__ptr;
  int __size;
  struct soap *soap;
  BooleanArray();
  BooleanArray(int count);
  BooleanArray(const BooleanArray &other);
  virtual ~BooleanArray();
  BooleanArray &operator=(const BooleanArray &other);
  BooleanArray &operator=(const StringArray &texts);
  void Resize(int count);
  bool &operator[](int index);
  bool operator[](int index) const;
};

class vlt__SQLInfo {
 public:
  xsd__string dsn;
  xsd__string userName;
  xsd__string password;
  struct soap *soap;
  vlt__SQLInfo();
  vlt__SQLInfo(const vlt__SQLInfo &other);
  virtual ~vlt__SQLInfo();
  vlt__SQLInfo &operator=(const vlt__SQLInfo &other);
};

class vlt__SQLLoginResult {
 public:
  xsd__boolean loginResult;
  xsd__string errorMessage;
  struct soap *soap;
  vlt__SQLLoginResult();
  vlt__SQLLoginResult(const vlt__SQLLoginResult &other);
  virtual ~vlt__SQLLoginResult();
  vlt__SQLLoginResult &operator=(const vlt__SQLLoginResult &other);
};

class vlt__SQLDSNS {
 public:
  StringArray *dsns;
  StringArray *drivers;
  struct soap *soap;
  vlt__SQLDSNS();
  vlt__SQLDSNS(const vlt__SQLDSNS &other);
  virtual ~vlt__SQLDSNS();
  vlt__SQLDSNS &operator=(const vlt__SQLDSNS &other);
};

class vlt__SQLTables {
 public:
  StringArray *tables;
  StringArray *owners;
  StringArray *types;
  struct soap *soap;
  vlt__SQLTables();
  vlt__SQLTables(const vlt__SQLTables &other);
  virtual ~vlt__SQLTables();
  vlt__SQLTables &operator=(const vlt__SQLTables &other);
};

class vlt__SQLTableColumns {
 public:
  StringArray *columns;
  StringArray *types;
  StringArray *colSizes;
  IntArray *colIsPrimary;
  StringArray *foreignKeys;
  struct soap *soap;
  vlt__SQLTableColumns();
  vlt__SQLTableColumns(const vlt__SQLTableColumns &other);
  virtual ~vlt__SQLTableColumns();
  vlt__SQLTableColumns &operator=(const vlt__SQLTableColumns &other);
};

// "class" is read by its name like every other member.
class vlt__ParameterInfo {
 public:
  xsd__string name;
  xsd__string help;
  xsd__string type;
  xsd__string class_;
  xsd__boolean required;
  xsd__boolean multipleSelect;
  StringArray *values;
  StringArray *legalValues;
  struct soap *soap;
  vlt__ParameterInfo();
  vlt__ParameterInfo(const vlt__ParameterInfo &other);
  virtual ~vlt__ParameterInfo();
  vlt__ParameterInfo &operator=(const vlt__ParameterInfo &other);
  void ResizeValues(int count);
  void ResizeLegalValues(int count);
  char *GetName() const;
  void SetName(const char *text);
  char *GetHelp() const;
  void SetHelp(const char *text);
  char *GetType() const;
  void SetType(const char *text);
  char *GetClass() const;
  void SetClass(const char *text);
  bool GetRequired() const;
  void SetRequired(bool value);
  bool GetMultipleSelect() const;
  void SetMultipleSelect(bool value);
};

class ParameterInfoArray {
 public:
  vlt__ParameterInfo *__ptr;
  int __size;
  struct soap *soap;
  ParameterInfoArray();
  ParameterInfoArray(int count);
  ParameterInfoArray(const ParameterInfoArray &other);
  virtual ~ParameterInfoArray();
  ParameterInfoArray &operator=(const ParameterInfoArray &other);
  void Resize(int count);
  vlt__ParameterInfo &operator[](int index);
  const vlt__ParameterInfo &operator[](int index) const;
};

class vlt__ComponentInfo {
 public:
  xsd__string fullName;
  xsd__string description;
  xsd__string usage;
  xsd__string comment;
  ParameterInfoArray *parameters;
  struct soap *soap;
  vlt__ComponentInfo();
  vlt__ComponentInfo(const vlt__ComponentInfo &other);
  virtual ~vlt__ComponentInfo();
  vlt__ComponentInfo &operator=(const vlt__ComponentInfo &other);
};

class vlt__ParameterInfo2 {
 public:
  xsd__string name;
  xsd__string help;
  xsd__string type;
  xsd__string class_;
  xsd__boolean required;
  xsd__boolean multipleSelect;
  xsd__boolean implementation;
  StringArray *members;
  StringArray *values;
  StringArray *legalValues;
  struct soap *soap;
  vlt__ParameterInfo2();
  vlt__ParameterInfo2(const vlt__ParameterInfo2 &other);
  virtual ~vlt__ParameterInfo2();
  vlt__ParameterInfo2 &operator=(const vlt__ParameterInfo2 &other);
  void ResizeValues(int count);
  void ResizeLegalValues(int count);
  char *GetName() const;
  void SetName(const char *text);
  char *GetHelp() const;
  void SetHelp(const char *text);
  char *GetType() const;
  void SetType(const char *text);
  char *GetClass() const;
  void SetClass(const char *text);
  bool GetRequired() const;
  void SetRequired(bool value);
  bool GetMultipleSelect() const;
  void SetMultipleSelect(bool value);
  void ResizeMembers(int count);
  bool GetImplementation() const;
  void SetImplementation(bool value);
};

class ParameterInfoArray2 {
 public:
  vlt__ParameterInfo2 *__ptr;
  int __size;
  struct soap *soap;
  ParameterInfoArray2();
  ParameterInfoArray2(int count);
  ParameterInfoArray2(const ParameterInfoArray2 &other);
  virtual ~ParameterInfoArray2();
  ParameterInfoArray2 &operator=(const ParameterInfoArray2 &other);
  void Resize(int count);
  vlt__ParameterInfo2 &operator[](int index);
  const vlt__ParameterInfo2 &operator[](int index) const;
};

class vlt__ComponentInfo2 {
 public:
  xsd__string fullName;
  xsd__string description;
  xsd__string usage;
  xsd__string comment;
  ParameterInfoArray2 *parameters;
  struct soap *soap;
  vlt__ComponentInfo2();
  vlt__ComponentInfo2(const vlt__ComponentInfo2 &other);
  virtual ~vlt__ComponentInfo2();
  vlt__ComponentInfo2 &operator=(const vlt__ComponentInfo2 &other);
};

class vlt__ValidateParametersInfo {
 public:
  xsd__string name;
  xsd__boolean isValid;
  xsd__string invalidDetails;
  xsd__boolean isEnabled;
  xsd__string disabledDetails;
  StringArray *legalValues;
  xsd__boolean legalValuesAreEnforced;
  struct soap *soap;
  vlt__ValidateParametersInfo();
  vlt__ValidateParametersInfo(const vlt__ValidateParametersInfo &other);
  virtual ~vlt__ValidateParametersInfo();
  vlt__ValidateParametersInfo &operator=(const vlt__ValidateParametersInfo &other);
};

class ValidateParametersArray {
 public:
  vlt__ValidateParametersInfo *__ptr;
  int __size;
  struct soap *soap;
  ValidateParametersArray();
  ValidateParametersArray(int count);
  ValidateParametersArray(const ValidateParametersArray &other);
  virtual ~ValidateParametersArray();
  ValidateParametersArray &operator=(const ValidateParametersArray &other);
  void Resize(int count);
  vlt__ValidateParametersInfo &operator[](int index);
  const vlt__ValidateParametersInfo &operator[](int index) const;
};

class vlt__ComponentVersion {
 public:
  xsd__int componentVersion;
  xsd__string fullName;
  xsd__base64Binary *componentXML;
  struct soap *soap;
  vlt__ComponentVersion();
  vlt__ComponentVersion(const vlt__ComponentVersion &other);
  virtual ~vlt__ComponentVersion();
  vlt__ComponentVersion &operator=(const vlt__ComponentVersion &other);
};

// One job running on the server machine; a single underscore is a hyphen in the element names.
class vlt__AdminJobDescriptor {
 public:
  xsd__int m_Pid;
  xsd__string m_ProtocolName;
  xsd__int m_StartTimeMS;
  xsd__string m_LckLinkName;
  xsd__string m_Client;
  xsd__string m_StartTime;
  xsd__string m_StartDate;
  xsd__string m_UserName;
  xsd__string m_LogFilePos;
  xsd__string m_JobID;
  struct soap *soap;
  vlt__AdminJobDescriptor();
  vlt__AdminJobDescriptor(const vlt__AdminJobDescriptor &other);
  virtual ~vlt__AdminJobDescriptor();
  vlt__AdminJobDescriptor &operator=(const vlt__AdminJobDescriptor &other);
};

class AdminJobDescriptorArray {
 public:
  vlt__AdminJobDescriptor *__ptr;
  int __size;
  struct soap *soap;
  AdminJobDescriptorArray();
  AdminJobDescriptorArray(int count);
  AdminJobDescriptorArray(const AdminJobDescriptorArray &other);
  virtual ~AdminJobDescriptorArray();
  AdminJobDescriptorArray &operator=(const AdminJobDescriptorArray &other);
  virtual void Resize(int count);
  virtual vlt__AdminJobDescriptor &operator[](int index);
  const vlt__AdminJobDescriptor &operator[](int index) const;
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

struct vlt__GetComponentVersionResponse {
  vlt__ComponentVersion _return;
};

struct vlt__GetComponentInfoResponse {
  vlt__ComponentInfo _return;
};

struct vlt__FindParameterInfoResponse2 {
  vlt__ParameterInfo2 _return;
};

struct vlt__GetComponentInfoResponse2 {
  vlt__ComponentInfo2 _return;
};

struct vlt__ValidateParametersResponse {
  ValidateParametersArray _return;
  xsd__base64Binary *validationState;
};

struct vlt__GetDSNSResponse {
  vlt__SQLDSNS _return;
};

struct vlt__GetTablesResponse {
  vlt__SQLTables _return;
};

struct vlt__GetTablesColumnsResponse {
  vlt__SQLTableColumns _return;
};

// ---------------------------------------------------------------------------------------------
// The operations. A result that is an object (an array, a byte block) is declared by pointer, so
// that the response holds it by pointer: a result that arrives by reference is then the object the
// reply made, filled in place however its items are ordered, and the stub copies it into the
// caller's object once the whole reply is read. A result held by value would be copied at the
// reference, before items that come later are filled. Only the responses above hold theirs by value.
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Locator service
// ---------------------------------------------------------------------------------------------

int vlt__Login(xsd__string name, xsd__string password, xsd__string clientType,
               xsd__string clientVersion, xsd__string clientMachine, xsd__string &sessionID);

int vlt__GetValidSessionID2(xsd__string sessionID, xsd__string clientType,
                            xsd__string clientVersion, xsd__string clientMachine,
                            StringArray *flags, NameValuePairArray *response);

int vlt__GetEndpoint(xsd__string name, xsd__string &url);

int vlt__GetEndpoint2(xsd__string sessionID, xsd__string name, int flags, xsd__string &url);

int vlt__GetConfigurationSettings(NameValuePairArray *settings);

int vlt__GetAllJobs(xsd__string sessionID, xsd__string clientType, int flags, JobArray *jobsArray);

int vlt__GetAllJobsWithDetails(xsd__string sessionID, xsd__string clientType, int flags,
                               Base64BinaryArray *jobPropLists);

int vlt__GetServerConfig(xsd__string sessionID, int flags,
                         struct vlt__ServerConfigResponse &result);

int vlt__GetMessages(xsd__string sessionID, StringArray *messages);

int vlt__CheckQuillonClientVersion(xsd__string clientVersion,
                                   struct vlt__CheckQuillonClientVersionResponse &result);

int vlt__CheckClientTypeCompatibility(xsd__string clientType, xsd__string clientVersion, int flags1,
                                      struct vlt__CheckQuillonClientVersionResponse &result);

int vlt__GetPackageNameMap(xsd__string sessionID, NameValuePairArray *map);

int vlt__GetRolesMap(int flags, NameValuePairArray *map);

int vlt__GetUserRoles(xsd__string sessionID, int flags, StringArray *roles);

int vlt__ListMethods(xsd__string sessionID, xsd__string &methods);

// ---------------------------------------------------------------------------------------------
// File service
// ---------------------------------------------------------------------------------------------

int vlt__GetVeltraneRoot(xsd__string sessionID, xsd__string &_param_7);

int vlt__GetFolderContents(xsd__string sessionID, xsd__string folderPath,
                           FileDataArray *folderContents);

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

int vlt__GetShortcuts(xsd__string sessionID, StringArray *shortcuts);

int vlt__FindRelativeDataPath(xsd__string sessionID, xsd__string relPath, xsd__string &absPath);

int vlt__FindAbsoluteDataPath(xsd__string sessionID, xsd__string absPath, xsd__string &relPath);

int vlt__UploadFile(xsd__string sessionID, xsd__string destinationPath, xsd__base64Binary *data,
                    xsd__boolean append, struct vlt__EmptyResponse &result);

int vlt__UploadFileZipped(xsd__string sessionID, xsd__string destinationPath,
                          xsd__base64Binary *zippedData, xsd__boolean append,
                          struct vlt__EmptyResponse &result);

int vlt__DownloadFile(xsd__string sessionID, xsd__string sourcePath, xsd__base64Binary *data);

int vlt__DownloadFileZipped(xsd__string sessionID, xsd__string sourcePath,
                            xsd__base64Binary *zippedData);

int vlt__DownloadPartialFile(xsd__string sessionID, xsd__string sourcePath, xsd__string jobID,
                             xsd__long startPosition, xsd__base64Binary *data);

int vlt__DownloadPartialFileZipped(xsd__string sessionID, xsd__string sourcePath,
                                   xsd__string jobID, xsd__long startPosition,
                                   xsd__base64Binary *zippedData);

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
                           xsd__base64Binary *jobStats);

int vlt__GetJobErrors(xsd__string sessionID, xsd__string jobID,
                      struct vlt__GetJobErrorsResponse &result);

int vlt__GetJobInfo(xsd__string sessionID, xsd__string jobID, struct vlt__GetJobInfoResponse &result);

int vlt__GetBasicJobInfo(xsd__string sessionID, xsd__string jobID,
                         struct vlt__GetJobInfoResponse &result);

// ---------------------------------------------------------------------------------------------
// Runner service: job information, results and data
// ---------------------------------------------------------------------------------------------

int vlt__GetJobInfoEx(xsd__string sessionID, xsd__string jobID, StringArray *description,
                      xsd__base64Binary *jobInfoEx);

int vlt__GetJobInfoExForJobList(xsd__string sessionID, StringArray *jobIDs,
                                StringArray *description, Base64BinaryArray *jobInfoExs);

int vlt__GetJobResults(xsd__string sessionID, xsd__string jobID, NameValuePairArray *runResults);

int vlt__GetJobResults2(xsd__string sessionID, xsd__string jobID, int flags,
                        NameValuePairArray *runResults);

int vlt__GetCheckpointStatus(xsd__string sessionID, xsd__string jobID, int flags,
                             struct vlt__GetCheckpointStatusResponse &result);

int vlt__GetCheckpointProps(xsd__string sessionID, xsd__string jobID, StringArray *cpIDs, int flags,
                            struct vlt__GetCheckpointPropsResponse &result);

int vlt__ReleaseJob(xsd__string sessionID, xsd__string jobID, struct vlt__EmptyResponse &result);

int vlt__ReleaseJobLater(xsd__string sessionID, xsd__string jobID, int timeToWait,
                         struct vlt__EmptyResponse &result);

int vlt__GetProcessData(xsd__string sessionID, IntArray *pids, int flags,
                        xsd__base64Binary *propsOut);

int vlt__CopyFileToServer(xsd__string sessionID, xsd__base64Binary *clientFileStream,
                          xsd__string serverDest, struct vlt__EmptyResponse &result);

int vlt__CopyFileToServerZipped(xsd__string sessionID, xsd__base64Binary *zippedClientFileStream,
                                xsd__string serverDest, struct vlt__EmptyResponse &result);

int vlt__CopyFileToClient(xsd__string sessionID, xsd__string serverSrc,
                          xsd__base64Binary *serverFileStream);

int vlt__CopyFileToClientZipped(xsd__string sessionID, xsd__string serverSrc,
                                xsd__base64Binary *zippedServerFileStream);

int vlt__SetJobSharing(xsd__string sessionID, xsd__string jobID, int flags,
                       xsd__base64Binary *jobSharingXML, struct vlt__EmptyResponse &result);

int vlt__GetJobSharing(xsd__string sessionID, xsd__string jobID, int flags,
                       xsd__base64Binary *jobSharingXML);

int vlt__GetJobData(xsd__string sessionID, xsd__string jobID, xsd__string messageFormat,
                    xsd__base64Binary *messageXML);

int vlt__PutJobData(xsd__string sessionID, xsd__string jobID, xsd__string messageFormat,
                    xsd__base64Binary *messageXML, struct vlt__EmptyResponse &result);

// ---------------------------------------------------------------------------------------------
// Runner service: administration
// ---------------------------------------------------------------------------------------------

int vlt__LogJob(xsd__string sessionID, NameValuePairArray *items, struct vlt__EmptyResponse &result);

int vlt__GetLocalJobs(xsd__string sessionID, AdminJobDescriptorArray *jobs);

// ---------------------------------------------------------------------------------------------
// Component database: folders, state, XML and versions
// ---------------------------------------------------------------------------------------------

int vlt__CreateFolder(xsd__string sessionID, xsd__string folder, struct vlt__EmptyResponse &result);

int vlt__DeleteFolder(xsd__string sessionID, xsd__string folder, xsd__boolean checkCanDeleteAll,
                      struct vlt__EmptyResponse &result);

int vlt__MoveFolder(xsd__string sessionID, xsd__string oldFolderLocation,
                    xsd__string newFolderLocation, struct vlt__EmptyResponse &result);

int vlt__MoveComponent(xsd__string sessionID, xsd__string oldComponentLocation,
                       xsd__string newComponentLocation, struct vlt__EmptyResponse &result);

int vlt__GetFolderStateTree(xsd__string sessionID, xsd__string folder, xsd__base64Binary *folderXML);

int vlt__GetFolderStateTreeZipped(xsd__string sessionID, xsd__string folder,
                                  xsd__base64Binary *folderXML);

int vlt__GetComponentOwner(xsd__string sessionID, xsd__string componentName, xsd__string &owner);

int vlt__GetComponentStateInfo(xsd__string sessionID, xsd__string componentName, xsd__string key,
                               xsd__string &stateInfo);

int vlt__FindComponentStateInfo(xsd__string sessionID, xsd__string componentName, xsd__string key,
                                xsd__string &stateInfo);

int vlt__GetComponentXML(xsd__string sessionID, xsd__string componentName,
                         xsd__base64Binary *componentXML);

int vlt__GetComponentXMLZipped(xsd__string sessionID, xsd__string componentName,
                               xsd__base64Binary *componentXML);

int vlt__GetComponentTopLevelXML(xsd__string sessionID, xsd__string componentName,
                                 int componentVersion, xsd__base64Binary *componentXML);

int vlt__GetComponentTopLevelXMLZipped(xsd__string sessionID, xsd__string componentName,
                                       int componentVersion, xsd__base64Binary *componentXML);

int vlt__GetComponentVersion(xsd__string sessionID, xsd__string componentName, int componentVersion,
                             struct vlt__GetComponentVersionResponse &result);

int vlt__GetComponentVersionZipped(xsd__string sessionID, xsd__string componentName,
                                   int componentVersion,
                                   struct vlt__GetComponentVersionResponse &result);

int vlt__GetComponentVersions(xsd__string sessionID, xsd__string componentName, IntArray *versions);

int vlt__GetComponentVersionsInfo(xsd__string sessionID, xsd__string componentName,
                                  int componentVersion, int flags,
                                  xsd__base64Binary *compVersionInfo);

int vlt__SetComponentVersionsInfo(xsd__string sessionID, xsd__string componentName,
                                  int componentVersion, int flags,
                                  xsd__base64Binary *compVersionInfo,
                                  struct vlt__EmptyResponse &result);

// ---------------------------------------------------------------------------------------------
// Component database: registration, data objects, listings and calculable properties
// ---------------------------------------------------------------------------------------------

int vlt__RegisterComponent(xsd__string sessionID, xsd__string folder,
                           xsd__base64Binary *componentXML, xsd__string &newComponentGUID);

int vlt__RegisterComponentZipped(xsd__string sessionID, xsd__string folder,
                                 xsd__base64Binary *componentXML, xsd__string &newComponentGUID);

int vlt__RegisterComponentZipped2(xsd__string sessionID, xsd__string folder,
                                  xsd__base64Binary *componentXML,
                                  NameValuePairArray *serverReturns);

int vlt__UnRegisterComponent(xsd__string sessionID, xsd__string fullComponentPath,
                             struct vlt__EmptyResponse &result);

int vlt__GetLastModifiedStamp(xsd__string sessionID, xsd__string category, xsd__int &lastModified);

int vlt__GetDataObject(xsd__string sessionID, xsd__string name, xsd__base64Binary *objectXML);

int vlt__SaveDataObject(xsd__string sessionID, xsd__string name, xsd__base64Binary *objectXML,
                        struct vlt__EmptyResponse &result);

int vlt__DoesDataObjectExist(xsd__string sessionID, xsd__string name, xsd__int &exists);

int vlt__GetComponentNames(xsd__string sessionID, xsd__string folder, StringArray *componentNames);

int vlt__GetProtocolNames(xsd__string sessionID, xsd__string folder, int flags,
                          StringArray *protocolNames);

int vlt__GetFolderNames(xsd__string sessionID, xsd__string folder, StringArray *folderNames);

int vlt__GetXMLDBFolderContents(xsd__string sessionID, xsd__string folder, int flags,
                                xsd__string &folderContents);

int vlt__GetUserNames(xsd__string sessionID, StringArray *userNames);

int vlt__FindComponentPath(xsd__string sessionID, xsd__string componentName, xsd__string &fullPath);

int vlt__GetCalculableProperties(xsd__string sessionID, StringArray *calcProperties);

int vlt__FindComponentsForCalculableProperty(xsd__string sessionID, xsd__string propertyName,
                                             StringArray *componentNames);

int vlt__GetCalculablePropertiesByCategory(xsd__string sessionID,
                                           NameValuePairArray *calculabesByCategory);

// ---------------------------------------------------------------------------------------------
// Component database: component information, user folders, validation, icons and packages
// ---------------------------------------------------------------------------------------------

int vlt__GetComponentInfo(xsd__string sessionID, xsd__string componentName,
                          struct vlt__GetComponentInfoResponse &result);

int vlt__FindParameterInfo2(xsd__string sessionID, xsd__string componentName,
                            xsd__string parameterName, int flags,
                            struct vlt__FindParameterInfoResponse2 &result);

int vlt__GetComponentInfo2(xsd__string sessionID, xsd__string componentName, int flags,
                           struct vlt__GetComponentInfoResponse2 &result);

int vlt__GetUserFolder(xsd__string sessionID, int flags, xsd__base64Binary *userDB);

int vlt__SetUserFolder(xsd__string sessionID, int flags, xsd__base64Binary *userDB,
                       struct vlt__EmptyResponse &result);

int vlt__ValidateParameters(xsd__string sessionID, xsd__string componentName,
                            xsd__base64Binary *validationState,
                            NameValuePairArray *parameterValues,
                            struct vlt__ValidateParametersResponse &result);

// Every service answers this one on its own endpoint.
int vlt__GetHWAddress(xsd__string sessionID, xsd__string &hwAddress);

int vlt__GetIcons(xsd__string sessionID, int flags, StringArray *icons);

int vlt__RegisterPackageComponent(xsd__string sessionID, xsd__string folder, xsd__string pkgName,
                                  xsd__base64Binary *componentXML, int flags,
                                  xsd__string &componentGUID);

int vlt__UnregisterPackageComponent(xsd__string sessionID, xsd__string folder, xsd__string pkgName,
                                    int flags, struct vlt__EmptyResponse &result);

int vlt__CreatePackageFolder(xsd__string sessionID, xsd__string folder, xsd__string pkgName,
                             int flags, struct vlt__EmptyResponse &result);

int vlt__UploadComponentToRemoteQNServer(xsd__string sessionID, xsd__string componentName,
                                         xsd__string targetHost, xsd__string targetFilePath,
                                         NameValuePairArray *headerValues, int flags,
                                         struct vlt__EmptyResponse &result);

int vlt__CanReadComponent(xsd__string sessionID, xsd__string componentName, int flags,
                          xsd__boolean &canRead);

// ---------------------------------------------------------------------------------------------
// SQL data sources
// ---------------------------------------------------------------------------------------------

int vlt__GetDSNS(xsd__string sessionID, struct vlt__GetDSNSResponse &result);

int vlt__GetTables(xsd__string sessionID, vlt__SQLInfo *userInfo, xsd__string owner,
                   xsd__string type, struct vlt__GetTablesResponse &result);

int vlt__GetTablesColumns(xsd__string sessionID, vlt__SQLInfo *userInfo, xsd__string tableName,
                          xsd__string tableOwner, struct vlt__GetTablesColumnsResponse &result);

int vlt__TestQuery(xsd__string sessionID, vlt__SQLInfo *userInfo, xsd__string initialSql,
                   xsd__string sql, int maxRows, xsd__base64Binary *resultPropertyList);

int vlt__TestLogin(xsd__string sessionID, vlt__SQLInfo *userInfo, xsd__boolean &result);

// The answer is the record element "vlt:SQLLoginResult" itself.
int vlt__TestLogin2(xsd__string sessionID, vlt__SQLInfo *userInfo, vlt__SQLLoginResult &result);
