// SQLBuilderDlg: the schema tree's loading, the query run with its tokens resolved, and the poll of
// the one server run in progress.
#include <vector>

#include <QtGui/QBitmap>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLSchemaLoad.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "sqldesigner/ui/SQLResultView.h"
#include "sqldesigner/ui/SQLSmallDialogs.h"
#include "sqldesigner/ui/SQLTabButtons.h"
#include "sqldesigner/ui/SQLTextPane.h"
#include "sqldesigner/ui/SQLTreeView.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Runs one server job at a time and turns its outcome into a filled schema tree, a result grid or
// an error. CreateSQLProtocol makes the run, names it and starts the timer; OnProtocolTimer polls
// it and uses the name to choose who takes the records. A schema read may be followed by a
// foreign-key read, and the diagram is drawn after the last of them. m_running is set for queries
// alone, so schema runs leave the results buttons as they are. Records and error text must be
// taken from m_run before DeleteSQLProtocol destroys it.
const char16_t* const kRunsClass = u"SQLBuilderDlg";
// These names are stored in m_runName and compared when a run ends, so they route the answer as
// well as label it.
const char16_t* const kReadSchemaRun = u"ReadSchemaTables";
const char16_t* const kForeignKeyRun = u"GlobalForeignKey";
const char16_t* const kExecuteRun = u"ExecuteSQL";
// removeLoadingItem recognises the placeholder by this very text.
const QString kLoadingText = QStringLiteral("Loading...");

const char16_t* runUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The tree's five 16-pixel images, cut once from bitmap 542 with magenta as the mask colour.
const QIcon& treeImage(int image) {
    static const std::vector<QIcon> images = [] {
        std::vector<QIcon> cut;
        const QPixmap strip(QStringLiteral(":/quillon/bitmaps/542.png"));
        // A piece is cut just when all 16 pixels are there: a strip 80 wide gives five images, and
        // one 90 wide also gives five. A bitmap that fails to load leaves the list empty.
        for (int x = 0; !strip.isNull() && x + 16 <= strip.width(); x += 16) {
            QPixmap one = strip.copy(x, 0, 16, strip.height());
            one.setMask(one.createMaskFromColor(QColor(255, 0, 255)));
            cut.emplace_back(one);
        }
        return cut;
    }();
    static const QIcon none;
    // An index outside the list yields the empty icon instead of reading past the end.
    return image >= 0 && static_cast<std::size_t>(image) < images.size() ? images[static_cast<std::size_t>(image)]
                                                                           : none;
}

// The items made whole, children included, before the tree sees them: a tree told of each change
// of an item it holds would redo its model for every one.
QTreeWidgetItem* detachedItem(const sqlschema::Item& item) {
    auto* made = new QTreeWidgetItem(QStringList{appframe::toQString(item.text)});
    // An item whose text is a single space gets no image.
    if (item.text != u" ") {
        made->setIcon(0, treeImage(item.image));
    }
    CSQLTreeView::SetItemData(made, item.data);
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(item.children.size()));
    for (const sqlschema::Item& child : item.children) {
        children.append(detachedItem(child));
    }
    made->addChildren(children);
    return made;
}

// Expanding needs the item in its tree.
void expandAsDescribed(QTreeWidgetItem* made, const sqlschema::Item& item) {
    // Relies on detachedItem having added the children in the order of item.children, so that
    // index i means the same item on both sides. Children without children of their own are
    // skipped, as there is nothing to open below them.
    for (std::size_t i = 0; i < item.children.size(); ++i) {
        if (!item.children[i].children.empty()) {
            expandAsDescribed(made->child(static_cast<int>(i)), item.children[i]);
        }
    }
    if (item.expanded) {
        made->setExpanded(true);
    }
}

}  // namespace

// ---- Schema

void SQLBuilderDlg::Reset() {
    // Asks the server when the protocol is available and the cache is marked unusable; otherwise
    // the tree is rebuilt at once from the tables the parser holds. Without a data source or a
    // parser it stays empty.
    catchForWindow(kRunsClass, u"Reset", [&] {
        const appframe::WaitCursor wait;
        m_tree->clear();
        if (m_dataSource.isEmpty() || m_parser == nullptr) {
            return;
        }
        m_parser->m_showOwnerOnly = m_ownerOnly;
        if (m_schemaProtocolAvailable && !m_cacheUsable) {
            const kestrel::WideString owner = sqlbuilder::SchemaOwnerFilter(m_ownerOnly, m_loggedOnCredentials, m_logOnUser);
            startSchemaRequest(kReadSchemaRun, u"All Entities", owner);
            // Stands in the tree until the answer arrives through the timer; LoadTree clears it,
            // or removeLoadingItem does after an error.
            new QTreeWidgetItem(m_tree, QStringList{kLoadingText});
            return;
        }
        fillTree(sqlschema::RebuildFromCache(*m_parser, sqlschema::Options{m_ownerHierarchy}, m_cacheUsable));
    });
}

