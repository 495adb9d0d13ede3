// Publication: the endpoints read from "PublicationTargets" and matched by path, their icons, the
// address of an item at a version, and the publication recorded in the version's comment.
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/PublicationEndpoints.h"
#include "connection/model/PublicationRequest.h"
#include "connection/model/ServerConnection.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

using kestrel::test::narrow;

// Stands in for the server and serves one XML text as the data object. An empty text gives zero
// bytes, which the tests use as the case without publication targets.
class PublicationReader : public iServerDataReader {
public:
    explicit PublicationReader(std::string xml) : m_xml(std::move(xml)) {}
    void LoadData(const char16_t*, kestrel::Ptr<kestrel::iPropertyCollection>&) override {}
    void GetDataObject(const char16_t* name, kestrel::Array<unsigned char>& xml) override {
        EXPECT_EQ(narrow(name), "PublicationTargets");
        // Emptied first because append adds to whatever the caller's array already holds.
        xml.resize(0);
        xml.append(reinterpret_cast<const unsigned char*>(m_xml.data()), static_cast<std::uint32_t>(m_xml.size()));
    }

private:
    std::string m_xml;
};

// Writes the value lowest byte first, as BMP headers need it. 0x00112233 becomes 33 22 11 00,
// which is also the blue, green, red order of a palette entry.
void putBmp32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// A 1x1 BMP: 8-bit with two palette entries and its pixel on entry 0, or 24-bit.
std::vector<unsigned char> bmp(int bits) {
    // Two palette entries of 4 bytes each. The 8-bit file is 14 + 40 + 8 + 4 = 66 bytes with its
    // pixel at 62; the 24-bit file is 58 bytes with its pixel at 54. The last 4 bytes are the
    // single pixel row, since BMP rows are padded to a multiple of 4.
    const std::size_t palette = bits == 8 ? 8 : 0;
    std::vector<unsigned char> b(14 + 40 + palette + 4, 0);
    b[0] = 'B';
    b[1] = 'M';
    putBmp32(b, 2, static_cast<std::uint32_t>(b.size()));
    putBmp32(b, 10, static_cast<std::uint32_t>(14 + 40 + palette));
    putBmp32(b, 14, 40);
    putBmp32(b, 18, 1);
    putBmp32(b, 22, 1);
    b[26] = 1;
    b[28] = static_cast<unsigned char>(bits);
    if (bits == 8) {
        // The number of palette entries in use. A zero here would mean the full 256 for an 8-bit
        // image, far more than this file holds.
        putBmp32(b, 46, 2);
        putBmp32(b, 54, 0x00112233);  // entry 0: blue 0x33, green 0x22, red 0x11
        putBmp32(b, 58, 0x00445566);
        b[62] = 0;  // the pixel uses entry 0
    } else {
        b[54] = 1;
        b[55] = 2;
        b[56] = 3;
    }
    return b;
}

std::string base64(const std::vector<unsigned char>& bytes) {
    kestrel::Array<unsigned char> array;
    array.append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    kestrel::NarrowString text;
    kestrel::util::Base64::Encode(array, text);
    return text.c_str();
}

// Takes the list through XML and Refresh, so the tests cover the same reading path as a server
// reply. The endpoints keep the order of the rows, which the index checks rely on.
CPublicationEndpoints endpointsOf(const shelltest::ArrayProperties& properties) {
    CPublicationEndpoints endpoints;
    PublicationReader reader(shelltest::arrayList(properties));
    endpoints.Refresh(reader);
    return endpoints;
}

std::vector<std::string> matching(const CPublicationEndpoints& endpoints, const char16_t* path) {
    kestrel::Array<kestrel::WideString> ids;
    endpoints.GetMatchingEndpointIds(path, ids);
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        out.push_back(narrow(ids[i].c_str()));
    }
    return out;
}

