// Every declared operation writes its request byte for byte as the table in tests/data says: one
// row per operation, the operation's name, a tab, and the content of "SOAP-ENV:Body".
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "EchoService.h"
#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

using Call = std::function<int(soap*)>;

// One parameter pair "p" = ["1"], as the runner's launch requests carry them.
struct OnePair {
    explicit OnePair(soap* s) {
        values.soap_default(s);
        values.__ptr = &value;
        values.__size = 1;
        pair.soap_default(s);
        pair.name = text("p");
        pair.values = &values;
        array.soap_default(s);
        array.__ptr = &pair;
        array.__size = 1;
    }
    char* value = text("1");
    StringArray values;
    vlt__NameValuePair pair;
    NameValuePairArray array;
};

// A byte block over the given bytes.
struct Bytes {
    Bytes(soap* s, const char* bytes) {
        block.soap_default(s);
        block.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes));
        block.__size = static_cast<int>(std::strlen(bytes));
    }
    xsd__base64Binary block;
};

// The data source of the SQL operations.
struct SqlLogin {
    explicit SqlLogin(soap* s) {
        info.soap_default(s);
        info.dsn = text("dsn1");
        info.userName = text("u");
        info.password = text("p");
    }
    vlt__SQLInfo info;
};

// One text item.
struct OneText {
    OneText(soap* s, const char* item) : value(text(item)) {
        array.soap_default(s);
        array.__ptr = &value;
        array.__size = 1;
    }
    char* value;
    StringArray array;
};

