// The metadata table under a test owner page: names checked before they are stored, values typed
// or picked from their legal values, reserved rows shaded and left alone.
#include "lists/ui/ParamDefListCtrl.h"

#include <QtWidgets/QMessageBox>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/InPlaceEditors.h"

namespace liststest {
namespace {

// The part of the metadata page the table calls: its items, stored as the page stores them.
class TestOwnerPage : public CParamDefListOwner {
public:
    std::vector<MetaDataRow> items;
    bool showReserved = false;
    int callbacks = 0;

    int GetItemCount() const override { return static_cast<int>(items.size()); }
    // The reference points into items, so it holds only until a row is appended there.
    const MetaDataRow& GetItem(int row) const override {
        if (row < 0 || row >= GetItemCount()) {
            throw kestrel::Exception(u"Invalid index %d for an array of size %d", row, GetItemCount());
        }
        return items[static_cast<std::size_t>(row)];
    }
    // A row equal to the item count is appended, which is how a row newly named in the table
    // reaches the page. For an existing row both texts are written, whatever the column.
    bool SetItem(int row, int column, const MetaDataRow& item) override {
        if (row < 0 || column < 0) {
            return false;
        }
        if (row == GetItemCount()) {
            items.push_back(item);
        } else {
            // Only the texts are taken over; the row keeps its own legal values.
            items[static_cast<std::size_t>(row)].Field(0).text = item.Field(0).text;
            items[static_cast<std::size_t>(row)].Field(1).text = item.Field(1).text;
        }
        return true;
    }
    bool IsDuplicate(const char16_t* name, int row) const override {
        for (int i = 0; i < GetItemCount(); ++i) {
            // The row being named is left out, or it would clash with itself when its name is
            // kept. A null name is compared as an empty one.
            if (i != row && items[static_cast<std::size_t>(i)].Field(0).text == (name != nullptr ? name : u"")) {
                return true;
            }
        }
        return false;
    }
    void OnListCallback() override { ++callbacks; }
    bool ShowsReservedMetadata() const override { return showReserved; }

    // Changes the page only. The table gets the rows from Fill, so tests add their rows before
    // calling it.
    void Add(const char16_t* name, const char16_t* value, std::initializer_list<const char16_t*> legal = {}) {
        MetaDataRow row;
        row.Field(0).text = name;
        row.Field(1).text = value;
        row.Field(1).legalValues = Texts(legal);
        items.push_back(row);
    }
};

// The boxes the table shows, answered with OK.
class BoxRecorder {
public:
    BoxRecorder() {
        // The answerer replaces whatever was installed and hands that back, for the destructor to
        // restore. It captures this, so the recorder has to live as long as boxes may appear.
        m_previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            // Recorded before the click, while the box is still open.
            shown.push_back({box.windowTitle(), box.text()});
            box.button(QMessageBox::Ok)->click();
        });
    }
    ~BoxRecorder() { appframe::MessageBox::setAnswerer(m_previous); }
    std::vector<std::pair<QString, QString>> shown;

private:
    appframe::MessageBox::Answerer m_previous;
};

class MetadataHost {
public:
    explicit MetadataHost(std::initializer_list<const char16_t*> suggestions = {u"Owner", u"Origin", u"PromotedTo"})
        : window(&page, Texts(suggestions)) {}
    // Columns come first, then a copy of the page's rows, then the window is shown.
    void Fill() {
        CParamDefListCtrl* list = window.list;
        list->InsertColumn(0, QStringLiteral("Name"), 180);
        list->InsertColumn(1, QStringLiteral("Value"), 180);
        for (int row = 0; row < page.GetItemCount(); ++row) {
            list->SetMetaDataItem(row, page.GetItem(row));
        }
        window.Show();
        // As the page does: each column half the list's width.
        const int width = list->viewport()->width();
        // Set after Show, when the layout has given the viewport its real width. The second column
        // takes the rest, so no pixel is lost on an odd width: 417 becomes 208 and 209.
        list->setColumnWidth(0, width / 2);
        list->setColumnWidth(1, width - width / 2);
    }
    // The page's add button: an empty row at the end, its name edited.
    void AddNew() {
        CParamDefListCtrl* list = window.list;
        // The new row exists in the table alone until its name is stored. Its index equals the
        // page's item count, which SetItem takes as an append.
        const int row = list->GetItemCount();
        list->InsertItem(row, kestrel::WideString(u""));
        list->EditCell(row, 0, MetaDataRow(), false);
    }
    void TypeAndEnter(const QString& text) {
        QWidget* editor = QApplication::focusWidget();
        // ASSERT returns from this helper only; the calling test goes on after the failure.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The end of an edit may only queue its result, so the page is not up to date until the
        // queue has been handled.
        Settle();
    }
    // Queued results handled; the window active again after a message box, as a window manager
    // makes it.
    void Settle() {
        DrainEvents();
        // Checked after the queue has run, because a message box opens during that run and takes
        // the activation with it. Without an active window a reopened editor would not be the
        // focus widget that the tests look for.
        if (!window.window.isActiveWindow()) {
            window.window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window.window));
        }
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // What the user sees at a point of the list.
    QColor PixelAt(const QPoint& listPoint) {
        const QImage image = window.list->viewport()->grab().toImage();
        // The picture begins at the viewport's corner, so the point is shifted from list to
        // viewport coordinates, as ListWindow::ClickList does for a click.
        return image.pixelColor(listPoint - window.list->viewport()->pos());
    }

    // Declared before window on purpose: the list is given the page's address when it is built,
    // and the page is destroyed after the list that calls it.
    TestOwnerPage page;
    ListWindow<CParamDefListCtrl> window;
};

