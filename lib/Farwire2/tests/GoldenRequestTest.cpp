// Every declared operation writes its request byte for byte as the table in tests/data says: one
// row per operation, the operation's name, a tab, and the content of "SOAP-ENV:Body".
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

using Call = std::function<int(soap*)>;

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
    table["GetHWAddress"] = [](soap* s) {
        char* address = nullptr;
        return soap_call_vlt__GetHWAddress(s, nullptr, "", text("s"), address);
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

}  // namespace
}  // namespace Farwire2Test
