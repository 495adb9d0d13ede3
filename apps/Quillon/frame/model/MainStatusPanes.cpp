// MainStatusPanes: the main window's server panes for a snapshot of the primary connection.
#include "frame/model/MainStatusPanes.h"

namespace statuspanes {

namespace {

// Named because this kind changes more than the added text: it has its own background and icon,
// and status code -3 is not treated specially for it.
constexpr std::int32_t LoadBalancer = 3;

// Called first by the pane functions, so that colours for a special state can replace these.
// Without it the colours would stay at PaneContent's zeros, which is black on black.
void baseColors(PaneContent& pane, const SystemColors& colors) {
    pane.textColor = colors.buttonText;
    pane.background = colors.buttonFace;
    pane.hover = colors.buttonHighlight;
}

}  // namespace

// The states are tested in a fixed order and exclude one another: single sign-on comes first, so
// with it set the administrator colours are not used even when adminModeOn is true.
PaneContent LoginUserPane(const ConnectionSnapshot& connection, const SystemColors& colors) {
    PaneContent pane;
    baseColors(pane, colors);
    pane.text = u" ";
    pane.text += connection.userName;
    pane.text += u" ";
    pane.title = u"Login user";
    // Takes the text with its blanks already added, so the tooltip shows two spaces after the
    // colon.
    pane.body.format(u"Current: %ls\n", pane.text.c_str());
    if (connection.singleSignOn) {
        pane.body += u"\nSPNEGO";
        if (connection.delegation) {
            pane.body += u" with Delegation";
        }
        if (connection.clientAdmin) {
            pane.body += u"\nAdministrator mode is not allowed with SPNEGO.";
        }
        pane.body += u"\r\n";
    } else if (connection.adminModeOn) {
        // With blue in the high byte, 0xEE1199 is red 0x99, green 0x11 and blue 0xEE, a purple,
        // here under white text.
        pane.textColor = 0xFFFFFF;
        pane.background = 0xEE1199;
        pane.hover = 0xF462BC;
        pane.body += u"\nAdministrator mode is ON.\r\n";
    } else if (connection.clientAdminRefusingSso) {
        pane.background = 0xEEBBCC;
        pane.textColor = 0x000000;
        pane.body += u"\nAdministrator mode is OFF.\r\n";
    }
    if (connection.authenticationOn) {
        pane.body += u"\nClick to change the login user.\r\nRight click to see all available actions.";
        // 61 is 1 + 4 + 8 + 16 + 32: text, background, text colour, tooltip and hover, but no
        // icon. The 29 below is the same without HoverInUse, matching a tooltip that offers no
        // click.
        pane.flags = 61;
    } else {
        pane.body += u"\nThe authentication is OFF. You cannot change to a different login user.";
        pane.flags = 29;
    }
    return pane;
}

PaneContent ActiveServerPane(const ConnectionSnapshot& connection, const SystemColors& colors) {
    PaneContent pane;
    baseColors(pane, colors);
    pane.text = u" ";
    pane.text += connection.hostAndPort;
    pane.text += u" ";
    pane.title = u"Active Server";
    pane.body.format(u"Current: %ls", pane.text.c_str());
    switch (connection.nodeKind) {
        case 1: pane.body += u" (Cluster head node)"; break;
        case 2: pane.body += u" (Grid head node)"; break;
        case LoadBalancer:
            pane.body += u" (Load balancer)\n\nNOTE: The protocol database on a load-balanced server is READ-ONLY.";
            break;
        default: break;
    }
    pane.body += u"\n\nClick to change the active server.\nRight click to see all available actions.";
    const bool loadBalancer = connection.nodeKind == LoadBalancer;
    // Code -1 greys the text for any node kind, but -3 does so only when the node is not a load
    // balancer.
    if (connection.statusCode == -1 || (connection.statusCode == -3 && !loadBalancer)) {
        pane.textColor = 0x888888;
    }
    // Tested before the node kind, so at code -2 the status colour also replaces a load balancer's
    // green background.
    if (connection.statusCode == -2) {
        const std::uint32_t color = connection.statusColor & 0xFFFFFF;
        pane.background = color;
        const std::uint32_t red = color & 0xFF;
        const std::uint32_t green = (color >> 8) & 0xFF;
        // The hover colour keeps red, adds 50 to green and takes red minus green as blue. A status
        // colour of 0x0096C8 (red 200, green 150) gives 0x32C8C8. The masks hold each part to its
        // own byte, so none spills into the next.
        pane.hover = red | (((green + 50) & 0xFF) << 8) | (((red - green) & 0xFF) << 16);
    } else if (loadBalancer) {
        pane.background = 0x87E187;
    }
    pane.flags = 61;
    return pane;
}

// The order of the icon tests matters: codes -1 and -2 win over the node kind, and -3 wins for all
// but a load balancer, which goes on to its own branch. A cluster head node at -3 therefore gets
// icon 190 and no suffix.
PaneContent ServerStatusPane(const ConnectionSnapshot& connection, const SystemColors& colors) {
    PaneContent pane;
    baseColors(pane, colors);
    pane.title = u"Server Status";
    const bool loadBalancer = connection.nodeKind == LoadBalancer;
    if (!loadBalancer) {
        pane.body = connection.statusText;
    }
    const std::int32_t code = connection.statusCode;
    if (code == -1) {
        pane.icon = 189;
    } else if (code == -2) {
        pane.icon = 199;
    } else if (code == -3 && !loadBalancer) {
        pane.icon = 190;
    } else if (connection.nodeKind == 1) {
        // Head nodes count their icons from 210 and plain servers from 190, so code 2 gives 212
        // here and 192 in the last branch.
        pane.icon = static_cast<unsigned int>(210 + code);
        pane.body += u" (Cluster head node)";
    } else if (connection.nodeKind == 2) {
        pane.icon = static_cast<unsigned int>(210 + code);
        pane.body += u" (Grid head node)";
    } else if (loadBalancer) {
        pane.icon = 215;
        pane.body = u"Server is Load Balanced";
    } else {
        pane.icon = static_cast<unsigned int>(190 + code);
    }
    pane.body += u".";
    if (!connection.detailText.isEmpty()) {
        pane.body += u"\n";
        pane.body += connection.detailText;
    }
    // 18 is SetIcon and SetTooltip, so the colours filled in above are not among the parts marked
    // for update, and text stays empty.
    pane.flags = 18;
    return pane;
}

kestrel::WideString CutVersion(const kestrel::WideString& version) {
    if (version.isEmpty()) {
        return version;
    }
    const char16_t* text = version.c_str();
    // -1 means no dot was found; 0 cannot serve for that, as it is a valid position. The loop
    // overwrites it at each dot, so the last one remains.
    int last = -1;
    for (int i = 0; text[i] != 0; ++i) {
        if (text[i] == u'.') {
            last = i;
        }
    }
    if (last < 0) {
        return version;
    }
    kestrel::WideString cut;
    cut.assign(text, static_cast<std::uint32_t>(last));
    return cut;
}

PaneContent ServerVersionPane(const ConnectionSnapshot& connection, const SystemColors& colors) {
    PaneContent pane;
    baseColors(pane, colors);
    pane.text = CutVersion(connection.serverVersion);
    pane.title = u"Server Info";
    // The tooltip uses the cut version as well, so the part after the last dot appears in neither
    // place. The 17 below is SetText and SetTooltip.
    pane.body.format(u"Version: %ls\nServer OS: %ls", pane.text.c_str(), connection.serverOs.c_str());
    pane.flags = 17;
    return pane;
}

// content is written only for a known pane id, so on false the caller's object is unchanged. The
// right-click ids, such as LoginUserMenu, also give false.
bool PaneFor(unsigned int id, const ConnectionSnapshot& connection, const SystemColors& colors, PaneContent& content) {
    switch (id) {
        case LoginUser: content = LoginUserPane(connection, colors); return true;
        case ActiveServer: content = ActiveServerPane(connection, colors); return true;
        case ServerStatus: content = ServerStatusPane(connection, colors); return true;
        case ServerVersion: content = ServerVersionPane(connection, colors); return true;
        default: return false;
    }
}

UserMenu UserMenuItems(const ConnectionSnapshot& connection) {
    UserMenu menu;
    menu.show = connection.authenticationOn;
    // At most one item is kept: Disable while administrator mode is on, Enable while it is off.
    // When this test fails, both stay false, even if the menu is shown.
    if (menu.show && connection.clientAdminRefusingSso) {
        menu.keepEnable = !connection.adminModeOn;
        menu.keepDisable = connection.adminModeOn;
    }
    return menu;
}

}  // namespace statuspanes
