// Widget tests of the SQL designer's table diagram (offscreen, document units): placing tables,
// saved positions, dropped texts, joins drawn and refused, foreign-key joins, deleting, and
// selecting all.
#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QtWidgets/QLineEdit>

#include "appframeTestSupport/MessageBoxAnswers.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "sqldesigner/ui/SQLSmallDialogs.h"
#include "sqldesigner/ui/SQLTreeView.h"
#include "sqldesigner/model/SQLDiagramRules.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/tests/SQLTestHost.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLRecordNode.h"
#include "sqldesigner/ui/SQLTableView.h"

namespace {

using kestrel::WideString;

// Turns text into UTF-8 so that the recorded calls compare, and print on failure, as plain
// strings. A null text becomes an empty one before c_str() is reached.
std::string diagramViewText(const WideString& text) {
    return text.isNull() ? std::string() : QString::fromUtf16(text.c_str()).toStdString();
}

// The designer dialog as the diagram sees it: a real parser holding the catalogue, a statement
// that takes each table once, and a record of what the statement and the WHERE grid were asked.
class DiagramHost : public SQLTestHost, public iSQLBuilderOwner {
public:
    // The parser is a member of the base class, so it already exists when this body hands it its
    // owner.
    DiagramHost() { parser.SetOwner(this); }
    WideString GetSQLText() const override { return WideString(u""); }
    void SetSQLText(const WideString&) override {}
    void SetSQLReadOnly(bool) override {}
    // The statement's owner and the panes' host are both asked the mode.
    int GetMode() const override { return mode; }
    // Searches the alias map backwards, from value to key, so it walks every entry. The match is
    // exact and -1 means that no table has the alias.
    int FindTableIndexForAlias(const WideString& alias) const override {
        for (const auto& [index, given] : aliases) {
            if (given == alias) {
                return index;
            }
        }
        return -1;
    }
    // A table without an alias gives an empty text, not a null one.
    WideString LookupTableAlias(int tableIndex) const override {
        const auto found = aliases.find(tableIndex);
        return found == aliases.end() ? WideString(u"") : found->second;
    }
    void ReplaceInColumnNames(const WideString&, const WideString&) override {}
    sqlprotocol::ConnectionSettings GetConnectionInfo() const override { return {}; }
    void ShowMessage(const WideString&) override {}
    bool AskYesNo(const WideString&) override { return false; }
    // Stores without checking takenAliases and without a record, unlike SetTableAlias, which does
    // both.
    void StoreTableAlias(int tableIndex, const WideString& alias) override { aliases[tableIndex] = alias; }
    bool AllowsLobColumnsAnyOrder() const override { return true; }
    void SetSQLParameterTypes(const WideString&) override {}
    void AddTable(int) override {}
    void DoCheck(const WideString&, const WideString&) override {}
    void AddJoinLink(const WideString&, const WideString&, const WideString&,
                     const WideString&) override {}
    void AddEntry(const WideString&, const WideString&, const WideString&,
                  const WideString&) override {}

    bool DoCheckCol(bool add, int tableIndex, const WideString& column) override {
        calls.push_back(std::string(add ? "+col " : "-col ") + std::to_string(tableIndex) + " " + diagramViewText(column));
        return true;
    }
    // The call is recorded before the answer is known, so a refused request shows up in calls as
    // well. Adding table 1 twice records "+table 1" twice but returns true, then false; removing a
    // table that is not in the set returns false.
    bool DoTable(bool add, int tableIndex) override {
        calls.push_back(std::string(add ? "+table " : "-table ") + std::to_string(tableIndex));
        return add ? inStatement.insert(tableIndex).second : inStatement.erase(tableIndex) > 0;
    }
    // Written as "+join t1.c1=t2.c2", so the text also shows which side the diagram treated as the
    // first. A refused join is recorded too.
    bool DoJoin(bool add, const WideString& t1, const WideString& c1, const WideString& t2,
                const WideString& c2) override {
        calls.push_back(std::string(add ? "+join " : "-join ") + diagramViewText(t1) + "." + diagramViewText(c1) + "=" +
                        diagramViewText(t2) + "." + diagramViewText(c2));
        return acceptJoins;
    }
    // With an empty alias the record ends in a space, as in "where dbo.Orders "; expected texts
    // have to keep that space.
    void DeleteTableConditions(const WideString& table, const WideString& alias) override {
        calls.push_back("where " + diagramViewText(table) + " " + diagramViewText(alias));
    }
    // A taken alias is recorded and refused, and the table's former alias stays in the map.
    bool SetTableAlias(int tableIndex, const WideString& alias) override {
        calls.push_back("alias " + std::to_string(tableIndex) + " " + diagramViewText(alias));
        if (takenAliases.count(diagramViewText(alias)) > 0) {
            return false;
        }
        aliases[tableIndex] = alias;
        return true;
    }

