// MainStatusPanes: what the main window's four server panes show (text, colours, icon, tooltip, flag word) for a snapshot of the primary connection.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace statuspanes {

// Pane ids (also their left-click commands) and the right-click commands.
constexpr unsigned int LoginUser = 61456;
constexpr unsigned int ActiveServer = 61457;
constexpr unsigned int ServerStatus = 61458;
constexpr unsigned int ServerVersion = 61459;
constexpr unsigned int LoginUserMenu = 61460;
constexpr unsigned int ActiveServerMenu = 61461;
// The marker that tells the status bar's update requests from the others.
constexpr int StatusBarMarker = 9999;

// What the update object receives.
enum UpdateFlags : unsigned int {
    SetText = 1,
    SetIcon = 2,
    SetBackground = 4,
    SetTextColor = 8,
    SetTooltip = 16,
    HoverInUse = 32,
};

// The menus of the two panes.
constexpr unsigned int UserMenuResource = 903;
constexpr unsigned int ServerMenuResource = 904;
constexpr unsigned int ChangeLoginCommand = 33937;
constexpr unsigned int EnableAdminCommand = 33935;
constexpr unsigned int DisableAdminCommand = 33936;
constexpr unsigned int ChangeServerCommand = 33938;

// Colours are 0x00BBGGRR.
struct SystemColors {
    std::uint32_t buttonText = 0x000000;
    std::uint32_t buttonFace = 0xF0F0F0;
    std::uint32_t buttonHighlight = 0xFFFFFF;
};

// What the panes read of the primary connection and its status.
struct ConnectionSnapshot {
    kestrel::WideString userName;
    bool singleSignOn = false;
    bool delegation = false;
    bool clientAdmin = false;              // IsClientAdmin, single sign-on not refused
    bool clientAdminRefusingSso = false;   // IsClientAdmin, refusing single sign-on
    bool adminModeOn = false;
    bool authenticationOn = true;
    kestrel::WideString hostAndPort;
    std::int32_t statusCode = 0;
    std::uint32_t statusColor = 0;
    std::int32_t nodeKind = 0;             // 1 cluster head, 2 grid head, 3 load balancer
    kestrel::WideString statusText;        // from UTF-8 already
    kestrel::WideString detailText;
    kestrel::WideString serverVersion;
    kestrel::WideString serverOs;          // "Unknown" when no locator client was had
};

struct PaneContent {
    unsigned int flags = 0;
    kestrel::WideString text;
    std::uint32_t textColor = 0;
    std::uint32_t background = 0;
    std::uint32_t hover = 0;
    unsigned int icon = 0;
    kestrel::WideString body;
    kestrel::WideString title;
};

PaneContent LoginUserPane(const ConnectionSnapshot& connection, const SystemColors& colors);
PaneContent ActiveServerPane(const ConnectionSnapshot& connection, const SystemColors& colors);
PaneContent ServerStatusPane(const ConnectionSnapshot& connection, const SystemColors& colors);
PaneContent ServerVersionPane(const ConnectionSnapshot& connection, const SystemColors& colors);
// The pane of an id; false for any other id.
bool PaneFor(unsigned int id, const ConnectionSnapshot& connection, const SystemColors& colors, PaneContent& content);

// The version cut before its last "." (whole when it has none).
kestrel::WideString CutVersion(const kestrel::WideString& version);

// The login pane's menu: none without authentication; else the administrator items kept and enabled.
struct UserMenu {
    bool show = false;
    bool keepEnable = false;
    bool keepDisable = false;
};
UserMenu UserMenuItems(const ConnectionSnapshot& connection);

}  // namespace statuspanes
