// The protocol window's own commands as the user meets them: one spec each (id, name, text, keys,
// tooltip), for the main menu, the keys and the toolbar.
#pragma once

#include <functional>

#include "document/model/DocumentCommandRules.h"
#include "appframe/CommandSpec.h"
#include "kestrel/BaseString.h"

class CWyvNetDoc;
namespace appframe {
class CommandTable;
class CommandUpdate;
class MainMenu;
}  // namespace appframe

namespace documentcommands {

using appframe::CommandSpec;

inline constexpr CommandSpec Undo{doccmd::ID_EDIT_UNDO, u"edit.undo", u"Undo", u"Ctrl+Z|Alt+Backspace", u"Undo"};
inline constexpr CommandSpec Redo{doccmd::ID_EDIT_REDO, u"edit.redo", u"Redo", u"Ctrl+Y", u"Redo"};
inline constexpr CommandSpec CloseProtocol{doccmd::ID_CLOSE_PROTOCOL, u"file.close", u"&Close Protocol", u"Ctrl+W|Ctrl+F4"};
inline constexpr CommandSpec Run{doccmd::ID_RUN, u"protocol.run", u"&Cadence", u"F5",
                                 u"Click to run the active protocol.\nRun Protocol"};
inline constexpr CommandSpec RunKey{doccmd::ID_RUN_KEY, u"protocol.run.key", u"Run Protocol", u"Ctrl+F5"};
inline constexpr CommandSpec Debug{doccmd::ID_DEBUG, u"protocol.debug", u"Cadence with &Debugging", u"Shift+F5",
                                   u"Click to debug the active protocol.\nDebug Protocol"};
inline constexpr CommandSpec DebugKey{doccmd::ID_DEBUG_KEY, u"protocol.debug.key", u"Debug Protocol", u"Ctrl+Shift+F5"};
inline constexpr CommandSpec Stop{doccmd::ID_STOP_RUN, u"protocol.stop", u"&Stop Protocol", u"Ctrl+End",
                                  u"Stop the running protocol\nStop Protocol"};
inline constexpr CommandSpec ShowErrors{doccmd::ID_SHOW_ERRORS, u"protocol.errors", u"Show/Hide Protocol Errors...", nullptr,
                                        u"Show or hide the errors of the last run\nProtocol Errors"};
inline constexpr CommandSpec Mail{doccmd::ID_MAIL_TO, u"file.mail", u"Mail Protocol..."};
inline constexpr CommandSpec Validate{doccmd::ID_VALIDATE, u"protocol.validate", u"Validate Protocol"};
inline constexpr CommandSpec Compare{doccmd::ID_COMPARE, u"protocol.compare", u"Compare Protocols..."};
inline constexpr CommandSpec CompareButton{doccmd::ID_COMPARE_CONFIGURE, u"protocol.compare.button", u"Compare Protocols",
                                           nullptr, u"Compare the protocol with another\nCompare Protocols"};
inline constexpr CommandSpec SwitchView{doccmd::ID_SWITCH_VIEW, u"protocol.compare.switch", u"Go to Protocol Comparison window",
                                        nullptr,
                                        u"Click to switch to the Protocol Comparison window and refresh the comparison\nGo to "
                                        u"Protocol Comparison window"};
inline constexpr CommandSpec PreviousDifference{doccmd::ID_PREV_CHANGE, u"protocol.compare.previous", u"Previous Difference",
                                                nullptr, u"Previous Difference (Shift+F3)"};
inline constexpr CommandSpec NextDifference{doccmd::ID_NEXT_CHANGE, u"protocol.compare.next", u"Next Difference", nullptr,
                                            u"Next Difference (F3)"};

// The document of the active protocol window, or null.
using ActiveDocument = std::function<CWyvNetDoc*()>;
// Where an update's tooltip title and text go (the main window's tooltip table).
using TooltipSink = std::function<void(unsigned int, const kestrel::WideString&, const kestrel::WideString&)>;

// Sets on the item what a rule decided (doccmd::Decide): enabled, text, the tooltip with the reason
// below the title while the command is grey, the status-bar prompt (the reason while grey); the
// title and prompt also go to the sink when there is one. Every command that says why it is grey
// goes through here. An untouched decision changes nothing.
void ApplyDecision(const doccmd::CommandUpdate& decided, appframe::CommandUpdate& update, const TooltipSink& tooltips);

// Puts the commands' handlers, update handlers and menu texts into the table (undo and redo, close,
// run, debug run and stop, mail, validate, the errors); each acts on the document active gives, and
// is disabled without one (WyvNetDocCommands.cpp).
void Install(appframe::CommandTable& commands, ActiveDocument active, TooltipSink tooltips);
// The commands' items in the main window's menu, and their keys on its table.
void InstallMenus(appframe::MainMenu& menu, appframe::CommandTable& windowCommands);

}  // namespace documentcommands