    // Set to false to make the statement turn down joins that the diagram itself would allow.
    bool acceptJoins = true;
    // Tables now in the statement. It belongs to the host and not to the document, so it keeps its
    // entries when a test shows another document.
    std::set<int> inStatement;
    // Requests in the order they arrived. Tests clear it just before the step they check, because
    // placing tables through add() fills it too.
    std::vector<std::string> calls;
    std::set<std::string> takenAliases;
    std::map<int, WideString> aliases;
};

// Only the name and type are set; a test that needs a width, a key or remarks changes the column
// in the catalogue afterwards.
SQLColumnDef viewColumn(const char16_t* name) {
    SQLColumnDef def;
    def.name = name;
    def.type = u"INTEGER";
    return def;
}

// Gives each test an empty diagram wired to a DiagramHost, and a catalogue of three tables and one
// procedure. Nothing is placed yet: tests use add() or drop() for that.
class SQLTableViewTest : public testing::Test {
protected:
    SQLTableViewTest() {
        doc.SetDocumentSize(QSize(1000, 1000));
        QGraphicsView& canvas = view.canvas();
        // Without scroll bars and frame the viewport is as large as the canvas, so the visible
        // area depends only on the size set here and on the view's scale.
        canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setFrameShape(QFrame::NoFrame);
        canvas.resize(1400, 900);
        canvas.show();
        view.SetDocument(&doc);
        view.SetOwner(&host);
        // Scrolled to the start once the document is attached, so that every test begins from the
        // same visible part.
        canvas.horizontalScrollBar()->setValue(0);
        canvas.verticalScrollBar()->setValue(0);
        orders = define(u"Table", u"dbo.Orders", {u"Id", u"CustId"});
        customers = define(u"Table", u"dbo.Customers", {u"Id", u"Name"});
        items = define(u"Table", u"dbo.Items", {u"Id"});
        procedure = define(u"Procedure", u"dbo.GetAll", {});
    }

    // Enters an entity in the parser's catalogue and returns its index, which the view and the
    // host use to name it. The columns start with the first one given: "*" and "[All]" are not
    // among them.
    int define(const char16_t* kind, const char16_t* name, std::initializer_list<const char16_t*> columns) {
        const int index = host.parser.DefineTable(WideString(kind), WideString(name), WideString(u"dbo"), false);
        // The parser only hands out a const list, so the cast is what lets a test fill in columns.
        // The reference is taken after DefineTable, when the new entry exists.
        auto& table = const_cast<SQLTableDef&>(host.parser.GetTables()[static_cast<std::uint32_t>(index)]);
        for (const char16_t* column : columns) {
            table.columns.add(viewColumn(column));
        }
        // The columns were filled in by hand, so the entry is marked as already read.
        table.loaded = true;
        return index;
    }

    // Adds a key of one column pair to the table at index from. The other table is named without
    // its owner, which stands in a field of its own, so the code under test has to combine "dbo"
    // and "Customers" to reach "dbo.Customers". The tests add their keys before they place the
    // table.
    void foreignKey(int from, const char16_t* column, const char16_t* otherTable, const char16_t* otherColumn,
                    const char16_t* keyName = u"FK") {
        SQLForeignKey key;
        key.keyName = keyName;
        key.joinSide = true;
        key.otherOwner = u"dbo";
        key.otherTable = otherTable;
        key.ownColumns.add(WideString(column));
        key.otherColumns.add(WideString(otherColumn));
        const_cast<SQLTableDef&>(host.parser.GetTables()[static_cast<std::uint32_t>(from)]).foreignKeys.add(key);
    }

