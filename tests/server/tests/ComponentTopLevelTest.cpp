// The top level of stored components through the component database client: a component read
// without its members by GetComponentInfo, in the plain and the zipped form.
#include <gtest/gtest.h>

#include <string>

#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "StandIn/StandIn.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

// The document names itself Filter inside, while the database below stores it under
// "Components/Filter"; the test relies on both names.
const std::string kFilter =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
    "<vlt:component name=\"Filter\" version=\"2\"/></vlt:data>";

// Two component elements sit in this one document: Main for the protocol itself and Member for a
// filter nested in it. They carry different names so that a reader picking the wrong element shows
// up in the test.
const std::string kProtocol =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\">"
    "<vlt:dbitem><vlt:component name=\"Main\" version=\"2\"/><vlt:protocol>"
    "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Member\" version=\"2\"/></vlt:data>"
    "</vlt:protocol></vlt:dbitem></vlt:data>";

// Builds a scenario in which only the method list varies. Session S-1 belongs to its one user, and
// the client below has to present that same key.
standin::Scenario database(const std::string& methods) {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {}}};
    s.methods = methods;
    s.database.components["Components/Filter"].versions[1] = kFilter;
    s.database.components["Protocols/Main"].versions[1] = kProtocol;
    s.database.components["Protocols/Main"].protocol = true;
    return s;
}

TEST(StandInComponentTopLevel, AComponentReadsWithoutItsMembersInEitherForm) {
    // Each pair gives the method list the server announces and the operation the client must then
    // choose. With GetComponentTopLevelXMLZipped in the list it takes the zipped call; without it,
    // the plain one.
    const std::pair<const char*, const char*> cases[] = {{"1;GetComponentVersions", "GetComponentTopLevelXML"},
                                                         {"1;GetComponentTopLevelXMLZipped", "GetComponentTopLevelXMLZipped"}};
    for (const auto& [methods, operation] : cases) {
        SCOPED_TRACE(methods);
        standin::StandIn server(database(methods));
        CXmldbSoap client(server.wideUrl("/vlt/xmldb").c_str(), u"S-1",
                          CSessionSettings(server.wideUrl("/vlt/locator").c_str()));
        kestrel::Ptr<kestrel::iComponentInfo> info;
        int version = -1;
        // An assertion that stops the test, because the next line dereferences info.
        ASSERT_TRUE(client.GetComponentInfo(u"Filter", version, true, info, 254, false, false));
        EXPECT_EQ(kestrel::test::narrow(info->getName()), "Filter");
        // Here the stored path is given in full, whereas "Filter" above was found without its
        // "Components/" prefix.
        ASSERT_TRUE(client.GetComponentInfo(u"Protocols/Main", version, true, info, 254, false, false));
        EXPECT_EQ(kestrel::test::narrow(info->getName()), "Main");
        // Looks at the newest request, so it has to stay ahead of the lookup of Missing, which may
        // add another one.
        EXPECT_EQ(server.requests().back().operation, operation);
        EXPECT_FALSE(client.GetComponentInfo(u"Missing", version, true, info, 254, false, false));
    }
}

}  // namespace