void SQLBuilderDlg::FillTree(QTreeWidget& tree, const std::vector<sqlschema::Item>& roots) {
    tree.clear();
    QList<QTreeWidgetItem*> items;
    for (const sqlschema::Item& root : roots) {
        items.append(detachedItem(root));
    }
    tree.addTopLevelItems(items);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        expandAsDescribed(items[static_cast<qsizetype>(i)], roots[i]);
    }
}

void SQLBuilderDlg::fillTree(const std::vector<sqlschema::Item>& roots) { FillTree(*m_tree, roots); }

void SQLBuilderDlg::startSchemaRequest(const char16_t* runName, const char16_t* operation,
                                       const kestrel::WideString& owner) {
    if (!CreateSQLProtocol(runName)) {
        return;
    }
    catchForWindow(kRunsClass, u"CreateSQLProtocol", [&] {
        // m_running stays false for this run, so Execute does not take it for a query to be
        // stopped.
        m_run->ExecuteReadSchemaTables(m_dataSource.c_str(), runUnits(m_authentication), runUnits(m_userName),
                                       runUnits(m_password), operation, runUnits(owner), u"", u"");
    });
}

void SQLBuilderDlg::LoadTree(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records,
                             kestrel::WideString& globalForeignKey) {
    catchForWindow(kRunsClass, u"LoadTree", [&] {
        const appframe::WaitCursor wait;
        m_tree->clear();
        // Emptied first, so that a load that throws leaves no name behind and schemaRunCompleted
        // asks for no foreign keys.
        globalForeignKey = u"";
        sqlschema::LoadFacts facts;
        const std::vector<sqlschema::Item> roots =
            sqlschema::LoadTree(records, *m_parser, sqlschema::Options{m_ownerHierarchy}, facts);
        globalForeignKey = runUnits(facts.globalForeignKey);
        // When the answer does not mention the setting, the value held so far stays in force.
        if (facts.lobColumnAnyOrderPresent) {
            m_lobColumnAnyOrder = facts.lobColumnAnyOrder;
        }
        fillTree(roots);
    });
}

void SQLBuilderDlg::LoadGlobalForeignKeys(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records) {
    catchForWindow(kRunsClass, u"LoadGlobalForeignKeys", [&] {
        if (m_parser != nullptr) {
            m_parser->SetGlobalForeignKeyInfo(records.getSize() > 0 ? records[0].get() : nullptr);
        }
    });
}

// Ends either read. When the tables name a global foreign key, a second run is started and drawing
// is put off until that run ends, so that the parser has the keys before it translates the
// statement.
void SQLBuilderDlg::schemaRunCompleted() {
    const kestrel::WideString name(runUnits(m_runName));
    if (name == kReadSchemaRun) {
        kestrel::WideString globalForeignKey;
        LoadTree(m_run->GetResultRecords(), globalForeignKey);
        m_cacheUsable = true;
        if (!globalForeignKey.isEmpty()) {
            // With the owner filter on, the name from the answer is sent as the owner; with it
            // off, the owner is sent empty.
            const kestrel::WideString owner = m_ownerOnly ? globalForeignKey : kestrel::WideString(u"");
            DeleteSQLProtocol();
            startSchemaRequest(kForeignKeyRun, u"ForeignKey", owner);
            return;
        }
    }
    if (name == kForeignKeyRun) {
        LoadGlobalForeignKeys(m_run->GetResultRecords());
    }
    DeleteSQLProtocol();
    drawAfterSchemaLoad();
}

void SQLBuilderDlg::drawAfterSchemaLoad() {
    // The other modes have no diagram on view to draw.
    if (m_state.mode != 1) {
        return;
    }
    if (RebuildGraphicalModel()) {
        focusDiagram();
        return;
    }
    SwitchToEdit();
    // Has to follow SwitchToEdit, which puts the editor's text into an empty graphicalSql. The
    // marker replaces it, so that the undrawable statement is not kept as a graphical one.
    m_state.graphicalSql = sqlbuilder::kNoMatch;
}

void SQLBuilderDlg::removeLoadingItem() {
    if (m_tree->topLevelItemCount() > 0 && m_tree->topLevelItem(0)->text(0) == kLoadingText) {
        m_tree->clear();
    }
}

