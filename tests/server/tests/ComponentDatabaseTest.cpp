// The component database, data objects, file-tree folders and job logs served over state, and the
// session every operation past log-on asks for.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include "Client.h"

namespace standintest {
namespace {

// Packs the content in a single deflate call. That works because deflateBound, asked after the
// initialisation, gives room for the worst case, so Z_FINISH can end the stream at once; total_out
// then cuts the buffer to what was written.
std::string gzipped(const std::string& content) {
    z_stream stream{};
    // Window bits of 15 with 16 added make zlib write a gzip header and trailer instead of its
    // own.
    deflateInit2(&stream, 5, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// Copies by size and not up to a zero byte, since zipped blocks hold zeros. A null block counts as
// empty.
std::string bytesOf(const xsd__base64Binary* block) {
    return block == nullptr ? std::string() : std::string(reinterpret_cast<char*>(block->__ptr), block->__size);
}

// Each name is followed by ";", so an empty array gives "" and two names give "a;b;". One
// comparison then checks number, order and spelling together.
std::string joined(const StringArray& array) {
    std::string out;
    for (int i = 0; i < array.__size; ++i) {
        out += std::string(array.__ptr[i]) + ";";
    }
    return out;
}

// The fault of the last call on this context, or "" when it left none, so it must be read before
// the next call.
std::string faultOf(soap* context) {
    return context->fault != nullptr && context->fault->faultstring != nullptr ? context->fault->faultstring : "";
}

// The name goes into the XML as it is, so the caller passes it already escaped: "Sort &amp; Pick"
// is stored as "Sort & Pick". The object decides the kind: "Veltrane.Protocol.1" makes a protocol,
// the default a plain component.
std::string componentXml(const std::string& name, const std::string& object = "Veltrane.Filter") {
    return "<?xml version=\"1.0\"?><vlt:data object=\"" + object + "\"><vlt:component name=\"" + name +
           "\" version=\"1\"/></vlt:data>";
}

// The state most tests here start from. Filter has versions 1 and 3 but not 2, so the latest
// version differs from the number of versions and a gap can be asked for. The folder "Components"
// is not listed: it exists only because Filter lies in it, which the folder tests rely on.
standin::Scenario databaseScenario() {
    return standin::readScenario(R"({
        "users": [{"name": "u", "password": "p", "session": "S1"}],
        "folders": ["Protocols/Demo", "Empty"],
        "components": [{"path": "Components/Filter", "guid": "{G-1}", "owner": "ann", "readable": false,
                        "versions": {"1": "<one/>", "3": "<three/>"}},
                       {"path": "Protocols/Demo/Run", "protocol": true, "versions": {"1": "<run/>"}}],
        "dataObjects": {"ClientTypeMap": "<map/>"}
    })");
}

// Every operation past log-on refuses a session the server does not know, with the detail the
// client reads as a lost session; the log-on and what a client asks before it stay open, and a
// scenario may accept any session.
TEST(StandInSessions, AnUnknownSessionIsRefusedPastLogOn) {
    standin::Scenario scenario = databaseScenario();
    scenario.methods = "Login";
    // This operation has a canned reply, yet the unknown sessions below are refused on it, so the
    // session is checked before a reply is chosen.
    scenario.replies["GetVeltraneRoot"] = "<vlt:GetVeltraneRootResponse><_param_7>/r</_param_7></vlt:GetVeltraneRootResponse>";
    standin::StandIn server(scenario);
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    // An empty session is refused just like an unknown one.
    struct Case {
        const char* session;
        int expected;
    } cases[] = {{"S1", SOAP_OK}, {"S2", SOAP_SVR_FAULT}, {"", SOAP_SVR_FAULT}};
    for (const Case& each : cases) {
        char* root = nullptr;
        EXPECT_EQ(soap_call_vlt__GetVeltraneRoot(c, endpoint, "", text(each.session), root), each.expected) << each.session;
        int exists = -1;
        EXPECT_EQ(soap_call_vlt__DoesDataObjectExist(c, endpoint, "", text(each.session), text("ClientTypeMap"), exists),
                  each.expected) << each.session;
        // No job is called "none", so even the known session gets a fault, but the sender's. The
        // server fault for the others shows that the session is checked before the job is looked
        // up.
        int status = 0;
        EXPECT_EQ(soap_call_vlt__GetJobStatus(c, endpoint, "", text(each.session), text("none"), status),
                  each.expected == SOAP_OK ? SOAP_CLI_FAULT : SOAP_SVR_FAULT) << each.session;
        if (each.expected != SOAP_OK) {
            // Belongs to the last call above, the job status; the two earlier refusals are checked
            // by their code only.
            const char* detail = soap_fault_detail(c);
            ASSERT_NE(detail, nullptr);
            EXPECT_STREQ(detail, "Invalid Bastion token");
        }
    }
    // The refused request is still in the log, and changed nothing.
    EXPECT_EQ(server.requests().back().operation, "GetJobStatus");
    // From here on come the operations open to anyone: "nobody" is no session of the scenario, and
    // the log-on and the settings send none.
    char* methods = nullptr;
    EXPECT_EQ(soap_call_vlt__ListMethods(c, endpoint, "", text("nobody"), methods), SOAP_OK);
    char* session = nullptr;
    EXPECT_EQ(soap_call_vlt__Login(c, endpoint, "", text("u"), text("p"), text("t"), text("1"), nullptr, session), SOAP_OK);
    int error = -1;
    // This call ends by freeing the context's memory, so strings that earlier calls returned must
    // not be read after it.
    client.settings(error);
    EXPECT_EQ(error, SOAP_OK);

    // This scenario has no users, so there is no session it could know, and "whatever" passes only
    // because the check is off.
    standin::Scenario open = standin::readScenario(R"({"checkSessions": false})");
    open.replies = scenario.replies;
    standin::StandIn any(open);
    Client other(any);
    char* root = nullptr;
    EXPECT_EQ(soap_call_vlt__GetVeltraneRoot(&other.context, other.endpoint.c_str(), "", text("whatever"), root), SOAP_OK);
    EXPECT_STREQ(root, "/r");
}

// Registration in its three forms stores versions under the folder and the name the XML gives;
// reading gives the version asked, the latest for -1, plain or zipped.
TEST(StandInDatabase, ComponentsAreRegisteredAndReadByVersion) {
    standin::StandIn server(databaseScenario());
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();

    std::string plain = componentXml("Sort &amp; Pick");
    xsd__base64Binary plainBlock = blockOf(plain);
    char* guid = nullptr;
    ASSERT_EQ(soap_call_vlt__RegisterComponent(c, endpoint, "", text("S1"), text("Components"), &plainBlock, guid),
              SOAP_OK) << faultOf(c);
    // GUIDs are given out by counting up from 1. The second registration below gets the same one,
    // because folder and name are the same and it only adds a version.
    EXPECT_STREQ(guid, "{00000000-0000-0000-0000-000000000001}");
    // The trailing comment makes this document differ from the first, so that the read below can
    // tell version 2 from version 1.
    std::string second = gzipped(componentXml("Sort &amp; Pick") + "<!-- 2 -->");
    xsd__base64Binary secondBlock = blockOf(second);
    ASSERT_EQ(soap_call_vlt__RegisterComponentZipped(c, endpoint, "", text("S1"), text("Components"), &secondBlock,
                                                     guid), SOAP_OK) << faultOf(c);
    EXPECT_STREQ(guid, "{00000000-0000-0000-0000-000000000001}");
    // Another name in another folder is a new item: it takes the next GUID and starts at version
    // 1.
    std::string protocol = gzipped(componentXml("Main", "Veltrane.Protocol.1"));
    xsd__base64Binary protocolBlock = blockOf(protocol);
    NameValuePairArray returns;
    ASSERT_EQ(soap_call_vlt__RegisterComponentZipped2(c, endpoint, "", text("S1"), text("Protocols/Demo"),
                                                      &protocolBlock, &returns), SOAP_OK) << faultOf(c);
    // This form answers pairs instead of a bare GUID. The size is asserted first, because the
    // lines below index both entries.
    ASSERT_EQ(returns.__size, 2);
    EXPECT_STREQ(returns.__ptr[0].name, "ComponentGUID");
    EXPECT_STREQ(returns.__ptr[0].values->__ptr[0], "{00000000-0000-0000-0000-000000000002}");
    EXPECT_STREQ(returns.__ptr[1].name, "ProtocolVersion");
    EXPECT_STREQ(returns.__ptr[1].values->__ptr[0], "1");

    vlt__GetComponentVersionResponse version;
    // Asked by bare name, in its unescaped form, which works while only one component has that
    // name. -1 asks for the latest, here 2.
    ASSERT_EQ(soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text("Sort & Pick"), -1, version), SOAP_OK);
    EXPECT_EQ(version._return.componentVersion, 2);
    EXPECT_STREQ(version._return.fullName, "Components/Sort & Pick");
    EXPECT_EQ(bytesOf(version._return.componentXML), componentXml("Sort &amp; Pick") + "<!-- 2 -->");
    // By full path and for an older version, so the answer must be version 1's text and not that
    // of the latest, 3.
    ASSERT_EQ(soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text("Components/Filter"), 1, version),
              SOAP_OK);
    EXPECT_EQ(bytesOf(version._return.componentXML), "<one/>");
    // A subprotocol reference names its component by GUID, in any letter case.
    ASSERT_EQ(soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text("{g-1}"), 1, version), SOAP_OK);
    EXPECT_STREQ(version._return.fullName, "Components/Filter");
    EXPECT_EQ(bytesOf(version._return.componentXML), "<one/>");
    // The latest is the highest number, 3, although Filter has only two versions.
    ASSERT_EQ(soap_call_vlt__GetComponentVersionZipped(c, endpoint, "", text("S1"), text("Filter"), -1, version), SOAP_OK);
    EXPECT_EQ(version._return.componentVersion, 3);
    const std::string zipped = bytesOf(version._return.componentXML);
    // The two bytes that open every gzip stream: the block must come back packed, and only then is
    // it unpacked and compared.
    EXPECT_EQ(zipped.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(standin::StandIn::inflate(zipped), "<three/>");
    IntArray versions;
    // The answer lists version numbers, not positions: 1 and 3, so the second entry is 3.
    ASSERT_EQ(soap_call_vlt__GetComponentVersions(c, endpoint, "", text("S1"), text("Filter"), &versions), SOAP_OK);
    ASSERT_EQ(versions.__size, 2);
    EXPECT_EQ(versions.__ptr[1], 3);
    // The zipped forms' decompressed payloads are in the log.
    std::size_t payloads = 0;
    // Two calls carried zipped data to the server, the second and the third registration, and each
    // adds one payload. The plain registration and the reads add none.
    for (const standin::HttpRequest& request : server.requests()) {
        payloads += request.payloads.size();
    }
    EXPECT_EQ(payloads, 2u);

    // What cannot be stored or found is the sender's fault, and stores nothing.
    std::string noName = componentXml("");
    std::string slash = componentXml("a/b");
    // The reference &#47; stands for "/", so the name must be judged after it is decoded: seen as
    // raw text, it holds no slash.
    std::string entity = componentXml("a&#47;b");
    // Half of a valid gzip stream: it starts correctly but lacks its end.
    std::string damaged = second.substr(0, second.size() / 2);
    // Each row has one thing wrong: the name, the folder or the packed data. The strings are held
    // by pointer and must live until the loop has run.
    struct Case {
        std::string* bytes;
        const char* folder;
        bool zip;
        const char* fault;
    } cases[] = {
        {&noName, "Components", false, "The component cannot be read"},
        {&slash, "Components", false, "The component cannot be read"},
        {&entity, "Components", false, "The component cannot be read"},
        {&plain, "Nowhere", false, "Folder not found"},
        {&plain, "", false, "Folder not found"},
        {&damaged, "Components", true, "The compressed data is damaged"},
    };
    for (const Case& each : cases) {
        xsd__base64Binary block = blockOf(*each.bytes);
        const int result = each.zip ? soap_call_vlt__RegisterComponentZipped(c, endpoint, "", text("S1"),
                                                                             text(each.folder), &block, guid)
                                    : soap_call_vlt__RegisterComponent(c, endpoint, "", text("S1"), text(each.folder),
                                                                       &block, guid);
        EXPECT_EQ(result, SOAP_CLI_FAULT) << *each.bytes;
        EXPECT_EQ(faultOf(c), each.fault) << *each.bytes;
    }
    // Version 2 falls in the gap between Filter's 1 and 3: the nearest version is not given
    // instead.
    EXPECT_EQ(soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text("Filter"), 2, version), SOAP_CLI_FAULT);
    EXPECT_EQ(faultOf(c), "Version not found");
    EXPECT_EQ(soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text("Absent"), -1, version),
              SOAP_CLI_FAULT);
    EXPECT_EQ(faultOf(c), "Component not found");
    // The scenario is shared with the server's threads, so it is read under the state lock. It
    // comes after the last call, since the server needs the same lock to serve one.
    std::lock_guard<std::mutex> guard(server.stateLock());
    // Four are the scenario's two, "Components/Sort & Pick" and "Protocols/Demo/Main". A refused
    // registration that stored something would make it more.
    EXPECT_EQ(server.scenario().database.components.size(), 4u);
}