TEST(ParamDefListCtrl, BadNamesShowTheirMessageAndReopenTheNameEditor) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "Name is required for a metadata."},
        {"PromotedTo", "\"PromotedTo\" is a reserved metadata name. Please type or choose a different metadata name."},
        {"Owner", "Duplicate found. Please type or choose a different metadata name."},
    };
    // With the server's names the editor is the combo, without them a plain edit.
    for (const bool suggested : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (suggested ? " in the combo" : " in the plain edit"));
            // Both lists are temporaries that end with this declaration; by then the constructor
            // has copied the names through Texts.
            MetadataHost host(suggested ? std::initializer_list<const char16_t*>{u"Owner", u"Origin", u"PromotedTo"}
                                        : std::initializer_list<const char16_t*>{});
            host.page.Add(u"Owner", u"me");
            host.Fill();
            // Installed before anything is typed, since a box without an answerer would wait for a
            // user. A new recorder for each case starts its count at zero.
            BoxRecorder boxes;
            host.AddNew();
            host.TypeAndEnter(QString::fromUtf8(c.typed));
            ASSERT_EQ(boxes.shown.size(), 1u) << "one refusal, one message";
            EXPECT_EQ(boxes.shown[0].first, QStringLiteral("Metadata"));
            EXPECT_EQ(boxes.shown[0].second, QString::fromUtf8(c.message));
            QWidget* editor = host.Focused();
            // The name is reopened in the same kind of editor as before the refusal.
            ASSERT_TRUE(suggested ? qobject_cast<CInPlaceComboList*>(editor) != nullptr
                                  : qobject_cast<CInPlaceEdit*>(editor) != nullptr)
                << "the name editor opens again: " << (editor != nullptr ? editor->metaObject()->className() : "none");
            EXPECT_TRUE(editor->isVisible());
            const auto* combo = qobject_cast<CInPlaceComboList*>(editor);
            const auto* edit = qobject_cast<CInPlaceEdit*>(editor);
            // "Owner" is row 0, so the new row is 1; column 0 shows that the refusal did not move
            // on to the value.
            EXPECT_EQ(combo != nullptr ? combo->Row() : edit->Row(), 1);
            EXPECT_EQ(combo != nullptr ? combo->Column() : edit->Column(), 0);
            // The refused name has reached no item of the page, while its row stays in the table
            // for another try.
            EXPECT_EQ(host.page.GetItemCount(), 1);
            EXPECT_EQ(host.window.list->GetItemCount(), 2);

            // Typed straight into the reopened editor. The page must end up with exactly "Origin",
            // so a refused text such as "PromotedTo" may not remain in front of it.
            host.TypeAndEnter(QStringLiteral("Origin"));
            EXPECT_EQ(boxes.shown.size(), 1u) << "a good name after the refusal shows nothing";
            ASSERT_EQ(host.page.GetItemCount(), 2);
            EXPECT_EQ(Text(host.page.items[1].Field(0).text), QStringLiteral("Origin"));
        }
    }
}

