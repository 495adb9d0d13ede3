// The running designer's SOAP connector set-up: the "..." of an older connector's WSDL row opens
// the set-up dialog, which reads the stand-in's WSDL page, and OK writes the chosen method's inputs
// and fields into the node as one undo step; the newer connector's row opens the dialog that has the
// server load the WSDL in a job and takes the chosen method's definition from the job's folder.
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

std::string wsdlFixtureText(const char* name) {
    std::ifstream file(std::string(QUILLON_DIALOGS_TEST_DATA) + "/wsdl/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string stringArg(const std::string& name, const std::string& type, const std::string& value = "") {
    return "<vlt:arg name=\"" + name + "\" type=\"" + type + "\" multi=\"false\"><vlt:value>" + value +
           "</vlt:value></vlt:arg>";
}

// A stored protocol with a new older-style connector S (nothing set up yet) and the server's WSDL page.
void addSoapProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    standin::Component& stored = s.database.components["Protocols/Soap"];
    stored.guid = "{D0000000-0000-0000-0000-000000000149}";
    stored.protocol = true;
    std::string args = stringArg("WSDL", "SOAPEndPointType");
    for (const char* name : {"SOAP Endpoint", "Method Name", "Method Namespace", "SOAP Return Names",
                             "Property Return Names", "SOAP Action", "SOAP Port"}) {
        args += stringArg(name, "StringType");
    }
    args += "<vlt:arg name=\"SOAP Parameter Names\" type=\"GroupType\" multi=\"false\"></vlt:arg>";
    stored.versions[1] = protocolXml("Soap", member("Veltrane.Filter", "S", 0, "100 -100", args));
    standin::Scenario::WebPage page;
    page.contentType = "text/xml";
    page.body = wsdlFixtureText("RpcCalc.wsdl");
    s.webPages["/services/calc.wsdl"] = page;
}

std::string groupArg(const std::string& name, const std::vector<std::string>& members) {
    std::string arg = "<vlt:arg name=\"" + name + "\" type=\"GroupType\" multi=\"false\">";
    for (const std::string& member : members) {
        arg += "<vlt:member>" + member + "</vlt:member>";
    }
    return arg + "</vlt:arg>";
}

// The newer connector's own parameters, with the values given (the rest empty).
std::string newerConnectorArgs(const std::string& port, const std::string& method, const std::string& endpoint,
                               const std::string& registrant, const std::vector<std::string>& request) {
    // The connector's own parameters are members of its "WSDL" row, which a set-up replaces whole.
    std::string wsdl = "<vlt:arg name=\"WSDL\" type=\"WsdlType\" multi=\"false\">";
    for (const char* name : {"SOAP Endpoint", "SOAP Action", "Method Namespace", "SOAP Port", "Method Name",
                             "SOAP Request", "WS-Security"}) {
        wsdl += std::string("<vlt:member>") + name + "</vlt:member>";
    }
    wsdl += "<vlt:value></vlt:value></vlt:arg>";
    std::string args = wsdl + stringArg("SOAP Endpoint", "StringType", endpoint) +
                       stringArg("SOAP Action", "StringType") + stringArg("Method Namespace", "StringType") +
                       stringArg("SOAP Port", "StringType", port) + stringArg("Method Name", "StringType", method) +
                       stringArg("Registrant", "StringType", registrant);
    for (const std::string& member : request) {
        args += stringArg(member, "StringType");
    }
    args += groupArg("SOAP Request", request);
    args += stringArg("WS-Security User", "StringType");
    args += groupArg("WS-Security", {"WS-Security User"});
    return args;
}

constexpr const char* kLoadingJob = "J149";

// A stored protocol with a new newer-style connector W, the server's loading job for the WSDL and,
// in the job's folder, the definition the job prepared for the method Add of the port CalcSoap.
void addNewerSoapProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.methods += ";GetJobStatistics2;GetJobResults2";
    standin::Component& stored = s.database.components["Protocols/NewSoap"];
    stored.guid = "{D0000000-0000-0000-0000-000000000150}";
    stored.protocol = true;
    stored.versions[1] =
        protocolXml("NewSoap", member("Veltrane.Filter", "W", 0, "100 -100", newerConnectorArgs("", "", "", "", {})));
    standin::Job job;
    job.launchId = kLoadingJob;
    job.statuses = {2, 6};
    job.statusStatistics = true;
    job.results = {{"MethodNames", {"Add", "Sub"}}, {"PortNames", {"CalcSoap", "CalcSoap"}}, {"ServiceName", {"Calc"}}};
    s.launch = job;
    std::string args = newerConnectorArgs("CalcSoap", "Add", "http://calc.example.com/soap", "server",
                                          {"SOAP Request a", "SOAP Request b"});
    s.addresses[std::string("/jobs/u/") + kLoadingJob + "/wsc/Calc/CalcSoap%20-%20Add.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
        "<vlt:component name=\"Calc\" version=\"2\">" + args + "</vlt:component></vlt:data>";
}

}  // namespace