// A package registration stores the document at the path sent (its ".qnxml" dropped, either
// separator) as the next version of that package's item, answers the GUID, and lists the item with
// the package, so that unregistering it from the package removes it again.
TEST(StandInDatabase, PackageComponentsAreRegisteredAtTheirPathAndListedWithThePackage) {
    standin::StandIn server(databaseScenario());
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    std::string protocol = componentXml("Kit", "Veltrane.Protocol.1");
    xsd__base64Binary block = blockOf(protocol);
    char* guid = nullptr;
    ASSERT_EQ(soap_call_vlt__RegisterPackageComponent(c, endpoint, "", text("S1"), text("Protocols/Demo/Kit.qnxml"),
                                                      text("acme/tools"), &block, 0, guid), SOAP_OK) << faultOf(c);
    EXPECT_STREQ(guid, "{00000000-0000-0000-0000-000000000001}");
    // The same path with backslashes and the same document: it must meet the same item, hence the
    // same GUID and a second version instead of a second item.
    ASSERT_EQ(soap_call_vlt__RegisterPackageComponent(c, endpoint, "", text("S1"), text("Protocols\\Demo\\Kit.qnxml"),
                                                      text("acme/tools"), &block, 0, guid), SOAP_OK) << faultOf(c);
    EXPECT_STREQ(guid, "{00000000-0000-0000-0000-000000000001}");
    {
        // Held for this block only, because the calls further down must be able to take it in the
        // server.
        std::lock_guard<std::mutex> guard(server.stateLock());
        const standin::Database& database = server.scenario().database;
        const auto stored = database.components.find("Protocols/Demo/Kit");
        ASSERT_NE(stored, database.components.end());
        // Known from the document's object, as the request itself does not say which kind it is.
        EXPECT_TRUE(stored->second.protocol);
        ASSERT_EQ(stored->second.versions.size(), 2u);
        // The map is ordered by version number, so its last entry is the latest version. The
        // document is kept exactly as it was sent.
        EXPECT_EQ(stored->second.versions.rbegin()->second, protocol);
        // Registered twice but listed once, and under the path without its ending.
        EXPECT_EQ(database.packages.at("acme/tools"), (std::set<std::string>{"Protocols/Demo/Kit"}));
    }

    // Well-formed XML, but with no component in it.
    std::string unreadable = "<nothing/>";
    // The rows fail in turn on the document, on a folder that does not exist, on a path without a
    // folder, and on an empty package name.
    const struct {
        std::string* bytes;
        const char* path;
        const char* package;
        const char* fault;
    } refused[] = {
        {&unreadable, "Protocols/Demo/Bad.qnxml", "acme/tools", "The component cannot be read"},
        {&protocol, "Nowhere/Kit.qnxml", "acme/tools", "Folder not found"},
        {&protocol, "Kit.qnxml", "acme/tools", "Folder not found"},
        {&protocol, "Protocols/Demo/Kit.qnxml", "", "Package not found"},
    };
    for (const auto& each : refused) {
        xsd__base64Binary bytes = blockOf(*each.bytes);
        EXPECT_EQ(soap_call_vlt__RegisterPackageComponent(c, endpoint, "", text("S1"), text(each.path),
                                                          text(each.package), &bytes, 0, guid), SOAP_CLI_FAULT)
            << each.path;
        EXPECT_EQ(faultOf(c), each.fault) << each.path;
    }

    vlt__EmptyResponse done;
    // Named without ".qnxml" this time, the form under which the item is stored.
    ASSERT_EQ(soap_call_vlt__UnregisterPackageComponent(c, endpoint, "", text("S1"), text("Protocols/Demo/Kit"),
                                                        text("acme/tools"), 0, done), SOAP_OK) << faultOf(c);
    std::lock_guard<std::mutex> guard(server.stateLock());
    // The item is gone as a whole, with both of its versions.
    EXPECT_EQ(server.scenario().database.components.count("Protocols/Demo/Kit"), 0u);
    // Back to the scenario's own two.
    EXPECT_EQ(server.scenario().database.components.size(), 2u) << "nothing refused was stored";
}