// The start of the template decides the form. With a leading slash it is appended to the web root;
// without one, the address becomes xmldb or xmldbs with the host and an explicit port. Backslashes
// of the item's path turn into slashes in both forms.
TEST(PublicationAddress, TheItemAtItsVersionForEachTemplate) {
    struct Row {
        const char16_t* webRoot;
        const char16_t* urlTemplate;
        const char* address;
        const char* why;
    };
    const Row rows[] = {
        {u"https://srv.example", u"$(protocol)?v=$(version)", "xmldbs://srv.example:443/Protocols/Web/Demo?v=7",
         "https without a port gets 443"},
        {u"https://srv.example:8443", u"$(protocol)?v=$(version)", "xmldbs://srv.example:8443/Protocols/Web/Demo?v=7",
         "a port is kept"},
        {u"http://srv.example", u"$(protocol)", "xmldb://srv.example:80/Protocols/Web/Demo", "http gets 80"},
        {u"https://srv.example", u"/publish?p=$(protocol)&v=$(version)",
         "https://srv.example/publish?p=Protocols/Web/Demo&v=7", "a template from the root follows it"},
        {u"https://srv.example", u"/a b", "https://srv.example/a%20b", "the address is encoded"},
        {u"https://srv.example", u"", "https://srv.example", "an empty template is the web root"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(narrow(CPublicationRequest::BuildAddress(row.webRoot, row.urlTemplate, u"Protocols\\Web\\Demo", 7).c_str()),
                  row.address)
            << row.why;
    }
}

TEST(PublicationEndpoints, EndpointsAreOfferedByTheirPathPrefix) {
    // The values of a row are read by position: name, path prefix, address template, icon. Missing
    // ones at the end are allowed, as in "short", and a fifth one is ignored.
    const CPublicationEndpoints endpoints = endpointsOf({
        {"web", {"Web site", "Protocols\\Web", "https://p/$(protocol)", ""}},
        {"all", {"Everywhere", "", "https://p/", "", "surplus"}},
        {"short", {"No prefix"}},
    });
    ASSERT_EQ(endpoints.GetEndpointTotal(), 3);
    // The prefix is compared without regard to case, and an empty prefix fits both paths tried
    // here. "short", which has no prefix value, is left out as soon as there is a path.
    EXPECT_EQ(matching(endpoints, u"protocols\\web\\demo"), std::vector<std::string>({"web", "all"}));
    EXPECT_EQ(matching(endpoints, u"Protocols\\Other"), std::vector<std::string>({"all"}));
    EXPECT_EQ(matching(endpoints, u""), std::vector<std::string>({"all", "short"}))
        << "no path: only an empty or absent prefix";
    PublishInfo info;
    ASSERT_TRUE(endpoints.GetEndpoint(u"all", info));
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(narrow(info.name.c_str()), "Everywhere");
    EXPECT_EQ(narrow(info.urlTemplate.c_str()), "https://p/");
    ASSERT_TRUE(endpoints.GetEndpoint(2, info));
    EXPECT_EQ(narrow(info.id.c_str()), "short");
    EXPECT_TRUE(info.urlTemplate.isEmpty());
    // Three endpoints have the indexes 0 to 2, so 3 is the first one past the end and returns
    // false, as an unknown id does.
    EXPECT_FALSE(endpoints.GetEndpoint(3, info));
    EXPECT_FALSE(endpoints.GetEndpoint(u"none", info));
}

TEST(PublicationEndpoints, WithoutTheDataObjectNothingIsOffered) {
    CPublicationEndpoints endpoints = endpointsOf({{"web", {"Web", "", "https://p/", ""}}});
    PublicationReader none("");
    // The list held one endpoint before. A reply without data empties it, whereas a refresh that
    // fails midway keeps the old list.
    endpoints.Refresh(none);
    EXPECT_EQ(endpoints.GetEndpointTotal(), 0);
    EXPECT_TRUE(matching(endpoints, u"Protocols\\Web").empty());
}

TEST(PublicationEndpoints, AnEightBitIconsBackgroundBecomesTheButtonFace) {
    CPublicationEndpoints::SetButtonFaceColour(0x00C0B0A0);  // red A0, green B0, blue C0
    const std::vector<unsigned char> eight = bmp(8);
    const std::vector<unsigned char> deep = bmp(24);
    const CPublicationEndpoints endpoints = endpointsOf({
        {"a", {"A", "", "https://p/", base64(eight)}},
        {"b", {"B", "", "https://p/", base64(deep)}},
        {"c", {"C", "", "https://p/", "not base64 !"}},
        {"d", {"D", "", "https://p/", base64({'X', 'Y', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})}},
    });
    PublishInfo info;
    ASSERT_TRUE(endpoints.GetEndpoint(0, info));
    std::vector<unsigned char> expected = eight;
    // Offset 54 is palette entry 0, the one the pixel uses. It takes the button face as blue,
    // green, red, and the rest of the file, with entry 1, has to stay the same.
    expected[54] = 0xC0;
    expected[55] = 0xB0;
    expected[56] = 0xA0;
    EXPECT_EQ(info.icon, expected);
    ASSERT_TRUE(endpoints.GetEndpoint(1, info));
    EXPECT_EQ(info.icon, deep);
    ASSERT_TRUE(endpoints.GetEndpoint(2, info));
    EXPECT_TRUE(info.icon.empty());
    ASSERT_TRUE(endpoints.GetEndpoint(3, info));
    EXPECT_TRUE(info.icon.empty());
    // The colour is static and shared by all endpoint lists, so this test does not leave its own
    // value behind for later ones.
    CPublicationEndpoints::SetButtonFaceColour(0x00F0F0F0);
}

TEST(PublicationIcon, HeadersPastTheEndAreRefused) {
    std::vector<unsigned char> bytes = bmp(8);
    // Cuts the 66-byte file to 0 up to 61 bytes. The pixel data starts at 62, so each of these
    // sizes ends inside the headers or the palette.
    for (std::size_t size = 0; size < bytes.size() - 4; ++size) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(publication::Modify8bitBitmap(cut, 0)) << size;
    }
}