TEST(ParamDefListCtrl, NamingANewRowMovesOnToItsValue) {
    MetadataHost host;
    host.Fill();
    host.AddNew();
    host.TypeAndEnter(QStringLiteral("Owner"));
    // The page was empty, so the name was stored at row 0 as an append.
    ASSERT_EQ(host.page.GetItemCount(), 1);
    EXPECT_EQ(Text(host.page.items[0].Field(0).text), QStringLiteral("Owner"));
    // The new row has no legal values, so its value opens in a plain edit and not in a list.
    auto* edit = qobject_cast<CInPlaceEdit*>(host.Focused());
    ASSERT_NE(edit, nullptr) << (host.Focused() ? host.Focused()->metaObject()->className() : "none");
    EXPECT_EQ(edit->Row(), 0);
    EXPECT_EQ(edit->Column(), 1);
    host.TypeAndEnter(QStringLiteral("me"));
    EXPECT_EQ(Text(host.page.items[0].Field(1).text), QStringLiteral("me"));
    // The value has to arrive in both places, the page's item and the table's own cell.
    EXPECT_EQ(Text(host.window.list->GetCellValue(0, 1)), QStringLiteral("me"));
}

TEST(ParamDefListCtrl, WithoutSuggestionsANameIsTypedInAPlainEdit) {
    MetadataHost host({});
    host.Fill();
    host.AddNew();
    EXPECT_NE(qobject_cast<CInPlaceEdit*>(host.Focused()), nullptr);
    host.TypeAndEnter(QStringLiteral("Owner"));
    EXPECT_EQ(host.page.GetItemCount(), 1);
}

TEST(ParamDefListCtrl, EscapeInANamesEditorRemovesANewRowAndLeavesAnExistingOne) {
    {
        MetadataHost host;
        host.page.Add(u"Owner", u"me");
        host.Fill();
        host.AddNew();
        // Some text is typed first, so that Escape has something to throw away.
        QTest::keyClicks(host.Focused(), QStringLiteral("Ori"));
        QTest::keyClick(host.Focused(), Qt::Key_Escape);
        host.Settle();
        // The unfinished row leaves the table; the page's count is unchanged because it never had
        // that row.
        EXPECT_EQ(host.window.list->GetItemCount(), 1);
        EXPECT_EQ(host.page.GetItemCount(), 1);
    }
    {
        MetadataHost host;
        host.page.Add(u"Owner", u"me");
        host.Fill();
        host.window.list->EditCell(0, 0, host.page.GetItem(0), false);
        QTest::keyClicks(host.Focused(), QStringLiteral("x"));
        QTest::keyClick(host.Focused(), Qt::Key_Escape);
        host.Settle();
        EXPECT_EQ(host.window.list->GetItemCount(), 1);
        EXPECT_EQ(Text(host.window.list->GetCellValue(0, 0)), QStringLiteral("Owner"));
        EXPECT_EQ(Text(host.page.items[0].Field(0).text), QStringLiteral("Owner"));
    }
}

TEST(ParamDefListCtrl, TheValueButtonOpensTheLegalValuesAndTheRestOfTheCellAnEdit) {
    MetadataHost host;
    // The value differs in case from the legal value "green", so the preselection below works only
    // when case is folded.
    host.page.Add(u"Owner", u"Green", {u"red", u"green", u"blue"});
    host.Fill();
    CParamDefListCtrl* list = host.window.list;
    ListRect cell;
    list->GetCellRect(0, 1, cell);
    ListRect button = cell;
    // CalcIconRect works on the rectangle it is given: button starts as the whole cell and is
    // narrowed to the button's area.
    list->Geometry().CalcIconRect(button, 1, false);
    const QPoint onButton = ToQRect(button).center();
    // Ten pixels from the cell's left edge, well away from the button at its right end.
    const QPoint besideButton(cell.left + 10, ToQRect(cell).center().y());

    host.window.ClickList(besideButton);
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(host.Focused(), list) << "a first click only selects";
    // The row is selected by now, so this click opens an editor; the point inside the cell decides
    // which kind.
    host.window.ClickList(onButton);
    auto* values = qobject_cast<CCustomDrawInPlaceList*>(host.Focused());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->currentRow(), 1) << "the current value, A to Z folded";
    // Item 2 is "blue". A click is enough to choose it, with no Enter.
    QTest::mouseClick(values->viewport(), Qt::LeftButton, {}, values->visualItemRect(values->item(2)).center());
    EXPECT_EQ(Text(host.page.items[0].Field(1).text), QStringLiteral("blue"));

    // On the selected row the same point that only selected before now opens the edit.
    host.window.ClickList(besideButton);
    auto* edit = qobject_cast<CInPlaceEdit*>(host.Focused());
    ASSERT_NE(edit, nullptr);
    EXPECT_LE(edit->geometry().right(), button.left) << "the edit leaves the button visible";
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(Text(host.page.items[0].Field(1).text), QStringLiteral("blue")) << "Escape keeps the stored value";
}

