// SQLBuilderDlg: the three modes, the pane layout kept in the settings, the hint labels and the
// button row.
#include <QtGui/QFontMetrics>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "core/model/RegistryKeys.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLBuilderRules.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "sqldesigner/ui/SQLConditionalView.h"
#include "sqldesigner/ui/SQLResultView.h"
#include "sqldesigner/ui/SQLSplitterWnd.h"
#include "sqldesigner/ui/SQLTableView.h"
#include "sqldesigner/ui/SQLTextPane.h"
#include "zqcore/Settings.h"

namespace {

// Moves the dialog between text editing (mode 0), the graphical panes (mode 1) and results opened
// from the graphical panes (mode 2). A switch calls DoLayout(false) while the old mode still
// stands, changes the mode, then calls DoLayout(true), because DoLayout reads the mode to decide
// which splitters to measure or arrange. ShowResultsPane swaps the editor and the result grid
// within one splitter cell, and TrackMessasges then fits the hint labels to what is visible. The
// statement belonging to the graphical side waits in m_state.graphicalSql while the user edits
// text.
const char16_t* modesUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

kestrel::WideString layoutKey() { return CQNRegistryKeys::GetInstance().GetSectionKey(u"SQLBuilderSettings"); }

// A setting that is absent or not text reads as an empty string, so RestoreSplitterSizes receives
// a string in every case.
kestrel::WideString readLayoutText(const char16_t* name) {
    zqSettingValue value;
    if (!zqSettings::GetValue(layoutKey().c_str(), name, value) || value.type != zqSettingValue::Type::Text) {
        return kestrel::WideString(u"");
    }
    return kestrel::WideString(value.text.c_str());
}

// TrackMessasges also measures this sentence to place the warning label, so a change of wording
// moves the warning.
const QString kTextModeHint = QStringLiteral("Type your SQL statement here. Press F4 or Ctrl-space to get a list of tables.");
const QString kGraphicalHint = QStringLiteral("Drag tables from table view in the pane to the left.");

int currentColumn(const CSQLSplitterWnd& splitter, int column) {
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(column, current, minimum);
    return current;
}

int currentRow(const CSQLSplitterWnd& splitter, int row) {
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

// The left edge, in the dialog, of a widget.
int leftInDialog(const QWidget* dialog, const QWidget* widget) { return widget->mapTo(dialog, QPoint(0, 0)).x(); }

}  // namespace

// The result view is created at the first showing and kept afterwards, so m_results stays null
// until then and callers have to check it. Asking for the state already in force swaps nothing and
// just places the hints again.
void SQLBuilderDlg::ShowResultsPane(bool show) {
    // The editor's pane is the right splitter's lower row, also while the upper one is hidden.
    const int paneRow = 1;
    if (show && !m_resultsShown) {
        if (m_results == nullptr) {
            m_results = new CSQLResultView();
            m_results->SetOwner(this);
            m_results->SetTabsFont(GetWhereListFont());
        }
        m_right->ReplaceView(paneRow, 0, m_results);
        m_results->show();
    } else if (!show && m_resultsShown) {
        m_right->ReplaceView(paneRow, 0, m_textWidget);
        m_textWidget->show();
    }
    m_resultsShown = show;
    TrackMessasges();
}

// Returns true when the parser could draw the statement. Without a parser, or when the translation
// throws, drawn keeps its initial false and the diagram and the WHERE grid stay as the failed
// attempt left them.
bool SQLBuilderDlg::RebuildGraphicalModel() {
    emptyDiagramAndWhere();
    setEditorGraphical(true);
    bool drawn = false;
    catchForWindow(u"SQLBuilderDlg", u"RebuildGraphicalModel",
                   [&] { drawn = m_parser != nullptr && m_parser->TranslateToGraphics(); });
    return drawn;
}

void SQLBuilderDlg::SwitchToGraphical() {
    // Mode 2 merely hid the graphical panes behind the results, so the diagram still matches the
    // statement. Bringing the panes back is enough: no question, no new translation.
    if (m_state.mode == 2) {
        if (m_resultsShown) {
            ShowResultsPane(false);
        }
        m_state.mode = 1;
        DoLayout(true);
        TrackMessasges();
        focusDiagram();
        return;
    }
    if (m_state.mode == 1) {
        focusDiagram();
        return;
    }
    const kestrel::WideString text = EditorText();
    // The question is settled before anything is changed, so Cancel leaves text, mode and layout
    // untouched.
    const sqlbuilder::GraphicalSwitchQuestion question = sqlbuilder::QuestionForGraphical(text, m_state.graphicalSql);
    if (question != sqlbuilder::GraphicalSwitchQuestion::None) {
        appframe::MessageBox box(QString(), appframe::toQString(sqlbuilder::QuestionText(question)),
                                 QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Information);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec(this).button != QMessageBox::Ok) {
            return;
        }
    }
    // kNoMatch is a marker, not SQL: drawAfterSchemaLoad stores it when the statement could not be
    // drawn. It has to become empty text here, or the marker itself would be written into the
    // editor.
    if (m_state.graphicalSql == sqlbuilder::kNoMatch) {
        m_state.graphicalSql = u"";
    }
    // The editor is opened to typing before its text is replaced; RebuildGraphicalModel makes it
    // read-only again further down.
    setEditorGraphical(false);
    setEditorText(m_state.graphicalSql);
    m_state.graphicalSql = u"";
    UpdateGraphicsModeParameter(true);
    if (m_resultsShown) {
        ShowResultsPane(false);
    }
    // Runs while the mode is still 0, so it stores the text layout's sizes and leaves the stored
    // graphical ones alone.
    DoLayout(false);
    m_state.mode = 1;
    m_state.incompatible = false;
    RebuildGraphicalModel();
    focusDiagram();
    DoLayout(true);
    TrackMessasges();
    UpdateCommandStates();
}

