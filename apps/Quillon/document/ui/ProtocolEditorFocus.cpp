// protocoleditorfocus: the panes beside the diagram that edit the active protocol.
#include "document/ui/ProtocolEditorFocus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

namespace protocoleditorfocus {

namespace {

// Marking and testing must use this same name: a property that was never set reads as false, with
// no error.
constexpr char kMark[] = "quillonEditsActiveProtocol";

}  // namespace

void MarkAsProtocolEditor(QWidget& widget) { widget.setProperty(kMark, true); }

// Walks from the focus widget up through its parents, so one mark on a pane also covers editors
// created inside it later. Without a focus widget the answer is false.
bool FocusInProtocolEditor() {
    for (const QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (widget->property(kMark).toBool()) {
            return true;
        }
    }
    return false;
}

bool EditingTextInProtocolEditor() {
    // Only a QLineEdit or a class derived from it counts as a text field; the cast gives null when
    // nothing has the focus.
    return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr && FocusInProtocolEditor();
}

}  // namespace protocoleditorfocus
