// Database shortcuts made local against the stand-in's protocol database: shortcuts to a source's
// stored protocol join its group, stored protocols holding such shortcuts stay modified copies,
// others are collapsed again, a protocol holding itself is entered once, and a failure mid-way
// leaves the shortcut it expanded collapsed.
#include <gtest/gtest.h>

#include <string>

#include "shell/model/ComponentLookups.h"
#include "document/model/MakeShortcutsLocalShortcuts.h"
#include "shell/tests/ServerDataFixture.h"
#include "document/tests/ShortcutFixture.h"
#include "connection/tests/StandInConnection.h"
#include "shell/model/WyvNetDocShellServices.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

namespace {

using shortcuttest::addChild;
using shortcuttest::addComponent;
using shortcuttest::componentOf;
using shortcuttest::guidOf;
using shortcuttest::makeProtocol;
using shortcuttest::ProtocolPtr;
using shortcuttest::valueOf;

constexpr const char16_t* kAlpha = u"{A0000000-0000-0000-0000-000000000001}";
constexpr const char16_t* kBeta = u"{B0000000-0000-0000-0000-000000000002}";
constexpr const char16_t* kGamma = u"{C0000000-0000-0000-0000-000000000003}";
constexpr const char16_t* kSelf = u"{D0000000-0000-0000-0000-000000000004}";
constexpr const char16_t* kOuter = u"{E0000000-0000-0000-0000-000000000005}";

std::string narrowGuid(const char16_t* guid) { return kestrel::test::narrow(guid); }

// A database shortcut as the document holds it: the stored protocol's GUID, "ByReference", no content.
ProtocolPtr databaseShortcut(const char16_t* guid) {
    ProtocolPtr shortcut = makeProtocol(u"SubProtocol", guid);
    kestrel::SetByReference(shortcut.get(), true, false);
    return shortcut;
}

std::string storedXml(const ProtocolPtr& protocol) {
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, componentOf(protocol.get()), false, nullptr);
    return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

void store(standin::Scenario& s, const std::string& path, const char16_t* guid, const ProtocolPtr& protocol) {
    standin::Component& stored = s.database.components[path];
    stored.guid = narrowGuid(guid);
    stored.protocol = true;
    stored.versions[1] = storedXml(protocol);
}

// Alpha: the source's stored protocol. Beta holds a shortcut to Alpha; Gamma nothing convertible;
// Self a shortcut to itself; Outer a shortcut to Gamma.
standin::Scenario storedProtocols() {
    standin::Scenario s = QuillonConnectionTest::connectionScenario();
    ProtocolPtr alpha = makeProtocol(u"Alpha", kAlpha);
    addComponent(alpha.get(), u"AlphaInside");
    store(s, "Protocols/Alpha", kAlpha, alpha);
    ProtocolPtr beta = makeProtocol(u"Beta", kBeta);
    addComponent(beta.get(), u"BetaInside");
    addChild(beta.get(), databaseShortcut(kAlpha).get());
    store(s, "Protocols/Beta", kBeta, beta);
    ProtocolPtr gamma = makeProtocol(u"Gamma", kGamma);
    addComponent(gamma.get(), u"GammaInside");
    store(s, "Protocols/Gamma", kGamma, gamma);
    ProtocolPtr self = makeProtocol(u"Self", kSelf);
    addChild(self.get(), databaseShortcut(kSelf).get());
    store(s, "Protocols/Self", kSelf, self);
    ProtocolPtr outer = makeProtocol(u"Outer", kOuter);
    addChild(outer.get(), databaseShortcut(kGamma).get());
    store(s, "Protocols/Outer", kOuter, outer);
    return s;
}

// The protocol database reads of the application, failing from the given call on.
class FailingServices : public CWyvNetDocShellServices {
public:
    FailingServices(CComponentLookups& lookups, int failAt) : CWyvNetDocShellServices(lookups, nullptr), m_failAt(failAt) {}
    bool CreateComponentByNameWith(CQNServerConnection* connection, const char16_t* name, bool topLevelOnly,
                                   kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                   bool shareLocalReferences, bool keepShortcutCopies) override {
        if (++calls >= m_failAt) {
            throw kestrel::Exception(u"The database went away");
        }
        return CWyvNetDocShellServices::CreateComponentByNameWith(connection, name, topLevelOnly, component, quiet,
                                                                  shareLocalReferences, keepShortcutCopies);
    }
    int calls = 0;

private:
    int m_failAt;
};

class MakeShortcutsLocal : public QuillonConnectionTest::StandInConnection {
protected:
    MakeShortcutsLocal() : StandInConnection(storedProtocols()) {
        logOn(connection.get());
        iWyvNetDocServices::Set(&services);
        // The view's first step: a selected shortcut to Alpha became the source of a new group.
        source = databaseShortcut(kAlpha);
        addComponent(source.get(), u"AlphaInside");
        CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(source.get(), nullptr);
        sources.put(kestrel::WideString(kAlpha), source);
        addChild(root.get(), source.get());
    }
    ~MakeShortcutsLocal() override { iWyvNetDocServices::Set(nullptr); }

