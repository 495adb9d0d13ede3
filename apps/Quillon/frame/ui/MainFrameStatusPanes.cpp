// CMainFrame: the status bar's four panes of the primary server (user, server, status icon, version), their
// tooltips, colours, clicks and menus.
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "core/ui/ApplicationServices.h"
#include "frame/ui/MainFramePrivate.h"
#include "nodes/ui/MenuUtils.h"
#include "dialogs/ui/AboutDlg.h"
#include "shell/ui/AppCommands.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "frame/ui/FrameCommands.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "frame/model/MainStatusPanes.h"
#include "dialogs/ui/OptionsDlg.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ServerStatusUpdater.h"
#include "Farwire2/LocatorSoap.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "appframe/MenuTable.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The user pane's menu items for the primary server; none without a server.
statuspanes::UserMenu primaryUserMenu() {
    CQNServerList& servers = CQNServerList::GetInstance();
    if (servers.GetCount() == 0) {
        return {};
    }
    const kestrel::Ptr<CQNServerConnection> connection = servers.GetServerConnection(0);
    statuspanes::ConnectionSnapshot snapshot;
    snapshot.authenticationOn = connection->RequiresAuthentication();
    if (snapshot.authenticationOn) {
        snapshot.adminModeOn = connection->IsAdminMode();
        snapshot.clientAdminRefusingSso = connection->IsClientAdmin(true);
    }
    return statuspanes::UserMenuItems(snapshot);
}

std::uint32_t colorValueOf(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

kestrel::WideString wideOfUtf8(const kestrel::NarrowString& text) {
    return appframe::toWideString(QString::fromUtf8(text.c_str() == nullptr ? "" : text.c_str()));
}


}  // namespace

QStatusBar* CMainFrame::InstallHotStatusBar() {
    auto* bar = new xxHotStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar35614"));
    setStatusBar(bar);
    bar->SetIndicators({0u, statuspanes::LoginUser, statuspanes::ActiveServer, statuspanes::ServerStatus,
                        statuspanes::ServerVersion},
                       {}, {0u, statuspanes::LoginUserMenu, statuspanes::ActiveServerMenu, 0u, 0u});
    return bar;
}

xxHotStatusBar* CMainFrame::GetHotStatusBar() const { return qobject_cast<xxHotStatusBar*>(statusBar()); }

void CMainFrame::InstallStatusPaneCommands() {
    d->m_commands->onUpdateRange(statuspanes::LoginUser, statuspanes::ServerVersion,
                              [this](appframe::CommandUpdate& update) { OnUpdateStatusPanes(update); });
    d->m_commands->onCommand(statuspanes::LoginUser, [this] { OnUserName(); });
    d->m_commands->onCommand(statuspanes::ChangeLoginCommand, [this] { OnUserName(); });
    d->m_commands->onCommand(statuspanes::LoginUserMenu, [this] { OnUserNameMenu(); });
    d->m_commands->onCommand(statuspanes::ActiveServer, [this] { OnServerName(); });
    d->m_commands->onCommand(statuspanes::ChangeServerCommand, [this] { OnServerName(); });
    d->m_commands->onCommand(statuspanes::ActiveServerMenu, [this] { OnServerNameMenu(); });
    d->m_commands->onCommand(statuspanes::ServerVersion, [this] { OnServerVersion(); });
    d->m_commands->onCommand(statuspanes::EnableAdminCommand, [this] { OnEnableAdminMode(); });
    d->m_commands->onCommand(statuspanes::DisableAdminCommand, [this] { OnDisableAdminMode(); });
    // Wherever the two show (the user pane's menu, the Tools menu), only the one the primary
    // server's mode allows stays.
    d->m_commands->onUpdate(statuspanes::EnableAdminCommand, [](appframe::CommandUpdate& update) {
        if (primaryUserMenu().keepEnable) {
            update.enable();
        } else {
            update.removeFromMenu();
        }
    });
    d->m_commands->onUpdate(statuspanes::DisableAdminCommand, [](appframe::CommandUpdate& update) {
        if (primaryUserMenu().keepDisable) {
            update.enable();
        } else {
            update.removeFromMenu();
        }
    });
    xxHotStatusBar* bar = GetHotStatusBar();
    bar->SetCommandTable(d->m_commands);
    if (appframe::Application* application = appframe::Application::instance()) {
        bar->UpdateOnIdle(application->idlePass());
    }
}

