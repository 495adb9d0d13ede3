// CMainFrame: the main menu's skeleton, the frame's own items in it, and the frame's commands that
// only keys reach.
#include "frame/ui/FrameCommands.h"
#include "frame/ui/MainFramePrivate.h"
#include "core/model/MenuGroups.h"
#include "dialogs/controls/ui/WindowList.h"
#include "document/ui/DocumentCommands.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MainMenu.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenuBar>

namespace mg = menugroups;
namespace fc = framecommands;

// The menus and their groups, in the order the user meets them; the parts fill them afterwards.
void CMainFrame::BuildMainMenu() {
    d->m_commands->setKeyWindow(*this);
    // The frame keeps this pointer in m_mainMenu, and InstallFrameMenus dereferences it without a
    // null check, so this method has to run first.
    d->m_mainMenu = new appframe::MainMenu(*d->m_commands, *menuBar());
    appframe::MainMenu& menu = *d->m_mainMenu;
    // The first argument is the name by which a menu is looked up again, as InstallFrameMenus does
    // with "Window"; the second is the shown text, in which & marks the access key. Items are
    // later added by group, so the group must be listed here before a part can fill it.
    menu.addMenu(u"File", u"&File", {mg::FileNew, mg::FileOpen, mg::FileSave, mg::FileExport, mg::FileExplorerMenu, mg::FilePrint,
                                     mg::FileRecent, mg::FileExit});
    // A submenu hangs in a group of its parent, here FileExplorerMenu, which the File menu has
    // just listed. The parent therefore comes first.
    menu.addSubmenu(mg::FileExplorerMenu, u"Explorer", u"Exp&lorer", {mg::ExplorerItems});
    menu.addMenu(u"Edit", u"&Edit", {mg::EditUndo, mg::EditClipboard, mg::EditSelect, mg::EditFind});
    menu.addMenu(u"View", u"&View", {mg::ViewPanes, mg::ViewBars, mg::ViewPages, mg::ViewDiagram, mg::ViewZoom});
    // The three groups keep the explorer, program and watch panes apart; InstallFrameMenus fills
    // each with a loop of its own.
    menu.addSubmenu(mg::ViewPanes, u"Panes", u"&Panes", {mg::PanesExplorer, mg::PanesProgram, mg::PanesWatches});
    menu.addSubmenu(mg::ViewBars, u"Toolbars", u"&Toolbars", {mg::ToolbarsAll});
    menu.addMenu(u"Protocol", u"&Protocol", {mg::ProtocolCheck, mg::ProtocolRun, mg::ProtocolDesign, mg::ProtocolCompare});
    menu.addMenu(u"Tools", u"&Tools", {mg::ToolsOptions, mg::ToolsServers, mg::ToolsSession});
    menu.addMenu(u"Window", u"&Window", {mg::WindowArrange, mg::WindowLayouts, mg::WindowList});
    menu.addMenu(u"Help", u"&Help", {mg::HelpTopics, mg::HelpSites, mg::HelpAbout});
}