    // Enters the table in the statement first and then places its node, so calls gains a "+table"
    // entry that comes from this helper and not from the view. The false leaves foreign-key joins
    // switched on.
    CRecordNode* add(int table) {
        host.DoTable(true, table);
        return view.AddTable(table, false);
    }

    // Plays a whole drag: the text is dropped only if entering the view was answered with a copy.
    // False therefore means refused at either stage.
    bool drop(const char* text, QPoint client = QPoint(400, 400)) {
        QMimeData data;
        data.setText(QString::fromUtf8(text));
        if (view.OnDragEnter(data, Qt::NoModifier, client) != Qt::CopyAction) {
            return false;
        }
        return view.OnDrop(data, Qt::CopyAction, client);
    }

    // Collects the links among the document's top-level objects; nodes fail the cast and are
    // skipped. GetNextObjectAtTop moves pos on, so it must be called once in each round. It asks
    // the view for its document, so it follows a test that switches to another one.
    std::vector<CRecordLink*> joins() {
        std::vector<CRecordLink*> found;
        CGoDocument* shown = view.GetDocument();
        for (GoPosition pos = shown->GetFirstObjectPos(); pos;) {
            if (auto* link = dynamic_cast<CRecordLink*>(shown->GetNextObjectAtTop(pos))) {
                found.push_back(link);
            }
        }
        return found;
    }

