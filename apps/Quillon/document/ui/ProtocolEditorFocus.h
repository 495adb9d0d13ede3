// protocoleditorfocus: the panes beside the diagram that edit the active protocol, and whether the
// keyboard is in one of them.
#pragma once

class QWidget;

// The parameter panes' grids edit the nodes of the active protocol as the diagram does: while the
// keyboard is in one of them, the protocol's Undo and Redo work as they do in the diagram. The mark
// is a property of the widget, so that the document asks no area above it.
namespace protocoleditorfocus {

// Marks the widget, and everything in it, as an editor of the active protocol.
void MarkAsProtocolEditor(QWidget& widget);
// Whether the focus widget is such an editor or lies in one.
bool FocusInProtocolEditor();
// Whether the focus widget is a text field that lies in such an editor (a row being edited).
bool EditingTextInProtocolEditor();

}  // namespace protocoleditorfocus