// A package's folder is made at the path sent (either separator) and remembered with its package;
// no package, or the path of a component, is refused and makes nothing.
TEST(StandInDatabase, PackageFoldersAreMadeAndRememberedWithTheirPackage) {
    standin::StandIn server(databaseScenario());
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    vlt__EmptyResponse done;
    // Neither Kit nor Parts exists yet, so a single call has to make a path with two new levels.
    ASSERT_EQ(soap_call_vlt__CreatePackageFolder(c, endpoint, "", text("S1"), text("Protocols\\Kit\\Parts"),
                                                 text("acme/tools"), 0, done), SOAP_OK) << faultOf(c);
    // One row lacks the package, the other the path.
    const struct {
        const char* path;
        const char* package;
        const char* fault;
    } refused[] = {
        {"Protocols/Other", "", "Package not found"},
        {"", "acme/tools", "Invalid folder name"},
    };
    for (const auto& each : refused) {
        EXPECT_EQ(soap_call_vlt__CreatePackageFolder(c, endpoint, "", text("S1"), text(each.path), text(each.package), 0, done),
                  SOAP_CLI_FAULT) << each.path;
        EXPECT_EQ(faultOf(c), each.fault) << each.path;
    }
    std::lock_guard<std::mutex> guard(server.stateLock());
    const standin::Database& database = server.scenario().database;
    // Sent with backslashes, kept with forward slashes, the one form used for stored paths.
    EXPECT_EQ(database.folders.count("Protocols/Kit/Parts"), 1u);
    EXPECT_EQ(database.folders.count("Protocols/Other"), 0u);
    // The whole map is compared, so an entry left behind by a refused call would show as well.
    EXPECT_EQ(database.packageFolders, (std::map<std::string, std::string>{{"Protocols/Kit/Parts", "acme/tools"}}));
}