// The arguments are fixed per operation: texts short and telling, numbers distinct, null where a
// caller may leave a member out.
std::map<std::string, Call> calls() {
    std::map<std::string, Call> table;
    table["Login"] = [](soap* s) {
        char* sessionID = nullptr;
        return soap_call_vlt__Login(s, nullptr, "", text("u"), text("p"), text("{qn4} Cadence"), text("20.1.0.2208"),
                                    nullptr, sessionID);
    };
    table["GetValidSessionID2"] = [](soap* s) {
        char* word = text("SetActiveAdmin");
        StringArray flags;
        flags.soap_default(s);
        flags.__ptr = &word;
        flags.__size = 1;
        NameValuePairArray response;
        return soap_call_vlt__GetValidSessionID2(s, nullptr, "", text("s"), text("{qn4} Cadence"), text("20.1"),
                                                 text("m"), &flags, response);
    };
    table["GetEndpoint"] = [](soap* s) {
        char* url = nullptr;
        return soap_call_vlt__GetEndpoint(s, nullptr, "", text("RUNNERENDPOINT"), url);
    };
    table["GetEndpoint2"] = [](soap* s) {
        char* url = nullptr;
        return soap_call_vlt__GetEndpoint2(s, nullptr, "", text("s"), text("FILEENDPOINT"), 3, url);
    };
    table["GetConfigurationSettings"] = [](soap* s) {
        NameValuePairArray settings;
        return soap_call_vlt__GetConfigurationSettings(s, nullptr, "", settings);
    };
    table["GetAllJobs"] = [](soap* s) {
        JobArray jobs;
        return soap_call_vlt__GetAllJobs(s, nullptr, "", text("s"), text("{qn4} Quillon"), 5, jobs);
    };
    table["GetAllJobsWithDetails"] = [](soap* s) {
        Base64BinaryArray jobs;
        return soap_call_vlt__GetAllJobsWithDetails(s, nullptr, "", text("s"), text("{qn4} Quillon"), 6, jobs);
    };
    table["GetServerConfig"] = [](soap* s) {
        vlt__ServerConfigResponse result;
        return soap_call_vlt__GetServerConfig(s, nullptr, "", text("s"), 0, result);
    };
    table["GetMessages"] = [](soap* s) {
        StringArray messages;
        return soap_call_vlt__GetMessages(s, nullptr, "", text("s"), messages);
    };
    table["CheckQuillonClientVersion"] = [](soap* s) {
        vlt__CheckQuillonClientVersionResponse result;
        return soap_call_vlt__CheckQuillonClientVersion(s, nullptr, "", text("20.1.0.2208"), result);
    };
    table["CheckClientTypeCompatibility"] = [](soap* s) {
        vlt__CheckQuillonClientVersionResponse result;
        return soap_call_vlt__CheckClientTypeCompatibility(s, nullptr, "", text("Cadence"), text("20.1"), 7, result);
    };
    table["GetPackageNameMap"] = [](soap* s) {
        NameValuePairArray map;
        return soap_call_vlt__GetPackageNameMap(s, nullptr, "", text("s"), map);
    };
    table["GetRolesMap"] = [](soap* s) {
        NameValuePairArray map;
        return soap_call_vlt__GetRolesMap(s, nullptr, "", 0, map);
    };
    table["GetUserRoles"] = [](soap* s) {
        StringArray roles;
        return soap_call_vlt__GetUserRoles(s, nullptr, "", text("s"), 0, roles);
    };
    table["ListMethods"] = [](soap* s) {
        char* methods = nullptr;
        return soap_call_vlt__ListMethods(s, nullptr, "", text("s"), methods);
    };
    table["GetVeltraneRoot"] = [](soap* s) {
        char* root = nullptr;
        return soap_call_vlt__GetVeltraneRoot(s, nullptr, "", text("s"), root);
    };
    table["GetFolderContents"] = [](soap* s) {
        FileDataArray contents;
        return soap_call_vlt__GetFolderContents(s, nullptr, "", text("s"), text("data/in"), contents);
    };
    table["DoesFileExist"] = [](soap* s) {
        bool result = false;
        return soap_call_vlt__DoesFileExist(s, nullptr, "", text("s"), text("data/a.txt"), result);
    };
    table["SanitizePath"] = [](soap* s) {
        char* path = nullptr;
        return soap_call_vlt__SanitizePath(s, nullptr, "", text("s"), text("data\\..\\a"), 0, path);
    };
    table["GetFileInfo"] = [](soap* s) {
        int type = 0;
        return soap_call_vlt__GetFileInfo(s, nullptr, "", text("s"), text("data/a.txt"), type);
    };
    table["DeleteFile"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__DeleteFile(s, nullptr, "", text("s"), text("data/a.txt"), result);
    };
    table["CreateDirectory"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreateDirectory(s, nullptr, "", text("s"), text("data/new"), result);
    };
    table["CreateFile"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreateFile(s, nullptr, "", text("s"), text("data/b.txt"), result);
    };
    table["MoveFile"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__MoveFile(s, nullptr, "", text("s"), text("data/a.txt"), text("data/c.txt"), result);
    };
    table["CopyFile"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CopyFile(s, nullptr, "", text("s"), text("data/a.txt"), text("data/d.txt"), result);
    };
    table["GetShortcuts"] = [](soap* s) {
        StringArray shortcuts;
        return soap_call_vlt__GetShortcuts(s, nullptr, "", text("s"), shortcuts);
    };
    table["FindRelativeDataPath"] = [](soap* s) {
        char* path = nullptr;
        return soap_call_vlt__FindRelativeDataPath(s, nullptr, "", text("s"), text("in/a.txt"), path);
    };
    table["FindAbsoluteDataPath"] = [](soap* s) {
        char* path = nullptr;
        return soap_call_vlt__FindAbsoluteDataPath(s, nullptr, "", text("s"), text("C:\\data\\in\\a.txt"), path);
    };
    table["UploadFile"] = [](soap* s) {
        unsigned char bytes[] = {'h', 'i', '!'};
        xsd__base64Binary data;
        data.soap_default(s);
        data.__ptr = bytes;
        data.__size = 3;
        vlt__EmptyResponse result;
        return soap_call_vlt__UploadFile(s, nullptr, "", text("s"), text("data/e.txt"), &data, true, result);
    };
    table["UploadFileZipped"] = [](soap* s) {
        unsigned char bytes[] = {0x78, 0x9c, 0x03, 0x00};
        xsd__base64Binary data;
        data.soap_default(s);
        data.__ptr = bytes;
        data.__size = 4;
        vlt__EmptyResponse result;
        return soap_call_vlt__UploadFileZipped(s, nullptr, "", text("s"), text("data/e.txt"), &data, false, result);
    };
    table["DownloadFile"] = [](soap* s) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadFile(s, nullptr, "", text("s"), text("data/a.txt"), data);
    };
    table["DownloadFileZipped"] = [](soap* s) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadFileZipped(s, nullptr, "", text("s"), text("data/a.txt"), data);
    };
    table["DownloadPartialFile"] = [](soap* s) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadPartialFile(s, nullptr, "", text("s"), text("log.txt"), text("j1"),
                                                  5000000000LL, data);
    };
    table["DownloadPartialFileZipped"] = [](soap* s) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadPartialFileZipped(s, nullptr, "", text("s"),
                                                        text("DebugInformation/VeltraneConsoleFile.console"),
                                                        text("j1"), 1024, data);
    };
    table["LaunchProtocol"] = [](soap* s) {
        OnePair parameters(s);
        char* jobID = nullptr;
        return soap_call_vlt__LaunchProtocol(s, nullptr, "", text("s"), text("/Protocols/P"), &parameters.array, jobID);
    };
    table["LaunchBlockingJob"] = [](soap* s) {
        OnePair parameters(s);
        vlt__LaunchBlockingJobResponse result;
        return soap_call_vlt__LaunchBlockingJob(s, nullptr, "", text("s"), text("/Protocols/P"), &parameters.array,
                                                60000, ReleaseJobUponCompletion | ContinueJobAfterTimeout, result);
    };
    table["CreateJob"] = [](soap* s) {
        char* jobID = nullptr;
        return soap_call_vlt__CreateJob(s, nullptr, "", text("s"), jobID);
    };
    table["ClearJob"] = [](soap* s) {
        int success = 0;
        return soap_call_vlt__ClearJob(s, nullptr, "", text("s"), text("j1"), nullptr, success);
    };
    table["IsValidJob"] = [](soap* s) {
        bool valid = false;
        return soap_call_vlt__IsValidJob(s, nullptr, "", text("s"), text("j1"), valid);
    };
    table["LaunchJobFromXML"] = [](soap* s) {
        Bytes protocol(s, "<p/>");
        Bytes global(s, "<g/>");
        char* jobID = nullptr;
        return soap_call_vlt__LaunchJobFromXML(s, nullptr, "", text("s"), text("hint"), &protocol.block,
                                               &global.block, jobID);
    };
    table["LaunchJob"] = [](soap* s) {
        OnePair parameters(s);
        char* jobID = nullptr;
        return soap_call_vlt__LaunchJob(s, nullptr, "", text("s"), nullptr, text("/Protocols/P"), &parameters.array,
                                        jobID);
    };
    table["ReleasePools"] = [](soap* s) {
        OneText pools(s, "pool1");
        int response = 0;
        return soap_call_vlt__ReleasePools(s, nullptr, "", text("s"), &pools.array, response);
    };
    table["SetJobStatus"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__SetJobStatus(s, nullptr, "", text("s"), text("j1"), 13, result);
    };
    table["StopJob"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__StopJob(s, nullptr, "", text("s"), text("j1"), result);
    };
    table["GetJobStatus"] = [](soap* s) {
        int status = 0;
        return soap_call_vlt__GetJobStatus(s, nullptr, "", text("s"), text("j1"), status);
    };
    table["GetJobStatistics"] = [](soap* s) {
        vlt__GetJobStatisticsResponse result;
        return soap_call_vlt__GetJobStatistics(s, nullptr, "", text("s"), text("j1"), text("h"), result);
    };
    table["GetJobStatistics2"] = [](soap* s) {
        xsd__base64Binary stats;
        return soap_call_vlt__GetJobStatistics2(s, nullptr, "", text("s"), text("j1"), text("h"), 1, stats);
    };
    table["GetJobErrors"] = [](soap* s) {
        vlt__GetJobErrorsResponse result;
        return soap_call_vlt__GetJobErrors(s, nullptr, "", text("s"), text("j1"), result);
    };
    table["GetJobInfo"] = [](soap* s) {
        vlt__GetJobInfoResponse result;
        return soap_call_vlt__GetJobInfo(s, nullptr, "", text("s"), text("j1"), result);
    };
    table["GetBasicJobInfo"] = [](soap* s) {
        vlt__GetJobInfoResponse result;
        return soap_call_vlt__GetBasicJobInfo(s, nullptr, "", text("s"), text("j1"), result);
    };
    table["GetJobInfoEx"] = [](soap* s) {
        OneText description(s, "Status");
        xsd__base64Binary info;
        return soap_call_vlt__GetJobInfoEx(s, nullptr, "", text("s"), text("j1"), &description.array, info);
    };
    table["GetJobInfoExForJobList"] = [](soap* s) {
        OneText jobs(s, "j1");
        OneText description(s, "Status");
        Base64BinaryArray infos;
        return soap_call_vlt__GetJobInfoExForJobList(s, nullptr, "", text("s"), &jobs.array, &description.array,
                                                     infos);
    };
    table["GetJobResults"] = [](soap* s) {
        NameValuePairArray results;
        return soap_call_vlt__GetJobResults(s, nullptr, "", text("s"), text("j1"), results);
    };
    table["GetJobResults2"] = [](soap* s) {
        NameValuePairArray results;
        return soap_call_vlt__GetJobResults2(s, nullptr, "", text("s"), text("j1"), 2, results);
    };
    table["GetCheckpointStatus"] = [](soap* s) {
        vlt__GetCheckpointStatusResponse result;
        return soap_call_vlt__GetCheckpointStatus(s, nullptr, "", text("s"), text("j1"), 0, result);
    };
    table["GetCheckpointProps"] = [](soap* s) {
        OneText ids(s, "cp1");
        vlt__GetCheckpointPropsResponse result;
        return soap_call_vlt__GetCheckpointProps(s, nullptr, "", text("s"), text("j1"), &ids.array, 0, result);
    };
    table["ReleaseJob"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__ReleaseJob(s, nullptr, "", text("s"), text("j1"), result);
    };
    table["ReleaseJobLater"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__ReleaseJobLater(s, nullptr, "", text("s"), text("j1"), 30, result);
    };
    table["GetProcessData"] = [](soap* s) {
        int pid = 4242;
        IntArray pids;
        pids.soap_default(s);
        pids.__ptr = &pid;
        pids.__size = 1;
        xsd__base64Binary props;
        return soap_call_vlt__GetProcessData(s, nullptr, "", text("s"), &pids, 0, props);
    };
    table["CopyFileToServer"] = [](soap* s) {
        Bytes file(s, "abc");
        vlt__EmptyResponse result;
        return soap_call_vlt__CopyFileToServer(s, nullptr, "", text("s"), &file.block, text("d/a"), result);
    };
    table["CopyFileToServerZipped"] = [](soap* s) {
        Bytes file(s, "zz");
        vlt__EmptyResponse result;
        return soap_call_vlt__CopyFileToServerZipped(s, nullptr, "", text("s"), &file.block, text("d/a"), result);
    };
    table["CopyFileToClient"] = [](soap* s) {
        xsd__base64Binary file;
        return soap_call_vlt__CopyFileToClient(s, nullptr, "", text("s"), text("d/a"), file);
    };
    table["CopyFileToClientZipped"] = [](soap* s) {
        xsd__base64Binary file;
        return soap_call_vlt__CopyFileToClientZipped(s, nullptr, "", text("s"), text("d/a"), file);
    };
    table["SetJobSharing"] = [](soap* s) {
        Bytes sharing(s, "<s/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SetJobSharing(s, nullptr, "", text("s"), text("j1"), 1, &sharing.block, result);
    };
    table["GetJobSharing"] = [](soap* s) {
        xsd__base64Binary sharing;
        return soap_call_vlt__GetJobSharing(s, nullptr, "", text("s"), text("j1"), 1, sharing);
    };
    table["GetJobData"] = [](soap* s) {
        xsd__base64Binary message;
        return soap_call_vlt__GetJobData(s, nullptr, "", text("s"), text("j1"), text("xml"), message);
    };
    table["PutJobData"] = [](soap* s) {
        Bytes message(s, "<m/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__PutJobData(s, nullptr, "", text("s"), text("j1"), text("xml"), &message.block, result);
    };
    table["LogJob"] = [](soap* s) {
        OnePair items(s);
        vlt__EmptyResponse result;
        return soap_call_vlt__LogJob(s, nullptr, "", text("s"), &items.array, result);
    };
    table["GetLocalJobs"] = [](soap* s) {
        AdminJobDescriptorArray jobs;
        return soap_call_vlt__GetLocalJobs(s, nullptr, "", text("s"), jobs);
    };
    table["CreateFolder"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreateFolder(s, nullptr, "", text("s"), text("/Protocols/New"), result);
    };
    table["DeleteFolder"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__DeleteFolder(s, nullptr, "", text("s"), text("/Protocols/Old"), false, result);
    };
    table["MoveFolder"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__MoveFolder(s, nullptr, "", text("s"), text("/A"), text("/B"), result);
    };
    table["MoveComponent"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__MoveComponent(s, nullptr, "", text("s"), text("/A/c"), text("/B/c"), result);
    };
    table["GetFolderStateTree"] = [](soap* s) {
        xsd__base64Binary tree;
        return soap_call_vlt__GetFolderStateTree(s, nullptr, "", text("s"), text("/Protocols"), tree);
    };
    table["GetFolderStateTreeZipped"] = [](soap* s) {
        xsd__base64Binary tree;
        return soap_call_vlt__GetFolderStateTreeZipped(s, nullptr, "", text("s"), text("/Protocols"), tree);
    };
    table["GetComponentOwner"] = [](soap* s) {
        char* owner = nullptr;
        return soap_call_vlt__GetComponentOwner(s, nullptr, "", text("s"), text("/A/c"), owner);
    };
    table["GetComponentStateInfo"] = [](soap* s) {
        char* info = nullptr;
        return soap_call_vlt__GetComponentStateInfo(s, nullptr, "", text("s"), text("/A/c"), text("k"), info);
    };
    table["FindComponentStateInfo"] = [](soap* s) {
        char* info = nullptr;
        return soap_call_vlt__FindComponentStateInfo(s, nullptr, "", text("s"), text("c"), text("k"), info);
    };
    table["GetComponentXML"] = [](soap* s) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentXML(s, nullptr, "", text("s"), text("/A/c"), xml);
    };
    table["GetComponentXMLZipped"] = [](soap* s) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentXMLZipped(s, nullptr, "", text("s"), text("/A/c"), xml);
    };
    table["GetComponentTopLevelXML"] = [](soap* s) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentTopLevelXML(s, nullptr, "", text("s"), text("/A/c"), -1, xml);
    };
    table["GetComponentTopLevelXMLZipped"] = [](soap* s) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentTopLevelXMLZipped(s, nullptr, "", text("s"), text("/A/c"), 2, xml);
    };
    table["GetComponentVersion"] = [](soap* s) {
        vlt__GetComponentVersionResponse result;
        return soap_call_vlt__GetComponentVersion(s, nullptr, "", text("s"), text("/A/c"), 3, result);
    };
    table["GetComponentVersionZipped"] = [](soap* s) {
        vlt__GetComponentVersionResponse result;
        return soap_call_vlt__GetComponentVersionZipped(s, nullptr, "", text("s"), text("/A/c"), 4, result);
    };
    table["GetComponentVersions"] = [](soap* s) {
        IntArray versions;
        return soap_call_vlt__GetComponentVersions(s, nullptr, "", text("s"), text("/A/c"), versions);
    };
    table["GetComponentVersionsInfo"] = [](soap* s) {
        xsd__base64Binary info;
        return soap_call_vlt__GetComponentVersionsInfo(s, nullptr, "", text("s"), text("/A/c"), 5, 1, info);
    };
    table["SetComponentVersionsInfo"] = [](soap* s) {
        Bytes info(s, "<v/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SetComponentVersionsInfo(s, nullptr, "", text("s"), text("/A/c"), 5, 1, &info.block,
                                                       result);
    };
    table["RegisterComponent"] = [](soap* s) {
        Bytes xml(s, "<c/>");
        char* guid = nullptr;
        return soap_call_vlt__RegisterComponent(s, nullptr, "", text("s"), text("/A"), &xml.block, guid);
    };
    table["RegisterComponentZipped"] = [](soap* s) {
        Bytes xml(s, "zc");
        char* guid = nullptr;
        return soap_call_vlt__RegisterComponentZipped(s, nullptr, "", text("s"), text("/A"), &xml.block, guid);
    };
    table["RegisterComponentZipped2"] = [](soap* s) {
        Bytes xml(s, "zc2");
        NameValuePairArray returns;
        return soap_call_vlt__RegisterComponentZipped2(s, nullptr, "", text("s"), text("/A"), &xml.block, returns);
    };
    table["UnRegisterComponent"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__UnRegisterComponent(s, nullptr, "", text("s"), text("/A/c"), result);
    };
    table["GetLastModifiedStamp"] = [](soap* s) {
        int stamp = 0;
        return soap_call_vlt__GetLastModifiedStamp(s, nullptr, "", text("s"), text("Components"), stamp);
    };
    table["GetDataObject"] = [](soap* s) {
        xsd__base64Binary object;
        return soap_call_vlt__GetDataObject(s, nullptr, "", text("s"), text("obj"), object);
    };
    table["SaveDataObject"] = [](soap* s) {
        Bytes object(s, "<o/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SaveDataObject(s, nullptr, "", text("s"), text("obj"), &object.block, result);
    };
    table["DoesDataObjectExist"] = [](soap* s) {
        int exists = 0;
        return soap_call_vlt__DoesDataObjectExist(s, nullptr, "", text("s"), text("obj"), exists);
    };
    table["GetComponentNames"] = [](soap* s) {
        StringArray names;
        return soap_call_vlt__GetComponentNames(s, nullptr, "", text("s"), text("/A"), names);
    };
    table["GetProtocolNames"] = [](soap* s) {
        StringArray names;
        return soap_call_vlt__GetProtocolNames(s, nullptr, "", text("s"), text("/A"), 0, names);
    };
    table["GetFolderNames"] = [](soap* s) {
        StringArray names;
        return soap_call_vlt__GetFolderNames(s, nullptr, "", text("s"), text("/A"), names);
    };
    table["GetXMLDBFolderContents"] = [](soap* s) {
        char* contents = nullptr;
        return soap_call_vlt__GetXMLDBFolderContents(s, nullptr, "", text("s"), text("/A"), 1, contents);
    };
    table["GetUserNames"] = [](soap* s) {
        StringArray names;
        return soap_call_vlt__GetUserNames(s, nullptr, "", text("s"), names);
    };
    table["FindComponentPath"] = [](soap* s) {
        char* path = nullptr;
        return soap_call_vlt__FindComponentPath(s, nullptr, "", text("s"), text("c"), path);
    };
    table["GetCalculableProperties"] = [](soap* s) {
        StringArray names;
        return soap_call_vlt__GetCalculableProperties(s, nullptr, "", text("s"), names);
    };
    table["FindComponentsForCalculableProperty"] = [](soap* s) {
        StringArray names;
        return soap_call_vlt__FindComponentsForCalculableProperty(s, nullptr, "", text("s"), text("MW"), names);
    };
    table["GetCalculablePropertiesByCategory"] = [](soap* s) {
        NameValuePairArray byCategory;
        return soap_call_vlt__GetCalculablePropertiesByCategory(s, nullptr, "", text("s"), byCategory);
    };
    table["GetComponentInfo"] = [](soap* s) {
        vlt__GetComponentInfoResponse result;
        return soap_call_vlt__GetComponentInfo(s, nullptr, "", text("s"), text("/A/c"), result);
    };
    table["FindParameterInfo2"] = [](soap* s) {
        vlt__FindParameterInfoResponse2 result;
        return soap_call_vlt__FindParameterInfo2(s, nullptr, "", text("s"), text("c"), text("p1"), 0, result);
    };
    table["GetComponentInfo2"] = [](soap* s) {
        vlt__GetComponentInfoResponse2 result;
        return soap_call_vlt__GetComponentInfo2(s, nullptr, "", text("s"), text("/A/c"), 0, result);
    };
    table["GetUserFolder"] = [](soap* s) {
        xsd__base64Binary folder;
        return soap_call_vlt__GetUserFolder(s, nullptr, "", text("s"), 0, folder);
    };
    table["SetUserFolder"] = [](soap* s) {
        Bytes folder(s, "<u/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SetUserFolder(s, nullptr, "", text("s"), 0, &folder.block, result);
    };
    table["ValidateParameters"] = [](soap* s) {
        Bytes state(s, "st");
        OnePair values(s);
        vlt__ValidateParametersResponse result;
        return soap_call_vlt__ValidateParameters(s, nullptr, "", text("s"), text("/A/c"), &state.block,
                                                 &values.array, result);
    };
    table["GetHWAddress"] = [](soap* s) {
        char* address = nullptr;
        return soap_call_vlt__GetHWAddress(s, nullptr, "", text("s"), address);
    };
    table["GetIcons"] = [](soap* s) {
        StringArray icons;
        return soap_call_vlt__GetIcons(s, nullptr, "", text("s"), 1, icons);
    };
    table["RegisterPackageComponent"] = [](soap* s) {
        Bytes xml(s, "<c/>");
        char* guid = nullptr;
        return soap_call_vlt__RegisterPackageComponent(s, nullptr, "", text("s"), text("/A"), text("pkg"), &xml.block,
                                                       0, guid);
    };
    table["UnregisterPackageComponent"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__UnregisterPackageComponent(s, nullptr, "", text("s"), text("/A/c"), text("pkg"), 0,
                                                         result);
    };
    table["CreatePackageFolder"] = [](soap* s) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreatePackageFolder(s, nullptr, "", text("s"), text("/A/N"), text("pkg"), 0, result);
    };
    table["UploadComponentToRemoteQNServer"] = [](soap* s) {
        OnePair headers(s);
        vlt__EmptyResponse result;
        return soap_call_vlt__UploadComponentToRemoteQNServer(s, nullptr, "", text("s"), text("/A/c"), text("host2"),
                                                              text("/B/c"), &headers.array, 0, result);
    };
    table["CanReadComponent"] = [](soap* s) {
        bool canRead = false;
        return soap_call_vlt__CanReadComponent(s, nullptr, "", text("s"), text("/A/c"), 0, canRead);
    };
    table["GetDSNS"] = [](soap* s) {
        vlt__GetDSNSResponse result;
        return soap_call_vlt__GetDSNS(s, nullptr, "", text("s"), result);
    };
    table["GetTables"] = [](soap* s) {
        SqlLogin login(s);
        vlt__GetTablesResponse result;
        return soap_call_vlt__GetTables(s, nullptr, "", text("s"), &login.info, text("dbo"), text("TABLE"), result);
    };
    table["GetTablesColumns"] = [](soap* s) {
        SqlLogin login(s);
        vlt__GetTablesColumnsResponse result;
        return soap_call_vlt__GetTablesColumns(s, nullptr, "", text("s"), &login.info, text("t1"), text("dbo"),
                                               result);
    };
    table["TestQuery"] = [](soap* s) {
        SqlLogin login(s);
        xsd__base64Binary rows;
        return soap_call_vlt__TestQuery(s, nullptr, "", text("s"), &login.info, nullptr, text("select 1"), 10, rows);
    };
    table["TestLogin"] = [](soap* s) {
        SqlLogin login(s);
        bool result = false;
        return soap_call_vlt__TestLogin(s, nullptr, "", text("s"), &login.info, result);
    };
    table["TestLogin2"] = [](soap* s) {
        SqlLogin login(s);
        vlt__SQLLoginResult result;
        return soap_call_vlt__TestLogin2(s, nullptr, "", text("s"), &login.info, result);
    };
    return table;
}

