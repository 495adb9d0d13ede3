// A stand-in server with one library protocol "Lib" (listed by "CompLib") holding a component "C"
// whose parameters P and Q carry help, scripts and legal values: the reference choosers' fixture.
#pragma once

#include <string>

#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/ServerDataFixture.h"

namespace referencetest {

constexpr const char* kLibraryGuid = "{A0000000-0000-0000-0000-000000000265}";

inline std::string arg(const std::string& name, const std::string& inner, const char* visibility = "visible",
                       const char* multi = "false") {
    return "<vlt:arg name=\"" + name + "\" type=\"StringType\" required=\"false\" visibility=\"" + visibility +
           "\" multi=\"" + multi + "\">" + inner + "</vlt:arg>";
}

// A library protocol "Lib" holding one component "C" with the parameters P and Q and its help.
inline std::string libraryXml() {
    const std::string component =
        "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"C\" version=\"2\">" +
        arg("ComponentDisplayName", "<vlt:value>C</vlt:value>", "nevershow") +
        arg("ComponentHelp", "<vlt:value>a</vlt:value><vlt:value>b</vlt:value><vlt:value>Help of C</vlt:value>",
            "nevershow", "true") +
        arg("P", "<vlt:help>Help of P</vlt:help><vlt:validscript>valid P</vlt:validscript>"
                 "<vlt:enabledscript>enable P</vlt:enabledscript><vlt:legalvalscript>legal P</vlt:legalvalscript>"
                 "<vlt:legalval>x</vlt:legalval><vlt:legalval>y</vlt:legalval><vlt:value>x</vlt:value>") +
        arg("Q", "<vlt:help>Help of Q</vlt:help><vlt:value>q</vlt:value>") +
        arg("ComponentLocalID", "<vlt:value>0</vlt:value>", "nevershow") +
        "</vlt:component><vlt:proplist><vlt:propval name=\"ComponentPoint\">100 -100</vlt:propval></vlt:proplist>"
        "</vlt:data>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\" format=\"8.0.0\">"
           "<vlt:dbitem><vlt:component name=\"Lib\" version=\"2\">" +
           arg("ComponentGUID", std::string("<vlt:value>") + kLibraryGuid + "</vlt:value>", "nevershow") +
           "</vlt:component><vlt:proplist><vlt:propval name=\"ComponentIcon\">ProtocolNode</vlt:propval></vlt:proplist>"
           "<vlt:protocol>" + component + "<vlt:version iVal=\"1\"/></vlt:protocol></vlt:dbitem></vlt:data>";
}

// The server lists the library and one that is not stored.
inline standin::Scenario libraryServer() {
    standin::Scenario s = shelltest::designerServer("7.5");
    standin::Component& library = s.database.components["Libraries/Lib"];
    library.guid = kLibraryGuid;
    library.protocol = true;
    library.versions[1] = libraryXml();
    s.database.dataObjects["CompLib"] = shelltest::textList({{"First", "Libraries/Lib"}, {"Second", "Libraries/Gone"}});
    return s;
}

}  // namespace referencetest
