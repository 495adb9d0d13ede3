// The running designer's SOAP connector set-up: the "..." of an older connector's WSDL row opens
// the set-up dialog, which reads the stand-in's WSDL page, and OK writes the chosen method's inputs
// and fields into the node as one undo step.
#include <fstream>
#include <sstream>

#include "tests/ProgramFixture.h"

using namespace programtest;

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

}  // namespace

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
