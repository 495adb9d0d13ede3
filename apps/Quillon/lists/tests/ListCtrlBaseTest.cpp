// The report list itself: the grid under the filled rows only, the colour swatch, the cell buttons
// and row moves, as the user sees them.
#include "lists/ui/ListCtrlBase.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include "lists/ui/InPlaceEditors.h"

#include "lists/tests/ListTestWindow.h"

namespace liststest {
namespace {

// A table that shows swatches in column 1 and a browse button in column 0.
class SwatchList : public CListCtrlBase {
public:
    // Public so that a test can switch the buttons of column 0 between two pictures: 0 for none, 1
    // for a drop-down button, 2 for a browse button.
    int buttonKind = 2;
    CellLook GetCellLook(int row, int column) const override {
        // Starts from the base class's look and changes two fields, so the rest of the drawing is
        // the list's own.
        CellLook look = CListCtrlBase::GetCellLook(row, column);
        look.colorSwatch = column == 1;
        look.buttonKind = column == 0 ? buttonKind : 0;
        return look;
    }
};

int g_glyphs = 0;
// Draws nothing and only counts. It is a free function with a global counter because it is handed
// over by address and has no object to keep the count in.
void countGlyph(QPainter*, const QRect&) { ++g_glyphs; }

class BaseHost : public ListWindow<SwatchList> {
public:
    // One row for each colour. The names are "first" and "second", and "third" for every row from
    // index 2 on.
    explicit BaseHost(std::initializer_list<const char16_t*> colours = {u"Red", u"#00FF00", u"nonsense"}) {
        list->InsertColumn(0, QStringLiteral("Name"), 120);
        list->InsertColumn(1, QStringLiteral("Colour"), 120);
        int row = 0;
        for (const char16_t* colour : colours) {
            list->InsertItem(row, kestrel::WideString(row == 0 ? u"first" : row == 1 ? u"second" : u"third"));
            list->SetItemText(row, 1, kestrel::WideString(colour));
            ++row;
        }
        Show();
    }
    // The picture holds the viewport without the header, so its origin differs from the list's and
    // points must go through InPicture first. Each call paints afresh.
    QImage Picture() { return list->viewport()->grab().toImage(); }
    // A point of the list in the viewport's picture.
    QPoint InPicture(const QPoint& listPoint) const { return listPoint - list->viewport()->pos(); }
    QRect Cell(int row, int column) const {
        ListRect cell;
        list->GetCellRect(row, column, cell);
        return ToQRect(cell);
    }
};

const QColor kGrid(150, 150, 150);

TEST(ListCtrlBase, TheGridRunsOnlyUnderTheFilledRows) {
    BaseHost host;
    const QRect row1 = host.Cell(1, 0);
    // Three row heights below row 1 is where row 4 would be. The list has rows 0 to 2, so that
    // spot is empty.
    const QRect below = row1.translated(0, 3 * row1.height());
    const QImage picture = host.Picture();
    // The line between the columns.
    EXPECT_EQ(picture.pixelColor(host.InPicture(QPoint(row1.right() + 1, row1.center().y()))), kGrid);
    EXPECT_NE(picture.pixelColor(host.InPicture(QPoint(row1.right() + 1, below.center().y()))), kGrid);
    // The line under a row spans the list, and none is drawn below the last row.
    EXPECT_EQ(picture.pixelColor(host.InPicture(QPoint(row1.left() + 40, row1.bottom()))), kGrid);
    EXPECT_NE(picture.pixelColor(host.InPicture(QPoint(row1.left() + 40, below.bottom()))), kGrid);

    host.list->SetNoGridLines(true);
    EXPECT_NE(host.Picture().pixelColor(host.InPicture(QPoint(row1.right() + 1, row1.center().y()))), kGrid)
        << "without the list's grid only the cells' own edges remain";
    // One pixel further left than the probe above: this is the cell's own right edge, which is
    // drawn with or without the list's grid.
    EXPECT_EQ(host.Picture().pixelColor(host.InPicture(QPoint(row1.right(), row1.center().y()))), kGrid);
}

TEST(ListCtrlBase, SwatchesShowANamedColourOrTheHexColourOfTheText) {
    BaseHost host;
    struct Case {
        int row;
        QColor colour;
        const char* why;
    } cases[] = {
        {0, QColor(255, 0, 0), "a named colour"},
        {1, QColor(0, 255, 0), "#RRGGBB"},
        {2, QColor(0, 0, 0), "neither: black"},
    };
    const QImage picture = host.Picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QRect cell = host.Cell(c.row, 1);
        // The swatch is a square 3 pixels in from the cell's top and bottom and 5 from its left.
        // In a cell 20 pixels high the side is 14 and the centre lies 12 right of and 10 below the
        // cell's corner.
        const int side = cell.height() - 6;
        const QPoint swatchCentre(cell.left() + 5 + side / 2, cell.top() + 3 + side / 2);
        EXPECT_EQ(picture.pixelColor(host.InPicture(swatchCentre)), c.colour);
    }
}

TEST(ListCtrlBase, CellButtonsAreDrawnWithTheirGlyphs) {
    BaseHost host;
    const QRect cell = host.Cell(0, 0);
    // CalcIconRect works in place: the cell's rectangle goes in and the button's comes out.
    ListRect button = ToListRect(cell);
    host.list->Geometry().CalcIconRect(button, 0, false);
    const QPoint inButton = QPoint(button.left + 1, button.top + 2);
    host.list->buttonKind = 0;
    host.list->viewport()->repaint();
    // The picture without a button is the reference for both kinds below; comparing with it avoids
    // fixing the button's exact colours.
    const QColor plain = host.Picture().pixelColor(host.InPicture(inButton));
    host.list->buttonKind = 1;
    EXPECT_NE(host.Picture().pixelColor(host.InPicture(inButton)), plain) << "a drop-down button";

    // The glyph painters are static and shared by all lists, not set per list.
    CListCtrlBase::SetButtonGlyphs(&countGlyph, &countGlyph);
    // The counter is global, so it is cleared just before the picture that has to raise it.
    g_glyphs = 0;
    host.list->buttonKind = 2;
    const QColor browse = host.Picture().pixelColor(host.InPicture(inButton));
    EXPECT_NE(browse, plain);
    EXPECT_GT(g_glyphs, 0) << "the browse button carries its glyph";
    // Put back to null, or lists in later tests would go on calling this test's painter.
    CListCtrlBase::SetButtonGlyphs(nullptr, nullptr);
}

TEST(ListCtrlBase, RowMovesSwapContentsAndCarryTheSelection) {
    struct Case {
        int selected;
        bool up;
        bool moved;
        int selectedAfter;
        const char* firstRowAfter;
        const char* why;
    } cases[] = {
        {1, true, true, 0, "second", "up"},
        {0, true, false, 0, "first", "the first row cannot go up"},
        {-1, true, false, -1, "first", "nothing selected"},
        {0, false, true, 1, "second", "down"},
        {2, false, false, 2, "first", "the last row cannot go down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BaseHost host;
        // In the "nothing selected" case this is called with -1, and the checks expect it to leave
        // no row selected.
        host.list->SelectRow(c.selected);
        EXPECT_EQ(c.up ? host.list->MoveCurrentSelectionUp() : host.list->MoveCurrentSelectionDown(), c.moved);
        // The selection follows the moved row: up from 1 gives 0 and down from 0 gives 1. A
        // refused move leaves it where it was.
        EXPECT_EQ(host.list->GetFirstSelectedRow(), c.selectedAfter);
        EXPECT_EQ(Text(host.list->GetItemText(0, 0)), QString::fromLatin1(c.firstRowAfter));
        if (c.moved) {
            // The whole row moved: its other cells went with it.
            EXPECT_EQ(Text(host.list->GetItemText(c.selectedAfter, 1)), c.up ? QStringLiteral("#00FF00") : QStringLiteral("Red"));
        }
    }
}

TEST(ListCtrlBase, DropDownsShowTheirEntriesAndTouchTheirCellBelowOrAbove) {
    // Seven rows, so that the last one has more room above it than below. The texts are no
    // colours, which does not matter for placement.
    BaseHost host({u"a", u"b", u"c", u"d", u"e", u"f", u"g"});
    struct Case {
        int row;
        bool above;
        const char* why;
    } cases[] = {
        {0, false, "more room below the first row"},
        {6, true, "more room above the last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SelectionFlags flags = Flags({0, 0, 0});
        QPointer<CInPlaceList> list = host.list->ShowInPlaceList(c.row, 1, Texts({u"x", u"y", u"z"}), &flags, false, false, false);
        ASSERT_NE(list, nullptr);
        const QRect cell = host.Cell(c.row, 1);
        if (c.above) {
            // The drop-down ends on the pixel row just above the cell, and below the cell it
            // starts on the row just after it, so they touch without overlapping.
            EXPECT_EQ(list->geometry().bottom(), cell.top() - 1);
        } else {
            EXPECT_EQ(list->geometry().top(), cell.bottom() + 1);
        }
        EXPECT_EQ(list->geometry().left(), cell.left());
        EXPECT_EQ(list->geometry().width(), cell.width());
        // Index 2 is the last of the three entries. If it lies wholly inside the viewport, the
        // drop-down is tall enough to need no scrolling.
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(2)))) << "every entry shows";
        // Closes the drop-down while the flags still exist. It holds their address and rewrites
        // them when it ends, so it must not stay open past this iteration. It also frees the
        // shared list for the next case.
        TakeFocus(host.list);
    }
}

}  // namespace
}  // namespace liststest