void SQLBuilderDlg::OnRefreshCacheMsg() {
    kestrel::guarded(kRunsClass, u"OnRefreshCacheMsg", [&] {
        // The flag is down just for the call of Reset, where it selects the server read over the
        // cache. The parser's tables are dropped before that, so old and new entries do not mix.
        m_cacheUsable = false;
        if (m_parser != nullptr) {
            m_parser->ResetTables();
        }
        Reset();
        m_cacheUsable = true;
    });
}

void SQLBuilderDlg::OnOptions() {
    const kestrel::WideString ownerName = m_loggedOnCredentials ? kestrel::WideString(u"") : m_userName;
    CSQLOptions options(ownerName, m_ownerOnly, m_ownerHierarchy, m_maxRows, this);
    if (options.DoModal() != IDOK) {
        return;
    }
    // Both comparisons need the old values, so they come before the members are overwritten. A
    // changed owner filter needs a new read from the server, a changed hierarchy just a new tree
    // from the cache, and a new row limit waits for the next query.
    const bool ownerOnlyChanged = options.GetOwnerOnly() != m_ownerOnly;
    const bool hierarchyChanged = options.GetOwnerHierarchy() != m_ownerHierarchy;
    m_maxRows = options.GetMaxRows();
    m_ownerOnly = options.GetOwnerOnly();
    m_ownerHierarchy = options.GetOwnerHierarchy();
    if (m_parser != nullptr) {
        m_parser->m_showOwnerOnly = m_ownerOnly;
    }
    if (ownerOnlyChanged) {
        m_cacheUsable = false;
        if (m_parser != nullptr) {
            m_parser->ResetTables();
        }
        Reset();
        m_cacheUsable = true;
    } else if (hierarchyChanged) {
        Reset();
    }
}

// ---- Runs

bool SQLBuilderDlg::CreateSQLProtocol(const char16_t* runName) {
    return catchForWindow(kRunsClass, u"CreateSQLProtocol", [&] {
        // Any run still in progress is ended first, whatever its kind, which keeps m_run,
        // m_runName and the timer about a single run.
        DeleteSQLProtocol();
        m_run = std::make_unique<CSQLProtocol>();
        m_runName = runName;
        m_timer.start();
    });
}

void SQLBuilderDlg::DeleteSQLProtocol() {
    // Remembered before the flag is cleared, since the busy buttons are reset for a query and not
    // for a schema read.
    const bool wasQuery = m_running;
    // Destroying a run that still works stops its server job and waits for the worker.
    m_run.reset();
    m_timer.stop();
    m_running = false;
    if (wasQuery) {
        stopBusy();
    }
    UpdateCommandStates();
}

void SQLBuilderDlg::stopBusy() {
    // Both panes carry a results button, and either may be absent: the result view is not created
    // before its first showing.
    if (m_textPane != nullptr && m_textPane->Tabs().ResultsButton() != nullptr) {
        m_textPane->Tabs().ResultsButton()->StopBusy();
    }
    if (m_results != nullptr && m_results->ResultsButton() != nullptr) {
        m_results->ResultsButton()->StopBusy();
    }
}

void SQLBuilderDlg::showStoredError() {
    // The message goes in as an argument, not as the format, so a percent sign in a server's error
    // text is printed as it stands.
    kestrel::Exception error(u"%ls", runUnits(m_lastError));
    ShowExceptionDialog(error);
}