void SQLBuilderDlg::SwitchToEdit() {
    if (m_state.mode == 0) {
        if (m_resultsShown) {
            ShowResultsPane(false);
            TrackMessasges();
        }
        focusEditor();
        return;
    }
    // Keeps the statement the diagram stands for, so that SwitchToGraphical can compare the edited
    // text with it and put it back. A value already held is not overwritten.
    if (m_state.graphicalSql.isEmpty()) {
        m_state.graphicalSql = EditorText();
    }
    m_state.incompatible = false;
    // With results showing, the upper row of the right splitter is hidden although mode 2 counts
    // as graphical. The extra restore brings the graphical panes back first, so that the
    // DoLayout(false) below measures real sizes. Table positions were saved by ShowResults in that
    // case, so they are saved here just on the direct way from mode 1.
    if (m_resultsShown) {
        ShowResultsPane(false);
        DoLayout(true);
    } else {
        m_diagram->SaveTablePositions(m_tablePositions);
    }
    DoLayout(false);
    m_state.mode = 0;
    setEditorGraphical(false);
    focusEditor();
    DoLayout(true);
    TrackMessasges();
    UpdateCommandStates();
}

void SQLBuilderDlg::ShowResults() {
    if (m_resultsShown || !IsRunnable()) {
        return;
    }
    if (m_state.mode == 0) {
        ShowResultsPane(true);
        return;
    }
    m_diagram->SaveTablePositions(m_tablePositions);
    DoLayout(false);
    // Mode 0 is borrowed for the layout call, as it makes DoLayout hide the diagram row and give
    // the results the full height. Mode 2 is set last: inGraphicalLayout() holds for it, so
    // setting it earlier would leave the row visible.
    m_state.mode = 0;
    DoLayout(true);
    ShowResultsPane(true);
    m_state.mode = 2;
}

// With restore false, writes the current sizes to the settings; with true, applies the stored
// ones. Entries 0 to 2 belong to the outer splitter, 3 to 5 to the right one and 6 to 8 to the top
// one.
void SQLBuilderDlg::DoLayout(bool restore) {
    catchForWindow(u"SQLBuilderDlg", u"DoLayout", [&] {
        const bool graphical = inGraphicalLayout();
        if (!restore) {
            SaveWindowPos(kestrel::WideString(u"SQLBuilderWinPos"));
            if (sqlbuilder::IsSelectQueryType(m_queryType)) {
                zqSettings::SetValue(layoutKey().c_str(), u"Mode", zqSettingValue::ofInt32(graphical ? 1 : 0));
            }
            sqlbuilder::SplitterSizes sizes = sqlbuilder::kDefaultSplitterSizes;
            sizes[0] = currentRow(*m_outer, 0);
            sizes[1] = currentColumn(*m_outer, 0);
            sizes[2] = currentColumn(*m_outer, 1);
            zqSettings::SetValue(layoutKey().c_str(), u"SplitterLayoutEdit",
                                 zqSettingValue::ofText(modesUnits(sqlbuilder::EditLayoutText(sizes))));
            // In text mode the right splitter's upper row is hidden, so the graphical sizes are
            // read and written just while that row is in use.
            if (graphical) {
                sizes[3] = currentRow(*m_right, 0);
                sizes[4] = currentColumn(*m_right, 0);
                sizes[5] = currentRow(*m_right, 1);
                sizes[6] = currentRow(*m_top, 0);
                sizes[7] = currentColumn(*m_top, 0);
                sizes[8] = currentColumn(*m_top, 1);
                zqSettings::SetValue(layoutKey().c_str(), u"SplitterLayoutGraphical",
                                     zqSettingValue::ofText(modesUnits(sqlbuilder::GraphicalLayoutText(sizes))));
            }
            return;
        }
        // Hidden while rearranged, and shown again whatever the stored text held.
        m_outer->hide();
        struct ShowAgain {
            QWidget* splitter;
            ~ShowAgain() { splitter->show(); }
        } showAgain{m_outer};
        // A negative index means that no row is hidden. Testing it first keeps a repeated restore
        // from hiding or showing the row twice.
        if (graphical && m_right->GetHiddenRowIndex() >= 0) {
            m_right->ShowRow();
        } else if (!graphical && m_right->GetHiddenRowIndex() < 0) {
            m_right->HideRow(0);
        }
        const sqlbuilder::SplitterSizes sizes = sqlbuilder::RestoreSplitterSizes(
            readLayoutText(u"SplitterLayoutEdit"), readLayoutText(u"SplitterLayoutGraphical"), graphical);
        const int minimum = sqlbuilder::kMinimumPaneSize;
        m_outer->SetRowInfo(0, sizes[0], minimum);
        m_outer->SetColumnInfo(0, sizes[1], minimum);
        m_outer->SetColumnInfo(1, sizes[2], minimum);
        m_outer->SetMargin(30);
        if (graphical) {
            m_right->SetRowInfo(0, sizes[3], minimum);
            m_right->SetColumnInfo(0, sizes[4], minimum);
            m_right->SetRowInfo(1, sizes[5], minimum);
            m_right->SetMargin(45);
            m_top->SetRowInfo(0, sizes[6], minimum);
            m_top->SetColumnInfo(0, sizes[7], minimum);
            m_top->SetColumnInfo(1, sizes[8], minimum);
            m_top->SetMargin(30);
        }
        m_outer->RecalcLayout();
        if (graphical) {
            m_right->RecalcLayout();
            m_top->RecalcLayout();
        }
    });
}