// Folders list what lies in them, move and go with their contents, and never overwrite.
TEST(StandInDatabase, FoldersListMoveAndDelete) {
    standin::StandIn server(databaseScenario());
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    // Gives the names, or the fault after "fault: ", so that one comparison covers both outcomes
    // and a failed call cannot pass for an empty folder.
    auto folders = [&](const char* folder) {
        StringArray names;
        return soap_call_vlt__GetFolderNames(c, endpoint, "", text("S1"), text(folder), &names) == SOAP_OK
                   ? joined(names)
                   : "fault: " + faultOf(c);
    };
    // With bit 2 in the flags the listing comes gzipped inside its base64, otherwise as plain
    // text. Both forms end as the same kind of text here, one "kind, tab, name" line per entry.
    auto contents = [&](const char* folder, int flags) {
        char* listing = nullptr;
        if (soap_call_vlt__GetXMLDBFolderContents(c, endpoint, "", text("S1"), text(folder), flags, listing) != SOAP_OK) {
            return "fault: " + faultOf(c);
        }
        int size = 0;
        // Given no buffer, gSOAP decodes into memory of the context. The size is needed because
        // zipped bytes may hold zeros.
        const char* bytes = soap_base642s(c, listing, nullptr, 0, &size);
        const std::string decoded(bytes, size);
        return (flags & 2) != 0 ? standin::StandIn::inflate(decoded) : decoded;
    };
    vlt__EmptyResponse done;
    // Only the first level is listed. "Components" and "Protocols" appear although the scenario
    // names neither by itself: they follow from the paths below them.
    EXPECT_EQ(folders(""), "Components;Empty;Protocols;");
    EXPECT_EQ(folders("Protocols"), "Demo;");
    EXPECT_EQ(contents("Protocols/Demo", 0), "protocol\tRun\n");
    EXPECT_EQ(contents("Protocols", 2), "folder\tDemo\n");
    StringArray names;
    // Run is a protocol, so it is missing among the component names and present among the protocol
    // names.
    ASSERT_EQ(soap_call_vlt__GetComponentNames(c, endpoint, "", text("S1"), text("Protocols/Demo"), &names), SOAP_OK);
    EXPECT_EQ(joined(names), "");
    ASSERT_EQ(soap_call_vlt__GetProtocolNames(c, endpoint, "", text("S1"), text("Protocols/Demo"), 0, &names), SOAP_OK);
    EXPECT_EQ(joined(names), "Run;");

    // New did not exist, so it is made along with Deep, as the next listing shows.
    EXPECT_EQ(soap_call_vlt__CreateFolder(c, endpoint, "", text("S1"), text("Protocols/New/Deep"), done), SOAP_OK);
    EXPECT_EQ(folders("Protocols"), "Demo;New;");
    // A folder named in the server's own form, as the designer names it, lies where it was made.
    EXPECT_EQ(soap_call_vlt__CreateFolder(c, endpoint, "", text("S1"), text("Protocols\\Turn5"), done), SOAP_OK);
    EXPECT_EQ(folders("Protocols"), "Demo;New;Turn5;");
    // An empty listing and not a fault: the folder exists, and is found by its backslash form too.
    EXPECT_EQ(contents("Protocols\\Turn5", 0), "");
    // False is enough for an empty folder; Moved, which has contents, is deleted with true further
    // down.
    EXPECT_EQ(soap_call_vlt__DeleteFolder(c, endpoint, "", text("S1"), text("Protocols\\Turn5"), false, done), SOAP_OK);
    EXPECT_EQ(folders("Protocols"), "Demo;New;");
    EXPECT_EQ(soap_call_vlt__MoveComponent(c, endpoint, "", text("S1"), text("Protocols/Demo/Run"),
                                           text("Protocols/New/Run"), done), SOAP_OK);
    // The subfolder comes before the protocol.
    EXPECT_EQ(contents("Protocols/New", 0), "folder\tDeep\nprotocol\tRun\n");
    // Takes along both entries of New, the folder Deep and the protocol Run; the next lines look
    // for each at its new place.
    EXPECT_EQ(soap_call_vlt__MoveFolder(c, endpoint, "", text("S1"), text("Protocols/New"), text("Moved"), done), SOAP_OK);
    char* path = nullptr;
    ASSERT_EQ(soap_call_vlt__FindComponentPath(c, endpoint, "", text("S1"), text("Run"), path), SOAP_OK);
    EXPECT_STREQ(path, "Moved/Run");
    EXPECT_EQ(folders("Moved"), "Deep;");

    // Nothing is overwritten, moved into itself or found that is not there.
    const std::pair<std::function<int()>, const char*> refusals[] = {
        {[&] { return soap_call_vlt__MoveFolder(c, endpoint, "", text("S1"), text("Moved"), text("Empty"), done); },
         "The folder cannot be moved there"},
        {[&] { return soap_call_vlt__MoveFolder(c, endpoint, "", text("S1"), text("Moved"), text("Moved/Deep/In"), done); },
         "The folder cannot be moved there"},
        {[&] { return soap_call_vlt__MoveFolder(c, endpoint, "", text("S1"), text("Gone"), text("Other"), done); },
         "Folder not found"},
        {[&] {
             // The target is the path of another component, which must not be replaced.
             return soap_call_vlt__MoveComponent(c, endpoint, "", text("S1"), text("Moved/Run"), text("Components/Filter"),
                                                 done);
         },
         "The component cannot be moved there"},
        {[&] { return soap_call_vlt__DeleteFolder(c, endpoint, "", text("S1"), text("Gone"), false, done); },
         "Folder not found"},
        {[&] { return soap_call_vlt__UnRegisterComponent(c, endpoint, "", text("S1"), text("Moved/Gone"), done); },
         "Component not found"},
        {[&] { return soap_call_vlt__CreateFolder(c, endpoint, "", text("S1"), text("Components/Filter"), done); },
         "Invalid folder name"},
    };
    // The calls run here and not where they are listed, so each one's fault is read before the
    // next call replaces it. As none may change anything, their order does not matter.
    for (const auto& [call, fault] : refusals) {
        EXPECT_EQ(call(), SOAP_CLI_FAULT) << fault;
        EXPECT_EQ(faultOf(c), fault);
    }
    // Listing a folder that is not there is a fault, unlike listing an empty one.
    EXPECT_EQ(folders("Gone"), "fault: Folder not found");
    // Deletes the folder with what is in it; the look-up that follows shows that Run went too.
    EXPECT_EQ(soap_call_vlt__DeleteFolder(c, endpoint, "", text("S1"), text("Moved"), true, done), SOAP_OK);
    ASSERT_EQ(soap_call_vlt__FindComponentPath(c, endpoint, "", text("S1"), text("Run"), path), SOAP_OK);
    // A name that is not found is no fault for this operation: the call succeeds with an empty
    // path.
    EXPECT_STREQ(path, "");
    EXPECT_EQ(soap_call_vlt__UnRegisterComponent(c, endpoint, "", text("S1"), text("Components/Filter"), done), SOAP_OK);
    // Components disappears with its only component, as nothing else made it exist. Empty stays,
    // because the scenario lists it as a folder.
    EXPECT_EQ(folders(""), "Empty;Protocols;");
}