    // Members are destroyed in reverse order, so the view goes before the document and the host it
    // was given pointers to.
    DiagramHost host;
    CSQLTableDoc doc;
    CSQLTableView view;
    int orders = -1;
    int customers = -1;
    int items = -1;
    int procedure = -1;
};

TEST_F(SQLTableViewTest, TablesGoBesideEachOtherAndSavedPositionsComeBack) {
    CRecordNode* first = add(orders);
    ASSERT_NE(nullptr, first);
    // Document y grows upwards, so -50 lies 50 units below the top edge. The other expected
    // positions in these tests read the same way.
    EXPECT_EQ(QPoint(50, -50), first->GetFrame()->GetTopLeft());
    CRecordNode* second = add(customers);
    // 50 right of the first node's ports, top-aligned.
    EXPECT_EQ(QPoint(first->GetBoundingRect().right + 50, -50), second->GetFrame()->GetTopLeft());
    EXPECT_EQ(2, view.GetTableCount());
    EXPECT_EQ(orders, view.GetFirstTableIndex());

    QMap<QString, QPoint> saved;
    // A leftover entry shows that saving replaces the map's contents and does not merge into them.
    saved.insert(QStringLiteral("stale"), QPoint());
    view.SaveTablePositions(saved);
    // QMap sorts its keys, so Customers comes first although it was placed second.
    EXPECT_EQ((QStringList{QStringLiteral("dbo.Customers"), QStringLiteral("dbo.Orders")}), saved.keys());
    EXPECT_EQ(QPoint(50, -50), saved.value(QStringLiteral("dbo.Orders")));

    // A position the host remembers under the table's name wins over the place beside the last
    // node.
    host.positions.insert(QStringLiteral("dbo.Items"), QPoint(700, -600));
    EXPECT_EQ(QPoint(700, -600), add(items)->GetFrame()->GetTopLeft());
}

TEST_F(SQLTableViewTest, PastTheVisibleRightEdgeTheNextTableStartsARowBelow) {
    doc.SetDocumentSize(QSize(3000, 2000));  // wider than the view: nothing centres it
    // Converts units to pixels: at a scale of 50, for example, 400 pixels would show 800 units.
    view.canvas().resize(800 * view.GetScale() / 100, 900);  // about 800 document units wide
    view.canvas().horizontalScrollBar()->setValue(0);
    CRecordNode* first = add(orders);
    CRecordNode* second = add(customers);  // the first still fits: beside it
    view.canvas().horizontalScrollBar()->setValue(0);  // back from the new table to the start
    // These two check the set-up: the first node must end inside the visible width and the second
    // beyond it, or the third would have no reason to start a new row.
    ASSERT_LT(first->GetBoundingRect().right, view.GetClientRectLP().right);
    ASSERT_GT(second->GetBoundingRect().right, view.GetClientRectLP().right);
    EXPECT_EQ(first->GetBoundingRect().top, second->GetBoundingRect().top);
    CRecordNode* third = add(items);
    // The lower edge has the smaller y, hence min. With bottoms at -200 and -260 the lowest is
    // -260, and the third table starts at (50, -310).
    const int lowest = std::min(first->GetBoundingRect().bottom, second->GetBoundingRect().bottom);
    EXPECT_EQ(QPoint(50, lowest - 50), third->GetFrame()->GetTopLeft());
}

TEST_F(SQLTableViewTest, DroppedTextsAddTablesAndTickColumnsAndOtherTextsNothing) {
    // The first text has no dot at all; the second has the form of a column but names no table in
    // the catalogue. Neither may reach the statement, so calls stays empty.
    EXPECT_FALSE(drop("nonsense"));
    EXPECT_FALSE(drop("x.y.z"));
    EXPECT_EQ(0, view.GetTableCount());
    EXPECT_TRUE(host.calls.empty());

    EXPECT_TRUE(drop("dbo.Orders.Id", QPoint(300, 200)));
    // The name is found although its case differs.
    CRecordNode* node = view.FindRecordNode(WideString(u"DBO.ORDERS"));
    ASSERT_NE(nullptr, node);
    // A dropped table lands with its corner at the pointer, not beside the others.
    EXPECT_EQ(view.ClientToDoc(QPoint(300, 200)), node->GetTopLeft());
    EXPECT_TRUE(node->FindField(WideString(u"Id"))->GetCheckBox()->IsChecked());
    EXPECT_TRUE(view.GetSelection()->IsInSelection(node));

    // A column of a placed table is ticked, unless "*" is.
    EXPECT_TRUE(drop("dbo.Orders.CustId"));
    EXPECT_TRUE(node->FindField(WideString(u"CustId"))->GetCheckBox()->IsChecked());
    view.DoCheck(WideString(u"dbo.Orders"), WideString(u"*"));
    EXPECT_FALSE(node->FindField(WideString(u"CustId"))->GetCheckBox()->IsChecked());
    // With "*" ticked, a dropped column only asks for its table again. The host answers false
    // because the table is in already, and no "+col" follows.
    host.calls.clear();
    drop("dbo.Orders.Id");
    EXPECT_FALSE(node->FindField(WideString(u"Id"))->GetCheckBox()->IsChecked());
    EXPECT_EQ((std::vector<std::string>{"+table " + std::to_string(orders)}), host.calls);
}

TEST_F(SQLTableViewTest, AProcedureAndTablesRefuseEachOther) {
    const QString message = QString::fromUtf16(sqldiagram::kSingleProcedureMessage);
    add(orders);
    {
        // The answer must be in place before the box opens, and the inner block ends its life so
        // that the next case starts with its own list of questions.
        appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok}};
        EXPECT_FALSE(drop("dbo.GetAll"));
        ASSERT_EQ(1u, answers.asked().size());
        EXPECT_EQ(message, answers.asked()[0].text);
    }
    EXPECT_EQ(1, view.GetTableCount());

    CSQLTableDoc other;
    // A second document gives an empty diagram while the catalogue and the indexes stay valid.
    view.SetDocument(&other);
    add(procedure);
    {
        appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok}};
        WideString refused;
        EXPECT_TRUE(view.VerifyAddTable(customers, refused));  // offered: the statement refuses it
        ASSERT_EQ(1u, answers.asked().size());
        EXPECT_EQ(message, answers.asked()[0].text);
    }
    CRecordNode* node = view.FindRecordNode(WideString(u"dbo.GetAll"));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(nullptr, node->FindFieldByIndex(1));  // no "*" or "[All]" for a procedure
}

TEST_F(SQLTableViewTest, TextModeOffersNoDrop) {
    host.mode = 0;
    // OnDrop is called directly here because drop() would stop at the refused drag; each of the
    // two handlers has to check the mode itself.
    QMimeData data;
    data.setText(QStringLiteral("dbo.Orders"));
    EXPECT_EQ(Qt::IgnoreAction, view.OnDragEnter(data, Qt::NoModifier, QPoint(10, 10)));
    EXPECT_FALSE(view.OnDrop(data, Qt::CopyAction, QPoint(10, 10)));
    EXPECT_EQ(0, view.GetTableCount());
}

