// The shell's tests of server data: a stand-in whose protocol database holds the data objects a
// test writes, a database client on it, the readers the builders open, and a user interface that
// records what it is asked to show.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "core/model/ServerDataSource.h"
#include "core/model/ShellUI.h"
#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace shelltest {

// The XML reader is made by its class tag, as the program makes it: linking its library binds it.
inline const bool readerBound = kestrel::CXMLReaderFunctions::Tag().getName() != nullptr;

// The error reports and lost-session posts, as their first messages and in order.
class RecordingUI : public iShellUI {
public:
    void ShowExceptionDialog(kestrel::Exception& error) override {
        std::vector<std::string> lines;
        for (unsigned int i = 0; i < error.getMessageTotal(); ++i) {
            lines.push_back(kestrel::test::narrow(error.getErrorMessage(i)));
        }
        reports.push_back(lines);
    }
    void PostLostSession() override { ++lostSessions; }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override { --waitCursors; ++waitCursorsEnded; }

    std::vector<std::vector<std::string>> reports;  // each report's message stack
    int lostSessions = 0;
    int waitCursors = 0;  // shown and not yet ended
    int waitCursorsEnded = 0;
};

inline std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

using ArrayProperties = std::vector<std::pair<std::string, std::vector<std::string>>>;
using TextProperties = std::vector<std::pair<std::string, std::string>>;

inline std::string propertyListOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
           "<vlt:proplist>" + body + "</vlt:proplist></vlt:data>";
}

// A property list whose properties are text arrays, in order.
inline std::string arrayList(const ArrayProperties& properties) {
    std::string body;
    for (const auto& [name, values] : properties) {
        body += "<vlt:mpropval name=\"" + escaped(name) + "\" type=\"StringType\">";
        for (const std::string& value : values) {
            body += "<vlt:value>" + escaped(value) + "</vlt:value>";
        }
        body += "</vlt:mpropval>";
    }
    return propertyListOf(body);
}

// A property list whose properties are single texts, in order.
inline std::string textList(const TextProperties& properties) {
    std::string body;
    for (const auto& [name, value] : properties) {
        body += "<vlt:propval name=\"" + escaped(name) + "\">" + escaped(value) + "</vlt:propval>";
    }
    return propertyListOf(body);
}

// One stand-in with its protocol database and a client logged on to it as "u" (session "S-1").
class ServerData {
public:
    explicit ServerData(std::map<std::string, std::string> dataObjects = {}, const char16_t* session = u"S-1")
        : server(scenario(std::move(dataObjects))) {
        const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
        client = std::make_unique<CXmldbSoap>(server.wideUrl("/vlt/xmldb").c_str(), session, settings);
    }

    // Each reader opened counts as one loan of the client.
    ServerDataSource source() {
        return [this]() -> std::unique_ptr<iServerDataReader> {
            ++loans;
            return std::make_unique<CXmldbDataReader>(*client);
        };
    }

    // How many requests of the operation the stand-in read.
    int requests(const std::string& operation) const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }
    // The names of the data objects asked for, in order.
    std::vector<std::string> dataObjectsAsked() const {
        std::vector<std::string> names;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "GetDataObject") {
                const std::size_t start = request.echo.find("<name>");
                const std::size_t end = request.echo.find("</name>");
                names.push_back(start == std::string::npos || end == std::string::npos
                                    ? std::string("?")
                                    : request.echo.substr(start + 6, end - start - 6));
            }
        }
        return names;
    }
    void store(const std::string& name, const std::string& xml) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.dataObjects[name] = xml;
    }

    standin::StandIn server;
    std::unique_ptr<CXmldbSoap> client;
    RecordingUI ui;
    int loans = 0;

private:
    static standin::Scenario scenario(std::map<std::string, std::string> dataObjects) {
        standin::Scenario s;
        s.users = {{"u", "p", "S-1", {}}};
        s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
        s.database.dataObjects = std::move(dataObjects);
        return s;
    }
};

}  // namespace shelltest