// Follows one data object from missing to saved, then reads the rights and the owner the scenario
// gives its components.
TEST(StandInDatabase, DataObjectsOwnersAndReadRights) {
    standin::StandIn server(databaseScenario());
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    xsd__base64Binary object;
    ASSERT_EQ(soap_call_vlt__GetDataObject(c, endpoint, "", text("S1"), text("ClientTypeMap"), &object), SOAP_OK);
    EXPECT_EQ(bytesOf(&object), "<map/>");
    // A missing object is an empty block, which the client reads as missing.
    ASSERT_EQ(soap_call_vlt__GetDataObject(c, endpoint, "", text("S1"), text("Other"), &object), SOAP_OK);
    // An empty block alone does not say whether the object is missing, so the existence is asked
    // for separately below.
    EXPECT_EQ(object.__size, 0);
    int exists = -1;
    ASSERT_EQ(soap_call_vlt__DoesDataObjectExist(c, endpoint, "", text("S1"), text("Other"), exists), SOAP_OK);
    EXPECT_EQ(exists, 0);
    std::string saved = "<other/>";
    // The block points into the string, which therefore has to live until the save has returned.
    xsd__base64Binary block = blockOf(saved);
    vlt__EmptyResponse done;
    ASSERT_EQ(soap_call_vlt__SaveDataObject(c, endpoint, "", text("S1"), text("Other"), &block, done), SOAP_OK);
    // The same question as before the save, now answered 1: saving makes an object that was not
    // there.
    ASSERT_EQ(soap_call_vlt__DoesDataObjectExist(c, endpoint, "", text("S1"), text("Other"), exists), SOAP_OK);
    EXPECT_EQ(exists, 1);
    ASSERT_EQ(soap_call_vlt__GetDataObject(c, endpoint, "", text("S1"), text("Other"), &object), SOAP_OK);
    EXPECT_EQ(bytesOf(&object), "<other/>");

    // Starts as true, so that the false expected below can only come from the answer.
    bool canRead = true;
    ASSERT_EQ(soap_call_vlt__CanReadComponent(c, endpoint, "", text("S1"), text("Filter"), 0, canRead), SOAP_OK);
    EXPECT_FALSE(canRead);
    // The scenario says nothing about reading Run, so true is what a component gets by default.
    // The variable still holds false from the call before.
    ASSERT_EQ(soap_call_vlt__CanReadComponent(c, endpoint, "", text("S1"), text("Protocols/Demo/Run"), 0, canRead),
              SOAP_OK);
    EXPECT_TRUE(canRead);
    // An unknown component is a fault and not a plain "cannot be read".
    EXPECT_EQ(soap_call_vlt__CanReadComponent(c, endpoint, "", text("S1"), text("Absent"), 0, canRead), SOAP_CLI_FAULT);
    char* owner = nullptr;
    ASSERT_EQ(soap_call_vlt__GetComponentOwner(c, endpoint, "", text("S1"), text("Filter"), owner), SOAP_OK);
    EXPECT_STREQ(owner, "ann");
}