TEST_F(SQLTableViewTest, JoinsRunLeftToRightAndTwoRowsJoinOnce) {
    CRecordNode* o = add(orders);
    CRecordNode* c = add(customers);
    CRecordField* custId = o->FindField(WideString(u"CustId"));
    CRecordField* id = c->FindField(WideString(u"Id"));
    host.calls.clear();
    // Drawn from the right-hand table: the join still runs from the left one.
    ASSERT_NE(nullptr, view.NewLink(id->GetLeftPort(), custId->GetRightPort()));
    EXPECT_EQ((std::vector<std::string>{"+join dbo.Orders.CustId=dbo.Customers.Id"}), host.calls);

    EXPECT_FALSE(view.ValidLink(custId->GetLeftPort(), custId->GetRightPort()));  // a row to itself
    EXPECT_FALSE(view.ValidLink(custId->GetRightPort(), id->GetLeftPort()));    // again
    EXPECT_FALSE(view.ValidLink(id->GetRightPort(), custId->GetLeftPort()));    // again, the other way
    // Two different rows of one table may be joined; only a row with itself is refused.
    EXPECT_TRUE(view.ValidLink(custId->GetRightPort(), o->FindField(WideString(u"Id"))->GetLeftPort()));

    host.acceptJoins = false;  // the statement refuses: no link stays
    EXPECT_EQ(nullptr, view.NewLink(o->FindField(WideString(u"Id"))->GetRightPort(), c->FindField(WideString(u"Name"))->GetLeftPort()));
    // The one left is the join made at the start.
    EXPECT_EQ(1u, joins().size());
}

TEST_F(SQLTableViewTest, AJoinDraggedWithTheMouseFromPortToPortEntersTheStatement) {
    CRecordNode* o = add(orders);
    CRecordNode* c = add(customers);
    // Scrolled back before the ports are converted to pixels, since placing a table can move the
    // view and the points hold only for the scroll position they were taken at.
    view.canvas().horizontalScrollBar()->setValue(0);
    const QPoint from = view.DocToClient(o->FindField(WideString(u"CustId"))->GetRightPort()->GetSpotLocation(GoSpotCenter));
    const QPoint to = view.DocToClient(c->FindField(WideString(u"Id"))->GetLeftPort()->GetSpotLocation(GoSpotCenter));
    host.calls.clear();
    QWidget* viewport = view.canvas().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // The pointer passes a halfway point so that the drag is under way before it reaches the
    // target port.
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ((std::vector<std::string>{"+join dbo.Orders.CustId=dbo.Customers.Id"}), host.calls);
    EXPECT_EQ(1u, joins().size());

    // In text mode no join is drawn.
    host.mode = 0;
    host.calls.clear();
    const QPoint name = view.DocToClient(c->FindField(WideString(u"Name"))->GetLeftPort()->GetSpotLocation(GoSpotCenter));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, (from + name) / 2);
    QTest::mouseMove(viewport, name);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, name);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(1u, joins().size());
}

TEST_F(SQLTableViewTest, AForeignKeyJoinsWhenItsSecondTableArrives) {
    foreignKey(orders, u"CustId", u"Customers", u"Id");
    add(orders);
    // The key's other table is not in the diagram yet, so there is nothing to join to.
    EXPECT_TRUE(joins().empty());
    host.calls.clear();
    add(customers);
    ASSERT_EQ(1u, joins().size());
    // The "+table" entry comes from add(); the view itself adds only the join.
    EXPECT_EQ((std::vector<std::string>{"+table " + std::to_string(customers),
                                        "+join dbo.Orders.CustId=dbo.Customers.Id"}),
              host.calls);

    // With joins suppressed nothing is drawn.
    CSQLTableDoc other;
    view.SetDocument(&other);
    // The new diagram is empty, so the statement is emptied to match.
    host.inStatement.clear();
    view.AddTable(orders, true);
    view.AddTable(customers, true);
    EXPECT_TRUE(joins().empty());
}

