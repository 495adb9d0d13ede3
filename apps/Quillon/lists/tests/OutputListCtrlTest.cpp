// The output table under a test owner page: names typed once, types picked from the value
// classes, categories typed, and what each ended edit hands the page.
#include "lists/ui/OutputListCtrl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollBar>

#include "appframe/Text.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/InPlaceEditors.h"

namespace liststest {
namespace {

// Drives the output table with real clicks and keys in a shown window and checks what its owner
// page is told. An ended edit goes from the editor to the list, which calls SetOutput on the test
// page; the page records the call and may drop the row of a refused new name. OutputHost builds
// the columns, owner, type names and rows before it shows the window, so a test starts with the
// list focused. The tests find an open editor through the focus widget or the result of EditLabel,
// end its edit, then compare the recorded call and the cells.
struct SetOutputCall {
    QString name;
    QString type;
    QString category;
    bool hasCategory;
    int row;
    bool newOutput;
};

// The legal-values page's side: it records every output it is given.
class TestOutputPage : public COutputListOwner {
public:
    // One entry for each call, in order. The texts are turned into QString at once, so a record
    // does not depend on the caller's pointers staying valid.
    std::vector<SetOutputCall> calls;
    // A page refuses a new output under a name it has: it drops the list's row.
    COutputListCtrl* list = nullptr;
    // The same names that OutputHost gives its rows; a new output called "rank" passes, one called
    // "score" is refused.
    QStringList names{QStringLiteral("score"), QStringLiteral("label")};
    void SetOutput(const char16_t* name, const char16_t* typeTag, const char16_t* category, int row,
                   bool newOutput) override {
        calls.push_back({appframe::toQString(name), appframe::toQString(typeTag), appframe::toQString(category),
                         category != nullptr, row, newOutput});
        // Only a new output is checked, since changing the type of "score" also arrives under a
        // name the page has. The row goes while the list is still inside its call to SetOutput, so
        // the list cannot count on the row after that call returns.
        if (newOutput && list != nullptr && names.contains(appframe::toQString(name))) {
            list->DeleteItem(row);
        }
    }
};

// The page outlives the window, whose closing ends an open editor.
struct PageFirst {
    TestOutputPage page;
};

// The order of the bases matters: they are destroyed in reverse, so the window goes first and the
// page after it. As a member of this class the page would be destroyed before either base.
class OutputHost : public PageFirst, public ListWindow<COutputListCtrl> {
public:
    // Row 0 is "score" with a DoubleValue; all further rows are "label" with a FlexValue.
    explicit OutputHost(int rows = 2) {
        list->InsertColumn(0, QStringLiteral("Name"), 120);
        list->InsertColumn(1, QStringLiteral("Type"), 200);
        list->InsertColumn(2, QStringLiteral("Category"), 80);
        list->SetOwner(&page);
        page.list = list;
        list->SetTypeNames(COutputListRules::TypeTags());
        for (int row = 0; row < rows; ++row) {
            list->InsertItem(row, kestrel::WideString(row == 0 ? u"score" : u"label"));
            list->SetItemText(row, 1, kestrel::WideString(row == 0 ? u"Veltrane.value.DoubleValue" : u"Veltrane.value.FlexValue"));
            list->SetItemText(row, 2, kestrel::WideString(u"results"));
        }
        Show();
    }
};

TEST(OutputListCtrl, AClickOnATypeOpensTheTenClassesWithTheCurrentOnePreselected) {
    OutputHost host;
    host.ClickList(host.CellCentre(0, 1));
    // An open editor holds the focus, so the focus widget is the way to reach it; the cast also
    // checks which kind was opened.
    auto* types = qobject_cast<CInPlaceList*>(QApplication::focusWidget());
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 10);
    EXPECT_EQ(types->item(0)->text(), QStringLiteral("Veltrane.value.BooleanValue"));
    EXPECT_EQ(types->item(9)->text(), QStringLiteral("Veltrane.value.FlexValue"));
    EXPECT_EQ(types->currentItem()->text(), QStringLiteral("Veltrane.value.DoubleValue"));
    // DoubleValue is the third tag, so flag 2 alone is set. The flags are in the order of the tags
    // handed to SetTypeNames.
    EXPECT_EQ(FlagValues(host.list->TypeFlags()), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(OutputListCtrl, PickingATypeHandsThePageTheNameTheTagAndTheCategory) {
    OutputHost host;
    host.ClickList(host.CellCentre(1, 1));
    auto* types = qobject_cast<CInPlaceList*>(QApplication::focusWidget());
    ASSERT_NE(types, nullptr);
    // Item rectangles are in viewport coordinates, and the viewport is also what receives the
    // mouse.
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(types->item(3)).center());
    ASSERT_EQ(host.page.calls.size(), 1u);
    const SetOutputCall& call = host.page.calls[0];
    EXPECT_EQ(call.name, QStringLiteral("label"));
    EXPECT_EQ(call.type, QStringLiteral("Veltrane.value.StringValue"));
    EXPECT_EQ(call.category, QStringLiteral("results"));
    EXPECT_FALSE(call.newOutput);
    // The test page writes no cell, so the list itself has put the new type there.
    EXPECT_EQ(Text(host.list->GetItemText(1, 1)), QStringLiteral("Veltrane.value.StringValue"));
}

TEST(OutputListCtrl, ACategoryIsTypedInPlace) {
    OutputHost host;
    host.ClickList(host.CellCentre(0, 2));
    QWidget* edit = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<CInPlaceEdit*>(edit), nullptr);
    QTest::keyClicks(edit, QStringLiteral("stats"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(host.page.calls.size(), 1u);
    EXPECT_EQ(host.page.calls[0].name, QStringLiteral("score"));
    EXPECT_EQ(host.page.calls[0].type, QStringLiteral("Veltrane.value.DoubleValue"));
    // The typed text replaces the old "results" instead of being added to it.
    EXPECT_EQ(host.page.calls[0].category, QStringLiteral("stats"));
}

TEST(OutputListCtrl, ANewRowIsNamedOnceAndStartsAsAFlexibleValue) {
    OutputHost host;
    // An empty name marks a row that is still to be named, which is what lets EditLabel open an
    // editor for it.
    const int row = host.list->InsertItem(2, kestrel::WideString(u""));
    QWidget* edit = host.list->EditLabel(row);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("rank"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(host.page.calls.size(), 1u);
    const SetOutputCall& call = host.page.calls[0];
    EXPECT_EQ(call.name, QStringLiteral("rank"));
    EXPECT_EQ(call.type, QStringLiteral("Veltrane.value.FlexValue"));
    // The page gets null here, not an empty text: nobody has chosen a category yet.
    EXPECT_FALSE(call.hasCategory);
    EXPECT_EQ(call.row, 2);
    EXPECT_TRUE(call.newOutput);
    EXPECT_EQ(Text(host.list->GetItemText(2, 1)), QStringLiteral("Veltrane.value.FlexValue"));
    EXPECT_EQ(host.list->EditLabel(row), nullptr) << "a named row is not named again";
}

TEST(OutputListCtrl, ANameTakenAlreadyLosesItsRowToThePage) {
    OutputHost host;
    host.list->InsertItem(2, kestrel::WideString(u""));
    QTest::keyClicks(host.list->EditLabel(2), QStringLiteral("score"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(host.page.calls.size(), 1u);
    EXPECT_TRUE(host.page.calls[0].newOutput);
    // Back to two rows: the page knows "score" and deletes the row it was handed.
    EXPECT_EQ(host.list->GetItemCount(), 2);
}

TEST(OutputListCtrl, ANamedRowsNameOpensNothing) {
    OutputHost host;
    host.ClickList(host.CellCentre(0, 0));
    // The second click meets a row that is already selected, and still opens no editor.
    host.ClickList(host.CellCentre(0, 0));
    EXPECT_EQ(QApplication::focusWidget(), host.list);
    EXPECT_EQ(host.list->GetFirstSelectedRow(), 0);
}

TEST(OutputListCtrl, OnlyACancelledNameOfANewRowRemovesTheRow) {
    struct Case {
        const char* what;
        bool newRow;
        int column;
        int rowsAfter;
    } cases[] = {
        {"the name of a new row", true, 0, 2},
        {"a type", false, 1, 2},
        {"a category", false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputHost host;
        if (c.newRow) {
            host.list->InsertItem(2, kestrel::WideString(u""));
            host.list->EditLabel(2);
        } else {
            host.ClickList(host.CellCentre(0, c.column));
        }
        QWidget* editor = QApplication::focusWidget();
        // Proves that an editor did open. Otherwise Escape would go to the list and the checks
        // below would pass without testing a cancel.
        ASSERT_NE(editor, host.list);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(host.list->GetItemCount(), c.rowsAfter);
        EXPECT_TRUE(host.page.calls.empty()) << "the page is not told";
        EXPECT_EQ(Text(host.list->GetItemText(0, 1)), QStringLiteral("Veltrane.value.DoubleValue"));
    }
}

TEST(OutputListCtrl, ScrollingWhileTheTypesAreOpenClosesThemWithTheirSelection) {
    // Thirty rows do not fit into the window, so the scroll bar has a range and setValue below
    // really scrolls.
    OutputHost host(30);
    host.ClickList(host.CellCentre(1, 1));
    // Closing may delete the editor; QPointer then turns null, where a plain pointer would dangle
    // in the check after the scroll.
    QPointer<CInPlaceList> types = qobject_cast<CInPlaceList*>(QApplication::focusWidget());
    ASSERT_NE(types, nullptr);
    // Row 1 starts at FlexValue, index 9, so one step up selects index 8. The scroll has to hand
    // over this selection without Enter or a click.
    QTest::keyClick(types, Qt::Key_Up);
    ASSERT_EQ(types->currentItem()->text(), QStringLiteral("Veltrane.value.StringFingerprintValue"));
    host.list->verticalScrollBar()->setValue(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(types == nullptr || !types->isVisible());
    ASSERT_EQ(host.page.calls.size(), 1u);
    EXPECT_EQ(host.page.calls[0].type, QStringLiteral("Veltrane.value.StringFingerprintValue"));
    EXPECT_EQ(host.page.calls[0].name, QStringLiteral("label"));
}

}  // namespace
}  // namespace liststest