// A scenario that scripts an operation by a canned reply keeps that answer, whatever the state.
TEST(StandInDatabase, ACannedReplyWinsOverTheState) {
    standin::Scenario scenario = databaseScenario();
    // In the state, Filter's owner is "ann", so "canned" can only come from this reply.
    scenario.replies["GetComponentOwner"] =
        "<vlt:GetComponentOwnerResponse><owner>canned</owner></vlt:GetComponentOwnerResponse>";
    scenario.replies["LogJob"] = "<vlt:EmptyResponse/>";
    standin::StandIn server(scenario);
    Client client(server);
    char* owner = nullptr;
    ASSERT_EQ(soap_call_vlt__GetComponentOwner(&client.context, client.endpoint.c_str(), "", text("S1"), text("Filter"),
                                               owner), SOAP_OK);
    EXPECT_STREQ(owner, "canned");
}

// Every LogJob's items are kept in order for the test to read; GetHWAddress answers the scenario's.
TEST(StandInLogs, JobLogsAreKeptInOrder) {
    standin::Scenario scenario = withSession();
    scenario.hwAddress = "00-11-22-33-44-55";
    standin::StandIn server(scenario);
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    // The request is built by hand from locals that point to each other: items to pairs, pairs to
    // arrays, arrays to strings. All of them have to live until the last LogJob call.
    char* jobId = text("J-7");
    char* packages[] = {text("a"), text("b")};
    StringArray jobValues;
    jobValues.__ptr = &jobId;
    jobValues.__size = 1;
    StringArray packageValues;
    packageValues.__ptr = packages;
    packageValues.__size = 2;
    vlt__NameValuePair pairs[2];
    pairs[0].name = text("JobId");
    pairs[0].values = &jobValues;
    pairs[1].name = text("PackagesUsed");
    pairs[1].values = &packageValues;
    NameValuePairArray items;
    items.__ptr = pairs;
    items.__size = 2;
    vlt__EmptyResponse done;
    ASSERT_EQ(soap_call_vlt__LogJob(c, endpoint, "", text("S1"), &items, done), SOAP_OK);
    // Only the first pair is sent this time, so the two logs differ and their order can be
    // checked.
    items.__size = 1;
    ASSERT_EQ(soap_call_vlt__LogJob(c, endpoint, "", text("S1"), &items, done), SOAP_OK);
    // An unknown session is refused and must leave no log, which the count of two below confirms.
    EXPECT_EQ(soap_call_vlt__LogJob(c, endpoint, "", text("S9"), &items, done), SOAP_SVR_FAULT);
    char* address = nullptr;
    ASSERT_EQ(soap_call_vlt__GetHWAddress(c, endpoint, "", text("S1"), address), SOAP_OK);
    EXPECT_STREQ(address, "00-11-22-33-44-55");

    std::lock_guard<std::mutex> guard(server.stateLock());
    const std::vector<standin::Pairs>& logs = server.scenario().logs;
    ASSERT_EQ(logs.size(), 2u);
    // A pair keeps its list of values in order, so the two packages stay separate entries under
    // one name.
    EXPECT_EQ(logs[0], (standin::Pairs{{"JobId", {"J-7"}}, {"PackagesUsed", {"a", "b"}}}));
    EXPECT_EQ(logs[1], (standin::Pairs{{"JobId", {"J-7"}}}));
}

