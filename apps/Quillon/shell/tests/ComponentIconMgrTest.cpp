// The icon catalogue over a recording image sink: built-in icons, server icons from two stand-ins
// (the first server keeps a name unless told to replace it), the paths and ids that lookups give and
// the icon texts that are refused.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "connection/model/ComponentIconMgr.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

// The image list of the tests: every image is one line saying where it came from. A path that
// contains "missing" has no image, as an address that cannot be opened.
class RecordingImages : public iComponentIconImages {
public:
    std::int32_t CreateList(std::int32_t stripBitmapId) override {
        lines = {"strip " + std::to_string(stripBitmapId) + " 0", "strip 1", "strip 2"};
        return 3;
    }
    bool DeleteList() override {
        const bool had = !lines.empty();
        lines.clear();
        return had;
    }
    std::int32_t AddResourceImage(std::int32_t resourceId, std::int32_t kind) override {
        return add("resource " + std::to_string(resourceId) + " kind " + std::to_string(kind));
    }
    void SetServer(CQNServerConnection* connection) override { servers.push_back(connection); }
    std::int32_t AddServerImage(const kestrel::WideString& base64Image, const kestrel::WideString& path) override {
        if (narrow(path.c_str()).find("missing") != std::string::npos && base64Image.getLength() == 0) {
            return -1;
        }
        return add(base64Image.getLength() > 0 ? "base64 " + narrow(base64Image.c_str()) : "file " + narrow(path.c_str()));
    }

    std::int32_t add(const std::string& line) {
        lines.push_back(line);
        return static_cast<std::int32_t>(lines.size()) - 1;
    }

    std::vector<std::string> lines;
    std::vector<CQNServerConnection*> servers;
};

standin::Scenario withIcons(std::vector<std::string> icons) {
    standin::Scenario s = connectionScenario();
    s.database.icons = std::move(icons);
    return s;
}

class ComponentIcons : public StandInConnection {
protected:
    ComponentIcons()
        : StandInConnection(withIcons({"Filter|http://icons/Filter|A filter", "Two|fields",
                                       "Reader|/srv/icons/Reader|Reads||ignored", "Coded|/srv/Coded|Coded|QUJD",
                                       "Lost|/srv/missing/Lost|Never loads"})) {
        logOn(connection.get());
        catalogue.Initialize();
    }

    std::string path(const char16_t* name, bool png = false) {
        kestrel::WideString out;
        catalogue.GetIconPath(name, out, png);
        return narrow(out.c_str());
    }
    std::string redPath(const char16_t* name) {
        kestrel::WideString out;
        catalogue.GetRedIconPath(name, out);
        return narrow(out.c_str());
    }
    std::string description(std::int32_t id) {
        kestrel::WideString out;
        catalogue.GetIconDescription(id, out);
        return narrow(out.c_str());
    }

    RecordingImages images;
    CQNServerList noServers;  // the first lookup finds no server to load
    CComponentIconMgr catalogue{images, noServers};
};

TEST_F(ComponentIcons, AnUnknownNameFallsBackToTheDefaultComponentIcon) {
    EXPECT_EQ(images.lines, (std::vector<std::string>{"strip 165 0", "strip 1", "strip 2", "resource 204 kind 1"}));
    EXPECT_EQ(catalogue.GetIconResourceID(u"Nothing"), 204);
    EXPECT_EQ(catalogue.GetIconIndex(u"Nothing"), 3);
    EXPECT_EQ(catalogue.GetIconIndex(u"componentnode"), 3);  // names fold A-Z
    EXPECT_EQ(path(u"Nothing", true), "ComponentNode");
    EXPECT_EQ(redPath(u"Nothing"), "ComponentNodered");  // 204 is no server icon: no ".png"
    EXPECT_EQ(catalogue.GetRedIconResourceID(u"Nothing"), 205);
    EXPECT_FALSE(catalogue.IsServerIcon(u"Nothing"));
    kestrel::WideString name;
    EXPECT_FALSE(catalogue.GetIconName(-99, name));
    EXPECT_EQ(narrow(name.c_str()), "ComponentNode");
    EXPECT_EQ(description(-99), "No description found");
    EXPECT_EQ(description(204), "ComponentNode");
}

