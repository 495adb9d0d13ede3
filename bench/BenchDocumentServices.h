// BenchDocumentServices: the documents' application of the designer's benchmarks: the stand-in's
// connection, an empty protocol definition for every top-level look-up, no database components.
#pragma once

#include <memory>

#include "shell/model/QuillonClasses.h"
#include "connection/model/ServerConnection.h"
#include "StandIn/StandIn.h"
#include "core/model/WyvNetDocServices.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Class.h"
#include "kestrel/iComponentInfo.h"
#include "zqParser/ParameterCollection.h"

class BenchDocumentServices : public iWyvNetDocServices {
public:
    BenchDocumentServices() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "S-1", {}});
        s.settings = {{"ROOT", "{self}"}, {"SERVERVERSION", "9.0"}};
        server = std::make_unique<standin::StandIn>(std::move(s));
        // Binding comes before newInstance, which looks the class up by name.
        QuillonClasses::Bind();
        (void)CParameterCollection::Tag().getName();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server->wideUrl("/veltrane/locator").c_str());
        // Registered last, when the connection is ready for use.
        iWyvNetDocServices::Set(this);
    }
    ~BenchDocumentServices() override { iWyvNetDocServices::Set(nullptr); }

    CQNServerConnection* GetPrimaryServerConnection() override { return connection.get(); }
    bool GetTopLevelComponentInfo(CQNServerConnection*, const char16_t*,
                                  kestrel::Ptr<kestrel::iComponentInfo>& component) override {
        // Each call makes a new definition, so callers share no state through it.
        kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
        component = kestrel::Ptr<kestrel::iComponentInfo>(static_cast<kestrel::iComponentInfo*>(made.get()));
        return true;
    }
    bool CreateComponentByName(CQNServerConnection*, const char16_t*, int, kestrel::Ptr<kestrel::iComponentInfo>&,
                               bool) override {
        return false;
    }
    // Success comes with a null definition, so the result alone does not promise a parameter.
    bool GetAutoParam(const char16_t*, kestrel::Ptr<kestrel::iParameter>& definition) override {
        definition = kestrel::Ptr<kestrel::iParameter>();
        return true;
    }
    kestrel::WideString GetDefaultStylesheet(CQNServerConnection*) override { return kestrel::WideString(u""); }

    // Declared before the connection and so destroyed after it: the connection never outlives its
    // server.
    std::unique_ptr<standin::StandIn> server;
    kestrel::Ptr<CQNServerConnection> connection;
};