TEST(ParamDefListCtrl, ReservedRowsAreGreyWithoutAButtonAndNotEdited) {
    MetadataHost host;
    host.page.showReserved = true;
    host.page.Add(u"Owner", u"a", {u"a", u"b"});
    // This row has the same legal values as row 0, so a missing button can only come from the
    // reserved name.
    host.page.Add(u"PromotedTo", u"a", {u"a", u"b"});
    host.page.Add(u"Origin", u"x");
    host.Fill();
    CParamDefListCtrl* list = host.window.list;
    // Puts the selection on the last row, so that its colour does not cover the two rows whose
    // pixels are read.
    list->SelectRow(2);
    auto buttonCentre = [&](int row) {
        ListRect button;
        list->GetCellRect(row, 1, button);
        list->Geometry().CalcIconRect(button, 1, false);
        return ToQRect(button).center();
    };
    // Forty pixels to the left of the button's centre lies the plain background of the cell.
    EXPECT_EQ(host.PixelAt(buttonCentre(1) + QPoint(-40, 0)), QColor(235, 235, 235));
    EXPECT_EQ(host.PixelAt(buttonCentre(1)), QColor(235, 235, 235)) << "no button on a reserved row";
    EXPECT_NE(host.PixelAt(buttonCentre(0)), list->palette().color(QPalette::Base)) << "a button on an ordinary row";
    host.window.ClickList(buttonCentre(1));
    // On an ordinary row a first click may only select, so the second one is the real test that a
    // reserved row opens nothing.
    host.window.ClickList(buttonCentre(1));
    EXPECT_EQ(host.Focused(), list) << "nothing opens";
}

TEST(ParamDefListCtrl, ClickingAnotherCellWhileTheNameIsOpenCommitsItAndThenEditsThatCell) {
    MetadataHost host;
    host.page.Add(u"Owner", u"me");
    host.Fill();
    host.AddNew();
    QTest::keyClicks(host.Focused(), QStringLiteral("Origin"));
    // No Enter was pressed: the click itself ends the edit. Storing the name would lead on to the
    // value at 1, 1, but the clicked cell 0, 1 takes precedence.
    host.window.ClickList(host.window.CellCentre(0, 1));
    // The result of the name is stored first and the next editor opened after it, both from queued
    // calls, so the checks have to wait for them.
    host.Settle();
    ASSERT_EQ(host.page.GetItemCount(), 2);
    EXPECT_EQ(Text(host.page.items[1].Field(0).text), QStringLiteral("Origin"));
    auto* edit = qobject_cast<CInPlaceEdit*>(host.Focused());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Row(), 0);
    EXPECT_EQ(edit->Column(), 1);
}

TEST(ParamDefListCtrl, CancellingTheDialogWhileTheNameIsOpenMakesItACancel) {
    MetadataHost host;
    host.Fill();
    host.AddNew();
    QTest::keyClicks(host.Focused(), QStringLiteral("Origin"));
    // Must come before the focus change. Losing the focus ends the edit, and without this notice
    // the typed "Origin" would be stored.
    host.window.list->OnParentCanceled();
    TakeFocus(host.window.list);
    EXPECT_EQ(host.page.GetItemCount(), 0);
    // The new row is gone too, just as after Escape in its name.
    EXPECT_EQ(host.window.list->GetItemCount(), 0);
}

TEST(ParamDefListCtrl, DeletingARowSelectsTheRowNowAtItsPlace) {
    struct Case {
        int rows;
        int deleted;
        int selected;
        const char* why;
    } cases[] = {
        {3, 2, 1, "the last row: the new last"},
        {3, 0, 0, "the first: the row that moved up"},
        {1, 0, -1, "the only row: nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MetadataHost host;
        for (int i = 0; i < c.rows; ++i) {
            // The page's rows are named a, b and c in order, as many of them as the case asks for.
            host.page.Add(i == 0 ? u"a" : i == 1 ? u"b" : u"c", u"");
        }
        host.Fill();
        // The row to be deleted is the selected one, so the list has to find a new selection. Of
        // three rows, deleting row 2 moves it to 1, while deleting row 0 keeps index 0, now the
        // former second row.
        host.window.list->SelectRow(c.deleted);
        host.window.list->DeleteItem(c.deleted);
        // -1 means that no row is selected, the only possible answer for an empty table.
        EXPECT_EQ(host.window.list->GetSelectedRow(), c.selected);
    }
}

}  // namespace
}  // namespace liststest