// What the panes read of the primary connection; an empty server list throws.
statuspanes::ConnectionSnapshot CMainFrame::PrimaryConnectionSnapshot(unsigned int paneId) {
    const kestrel::Ptr<CQNServerConnection> connection = CQNServerList::GetInstance().GetServerConnection(0);
    statuspanes::ConnectionSnapshot snapshot;
    snapshot.userName = connection->GetUserName();
    snapshot.singleSignOn = connection->IsIntegratedLogOn();
    snapshot.delegation = connection->IsIntegratedDelegation();
    snapshot.adminModeOn = connection->IsAdminMode();
    snapshot.authenticationOn = connection->RequiresAuthentication();
    if (paneId == statuspanes::LoginUser) {
        snapshot.clientAdmin = snapshot.singleSignOn && connection->IsClientAdmin(false);
        snapshot.clientAdminRefusingSso = !snapshot.singleSignOn && !snapshot.adminModeOn && connection->IsClientAdmin(true);
    }
    connection->GetServerHostAndPort(snapshot.hostAndPort);
    kestrel::NarrowString text;
    kestrel::NarrowString details;
    std::uint32_t colour = 0;
    std::int32_t kind = 0;
    snapshot.statusCode = connection->GetStatusUpdater().GetCurrentStatus(text, colour, kind, details);
    snapshot.statusColor = colour;
    snapshot.nodeKind = kind;
    snapshot.statusText = wideOfUtf8(text);
    snapshot.detailText = wideOfUtf8(details);
    snapshot.serverVersion = connection->GetServerVersion();
    if (paneId == statuspanes::ServerVersion) {
        snapshot.serverOs = u"Unknown";
        const RemoteLocatorHolder locator(connection.get());
        if (locator.client() != nullptr) {
            const char16_t* os = locator.client()->GetSettings().GetSetting(VLT_ServerOS);
            if (os != nullptr) {
                snapshot.serverOs = os;
            }
        }
    }
    return snapshot;
}

void CMainFrame::OnUpdateStatusPanes(appframe::CommandUpdate& update) {
    // Only the status bar's own requests carry the marker; others go on along the routing.
    auto* pane = dynamic_cast<xxStatusBarCmdUI*>(&update);
    if (pane == nullptr) {
        return;
    }
    kestrel::guardedCatch(u"CMainFrame", u"OnUpdateStatusPanes", [&] {
        const QPalette colours = pane->Bar().palette();
        const statuspanes::SystemColors system{colorValueOf(colours.color(QPalette::ButtonText)),
                                               colorValueOf(colours.color(QPalette::Button)),
                                               colorValueOf(colours.color(QPalette::Light))};
        statuspanes::PaneContent content;
        // Built whole before the pane is touched: a failure leaves the pane as it was.
        if (!statuspanes::PaneFor(update.id(), PrimaryConnectionSnapshot(update.id()), system, content)) {
            return;
        }
        ApplyStatusPane(*pane, content);
    });
}

void CMainFrame::ApplyStatusPane(xxStatusBarCmdUI& pane, const statuspanes::PaneContent& content) {
    const unsigned int flags = content.flags;
    if ((flags & statuspanes::SetText) != 0) {
        const QString text = appframe::toQString(content.text);
        pane.setText(text);
        pane.SetWidth(pane.Bar().fontMetrics().horizontalAdvance(text));
    }
    if ((flags & statuspanes::SetBackground) != 0) {
        pane.SetBackgroundColor(content.background);
    }
    if ((flags & statuspanes::SetTextColor) != 0) {
        pane.SetTextColor(content.textColor);
    }
    if ((flags & statuspanes::SetIcon) != 0) {
        pane.SetIcon(content.icon);
        pane.SetWidth(16);
    }
    if ((flags & statuspanes::SetTooltip) != 0) {
        pane.SetTooltip(appframe::toQString(content.body), appframe::toQString(content.title));
    }
    pane.SetHot((flags & statuspanes::HoverInUse) != 0, content.hover);
}

