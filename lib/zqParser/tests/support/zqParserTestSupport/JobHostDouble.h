// A stand-in for the job host that runs components on the server (outside the system): its context
// and the data record it hands a component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/iServer.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqParserTest {

// A job's data record: a property list of the real collection class, a root node (none until set),
// the not-new marker and the output port. Its binary form (the host's own in a job) is the marker,
// the port, the property list and the root as a serialized node.
class JobRecordDouble final : public kestrel::test::UnusedDataRecord {
    KESTREL_CLASS(JobRecordDouble, kestrel::kNoPool)

    static JobRecordDouble* make();

    kestrel::Ptr<CPropertyCollection> properties;
    kestrel::Ptr<kestrel::iNode> root;
    bool notNew = false;
    std::uint32_t outputPort = 0;

    int getNotNewFlag() const override { return notNew ? 1 : 0; }
    void setNotNewFlag(bool value) override { notNew = value; }
    std::uint32_t getOutputPort() const override { return outputPort; }
    void setOutputPort(std::uint32_t port) override { outputPort = port; }
    // No node: "the record has no node".
    kestrel::iNode* getRootNode() override;
    kestrel::iNode* findRootNode() override { return root.get(); }
    void setRootNode(kestrel::iNode* node) override { root = node; }
    // iPropertyCollection's tag gives the property list; any other tag is not supported.
    void* getDataAs(const kestrel::ClassTag& tag) override;
    void* findDataAs(const kestrel::ClassTag& tag) override;
    void serialize(kestrel::iByteOutputStream& out) const override;
    // Bytes that do not read fail, leaving what was read so far.
    void deserialize(kestrel::iByteInputStream& in) override;

private:
    JobRecordDouble() = default;
    ~JobRecordDouble() override = default;
};

// The host's context: the global data tree, the current record, the running component and its
// parameters, the server configuration and component database (none unless set), and what the
// scripts said to the user (debug lines "first|second", client messages). It has no cookie store.
class JobContextDouble final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(JobContextDouble, kestrel::kNoPool)

    static JobContextDouble* make();

    kestrel::Ptr<kestrel::iDataTree> globalData;
    kestrel::Ptr<JobRecordDouble> record;
    kestrel::Ptr<kestrel::iComponentInfo> component;
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
    kestrel::Ptr<kestrel::iServerConfigAndDB> server;
    bool debugging = false;
    std::vector<std::u16string> debugLines;
    std::vector<std::u16string> clientMessages;

    kestrel::iDataTree* getGlobalData() const override { return globalData.get(); }
    kestrel::iDataRecord* getLocalData() const override { return record.get(); }
    const kestrel::iPropertyCollection* getComponentParameters() const override { return parameters.get(); }
    const kestrel::iPropertyCollection* findComponentParameters() const override { return parameters.get(); }
    kestrel::iPropertyCollection* _getComponentParameters() override { return parameters.get(); }
    const kestrel::iComponentInfo* getComponentInfo() const override { return component.get(); }
    const kestrel::iComponentInfo* findComponentInfo() const override { return component.get(); }
    kestrel::iComponentInfo* _getComponentInfo() override { return component.get(); }
    bool isDebugging() const override { return debugging; }
    void debugMessage(const char16_t* first, const char16_t* second) override;
    void debugMessageError(const char16_t* first, const char16_t* second) override;
    void debugBreak(const char16_t* first, const char16_t* second) override;
    void sendMessageToClient(const char16_t* text) override;
    kestrel::iHttpCookieStore* _getCookieStore() const override { return nullptr; }
    // Without a server references stay as written.
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return server.get(); }

private:
    JobContextDouble() = default;
    ~JobContextDouble() override = default;
};

}  // namespace zqParserTest
