// A stand-in whose protocol database holds the data objects the format lists ask for, made the
// primary server of the process-wide lists for one test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/PrimaryServerData.h"
#include "lists/ui/FormatEditors.h"
#include "shell/model/DataObjectDefaults.h"
#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "StandIn/StandIn.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLReaderFunctions.h"
#include "core/model/ShellUI.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Stylesheet.h"
#include "zqbaseclient/PropertyCollection.h"

namespace liststest {

// The XML reader is made by its class tag, as the program makes it: linking its library binds it.
inline const bool readerBound = kestrel::CXMLReaderFunctions::Tag().getName() != nullptr;

inline std::string propertyList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
           "<vlt:proplist>" + body + "</vlt:proplist></vlt:data>";
}

// A property list of text arrays, in order (the texts need no escaping here).
inline std::string arrayList(const std::vector<std::pair<std::string, std::vector<std::string>>>& properties) {
    std::string body;
    for (const auto& [name, values] : properties) {
        body += "<vlt:mpropval name=\"" + name + "\" type=\"StringType\">";
        for (const std::string& value : values) {
            body += "<vlt:value>" + value + "</vlt:value>";
        }
        body += "</vlt:mpropval>";
    }
    return propertyList(body);
}

// Nobody to show errors to: a failure stays with its caller.
class QuietUI : public iShellUI {
public:
    void ShowExceptionDialog(kestrel::Exception&) override {}
    void PostLostSession() override {}
};

// A stand-in whose protocol database holds the data objects, and a database client on it.
class StandInData {
public:
    explicit StandInData(std::map<std::string, std::string> objects) : server(scenarioOf(std::move(objects))) {
        const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
        client = std::make_unique<CXmldbSoap>(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", settings);
    }
    ServerDataSource source() {
        return [this]() -> std::unique_ptr<iServerDataReader> { return std::make_unique<CXmldbDataReader>(*client); };
    }
    // The data objects asked for, in order.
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

    standin::StandIn server;
    std::unique_ptr<CXmldbSoap> client;
    QuietUI ui;

private:
    static standin::Scenario scenarioOf(std::map<std::string, std::string> objects) {
        standin::Scenario s;
        s.users = {{"u", "p", "S-1", {}}};
        s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
        s.database.dataObjects = std::move(objects);
        return s;
    }
};

class PrimaryStandIn {
public:
    explicit PrimaryStandIn(StandInData& data) {
        EXPECT_TRUE(readerBound);
        kestrel::Ptr<kestrel::iPropertyCollection> identity(CPropertyCollection::newInstance());
        CPrimaryServerData::Primary primary{kestrel::Ptr<kestrel::CountedObject>(identity.get()), data.source()};
        CPrimaryServerData::Install([primary] { return primary; }, &data.ui);
        CFontValueEditor::ForgetFontList();
    }
    ~PrimaryStandIn() {
        CPrimaryServerData::Install(nullptr, nullptr);
        dataobjectdefaults::ClearCache();
        CFontValueEditor::ForgetFontList();
    }
    PrimaryStandIn(const PrimaryStandIn&) = delete;
    PrimaryStandIn& operator=(const PrimaryStandIn&) = delete;
};

// A stylesheet protocol "Sheet" with one style, "Corporate", whose format is Font Courier and Bold
// True.
class CorporateStylesheet {
public:
    CorporateStylesheet() {
        kestrel::Ptr<kestrel::CComponentInfo> corporate(kestrel::CComponentInfo::newInstance());
        corporate->setName(u"styles");
        const std::pair<const char16_t*, const char16_t*> texts[] = {{u"Style Group", u""}, {u"Style 1", u"Corporate"}};
        for (const auto& [name, value] : texts) {
            corporate->setParameter(name, u"StringType", 0, u"", u"");
            corporate->getParameterValues()->find(name)->setValue(value);
        }
        kestrel::StringArrayValue format;
        for (const char16_t* text : {u"700", u"Font", u"Courier", u"", u"Bold", u"True", u""}) {
            format.add(text);
        }
        corporate->setParameter(u"Style 1 Format", u"StringType", 0, u"", u"");
        corporate->getParameterValues()->find(u"Style 1 Format")->setValue(format);
        sheet = kestrel::CProtocolInfo::newInstance();
        sheet->setName(u"Sheet");
        sheet->addComponent(corporate.get(), false);
        styles = kestrel::Stylesheet::newInstance();
        styles->initialize(sheet.get());
    }

    kestrel::Ptr<kestrel::CProtocolInfo> sheet;
    kestrel::Ptr<kestrel::Stylesheet> styles;
};

}  // namespace liststest