void SQLBuilderDlg::OnExecutesql() {
    // The same command starts and stops: while a query runs, a second press ends it and nothing
    // new is started.
    if (m_running) {
        stopBusy();
        DeleteSQLProtocol();
        return;
    }
    if (m_dataSource.isEmpty()) {
        appframe::MessageBox(QString(), QStringLiteral("Must provide the Data Source parameter in order to execute a query."),
                             QMessageBox::Ok, appframe::MessageIcon::Information)
            .exec(this);
        return;
    }
    catchForWindow(kRunsClass, u"OnExecutesql", [&] {
        // The user's own statement is sent as the query's data: only the protocols' token values
        // are put into it.
        kestrel::WideString statement = EditorText();
        kestrel::WideString initialSql(runUnits(m_initialSql));
        // Both texts add to one list, so a single message names the unresolved tokens of the
        // statement and of the initial SQL, and nothing is sent.
        kestrel::Array<kestrel::WideString> unresolved;
        sqltokens::SanitizeText(statement, unresolved, m_protocolScope.get(), m_globals);
        sqltokens::SanitizeText(initialSql, unresolved, m_protocolScope.get(), m_globals);
        if (unresolved.getSize() > 0) {
            appframe::MessageBox(QString(),
                                 appframe::toQString(sqltokens::UnresolvedTokensMessage(unresolved, kestrel::WideString(u"SQL"))),
                                 QMessageBox::Ok, appframe::MessageIcon::None)
                .exec(this);
            return;
        }
        // Recorded before ShowResults, which turns mode 1 into mode 2. LoadSQLResults uses it
        // after a failure to go back to the side the user started from.
        m_modeAtRunStart = m_state.mode;
        ShowResults();
        if (m_results != nullptr) {
            m_results->ClearResultList();
            if (m_results->ResultsButton() != nullptr) {
                m_results->ResultsButton()->StartBusy();
            }
        }
        if (m_textPane != nullptr && m_textPane->Tabs().ResultsButton() != nullptr) {
            m_textPane->Tabs().ResultsButton()->StartBusy();
        }
        // The busy state begun above survives the DeleteSQLProtocol inside this call, because
        // m_running is still false at this point.
        if (!CreateSQLProtocol(kExecuteRun)) {
            stopBusy();
            return;
        }
        m_run->ExecuteSQLQuery(m_dataSource.c_str(), runUnits(m_authentication), runUnits(m_userName),
                               runUnits(m_password), runUnits(initialSql), runUnits(statement),
                               static_cast<std::uint32_t>(m_maxRows));
        // Set once the query has been handed over. If that throws, the flag stays false and the
        // check after the block ends the busy state.
        m_running = true;
    });
    if (!m_running) {
        stopBusy();
    }
    UpdateCommandStates();
}

// A null pointer means that the query failed, and m_lastError must already hold the message. After
// success ShowResults is called again in case the user left the results while the query ran; it
// does nothing if they are still showing.
void SQLBuilderDlg::LoadSQLResults(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>* records) {
    if (records != nullptr) {
        ShowResults();
        if (m_results != nullptr) {
            m_results->LoadResultList(*records);
        }
    } else {
        // For a run started in mode 1, the mode is normally 2 by now, so SwitchToGraphical takes
        // its short way back without a question.
        if (m_modeAtRunStart == 0) {
            SwitchToEdit();
        } else {
            SwitchToGraphical();
        }
        showStoredError();
    }
    stopBusy();
}

void SQLBuilderDlg::OnProtocolTimer() {
    if (m_run == nullptr) {
        m_timer.stop();
        return;
    }
    std::int32_t state = 0;
    // The wait is short because it runs on the window's own thread. While the run is still
    // working, the next tick simply asks again.
    if (!m_run->TimedWait(kTimedWaitMs, state)) {
        return;
    }
    const kestrel::WideString name(runUnits(m_runName));
    if (state == CSQLProtocol::StateCompleted) {
        if (name == kExecuteRun) {
            kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records = m_run->GetResultRecords();
            // An empty answer becomes one record with a Result column, so the grid shows a line of
            // text instead of nothing.
            if (records.getSize() == 0) {
                kestrel::Ptr<kestrel::iPropertyCollection> none(CPropertyCollection::newInstance());
                none->define(u"Result", u"0 records retrieved", 0);
                records.add(none);
            }
            DeleteSQLProtocol();
            LoadSQLResults(&records);
        } else {
            schemaRunCompleted();
        }
        UpdateCommandStates();
        return;
    }
    // Read while m_run still exists. The run is then deleted and the timer stopped before any
    // error dialog opens, so no poll can come in while that dialog waits.
    const sqlbuilder::ClassifiedError error = sqlbuilder::ClassifyRunError(m_run->GetErrorText(), name == kExecuteRun);
    DeleteSQLProtocol();
    if (error.kind == sqlbuilder::RunFailure::ProtocolMissing) {
        // Clearing the flag makes the Reset below fall through to the cache, where it would
        // otherwise send the same request again.
        m_schemaProtocolAvailable = false;
        Reset();
        return;
    }
    // Stored before the branches below, as LoadSQLResults and showStoredError both read it.
    m_lastError = runUnits(error.message);
    if (error.kind == sqlbuilder::RunFailure::QueryFailed) {
        LoadSQLResults(nullptr);
        return;
    }
    if (error.kind == sqlbuilder::RunFailure::LogOnFailed) {
        m_connected = false;
    }
    // What remains are failures that leave no usable schema answer: the placeholder goes, and the
    // user gets the text editor, which works without a diagram.
    removeLoadingItem();
    SwitchToEdit();
    showStoredError();
    UpdateCommandStates();
}
