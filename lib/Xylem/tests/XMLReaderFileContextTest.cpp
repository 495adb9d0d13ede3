// The reader's file context against the loopback stand-in: documents that the server holds are read
// through the context (its session sent with each request), plain, compressed and as the top level
// of a protocol; without the context, or with a session the server refuses, the read fails and
// says which read it was.
#include <gtest/gtest.h>

#include <string>

#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "XmlReadSupport.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

using kestrel::Array;
using kestrel::iPropertyCollection;
using kestrel::Ptr;

constexpr const char* kSession = "session-7";

using xmltest::item;

using xmltest::messagesOf;

// The gzip stream the writer makes of a one-property list.
std::string compressedList() {
    Ptr<iPropertyCollection> list(CPropertyCollection::newInstance());
    list->define(u"z", u"9", 0);
    kestrel::CXMLWriterFunctions writer;
    Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, list.get(), true, nullptr);
    return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

Ptr<kestrel::iFileContext> contextOf(const char16_t* session) {
    Ptr<ProcessContextAdapter> adapter(ProcessContextAdapter::newInstance());
    adapter->SetSessionID(session);
    adapter->SetSendSessionKey(true);
    return Ptr<kestrel::iFileContext>(adapter.get());
}

class XMLReaderFileContext : public ::testing::Test {
protected:
    XMLReaderFileContext()
        : m_server([this](const standin::HttpRequest& request) -> std::optional<standin::HttpAnswer> {
              if (request.header("X-Kestrel-Session") != kSession) {
                  return standin::HttpAnswer{403, "no session"};
              }
              if (request.path == "/files/items.xml") {
                  return standin::HttpAnswer{200, "<vlt:datadoc>" + item("a", "1") + item("b", "2") + "</vlt:datadoc>"};
              }
              if (request.path == "/files/list.xml.gz") {
                  return standin::HttpAnswer{200, m_compressed, "application/octet-stream"};
              }
              if (request.path == "/files/protocol.xml.gz") {
                  return standin::HttpAnswer{200, m_compressed, "application/octet-stream"};
              }
              return standin::HttpAnswer{404, "not here"};
          }) {}

    std::u16string url(const char* path) const { return m_server.wideUrl(path); }

    std::string m_compressed = compressedList();
    standin::StandIn m_server;
};

TEST_F(XMLReaderFileContext, DocumentsOfTheServerAreReadInTheContextsSession) {
    const Ptr<kestrel::iFileContext> context = contextOf(u"session-7");
    auto reader = xmltest::newReader();
    reader->SetContext(context.get());

    Array<Ptr<iPropertyCollection>> collections;
    reader->ReadXMLFromFile(url("/files/items.xml").c_str(), collections, nullptr);
    ASSERT_EQ(collections.getSize(), 2u);
    EXPECT_EQ(xmltest::describe(*collections[1]), "b=StringValue:2\n");
    EXPECT_EQ(m_server.requests().back().header("X-Kestrel-Session"), kSession);

    Ptr<iPropertyCollection> collection;
    reader->ReadXMLFromFile(url("/files/list.xml.gz").c_str(), collection, true);
    ASSERT_NE(collection.get(), nullptr);
    EXPECT_EQ(xmltest::describe(*collection), "z=StringValue:9\n");

    // The top level of a compressed document is read through the context as well.
    Array<unsigned char> topLevel;
    reader->ReadTopLevelXMLFromFile(url("/files/protocol.xml.gz").c_str(), topLevel);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(&topLevel[0]), topLevel.getSize()).find("name=\"z\""),
              std::string::npos);

    EXPECT_TRUE(zqFile::DoesPathExist(url("/files/items.xml").c_str(), context.get()));
    EXPECT_FALSE(zqFile::DoesPathExist(url("/files/gone.xml").c_str(), context.get()));
    EXPECT_FALSE(zqFile::DoesPathExist(url("/files/items.xml").c_str(), nullptr)) << "no context, no server";
}

TEST_F(XMLReaderFileContext, WithoutTheContextOrWithARefusedSessionTheReadFails) {
    struct Case {
        const char* what;
        const char16_t* session;  // null: the context cleared
        const char* reason;
    };
    const Case cases[] = {
        {"the context cleared: the address is no local file", nullptr, "Unable to open file http://127.0.0.1:"},
        {"a session the server refuses", u"other", "the server answered 403"},
    };
    for (const Case& c : cases) {
        auto reader = xmltest::newReader();
        reader->SetContext(contextOf(u"session-7").get());
        if (c.session == nullptr) {
            reader->ClearContext();
        } else {
            reader->SetContext(contextOf(c.session).get());
        }
        Ptr<iPropertyCollection> collection;
        try {
            reader->ReadXMLFromFile(url("/files/items.xml").c_str(), collection, false);
            ADD_FAILURE() << c.what << ": read";
        } catch (const kestrel::Exception& e) {
            const std::string messages = messagesOf(e);
            EXPECT_NE(messages.find(c.reason), std::string::npos) << c.what << "\n" << messages;
            EXPECT_NE(messages.find("ReadXMLFromFile(Collection): failed reading http://"), std::string::npos)
                << c.what << "\n"
                << messages;
        }
        EXPECT_EQ(collection.get(), nullptr) << c.what;
    }
}

// The file layer alone: a context changes nothing for a local path, and a server address is read
// only, never written.
TEST_F(XMLReaderFileContext, TheFileOpensServerAddressesForReadingOnly) {
    zqFile file;
    file.SetContext(contextOf(u"session-7").get());
    ASSERT_TRUE(file.Open(url("/files/items.xml").c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, true));
    char line[64];
    int length = 0;
    ASSERT_NE(file.ReadString(line, sizeof line, length), nullptr);
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(length)).rfind("<vlt:datadoc>", 0), 0u);
    file.Close();
    EXPECT_FALSE(file.Open(url("/files/items.xml").c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, false));
    const std::string refused = kestrel::test::raised(
        [&] { file.Open(url("/files/items.xml").c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true); });
    EXPECT_NE(refused.find("a server address is read only"), std::string::npos) << refused;
}

}  // namespace