TEST(PublicationEndpoints, AFailingRefreshLeavesTheListAsItWas) {
    const std::string xml = shelltest::arrayList({
        {"web", {"Web site", "Protocols\\Web", "https://p/$(protocol)", base64(bmp(8))}},
        {"all", {"Everywhere", "", "https://p/", ""}},
    });
    // The reader's own failure paths belong to the XML reader: the collection is read once.
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    kestrel::Ptr<kestrel::iPropertyCollection> collection;
    serverdata::ReadPropertyList(bytes, collection);
    ASSERT_NE(collection.get(), nullptr);
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // A new list with one old endpoint for each run, so that an earlier run cannot influence
        // what this one finds.
        CPublicationEndpoints endpoints = endpointsOf({{"old", {"Old", "", "https://o/", ""}}});
        // True means that Fill was stopped by the failed allocation, and then the old endpoint
        // must still be the only one. Otherwise Fill went through, and the count of 2 shows that
        // it replaced the old entry instead of adding to it.
        if (run([&] { endpoints.Fill(*collection); })) {
            PublishInfo info;
            EXPECT_EQ(endpoints.GetEndpointTotal(), 1);
            EXPECT_TRUE(endpoints.GetEndpoint(u"old", info));
        } else {
            EXPECT_EQ(endpoints.GetEndpointTotal(), 2);
        }
    });
}

// The version records of one item, as the explorer's manager holds them.
class PublicationVersions : public iComponentVersionMgr {
public:
    bool Reset(const ComponentDefStruct&, bool) override {
        ++resets;
        return true;
    }
    bool GetComment(int version, kestrel::WideString& comment) override {
        // Only version 3 has a record. Any other version returns false, which is how a test
        // reaches the case with nothing to extend.
        if (version != 3) {
            return false;
        }
        comment = u"old comment";
        return true;
    }
    void SetComment(int version, const kestrel::WideString& comment) override {
        // Keeps the version and the text together as "3:text", so one comparison checks both.
        changed.push_back(std::to_string(version) + ":" + narrow(comment.c_str()));
    }
    bool Commit() override {
        ++commits;
        return true;
    }
    int resets = 0;
    int commits = 0;
    std::vector<std::string> changed;
};