// CreateDirectory makes a folder that is there while empty; a file of that path is not replaced.
TEST(StandInState, CreateDirectoryMakesAnEmptyFolder) {
    // The folder "d" is not given by itself: it exists through the file in it.
    standin::StandIn server(withSession(standin::readScenario(R"({"files": {"d/a.txt": "abc"}})")));
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    vlt__EmptyResponse done;
    ASSERT_EQ(soap_call_vlt__CreateDirectory(c, endpoint, "", text("S1"), text("d/new"), done), SOAP_OK);
    // The path is that of a file, so the sender gets a fault.
    EXPECT_EQ(soap_call_vlt__CreateDirectory(c, endpoint, "", text("S1"), text("d/a.txt"), done), SOAP_CLI_FAULT);
    bool exists = false;
    // Answers true for a folder too, not only for a file.
    ASSERT_EQ(soap_call_vlt__DoesFileExist(c, endpoint, "", text("S1"), text("d/new"), exists), SOAP_OK);
    EXPECT_TRUE(exists);
    FileDataArray entries;
    ASSERT_EQ(soap_call_vlt__GetFolderContents(c, endpoint, "", text("S1"), text("d"), &entries), SOAP_OK);
    // The file a.txt and the new folder; asserted, because the next lines index the second entry.
    ASSERT_EQ(entries.__size, 2);
    EXPECT_STREQ(entries.__ptr[1].name, "new");
    EXPECT_TRUE(entries.__ptr[1].isFolder);
    ASSERT_EQ(soap_call_vlt__GetFolderContents(c, endpoint, "", text("S1"), text("d/new"), &entries), SOAP_OK);
    // An empty folder is a successful answer without entries.
    EXPECT_EQ(entries.__size, 0);
}