std::map<std::string, std::string> goldenRows() {
    std::map<std::string, std::string> rows;
    std::ifstream file(FARWIRE2_TEST_DATA "/GoldenRequests.txt");
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) {
            continue;
        }
        rows[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return rows;
}

class GoldenRequestTest : public MessageFixture {};

TEST_F(GoldenRequestTest, EveryOperationWritesItsRowByteForByte) {
    const auto rows = goldenRows();
    const auto table = calls();
    ASSERT_EQ(rows.size(), table.size()) << "one row per declared operation";
    for (const auto& [name, call] : table) {
        SCOPED_TRACE(name);
        transport.reply("");  // the reply does not matter here
        call(&context);
        const auto row = rows.find(name);
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(transport.sentSoapBody(), row->second);
        soap_destroy(&context);
        soap_end(&context);
    }
}

// The server skeleton reads every golden request back into the arguments the stub was given: its
// operation, writing them again as the stub does, writes the same bytes.
TEST_F(GoldenRequestTest, TheSkeletonReadsEveryRequestBackEqual) {
    const auto rows = goldenRows();
    for (const auto& [name, call] : calls()) {
        SCOPED_TRACE(name);
        transport.reply("");
        call(&context);
        soap_destroy(&context);
        soap_end(&context);

        struct soap server;
        Farwire2::prepareMessageContext(&server);
        std::istringstream request(transport.sent());
        std::ostringstream reply;
        server.is = &request;
        server.os = &reply;
        farwire2test::lastEcho().clear();
        EXPECT_EQ(soap_serve(&server), SOAP_OK);
        EXPECT_EQ(farwire2test::lastEcho(), rows.at(name));
        soap_destroy(&server);
        soap_end(&server);
    }
}

}  // namespace
}  // namespace Farwire2Test

std::string& farwire2test::lastEcho() {
    static std::string echoed;
    return echoed;
}