class PublicationDesktop : public iDesktopServices {
public:
    bool IsHtmlFileType(const char16_t*) override { return false; }
    int Open(const char16_t* target) override {
        opened.push_back(narrow(target));
        return 33;
    }
    void ShowError(const kestrel::WideString& message) override { shown.push_back(narrow(message.c_str())); }
    std::vector<std::string> opened;
    std::vector<std::string> shown;
};

class Publish : public testing::Test {
protected:
    Publish() : m_tz("TZ", "UTC") {
        // The C library picks up a changed TZ reliably only after tzset, so it has to follow the
        // setting made in the initializer.
        tzset();
        connection->SetUserName(u"u");
        CQNServerList::GetInstance().Append(connection.get());
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
        item.connection = connection;
        item.path = u"Protocols\\Web\\Demo";
        // Matches the one version that PublicationVersions has a comment for.
        item.workingVersion = 3;
        info.name = u"Web site";
    }
    ~Publish() override {
        // The helper is a singleton that outlives the test, while desktop is a member about to be
        // destroyed. It has to let go of the pointer here.
        CShellOpenHelper::GetInstance().SetDesktopServices(nullptr);
        CQNServerList::GetInstance().Clear();
        tzset();
    }

    kestrel::test::ScopedEnv m_tz;
    kestrel::Ptr<CQNServerConnection> connection{CQNServerConnection::newInstance()};
    PublicationDesktop desktop;
    PublicationVersions versions;
    ComponentDefStruct item;
    PublishInfo info;
};

TEST_F(Publish, TheAddressIsOpenedAndTheVersionsCommentGetsALineInFront) {
    info.urlTemplate = u"https://pub.example/p?item=$(protocol)&v=$(version)";
    CPublicationRequest().Publish(info, item, versions);
    // The version 3 comes from the item's working version, and the path is inserted with a leading
    // slash.
    EXPECT_EQ(desktop.opened, std::vector<std::string>({"https://pub.example/p?item=/Protocols/Web/Demo&v=3"}));
    ASSERT_EQ(versions.changed.size(), 1u);
    // The line carries the current time, so the pattern fixes only its shape. The leading "3:" is
    // added by the double; the new line ends in \r\n and the old comment follows unchanged.
    EXPECT_TRUE(std::regex_match(versions.changed[0],
                                 std::regex(R"(3:Web site \(u, \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\)\r\nold comment)")))
        << versions.changed[0];
    EXPECT_EQ(versions.commits, 1);
}

TEST_F(Publish, AnAddressThatIsNoWebAddressIsNotOpenedNorRecorded) {
    // The path alone gives no web address. The user gets the message, and the version's comment
    // stays as it was, so a publication that was not opened is not recorded.
    info.urlTemplate = u"$(protocol)";
    CPublicationRequest().Publish(info, item, versions);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(desktop.shown, std::vector<std::string>({"Unable to open support link."}));
    EXPECT_TRUE(versions.changed.empty());
}

TEST_F(Publish, AVersionWithoutARecordStoresNothing) {
    info.urlTemplate = u"https://pub.example/";
    item.workingVersion = 4;
    CPublicationRequest().Publish(info, item, versions);
    // The records were loaded for the item, but version 4 has none, so the work ends before
    // Commit.
    EXPECT_EQ(versions.resets, 1);
    EXPECT_EQ(versions.commits, 0);
}

TEST(PublicationComment, TheLineNamesTheEndpointTheUserAndTheTime) {
    std::tm local{};
    // A tm counts years from 1900 and months from 0, so 126 and 0 print as 2026-01. The one-digit
    // values check the padding: day 2 becomes 02.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    EXPECT_EQ(narrow(CPublicationRequest::CommentLine(u"Web", u"u", local).c_str()), "Web (u, 2026-01-02 03:04:05)\r\n");
}

}  // namespace
