// The main window's server panes for snapshots of the primary connection: texts, colours, icons, tooltips, flag
// words and the login pane's menu.
#include <gtest/gtest.h>

#include <string>

#include "frame/model/MainStatusPanes.h"

namespace {

// Checks the pane functions without any window: the tests fill a ConnectionSnapshot, pass it with
// fixed system colours to the function under test and compare the returned content field by field.
// They start from the same plain connection and then change single fields, building the content
// again after a change. Within a test those changes add up, so a later step still carries what
// earlier steps set. Wide texts are brought down to narrow strings first, so that expectations can
// be plain literals.
std::string spNarrow(const kestrel::WideString& text) {
    std::string out;
    // A null pointer ends the loop at once, so a string without a buffer compares equal to "".
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        // Keeps the low byte only, so the texts compared here have to be ASCII: U+0141 would come
        // out as "A".
        out += static_cast<char>(*p);
    }
    return out;
}

kestrel::WideString spWide(const char* text) {
    kestrel::WideString out;
    out = text;
    return out;
}

// Fields not set here keep the snapshot's own defaults, and the tests build on them:
// authentication counts as on, no administrator flag is set and the node kind is the one without a
// special text.
statuspanes::ConnectionSnapshot spPlain() {
    statuspanes::ConnectionSnapshot connection;
    connection.userName = spWide("alice");
    connection.hostAndPort = spWide("127.0.0.1:9943");
    connection.serverVersion = spWide("20.1.0.2208");
    connection.serverOs = spWide("Linux");
    connection.statusCode = 1;
    connection.statusText = spWide("Server is running");
    return connection;
}

// Three different values, none of them a colour literal expected below, so a match proves which
// system colour a pane took.
const statuspanes::SystemColors kSpColors{0x010101, 0x020202, 0x030303};

}  // namespace

TEST(MainStatusPanes, LoginUserPaneByAdministratorMode) {
    statuspanes::ConnectionSnapshot connection = spPlain();
    statuspanes::PaneContent pane = statuspanes::LoginUserPane(connection, kSpColors);
    EXPECT_EQ(spNarrow(pane.text), " alice ");
    EXPECT_EQ(spNarrow(pane.title), "Login user");
    // 61 is 29 plus 32; the 32 is what disappears in the last step, when authentication is off.
    EXPECT_EQ(pane.flags, 61u);
    EXPECT_EQ(pane.background, kSpColors.buttonFace);
    // The body repeats the pane's text with its padding, hence two spaces after the colon. Line
    // ends are a mix of \n and \r\n and are compared exactly.
    EXPECT_EQ(spNarrow(pane.body), "Current:  alice \n\nClick to change the login user.\r\nRight click to see all available actions.");

    connection.adminModeOn = true;
    pane = statuspanes::LoginUserPane(connection, kSpColors);
    EXPECT_EQ(pane.textColor, 0xFFFFFFu);
    EXPECT_EQ(pane.background, 0xEE1199u);
    EXPECT_EQ(pane.hover, 0xF462BCu);
    EXPECT_NE(spNarrow(pane.body).find("\nAdministrator mode is ON.\r\n"), std::string::npos);

    // An administrator whose mode is off gets a colour pair of its own, unlike the plain user
    // above, who keeps the system's button face.
    connection.adminModeOn = false;
    connection.clientAdminRefusingSso = true;
    pane = statuspanes::LoginUserPane(connection, kSpColors);
    EXPECT_EQ(pane.background, 0xEEBBCCu);
    EXPECT_EQ(pane.textColor, 0u);
    EXPECT_NE(spNarrow(pane.body).find("Administrator mode is OFF."), std::string::npos);

    // The administrator flag is still set here, yet the body now speaks of the authentication.
    connection.authenticationOn = false;
    pane = statuspanes::LoginUserPane(connection, kSpColors);
    EXPECT_EQ(pane.flags, 29u);
    EXPECT_NE(spNarrow(pane.body).find("The authentication is OFF."), std::string::npos);
}

// Single sign-on wins over adminModeOn: with both set, the pane keeps the system colours instead
// of 0xEE1199, and the body says why the mode is not available.
TEST(MainStatusPanes, SingleSignOnAdministratorGetsNoAdministratorColours) {
    statuspanes::ConnectionSnapshot connection = spPlain();
    connection.singleSignOn = true;
    connection.delegation = true;
    connection.clientAdmin = true;
    connection.adminModeOn = true;
    const statuspanes::PaneContent pane = statuspanes::LoginUserPane(connection, kSpColors);
    EXPECT_EQ(spNarrow(pane.body), "Current:  alice \n\nSPNEGO with Delegation\nAdministrator mode is not allowed with "
                                 "SPNEGO.\r\n\nClick to change the login user.\r\nRight click to see all available actions.");
    EXPECT_EQ(pane.background, kSpColors.buttonFace);
    EXPECT_EQ(pane.textColor, kSpColors.buttonText);
}

