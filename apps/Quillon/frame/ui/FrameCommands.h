// The main frame's own commands as the user meets them: one spec each (id, name, text, keys, tooltip).
#pragma once

#include "frame/ui/MainFrame.h"
#include "frame/model/MainStatusPanes.h"
#include "frame/model/ToolbarRules.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/CommandSpec.h"

namespace framecommands {

using appframe::CommandSpec;

// File and Window.
inline constexpr CommandSpec FileOpen{CMainFrame::CmdFileOpen, u"file.open", u"&Open Protocol...", u"Ctrl+O",
                                      u"Open a protocol file\nOpen Protocol"};
// The null fills the place of the keys, so that the last string lands in the tooltip. That string
// has two parts split by a newline: the long description first, then the short title, here "Exit".
// The ampersand in the menu text makes the letter after it the access key, so E&xit answers to x.
inline constexpr CommandSpec AppExit{CMainFrame::CmdAppExit, u"file.exit", u"E&xit", nullptr,
                                     u"Quit the application; prompts to save protocols\nExit"};
// The explorer's commands, as the focused explorer pane carries them out on its selection.
inline constexpr CommandSpec ExplorerCommands[] = {
    {33661, u"explorer.export", u"Export"},
    {33662, u"explorer.import", u"Import"},
    {33663, u"explorer.importfolder", u"Import a Folder"},
    {33664, u"explorer.move", u"Move"},
    {33665, u"explorer.open", u"Open Selected Component"},
    {33666, u"explorer.addtoprotocol", u"Add Selected Item to Protocol"},
    {33667, u"explorer.rename", u"Rename Selected Item"},
    {33668, u"explorer.versions", u"Show Versions"},
    {33669, u"explorer.mail", u"Mail Selected Component"},
    {33670, u"explorer.help", u"Help"},
    {33671, u"explorer.delete", u"Delete Selected"},
    {33672, u"explorer.newfolder", u"Create New Folder"},
    {33673, u"explorer.refresh", u"Refresh"},
    {33674, u"explorer.locate", u"Locate Component"},
    {33675, u"explorer.inspectwebservice", u"Inspect Web Service"},
    {33676, u"explorer.closeall", u"Close All"},
    {33677, u"explorer.protocollink", u"Create Protocol Link"},
};
// Shares its text with the explorer's entry 33676, but is a command of its own: the names
// window.closeall and explorer.closeall tell them apart, so look commands up by name or id, not by
// text.
inline constexpr CommandSpec CloseAll{CMainFrame::CmdWindowCloseAll, u"window.closeall", u"Close All"};
inline constexpr CommandSpec Cascade{CMainFrame::CmdCascade, u"window.cascade", u"&Cascade"};
// The access keys of the three arranging commands differ, C for Cascade, T here and V for the
// vertical tiling, so each can be reached by one letter while they share a menu.
inline constexpr CommandSpec TileHorizontal{CMainFrame::CmdTileHorizontal, u"window.tile.horizontal", u"&Tile Horizontal"};
inline constexpr CommandSpec TileVertical{CMainFrame::CmdTileVertical, u"window.tile.vertical", u"Tile &Vertical"};
// Keys must stay unique among the specs: Qt treats a sequence bound to two actions in the same
// context as ambiguous and triggers neither.
inline constexpr CommandSpec NextWindow{CMainFrame::CmdNextChildFrame, u"window.next", u"Next Window", u"Ctrl+Tab"};
// Shift added to the forward key reverses the direction, as it does for F3 and Shift+F3 in the
// explorer's search; change such keys in pairs.
inline constexpr CommandSpec PreviousWindow{CMainFrame::CmdPrevChildFrame, u"window.previous", u"Previous Window",
                                            u"Ctrl+Shift+Tab"};
// With inline, all sources that include this header share one object per spec, so the address of a
// spec is the same everywhere.
inline constexpr CommandSpec StartupLayout{CMainFrame::CmdStartupLayout, u"window.layout.startup", u"Startup Layout"};
inline constexpr CommandSpec DefaultLayout{CMainFrame::CmdDefaultLayout, u"window.layout.default", u"Default Layout"};
// Declared beside the window commands, yet its name puts it under view; the prefix of the name,
// not the position in this header, gives the group.
inline constexpr CommandSpec MaximizeWorkspace{CMainFrame::CmdMaximizeWorkspace, u"view.maximize", u"Maximize Workspace",
                                               u"Ctrl+M"};
// The Jobs pane's two filters, which the main menu carries beside the pane's own header menu.
inline constexpr CommandSpec ShowAllJobs{CMainFrame::CmdShowAllJobs, u"view.jobs.all", u"Show All Jobs", nullptr,
                                         u"Show Jobs from all Quillon clients"};
// This tooltip has no newline, so it is a description alone with no short title after it. Code
// that splits tooltips has to accept both forms.
inline constexpr CommandSpec ShowScheduledTasks{CMainFrame::CmdShowScheduledTasks, u"view.jobs.tasks", u"Show Scheduled Tasks",
                                                nullptr, u"Show user scheduled tasks"};

// View: the bars and the panes by id.
inline constexpr CommandSpec FavoritesBar{CMainFrame::CmdFavBarToggle, u"view.bars.favorites", u"Favorites"};
// From here to the watches the command id is the pane's own id, not a separate Cmd constant.
// Renumbering a pane therefore renumbers its command too, and a pane id must not collide with any
// other command id.
inline constexpr CommandSpec PaneUser{WyvNetPanes::User, u"view.pane.user", u"User"};
inline constexpr CommandSpec PaneProtocols{WyvNetPanes::Protocols, u"view.pane.protocols", u"Protocols"};
inline constexpr CommandSpec PaneComponents{WyvNetPanes::Components, u"view.pane.components", u"Components"};
inline constexpr CommandSpec PaneAll{WyvNetPanes::All, u"view.pane.all", u"All"};
inline constexpr CommandSpec PaneNetwork{WyvNetPanes::Network, u"view.pane.network", u"Network"};
inline constexpr CommandSpec PaneParameters{WyvNetPanes::Parameters, u"view.pane.parameters", u"Parameters"};
inline constexpr CommandSpec PaneHelp{WyvNetPanes::Help, u"view.pane.help", u"Help"};
inline constexpr CommandSpec PaneInformation{WyvNetPanes::Information, u"view.pane.information", u"Information"};
// The menu text says "Jobs Window" while the name stays view.pane.jobs; the text can be reworded
// without touching the name.
inline constexpr CommandSpec PaneJobs{WyvNetPanes::Jobs, u"view.pane.jobs", u"Jobs Window"};
inline constexpr CommandSpec PaneDebugMessages{WyvNetPanes::DebugMessages, u"view.pane.debugmessages", u"Debug Messages"};
inline constexpr CommandSpec PaneDebugParameters{WyvNetPanes::DebugParameters, u"view.pane.debugparameters",
                                                 u"Debug Parameters"};
inline constexpr CommandSpec PaneImplementation{WyvNetPanes::Implementation, u"view.pane.implementation",
                                                u"Implementation"};
inline constexpr CommandSpec PaneValidation{WyvNetPanes::Validation, u"view.pane.validation", u"Validation"};
inline constexpr CommandSpec PaneAutoWatch{WyvNetPanes::AutoWatch, u"view.pane.autowatch", u"Auto Watch"};
inline constexpr CommandSpec PaneRuntime{WyvNetPanes::Runtime, u"view.pane.runtime", u"Runtime"};
inline constexpr CommandSpec PaneWebService{WyvNetPanes::WebService, u"view.pane.webservice", u"Web Service"};
inline constexpr CommandSpec PaneComparison{WyvNetPanes::ProtocolComparison, u"view.pane.comparison",
                                            u"Protocol Comparison"};
// The three watches take the first id, the one after it and the last id of the watch range. They
// are consecutive only while LastWatch equals FirstWatch + 2: with a first id of 10 they are 10,
// 11 and 12.
inline constexpr CommandSpec PaneWatch1{WyvNetPanes::FirstWatch, u"view.pane.watch1", u"Watch 1"};
inline constexpr CommandSpec PaneWatch2{WyvNetPanes::FirstWatch + 1, u"view.pane.watch2", u"Watch 2"};
// Tied to the end of the range, not to FirstWatch + 2. If the range grew to four panes, this spec
// would move to the fourth and leave the third without a command, so a longer range needs its
// specs revised here.
inline constexpr CommandSpec PaneWatch3{WyvNetPanes::LastWatch, u"view.pane.watch3", u"Watch 3"};

// View: the scale of the active diagram.
inline constexpr CommandSpec Navigate{toolbar::Navigate, u"view.navigate", u"Navigate", u"Ctrl+I"};
// The scale commands take their ids from the toolbar's constants, so a menu entry and a toolbar
// button built on the same constant are one command.
inline constexpr CommandSpec FitToScreen{toolbar::FitToScreen, u"view.fit", u"Fit to Screen", u"Ctrl+9"};
inline constexpr CommandSpec ScaleDefault{toolbar::ScaleDefault, u"view.scale.default", u"Default Scale", u"Ctrl+0"};
// The toolbar's scale box: the text typed or picked there is applied.
inline constexpr CommandSpec ScaleCombo{
    toolbar::ScaleCombo, u"view.scale", u"Scale Workspace", nullptr,
    u"To change the scale of the active workspace, select a number from the drop-down list, or type your own number in "
    u"the editbox, then press ENTER. Larger numbers zoom in. Smaller numbers zoom out. Set defaults in Tools > "
    u"Options.\nScale Workspace"};

// Protocol: design mode, its caches, the selection style, the validation button.
inline constexpr CommandSpec DesignMode{toolbar::DesignMode, u"protocol.designmode", u"Design Mode", nullptr,
                                        u"Click to enable or disable Design Mode.\nDesign Mode"};
// The adjacent literals join into one string, so the newline before the title has to stay in the
// last piece, and a piece that ends within a sentence needs its trailing space.
inline constexpr CommandSpec CacheCombo{
    toolbar::CacheCombo, u"protocol.cachelimit", u"Cache Size Limit", nullptr,
    u"To change the cache size limit in Design Mode, select a number from the drop-down list, or type your own number "
    u"in the editbox, then press ENTER. Set defaults in Tools > Options.\nCache Size Limit"};
// The spec itself gives no keys; F6 appears only as words in the short title, which has to be
// edited by hand if that key changes.
inline constexpr CommandSpec DataCaches{toolbar::DataCaches, u"protocol.datacaches", u"Fill Data Caches", nullptr,
                                        u"Click to fill all data caches.\nData Caches (F6)"};
// One command covers both selection styles, since a click switches between them. The text names
// the lasso, while the title after the newline names the choice as a whole.
inline constexpr CommandSpec SelectionStyle{toolbar::LassoSelect, u"protocol.selectionstyle", u"Lasso Selection", nullptr,
                                            u"Click to switch between Box selection and Lasso selection.\nSelection Style"};
// Separate from explorer.find below: this one is the toolbar's search box and has no keys, whereas
// Ctrl+F belongs to the explorer's command.
inline constexpr CommandSpec ProtocolSearch{toolbar::SearchBox, u"tools.protocolsearch", u"Protocol Search", nullptr,
                                            u"Find protocols in protocol database\nProtocol Search"};

// The explorer's search, by key.
inline constexpr CommandSpec Find{CMainFrame::CmdFind, u"explorer.find", u"Find in Protocol Database", u"Ctrl+F",
                                  u"Find in Protocol"};
// Ctrl+Alt+F widens the plain Ctrl+F search. No tooltip is given, so that member keeps the default
// that CommandSpec gives it.
inline constexpr CommandSpec FindEverywhere{CMainFrame::CmdFindEverywhere, u"explorer.find.everywhere", u"Find Everywhere",
                                            u"Ctrl+Alt+F"};
inline constexpr CommandSpec FindNext{CMainFrame::CmdFindNext, u"explorer.find.next", u"Find Next", u"F3"};
inline constexpr CommandSpec FindPrevious{CMainFrame::CmdFindPrev, u"explorer.find.previous", u"Find Previous", u"Shift+F3"};

// Tools: the servers and the log-on of the primary one.
inline constexpr CommandSpec ChangeLogin{CMainFrame::CmdChangeLogin, u"tools.changelogin", u"Change Active Server Login..."};
// Enabling and disabling are two commands with two ids, not one toggle, so whoever shows them has
// to choose the one that fits the current mode. Both ids come from the status panes' constants,
// which keeps this spec and the status bar on the same command.
inline constexpr CommandSpec EnableAdmin{statuspanes::EnableAdminCommand, u"tools.admin.enable", u"Enable Administrator Mode"};
inline constexpr CommandSpec DisableAdmin{statuspanes::DisableAdminCommand, u"tools.admin.disable", u"Disable Administrator Mode"};
// The suffix .pane in the name goes with the id's origin in the status panes. Keep it when adding
// another command for changing the server, because names must tell commands apart.
inline constexpr CommandSpec ChangeServer{statuspanes::ChangeServerCommand, u"tools.changeserver.pane", u"Change Active Server..."};
// Works on the selection in the Network pane, not on the active server, so what it removes depends
// on that pane's state when the command runs.
inline constexpr CommandSpec RemoveServer{CMainFrame::CmdRemoveServer, u"tools.removeserver", u"Remove Protocol Database",
                                          nullptr,
                                          u"Remove the protocol database selected in the Network pane\nRemove Protocol Database"};

// Help.
inline constexpr CommandSpec HelpCenter{CMainFrame::CmdHelpCenter, u"help.center", u"Help Center", nullptr, u"Help Center"};
inline constexpr CommandSpec OnlineSupport{CMainFrame::CmdOnlineSupport, u"help.support", u"Online Support"};
// For this and the next two entries the product wording stands only in the text; the names
// help.community, help.exchange and help.dashboard stay the same when the wording changes.
inline constexpr CommandSpec UserCommunity{CMainFrame::CmdUserCommunity, u"help.community", u"HALCYRA User Communities"};
inline constexpr CommandSpec AppExchange{CMainFrame::CmdAppExchange, u"help.exchange", u"Nimbrel Exchange"};
inline constexpr CommandSpec Dashboard{CMainFrame::CmdDashboard, u"help.dashboard", u"Nimbrel Developer Community"};

}  // namespace framecommands
