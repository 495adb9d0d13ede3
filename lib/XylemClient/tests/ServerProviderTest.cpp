// The comparison with the component database client of a connection as its provider, against the
// loopback stand-in: a subprotocol that one side takes by reference is loaded by its GUID, prepared
// for display, and compared inside; a server fault leaves it unloaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DiffTestSupport.h"
#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "StandIn/StandIn.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/Class.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

namespace {

using difftest::Edit;
using difftest::Items;
using kestrel::iProtocolInfo;
using kestrel::Ptr;

constexpr const char* kSubGuid = "{CCCCCCCC-0000-0000-0000-00000000000C}";

// Hands every look-up on to the client, keeping the flags it was asked with.
class RecordingProvider final : public kestrel::test::UnusedProvider {
    KESTREL_CLASS(RecordingProvider, kestrel::kNoPool)

    static RecordingProvider* make(kestrel::iComponentInfoProvider* target) {
        RecordingProvider* made = newInstance();
        made->m_target = target;
        return made;
    }

    std::vector<int> flags;

    void findComponentInfo(const char16_t* reference, Ptr<kestrel::iComponentInfo>& info, int lookupFlags) override {
        flags.push_back(lookupFlags);
        m_target->findComponentInfo(reference, info, lookupFlags);
    }

private:
    RecordingProvider() = default;
    RecordingProvider(const RecordingProvider&) = default;
    ~RecordingProvider() override = default;

    kestrel::iComponentInfoProvider* m_target = nullptr;
};

KESTREL_DEFINE_CLASS(RecordingProvider, "Test.RecordingProvider", kestrel::iComponentInfoProvider)

// A stand-in whose database stores Subprotocol.xml, with Inner's limit changed, under Sub's GUID.
standin::Scenario scenario() {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {}}};
    s.settings = {{"modDeflateSetting", "false"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"},
                  {"FILEENDPOINT", "{self}/vlt/file"}};
    s.methods = "1;GetComponentVersionZipped";
    standin::Component sub;
    sub.guid = kSubGuid;
    sub.protocol = true;
    sub.versions[1] = difftest::edited(difftest::fileText("Subprotocol.xml"),
                                       {Edit{"<vlt:value>5</vlt:value>", "<vlt:value>6</vlt:value>"}});
    s.database.folders.insert("Protocols");
    s.database.components["Protocols/Sub"] = sub;
    return s;
}

// Base.xml on the left, and on the right with Sub taken by reference; both prepared for display as
// the designer holds them.
using difftest::Pair;

Pair displayedPair() {
    const std::string base = difftest::fileText("Base.xml");
    Pair pair{difftest::readProtocol(base),
              difftest::readProtocol(difftest::edited(
                  base, {Edit{"<vlt:arg name=\"Depth\"",
                              "<vlt:arg name=\"ByReference\" type=\"BoolType\" required=\"false\" "
                              "visibility=\"nevershow\" multi=\"false\"><vlt:value>1</vlt:value></vlt:arg>"
                              "<vlt:arg name=\"Depth\""},
                         Edit{"\t\t\t\t<vlt:protocol>\n\t\t\t\t\t<vlt:data object=\"Veltrane.Filter\">", "<vlt:protocol/>",
                              "\t\t\t\t</vlt:protocol>\n"}}))};
    for (const Ptr<iProtocolInfo>& side : {pair.left, pair.right}) {
        static_cast<kestrel::iComponentInfo*>(side->getAs(kestrel::iComponentInfo::Tag()))
            ->ConvertErrorHandlingParamsForUIDisplay();
    }
    return pair;
}

std::unique_ptr<CXmldbSoap> clientOf(standin::StandIn& server) {
    const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
    return std::make_unique<CXmldbSoap>(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", settings);
}

std::vector<std::string> componentNamesAsked(const standin::StandIn& server) {
    std::vector<std::string> names;
    for (const standin::HttpRequest& request : server.requests()) {
        if (request.operation.rfind("GetComponentVersion", 0) == 0) {
            const std::size_t from = request.echo.find("<componentName>");
            const std::size_t to = request.echo.find("</componentName>");
            names.push_back(from == std::string::npos || to == std::string::npos
                                ? "?"
                                : request.echo.substr(from + 15, to - from - 15));
        }
    }
    return names;
}

TEST(ServerProvider, AReferencedSubprotocolIsLoadedByItsGuidAndPreparedForDisplay) {
    standin::StandIn server(scenario());
    std::unique_ptr<CXmldbSoap> client = clientOf(server);
    Ptr<RecordingProvider> provider(RecordingProvider::make(client.get()));
    const Pair pair = displayedPair();
    Items result;
    EXPECT_FALSE(CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result,
                                                    CProtocolDiffing::compareProtocols_Option_Client, provider.get()));
    EXPECT_EQ(provider->flags, std::vector<int>{254});
    EXPECT_EQ(componentNamesAsked(server), std::vector<std::string>{kSubGuid});
    ASSERT_EQ(difftest::kinds(result), "11:2 6:-1");
    // Inside, only the changed limit: the loaded network is in display form like the left one.
    const Items& nested = result[0]->GetModifiedSubprotocolDiffs();
    ASSERT_EQ(difftest::kinds(nested), "3:0");
    ASSERT_EQ(nested[0]->GetModifiedComponentDiffs().getSize(), 1u);
    EXPECT_EQ(kestrel::test::narrow(nested[0]->GetModifiedComponentDiffs()[0]->GetParameterName()), "Limit");
    EXPECT_EQ(difftest::dumped(result, pair.left.get(), pair.right.get()), difftest::fileText("dumps/ByReference.txt"));
}

TEST(ServerProvider, AServerFaultLeavesTheSubprotocolUnloaded) {
    standin::StandIn server(scenario());
    std::unique_ptr<CXmldbSoap> client = clientOf(server);
    const Pair pair = displayedPair();
    Items result;
    // The first comparison fetches what the client asks once (settings, method list).
    CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 1, client.get());
    kestrel::test::clearErrorLog();
    const std::size_t before = server.requests().size();
    server.inject(standin::Fault::serverFault("database offline"));
    // The client answers a failed look-up as "not found" and logs it; the comparison goes on.
    EXPECT_FALSE(CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 1, client.get()));
    EXPECT_EQ(difftest::kinds(result), "12:2 6:-1");
    EXPECT_EQ(result[0]->GetModifiedSubprotocolDiffs().getSize(), 0u);
    int caught = 0;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        caught += line.find("CXmldbSoap::GetComponentInfo: Quillon exception caught") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(server.requests().size(), before + 1) << "the look-up met the fault";
}

}  // namespace
