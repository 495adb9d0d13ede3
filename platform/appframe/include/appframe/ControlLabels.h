// appframe::labelControls: the label that names each input of a dialog, as Windows dialogs name a
// control by the static text beside it.
#pragma once

class QString;
class QWidget;

namespace appframe {

// A control's text as read: without its mnemonic marks ("&Name" reads "Name", "&&" is one "&").
QString withoutMnemonics(const QString& text);
// A label's text as a name: as read, its white space simplified and its closing colon left out.
QString labelName(const QString& text);

// Gives every input of the window (edit, combo and spin boxes, lists, tables and trees, text
// areas, sliders) that has no name yet the label that names it on screen: the nearest label on its
// row that ends left of it, else the nearest label just above it that reaches over it. The label
// becomes its buddy (the label's mnemonic, "&Name:", goes to the input) and its text the input's
// accessible name. An input with no such label takes as its name the text of the check box that
// switches it on, beside or just above it, else the title of the smallest group box around it. An input with an accessible name or a buddy already, and a label with a buddy
// already, are left as they are. Run again, it names only what came since.
void labelControls(QWidget& window);

// Gives every input inside the area that has no name yet the name: a docked pane's title names the
// lists and fields of the pane for a screen reader.
void nameInputs(QWidget& area, const QString& name);

}  // namespace appframe