TEST_F(SQLTableViewTest, DeletingATableTakesItsJoinsAndConditionsAndAJoinOnlyItsCondition) {
    foreignKey(orders, u"CustId", u"Customers", u"Id");
    CRecordNode* o = add(orders);
    add(customers);
    add(items);
    // Entered after the node was placed, so it does not affect where the node stands; it is there
    // to see that deleting the table removes it.
    host.positions.insert(QStringLiteral("dbo.Orders"), QPoint(1, 1));
    ASSERT_EQ(1u, joins().size());

    host.calls.clear();
    view.GetSelection()->SelectObject(joins()[0]);
    view.OnDeleteKey();
    EXPECT_TRUE(joins().empty());
    EXPECT_EQ((std::vector<std::string>{"-join dbo.Orders.CustId=dbo.Customers.Id"}), host.calls);
    EXPECT_EQ(3, view.GetTableCount());

    view.AddJoinLink(WideString(u"dbo.Orders"), WideString(u"CustId"), WideString(u"dbo.Customers"), WideString(u"Id"));
    ASSERT_EQ(1u, joins().size());
    host.calls.clear();
    view.GetSelection()->SelectObject(o);
    view.OnDeleteKey();
    EXPECT_EQ(2, view.GetTableCount());
    // Looked up by name, because the pointer o must not be used once its node has been deleted.
    EXPECT_EQ(nullptr, view.FindRecordNode(WideString(u"dbo.Orders")));
    EXPECT_TRUE(joins().empty());  // the link went with its port
    EXPECT_FALSE(host.positions.contains(QStringLiteral("dbo.Orders")));
    // No "-join" is expected: the link disappears from the diagram, but the statement is told only
    // that the table goes.
    EXPECT_EQ((std::vector<std::string>{"-table " + std::to_string(orders), "where dbo.Orders "}), host.calls);
}

TEST_F(SQLTableViewTest, CtrlASelectsEveryTableAndJoinAndFocusLostClearsIt) {
    foreignKey(orders, u"CustId", u"Customers", u"Id");
    add(orders);
    add(customers);
    view.OnKeyDown(Qt::Key_A, 1, 0);
    EXPECT_TRUE(view.GetSelection()->IsEmpty());
    view.OnKeyDown(Qt::Key_A, 1, GoMouseControl);
    // Two tables and the join between them.
    EXPECT_EQ(3u, view.GetSelection()->GetCount());

    view.canvas().activateWindow();
    view.canvas().setFocus();
    // The event is sent by hand, so the result does not depend on whether the platform really
    // moves the focus.
    QEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(&view.canvas(), &focusOut);
    EXPECT_TRUE(view.GetSelection()->IsEmpty());
}