TEST(StandInDatabase, BadDatabaseScenariosAreRefusedWithTheReason) {
    // In turn: no path, a path without a folder, a version that is no number, version 0 where
    // numbers start at 1, an unknown key, and three values of the wrong type.
    for (const char* json : {R"({"components": [{"versions": {"1": "<a/>"}}]})",
                             R"({"components": [{"path": "NoFolder"}]})",
                             R"({"components": [{"path": "a/b", "versions": {"x": "<a/>"}}]})",
                             R"({"components": [{"path": "a/b", "versions": {"0": "<a/>"}}]})",
                             R"({"components": [{"path": "a/b", "colour": "red"}]})",
                             R"({"checkSessions": "no"})", R"({"folders": "a"})", R"({"dataObjects": ["a"]})"}) {
        // The text is added to the message, so that a failure names the scenario that was
        // accepted.
        EXPECT_THROW(standin::readScenario(json), std::runtime_error) << json;
    }
}

}  // namespace
}  // namespace standintest

namespace standintest {
namespace {

// A refusal names what it refused in its detail as text: names holding XML's own characters still
// give the client a readable fault.
TEST(StandInFaults, ARefusedNameIsTextInTheDetail) {
    standin::StandIn server(withSession());
    Client client(server);
    soap* c = &client.context;
    const char* endpoint = client.endpoint.c_str();
    // Holds all five characters that XML has entities for: <, &, >, and both quotes.
    const char* name = "a<b&c>\"d'";
    vlt__GetComponentVersionResponse version;
    xsd__base64Binary data;
    int status = 0;
    // Three operations that look up different things, a component, a file and a job, so that each
    // one's way of reporting the name is covered.
    const std::pair<std::function<int()>, const char*> calls[] = {
        {[&] { return soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text(name), -1, version); },
         "Component not found"},
        {[&] { return soap_call_vlt__DownloadFile(c, endpoint, "", text("S1"), text(name), &data); }, "File not found"},
        {[&] { return soap_call_vlt__GetJobStatus(c, endpoint, "", text("S1"), text(name), status); }, "Invalid job ID"},
    };
    for (const auto& [call, fault] : calls) {
        // Asserted, because the detail read below exists only after a fault.
        ASSERT_EQ(call(), SOAP_CLI_FAULT) << fault;
        EXPECT_EQ(faultOf(c), fault);
        const char* detail = soap_fault_detail(c);
        ASSERT_NE(detail, nullptr);
        // gSOAP hands out the detail as it stands in the message, so the name is expected in its
        // escaped form. An unescaped "<" would have broken the envelope, and the client would have
        // had no readable fault. The apostrophe is escaped here as well, which xmlEscaped does not
        // do.
        EXPECT_STREQ(detail, "a&lt;b&amp;c&gt;&quot;d&apos;");
    }
}

}  // namespace
}  // namespace standintest