TEST_F(ComponentIcons, ResourceIconsNeedAnIdAndANameAndAKnownKind) {
    EXPECT_FALSE(catalogue.AddResourceIcon(-1, u"Negative", 0, false));
    EXPECT_FALSE(catalogue.AddResourceIcon(687, u"", 0, false));
    EXPECT_TRUE(catalogue.AddResourceIcon(687, u"ChainLinkBMP", 2, true));  // kind 2: nothing added
    EXPECT_EQ(images.lines.size(), 4u);
    EXPECT_EQ(catalogue.GetIconResourceID(u"ChainLinkBMP"), 204);

    EXPECT_TRUE(catalogue.AddResourceIcon(687, u"ChainLinkBMP", 0, true));
    EXPECT_EQ(images.lines.back(), "resource 687 kind 0");
    EXPECT_EQ(catalogue.GetIconResourceID(u"chainlinkbmp"), 687);
    EXPECT_EQ(catalogue.GetRedIconResourceID(u"ChainLinkBMP"), 688);
    EXPECT_EQ(catalogue.GetIconIndex(u"ChainLinkBMP"), 4);
    // Registered on demand: every icon, but no component icon.
    EXPECT_TRUE(catalogue.IsRequestedIconType(CComponentIconMgr::TypeAll, u"ChainLinkBMP"));
    EXPECT_FALSE(catalogue.IsRequestedIconType(CComponentIconMgr::TypeComponent, u"ChainLinkBMP"));
    EXPECT_TRUE(catalogue.IsRequestedIconType(CComponentIconMgr::TypeComponent, u"ComponentNode"));
    EXPECT_TRUE(catalogue.IsRequestedIconType(CComponentIconMgr::TypeProtocol, u"protocolnodeBig"));
    EXPECT_FALSE(catalogue.IsRequestedIconType(CComponentIconMgr::TypeComponent, u"ProtocolNodeBig"));
    kestrel::Array<kestrel::WideString> names;
    EXPECT_EQ(catalogue.GetAvailableIconInformation(CComponentIconMgr::TypeComponent, names), 1);
    EXPECT_EQ(narrow(names[0].c_str()), "ComponentNode");
    EXPECT_EQ(catalogue.GetAvailableIconInformation(CComponentIconMgr::TypeAll, names), 2);
}

TEST_F(ComponentIcons, ServerIconsGetNegativeIdsAndPngPaths) {
    const std::int32_t first = CComponentIconMgr::GetNextServerIconId();
    catalogue.OnNewServer(connection.get(), false);
    EXPECT_EQ(images.servers, (std::vector<CQNServerConnection*>{connection.get(), nullptr}));
    // Two fields are refused, an empty image field loads the ".ico" file, Base64 wins over the file,
    // and an icon without an image is left out.
    const std::vector<std::string> added(images.lines.begin() + 4, images.lines.end());
    EXPECT_EQ(added, (std::vector<std::string>{"file http://icons/Filter.ico", "file /srv/icons/Reader.ico",
                                               "base64 QUJD"}));
    EXPECT_EQ(catalogue.GetIconResourceID(u"Filter"), first);
    EXPECT_EQ(catalogue.GetIconResourceID(u"Reader"), first - 1);
    EXPECT_EQ(catalogue.GetIconResourceID(u"Two"), 204);
    EXPECT_EQ(catalogue.GetIconResourceID(u"Lost"), 204);
    EXPECT_TRUE(catalogue.IsServerIcon(u"filter"));
    EXPECT_EQ(path(u"Filter", true), "http://icons/Filter.png");
    EXPECT_EQ(path(u"Filter", false), "http://icons/Filter");
    EXPECT_EQ(redPath(u"Filter"), "http://icons/Filterred.png");
    EXPECT_EQ(catalogue.GetRedIconResourceID(u"Filter"), first);  // a server icon has no red id of its own
    EXPECT_EQ(catalogue.GetIconIndex(u"Reader"), 5);
    EXPECT_EQ(description(first - 1), "Reads");
    kestrel::WideString name;
    EXPECT_TRUE(catalogue.GetIconName(first - 1, name));
    EXPECT_EQ(narrow(name.c_str()), "Reader");
}

