// The protocol diagram's commands as the user meets them: one spec each (id, name, text, keys,
// tooltip), for the main menu, the keys, the toolbar and the diagram's context menus. A command that
// a context menu words otherwise has a spec of its own wording; a key is shown only beside the command
// it runs.
#pragma once

#include "view/model/NodeCommandRules.h"
#include "view/model/ViewCommandRules.h"
#include "appframe/CommandSpec.h"

namespace viewcommands {

using appframe::CommandSpec;
using R = CViewCommandRules;
using N = CNodeCommandRules;

// The main menu, the toolbar and the keys.
inline constexpr CommandSpec Save{R::SaveCommand, u"file.save", u"&Save Protocol", u"Ctrl+S", u"Save the protocol\nSave"};
// Fields go by position, and trailing ones may be left out, as the tooltip is here. To reach a
// later field, the ones before it are filled with nullptr.
inline constexpr CommandSpec SaveAs{R::SaveAsCommand, u"file.saveas", u"Save Protocol As...", u"Ctrl+Shift+S"};
// The newline splits the tooltip into a longer description and a short title. Here both halves are
// the same; the Print spec shows them differing.
inline constexpr CommandSpec SaveAsTemplate{R::SaveAsTemplateCommand, u"file.saveastemplate", u"Save as Template", nullptr,
                                            u"Save as Template\nSave as Template"};
inline constexpr CommandSpec ExportImage{R::SaveAsImageCommand, u"file.export.image", u"As Image..."};
inline constexpr CommandSpec ExportProtocol{R::ExportProtocolCommand, u"file.export.protocol", u"Protocol..."};
// The ampersand marks the access key of the menu text: v here, because Print already uses P.
inline constexpr CommandSpec PrintPreview{57609, u"file.printpreview", u"Print Pre&view"};
inline constexpr CommandSpec Print{57607, u"file.print", u"&Print...", nullptr, u"Print the active protocol\nPrint"};
// Three specs read "Delete" in their menus: this one, NodeDelete and NodeDeleteCheckpoint. They
// are told apart by name and id, so the text must not be used to find a command.
inline constexpr CommandSpec Delete{R::DeleteCommand, u"edit.delete", u"Delete", u"Del", u"Delete"};
// The bar separates alternative keys for one command: Ctrl+X and Shift+Del both run Cut. Copy and
// Paste follow the same pattern.
inline constexpr CommandSpec Cut{R::CutCommand, u"edit.cut", u"Cut", u"Ctrl+X|Shift+Del", u"Cut"};
inline constexpr CommandSpec Copy{R::CopyCommand, u"edit.copy", u"Copy", u"Ctrl+C|Ctrl+Ins", u"Copy"};
inline constexpr CommandSpec Paste{R::PasteCommand, u"edit.paste", u"Paste", u"Ctrl+V|Shift+Ins", u"Paste"};
// CanvasAllPipelines runs this same command id under other wording, so a handler for the id serves
// both.
inline constexpr CommandSpec SelectAll{R::SelectAllCommand, u"edit.selectall", u"Select All", u"Ctrl+A"};
inline constexpr CommandSpec CollapseSelected{32877, u"edit.collapse", u"Collapse Selected", nullptr,
                                              u"Collapse Selected\nCollapse Selected"};
// F11 belongs to this spec alone. The toolbar button below has its own id and no key, and merely
// mentions F11 in its tooltip, so a changed key has to be changed in that text too.
inline constexpr CommandSpec FindInProtocol{33556, u"edit.find", u"Find in Protocol...", u"F11"};
inline constexpr CommandSpec FindInProtocolButton{33727, u"edit.find.button", u"Find in Protocol", nullptr,
                                                  u"Find the specified text in the active protocol.\nFind in Protocol (F11)"};
inline constexpr CommandSpec ClearFind{33708, u"edit.find.clear", u"Clear Find in Protocol", u"Shift+F11"};
inline constexpr CommandSpec AutoLayout{32831, u"protocol.layout", u"Auto Layout", nullptr,
                                        u"Lay the protocol out automatically\nProtocol Layout"};
inline constexpr CommandSpec StickyNotes{33565, u"view.stickynotes", u"Show/Hide Sticky Notes", nullptr,
                                         u"Show or hide the sticky notes\nSticky Notes"};
// The ids of the three displays are neither consecutive nor in menu order (33919, 33913, 33920),
// so a choice cannot be computed from an offset.
inline constexpr CommandSpec ShowProcessTimeNone{33919, u"view.processtime.none", u"None"};
inline constexpr CommandSpec ShowProcessTimePercentage{33913, u"view.processtime.percentage", u"Percentage"};
inline constexpr CommandSpec ShowProcessTimeDuration{33920, u"view.processtime.duration", u"Duration"};
inline constexpr CommandSpec ToggleProcessTime{R::ToggleProcessTimeCommand, u"view.processtime.toggle",
                                               u"Next Process Time Display", u"Ctrl+T"};
// Two alternatives, Ctrl with the equals sign and Ctrl with plus. In the second the last plus is
// the key itself, so the text cannot simply be split at every plus.
inline constexpr CommandSpec ZoomIn{33871, u"view.zoom.in", u"Zoom In", u"Ctrl+=|Ctrl++"};
inline constexpr CommandSpec ZoomOut{33872, u"view.zoom.out", u"Zoom Out", u"Ctrl+-"};
inline constexpr CommandSpec Help{57670, u"help.context", u"Help", u"F1", u"Help Center"};

// Keys of the selected nodes (their menu items are in the context menus).
inline constexpr CommandSpec ToggleDisable{32973, u"node.disable.toggle", u"Toggle Disabled", u"F10"};
// The menu has two commands in place of this toggle, NodeSetCheckpoint and NodeDeleteCheckpoint,
// each with an id of its own. ToggleWatch relates to NodeAddWatch and NodeRemoveWatch in the same
// way.
inline constexpr CommandSpec ToggleCheckpoint{33629, u"node.checkpoint.toggle", u"Toggle Checkpoint", u"F7"};
inline constexpr CommandSpec ToggleWatch{33876, u"node.watch.toggle", u"Toggle Watch", u"F8"};
// Worded like NodeDebugFromCheckpoint but with another id (33631 against 33634): this one answers
// the key, the other the menu item. A change in behaviour has to reach both ids.
inline constexpr CommandSpec DebugFromCheckpointKey{33631, u"node.checkpoint.debug.key", u"Cadence from Here with Debugging",
                                                    u"Shift+F6"};
inline constexpr CommandSpec ToggleInputPort{N::FirstTogglePortCommand, u"node.port.input", u"Input", u"Ctrl+Shift+I"};
// The middle id is derived from the first, while Fail takes the last one. The range must therefore
// hold exactly three ids in the order input, pass, fail, or Pass and Fail would collide or leave a
// gap.
inline constexpr CommandSpec TogglePassPort{N::FirstTogglePortCommand + 1, u"node.port.pass", u"Pass", u"Ctrl+Shift+P"};
inline constexpr CommandSpec ToggleFailPort{N::LastTogglePortCommand, u"node.port.fail", u"Fail", u"Ctrl+Shift+F"};
// The protocol's XML in nine forms to the clipboard.
inline constexpr CommandSpec Dump1{R::FirstDumpCommand, u"edit.dump.1", u"Copy Protocol XML 1", u"Ctrl+Shift+1"};
// The digit in name, text and key is one more than the offset: form 5 is FirstDumpCommand + 4 on
// Ctrl+Shift+5.
inline constexpr CommandSpec Dump2{R::FirstDumpCommand + 1, u"edit.dump.2", u"Copy Protocol XML 2", u"Ctrl+Shift+2"};
inline constexpr CommandSpec Dump3{R::FirstDumpCommand + 2, u"edit.dump.3", u"Copy Protocol XML 3", u"Ctrl+Shift+3"};
inline constexpr CommandSpec Dump4{R::FirstDumpCommand + 3, u"edit.dump.4", u"Copy Protocol XML 4", u"Ctrl+Shift+4"};
inline constexpr CommandSpec Dump5{R::FirstDumpCommand + 4, u"edit.dump.5", u"Copy Protocol XML 5", u"Ctrl+Shift+5"};
inline constexpr CommandSpec Dump6{R::FirstDumpCommand + 5, u"edit.dump.6", u"Copy Protocol XML 6", u"Ctrl+Shift+6"};
inline constexpr CommandSpec Dump7{R::FirstDumpCommand + 6, u"edit.dump.7", u"Copy Protocol XML 7", u"Ctrl+Shift+7"};
inline constexpr CommandSpec Dump8{R::FirstDumpCommand + 7, u"edit.dump.8", u"Copy Protocol XML 8", u"Ctrl+Shift+8"};
// Uses the end of the range instead of an offset; it continues the row only as long as
// LastDumpCommand equals FirstDumpCommand + 8.
inline constexpr CommandSpec Dump9{R::LastDumpCommand, u"edit.dump.9", u"Copy Protocol XML 9", u"Ctrl+Shift+9"};

// The canvas menu.
inline constexpr CommandSpec CanvasCompare{33980, u"canvas.compare", u"Compare..."};
inline constexpr CommandSpec CanvasAddNote{33564, u"canvas.note", u"Add Sticky Note"};
inline constexpr CommandSpec CanvasUncollapse{32880, u"canvas.uncollapse", u"Uncollapse"};
inline constexpr CommandSpec CanvasEditProtocol{32902, u"canvas.editprotocol", u"Edit Protocol..."};
// Keys and tooltip are skipped to reach the sixth field, which names a mouse gesture. That text
// does not bind anything by itself: the binding is the entry in ViewGestures, and the two must
// agree.
inline constexpr CommandSpec CanvasBringParentToTop{32817, u"canvas.parent", u"Bring Parent to Top", nullptr, nullptr,
                                                    u"Ctrl+DblClick"};
inline constexpr CommandSpec CanvasSave{32792, u"canvas.save", u"Save"};
inline constexpr CommandSpec CanvasExport{32818, u"canvas.export", u"Export..."};
// Runs ContextPasteCommand, not the PasteCommand behind Ctrl+V, and NodePaste takes its id from
// the node rules. Paste thus has three specs, one for each place it is called from.
inline constexpr CommandSpec CanvasPaste{R::ContextPasteCommand, u"canvas.paste", u"Paste"};
inline constexpr CommandSpec CanvasMail{32791, u"canvas.mail", u"Mail..."};
// Below has the higher id (33781) and Above the lower (33780), the reverse of their order here.
inline constexpr CommandSpec CanvasPipelinesBelow{33781, u"canvas.select.below", u"Pipeline(s) Below"};
inline constexpr CommandSpec CanvasPipelinesAbove{33780, u"canvas.select.above", u"Pipeline(s) Above"};
// Ids repeat among the specs, but names do not: "canvas.select.all" and "edit.selectall" share one
// id. Use the name where a single spec is meant.
inline constexpr CommandSpec CanvasAllPipelines{R::SelectAllCommand, u"canvas.select.all", u"All Pipelines"};

// The component and subprotocol menus.
inline constexpr CommandSpec NodeReplaceWithLatest{N::ReplaceWithLatestCommand,
                                                   u"node.upgrade", u"Replace with Latest Version"};
inline constexpr CommandSpec NodeSave{N::SaveCommand, u"node.save", u"Save"};
inline constexpr CommandSpec NodeSaveAs{N::SaveAsCommand, u"node.saveas", u"Save As..."};
inline constexpr CommandSpec NodeExport{N::ExportCommand, u"node.export", u"Export..."};
inline constexpr CommandSpec NodeChangeIcon{N::ChangeIconCommand, u"node.changeicon", u"Change Icon..."};
inline constexpr CommandSpec NodeFindUsage{N::FindUsageCommand, u"node.findusage", u"Find Usage"};
// Cut, Copy and Delete carry literal ids here, while Paste between them comes from the node rules;
// none of them uses the ids of the edit menu's specs.
inline constexpr CommandSpec NodeCut{32825, u"node.cut", u"Cut"};
inline constexpr CommandSpec NodeCopy{32826, u"node.copy", u"Copy"};
inline constexpr CommandSpec NodePaste{N::PasteCommand, u"node.paste", u"Paste"};
inline constexpr CommandSpec NodeDelete{32827, u"node.delete", u"Delete"};
inline constexpr CommandSpec NodeEnable{N::EnableCommand, u"node.enable", u"Enable"};
// The three data choices and the pipeline entry share the "node.disable" prefix, yet each has its
// own id. NodeEnable is the way back.
inline constexpr CommandSpec NodePassData{N::PassDataCommand, u"node.disable.pass", u"Pass Data"};
inline constexpr CommandSpec NodeFailData{N::FailDataCommand, u"node.disable.fail", u"Fail Data"};
inline constexpr CommandSpec NodeHaltData{N::HaltDataCommand, u"node.disable.halt", u"Halt Data"};
inline constexpr CommandSpec NodeDisablePipeline{N::DisablePipelineCommand, u"node.disable.pipeline", u"Pipeline"};
inline constexpr CommandSpec NodeSetCheckpoint{33625, u"node.checkpoint.set", u"Set Checkpoint"};
inline constexpr CommandSpec NodeDeleteCheckpoint{33627, u"node.checkpoint.delete", u"Delete"};
inline constexpr CommandSpec NodeRunFromCheckpoint{33628, u"node.checkpoint.run", u"Cadence from Here"};
inline constexpr CommandSpec NodeDebugFromCheckpoint{33634, u"node.checkpoint.debug", u"Cadence from Here with Debugging"};
inline constexpr CommandSpec NodeAddWatch{33875, u"node.watch.add", u"Add Watch"};
inline constexpr CommandSpec NodeRemoveWatch{33852, u"node.watch.remove", u"Remove Watch"};
inline constexpr CommandSpec NodeSetParameters{32943, u"node.parameters", u"Set Parameters", nullptr,
                                               u"Set Parameters\nSet Parameters"};
// The sixth field shows Shift+DblClick beside the item; the last entry of ViewGestures is what
// ties that gesture to this command.
inline constexpr CommandSpec NodeEditComponent{N::EditComponentCommand,
                                               u"node.editcomponent", u"Edit Component...", nullptr, nullptr,
                                               u"Shift+DblClick"};
inline constexpr CommandSpec NodeSetProtocolParameters{32773, u"node.protocolparameters", u"Set Protocol Parameters",
                                                       nullptr, u"Set Protocol Parameters\nSet Protocol Parameters"};
// StarterRunFromHere uses the same id with the wording "Cadence from Here", so the handler cannot
// tell from the id which menu was used. NodeRunPipeline and StarterRunPipeline share an id
// likewise.
inline constexpr CommandSpec NodeRunFromHere{N::RunFromHereCommand, u"node.run.fromhere", u"Protocol from Here"};
inline constexpr CommandSpec NodeRunPipeline{N::RunPipelineCommand, u"node.run.pipeline", u"Pipeline"};
inline constexpr CommandSpec NodeSelectChildren{N::SelectChildrenCommand, u"node.select.children", u"Children"};
// The literal 33907 is repeated in StarterSelectPipeline; change both together, or the two menus
// would run different commands.
inline constexpr CommandSpec NodeSelectPipeline{33907, u"node.select.pipeline", u"Pipeline"};
inline constexpr CommandSpec NodeLayoutChildren{N::LayoutChildrenCommand, u"node.layout", u"Layout Children"};
inline constexpr CommandSpec NodeCollapse{N::CollapseCommand, u"node.collapse", u"Collapse to Subprotocol"};
// Same text as CanvasAddNote, but that one has the literal id 33564 and this one takes its id from
// the node rules.
inline constexpr CommandSpec NodeAddNote{N::AddNoteCommand, u"node.note", u"Add Sticky Note"};
inline constexpr CommandSpec OpenSubprotocol{N::OpenCommand,
                                             u"node.open", u"Open Subprotocol", nullptr, nullptr, u"DblClick"};
inline constexpr CommandSpec ShowDeepestError{N::ShowDeepestErrorCommand, u"node.deepesterror", u"Show Deepest Error"};
inline constexpr CommandSpec ReplaceShortcutWithCopy{N::ReplaceShortcutWithCopyCommand,
                                                     u"node.shortcut.copy", u"Replace Shortcut with Copy"};
inline constexpr CommandSpec RevertToShortcut{N::RevertToShortcutCommand,
                                              u"node.shortcut.revert", u"Revert to Shortcut"};
// "Local shortcut" in the menu is what the node's methods call an internal shortcut; "Local
// Shortcut" is also the name MakeInternalShortcut gives an unnamed one.
inline constexpr CommandSpec ChangeToLocalShortcut{N::ChangeToLocalShortcutCommand,
                                                   u"node.shortcut.local", u"Change to Local Shortcut"};
inline constexpr CommandSpec CompareSubprotocol{N::CompareSubprotocolCommand,
                                                u"node.compare", u"Compare Subprotocol..."};

// The sticky note's menu.
inline constexpr CommandSpec NoteRed{33571, u"note.red", u"Red"};
inline constexpr CommandSpec NoteBlue{33572, u"note.blue", u"Blue"};
inline constexpr CommandSpec NoteGreen{33570, u"note.green", u"Green"};
inline constexpr CommandSpec NoteYellow{33569, u"note.yellow", u"Yellow"};
inline constexpr CommandSpec NoteCustom{33573, u"note.custom", u"Custom..."};
inline constexpr CommandSpec NoteGradient{N::GradientCommand, u"note.gradient", u"Gradient"};

// The pipe starter's menu.
inline constexpr CommandSpec StarterRunFromHere{N::RunFromHereCommand, u"starter.run.fromhere", u"Cadence from Here"};
inline constexpr CommandSpec StarterRunPipeline{N::RunPipelineCommand, u"starter.run.pipeline", u"Run Pipeline"};
inline constexpr CommandSpec StarterSelectPipeline{33907, u"starter.select.pipeline", u"Select Pipeline"};

// The mouse gestures of the protocol view, each running the command it names: the canvas's double
// clicks with Ctrl (in a subprotocol's window) and with Shift, and a node's without and with Shift.
struct ViewGesture {
    const char16_t* gesture;
    // Not owned: it points at one of the constants above. Being inline, each constant has one
    // address in the whole program, so the pointers may be compared.
    const CommandSpec* command;
};
// The first two entries are for the canvas, the last two for a node. Shift+DblClick occurs in both
// halves, so a search by text alone would stop at CanvasEditProtocol even over a node; the caller
// has to know what was clicked.
inline constexpr ViewGesture ViewGestures[] = {
    {u"Ctrl+DblClick", &CanvasBringParentToTop},
    {u"Shift+DblClick", &CanvasEditProtocol},
    {u"DblClick", &OpenSubprotocol},
    {u"Shift+DblClick", &NodeEditComponent},
};

}  // namespace viewcommands