    ProtocolPtr add(const char16_t* guid) {
        ProtocolPtr shortcut = databaseShortcut(guid);
        addChild(root.get(), shortcut.get());
        return shortcut;
    }
    int reads(const char16_t* guid) const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.body.find(narrowGuid(guid)) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    static bool flag(kestrel::iProtocolInfo* protocol, const char16_t* name) {
        return valueOf(protocol, name) == u"1";
    }

    shelltest::RecordingUI ui;
    CComponentLookups lookups{ui};
    CWyvNetDocShellServices services{lookups, nullptr};
    ProtocolPtr root = makeProtocol(u"Root", u"{ROOT}");
    ProtocolPtr source;
    CMakeShortcutsLocalShortcuts::SourceMap sources;
};

TEST_F(MakeShortcutsLocal, ShortcutsToTheSourcesStoredProtocolJoinItsGroup) {
    ProtocolPtr first = add(kAlpha);
    ProtocolPtr second = add(kAlpha);
    CMakeShortcutsLocalShortcuts(sources).DoIt(root.get(), connection.get());
    for (kestrel::iProtocolInfo* member : {first.get(), second.get()}) {
        EXPECT_TRUE(IsLocalShortcut(member));
        EXPECT_EQ(guidOf(member), guidOf(source.get()));
        EXPECT_EQ(member->getComponentList(), source->getComponentList()) << "the group's content is shared";
        EXPECT_EQ(valueOf(member, VLT_OriginalComponentGUID), std::u16string(kAlpha));
        EXPECT_EQ(valueOf(member, VLT_ByReference), u"(absent)");
        EXPECT_EQ(shortcuttest::text(kestrel::GetName(member)), u"Local Shortcut");
    }
    EXPECT_EQ(reads(kAlpha), 0) << "the sources' stored protocol is never read";
}

TEST_F(MakeShortcutsLocal, AStoredProtocolHoldingASourceShortcutStaysAModifiedCopy) {
    ProtocolPtr beta = add(kBeta);
    CMakeShortcutsLocalShortcuts(sources).DoIt(root.get(), connection.get());
    EXPECT_EQ(valueOf(beta.get(), VLT_ByReference), u"0") << "the parameter stays, false";
    EXPECT_TRUE(flag(beta.get(), VLT_SubProtocolModified));
    EXPECT_TRUE(flag(beta.get(), VLT_SubProtocolMadeLinkIntoCopy));
    ASSERT_EQ(beta->getComponents().getSize(), 2u) << "expanded from the database";
    auto* inner = static_cast<kestrel::iProtocolInfo*>(beta->getComponents()[1]->findAs(kestrel::iProtocolInfo::Tag()));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(IsLocalShortcut(inner));
    EXPECT_EQ(guidOf(inner), guidOf(source.get()));
}

TEST_F(MakeShortcutsLocal, AStoredProtocolWithNothingConvertibleIsCollapsedAgain) {
    ProtocolPtr gamma = add(kGamma);
    ProtocolPtr self = add(kSelf);
    CMakeShortcutsLocalShortcuts(sources).DoIt(root.get(), connection.get());
    for (kestrel::iProtocolInfo* collapsed : {gamma.get(), self.get()}) {
        EXPECT_EQ(valueOf(collapsed, VLT_SubProtocolMadeLinkIntoCopy), u"0");
        EXPECT_EQ(collapsed->getComponents().getSize(), 0u);
        EXPECT_TRUE(flag(collapsed, VLT_ByReference)) << "still a database shortcut";
        EXPECT_EQ(valueOf(collapsed, VLT_SubProtocolModified), u"(absent)");
    }
    EXPECT_EQ(reads(kGamma), 1);
    EXPECT_EQ(reads(kSelf), 1) << "a protocol holding a shortcut to itself is entered once";
}

TEST_F(MakeShortcutsLocal, ASecondMemberIsNotSearchedAgain) {
    // The source's content holds a shortcut to Gamma: met once through the source, never again
    // through the members that share it.
    addChild(source.get(), databaseShortcut(kGamma).get());
    add(kAlpha);
    add(kAlpha);
    CMakeShortcutsLocalShortcuts(sources).DoIt(root.get(), connection.get());
    EXPECT_EQ(reads(kGamma), 1);
}

TEST_F(MakeShortcutsLocal, AProviderThatIsNoServerConnectionExpandsNothing) {
    ProtocolPtr beta = add(kBeta);
    ProtocolPtr member = add(kAlpha);
    // A provider of another kind: asked nothing, since only a server connection expands.
    kestrel::test::UnusedProvider provider;
    CMakeShortcutsLocalShortcuts(sources).DoIt(root.get(), &provider);
    EXPECT_EQ(beta->getComponents().getSize(), 0u);
    EXPECT_TRUE(flag(beta.get(), VLT_ByReference));
    EXPECT_EQ(valueOf(beta.get(), VLT_SubProtocolModified), u"(absent)");
    EXPECT_TRUE(IsLocalShortcut(member.get())) << "the sources need no provider";
    EXPECT_EQ(reads(kBeta), 0);
}

TEST_F(MakeShortcutsLocal, AProviderFailingMidwayLeavesTheShortcutItExpandedCollapsed) {
    FailingServices failing(lookups, 2);
    iWyvNetDocServices::Set(&failing);
    ProtocolPtr outer = add(kOuter);
    EXPECT_THROW(CMakeShortcutsLocalShortcuts(sources).DoIt(root.get(), connection.get()), kestrel::Exception);
    EXPECT_EQ(failing.calls, 2) << "Outer read, then Gamma inside it failed";
    EXPECT_EQ(outer->getComponents().getSize(), 0u);
    EXPECT_EQ(valueOf(outer.get(), VLT_SubProtocolMadeLinkIntoCopy), u"(absent)");
    EXPECT_TRUE(flag(outer.get(), VLT_ByReference));
}

TEST_F(MakeShortcutsLocal, RefusesNullsAndAnIdentifierWithoutASource) {
    struct Case {
        kestrel::iProtocolInfo* root;
        kestrel::iComponentInfoProvider* provider;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, connection.get(), "Cannot make shortcuts in a null protocol into local shortcuts."},
        {root.get(), nullptr, "Cannot make shortcuts into local shortcuts with a null component provider."},
    };
    for (const Case& c : cases) {
        try {
            CMakeShortcutsLocalShortcuts(sources).DoIt(c.root, c.provider);
            ADD_FAILURE() << c.message;
        } catch (kestrel::Exception& e) {
            EXPECT_EQ(kestrel::test::narrow(e.getErrorMessage(0)), c.message);
        }
    }
    ProtocolPtr orphan = databaseShortcut(kGamma);
    try {
        CMakeShortcutsLocalShortcuts(sources).ConvertOneSubprotocolShortcut(orphan.get(), kestrel::WideString(kGamma));
        ADD_FAILURE() << "no source for Gamma";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(kestrel::test::narrow(e.getErrorMessage(0)),
                  "Cannot convert subprotocol shortcut: have an identifier without a corresponding local shortcut source.");
    }
}

}  // namespace
