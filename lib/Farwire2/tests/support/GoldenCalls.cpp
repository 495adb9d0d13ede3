// The stub call of every declared operation, with the fixed arguments of the golden-request table.
#include "GoldenCalls.h"

#include <cstring>

#include "StubTexts.h"
#include "soapH.h"

namespace Farwire2Test {
namespace {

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

}  // namespace

// The arguments are fixed per operation: texts short and telling, numbers distinct, null where a
// caller may leave a member out.
std::map<std::string, GoldenCall> goldenCalls() {
    std::map<std::string, GoldenCall> table;
    table["Login"] = [](soap* s, const char* endpoint) {
        char* sessionID = nullptr;
        return soap_call_vlt__Login(s, endpoint, "", text("u"), text("p"), text("{qn4} Cadence"), text("20.1.0.2208"),
                                    nullptr, sessionID);
    };
    table["GetValidSessionID2"] = [](soap* s, const char* endpoint) {
        char* word = text("SetActiveAdmin");
        StringArray flags;
        flags.soap_default(s);
        flags.__ptr = &word;
        flags.__size = 1;
        NameValuePairArray response;
        return soap_call_vlt__GetValidSessionID2(s, endpoint, "", text("s"), text("{qn4} Cadence"), text("20.1"),
                                                 text("m"), &flags, &response);
    };
    table["GetEndpoint"] = [](soap* s, const char* endpoint) {
        char* url = nullptr;
        return soap_call_vlt__GetEndpoint(s, endpoint, "", text("RUNNERENDPOINT"), url);
    };
    table["GetEndpoint2"] = [](soap* s, const char* endpoint) {
        char* url = nullptr;
        return soap_call_vlt__GetEndpoint2(s, endpoint, "", text("s"), text("FILEENDPOINT"), 3, url);
    };
    table["GetConfigurationSettings"] = [](soap* s, const char* endpoint) {
        NameValuePairArray settings;
        return soap_call_vlt__GetConfigurationSettings(s, endpoint, "", &settings);
    };
    table["GetAllJobs"] = [](soap* s, const char* endpoint) {
        JobArray jobs;
        return soap_call_vlt__GetAllJobs(s, endpoint, "", text("s"), text("{qn4} Quillon"), 5, &jobs);
    };
    table["GetAllJobsWithDetails"] = [](soap* s, const char* endpoint) {
        Base64BinaryArray jobs;
        return soap_call_vlt__GetAllJobsWithDetails(s, endpoint, "", text("s"), text("{qn4} Quillon"), 6, &jobs);
    };
    table["GetServerConfig"] = [](soap* s, const char* endpoint) {
        vlt__ServerConfigResponse result;
        return soap_call_vlt__GetServerConfig(s, endpoint, "", text("s"), 0, result);
    };
    table["GetMessages"] = [](soap* s, const char* endpoint) {
        StringArray messages;
        return soap_call_vlt__GetMessages(s, endpoint, "", text("s"), &messages);
    };
    table["CheckQuillonClientVersion"] = [](soap* s, const char* endpoint) {
        vlt__CheckQuillonClientVersionResponse result;
        return soap_call_vlt__CheckQuillonClientVersion(s, endpoint, "", text("20.1.0.2208"), result);
    };
    table["CheckClientTypeCompatibility"] = [](soap* s, const char* endpoint) {
        vlt__CheckQuillonClientVersionResponse result;
        return soap_call_vlt__CheckClientTypeCompatibility(s, endpoint, "", text("Cadence"), text("20.1"), 7, result);
    };
    table["GetPackageNameMap"] = [](soap* s, const char* endpoint) {
        NameValuePairArray map;
        return soap_call_vlt__GetPackageNameMap(s, endpoint, "", text("s"), &map);
    };
    table["GetRolesMap"] = [](soap* s, const char* endpoint) {
        NameValuePairArray map;
        return soap_call_vlt__GetRolesMap(s, endpoint, "", 0, &map);
    };
    table["GetUserRoles"] = [](soap* s, const char* endpoint) {
        StringArray roles;
        return soap_call_vlt__GetUserRoles(s, endpoint, "", text("s"), 0, &roles);
    };
    table["ListMethods"] = [](soap* s, const char* endpoint) {
        char* methods = nullptr;
        return soap_call_vlt__ListMethods(s, endpoint, "", text("s"), methods);
    };
    table["GetVeltraneRoot"] = [](soap* s, const char* endpoint) {
        char* root = nullptr;
        return soap_call_vlt__GetVeltraneRoot(s, endpoint, "", text("s"), root);
    };
    table["GetFolderContents"] = [](soap* s, const char* endpoint) {
        FileDataArray contents;
        return soap_call_vlt__GetFolderContents(s, endpoint, "", text("s"), text("data/in"), &contents);
    };
    table["DoesFileExist"] = [](soap* s, const char* endpoint) {
        bool result = false;
        return soap_call_vlt__DoesFileExist(s, endpoint, "", text("s"), text("data/a.txt"), result);
    };
    table["SanitizePath"] = [](soap* s, const char* endpoint) {
        char* path = nullptr;
        return soap_call_vlt__SanitizePath(s, endpoint, "", text("s"), text("data\\..\\a"), 0, path);
    };
    table["GetFileInfo"] = [](soap* s, const char* endpoint) {
        int type = 0;
        return soap_call_vlt__GetFileInfo(s, endpoint, "", text("s"), text("data/a.txt"), type);
    };
    table["DeleteFile"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__DeleteFile(s, endpoint, "", text("s"), text("data/a.txt"), result);
    };
    table["CreateDirectory"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreateDirectory(s, endpoint, "", text("s"), text("data/new"), result);
    };
    table["CreateFile"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreateFile(s, endpoint, "", text("s"), text("data/b.txt"), result);
    };
    table["MoveFile"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__MoveFile(s, endpoint, "", text("s"), text("data/a.txt"), text("data/c.txt"), result);
    };
    table["CopyFile"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CopyFile(s, endpoint, "", text("s"), text("data/a.txt"), text("data/d.txt"), result);
    };
    table["GetShortcuts"] = [](soap* s, const char* endpoint) {
        StringArray shortcuts;
        return soap_call_vlt__GetShortcuts(s, endpoint, "", text("s"), &shortcuts);
    };
    table["FindRelativeDataPath"] = [](soap* s, const char* endpoint) {
        char* path = nullptr;
        return soap_call_vlt__FindRelativeDataPath(s, endpoint, "", text("s"), text("in/a.txt"), path);
    };
    table["FindAbsoluteDataPath"] = [](soap* s, const char* endpoint) {
        char* path = nullptr;
        return soap_call_vlt__FindAbsoluteDataPath(s, endpoint, "", text("s"), text("C:\\data\\in\\a.txt"), path);
    };
    table["UploadFile"] = [](soap* s, const char* endpoint) {
        unsigned char bytes[] = {'h', 'i', '!'};
        xsd__base64Binary data;
        data.soap_default(s);
        data.__ptr = bytes;
        data.__size = 3;
        vlt__EmptyResponse result;
        return soap_call_vlt__UploadFile(s, endpoint, "", text("s"), text("data/e.txt"), &data, true, result);
    };
    table["UploadFileZipped"] = [](soap* s, const char* endpoint) {
        unsigned char bytes[] = {0x78, 0x9c, 0x03, 0x00};
        xsd__base64Binary data;
        data.soap_default(s);
        data.__ptr = bytes;
        data.__size = 4;
        vlt__EmptyResponse result;
        return soap_call_vlt__UploadFileZipped(s, endpoint, "", text("s"), text("data/e.txt"), &data, false, result);
    };
    table["DownloadFile"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadFile(s, endpoint, "", text("s"), text("data/a.txt"), &data);
    };
    table["DownloadFileZipped"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadFileZipped(s, endpoint, "", text("s"), text("data/a.txt"), &data);
    };
    table["DownloadPartialFile"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadPartialFile(s, endpoint, "", text("s"), text("log.txt"), text("j1"),
                                                  5000000000LL, &data);
    };
    table["DownloadPartialFileZipped"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary data;
        return soap_call_vlt__DownloadPartialFileZipped(s, endpoint, "", text("s"),
                                                        text("DebugInformation/VeltraneConsoleFile.console"),
                                                        text("j1"), 1024, &data);
    };
    table["LaunchProtocol"] = [](soap* s, const char* endpoint) {
        OnePair parameters(s);
        char* jobID = nullptr;
        return soap_call_vlt__LaunchProtocol(s, endpoint, "", text("s"), text("/Protocols/P"), &parameters.array, jobID);
    };
    table["LaunchBlockingJob"] = [](soap* s, const char* endpoint) {
        OnePair parameters(s);
        vlt__LaunchBlockingJobResponse result;
        return soap_call_vlt__LaunchBlockingJob(s, endpoint, "", text("s"), text("/Protocols/P"), &parameters.array,
                                                60000, ReleaseJobUponCompletion | ContinueJobAfterTimeout, result);
    };
    table["CreateJob"] = [](soap* s, const char* endpoint) {
        char* jobID = nullptr;
        return soap_call_vlt__CreateJob(s, endpoint, "", text("s"), jobID);
    };
    table["ClearJob"] = [](soap* s, const char* endpoint) {
        int success = 0;
        return soap_call_vlt__ClearJob(s, endpoint, "", text("s"), text("j1"), nullptr, success);
    };
    table["IsValidJob"] = [](soap* s, const char* endpoint) {
        bool valid = false;
        return soap_call_vlt__IsValidJob(s, endpoint, "", text("s"), text("j1"), valid);
    };
    table["LaunchJobFromXML"] = [](soap* s, const char* endpoint) {
        Bytes protocol(s, "<p/>");
        Bytes global(s, "<g/>");
        char* jobID = nullptr;
        return soap_call_vlt__LaunchJobFromXML(s, endpoint, "", text("s"), text("hint"), &protocol.block,
                                               &global.block, jobID);
    };
    table["LaunchJob"] = [](soap* s, const char* endpoint) {
        OnePair parameters(s);
        char* jobID = nullptr;
        return soap_call_vlt__LaunchJob(s, endpoint, "", text("s"), nullptr, text("/Protocols/P"), &parameters.array,
                                        jobID);
    };
    table["ReleasePools"] = [](soap* s, const char* endpoint) {
        OneText pools(s, "pool1");
        int response = 0;
        return soap_call_vlt__ReleasePools(s, endpoint, "", text("s"), &pools.array, response);
    };
    table["SetJobStatus"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__SetJobStatus(s, endpoint, "", text("s"), text("j1"), 13, result);
    };
    table["StopJob"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__StopJob(s, endpoint, "", text("s"), text("j1"), result);
    };
    table["GetJobStatus"] = [](soap* s, const char* endpoint) {
        int status = 0;
        return soap_call_vlt__GetJobStatus(s, endpoint, "", text("s"), text("j1"), status);
    };
    table["GetJobStatistics"] = [](soap* s, const char* endpoint) {
        vlt__GetJobStatisticsResponse result;
        return soap_call_vlt__GetJobStatistics(s, endpoint, "", text("s"), text("j1"), text("h"), result);
    };
    table["GetJobStatistics2"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary stats;
        return soap_call_vlt__GetJobStatistics2(s, endpoint, "", text("s"), text("j1"), text("h"), 1, &stats);
    };
    table["GetJobErrors"] = [](soap* s, const char* endpoint) {
        vlt__GetJobErrorsResponse result;
        return soap_call_vlt__GetJobErrors(s, endpoint, "", text("s"), text("j1"), result);
    };
    table["GetJobInfo"] = [](soap* s, const char* endpoint) {
        vlt__GetJobInfoResponse result;
        return soap_call_vlt__GetJobInfo(s, endpoint, "", text("s"), text("j1"), result);
    };
    table["GetBasicJobInfo"] = [](soap* s, const char* endpoint) {
        vlt__GetJobInfoResponse result;
        return soap_call_vlt__GetBasicJobInfo(s, endpoint, "", text("s"), text("j1"), result);
    };
    table["GetJobInfoEx"] = [](soap* s, const char* endpoint) {
        OneText description(s, "Status");
        xsd__base64Binary info;
        return soap_call_vlt__GetJobInfoEx(s, endpoint, "", text("s"), text("j1"), &description.array, &info);
    };
    table["GetJobInfoExForJobList"] = [](soap* s, const char* endpoint) {
        OneText jobs(s, "j1");
        OneText description(s, "Status");
        Base64BinaryArray infos;
        return soap_call_vlt__GetJobInfoExForJobList(s, endpoint, "", text("s"), &jobs.array, &description.array,
                                                     &infos);
    };
    table["GetJobResults"] = [](soap* s, const char* endpoint) {
        NameValuePairArray results;
        return soap_call_vlt__GetJobResults(s, endpoint, "", text("s"), text("j1"), &results);
    };
    table["GetJobResults2"] = [](soap* s, const char* endpoint) {
        NameValuePairArray results;
        return soap_call_vlt__GetJobResults2(s, endpoint, "", text("s"), text("j1"), 2, &results);
    };
    table["GetCheckpointStatus"] = [](soap* s, const char* endpoint) {
        vlt__GetCheckpointStatusResponse result;
        return soap_call_vlt__GetCheckpointStatus(s, endpoint, "", text("s"), text("j1"), 0, result);
    };
    table["GetCheckpointProps"] = [](soap* s, const char* endpoint) {
        OneText ids(s, "cp1");
        vlt__GetCheckpointPropsResponse result;
        return soap_call_vlt__GetCheckpointProps(s, endpoint, "", text("s"), text("j1"), &ids.array, 0, result);
    };
    table["ReleaseJob"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__ReleaseJob(s, endpoint, "", text("s"), text("j1"), result);
    };
    table["ReleaseJobLater"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__ReleaseJobLater(s, endpoint, "", text("s"), text("j1"), 30, result);
    };
    table["GetProcessData"] = [](soap* s, const char* endpoint) {
        int pid = 4242;
        IntArray pids;
        pids.soap_default(s);
        pids.__ptr = &pid;
        pids.__size = 1;
        xsd__base64Binary props;
        return soap_call_vlt__GetProcessData(s, endpoint, "", text("s"), &pids, 0, &props);
    };
    table["CopyFileToServer"] = [](soap* s, const char* endpoint) {
        Bytes file(s, "abc");
        vlt__EmptyResponse result;
        return soap_call_vlt__CopyFileToServer(s, endpoint, "", text("s"), &file.block, text("d/a"), result);
    };
    table["CopyFileToServerZipped"] = [](soap* s, const char* endpoint) {
        Bytes file(s, "zz");
        vlt__EmptyResponse result;
        return soap_call_vlt__CopyFileToServerZipped(s, endpoint, "", text("s"), &file.block, text("d/a"), result);
    };
    table["CopyFileToClient"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary file;
        return soap_call_vlt__CopyFileToClient(s, endpoint, "", text("s"), text("d/a"), &file);
    };
    table["CopyFileToClientZipped"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary file;
        return soap_call_vlt__CopyFileToClientZipped(s, endpoint, "", text("s"), text("d/a"), &file);
    };
    table["SetJobSharing"] = [](soap* s, const char* endpoint) {
        Bytes sharing(s, "<s/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SetJobSharing(s, endpoint, "", text("s"), text("j1"), 1, &sharing.block, result);
    };
    table["GetJobSharing"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary sharing;
        return soap_call_vlt__GetJobSharing(s, endpoint, "", text("s"), text("j1"), 1, &sharing);
    };
    table["GetJobData"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary message;
        return soap_call_vlt__GetJobData(s, endpoint, "", text("s"), text("j1"), text("xml"), &message);
    };
    table["PutJobData"] = [](soap* s, const char* endpoint) {
        Bytes message(s, "<m/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__PutJobData(s, endpoint, "", text("s"), text("j1"), text("xml"), &message.block, result);
    };
    table["LogJob"] = [](soap* s, const char* endpoint) {
        OnePair items(s);
        vlt__EmptyResponse result;
        return soap_call_vlt__LogJob(s, endpoint, "", text("s"), &items.array, result);
    };
    table["GetLocalJobs"] = [](soap* s, const char* endpoint) {
        AdminJobDescriptorArray jobs;
        return soap_call_vlt__GetLocalJobs(s, endpoint, "", text("s"), &jobs);
    };
    table["CreateFolder"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreateFolder(s, endpoint, "", text("s"), text("/Protocols/New"), result);
    };
    table["DeleteFolder"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__DeleteFolder(s, endpoint, "", text("s"), text("/Protocols/Old"), false, result);
    };
    table["MoveFolder"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__MoveFolder(s, endpoint, "", text("s"), text("/A"), text("/B"), result);
    };
    table["MoveComponent"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__MoveComponent(s, endpoint, "", text("s"), text("/A/c"), text("/B/c"), result);
    };
    table["GetFolderStateTree"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary tree;
        return soap_call_vlt__GetFolderStateTree(s, endpoint, "", text("s"), text("/Protocols"), &tree);
    };
    table["GetFolderStateTreeZipped"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary tree;
        return soap_call_vlt__GetFolderStateTreeZipped(s, endpoint, "", text("s"), text("/Protocols"), &tree);
    };
    table["GetComponentOwner"] = [](soap* s, const char* endpoint) {
        char* owner = nullptr;
        return soap_call_vlt__GetComponentOwner(s, endpoint, "", text("s"), text("/A/c"), owner);
    };
    table["GetComponentStateInfo"] = [](soap* s, const char* endpoint) {
        char* info = nullptr;
        return soap_call_vlt__GetComponentStateInfo(s, endpoint, "", text("s"), text("/A/c"), text("k"), info);
    };
    table["FindComponentStateInfo"] = [](soap* s, const char* endpoint) {
        char* info = nullptr;
        return soap_call_vlt__FindComponentStateInfo(s, endpoint, "", text("s"), text("c"), text("k"), info);
    };
    table["GetComponentXML"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentXML(s, endpoint, "", text("s"), text("/A/c"), &xml);
    };
    table["GetComponentXMLZipped"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentXMLZipped(s, endpoint, "", text("s"), text("/A/c"), &xml);
    };
    table["GetComponentTopLevelXML"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentTopLevelXML(s, endpoint, "", text("s"), text("/A/c"), -1, &xml);
    };
    table["GetComponentTopLevelXMLZipped"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary xml;
        return soap_call_vlt__GetComponentTopLevelXMLZipped(s, endpoint, "", text("s"), text("/A/c"), 2, &xml);
    };
    table["GetComponentVersion"] = [](soap* s, const char* endpoint) {
        vlt__GetComponentVersionResponse result;
        return soap_call_vlt__GetComponentVersion(s, endpoint, "", text("s"), text("/A/c"), 3, result);
    };
    table["GetComponentVersionZipped"] = [](soap* s, const char* endpoint) {
        vlt__GetComponentVersionResponse result;
        return soap_call_vlt__GetComponentVersionZipped(s, endpoint, "", text("s"), text("/A/c"), 4, result);
    };
    table["GetComponentVersions"] = [](soap* s, const char* endpoint) {
        IntArray versions;
        return soap_call_vlt__GetComponentVersions(s, endpoint, "", text("s"), text("/A/c"), &versions);
    };
    table["GetComponentVersionsInfo"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary info;
        return soap_call_vlt__GetComponentVersionsInfo(s, endpoint, "", text("s"), text("/A/c"), 5, 1, &info);
    };
    table["SetComponentVersionsInfo"] = [](soap* s, const char* endpoint) {
        Bytes info(s, "<v/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SetComponentVersionsInfo(s, endpoint, "", text("s"), text("/A/c"), 5, 1, &info.block,
                                                       result);
    };
    table["RegisterComponent"] = [](soap* s, const char* endpoint) {
        Bytes xml(s, "<c/>");
        char* guid = nullptr;
        return soap_call_vlt__RegisterComponent(s, endpoint, "", text("s"), text("/A"), &xml.block, guid);
    };
    table["RegisterComponentZipped"] = [](soap* s, const char* endpoint) {
        Bytes xml(s, "zc");
        char* guid = nullptr;
        return soap_call_vlt__RegisterComponentZipped(s, endpoint, "", text("s"), text("/A"), &xml.block, guid);
    };
    table["RegisterComponentZipped2"] = [](soap* s, const char* endpoint) {
        Bytes xml(s, "zc2");
        NameValuePairArray returns;
        return soap_call_vlt__RegisterComponentZipped2(s, endpoint, "", text("s"), text("/A"), &xml.block, &returns);
    };
    table["UnRegisterComponent"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__UnRegisterComponent(s, endpoint, "", text("s"), text("/A/c"), result);
    };
    table["GetLastModifiedStamp"] = [](soap* s, const char* endpoint) {
        int stamp = 0;
        return soap_call_vlt__GetLastModifiedStamp(s, endpoint, "", text("s"), text("Components"), stamp);
    };
    table["GetDataObject"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary object;
        return soap_call_vlt__GetDataObject(s, endpoint, "", text("s"), text("obj"), &object);
    };
    table["SaveDataObject"] = [](soap* s, const char* endpoint) {
        Bytes object(s, "<o/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SaveDataObject(s, endpoint, "", text("s"), text("obj"), &object.block, result);
    };
    table["DoesDataObjectExist"] = [](soap* s, const char* endpoint) {
        int exists = 0;
        return soap_call_vlt__DoesDataObjectExist(s, endpoint, "", text("s"), text("obj"), exists);
    };
    table["GetComponentNames"] = [](soap* s, const char* endpoint) {
        StringArray names;
        return soap_call_vlt__GetComponentNames(s, endpoint, "", text("s"), text("/A"), &names);
    };
    table["GetProtocolNames"] = [](soap* s, const char* endpoint) {
        StringArray names;
        return soap_call_vlt__GetProtocolNames(s, endpoint, "", text("s"), text("/A"), 0, &names);
    };
    table["GetFolderNames"] = [](soap* s, const char* endpoint) {
        StringArray names;
        return soap_call_vlt__GetFolderNames(s, endpoint, "", text("s"), text("/A"), &names);
    };
    table["GetXMLDBFolderContents"] = [](soap* s, const char* endpoint) {
        char* contents = nullptr;
        return soap_call_vlt__GetXMLDBFolderContents(s, endpoint, "", text("s"), text("/A"), 1, contents);
    };
    table["GetUserNames"] = [](soap* s, const char* endpoint) {
        StringArray names;
        return soap_call_vlt__GetUserNames(s, endpoint, "", text("s"), &names);
    };
    table["FindComponentPath"] = [](soap* s, const char* endpoint) {
        char* path = nullptr;
        return soap_call_vlt__FindComponentPath(s, endpoint, "", text("s"), text("c"), path);
    };
    table["GetCalculableProperties"] = [](soap* s, const char* endpoint) {
        StringArray names;
        return soap_call_vlt__GetCalculableProperties(s, endpoint, "", text("s"), &names);
    };
    table["FindComponentsForCalculableProperty"] = [](soap* s, const char* endpoint) {
        StringArray names;
        return soap_call_vlt__FindComponentsForCalculableProperty(s, endpoint, "", text("s"), text("MW"), &names);
    };
    table["GetCalculablePropertiesByCategory"] = [](soap* s, const char* endpoint) {
        NameValuePairArray byCategory;
        return soap_call_vlt__GetCalculablePropertiesByCategory(s, endpoint, "", text("s"), &byCategory);
    };
    table["GetComponentInfo"] = [](soap* s, const char* endpoint) {
        vlt__GetComponentInfoResponse result;
        return soap_call_vlt__GetComponentInfo(s, endpoint, "", text("s"), text("/A/c"), result);
    };
    table["FindParameterInfo2"] = [](soap* s, const char* endpoint) {
        vlt__FindParameterInfoResponse2 result;
        return soap_call_vlt__FindParameterInfo2(s, endpoint, "", text("s"), text("c"), text("p1"), 0, result);
    };
    table["GetComponentInfo2"] = [](soap* s, const char* endpoint) {
        vlt__GetComponentInfoResponse2 result;
        return soap_call_vlt__GetComponentInfo2(s, endpoint, "", text("s"), text("/A/c"), 0, result);
    };
    table["GetUserFolder"] = [](soap* s, const char* endpoint) {
        xsd__base64Binary folder;
        return soap_call_vlt__GetUserFolder(s, endpoint, "", text("s"), 0, &folder);
    };
    table["SetUserFolder"] = [](soap* s, const char* endpoint) {
        Bytes folder(s, "<u/>");
        vlt__EmptyResponse result;
        return soap_call_vlt__SetUserFolder(s, endpoint, "", text("s"), 0, &folder.block, result);
    };
    table["ValidateParameters"] = [](soap* s, const char* endpoint) {
        Bytes state(s, "st");
        OnePair values(s);
        vlt__ValidateParametersResponse result;
        return soap_call_vlt__ValidateParameters(s, endpoint, "", text("s"), text("/A/c"), &state.block,
                                                 &values.array, result);
    };
    table["GetHWAddress"] = [](soap* s, const char* endpoint) {
        char* address = nullptr;
        return soap_call_vlt__GetHWAddress(s, endpoint, "", text("s"), address);
    };
    table["GetIcons"] = [](soap* s, const char* endpoint) {
        StringArray icons;
        return soap_call_vlt__GetIcons(s, endpoint, "", text("s"), 1, &icons);
    };
    table["RegisterPackageComponent"] = [](soap* s, const char* endpoint) {
        Bytes xml(s, "<c/>");
        char* guid = nullptr;
        return soap_call_vlt__RegisterPackageComponent(s, endpoint, "", text("s"), text("/A"), text("pkg"), &xml.block,
                                                       0, guid);
    };
    table["UnregisterPackageComponent"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__UnregisterPackageComponent(s, endpoint, "", text("s"), text("/A/c"), text("pkg"), 0,
                                                         result);
    };
    table["CreatePackageFolder"] = [](soap* s, const char* endpoint) {
        vlt__EmptyResponse result;
        return soap_call_vlt__CreatePackageFolder(s, endpoint, "", text("s"), text("/A/N"), text("pkg"), 0, result);
    };
    table["UploadComponentToRemoteQNServer"] = [](soap* s, const char* endpoint) {
        OnePair headers(s);
        vlt__EmptyResponse result;
        return soap_call_vlt__UploadComponentToRemoteQNServer(s, endpoint, "", text("s"), text("/A/c"), text("host2"),
                                                              text("/B/c"), &headers.array, 0, result);
    };
    table["CanReadComponent"] = [](soap* s, const char* endpoint) {
        bool canRead = false;
        return soap_call_vlt__CanReadComponent(s, endpoint, "", text("s"), text("/A/c"), 0, canRead);
    };
    table["GetDSNS"] = [](soap* s, const char* endpoint) {
        vlt__GetDSNSResponse result;
        return soap_call_vlt__GetDSNS(s, endpoint, "", text("s"), result);
    };
    table["GetTables"] = [](soap* s, const char* endpoint) {
        SqlLogin login(s);
        vlt__GetTablesResponse result;
        return soap_call_vlt__GetTables(s, endpoint, "", text("s"), &login.info, text("dbo"), text("TABLE"), result);
    };
    table["GetTablesColumns"] = [](soap* s, const char* endpoint) {
        SqlLogin login(s);
        vlt__GetTablesColumnsResponse result;
        return soap_call_vlt__GetTablesColumns(s, endpoint, "", text("s"), &login.info, text("t1"), text("dbo"),
                                               result);
    };
    table["TestQuery"] = [](soap* s, const char* endpoint) {
        SqlLogin login(s);
        xsd__base64Binary rows;
        return soap_call_vlt__TestQuery(s, endpoint, "", text("s"), &login.info, nullptr, text("select 1"), 10, &rows);
    };
    table["TestLogin"] = [](soap* s, const char* endpoint) {
        SqlLogin login(s);
        bool result = false;
        return soap_call_vlt__TestLogin(s, endpoint, "", text("s"), &login.info, result);
    };
    table["TestLogin2"] = [](soap* s, const char* endpoint) {
        SqlLogin login(s);
        vlt__SQLLoginResult result;
        return soap_call_vlt__TestLogin2(s, endpoint, "", text("s"), &login.info, result);
    };
    return table;
}

}  // namespace Farwire2Test