// Types the alias into the alias dialog when it opens and accepts it.
void answerAlias(const char* typed) {
    // Must be called before the command that opens the dialog, since that command does not return
    // until the dialog closes. The pointer typed is captured as it is, so its text has to live
    // until then; the cast expects the alias dialog and no other.
    dialogtest::whenModal([typed](QDialog& dialog) {
        auto& alias = static_cast<CSQLAlias&>(dialog);
        static_cast<QLineEdit*>(alias.GetDlgItem(CSQLAlias::IDC_ALIAS))->setText(QString::fromUtf8(typed));
        dialogtest::click(alias.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
}

TEST_F(SQLTableViewTest, AnAliasIsCheckedThenRetitlesTheNodeAndTicksItsColumnsAgain) {
    host.takenAliases.insert("c");
    CRecordNode* node = add(orders);
    // Row 0 is the title, 1 is "*", 2 is "[All]", so the first real column is row 3.
    node->ClickRow(3);  // Id ticked
    view.SetContextNode(node);
    // The first two are refused for their form. The third is well formed and fails because
    // SetTableAlias finds it in takenAliases.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"o x", "Alias 'o x' must not have . or space characters"},
        {"1o", "Alias '1o' must not start with a number"},
        {"c", "Alias 'c' must be unique; cannot be the same as another owner.entity, schema owner or alias"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok}};
        answerAlias(row.typed);
        view.OnSetTableAlias();
        ASSERT_EQ(1u, answers.asked().size());
        EXPECT_EQ(QString::fromUtf8(row.message), answers.asked()[0].text);
        EXPECT_EQ(QStringLiteral("dbo.Orders"), node->FindFieldByIndex(0)->GetString());
    }
    host.calls.clear();
    // The blanks around the alias are trimmed: both the title and the recorded call show a bare
    // "o".
    answerAlias(" o ");
    view.OnSetTableAlias();
    EXPECT_EQ(QStringLiteral("dbo.Orders o"), node->FindFieldByIndex(0)->GetString());
    const std::string table = std::to_string(orders);
    // The alias comes first and the ticked column is asked for again after it; the earlier "+col"
    // from the click was cleared above.
    EXPECT_EQ((std::vector<std::string>{"alias " + table + " o", "+col " + table + " Id"}), host.calls);
}

TEST_F(SQLTableViewTest, EveryForeignKeyOffersAJoinEntryThatAddsItsTable) {
    // The five keys differ only in their names, so the name in brackets is what tells the entries
    // apart.
    for (const char16_t* name : {u"FK1", u"FK2", u"FK3", u"FK4", u"FK5"}) {
        foreignKey(orders, u"CustId", u"Customers", u"Id", name);
    }
    CSQLTreeView tree;
    tree.SetOwner(&host);
    tree.SetDiagram(&view);
    view.SetSchemaTree(&tree);
    // The tree owns the folder once it is added, and the folder owns its child, so neither is
    // deleted here.
    auto* folder = new QTreeWidgetItem(QStringList{QStringLiteral("Tables")});
    tree.addTopLevelItem(folder);
    // A negative index marks an entity whose columns the tree has not loaded; searches by index
    // ignore the sign.
    CSQLTreeView::SetItemData(new QTreeWidgetItem(folder, QStringList{QStringLiteral("Customers")}), -customers);

    CRecordNode* node = add(orders);
    const std::vector<std::pair<int, QString>> entries = node->JoinEntries();
    ASSERT_EQ(5u, entries.size());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(33770 + i, entries[static_cast<std::size_t>(i)].first);
    }
    EXPECT_EQ(QStringLiteral("Join to table 'Customers' (FK3)"), entries[2].second);
    EXPECT_TRUE(node->OffersAlias());

    // The key names "Customers" of owner "dbo"; the catalogue knows it qualified.
    view.SetContextNode(node);
    // The command number carries the key's position: 33772 - 33770 = 2, which is FK3.
    view.OnJoinToTable(33772);
    EXPECT_EQ(2, view.GetTableCount());
    EXPECT_NE(nullptr, view.FindRecordNode(WideString(u"dbo.Customers")));
    // Five keys have positions 0 to 4, so 5 is the first one out of range.
    EXPECT_FALSE(node->OpenForeignKey(5));  // no such key

    CSQLTableDoc other;
    view.SetDocument(&other);
    EXPECT_FALSE(add(procedure)->OffersAlias());
}

