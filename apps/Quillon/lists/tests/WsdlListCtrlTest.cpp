// The return mapping list in a shown window: which clicks open the property editor, what an ended
// edit writes, the check boxes, and scrolling that takes the focus back.
#include "lists/ui/WsdlListCtrl.h"

#include <QtWidgets/QScrollBar>

#include "lists/tests/ListTestWindow.h"
#include "lists/ui/InPlaceEditors.h"

namespace liststest {
namespace {

class ReturnsHost : public ListWindow<CWsdlListCtrl> {
public:
    explicit ReturnsHost(int rows = 3) {
        list->InsertColumn(0, QStringLiteral("SOAP Return Parameter Name"), 160);
        list->InsertColumn(1, QStringLiteral("Kestrel Return Property Name"), 200);
        std::vector<wsdlbuilder::ReturnRow> content;
        for (int i = 0; i < rows; ++i) {
            const std::u16string name = u"part" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
            content.push_back({kestrel::WideString(name.c_str()), kestrel::WideString(name.c_str()), true});
        }
        list->SetRows(content);
        Show();
    }
    CInPlaceEdit* OpenEditor() const { return qobject_cast<CInPlaceEdit*>(QApplication::focusWidget()); }
};

TEST(WsdlListCtrl, OnlyAClickOnThePropertyOpensTheEditor) {
    struct Row {
        int column;
        bool onCheckBox;
        bool opens;
        const char* why;
    };
    const Row rows[] = {
        {1, false, true, "the property name is edited in place"},
        {0, false, false, "the part's name is not"},
        {0, true, false, "the check box toggles instead"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ReturnsHost host;
        const QPoint at = row.onCheckBox ? host.list->CheckBoxRect(1, 0).center() : host.CellCentre(1, row.column);
        host.ClickList(at);
        DrainEvents();
        CInPlaceEdit* editor = host.OpenEditor();
        EXPECT_EQ(editor != nullptr, row.opens);
        if (editor != nullptr) {
            EXPECT_EQ(editor->text(), QStringLiteral("part1")) << "the editor starts from the cell's text";
        }
        EXPECT_EQ(host.list->IsChecked(1), !row.onCheckBox);
    }
}

TEST(WsdlListCtrl, AnEndedEditWritesThePropertyAndACancelledOneLeavesIt) {
    struct Row {
        int key;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {Qt::Key_Return, "Total", "ended with a text: written into column 1"},
        {Qt::Key_Escape, "part1", "cancelled: the cell keeps its text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ReturnsHost host;
        host.ClickList(host.CellCentre(1, 1));
        CInPlaceEdit* editor = host.OpenEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Total"));
        QTest::keyClick(editor, static_cast<Qt::Key>(row.key));
        DrainEvents();
        EXPECT_EQ(Text(host.list->GetItemText(1, 1)), QString::fromLatin1(row.expected));
        EXPECT_EQ(Text(host.list->GetItemText(1, 0)), QStringLiteral("part1")) << "the name never changes";
    }
}

TEST(WsdlListCtrl, ClearedRowsAreLeftOutOfTheSavedLists) {
    ReturnsHost host;
    host.ClickList(host.list->CheckBoxRect(0, 0).center());
    host.ClickList(host.list->CheckBoxRect(2, 0).center());
    host.ClickList(host.list->CheckBoxRect(2, 0).center());
    const wsdlbuilder::SavedReturns saved = wsdlbuilder::SavedReturnLists(host.list->Rows());
    EXPECT_EQ(Text(saved.names), QStringLiteral("part1,part2"));
    EXPECT_EQ(Text(saved.properties), QStringLiteral("part1,part2"));
}

TEST(WsdlListCtrl, ScrollingTakesTheFocusBackFromTheEditor) {
    ReturnsHost host(40);
    host.ClickList(host.CellCentre(0, 1));
    ASSERT_NE(host.OpenEditor(), nullptr);
    host.list->verticalScrollBar()->setValue(host.list->verticalScrollBar()->maximum());
    DrainEvents();
    EXPECT_EQ(QApplication::focusWidget(), host.list);
    EXPECT_EQ(host.OpenEditor(), nullptr);
}

}  // namespace
}  // namespace liststest
