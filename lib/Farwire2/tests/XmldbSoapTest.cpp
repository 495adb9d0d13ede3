// CXmldbSoap against the loopback stand-in: the forms chosen from the server's method list and the
// deflate setting, registration, refusals before any call, the operations on folders, components,
// versions, data objects, users' folders, calculable properties, icons, users and packages over the
// stand-in's database, component information with its cache, its read options and the wrapper lock
// that admits its holder, and the readers of the server's payloads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "StandIn/StandIn.h"
#include "TestTexts.h"
#include "XmldbSoapSupport.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ParameterCollection.h"

namespace {

using Bytes = kestrel::Array<unsigned char>;
using Farwire2Test::elementText;
using Farwire2Test::joined;
using kestrel::test::narrow;
using kestrel::test::raised;

// The reader and the parameter collections it makes by class tag, bound as a program binds them.
const bool readerBound =
    kestrel::CXMLReaderFunctions::Tag().getName() != nullptr && CParameterCollection::Tag().getName() != nullptr;

using Farwire2Test::bytesOf;
using Farwire2Test::textOf;

// Packs with the library's own compressor, so the canned replies have the form its decompress
// reads. The result is binary and goes through base64 before it is put into a reply.
std::string gzipped(const std::string& text) {
    Bytes out;
    Farwire2::xmldb::compress(bytesOf(text), out);
    return textOf(out);
}

using Farwire2Test::base64;

std::string decoded(const std::string& text) {
    Bytes bytes;
    kestrel::util::Base64::Decode(text.c_str(), bytes);
    return textOf(bytes);
}

// The default 7 differs from the version="2" inside kShared and from the -1 the tests ask for, so
// a 7 in a result can only come from the componentVersion element. The same body also answers
// GetComponentVersionZipped, with packed bytes passed in as xml.
std::string versionReply(const std::string& xml, int version = 7) {
    return "<vlt:GetComponentVersionResponse><return><componentVersion>" + std::to_string(version) +
           "</componentVersion><fullName>Components\\Shared</fullName><componentXML>" + base64(xml) +
           "</componentXML></return></vlt:GetComponentVersionResponse>";
}

// The document that references to "Shared" resolve to. Tests compare it byte for byte after a
// round trip, so a change to its text is harmless, but the component name is checked by the
// caching test.
const std::string kShared =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
    "<vlt:component name=\"Shared\" version=\"2\">"
    "<vlt:arg name=\"Inherited\" type=\"StringType\" required=\"false\" visibility=\"visible\" multi=\"false\">"
    "<vlt:value>from the database</vlt:value></vlt:arg></vlt:component></vlt:data>";

// A protocol of n members that all refer to the shared component, every other one with its name in
// upper case.
std::string protocolReferringTo(int n) {
    // For n = 3 the members are C0 with ref Shared, C1 with ref SHARED and C2 with ref Shared. A
    // member has a name of its own and no arguments, so its content has to come from the component
    // it refers to.
    std::string members;
    for (int i = 0; i < n; ++i) {
        members += "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"C" + std::to_string(i) +
                   "\" version=\"2\" ref=\"" + (i % 2 == 0 ? "Shared" : "SHARED") + "\"/></vlt:data>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\">"
           "<vlt:dbitem><vlt:component name=\"Main\" version=\"2\"/><vlt:protocol>" +
           members + "</vlt:protocol></vlt:dbitem></vlt:data>";
}

// One stand-in server of the component database: its method list, its deflate setting and the
// canned answers of the operations.
class Database {
public:
    // The scenario is complete before the server starts, as server is built from it. Replies can
    // be exchanged later through reply().
    Database(const std::string& methods, bool deflate, std::map<std::string, std::string> replies = {})
        : server(scenario(methods, deflate, std::move(replies))) {}

    // Makes a new client at each call, with settings read from this server's locator, so the
    // deflate choice of the scenario reaches the client the way a program would get it. The
    // database has to outlive the client, which sends its calls to this server.
    std::unique_ptr<CXmldbSoap> client() {
        const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
        return std::make_unique<CXmldbSoap>(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", settings);
    }

    // Returns copies taken from the log at this moment, so a later call does not show up in an
    // earlier result. An attempt that was dropped is not found under its operation's name; the
    // upload test looks for it by its body.
    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& r : server.requests()) {
            if (r.operation == operation) {
                out.push_back(r);
            }
        }
        return out;
    }
    // The operations asked of the service, the settings and method list left out.
    std::vector<std::string> operations() const {
        // Keeps the order of arrival, which the thread test relies on. The two operations left out
        // are the client's own preparation and would blur a check for "no call at all".
        std::vector<std::string> out;
        for (const standin::HttpRequest& r : server.requests()) {
            if (r.operation != "GetConfigurationSettings" && r.operation != "ListMethods") {
                out.push_back(r.operation);
            }
        }
        return out;
    }
    void reply(const std::string& operation, const std::string& body) {
        // Takes effect from the next request on; the lock is needed because the server is already
        // answering on behalf of live clients.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().replies[operation] = body;
    }

    standin::StandIn server;

private:
    static standin::Scenario scenario(const std::string& methods, bool deflate,
                                      std::map<std::string, std::string> replies) {
        standin::Scenario s;
        // The session S-1 of this user is the one client() passes with its calls.
        s.users = {{"u", "p", "S-1", {}}};
        // Says whether the HTTP layer compresses. With "true" the wrapper prefers plain payloads,
        // so that nothing is compressed twice.
        s.settings = {{"modDeflateSetting", deflate ? "true" : "false"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"},
                      {"FILEENDPOINT", "{self}/vlt/file"}};
        s.methods = methods;
        s.replies = std::move(replies);
        return s;
    }
};

TEST(XmldbSoap, GetComponentVersionCallsTheFormTheServerAndTheSettingAllowAndGivesTheFormAsked) {
    const std::string xml = kShared;
    const std::string packed = gzipped(xml);
    // The first three fields are the conditions, called and compressedOut the expected results,
    // and proves is the trace shown when a row fails.
    struct Case {
        bool zippedListed;
        int flags;
        bool deflate;
        const char* called;
        bool compressedOut;
        const char* proves;
    };
    // The eight rows are all combinations of three yes-or-no conditions: zipped form listed,
    // compressed bytes asked for, deflate on. The zipped form is called only when it is listed,
    // and then in every case but the fourth row, where plain bytes are asked for and the HTTP
    // layer already compresses.
    const Case cases[] = {
        {true, CXmldbSoap::Compressed, false, "GetComponentVersionZipped", true, "compressed bytes handed on unchanged"},
        {true, CXmldbSoap::Compressed, true, "GetComponentVersionZipped", true, "asking compressed beats the setting"},
        {true, CXmldbSoap::NotCompressed, false, "GetComponentVersionZipped", false, "zipped form, decompressed"},
        {true, CXmldbSoap::NotCompressed, true, "GetComponentVersion", false, "the HTTP layer compresses: plain"},
        {false, CXmldbSoap::Compressed, false, "GetComponentVersion", true, "plain answer compressed here"},
        {false, CXmldbSoap::Compressed, true, "GetComponentVersion", true, "plain answer compressed here"},
        {false, CXmldbSoap::NotCompressed, false, "GetComponentVersion", false, "plain as it came"},
        {false, CXmldbSoap::NotCompressed, true, "GetComponentVersion", false, "plain as it came"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        // Both operations have a reply in every row, so a wrong choice is answered too and shows
        // up as a wrong name in operations(), not as an unclear failure of the call. The plain
        // form is called although the list does not name it.
        Database db(c.zippedListed ? "1;GetComponentVersionZipped" : "1;GetComponentVersions", c.deflate,
                    {{"GetComponentVersion", versionReply(xml)}, {"GetComponentVersionZipped", versionReply(packed)}});
        auto client = db.client();
        int version = 0;
        kestrel::WideString fullName;
        Bytes out;
        client->GetComponentVersion(u"Shared", -1, c.flags, version, fullName, out);
        EXPECT_EQ(db.operations(), std::vector<std::string>{c.called});
        EXPECT_EQ(version, 7);
        EXPECT_EQ(narrow(fullName.c_str()), "Components\\Shared") << "server paths keep their backslashes";
        if (c.compressedOut) {
            // Bytes compressed here are compared by content, since what counts is that they unpack
            // to the document.
            Bytes plain;
            Farwire2::xmldb::decompress(out, plain);
            EXPECT_EQ(textOf(plain), xml);
            // Only the zipped form delivers packed bytes, so only then can the output be held
            // against them byte for byte.
            if (c.zippedListed) {
                EXPECT_EQ(textOf(out), packed) << "not decompressed and compressed again";
            }
        } else {
            EXPECT_EQ(textOf(out), xml);
        }
        const auto sent = db.calls(c.called);
        ASSERT_EQ(sent.size(), 1u);
        // The -1 asked for travels as it is, and the version handed back, 7, is the server's.
        EXPECT_EQ(elementText(sent[0].echo, "componentVersion"), "-1");
    }
}

TEST(XmldbSoap, RegisterComponentSendsTheFormTheServerListsWithoutHttpCompression) {
    const std::string xml = kShared;
    // Each reply has a GUID of its own, {P}, {Z} or {Z2}, so the result tells which reply was
    // read. In the last one the GUID is the second of three pairs, behind one called Other, so it
    // has to be found by its name and not by its place.
    const std::map<std::string, std::string> replies = {
        {"RegisterComponent", "<vlt:RegisterComponentResponse><newComponentGUID>{P}</newComponentGUID>"
                              "</vlt:RegisterComponentResponse>"},
        {"RegisterComponentZipped", "<vlt:RegisterComponentZippedResponse><newComponentGUID>{Z}</newComponentGUID>"
                                    "</vlt:RegisterComponentZippedResponse>"},
        {"RegisterComponentZipped2",
         "<vlt:RegisterComponentZipped2Response><serverReturns SOAP-ENC:arrayType=\"vlt:NameValuePair[3]\">"
         "<item><name>Other</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>x</item></values></item>"
         "<item><name>ComponentGUID</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>{Z2}</item></values></item>"
         "<item><name>ProtocolVersion</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>3</item></values></item>"
         "</serverReturns></vlt:RegisterComponentZipped2Response>"}};
    struct Case {
        const char* methods;
        const char* called;
        bool compressed;
        const char* guid;
        int protocolVersion;
        const char* proves;
    };
    // The rows climb from no compressed form to both. When both are listed,
    // RegisterComponentZipped2 is preferred. The first two replies carry no protocol version, and
    // the result is then 1.
    const Case cases[] = {
        {"1;ListMethods", "RegisterComponent", false, "{P}", 1, "no compressed form: plain bytes"},
        {"1;RegisterComponentZipped", "RegisterComponentZipped", true, "{Z}", 1, "GUID of newComponentGUID, version 1"},
        {"1;RegisterComponentZipped;RegisterComponentZipped2", "RegisterComponentZipped2", true, "{Z2}", 3,
         "the pairs of serverReturns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        // Deflate is on in every row: only then does it mean anything that the registration itself
        // goes without HTTP compression.
        Database db(c.methods, true, replies);
        auto client = db.client();
        kestrel::WideString guid;
        // Starts at 0, which no row expects, so the 1 of the first two rows is seen to be written
        // by the call.
        int protocolVersion = 0;
        client->RegisterComponent(u"Components\\Mine", bytesOf(xml), guid, protocolVersion, false);
        EXPECT_EQ(narrow(guid.c_str()), c.guid);
        EXPECT_EQ(protocolVersion, c.protocolVersion);
        const auto sent = db.calls(c.called);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(elementText(sent[0].echo, "folder"), "Components\\Mine");
        // Two layers come off here: base64 always, compression only in the rows that send a
        // compressed form. What is left must be the document given to the call.
        const std::string payload = decoded(elementText(sent[0].echo, "componentXML"));
        EXPECT_EQ(c.compressed ? standin::StandIn::inflate(payload) : payload, xml);
        EXPECT_EQ(sent[0].header("Content-Encoding"), "") << "the request goes without HTTP compression";
        // The control for the line before: the same client did compress its ListMethods request,
        // so the missing header is a choice made for this operation and not a setting that never
        // arrived.
        EXPECT_NE(db.calls("ListMethods").at(0).header("Content-Encoding"), "") << "while the others are compressed";
    }

    // Pairs missing from the answer, or without a value, leave their results as they were.
    Database db("1;RegisterComponentZipped;RegisterComponentZipped2", false,
                {{"RegisterComponentZipped2", "<vlt:RegisterComponentZipped2Response><serverReturns "
                                              "SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>"
                                              "ProtocolVersion</name></item></serverReturns>"
                                              "</vlt:RegisterComponentZipped2Response>"}});
    // This answer has a ProtocolVersion pair without a value and no ComponentGUID at all. The GUID
    // keeps the caller's text, whereas the version goes from 9 to 1: it is set to 1 by the call,
    // and the pair without a value does not change that.
    kestrel::WideString guid(u"kept");
    int protocolVersion = 9;
    db.client()->RegisterComponent(u"F", bytesOf(xml), guid, protocolVersion, false);
    EXPECT_EQ(narrow(guid.c_str()), "kept");
    EXPECT_EQ(protocolVersion, 1);
}

TEST(XmldbSoap, OperationsTheServerDoesNotListAreRefusedBeforeAnyCall) {
    // The list names one operation that none of the calls below uses, so each of them has to be
    // refused from the list alone.
    Database db("1;GetComponentVersion", false);
    auto client = db.client();
    const std::string endpoint = db.server.url("/vlt/xmldb");
    // raised gives the message of the exception, or an empty text when nothing was thrown. The
    // message ends with the service's own address, which is why the endpoint is taken from the
    // server.
    EXPECT_EQ(raised([&] { client->CanReadComponent(u"Shared", 0); }),
              "CanReadComponent method is not supported on " + endpoint);
    // Holds old text to show that the result is emptied before the refusal is raised: a caller
    // that catches the exception does not find stale contents.
    kestrel::WideString contents(u"old");
    EXPECT_EQ(raised([&] { client->GetFolderContents(u"Components", false, contents); }),
              "Method not supported on this server");
    EXPECT_TRUE(contents.isEmpty());
    EXPECT_EQ(raised([&] { client->CreatePackageFolder(u"F", u"P", 0); }),
              "CreatePackageFolder method is not supported on " + endpoint);
    CXmldbSoap::TextMap headers(31);
    EXPECT_EQ(raised([&] { client->UploadComponentToRemoteQNServer(u"C", u"h", u"p", headers, 0); }),
              "UploadComponentToRemoteQNServer method is not supported on " + endpoint);
    // Checked after all four refusals: not one of them reached the service, only the method list
    // was fetched.
    EXPECT_TRUE(db.operations().empty());
    EXPECT_EQ(db.calls("ListMethods").size(), 1u) << "the list is read once per endpoint";

    kestrel::Ptr<kestrel::iComponentInfo> info;
    kestrel::WideString path;
    // An ordinary name, an empty one and one with a path separator: the refusal does not depend on
    // the name.
    for (const char16_t* name : {u"Shared", u"", u"x\\y"}) {
        EXPECT_EQ(raised([&] { client->findComponentInfoAndPath(name, info, path, 0); }), "Not Implemented");
    }

    // A server whose method list cannot be read gets the default list, which has none of them.
    standin::Scenario faulty;
    // A second server beside db: its ListMethods answers with a fault, so the client has to fall
    // back on its built-in list.
    faulty.users = {{"u", "p", "S-1", {}}};
    faulty.methodsFault = "no list";
    standin::StandIn server(faulty);
    CXmldbSoap older(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", CSessionSettings());
    kestrel::WideString guid;
    // Starts at 0; the 1 below shows that this result too is set before the method list is
    // consulted and the call refused.
    int registered = 0;
    EXPECT_EQ(raised([&] { older.RegisterPackageComponent(u"F", u"P", Bytes(), guid, registered, 0); }),
              "RegisterPackageComponent method is not supported on " + server.url("/vlt/xmldb"));
    EXPECT_EQ(registered, 1);
}

TEST(XmldbSoap, WithCachingOnASharedComponentIsReadOncePerNameAndSharedAsOneObject) {
    // The protocol arrives through the top-level operation and its references through
    // GetComponentVersion, so the count of the second alone tells how many references were read
    // from the server.
    Database db("1;GetComponentVersion", false,
                {{"GetComponentTopLevelXML", "<vlt:GetComponentTopLevelXMLResponse><componentXML>" +
                                                 base64(protocolReferringTo(50)) +
                                                 "</componentXML></vlt:GetComponentTopLevelXMLResponse>"},
                 {"GetComponentVersion", versionReply(kShared)}});
    auto client = db.client();
    // Without this the 50 references would cost 50 calls, as the last part of the test shows.
    client->EnableComponentInfoCaching(true);
    int version = 4;
    kestrel::Ptr<kestrel::iComponentInfo> protocol;
    // The true after the version asks for the top-level read. The members are resolved during this
    // call, through the same client, which is what fills the cache.
    ASSERT_TRUE(client->GetComponentInfo(u"Main", version, true, protocol, 254, false, true));
    ASSERT_NE(protocol.get(), nullptr);
    EXPECT_EQ(version, 4) << "a top-level read leaves the version alone";
    EXPECT_EQ(db.calls("GetComponentVersion").size(), 1u) << "50 references in two letter cases, one read";

    kestrel::Ptr<kestrel::iComponentInfo> first;
    kestrel::Ptr<kestrel::iComponentInfo> second;
    // A third spelling, all in lower case, beside the Shared and SHARED of the protocol: the cache
    // has to treat all of them as one name.
    client->findComponentInfo(u"shared", first, 254);
    client->findComponentInfo(u"SHARED", second, 254);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first.get(), second.get()) << "the cached object itself is handed out";
    EXPECT_EQ(narrow(first->getName()), "Shared");
    // Still one: both lookups were served from what reading the protocol had left in the cache.
    EXPECT_EQ(db.calls("GetComponentVersion").size(), 1u);

    client->EnableComponentInfoCaching(false);  // empties the cache
    client->EnableComponentInfoCaching(true);
    kestrel::Ptr<kestrel::iComponentInfo> again;
    client->findComponentInfo(u"Shared", again, 254);
    EXPECT_EQ(db.calls("GetComponentVersion").size(), 2u) << "on, off and on again reads anew";
    // first still holds the old object, so its address cannot have been reused, and different
    // pointers do mean a new object.
    EXPECT_NE(again.get(), first.get());

    client->EnableComponentInfoCaching(false);
    ASSERT_TRUE(client->GetComponentInfo(u"Main", version, true, protocol, 254, false, true));
    // Two reads so far and one for each of the 50 references make 52. The repeated names are no
    // help once caching is off.
    EXPECT_EQ(db.calls("GetComponentVersion").size(), 52u) << "caching off: a call per reference";
}

// The lines of the error log that close a failure of GetComponentInfo.
int caughtLines() {
    // Counts over the whole log, so a test calls clearErrorLog first and then compares totals.
    int n = 0;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        n += line.find("CXmldbSoap::GetComponentInfo: Quillon exception caught") != std::string::npos ? 1 : 0;
    }
    return n;
}

TEST(XmldbSoap, ARejectedComponentLeavesTheInformationAndTheVersionAlone) {
    // Both replies are well-formed SOAP around a damaged document: one stops inside an element,
    // the other is no XML. The calls succeed, and only the reading of the payload fails.
    Database db("1;GetComponentVersion", false,
                {{"GetComponentVersion", versionReply("<vlt:data><vlt:component name=\"broken\">")},
                 {"GetComponentTopLevelXML", "<vlt:GetComponentTopLevelXMLResponse><componentXML>" + base64("not xml") +
                                                 "</componentXML></vlt:GetComponentTopLevelXMLResponse>"}});
    auto client = db.client();
    kestrel::test::clearErrorLog();
    kestrel::Ptr<kestrel::iComponentInfo> info;
    kestrel::Ptr<kestrel::iComponentInfo> held(info);
    // The two reads treat the version differently. The full read takes it from the answer, so -1
    // becomes 7 although the document is rejected; the top-level read below leaves the 3 as it
    // was.
    int version = -1;
    EXPECT_FALSE(client->GetComponentInfo(u"Broken", version, false, info, 254, false, true));
    EXPECT_EQ(info.get(), nullptr);
    EXPECT_EQ(version, 7) << "the version the server answered with";
    version = 3;
    EXPECT_FALSE(client->GetComponentInfo(u"Broken", version, true, info, 254, false, true));
    EXPECT_EQ(version, 3);
    EXPECT_EQ(caughtLines(), 0) << "a rejected document is an answer, not a failure of this class";

    // The provider role: a failed read leaves the caller's pointer and caches nothing.
    client->EnableComponentInfoCaching(true);
    // A readable reply comes first, to have an object in hand and to show that the cache is in use
    // before the reply is broken again.
    db.reply("GetComponentVersion", versionReply(kShared));
    kestrel::Ptr<kestrel::iComponentInfo> good;
    client->findComponentInfo(u"Shared", good, 254);
    ASSERT_NE(good.get(), nullptr);
    db.reply("GetComponentVersion", versionReply("<broken"));
    // Starts out pointing at the good object, so a failed lookup that cleared or replaced the
    // pointer would be seen.
    kestrel::Ptr<kestrel::iComponentInfo> kept(good);
    client->findComponentInfo(u"Other", kept, 254);
    EXPECT_EQ(kept.get(), good.get());
    // The failed lookup is repeated and has to reach the server again: exactly one more call means
    // that neither an object nor the failure itself was remembered for this name.
    const std::size_t before = db.calls("GetComponentVersion").size();
    client->findComponentInfo(u"Other", kept, 254);
    EXPECT_EQ(db.calls("GetComponentVersion").size(), before + 1) << "nothing was cached for it";

    // A failure outside the read is logged and answered false as well.
    db.server.inject(standin::Fault::serverFault("no such component"));
    EXPECT_FALSE(client->GetComponentInfo(u"Gone", version, false, info, 254, false, true));
    EXPECT_EQ(caughtLines(), 1);
}

TEST(XmldbSoap, FolderContentsAreDecodedAsTheFlagsAsked) {
    // The two bytes C3 A9 are one character in UTF-8, U+00E9 in the UTF-16 result. A decoder that
    // went byte by byte would give two characters.
    const std::string listing = "<folder name=\"Protocols\\Caf\xc3\xa9\"/>";
    struct Case {
        bool deflate;
        bool bit0;
        std::string answer;
        const char* flags;
        const char* proves;
    };
    // Bit 0 of the flags is the caller's, and the value 2 asks for a compressed payload. That
    // gives 2 for compression alone, 2 + 1 = 3 with the caller's bit, and only 1 when deflate is
    // on, since the HTTP layer then does the compressing.
    const Case cases[] = {
        {false, false, base64(gzipped(listing)), "2", "payload compression asks for a compressed answer"},
        {false, true, base64(gzipped(listing)), "3", "the caller's bit 0 passes on"},
        {true, true, base64(listing), "1", "plain when the HTTP layer compresses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        Database db("1;GetXMLDBFolderContents", c.deflate,
                    {{"GetXMLDBFolderContents", "<vlt:GetXMLDBFolderContentsResponse><folderContents>" + c.answer +
                                                    "</folderContents></vlt:GetXMLDBFolderContentsResponse>"}});
        kestrel::WideString contents;
        db.client()->GetFolderContents(u"Protocols\\A", c.bit0, contents);
        EXPECT_EQ(std::u16string(contents.c_str()), u"<folder name=\"Protocols\\Caf\u00e9\"/>");
        const auto sent = db.calls("GetXMLDBFolderContents");
        // One request per row also shows that the form of the answer was settled in advance, not
        // found by trying again.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(elementText(sent[0].echo, "flags"), c.flags);
        EXPECT_EQ(elementText(sent[0].echo, "folder"), "Protocols\\A");
    }
}

TEST(XmldbSoap, FoldersStateAndDataObjectsTravelAsTheServerGivesThem) {
    const std::string tree = "<tree/>";
    // Deflate is off and both zipped operations are listed, so the two reads of XML use them;
    // their plain forms have no reply here. The other operations are called without being in the
    // list.
    Database db("1;GetFolderStateTreeZipped;GetComponentTopLevelXMLZipped", false,
                {{"GetFolderStateTreeZipped", "<vlt:GetFolderStateTreeZippedResponse><folderXML>" +
                                                  base64(gzipped(tree)) +
                                                  "</folderXML></vlt:GetFolderStateTreeZippedResponse>"},
                 {"GetComponentTopLevelXMLZipped", "<vlt:GetComponentTopLevelXMLZippedResponse><componentXML>" +
                                                       base64(gzipped(kShared)) +
                                                       "</componentXML></vlt:GetComponentTopLevelXMLZippedResponse>"},
                 {"GetProtocolNames", "<vlt:GetProtocolNamesResponse><protocolNames SOAP-ENC:arrayType="
                                      "\"xsd:string[2]\"><item>A\\B</item><item>C</item></protocolNames>"
                                      "</vlt:GetProtocolNamesResponse>"},
                 {"FindComponentPath", "<vlt:FindComponentPathResponse><fullPath></fullPath>"
                                       "</vlt:FindComponentPathResponse>"},
                 {"DoesDataObjectExist", "<vlt:DoesDataObjectExistResponse><exists>-2</exists>"
                                         "</vlt:DoesDataObjectExistResponse>"},
                 {"GetDataObject", "<vlt:GetDataObjectResponse><objectXML></objectXML></vlt:GetDataObjectResponse>"},
                 {"MoveComponent", "<vlt:EmptyResponse/>"}});
    auto client = db.client();
    // Used for both reads, so the second also shows that the document replaces the tree instead of
    // being appended to it.
    Bytes xml;
    client->GetFolderStateTree(u"Protocols", xml);
    EXPECT_EQ(textOf(xml), tree);
    client->GetComponentTopLevelXML(u"Shared", 2, xml);
    EXPECT_EQ(textOf(xml), kShared);

    CXmldbSoap::Texts names;
    client->GetProtocolNames(u"Protocols", names);
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(narrow(names[0].c_str()), "A\\B");
    EXPECT_EQ(elementText(db.calls("GetProtocolNames").at(0).echo, "flags"), "0");

    kestrel::WideString path(u"old");
    // The server answers with an empty path and no fault, and that is what "not found" looks like:
    // false, without an exception.
    EXPECT_FALSE(client->FindComponent(u"Nowhere", path));
    EXPECT_TRUE(client->DoesDataObjectExist(u"Obj")) << "any answer but 0";

    // Starts null and stays null. LoadData has to notice the empty answer before it hands anything
    // to the reader, as an empty text is no document.
    kestrel::Ptr<kestrel::iPropertyCollection> collection;
    client->LoadData(u"Empty", collection);
    EXPECT_EQ(collection.get(), nullptr) << "no stored bytes leave the pointer as it was";

    client->MoveComponent(u"A\\Old", u"B\\New");
    // The echo is what the server received, so this checks that the old and the new place are not
    // exchanged on the way.
    const std::string moved = db.calls("MoveComponent").at(0).echo;
    EXPECT_EQ(elementText(moved, "oldComponentLocation"), "A\\Old");
    EXPECT_EQ(elementText(moved, "newComponentLocation"), "B\\New");
}

TEST(XmldbSoap, StateInformationAndTheAddressGiveUpAsTheirCallersExpect) {
    Database db("1;GetComponentStateInfo", false);
    auto client = db.client();
    db.server.inject(standin::Fault::serverFault("refused"), 2);
    kestrel::WideString state(u"kept");
    // The same trouble seen through two methods: FindComponentStateInfo keeps it to itself and
    // leaves the caller's text, GetComponentStateInfo passes it on as an exception.
    client->FindComponentStateInfo(u"C", u"key", state);
    EXPECT_EQ(narrow(state.c_str()), "kept");
    EXPECT_NE(raised([&] { client->GetComponentStateInfo(u"C", u"key", state); }), "");

    db.server.inject(standin::Fault::serverFault("no address"));
    kestrel::WideString address(u"old");
    // A failure is swallowed here as well, but the result is emptied, so a caller has to take an
    // empty address as "not known".
    client->GetHWAddress(address);
    EXPECT_TRUE(address.isEmpty());
}

TEST(XmldbSoap, CategoriesBecomeOnePropertyEachAlsoWithoutValues) {
    Database db("1;ListMethods", false,
                {{"GetCalculablePropertiesByCategory",
                  "<vlt:GetCalculablePropertiesByCategoryResponse><calculabesByCategory "
                  "SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\">"
                  "<item><name>Size</name><values SOAP-ENC:arrayType=\"xsd:string[2]\"><item>MW</item><item>Atoms"
                  "</item></values></item><item><name>Empty</name></item>"
                  "</calculabesByCategory></vlt:GetCalculablePropertiesByCategoryResponse>"}});
    // The caller provides the collection and the call fills it, one property for each name the
    // server sends.
    kestrel::ObjPtr<kestrel::iPropertyCollection> categories(CPropertyCollection::newInstance());
    db.client()->GetCalculablePropertiesByCategory(categories.get());
    ASSERT_EQ(categories->getSize(), 2u);
    kestrel::Array<kestrel::WideString> names;
    categories->find(u"Size")->getValue().getArray(names);
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(narrow(names[1].c_str()), "Atoms");
    // Tested before its value is read, since find gives null for a name that is missing and the
    // next line follows the pointer.
    ASSERT_NE(categories->find(u"Empty"), nullptr);
    // names still holds the two texts of Size, so a size of 0 shows that an empty list was really
    // written over them.
    categories->find(u"Empty")->getValue().getArray(names);
    EXPECT_EQ(names.getSize(), 0u) << "a category without values is an empty list";
}

TEST(XmldbSoap, UploadSendsEachHeaderAsOnePairOnEveryAttempt) {
    Database db("1;UploadComponentToRemoteQNServer", false,
                {{"UploadComponentToRemoteQNServer", "<vlt:EmptyResponse/>"}});
    auto client = db.client();
    CXmldbSoap::TextMap headers(31);
    // With no headers the array element is still sent, only without pairs.
    client->UploadComponentToRemoteQNServer(u"C", u"other-host", u"D:\\drop", headers, 5);
    EXPECT_NE(db.calls("UploadComponentToRemoteQNServer").at(0).echo.find("headerValues"), std::string::npos);

    headers.put(kestrel::WideString(u"Authorization"), kestrel::WideString(u"Basic c2VjcmV0"));
    headers.put(kestrel::WideString(u"X-Target"), kestrel::WideString(u"t"));
    // Injected after the first upload, so that the drop hits the first attempt of the second one.
    db.server.inject(standin::Fault::of(standin::Fault::Kind::drop));
    client->UploadComponentToRemoteQNServer(u"C", u"other-host", u"D:\\drop", headers, 5);
    std::vector<std::string> attempts;  // the bodies sent, the dropped one too
    // Goes through the whole log by body, because a dropped attempt is not listed under its
    // operation. The header name picks out the two attempts of the second upload, since the first
    // upload had no headers.
    for (const standin::HttpRequest& r : db.server.requests()) {
        if (r.body.find("Authorization") != std::string::npos) {
            attempts.push_back(r.body);
        }
    }
    ASSERT_EQ(attempts.size(), 2u) << "a dropped attempt is sent again";
    EXPECT_EQ(attempts[0], attempts[1]) << "with the same header pairs";
    const auto sent = db.calls("UploadComponentToRemoteQNServer");
    // The upload without headers and the answered second attempt. The dropped one is missing here,
    // which is why sent[1] is the one with the header pairs.
    ASSERT_EQ(sent.size(), 2u);
    {
        const std::string& echo = sent[1].echo;
        EXPECT_NE(echo.find("<name>Authorization</name>"), std::string::npos) << echo;
        EXPECT_NE(echo.find("<item>Basic c2VjcmV0</item>"), std::string::npos) << echo;
        EXPECT_NE(echo.find("<name>X-Target</name>"), std::string::npos) << echo;
        EXPECT_EQ(elementText(echo, "targetFilePath"), "D:\\drop");
        EXPECT_EQ(elementText(echo, "flags"), "5");
    }
}

// ---- The operations over the stand-in's database

// name=value; of each property, values as text.
std::string propertiesOf(const kestrel::iPropertyCollection* collection) {
    // A null collection gives an empty text, the same as an empty one; the test for null in the
    // loop condition comes before the size is asked for. A property Note with the value latest
    // gives "Note=latest;".
    std::string out;
    for (std::uint32_t i = 0; collection != nullptr && i < collection->getSize(); ++i) {
        kestrel::WideString value;
        collection->get(i)->getValue().getString(value);
        out += narrow(collection->get(i)->getName()) + "=" + narrow(value.c_str()) + ";";
    }
    return out;
}

// Name and value go into the XML as they are, so they have to be free of markup characters.
std::string propertyList(const std::string& name, const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vlt:data object=\"Veltrane.PropertyList.1\" "
           "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><vlt:proplist><vlt:propval name=\"" +
           name + "\">" + value + "</vlt:propval></vlt:proplist></vlt:data>";
}

// A database with two users, two folders, a component of two versions (the newer with its
// information) and one of a package, two calculable properties, two icons and a stamp of 40.
standin::Scenario databaseState() {
    standin::Scenario s;
    // The clients below use S-1 and so act as ann; the user folder they read and change is hers.
    s.users = {{"ann", "p", "S-1", {}}, {"bob", "q", "S-2", {}}};
    s.settings = {{"modDeflateSetting", "false"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
    // The one operation the list has to name for the steps below. The others are called without
    // being listed here.
    s.methods = "1;UnregisterPackageComponent";
    s.database.folders = {"Components", "Protocols"};
    standin::Component filter;
    filter.owner = "ann";
    // Versions 1 and 3 leave a gap, so an answer of "1|3" cannot come from counting up to the
    // newest. Only version 3 has information at first; the steps give version 1 its own.
    filter.versions = {{1, kShared}, {3, kShared}};
    filter.info = {{3, propertyList("Note", "latest")}};
    s.database.components["Components/Filter"] = filter;
    standin::Component sorter;
    sorter.owner = "bob";
    sorter.versions = {{1, kShared}};
    s.database.components["Components/Sorter"] = sorter;
    // The package refers to a component that is also in the Components folder, so taking it out of
    // the package can be followed in the folder's listing.
    s.database.packages["ChemPack"] = {"Components/Sorter"};
    s.database.calculableCategories = {{"Size", {"MW", "Atoms"}}};
    s.database.calculableComponents["MW"] = {"Filter", "Sorter"};
    s.database.icons = {"filter.png", "sort.png"};
    s.database.userFolders["ann"] = "<mine/>";
    s.database.lastModified = 40;
    return s;
}

// Each operation is called once, in this order, against the one database: the fields it sent (byte
// blocks decoded, compressed ones unpacked) and what it handed back. Later steps see what earlier
// ones changed.
TEST(XmldbSoapDatabase, EachOperationSendsItsFieldsAndHandsBackTheDatabasesAnswer) {
    // One server and one client for all steps. The expected values depend on the order, so a step
    // that is added, moved or removed can change the answers of those after it, the final stamp
    // above all.
    standin::StandIn server(databaseState());
    const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
    CXmldbSoap client(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", settings);
    using Call = std::function<std::string(CXmldbSoap&)>;
    // sent names only the fields worth checking, and an empty list checks none. handedBack is the
    // result as one text, empty for an operation that returns nothing.
    struct Step {
        const char* operation;
        Call call;
        std::vector<std::pair<std::string, std::string>> sent;
        std::string handedBack;
    };
    // Makes a step from any method that fills a list for a folder. The list starts with "stale",
    // so an answer that was appended or never written would show in the joined text.
    auto names = [](void (CXmldbSoap::*list)(const char16_t*, CXmldbSoap::Texts&), const char16_t* folder) {
        return [list, folder](CXmldbSoap& c) {
            CXmldbSoap::Texts out = kestrel::test::wideTexts({u"stale"});
            (c.*list)(folder, out);
            return joined(out);
        };
    };
    // The information comes back as a property collection and is compared as text. The pointer
    // starts null, and propertiesOf turns null into an empty text.
    auto versionInfo = [](const char16_t* name, int version) {
        return [name, version](CXmldbSoap& c) {
            kestrel::Ptr<kestrel::iPropertyCollection> info;
            c.GetComponentVersionsInfo(name, version, info);
            return propertiesOf(info.get());
        };
    };
    auto stamp = [](CXmldbSoap& c) {
        // Starts at -1, a value neither step expects, so a call that left it alone would be
        // noticed.
        int value = -1;
        c.GetLastModifiedStamp(u"Components", value);
        return std::to_string(value);
    };
    auto userFolder = [](CXmldbSoap& c) {
        Bytes data;
        c.GetUserFolder(2, data);
        return textOf(data);
    };
    // An example of how the steps build on each other: Components/New is created and listed as
    // "New", moved and then listed under Protocols as "Moved", deleted, and the same listing is
    // empty. Listings give the last part of the path only.
    const Step steps[] = {
        {"GetLastModifiedStamp", stamp, {{"category", "Components"}}, "40"},
        {"CreateFolder", [](CXmldbSoap& c) { c.CreateFolder(u"Components/New"); return std::string(); },
         {{"folder", "Components/New"}}, ""},
        {"GetFolderNames", names(&CXmldbSoap::GetFolderNames, u"Components"), {{"folder", "Components"}}, "New"},
        {"MoveFolder", [](CXmldbSoap& c) { c.MoveFolder(u"Components/New", u"Protocols/Moved"); return std::string(); },
         {{"oldFolderLocation", "Components/New"}, {"newFolderLocation", "Protocols/Moved"}}, ""},
        {"GetFolderNames", names(&CXmldbSoap::GetFolderNames, u"Protocols"), {{"folder", "Protocols"}}, "Moved"},
        {"DeleteFolder", [](CXmldbSoap& c) { c.DeleteFolder(u"Protocols/Moved", true); return std::string(); },
         {{"folder", "Protocols/Moved"}, {"checkCanDeleteAll", "true"}}, ""},
        {"GetFolderNames", names(&CXmldbSoap::GetFolderNames, u"Protocols"), {{"folder", "Protocols"}}, ""},
        {"GetComponentNames", names(&CXmldbSoap::GetComponentNames, u"Components"), {{"folder", "Components"}},
         "Filter|Sorter"},
        {"GetComponentOwner",
         [](CXmldbSoap& c) {
             kestrel::WideString owner(u"stale");
             c.GetComponentOwner(u"Filter", owner);
             return narrow(owner.c_str());
         },
         {{"componentName", "Filter"}}, "ann"},
        {"GetComponentVersions",
         [](CXmldbSoap& c) {
             kestrel::Array<int> versions;
             // An entry that is not on the server; it has to be gone from the result, which is
             // exactly "1|3".
             versions.add(99);
             c.GetComponentVersions(u"Filter", versions);
             return joined(versions);
         },
         {{"componentName", "Filter"}}, "1|3"},
        // Payload compression is wanted: the information travels compressed and is read so.
        {"GetComponentVersionsInfo", versionInfo(u"Filter", 3),
         {{"componentName", "Filter"}, {"componentVersion", "3"}, {"flags", "1"}}, "Note=latest;"},
        {"SetComponentVersionsInfo",
         [](CXmldbSoap& c) {
             // Written to version 1 only. The next step reads it back from there, and the payload
             // that travelled is looked at after the call.
             kestrel::ObjPtr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
             info->define(u"Note", kestrel::StringValue(u"first"), 0);
             c.SetComponentVersionsInfo(u"Filter", 1, info.get());
             return std::string();
         },
         {{"componentName", "Filter"}, {"componentVersion", "1"}, {"flags", "1"}}, ""},
        {"GetComponentVersionsInfo", versionInfo(u"Filter", 1),
         {{"componentName", "Filter"}, {"componentVersion", "1"}}, "Note=first;"},
        {"SaveDataObject",
         [](CXmldbSoap& c) { c.SaveDataObject(u"Layout", bytesOf("<layout/>")); return std::string(); },
         {{"name", "Layout"}, {"objectXML", "<layout/>"}}, ""},
        {"GetDataObject",
         [](CXmldbSoap& c) {
             Bytes xml;
             c.GetDataObject(u"Layout", xml);
             return textOf(xml);
         },
         {{"name", "Layout"}}, "<layout/>"},
        {"GetUserFolder", userFolder, {{"flags", "2"}}, "<mine/>"},
        {"SetUserFolder", [](CXmldbSoap& c) { c.SetUserFolder(2, bytesOf("<changed/>")); return std::string(); },
         {{"flags", "2"}, {"userDB", "<changed/>"}}, ""},
        {"GetUserFolder", userFolder, {{"flags", "2"}}, "<changed/>"},
        {"GetCalculableProperties",
         [](CXmldbSoap& c) {
             CXmldbSoap::Texts out;
             c.GetCalculableProperties(out);
             return joined(out);
         },
         {}, "MW|Atoms"},
        {"FindComponentsForCalculableProperty",
         [](CXmldbSoap& c) {
             CXmldbSoap::Texts out;
             c.FindComponentsForCalculableProperty(u"MW", out);
             return joined(out);
         },
         {{"propertyName", "MW"}}, "Filter|Sorter"},
        {"GetIcons",
         [](CXmldbSoap& c) {
             // Three entries in advance, two in the answer: the list has to shrink and not just
             // have its first entries overwritten.
             CXmldbSoap::Texts out = kestrel::test::wideTexts({u"a", u"b", u"c"});
             c.GetIcons(4, out);
             return joined(out);
         },
         {{"flags", "4"}}, "filter.png|sort.png"},
        {"GetUserNames",
         [](CXmldbSoap& c) {
             CXmldbSoap::Texts out;
             c.GetUserNames(out);
             return joined(out);
         },
         {}, "ann|bob"},
        {"UnRegisterComponent", [](CXmldbSoap& c) { c.UnRegisterComponent(u"Components/Filter"); return std::string(); },
         {{"fullComponentPath", "Components/Filter"}}, ""},
        {"GetComponentNames", names(&CXmldbSoap::GetComponentNames, u"Components"), {}, "Sorter"},
        {"UnregisterPackageComponent",
         [](CXmldbSoap& c) {
             // Afterwards the component is gone from the Components folder as well as from the
             // package: the next step finds the folder empty, and the end of the test finds the
             // package without members.
             c.UnregisterPackageComponent(u"Components/Sorter", u"ChemPack", 6);
             return std::string();
         },
         {{"folder", "Components/Sorter"}, {"pkgName", "ChemPack"}, {"flags", "6"}}, ""},
        {"GetComponentNames", names(&CXmldbSoap::GetComponentNames, u"Components"), {}, ""},
        // Seven changes: the folder made, moved and deleted, the information, the data object, two
        // components gone. A user's own folder is no change of the database.
        {"GetLastModifiedStamp", stamp, {}, "47"},
    };
    // The position in the log up to which requests belong to earlier steps. It only grows, so an
    // operation that occurs several times, such as GetFolderNames, is matched with its own request
    // and not with the first of that name.
    std::size_t seen = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.operation);
        EXPECT_EQ(step.call(client), step.handedBack);
        // The request of this step: the first of its operation after those of the earlier steps.
        const std::vector<standin::HttpRequest> log = server.requests();
        // Points into log, the copy made for this step, and so is valid only until the end of this
        // pass.
        const standin::HttpRequest* request = nullptr;
        // The increment still runs after a match, so seen ends one past the request found and the
        // next step starts behind it. Requests of other operations, such as the reading of the
        // method list, are passed over.
        for (; seen < log.size() && request == nullptr; ++seen) {
            if (log[seen].operation == step.operation) {
                request = &log[seen];
            }
        }
        // Has to stop the test, since the checks below follow the pointer.
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(elementText(request->echo, "sessionID"), "S-1");
        for (const auto& [field, expected] : step.sent) {
            const std::string text = elementText(request->echo, field);
            // These two fields are byte blocks and travel as base64 text; the others are compared
            // as they stand.
            if (field == "objectXML" || field == "userDB") {
                EXPECT_EQ(decoded(text), expected) << field;
            } else {
                EXPECT_EQ(text, expected) << field;
            }
        }
        if (std::string(step.operation) == "SetComponentVersionsInfo") {
            ASSERT_EQ(request->payloads.size(), 1u) << "the information travelled compressed";
            EXPECT_NE(request->payloads[0].find("<vlt:propval name=\"Note\">first</vlt:propval>"), std::string::npos)
                << request->payloads[0];
        }
    }
    // What the operations reported is now held against what the server really stores; the lock is
    // held for all three reads. The package itself still exists, only its list of members is
    // empty.
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_EQ(server.scenario().database.userFolders.at("ann"), "<changed/>");
    EXPECT_EQ(server.scenario().database.dataObjects.at("Layout"), "<layout/>");
    EXPECT_TRUE(server.scenario().database.packages.at("ChemPack").empty());
}

// The two read options of a component reach the reader through its interface: internal shortcuts
// of one network share it only when asked, and a subprotocol marked as a copy of a shortcut stays a
// copy only when asked.
TEST(XmldbSoapDatabase, TheReadOptionsReachTheReader) {
    // Given to both First and Second: the same GUID and the mark for a local reference are what
    // make them two shortcuts to one network.
    const std::string guid = "<vlt:arg name=\"ComponentGUID\" type=\"StringType\" multi=\"false\"><vlt:value>"
                             "{11111111-2222-3333-4444-555555555555}</vlt:value></vlt:arg>"
                             "<vlt:arg name=\"ByLocalReference\" type=\"BoolType\" multi=\"false\"><vlt:value>1"
                             "</vlt:value></vlt:arg>";
    // Builds one subprotocol: args go before its local ID inside the component element, body
    // follows after it.
    auto member = [](const std::string& name, int id, const std::string& args, const std::string& body) {
        return "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"" + name + "\" version=\"2\">" + args +
               "<vlt:arg name=\"ComponentLocalID\" type=\"LongType\" multi=\"false\"><vlt:value>" + std::to_string(id) +
               "</vlt:value></vlt:arg></vlt:component>" + body + "</vlt:data>";
    };
    // A network with a single member, used as the body of First and of Copy.
    const std::string inner = "<vlt:protocol><vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"C\" "
                              "version=\"2\"/></vlt:data></vlt:protocol>";
    const std::string copy = "<vlt:arg name=\"SubProtocolMadeLinkIntoCopy\" type=\"BoolType\" multi=\"false\">"
                             "<vlt:value>1</vlt:value></vlt:arg>";
    // First carries the network and Second an empty one with the same GUID, so Second can only
    // have the same list as First if the reader shares it. Copy has no GUID and plays no part in
    // the sharing; its argument marks it as a copy made from a shortcut.
    const std::string protocol =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
        "object=\"Veltrane.Protocol.1\" format=\"8.0.0\"><vlt:dbitem><vlt:component name=\"Main\" version=\"2\"/>"
        "<vlt:protocol>" +
        member("First", 0, guid, inner) + member("Second", 1, guid, "<vlt:protocol/>") +
        member("Copy", 2, copy, inner) + "</vlt:protocol></vlt:dbitem></vlt:data>";
    standin::Scenario state = databaseState();
    // Neither the component nor its version exists yet; the subscripts create both, and the next
    // line marks the new entry as a protocol.
    state.database.components["Protocols/Shortcuts"].versions[1] = protocol;
    state.database.components["Protocols/Shortcuts"].protocol = true;
    standin::StandIn server(state);
    const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
    CXmldbSoap client(server.wideUrl("/vlt/xmldb").c_str(), u"S-1", settings);
    // All four combinations, so that each option is seen to act alone and the two cannot have been
    // exchanged on the way to the reader.
    for (const bool share : {false, true}) {
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(std::string("share ") + (share ? "on" : "off") + ", keep " + (keep ? "on" : "off"));
            // Reset for each read, so the 1 below is the version the server answered with in this
            // pass.
            int version = -1;
            kestrel::Ptr<kestrel::iComponentInfo> info;
            ASSERT_TRUE(client.GetComponentInfo(u"Shortcuts", version, false, info, 0, share, keep));
            EXPECT_EQ(version, 1);
            auto* main = static_cast<kestrel::iProtocolInfo*>(info->getAs(kestrel::iProtocolInfo::Tag()));
            // getAs gives an untyped pointer, null if the object does not have the interface; the
            // casts rely on the tag naming the same type.
            ASSERT_NE(main, nullptr);
            const auto& members = main->getComponents();
            ASSERT_EQ(members.getSize(), 3u);
            auto* first = static_cast<kestrel::iProtocolInfo*>(members[0]->getAs(kestrel::iProtocolInfo::Tag()));
            auto* second = static_cast<kestrel::iProtocolInfo*>(members[1]->getAs(kestrel::iProtocolInfo::Tag()));
            // The lists have to be the same when sharing is on and, just as much, different when
            // it is off.
            EXPECT_EQ(first->getComponentList() == second->getComponentList(), share);
            EXPECT_EQ(kestrel::GetMadeLinkIntoCopy(members[2].get()), keep);
        }
    }
}

// ---- The readers of the server's payloads, also under every failing allocation

TEST(XmldbSoapPayloads, FolderContentsRefuseWhatIsNotTheirForm) {
    // outcome is only the beginning of the expected message, so a row does not depend on what
    // follows it.
    struct Case {
        std::string text;
        bool compressed;
        const char* outcome;  // "" read, else the first message
        const char* proves;
    };
    // The first row is compressed by its flag yet empty, and must not reach the decompressor,
    // which would find no stream. The fourth is cut to 8 bytes, less than the 10 of a gzip header.
    // The bytes FF FE of the last are valid Base64 content but can never occur in UTF-8.
    const Case cases[] = {
        {"", true, "", "an empty answer is empty contents"},
        {"!!", false, "The folder contents are not Base64 text", "not Base64"},
        {base64("plain"), true, "The compressed data is damaged: incorrect header check", "not compressed"},
        {base64(gzipped("abc").substr(0, 8)), true, "The compressed stream ends early", "cut short"},
        {base64("\xff\xfe"), false, "Error converting UTF-8 character", "not UTF-8"},
    };
    for (const Case& c : cases) {
        kestrel::WideString contents;
        const std::string outcome =
            raised([&] { Farwire2::xmldb::decodeFolderContents(c.text.c_str(), c.compressed, contents); });
        // For a row that expects no message this compares two empty texts and would pass whatever
        // happened. The next check closes that gap: an expected success has to be one.
        EXPECT_EQ(outcome.substr(0, std::string(c.outcome).size()), c.outcome) << c.proves << ": " << outcome;
        EXPECT_EQ(outcome.empty(), std::string(c.outcome).empty()) << c.proves;
    }
}

TEST(XmldbSoapPayloads, EveryFailingAllocationEndsTheReadCleanly) {
    // Both inputs are prepared once, ahead of the loops, so the allocations made for them are not
    // among those that fail.
    const std::string folder = base64(gzipped("<folder name=\"x\"/>"));
    const std::string packed = gzipped(kShared);
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // New for each pass, so a read that failed halfway leaves nothing behind for the next one.
        kestrel::WideString contents;
        run([&] { Farwire2::xmldb::decodeFolderContents(folder.c_str(), true, contents); });
    });
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        xsd__base64Binary data;
        Bytes source = bytesOf(packed);
        // data only points at the bytes of source and owns nothing, so source has to live,
        // unchanged, until the read is over. Taking the address of the first byte needs a block
        // that is not empty, as packed is.
        data.__ptr = &source[0];
        data.__size = static_cast<int>(source.getSize());
        Bytes out;
        run([&] { Farwire2::xmldb::receivedComponentXml(data, true, false, out); });
    });
}