TEST_F(QuillonProgram, ANewerSoapConnectorTakesTheDefinitionTheServersLoadingJobPrepared) {
    addNewerSoapProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CWsdlDlg;CSaveComponentDLG;CMessageBoxWithCheck",
                        "QUILLON_TEST_HOOK_WSDL=http://calc.example.com/calc?wsdl"};
    start({"-server", serverText(), "-protocol", "Protocols/NewSoap"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click W", "button WSDL", "row WSDL", "row SOAP Port", "row Method Name", "row SOAP Endpoint",
                   "row SOAP Request a", "step"}),
              "click W: clicked\nbutton WSDL: clicked\nrow WSDL: http://calc.example.com/calc?wsdl\nrow SOAP Port: "
              "CalcSoap\nrow Method Name: Add\nrow SOAP Endpoint: http://calc.example.com/soap\nrow SOAP Request a: "
              "\nstep: Edit Parameter \"WSDL\"\n")
        << messages() << output() << operations();
    EXPECT_EQ(messages(), "CWsdlDlg\n--\n");
    // The dialog as the user saw it once the job's results and the method's definition were in.
    EXPECT_EQ(hookFile("dialogs.txt"),
              "CWsdlDlg: WSDL\nType a URL to a remote WSDL and click Load WSDL or click Browse to select a WSDL file on "
              "the server.=http://calc.example.com/calc?wsdl\nSOAP Port=CalcSoap\nMethod Name=Add\nNamespace=\n"
              "SOAP Endpoint=http://calc.example.com/soap\nSOAP Action=\n--\n");
    std::string launch;
    bool released = false;
    for (const standin::HttpRequest& request : server->requests()) {
        if (request.operation.rfind("Launch", 0) == 0) {
            launch = request.body;
        }
        released = released || (request.operation == "ReleaseJob" && request.body.find(kLoadingJob) != std::string::npos);
    }
    for (const char* carried : {"{0A697D7D-4193-437A-8680-43CC7D152131}", "Destination Folder", "job:/wsc", "__PoolId",
                                "client_utils", "http://calc.example.com/calc?wsdl"}) {
        EXPECT_NE(launch.find(carried), std::string::npos) << carried << " in " << launch;
    }
    EXPECT_TRUE(released) << "the job whose definitions were taken is released at OK: " << operations();
    keepDialogPicture("CWsdlDlg");

    // The definition names the server as its author; the connector set up and saved is the
    // logged-on user's.
    EXPECT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n");
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    std::string saved;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        saved = server->scenario().database.components["Protocols/NewSoap"].versions.rbegin()->second;
    }
    const std::size_t registrant = saved.find("name=\"Registrant\"");
    ASSERT_NE(registrant, std::string::npos) << saved;
    const std::size_t value = saved.find("<vlt:value>", registrant);
    ASSERT_NE(value, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(value, saved.find("</vlt:value>", value) - value), "<vlt:value>u") << saved;
    stop();
}

TEST_F(QuillonProgram, AnOlderSoapConnectorIsSetUpFromTheServersWsdlPage) {
    addSoapProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CWsdlBuilderDlg",
                        "QUILLON_TEST_HOOK_WSDL=" + server->url("/services/calc.wsdl")};
    start({"-server", serverText(), "-protocol", "Protocols/Soap"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click S", "button WSDL", "row WSDL", "row Method Name", "row SOAP Endpoint", "row SOAP Action",
                   "row a", "row b", "step"}),
              "click S: clicked\nbutton WSDL: clicked\nrow WSDL: " + server->url("/services/calc.wsdl") +
                  "\nrow Method Name: Add\nrow SOAP Endpoint: http://calc.example.com/soap\nrow SOAP Action: "
                  "urn:calc#Add\nrow a: \nrow b: \nstep: Edit Parameter \"WSDL\"\n")
        << messages() << output();
    EXPECT_EQ(messages(), "CWsdlBuilderDlg\n--\n");
    // The dialog as the user saw it once the page was read, before it was answered.
    EXPECT_EQ(hookFile("dialogs.txt"), "CWsdlBuilderDlg: WSDL\nPath to the WSDL file=" +
                                           server->url("/services/calc.wsdl") +
                                           "\nMethod Name=Add( int a, int b )\nEndpoint=http://calc.example.com/soap\n"
                                           "Namespace=urn:calc-body\nAction=urn:calc#Add\n--\n");
    keepDialogPicture("CWsdlBuilderDlg");
    stop();
}