TEST(MainStatusPanes, ActiveServerColoursByStatusAndNode) {
    statuspanes::ConnectionSnapshot connection = spPlain();
    statuspanes::PaneContent pane = statuspanes::ActiveServerPane(connection, kSpColors);
    EXPECT_EQ(spNarrow(pane.text), " 127.0.0.1:9943 ");
    EXPECT_EQ(pane.flags, 61u);
    EXPECT_EQ(pane.background, kSpColors.buttonFace);

    struct Case { std::int32_t code; std::int32_t node; std::uint32_t text; };
    // Code -3 is grey for node 0 but not for node 3, so the text colour depends on both fields.
    const Case greys[] = {{-1, 0, 0x888888}, {-3, 0, 0x888888}, {-3, 3, kSpColors.buttonText}, {0, 0, kSpColors.buttonText}};
    for (const Case& c : greys) {
        connection.statusCode = c.code;
        connection.nodeKind = c.node;
        EXPECT_EQ(statuspanes::ActiveServerPane(connection, kSpColors).textColor, c.text) << c.code << " " << c.node;
    }

    connection.statusCode = -2;
    connection.nodeKind = 0;
    // The lowest byte is red and the third is blue. The top byte is set on purpose: the background
    // expected below no longer has it.
    connection.statusColor = 0xFF000000u | (32u << 16) | (64u << 8) | 96u;  // red 96, green 64, blue 32
    pane = statuspanes::ActiveServerPane(connection, kSpColors);
    EXPECT_EQ(pane.background, (32u << 16) | (64u << 8) | 96u);
    // Only green differs from the background: 64 + 50 = 114, while red 96 and blue 32 stay.
    EXPECT_EQ(pane.hover, (32u << 16) | (114u << 8) | 96u);

    // statusColor is still set from the step before; a running load balancer takes its fixed
    // background all the same.
    connection.statusCode = 1;
    connection.nodeKind = 3;
    pane = statuspanes::ActiveServerPane(connection, kSpColors);
    EXPECT_EQ(pane.background, 0x87E187u);
    EXPECT_NE(spNarrow(pane.body).find(" (Load balancer)\n\nNOTE: The protocol database on a load-balanced server is READ-ONLY."),
              std::string::npos);
}

TEST(MainStatusPanes, ServerStatusIconsAndBodies) {
    struct Case { std::int32_t code; std::int32_t node; unsigned icon; const char* body; };
    // The full stop is added by the pane, after the node's words: "Server is running" + " (Cluster
    // head node)" + ".". Node 3 gives icon 215 for code -3 as well as for code 1.
    const Case cases[] = {
        {-1, 0, 189, "Server is running."},
        {-2, 0, 199, "Server is running."},
        {-3, 0, 190, "Server is running."},
        {-3, 3, 215, "Server is Load Balanced."},            // a load balancer never shows the status text
        {2, 1, 212, "Server is running (Cluster head node)."},
        {3, 2, 213, "Server is running (Grid head node)."},
        {1, 3, 215, "Server is Load Balanced."},
        {4, 0, 194, "Server is running."},
    };
    for (const Case& c : cases) {
        // A new snapshot for each row, so no row sees the fields of the one before.
        statuspanes::ConnectionSnapshot connection = spPlain();
        connection.statusCode = c.code;
        connection.nodeKind = c.node;
        const statuspanes::PaneContent pane = statuspanes::ServerStatusPane(connection, kSpColors);
        EXPECT_EQ(pane.icon, c.icon) << c.code << " " << c.node;
        EXPECT_EQ(spNarrow(pane.body), c.body) << c.code << " " << c.node;
        EXPECT_EQ(pane.flags, 18u);
    }
    statuspanes::ConnectionSnapshot connection = spPlain();
    connection.detailText = spWide("3 jobs");
    EXPECT_EQ(spNarrow(statuspanes::ServerStatusPane(connection, kSpColors).body), "Server is running.\n3 jobs");
}

TEST(MainStatusPanes, ServerVersionIsCutBeforeItsLastDot) {
    statuspanes::ConnectionSnapshot connection = spPlain();
    statuspanes::PaneContent pane = statuspanes::ServerVersionPane(connection, kSpColors);
    // "20.1.0.2208" loses ".2208"; a version without a dot, such as "20", stays whole, and an
    // empty one stays empty.
    EXPECT_EQ(spNarrow(pane.text), "20.1.0");
    EXPECT_EQ(spNarrow(pane.body), "Version: 20.1.0\nServer OS: Linux");
    EXPECT_EQ(pane.flags, 17u);
    EXPECT_EQ(spNarrow(statuspanes::CutVersion(spWide("20"))), "20");
    EXPECT_EQ(spNarrow(statuspanes::CutVersion(spWide(""))), "");
}

TEST(MainStatusPanes, LoginMenuNeedsAuthenticationAndOffersOneAdministratorSwitch) {
    statuspanes::ConnectionSnapshot connection = spPlain();
    connection.authenticationOn = false;
    EXPECT_FALSE(statuspanes::UserMenuItems(connection).show);
    connection.authenticationOn = true;
    statuspanes::UserMenu menu = statuspanes::UserMenuItems(connection);
    EXPECT_TRUE(menu.show);
    EXPECT_FALSE(menu.keepEnable || menu.keepDisable);  // no administrator: neither switch
    connection.clientAdminRefusingSso = true;
    menu = statuspanes::UserMenuItems(connection);
    EXPECT_TRUE(menu.keepEnable);
    EXPECT_FALSE(menu.keepDisable);
    // clientAdminRefusingSso stays set, so the switch offered follows the mode: enabling while it
    // is off, disabling while it is on, never both.
    connection.adminModeOn = true;
    menu = statuspanes::UserMenuItems(connection);
    EXPECT_FALSE(menu.keepEnable);
    EXPECT_TRUE(menu.keepDisable);
}

TEST(MainStatusPanes, OnlyTheFourPaneIdsHaveContent) {
    // PaneFor hands its content out through this argument and tells by its return value whether
    // the id has any.
    statuspanes::PaneContent pane;
    EXPECT_TRUE(statuspanes::PaneFor(statuspanes::ServerVersion, spPlain(), kSpColors, pane));
    EXPECT_FALSE(statuspanes::PaneFor(0, spPlain(), kSpColors, pane));
    EXPECT_FALSE(statuspanes::PaneFor(61460, spPlain(), kSpColors, pane));
}
