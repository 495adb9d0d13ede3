// CHelpConfiguration: the help data object read once per primary, server help or the installed pages,
// and the links of pages routed by their prefixes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/model/HelpConfiguration.h"
#include "connection/model/ServerConnection.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"

namespace {

using kestrel::test::narrow;

// Answers "HelpConfiguration" from the XML it holds and counts the reads.
class HelpReader : public iServerDataReader {
public:
    // The XML is copied, but the counter is a reference to the fixture's: a new reader is made for
    // each read, so a count kept in the reader would be lost with it.
    HelpReader(const std::string& xml, int& reads) : m_xml(xml), m_reads(reads) {}
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) override {
        ++m_reads;
        EXPECT_EQ(narrow(name), "HelpConfiguration");
        // With empty XML the collection stays as the caller passed it, which plays a server
        // without the data object.
        if (!m_xml.empty()) {
            kestrel::Array<unsigned char> bytes;
            bytes.append(reinterpret_cast<const unsigned char*>(m_xml.data()), static_cast<std::uint32_t>(m_xml.size()));
            serverdata::ReadPropertyList(bytes, collection);
        }
    }
    void GetDataObject(const char16_t*, kestrel::Array<unsigned char>&) override {}

private:
    std::string m_xml;
    int& m_reads;
};

class HelpPages : public iHelpPages {
public:
    void ShowPage(const kestrel::WideString& address) override { pages.push_back(narrow(address.c_str())); }
    void ShowMessage(const kestrel::WideString& text) override { messages.push_back(narrow(text.c_str())); }
    std::vector<std::string> pages;
    std::vector<std::string> messages;
};

