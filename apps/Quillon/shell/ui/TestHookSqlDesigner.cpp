/*
 * Plays a script of semicolon-separated steps against a query designer dialog and logs what each
 * step led to in "sqldesigner.txt". Tick takes at most one step a call and hands it to DoStep,
 * which drives the dialog's widgets with made-up mouse, key and drop events and reads the outcome
 * back from the widgets. An execute spans several ticks: m_running holds the step until the run
 * has ended, and a later tick then reports the result grid. The steps are used up from one list,
 * so a next dialog goes on where the last one stopped.
 */
#include "shell/ui/TestHookSqlDesigner.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

#include "appframe/Text.h"
#include "editor/EditorView.h"
#include "editors/ui/ScintillaView.h"
#include "lists/ui/InPlaceEditors.h"
#include "lists/ui/ListCtrlBase.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "sqldesigner/ui/SQLConditionalView.h"
#include "sqldesigner/ui/SQLRecordNode.h"
#include "sqldesigner/ui/SQLResultView.h"
#include "sqldesigner/ui/SQLTableView.h"
#include "sqldesigner/ui/SQLTextPane.h"
#include "sqldesigner/ui/SQLTreeView.h"

namespace testhook {

namespace {

void sqlHookClick(QWidget* viewport, QPoint client) {
    // The held buttons are those after the event, so the release has none, though it still names
    // the left button as the one that changed.
    for (const auto& [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                     std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, client, viewport->mapToGlobal(client), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // Lets queued work run, so that a caller can look at once for the editor or the state the
    // click brought.
    QApplication::processEvents();
}

void sqlHookKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// A key as the keyboard gives it, with its text when it has one.
void sqlHookPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// The key code of a typed character: letters as their capital's key, the other printable ASCII
// characters as themselves.
int sqlHookKeyOf(QChar c) {
    // Qt's codes for letter keys are those of the capitals: "a" gives 0x41, Qt::Key_A. A blank
    // stays 0x20, Qt::Key_Space. A character beyond ASCII gives 0, and the event's text alone
    // carries it.
    if (c.isLetter() && c.unicode() < 0x80) {
        return c.toUpper().unicode();
    }
    return c.unicode() < 0x80 ? c.unicode() : 0;
}

// The entries of the completion list shown, walked from its top; the list then closed.
QString sqlHookCompletionList(CScintillaView& view) {
    editor::EditorView& control = view.Control();
    if (!control.completionListShown()) {
        return QStringLiteral("none");
    }
    sqlHookPress(&control, Qt::Key_Home, Qt::NoModifier);
    QStringList entries;
    // The end shows by Down leaving the same entry current: with A, B, C the fourth read gives C
    // again and stops the walk. The bound of 1000 ends it in any case.
    for (int i = 0; i < 1000; ++i) {
        const QString entry = control.currentCompletion();
        if (!entries.isEmpty() && entries.back() == entry) {
            break;
        }
        entries << entry;
        sqlHookPress(&control, Qt::Key_Down, Qt::NoModifier);
    }
    control.cancelCompletionList();
    return entries.join(QStringLiteral(" / "));
}

// Keeps a text of several lines on one line of the log, with its carriage returns and line feeds
// written as visible escapes.
QString sqlHookLine(const QString& text) {
    QString line = text;
    return line.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
}

// The tree's item of the path ("Tables/Orders"), each part an item's text under the one before.
QTreeWidgetItem* sqlHookTreeItem(const QTreeWidget& tree, const QString& path) {
    // Null stands for the tree's root: "Tables" is sought among the top-level items, then "Orders"
    // among the children of the item found. The first item of equal text wins at each level, and a
    // part without a match ends the search with null.
    QTreeWidgetItem* found = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem* next = nullptr;
        const int count = found != nullptr ? found->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* item = found != nullptr ? found->child(i) : tree.topLevelItem(i);
            next = item->text(0) == part ? item : nullptr;
        }
        if (next == nullptr) {
            return nullptr;
        }
        found = next;
    }
    return found;
}

// A drop as the window system delivers it: enter, a move and the drop.
bool sqlHookDrop(QWidget* target, const QMimeData& data, QPoint at) {
    // The order matters: Qt passes the move and the drop on to the widget that accepted the enter.
    // The drop is sent only when both events before it were accepted, and it carries the action
    // the target settled on in the move.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!enter.isAccepted() || !move.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), move.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QApplication::processEvents();
    return drop.isAccepted();
}

// Visibility decides, not mere presence among the children; null when no in-place list is open.
CInPlaceList* sqlHookOpenList(QWidget& list) {
    for (auto* shown : list.findChildren<CInPlaceList*>()) {
        if (shown->isVisible()) {
            return shown;
        }
    }
    return nullptr;
}

// The entry of the in-place list opened by a click on the cell chosen, as a user picks it.
bool sqlHookChoose(CSQLConditionalListCtrl& list, int row, int column, const QString& entry) {
    sqlHookClick(list.viewport(), list.visualRect(list.model()->index(row, column)).center());
    CInPlaceList* shown = sqlHookOpenList(list);
    if (shown == nullptr) {
        return false;
    }
    const auto found = shown->findItems(entry, Qt::MatchExactly);
    // The entry must match exactly one item. With none or several the list gets Escape instead of
    // a guess, and the choice fails.
    if (found.size() != 1) {
        sqlHookKey(shown, Qt::Key_Escape);
        return false;
    }
    shown->setCurrentItem(found.front());
    sqlHookKey(shown, Qt::Key_Return);
    return true;
}

QString sqlHookRow(const CListCtrlBase& list, int row, int columns) {
    QStringList cells;
    for (int column = 0; column < columns; ++column) {
        cells << appframe::toQString(list.GetItemText(row, column));
    }
    return cells.join(QStringLiteral(" | "));
}

}  // namespace

// A semicolon always ends a step, so a typed text cannot hold one. Empty parts are dropped:
// "mode;;text" is two steps.
SqlDesignerScript::SqlDesignerScript(const QString& steps)
    : m_steps(steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {}

// Returns true while the script still has the dialog in hand and false once it has nothing more to
// do there, be it at "ok" or at the end of the steps.
bool SqlDesignerScript::Tick(SQLBuilderDlg& dialog, const QDir& folder) {
    // Another dialog starts afresh with the steps left over; a run not yet reported for the dialog
    // before it is dropped.
    if (m_dialog != &dialog) {
        m_dialog = &dialog;
        m_done = false;
        m_running.clear();
    }
    // An execute as the last step leaves m_steps empty while its result is still due, so both must
    // be empty to finish.
    if (m_done || (m_steps.isEmpty() && m_running.isEmpty())) {
        return false;
    }
    // The schema load and a query run end before the next step, as a user waits for them.
    if (dialog.HasRun()) {
        return true;
    }
    QString outcome;
    QString step;
    // The run started on an earlier tick is over here, so the grid holds its result. The log line
    // then reads like "execute: 2 rows: 1 | Ann / 2 | Bob".
    if (!m_running.isEmpty()) {
        step = m_running;
        m_running.clear();
        const CListCtrlBase& grid = dialog.Results()->Grid();
        // A grid without a model counts as having no columns.
        const int columns = grid.model() != nullptr ? grid.model()->columnCount() : 0;
        QStringList rows;
        for (int row = 0; row < grid.GetItemCount(); ++row) {
            rows << sqlHookRow(grid, row, columns);
        }
        outcome = QString::number(grid.GetItemCount()) + QStringLiteral(" rows: ") + rows.join(QStringLiteral(" / "));
    } else {
        const QString raw = m_steps.takeFirst();
        step = raw.trimmed();
        // What is typed keeps its blanks at the end ("type select * from ").
        if (step.startsWith(QStringLiteral("type "))) {
            // Only the blanks before the verb go: " type from " becomes "type from ".
            step = raw.mid(raw.indexOf(QStringLiteral("type ")));
        }
        // Ends the script for this dialog without a log line; the steps after it wait for the next
        // dialog.
        if (step == QStringLiteral("ok")) {
            m_done = true;
            return false;
        }
        outcome = DoStep(dialog, step);
        if (outcome.isEmpty()) {
            m_running = step;
            return true;
        }
    }
    QFile file(folder.filePath(QStringLiteral("sqldesigner.txt")));
    if (file.open(QIODevice::Append)) {
        file.write((step + QStringLiteral(": ") + outcome + QStringLiteral("\n")).toUtf8());
    }
    return true;
}

// The outcome of the step; empty for an execute that has started its run.
QString SqlDesignerScript::DoStep(SQLBuilderDlg& dialog, const QString& step) {
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString argument = step.section(QLatin1Char(' '), 1);
    CSQLTableView* diagram = dialog.Diagram();
    QWidget* canvas = diagram->canvas().viewport();
    if (verb == QStringLiteral("drag")) {
        QTreeWidgetItem* item = sqlHookTreeItem(*dialog.Tree(), argument);
        if (item == nullptr) {
            return QStringLiteral("no item");
        }
        dialog.Tree()->SelectEntity(item, false);
        // The tree hands out new mime data, which a QDrag would otherwise own; no QDrag exists
        // here, so the pointer frees it.
        const std::unique_ptr<QMimeData> data(dialog.Tree()->mimeData({item}));
        if (data == nullptr) {
            return QStringLiteral("no drag");
        }
        // Dropped near the diagram's top-left corner, where a small window shows it too.
        return sqlHookDrop(canvas, *data, QPoint(80, 80)) ? QStringLiteral("dropped") : QStringLiteral("refused");
    }
    if (verb == QStringLiteral("tick")) {
        // The last dot splits table from field, so a table name may hold dots itself:
        // "dbo.Orders.Id" is field "Id" of "dbo.Orders".
        const int dot = argument.lastIndexOf(QLatin1Char('.'));
        CRecordNode* node = diagram->FindRecordNode(appframe::toWideString(argument.left(dot)));
        CRecordField* row = node != nullptr ? node->FindField(appframe::toWideString(argument.mid(dot + 1))) : nullptr;
        if (row == nullptr || row->GetCheckBox() == nullptr) {
            return QStringLiteral("no row");
        }
        // The box's place is in the diagram's document coordinates and the viewport wants its own.
        // The outcome is read from the box after the click, so it tells the state reached, not the
        // one hoped for.
        sqlHookClick(canvas, diagram->DocToClient(row->GetCheckBox()->GetBoundingRect()).center());
        return row->GetCheckBox()->IsChecked() ? QStringLiteral("ticked") : QStringLiteral("not ticked");
    }
    if (verb == QStringLiteral("where")) {
        CSQLConditionalListCtrl& list = dialog.Where()->List();
        const int row = list.GetItemCount() - 1;  // the add row
        const QStringList parts = argument.split(QLatin1Char(' '));
        // The size check comes first, as it guards the parts used after it. Column 0 is chosen
        // before column 1, and a failure there leaves column 1 untouched.
        if (parts.size() < 3 || !sqlHookChoose(list, row, 0, parts[0]) || !sqlHookChoose(list, row, 1, parts[1])) {
            return QStringLiteral("no choice");
        }
        sqlHookClick(list.viewport(), list.visualRect(list.model()->index(row, 2)).center());
        auto* edit = list.findChild<CInPlaceEdit*>();
        if (edit == nullptr || !edit->isVisible()) {
            return QStringLiteral("no value cell");
        }
        // With the old content selected, the first character typed replaces it.
        edit->selectAll();
        // The value is all that follows the second part, so it may hold blanks: "where City = New
        // York" types "New York".
        for (const QChar c : parts.mid(2).join(QLatin1Char(' '))) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        sqlHookKey(edit, Qt::Key_Return);
        return sqlHookRow(list, row, 4);
    }
    if (verb == QStringLiteral("execute")) {
        auto* execute = qobject_cast<QPushButton*>(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE));
        if (execute == nullptr || !execute->isEnabled()) {
            return QStringLiteral("disabled");
        }
        execute->click();
        // The empty text makes Tick keep the step in m_running and come back for the rows.
        return QString();
    }
    if (verb == QStringLiteral("place")) {
        CRecordNode* node = diagram->FindRecordNode(appframe::toWideString(argument));
        if (node == nullptr) {
            return QStringLiteral("no table");
        }
        // The corner is given as the frame holds it, not converted to the viewport as a tick's box
        // is.
        const QPoint corner = node->GetFrame()->GetTopLeft();
        return QString::number(corner.x()) + QLatin1Char(',') + QString::number(corner.y());
    }
    if (verb == QStringLiteral("mode")) {
        return QString::number(dialog.GetMode());
    }
    if (verb == QStringLiteral("text")) {
        return sqlHookLine(appframe::toQString(dialog.EditorText()));
    }
    // Null both without a text pane and when its widget is of another class. The check below
    // covers the three verbs that use it, so their branches need none.
    auto* pane = dialog.TextPane() != nullptr ? dynamic_cast<CScintillaView*>(dialog.TextPane()->Widget()) : nullptr;
    if (verb == QStringLiteral("type") || verb == QStringLiteral("key") || verb == QStringLiteral("list")) {
        if (pane == nullptr) {
            return QStringLiteral("no text pane");
        }
    }
    if (verb == QStringLiteral("type")) {
        editor::EditorView& control = pane->Control();
        control.setFocus();
        // Typing goes on at the end of the text already there, wherever the caret stood.
        control.setCaretOffset(static_cast<int>(control.documentText().size()));
        // One key press a character, as a user types, so the editor can react to each. No Shift is
        // sent for a capital; the event's text carries the case.
        for (const QChar c : step.mid(verb.size() + 1)) {
            sqlHookPress(&control, sqlHookKeyOf(c), Qt::NoModifier, QString(c));
        }
        return QStringLiteral("typed");
    }
    if (verb == QStringLiteral("key")) {
        const QKeySequence keys(argument);
        if (keys.isEmpty()) {
            return QStringLiteral("no key");
        }
        // Only the first combination of a sequence is pressed: "Ctrl+K, Ctrl+C" sends Ctrl+K.
        const QKeyCombination combination = keys[0];
        sqlHookPress(&pane->Control(), combination.key(), combination.keyboardModifiers());
        return QStringLiteral("pressed");
    }
    if (verb == QStringLiteral("list")) {
        return sqlHookCompletionList(*pane);
    }
    // A misspelt verb is logged with this outcome, and the script goes on with its next step.
    return QStringLiteral("unknown step");
}

}  // namespace testhook
