// The application's commands as the user meets them: one spec each (id, name, text, keys, tooltip).
#pragma once

#include "shell/model/AppCommandRules.h"
#include "appframe/CommandSpec.h"

namespace appspecs {

using appframe::CommandSpec;

// Ties the command ids of the rules header to the names and texts under which the user interface
// offers them. The specs are constants with no behaviour of their own, and as inline constexpr
// objects they can be included in many source files and remain one object each. The fields are
// given by position, so their order must match CommandSpec. The dotted names are distinct, and a
// new one should be too.
inline constexpr CommandSpec About{appcommands::kAbout, u"help.about", u"&About Quillon"};
// The null holds the place of the keys: without it the tooltip would be taken as the shortcut. The
// tooltip itself is two texts divided by a newline.
inline constexpr CommandSpec WelcomePage{appcommands::kWelcomePage, u"view.welcome", u"Welcome Page", nullptr,
                                         u"Welcome Page\nWelcome Page"};
inline constexpr CommandSpec Options{appcommands::kOptions, u"tools.options", u"Options...", nullptr,
                                     u"Custom Configurations\nOptions"};
inline constexpr CommandSpec AddServer{appcommands::kAddServer, u"tools.addserver", u"Add Protocol Database...", nullptr,
                                       u"Add Protocol Database\nAdd Protocol Database"};
inline constexpr CommandSpec ChangeServer{appcommands::kChangeServer, u"tools.changeserver", u"Change Active Server...",
                                          nullptr, u"Change Active Server\nChange Active Server"};
inline constexpr CommandSpec ServerHomePage{appcommands::kServerHomePage, u"tools.serverhome", u"Server Home Page", nullptr,
                                            u"Server Home Page\nServer Home Page"};
inline constexpr CommandSpec FileBrowser{appcommands::kFileBrowser, u"tools.filebrowser", u"Server File Browser...",
                                         nullptr, u"Browse the files on the server\nServer File Browser"};
inline constexpr CommandSpec FileNew{appcommands::kFileNew, u"file.new", u"&New Protocol...", u"Ctrl+N",
                                     u"Create a new Protocol\nNew"};
// The ampersand marks the letter after it as the menu's access key, here R rather than P.
inline constexpr CommandSpec PrintSetup{appcommands::kPrintSetup, u"file.printsetup", u"P&rint Setup...", nullptr,
                                        u"Change the printer and printing options\nPrint Setup"};
inline constexpr CommandSpec ShortcutKeys{appcommands::kShortcutKeys, u"tools.shortcutkeys", u"Shortcut Keys", nullptr,
                                          u"Show Quillon Shortcut Keys\nShow Quillon Shortcut Keys"};
// Has keys but no tooltip, so the last field keeps CommandSpec's default. The id, the dotted name
// and the shown text differ in wording, so search for all three when tracing this command.
inline constexpr CommandSpec AppCatalog{appcommands::kAppCatalog, u"view.protocolsearch", u"Protocol Search Page",
                                        u"Alt+Shift+F"};
// Differs from FileNew's shortcut only by Shift; the two must stay distinct for both to be
// reachable from the keyboard.
inline constexpr CommandSpec NewFromTemplate{appcommands::kNewFromTemplate, u"file.newfromtemplate",
                                             u"New Protocol from Template...", u"Ctrl+Shift+N",
                                             u"Create a new protocol from template\nNew protocol from template"};

}  // namespace appspecs