void CMainFrame::OnUserName() {
    catchForWindow(u"CMainFrame", u"OnUserName", [] { COptionsDlg::ChangeLoginUser(false, nullptr, false); });
}

namespace {

// The menus of the user and server panes (resources 903 and 904); the first item is the default.
// The server pane's menu also offers the server's own pages; the server file browser comes with the
// server file dialog.
const appframe::MenuEntry kUserPaneMenu[] = {
    appframe::menuItem(framecommands::ChangeLogin),
    appframe::menuSeparator(),
    appframe::menuItem(framecommands::EnableAdmin),
    appframe::menuItem(framecommands::DisableAdmin),
};
const appframe::MenuEntry kServerPaneMenu[] = {
    appframe::menuItem(framecommands::ChangeServer),
    appframe::menuSeparator(),
    appframe::menuItem(appspecs::ServerHomePage),
    appframe::menuItem(appspecs::FileBrowser),
};

}  // namespace

std::unique_ptr<QMenu> CMainFrame::BuildUserNameMenu() {
    // The list's first entry, which throws when there is none.
    CQNServerList::GetInstance().GetServerConnection(0);
    const statuspanes::UserMenu items = primaryUserMenu();
    if (!items.show) {
        return nullptr;
    }
    auto menu = std::make_unique<QMenu>(this);
    appframe::buildMenu(*d->m_commands, *menu, kUserPaneMenu);
    menu->setDefaultAction(menu->actions().first());
    if (!items.keepEnable) {
        menu->removeAction(d->m_commands->action(statuspanes::EnableAdminCommand));
    }
    if (!items.keepDisable) {
        menu->removeAction(d->m_commands->action(statuspanes::DisableAdminCommand));
    }
    CMenuUtils::RemoveExtraSeparators(menu.get());
    return menu;
}

std::unique_ptr<QMenu> CMainFrame::BuildServerNameMenu() {
    auto menu = std::make_unique<QMenu>(this);
    appframe::buildMenu(*d->m_commands, *menu, kServerPaneMenu);
    menu->setDefaultAction(menu->actions().first());
    CMenuUtils::RemoveExtraSeparators(menu.get());
    return menu;
}

void CMainFrame::RegisterPaneMenus() {
    appframe::registerContextMenu(u"StatusPaneUser", kUserPaneMenu);
    appframe::registerContextMenu(u"StatusPaneServer", kServerPaneMenu);
}

// The items are the commands' own actions: choosing one runs its command.
void CMainFrame::RunPaneMenu(QMenu& menu) {
    d->m_commands->updateMenu(menu);
    menu.exec(QCursor::pos());
}

void CMainFrame::OnUserNameMenu() {
    catchForWindow(u"CMainFrame", u"OnUserNameMenu", [this] {
        if (std::unique_ptr<QMenu> menu = BuildUserNameMenu()) {
            RunPaneMenu(*menu);
        }
    });
}

void CMainFrame::OnServerName() {
    catchForWindow(u"CMainFrame", u"OnServerName", [] {
        iApplicationServices::Get().ChangeServer();
    });
}

void CMainFrame::OnServerNameMenu() {
    catchForWindow(u"CMainFrame", u"OnServerNameMenu", [this] { RunPaneMenu(*BuildServerNameMenu()); });
}

void CMainFrame::OnServerVersion() {
    catchForWindow(u"CMainFrame", u"OnServerVersion", [this] {
        CAboutDlg about(this);
        about.DoModal();
    });
}

void CMainFrame::OnEnableAdminMode() {
    catchForWindow(u"CMainFrame", u"OnEnableAdminMode", [] {
        iApplicationServices::Get().ChangeAdminPrivileges(CQNServerList::GetInstance().GetServerConnection(0).get(), true,
                                                           true);
    });
}

void CMainFrame::OnDisableAdminMode() {
    catchForWindow(u"CMainFrame", u"OnDisableAdminMode", [] {
        iApplicationServices::Get().ChangeAdminPrivileges(CQNServerList::GetInstance().GetServerConnection(0).get(), false,
                                                           true);
    });
}