class HelpDesktop : public iDesktopServices {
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

// %path% marks where the page's path is put in: for user/x.htm the user-guide address ends in
// guide/user/x.htm.
const std::string kServerHelp = shelltest::textList({{"HelpServerEnabled", "true"},
                                                    {"BaseLocation", "http://help.example/docs"},
                                                    {"ComponentNavigation", "x"},
                                                    {"UserGuideWithHighlights", "http://help.example/guide/%path%"},
                                                    {"AppsNavigation", "http://help.example/apps/%path%"}});

// The lambdas given to help capture the fixture and read xml and status when they are called, not
// when help is built. A test can therefore change either between two requests and the next read or
// check sees the new value.
class Help : public testing::Test {
protected:
    Help()
        : help(ui, [this](CQNServerConnection*) -> ServerDataSource {
              return [this] { return std::make_unique<HelpReader>(xml, reads); };
          },
               [this](const kestrel::WideString& address) {
                   checked.push_back(narrow(address.c_str()));
                   return status;
               }) {
        primary->SetState(CQNServerConnection::StateLoggedOn);
        further->SetState(CQNServerConnection::StateLoggedOn);
        // The primary goes in first: a request with a null connection is answered for it, while
        // further has to be passed explicitly.
        CQNServerList::GetInstance().Append(primary.get());
        CQNServerList::GetInstance().Append(further.get());
        help.SetHelpPages(&pages);
        help.SetHelpFolder(u"/opt/help");
        // The helper is a singleton that now points at a member of this fixture, so the destructor
        // has to take the pointer back before the member is destroyed.
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
    }
    ~Help() override {
        CQNServerList::GetInstance().Clear();
        CShellOpenHelper::GetInstance().SetDesktopServices(nullptr);
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    kestrel::Ptr<CQNServerConnection> further{CQNServerConnection::newInstance()};
    shelltest::RecordingUI ui;
    std::string xml = kServerHelp;
    int reads = 0;
    long status = 200;
    std::vector<std::string> checked;
    HelpPages pages;
    HelpDesktop desktop;
    // Declared last, so that ui and the values its lambdas use are built before it and destroyed
    // after it.
    CHelpConfiguration help;
};

// Configurations are not kept side by side. Two requests for the primary cost one read, the
// request for further makes it two, and going back to the primary makes it three.
TEST_F(Help, ThePrimarysConfigurationIsReadOnceUntilAnotherServerAsks) {
    help.DoHelp(CHelpConfiguration::StartPage, u"", nullptr, u"");
    help.DoHelp(CHelpConfiguration::StartPage, u"", nullptr, u"");
    EXPECT_EQ(reads, 1);
    help.DoHelp(CHelpConfiguration::StartPage, u"", further.get(), u"");
    EXPECT_EQ(reads, 2);
    help.DoHelp(CHelpConfiguration::StartPage, u"", nullptr, u"");
    EXPECT_EQ(reads, 3);
    // Both connections are served the same XML, so the four requests show the same start page
    // whichever server was read.
    EXPECT_EQ(pages.pages, std::vector<std::string>(4, "http://help.example/docs"));
    EXPECT_EQ(checked.size(), 4u) << "the help server is asked at each request";
    EXPECT_TRUE(ui.reports.empty());
}

// Four different causes lead to the same fallback: the setting is missing, it is false, the
// address check does not answer 200, or there is no configuration at all.
TEST_F(Help, WithoutAnAnsweringHelpServerTheInstalledPagesAreShown) {
    struct Row {
        std::string xml;
        long status;
        const char* why;
    };
    const Row rows[] = {
        {shelltest::textList({{"BaseLocation", "http://help.example/docs"}}), 200, "no HelpServerEnabled"},
        {shelltest::textList({{"HelpServerEnabled", "false"}, {"BaseLocation", "http://h/"}}), 200, "switched off"},
        {kServerHelp, 404, "the help server answers 404"},
        {"", 200, "no data object"},
    };
    for (const Row& row : rows) {
        xml = row.xml;
        status = row.status;
        pages.pages.clear();
        // The configuration of the primary is kept between requests; without this the later rows
        // would be judged by the XML of the first.
        help.ForgetConfiguration();
        help.DoHelp(CHelpConfiguration::UserGuidePage, u"user\\ui\\key_shorts.htm", nullptr, u"");
        // The index page is shown first and the topic after it, with the topic's backslashes
        // turned into slashes under the help folder.
        EXPECT_EQ(pages.pages, std::vector<std::string>({"/opt/help/index.html", "/opt/help/user/ui/key_shorts.htm"}))
            << row.why;
    }
}

// The null connection still means the primary, although further is logged on; it does not step in.
// The state is checked before the read, so the counter stays at 0.
TEST_F(Help, AConnectionNotLoggedOnShowsNothing) {
    primary->SetState(CQNServerConnection::StateNotReachable);
    help.DoHelp(CHelpConfiguration::StartPage, u"", nullptr, u"");
    EXPECT_TRUE(pages.pages.empty());
    EXPECT_EQ(reads, 0);
}

// DoClientHelp goes straight to the installed pages without a server. The index comes first; a
// topic that cannot be shown adds NotFound.html, and an empty topic adds nothing.
TEST_F(Help, TheInstalledPagesOfEachKind) {
    help.DoClientHelp(CHelpConfiguration::UserGuidePage, u"");
    EXPECT_EQ(pages.pages, std::vector<std::string>({"/opt/help/index.html"})) << "kind 2 without topic";
    pages.pages.clear();
    help.DoClientHelp(CHelpConfiguration::ComponentTopic, u"{A-B}");
    EXPECT_EQ(pages.pages, std::vector<std::string>({"/opt/help/index.html", "/opt/help/NotFound.html"}));
    pages.pages.clear();
    help.DoClientHelp(CHelpConfiguration::UserGuidePage, u"..\\..\\etc\\passwd");
    EXPECT_EQ(pages.pages, std::vector<std::string>({"/opt/help/index.html", "/opt/help/NotFound.html"}))
        << "a topic never leaves the help folder";
}

TEST_F(Help, LinksGoWhereTheirPrefixSays) {
    help.OpenComponentLink(u"");
    EXPECT_EQ(pages.messages, std::vector<std::string>({"Unable to find link.  Link is empty."}));
    // The prefix and the trailing blank are dropped, leaving user/x.htm, which replaces %path% in
    // the user-guide address. The result is percent-encoded, with colons as %3A and slashes as
    // %2F, and appended to the base location as its content value.
    help.OpenComponentLink(u"VLTHELPDOCS/user/x.htm ");
    EXPECT_EQ(pages.pages, std::vector<std::string>(
                               {"http://help.example/docs&content=http%3A%2F%2Fhelp.example%2Fguide%2Fuser%2Fx.htm"}))
        << "a user-guide page through the help's start page";
    help.OpenComponentLink(u"vlthelpdocs/user/x.htm");
    EXPECT_EQ(pages.pages.size(), 1u) << "the prefix in lower case is no help link";
    EXPECT_EQ(pages.messages.back(), "Unable to open support link.") << "nor a web address";
    EXPECT_TRUE(desktop.opened.empty());
    // The prefix counts at the start of a link only: here it stands inside a web address, so the
    // whole address goes to the desktop unchanged.
    help.OpenComponentLink(u"https://x.example/vlthelpdocs/a");
    EXPECT_EQ(desktop.opened, std::vector<std::string>({"https://x.example/vlthelpdocs/a"}));
    // This prefix picks the AppsNavigation address in place of the user guide's; the encoding and
    // the start page are the same.
    help.OpenComponentLink(u"VLTAPPS/app/doc.htm");
    EXPECT_EQ(pages.pages.back(), "http://help.example/docs&content=http%3A%2F%2Fhelp.example%2Fapps%2Fapp%2Fdoc.htm");
}

}  // namespace
