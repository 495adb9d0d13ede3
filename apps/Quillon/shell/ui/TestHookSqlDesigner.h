// What the test hook does inside the SQL designer while it is open: the steps a test names, done
// as a user does them, one at a time between the hook's ticks.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QDir;
class SQLBuilderDlg;

namespace testhook {

// The steps come from QUILLON_TEST_HOOK_SQL, separated by ";":
//   drag <folder>/<entity>     the schema tree's entity dragged onto the table diagram
//   tick <table>.<column>      a click on the column's row of the table on the diagram
//   where <column> <op> <value>  the WHERE grid's add row: the column and the operator chosen from
//                              their lists, the value typed and ended with Enter
//   execute                    the Execute button pressed, then the run waited for
//   place <table>              the table's top-left corner on the diagram
//   mode                       the designer's mode (0 text, 1 graphical, 2 results)
//   text                       the SQL text, line ends written as \r and \n
//   type <text>                the text typed at the end of the SQL text pane, key by key (its
//                              blanks at the end kept)
//   key <F4|Ctrl+Space|Return> the key pressed in the SQL text pane
//   list                       the entries of the completion list the text pane shows, walked from
//                              its top with the arrow keys, then the list closed; "none" without one
//   ok                         the end of this opening: the hook answers the dialog as any other
// Each step but "ok" appends "<step>: <outcome>" to "sqldesigner.txt" in the hook's folder; the
// steps after an "ok" wait for the next opening.
class SqlDesignerScript {
public:
    explicit SqlDesignerScript(const QString& steps);

    // Does the next step on the dialog, or waits for the schema load or the query; true while the
    // dialog is the script's this tick, false when its steps for this opening are done (or it has
    // none).
    bool Tick(SQLBuilderDlg& dialog, const QDir& folder);

private:
    QString DoStep(SQLBuilderDlg& dialog, const QString& step);

    QStringList m_steps;
    QPointer<SQLBuilderDlg> m_dialog;
    bool m_done = false;       // the dialog reached its "ok"
    QString m_running;         // the execute step waiting for its run
};

}  // namespace testhook