// ---- Threads

TEST(XmldbSoapThreads, AnotherThreadWaitsWhileAReadResolvesItsReferences) {
    // Six references, alternately Shared and SHARED, all answered by the one GetComponentVersion
    // reply.
    Database db("1;GetComponentVersion", false,
                {{"GetComponentTopLevelXML", "<vlt:GetComponentTopLevelXMLResponse><componentXML>" +
                                                 base64(protocolReferringTo(6)) +
                                                 "</componentXML></vlt:GetComponentTopLevelXMLResponse>"},
                 {"GetComponentVersion", versionReply(kShared)},
                 {"GetFolderNames", "<vlt:GetFolderNamesResponse><folderNames SOAP-ENC:arrayType=\"xsd:string[0]\">"
                                    "</folderNames></vlt:GetFolderNamesResponse>"}});
    auto client = db.client();
    // Needed for the expected order: without the cache there would be six reads instead of one,
    // and the other thread's lookup would add a call of its own.
    client->EnableComponentInfoCaching(true);
    CXmldbSoap::Texts names;
    client->GetFolderNames(u"warm", names);  // the method list is read before the race
    // Holds up the next request, the reader's first. That leaves the other thread time to start
    // and to run into the lock while the read is still under way.
    db.server.inject(standin::Fault::delayed(std::chrono::milliseconds(300)));

    std::atomic<bool> read{false};
    std::thread reader([&] {
        int version = -1;
        kestrel::Ptr<kestrel::iComponentInfo> protocol;
        // The top-level read sends one request, then resolves the references through the same
        // client on the same thread. The wrapper's lock therefore has to admit the thread that
        // already holds it, or this call would never return.
        read = client->GetComponentInfo(u"Main", version, true, protocol, 254, false, true);
    });
    // The other thread starts once the read has sent its first request.
    while (db.calls("GetComponentTopLevelXML").empty()) {
        // Without this wait the other thread could get in first, and its GetFolderNames would
        // stand before the read in the log.
        std::this_thread::yield();
    }
    std::thread other([&] {
        CXmldbSoap::Texts more;
        // Called while the read is held up, but sent only after it has finished. The lookup that
        // follows finds Shared in the cache and sends nothing.
        client->GetFolderNames(u"Protocols", more);
        kestrel::Ptr<kestrel::iComponentInfo> shared;
        client->findComponentInfo(u"Shared", shared, 254);
    });
    // Both threads use the locals of this test by reference, so they have to end before the
    // results are read and before the test returns.
    reader.join();
    other.join();
    EXPECT_TRUE(read);
    // The first entry is the warming-up GetFolderNames; with the top-level read, one component
    // read and the other thread's GetFolderNames that makes four.
    std::vector<std::string> order = db.operations();
    ASSERT_EQ(order.size(), 4u) << "six references, one read; the other thread's lookup hits the cache";
    EXPECT_EQ(order[1], "GetComponentTopLevelXML");
    EXPECT_EQ(order[2], "GetComponentVersion") << "the nested read went on under the lock its thread holds";
    EXPECT_EQ(order[3], "GetFolderNames") << "the other thread's call waited for the outer read";
}

}  // namespace
