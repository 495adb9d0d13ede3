// What the test hook keeps of a dialog it answers: a record of what the dialog shows and its picture.
#pragma once

#include <QtCore/QString>

class QDialog;
class QDir;
class QWidget;

namespace testhook {

// "<class>: <window title>", then one line "<label>=<value>" per visible input that carries a label
// (its label's buddy, its accessible name, its own text for a check box or a radio button, or the
// nearest label left of it on its row), from top to bottom and left to right; a text the user can
// select but not change counts as an input. A password's value is never written.
QString DialogRecord(const QDialog& dialog);

// The visible input of the dialog whose label (as the record names it) is the text; null for none.
QWidget* LabelledInput(QDialog& dialog, const QString& label);

// Appends the record and a line "--" to "dialogs.txt" in the folder and saves the dialog's picture
// as "dialog-<class>.png" there; with QUILLON_TEST_HOOK_AUDIT set, also what the dialog's audit
// finds (TestHookDialogAudit.h) to "audit.txt".
void KeepDialog(const QDir& folder, QDialog& dialog);

}  // namespace testhook