// Needs the skeleton from BuildMainMenu. It first puts the frame's own items into their groups,
// then declares the commands that need no item from here, and at the end lets the panes, the
// diagram view and the documents add theirs to the same menu and command table.
void CMainFrame::InstallFrameMenus() {
    appframe::MainMenu& menu = *d->m_mainMenu;
    menu.addItem(mg::FileOpen, fc::FileOpen);
    menu.addItem(mg::FileExit, fc::AppExit);
    for (const appframe::CommandSpec& command : fc::ExplorerCommands) {
        menu.addItem(mg::ExplorerItems, command);
    }
    // The list holds addresses, so the command specs are not copied, and the items are added in
    // the order written here. A new pane command belongs in the loop of its group.
    for (const appframe::CommandSpec* pane : {&fc::PaneUser, &fc::PaneProtocols, &fc::PaneComponents, &fc::PaneAll, &fc::PaneNetwork}) {
        menu.addItem(mg::PanesExplorer, *pane);
    }
    for (const appframe::CommandSpec* pane :
         {&fc::PaneParameters, &fc::PaneHelp, &fc::PaneInformation, &fc::PaneImplementation, &fc::PaneRuntime, &fc::PaneDebugParameters,
          &fc::PaneWebService, &fc::PaneJobs, &fc::PaneAutoWatch, &fc::PaneDebugMessages, &fc::PaneValidation, &fc::PaneComparison}) {
        menu.addItem(mg::PanesProgram, *pane);
    }
    for (const appframe::CommandSpec* pane : {&fc::PaneWatch1, &fc::PaneWatch2, &fc::PaneWatch3}) {
        menu.addItem(mg::PanesWatches, *pane);
    }
    menu.addItem(mg::ToolbarsAll, fc::FavoritesBar);
    // These go into the ViewBars group itself, beside the Toolbars submenu that hangs there,
    // whereas FavoritesBar above goes inside that submenu.
    menu.addItem(mg::ViewBars, fc::MaximizeWorkspace);
    menu.addItem(mg::ViewBars, fc::ShowAllJobs);
    menu.addItem(mg::ViewBars, fc::ShowScheduledTasks);
    menu.addItem(mg::ViewZoom, fc::Navigate);
    menu.addItem(mg::ViewZoom, fc::FitToScreen);
    menu.addItem(mg::ViewZoom, fc::ScaleDefault);
    menu.addItem(mg::ProtocolDesign, fc::DesignMode);
    menu.addItem(mg::ProtocolDesign, fc::DataCaches);
    menu.addItem(mg::ProtocolDesign, fc::SelectionStyle);
    menu.addItem(mg::ToolsSession, fc::ChangeLogin);
    menu.addItem(mg::ToolsSession, fc::EnableAdmin);
    menu.addItem(mg::ToolsSession, fc::DisableAdmin);
    menu.addItem(mg::WindowArrange, fc::CloseAll);
    menu.addItem(mg::WindowArrange, fc::Cascade);
    menu.addItem(mg::WindowArrange, fc::TileHorizontal);
    menu.addItem(mg::WindowArrange, fc::TileVertical);
    menu.addItem(mg::WindowLayouts, fc::StartupLayout);
    menu.addItem(mg::WindowLayouts, fc::DefaultLayout);
    // The visible windows, topmost first and numbered, "More Windows..." past nine: the list puts
    // them after its place-holder each time the menu has been laid out anew.
    auto* placeholder = new QAction(QStringLiteral("Window List"), this);
    // The filler offers just the place-holder. The lambda copies the pointer, so it does not
    // depend on this method's locals, and the action has the frame as its parent, which keeps it
    // alive as long as the frame.
    menu.addFiller(mg::WindowList, CmdShowWndFirst, CmdWindowList, [placeholder] { return std::vector<QAction*>{placeholder}; });
    // The list gets the same place-holder that the filler returns, since it uses that action to
    // find its position. The menu is fetched by the name given in BuildMainMenu, so renaming it
    // there means renaming it here.
    auto* windows = new xxWindowList(*menu.menu(u"Window"), placeholder, d->m_mdiArea, *d->m_commands);
    windows->SetChooser([](const std::vector<QWidget*>& offered) { return GetAsker().ChooseWindow(offered); });
    menu.addItem(mg::HelpTopics, fc::HelpCenter);
    menu.addItem(mg::HelpSites, fc::OnlineSupport);
    menu.addItem(mg::HelpSites, fc::UserCommunity);
    menu.addItem(mg::HelpSites, fc::AppExchange);
    menu.addItem(mg::HelpSites, fc::Dashboard);
    // Declaring puts a command into the table without adding a menu item. EnableAdmin and
    // DisableAdmin appear here as well as among the items of ToolsSession above.
    for (const appframe::CommandSpec* spec : {&fc::NextWindow, &fc::PreviousWindow, &fc::Find, &fc::FindEverywhere, &fc::FindNext, &fc::FindPrevious,
                                    &fc::ScaleCombo, &fc::CacheCombo, &fc::ProtocolSearch, &fc::EnableAdmin,
                                    &fc::DisableAdmin, &fc::ChangeServer, &fc::RemoveServer}) {
        d->m_commands->declare(*spec);
    }
    RegisterPaneMenus();
    // The parts whose commands the frame routes to the active protocol window.
    CWyvNetView::InstallMenus(menu, *d->m_commands);
    documentcommands::InstallMenus(menu, *d->m_commands);
}