TEST_F(ComponentIcons, TheFirstServerKeepsANameUnlessTheLaterOneReplacesIt) {
    standin::StandIn second(withIcons({"Filter|http://second/Filter|Second filter", "Only|/second/Only|Only there"}));
    const kestrel::Ptr<CQNServerConnection> other = makeConnection();
    other->Initialize(second.wideUrl("/veltrane/locator").c_str());
    logOn(other.get());

    catalogue.OnNewServer(connection.get(), true);
    const std::int32_t primaryId = catalogue.GetIconResourceID(u"Filter");
    catalogue.OnNewServer(other.get(), false);
    EXPECT_EQ(catalogue.GetIconResourceID(u"Filter"), primaryId);
    EXPECT_EQ(path(u"Filter"), "http://icons/Filter");
    EXPECT_LT(catalogue.GetIconResourceID(u"Only"), primaryId);

    const std::size_t before = images.lines.size();
    catalogue.OnNewServer(other.get(), true);
    const std::int32_t replacedId = catalogue.GetIconResourceID(u"Filter");
    EXPECT_NE(replacedId, primaryId);
    EXPECT_LT(replacedId, 0);
    EXPECT_EQ(path(u"Filter"), "http://second/Filter");
    EXPECT_EQ(images.lines.size(), before + 2);  // a new image for each; the old ones stay unused
    EXPECT_EQ(description(primaryId), "Second filter");  // the old id still names the name
}

TEST_F(ComponentIcons, AServerThatCannotBeAskedLeavesTheCatalogueAsItWas) {
    std::u16string gone;
    const standin::RefusingPort refusing;
    gone = refusing.wideUrl("/veltrane/locator");
    const kestrel::Ptr<CQNServerConnection> dead = makeConnection();
    dead->Initialize(gone.c_str());
    catalogue.OnNewServer(dead.get(), true);
    EXPECT_EQ(images.lines.size(), 4u);
    EXPECT_EQ(catalogue.GetIconResourceID(u"Filter"), 204);
}

TEST(ComponentIconText, FieldsAreSplitAtBars) {
    struct Case {
        const char16_t* text;
        bool parsed;
        const char* fields;
    };
    const Case cases[] = {
        {u"a|b|c", true, "a/b/c/"},
        {u"a|b|c|", true, "a/b/c/"},         // an empty image field
        {u"a|b|c|d|e", true, "a/b/c/d"},     // fields after the fourth are ignored
        {u"a|b", false, ""},                 // two fields
        {u"", false, ""},
        {u"||", true, "///"},
    };
    for (const Case& c : cases) {
        kestrel::WideString name, path, description, image;
        EXPECT_EQ(CComponentIconMgr::ParseIconInfo(c.text, name, path, description, image), c.parsed) << narrow(c.text);
        if (c.parsed) {
            EXPECT_EQ(narrow(name.c_str()) + "/" + narrow(path.c_str()) + "/" + narrow(description.c_str()) + "/" +
                          narrow(image.c_str()),
                      c.fields)
                << narrow(c.text);
        }
    }
    EXPECT_TRUE(CComponentIconMgr::IsProtocolNodeName(u"PROTOCOLNODE"));
    EXPECT_FALSE(CComponentIconMgr::IsProtocolNodeName(u"Protocol"));
    EXPECT_FALSE(CComponentIconMgr::IsProtocolNodeName(nullptr));
}

}  // namespace
}  // namespace QuillonConnectionTest
