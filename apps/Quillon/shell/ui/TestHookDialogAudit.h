// What the test hook finds wrong in a dialog a user reads and works with the keyboard: texts its
// layout cuts, controls without names or out of the keyboard's reach, mnemonics used twice.
#pragma once

#include <QtCore/QStringList>

class QDir;
class QWidget;

namespace testhook {

// The texts of the window's shown labels, buttons, check boxes, group box titles, tabs, drop-down
// lists, list headers and table cells that do not get the room they need (the style draws them
// cut or with "..."), and a title longer than the window can show beside its frame's buttons. One
// line each: "<class> \"<text>\": needs <n> px, has <m>". A cell of the last column of a list
// that stretches it is not counted: it takes what room is left.
QStringList CutTexts(const QWidget& window);

// What keeps a user from working the window with the keyboard alone and a screen reader, one line
// each: a control in the window's tab order without an accessible name ("<class> \"<text>\" has no
// name"), a control that neither the tab order nor a key of its own reaches (a mnemonic, a shortcut,
// a key its tooltip names, Ctrl+Tab for the tabs of a tab widget: "... is out of the keyboard's
// reach"), a mnemonic letter that two controls share ("mnemonic &x: \"a\", \"b\"") and a label's
// mnemonic that leads to no control.
QStringList KeyboardProblems(const QWidget& window);

// The controls in the window's tab order that have no accessible name, one line each: "<class>
// \"<text>\" has no name" (also a part of KeyboardProblems).
QStringList UnnamedControls(const QWidget& window);

// The window's tab order as a user meets it pressing Tab: each control's class and name.
QStringList TabOrder(const QWidget& window);

// Appends what the two find in the window to "audit.txt" in the folder, "<class>: <finding>" a
// line, or "<class>: ok" when they find nothing.
void AuditDialog(const QDir& folder, const QWidget& window);

}  // namespace testhook