// A column row's tip is the catalogue's description of the column, shown while the pointer rests
// on that row; the title, "*" and "[All]" have none.
TEST_F(SQLTableViewTest, AColumnRowsTipDescribesItsColumn) {
    auto& table = const_cast<SQLTableDef&>(host.parser.GetTables()[static_cast<std::uint32_t>(orders)]);
    table.columns[0].isPrimaryKey = true;
    table.columns[1].type = u"varchar";
    table.columns[1].width = 12;
    table.columns[1].notNull = true;
    table.columns[1].remarks = u"the customer";
    // Inserted at the front in reverse, which gives "*", "[All]", Id, CustId. The settings above
    // were made while Id was still column 0 and CustId column 1, and they move along with their
    // columns.
    table.columns.insertAt(0, viewColumn(u"[All]"));
    table.columns.insertAt(0, viewColumn(u"*"));
    CRecordNode* node = add(orders);
    // A point just inside the row's left edge at half its height, in pixels, as the hit test
    // expects.
    auto rowPoint = [&](int row) {
        const GoRect rect = node->FindFieldByIndex(row)->GetBoundingRect();
        return view.DocToClient(QPoint(rect.left + 2, (rect.top + rect.bottom) / 2));
    };
    struct Case {
        int row;
        const char* tip;  // null: none
    };
    // Id shows its bare type because no width was set. CustId's width of 12 goes in brackets, and
    // its remarks follow on a second line.
    const Case cases[] = {{0, nullptr}, {1, nullptr}, {2, nullptr}, {3, "INTEGER PRIMARY KEY"},
                          {4, "varchar(12) NOT NULL\r\nthe customer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        QString text;
        QRect area;
        const QPoint at = rowPoint(c.row);
        const int id = view.OnToolHitTest(at, text, area);
        if (c.tip == nullptr) {
            EXPECT_EQ(-1, id);
            continue;
        }
        EXPECT_GE(id, 0);
        EXPECT_EQ(QString::fromUtf8(c.tip), text);
        // The area must cover the pointer's row and no other; if it reached the next row, that row
        // would keep showing this row's text.
        EXPECT_TRUE(area.contains(at));
        EXPECT_FALSE(area.contains(rowPoint(c.row == 3 ? 4 : 3))) << "another row asks again";
    }
    QString none;
    QRect area;
    EXPECT_EQ(-1, view.OnToolHitTest(QPoint(1, 1), none, area)) << "the background";
    EXPECT_EQ(500, view.GetToolTipMaxWidth());
    EXPECT_EQ(30000, view.GetToolTipTime());
}

// A table is resized by the handle at its frame's corner: rows that no longer fit scroll, and the
// frame stays as wide as its widest row and as high as its title band.
TEST_F(SQLTableViewTest, ATableIsResizedByItsCornerHandle) {
    CRecordNode* node = add(orders);
    // The handle belongs to the selection, so the node must be selected before its corner can be
    // dragged.
    view.GetSelection()->SelectObject(node);
    const GoRect before = node->GetFrame()->GetBoundingRect();
    QWidget* viewport = view.canvas().viewport();
    // Takes the corner's position anew on each call, because the first drag moves it.
    auto dragCorner = [&](QPoint byPixels) {
        const QPoint from = view.DocToClient(node->GetSpotLocation(GoSpotBottomRight));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport, from + byPixels / 2);
        QTest::mouseMove(viewport, from + byPixels);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + byPixels);
    };
    // Subtracting the converted origin removes the scroll offset and leaves a pure distance in
    // pixels: 100 units to the right and, as y falls downwards, 60 units down.
    const QPoint grow(view.DocToClient(QPoint(100, 0)) - view.DocToClient(QPoint(0, 0)) +
                      view.DocToClient(QPoint(0, -60)) - view.DocToClient(QPoint(0, 0)));
    dragCorner(grow);
    GoRect after = node->GetFrame()->GetBoundingRect();
    EXPECT_EQ(before.topLeft(), after.topLeft());
    EXPECT_EQ(before.width() + 100, after.width());
    EXPECT_EQ(before.height() + 60, after.height());
    EXPECT_FALSE(node->GetScrollBar()->IsVisible());

    // Up past the rows: the bar scrolls the rest; left past the text: no narrower than it.
    const QPoint shrink(view.DocToClient(QPoint(-2000, 0)) - view.DocToClient(QPoint(0, 0)) +
                        view.DocToClient(QPoint(0, after.height() - 150)) - view.DocToClient(QPoint(0, 0)));
    // The upward distance is worked out from the enlarged frame: if that were 260 high, the corner
    // would rise by 110 and leave 150. The 2000 to the left is far more than the width, so the
    // node's own minimum decides where it stops.
    dragCorner(shrink);
    after = node->GetFrame()->GetBoundingRect();
    EXPECT_EQ(before.topLeft(), after.topLeft());
    // Compared with the width before either drag, so losing just the 100 units gained would not be
    // enough.
    EXPECT_LT(after.width(), before.width());
    EXPECT_GE(after.width(), node->GetPreferredWidth());
    EXPECT_EQ(150, after.height());
    EXPECT_TRUE(node->GetScrollBar()->IsVisible());
    EXPECT_LT(node->GetVisibleRows(), node->GetRowCount());
    // Rows scrolled out of sight are skipped. A visible one must end inside the frame, and its
    // bottom must be greater than or equal to the frame's because y grows upwards.
    for (int row = 0; row < node->GetRowCount(); ++row) {
        CRecordField* field = node->FindFieldByIndex(row);
        if (field->IsVisible()) {
            EXPECT_LE(field->GetBoundingRect().right, after.right) << row;
            EXPECT_GE(field->GetBoundingRect().bottom, after.bottom) << row;
        }
    }
}

}  // namespace