void SQLBuilderDlg::TrackMessasges() {
    kestrel::guarded(u"SQLBuilderDlg", u"TrackMessasges", [&] {
        if (m_outer == nullptr) {
            return;
        }
        if (m_resultsShown) {
            m_hintTables->hide();
            m_hintWhere->hide();
            m_warning->hide();
            return;
        }
        const int x0 = leftInDialog(this, m_right);
        if (m_state.mode == 0) {
            m_hintTables->setText(kTextModeHint);
            const int width = QFontMetrics(m_hintTables->font()).horizontalAdvance(kTextModeHint);
            m_hintTables->setGeometry(x0 + 10, 2, width + 5, QFontMetrics(m_hintTables->font()).height() + 2);
            m_hintTables->show();
            m_hintWhere->hide();
            // The hint starts at x0 + 10 and is width + 5 wide, so this leaves a gap of 10 pixels.
            // With x0 = 200 and width = 400 the hint covers 210 to 615 and the warning starts at
            // 625.
            m_warning->move(x0 + width + 25, 2);
            m_warning->setVisible(m_state.incompatible);
            return;
        }
        m_hintTables->setText(kGraphicalHint);
        const QFontMetrics dialogMetrics(font());
        m_hintTables->setGeometry(x0 + 10, 2, dialogMetrics.horizontalAdvance(kTextModeHint), dialogMetrics.height());
        m_hintTables->show();
        m_hintWhere->move(leftInDialog(this, m_where) + 10, 2);
        m_hintWhere->show();
        m_warning->hide();
    });
}

void SQLBuilderDlg::PlaceHintLabels() {
    // Taken before the hint moves, so the warning keeps its distance. With the hint at 210 and the
    // warning at 625, a hint moved to 300 takes the warning to 715.
    const int distance = m_warning->x() - m_hintTables->x();
    m_hintTables->move(leftInDialog(this, m_state.mode == 0 ? m_right : m_diagram->widget()),
                       m_hintTables->y());
    if (m_hintWhere->isVisible()) {
        m_hintWhere->move(leftInDialog(this, m_where), m_hintWhere->y());
    }
    if (m_warning->isVisible()) {
        m_warning->move(m_hintTables->x() + distance, m_warning->y());
    }
    update();
}

void SQLBuilderDlg::OnSize() {
    // A resize can arrive before the panes exist; there is nothing to lay out then.
    if (m_frame == nullptr || m_outer == nullptr) {
        return;
    }
    m_outer->setGeometry(m_frame->geometry());
    // Goes from the outside inwards, since each splitter's new size comes from the one around it.
    for (CSQLSplitterWnd* splitter : {m_outer, m_right, m_top}) {
        splitter->RecentreBars();
        splitter->RecalcLayout();
    }
    centreButtonRow();
    TrackMessasges();
}

// Shifts all buttons by one amount, which keeps their gaps; Execute has to be the leftmost and
// Help the rightmost. QRect::right() is the last pixel inside, hence the + 1. In a dialog 1000
// wide, with Execute at 20 and Help's right() at 619, the row is 600 wide and the shift is 200 -
// 20 = 180.
void SQLBuilderDlg::centreButtonRow() {
    const int rowWidth = m_help->geometry().right() + 1 - m_execute->x();
    const int shift = (width() - rowWidth) / 2 - m_execute->x();
    for (QPushButton* button : {m_execute, m_help, m_ok, m_cancel, m_apply, m_options, m_resetAll}) {
        button->move(button->x() + shift, button->y());
    }
}
