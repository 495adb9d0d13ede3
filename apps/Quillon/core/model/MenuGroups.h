// The main menu's skeleton: its menus and their groups by name, which the parts of the designer fill
// with their own commands (each in its own command installation).
#pragma once

namespace menugroups {

// File
inline constexpr const char16_t* FileNew = u"File.New";          // new protocols
inline constexpr const char16_t* FileOpen = u"File.Open";        // open and close
inline constexpr const char16_t* FileSave = u"File.Save";        // save, save as, save as template
inline constexpr const char16_t* FileExport = u"File.Export";    // export, mail
inline constexpr const char16_t* FileExplorerMenu = u"File.ExplorerMenu";  // the Explorer submenu
inline constexpr const char16_t* FilePrint = u"File.Print";      // print preview, print setup
inline constexpr const char16_t* FileRecent = u"File.Recent";    // the recent protocols
inline constexpr const char16_t* FileExit = u"File.Exit";
// File > Export
inline constexpr const char16_t* ExportFormats = u"Export.Formats";
// File > Explorer: the explorer's commands on the focused explorer pane's selection
inline constexpr const char16_t* ExplorerItems = u"Explorer.Items";
// Edit
inline constexpr const char16_t* EditUndo = u"Edit.Undo";
inline constexpr const char16_t* EditClipboard = u"Edit.Clipboard";
inline constexpr const char16_t* EditSelect = u"Edit.Select";
inline constexpr const char16_t* EditFind = u"Edit.Find";
// View
inline constexpr const char16_t* ViewPanes = u"View.Panes";        // the Panes submenu
inline constexpr const char16_t* ViewBars = u"View.Bars";          // the Toolbars submenu, the workspace
inline constexpr const char16_t* ViewPages = u"View.Pages";        // the Welcome page, the search page
inline constexpr const char16_t* ViewDiagram = u"View.Diagram";    // sticky notes, process time
inline constexpr const char16_t* ViewZoom = u"View.Zoom";
// View > Panes, View > Toolbars, View > Show Process Time
inline constexpr const char16_t* PanesExplorer = u"Panes.Explorer";
inline constexpr const char16_t* PanesProgram = u"Panes.Program";
inline constexpr const char16_t* PanesWatches = u"Panes.Watches";
inline constexpr const char16_t* ToolbarsAll = u"Toolbars.All";
inline constexpr const char16_t* ProcessTimeModes = u"ProcessTime.Modes";
// Protocol
inline constexpr const char16_t* ProtocolCheck = u"Protocol.Check";    // validate, errors
inline constexpr const char16_t* ProtocolRun = u"Protocol.Run";        // run, debug, stop
inline constexpr const char16_t* ProtocolDesign = u"Protocol.Design";  // layout, design mode, caches, selection style
inline constexpr const char16_t* ProtocolCompare = u"Protocol.Compare";
// Tools
inline constexpr const char16_t* ToolsOptions = u"Tools.Options";
inline constexpr const char16_t* ToolsServers = u"Tools.Servers";
inline constexpr const char16_t* ToolsSession = u"Tools.Session";  // log-on, administrator mode
// Window
inline constexpr const char16_t* WindowArrange = u"Window.Arrange";
inline constexpr const char16_t* WindowLayouts = u"Window.Layouts";
inline constexpr const char16_t* WindowList = u"Window.List";
// Help
inline constexpr const char16_t* HelpTopics = u"Help.Topics";
inline constexpr const char16_t* HelpSites = u"Help.Sites";
inline constexpr const char16_t* HelpAbout = u"Help.About";

}  // namespace menugroups
