// The fixture of the protocol document's widget tests: the document services answered by the test
// (components made in memory, no server), a multi-document area with the protocol template, and the
// fixture files.
#pragma once

#include <map>
#include <mutex>
#include <vector>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <gtest/gtest.h>

#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "shell/model/QuillonClasses.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "frame/ui/WndTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "core/model/WyvNetDocServices.h"
#include "core/ui/DiagramView.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoGridView.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "Farwire2/LocatorSoap.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace DocumentTest {

inline std::string narrow(const kestrel::WideString& text) {
    return appframe::toQString(text).toStdString();
}

inline std::u16string wide(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

inline std::u16string wide(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

inline std::string fixturePath(const char* name) { return std::string(QUILLON_DOCUMENT_TEST_DATA) + "/" + name; }

// A parameter of a component, declared when missing, with a text value.
inline void setText(kestrel::iComponentInfo* component, const char16_t* name, const char16_t* value) {
    kestrel::iPropertyCollection* parameters = component->getParameterValues();
    if (parameters->find(name) == nullptr) {
        component->setParameter(name, u"StringType", 0, u"", u"");
    }
    parameters->find(name)->setValue(value);
}

// The protocol part of a component, or null when it has none.
inline kestrel::iProtocolInfo* protocolOf(kestrel::iComponentInfo* component) {
    return static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()));
}

inline kestrel::Ptr<kestrel::iComponentInfo> newComponent(const char16_t* name) {
    kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
    made->setName(name);
    return kestrel::Ptr<kestrel::iComponentInfo>(made.get());
}

inline kestrel::Ptr<kestrel::iComponentInfo> newProtocol(const char16_t* name, const char16_t* icon) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> component(static_cast<kestrel::iComponentInfo*>(made.get()));
    component->setName(name);
    if (icon != nullptr) {
        setText(component.get(), u"ComponentIcon", icon);
    }
    return component;
}

// The application as the documents see it: a connection made by its tag (never connected), the
// protocol and subprotocol definitions, and components by name from a table of the test's.
class FakeServices : public iWyvNetDocServices {
public:
    FakeServices() : server(scenario()) {
        QuillonClasses::Bind();
        // The parameter collections come from the parameter library by tag: naming its class keeps
        // it in the program.
        EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        iWyvNetDocServices::Set(this);
    }
    ~FakeServices() override { iWyvNetDocServices::Set(nullptr); }

    // Runs need a session and the server's settings: the stand-in offers the run methods, the
    // connection logs on and reads them. True when the log-on succeeded.
    bool LogOnForRuns() {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().methods = "1;ListMethods;GetEndpoint;GetJobStatistics2";
        }
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        if (!locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error)) {
            return false;
        }
        connection->LoadServerSettings();
        return true;
    }

    // The administrator's validation as the stand-in serves it: the engine and rule protocols, the
    // rule that asks for validation before the action named, and the validation job that answers
    // the result given. The connection reads the settings when it is next initialised.
    void ScriptValidation(const char* action, const char* result) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Scenario& s = server.scenario();
        s.settings.push_back({"ProtocolValidationEngine", "Protocols/Admin/Engine"});
        s.settings.push_back({"ProtocolValidationRules", "Protocols/Admin/Rules"});
        s.database.dataObjects["xmldb/Objects/AppValidations"] =
            std::string("<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"") + action +
            "\">Yes</vlt:propval></vlt:proplist></vlt:data>";
        s.database.components["Protocols/Admin/Engine"].guid = "{E}";
        s.database.components["Protocols/Admin/Engine"].protocol = true;
        s.database.components["Protocols/Admin/Rules"].guid = "{R}";
        standin::Job launch;
        launch.id = "template";
        launch.statuses = {6};
        launch.results = {{"Result", {result}}};
        s.launch = launch;
    }

    CQNServerConnection* GetPrimaryServerConnection() override { return connection.get(); }
    bool GetTopLevelComponentInfo(CQNServerConnection*, const char16_t* name,
                                  kestrel::Ptr<kestrel::iComponentInfo>& component) override {
        const kestrel::WideString guid(name);
        if (guid == VLT_ProtocolGUID) {
            component = newProtocol(u"Protocol", VLT_ProtocolNode);
        } else if (guid == VLT_SubprotocolGUID && hasSubprotocolDefinition) {
            component = newProtocol(u"Subprotocol", u"SubProtocolNode");
        } else if (const auto found = topLevel.find(std::u16string(name)); found != topLevel.end()) {
            component = found->second();
        } else {
            return false;
        }
        return true;
    }
    bool CreateComponentByName(CQNServerConnection*, const char16_t* name, int,
                               kestrel::Ptr<kestrel::iComponentInfo>& component, bool) override {
        const auto found = byName.find(std::u16string(name));
        if (found == byName.end()) {
            return false;
        }
        component = found->second();
        return true;
    }
    bool GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& definition) override {
        const auto found = autoParams.find(std::u16string(name));
        definition = found == autoParams.end() ? kestrel::Ptr<kestrel::iParameter>() : found->second;
        return true;
    }
    void FindAutoParams(const char16_t* guid, kestrel::Array<kestrel::WideString>& names) override {
        names.resize(0);
        const auto found = autoParamNames.find(std::u16string(guid));
        for (std::size_t i = 0; found != autoParamNames.end() && i < found->second.size(); ++i) {
            names.add(kestrel::WideString(found->second[i].c_str()));
        }
    }
    kestrel::WideString GetDefaultStylesheet(CQNServerConnection*) override { return defaultStylesheet; }
    bool FindJobOfView(const void*, kestrel::WideString& jobId, kestrel::WideString& endpoint) override {
        jobId = job;
        endpoint = runnerEndpoint;
        return !job.isEmpty();
    }

    // A server with one user and the endpoints of its services.
    static standin::Scenario scenario() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "S-1", {}});
        s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                      {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                      {"SERVERVERSION", "9.0"}};
        return s;
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    std::map<std::u16string, std::function<kestrel::Ptr<kestrel::iComponentInfo>()>> byName;
    // Further top-level definitions by name (database shortcuts).
    std::map<std::u16string, std::function<kestrel::Ptr<kestrel::iComponentInfo>()>> topLevel;
    // Whether the server has the definition that every new subprotocol starts from.
    bool hasSubprotocolDefinition = true;
    std::map<std::u16string, kestrel::Ptr<kestrel::iParameter>> autoParams;
    std::map<std::u16string, std::vector<std::u16string>> autoParamNames;  // component GUID -> names
    kestrel::WideString defaultStylesheet{u"server sheet"};
    kestrel::WideString job{u""};
    kestrel::WideString runnerEndpoint{u""};
};

// The node of a document whose component has the name.
inline CLinkNode* nodeNamed(CWyvNetDoc* doc, const char16_t* name) {
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (nodes[i]->GetName() == name) {
            return nodes[i];
        }
    }
    return nullptr;
}

class DocumentFixture : public testing::Test {
protected:
    DocumentFixture() : factory(area) {
        CWndTabs::Set(&tabs);
        area.resize(1000, 800);
    }
    ~DocumentFixture() override { CWndTabs::Set(nullptr); }

    appframe::DocumentTemplate& protocols() { return *factory.GetWyvNetDocTemplate(133); }
    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(protocols().OpenDocumentFile(appframe::OpenRequest(), true));
    }
    // Null, with the failure's text reported, when the file does not open.
    CWyvNetDoc* openFile(const char* name) {
        try {
            return dynamic_cast<CWyvNetDoc*>(protocols().OpenDocumentFile(
                appframe::OpenRequest::localFile(QString::fromStdString(fixturePath(name))), true));
        } catch (kestrel::Exception& e) {
            ADD_FAILURE() << narrow(kestrel::WideString(e.getErrorMessageBlock(u"\n")));
            return nullptr;
        }
    }
    static CLinkNode* node(CWyvNetDoc* doc, const char16_t* name) { return nodeNamed(doc, name); }
    // The window of the named subprotocol that a user's double click on its node opens; null when
    // none opened.
    CWyvNetDoc* openSubprotocolWindow(CWyvNetDoc* parent, const char16_t* name) {
        CGoGridView* view = parent->GetDiagramView()->GetGoView();
        area.show();
        view->canvas().resize(900, 700);
        auto* sub = dynamic_cast<CProtocolNode*>(node(parent, name));
        if (sub == nullptr) {
            return nullptr;
        }
        QTest::mouseDClick(view->canvas().viewport(), Qt::LeftButton, Qt::NoModifier,
                           view->DocToClient(sub->GetIcon()->GetBoundingRect()).center());
        QCoreApplication::processEvents();
        return sub->GetOpenSubprotocolDocument();
    }

    FakeServices services;
    CWndTabs tabs;
    appframe::MdiArea area;
    CWyvNetDocTemplateFactory factory;
};

}  // namespace DocumentTest
