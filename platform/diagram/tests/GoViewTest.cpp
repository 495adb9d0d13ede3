// Tests of a view over a document: its coordinates and scale, picking, the selection, the gestures
// of the left button as a user makes them, and the whole diagram as an image or on printed pages.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoGridView.h"
#include "diagram/GoLink.h"
#include "diagram/GoObject.h"
#include "diagram/GoPort.h"
#include "diagram/GoStroke.h"
#include "diagram/GoText.h"

namespace {

// A filled rectangle that counts what the selection tells it.
class Box : public CGoObject {
public:
    explicit Box(const GoRect& bounds) : CGoObject(bounds) {}
    int gained = 0;
    int lost = 0;

    void GainedSelection(CGoSelection*) override { ++gained; }
    void LostSelection(CGoSelection*) override { ++lost; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->fillRect(boundingRect(), Qt::black);
    }
};

// A grid view that records its hooks.
class RecordingView : public CGoGridView {
public:
    int backgroundClicks = 0;
    int geometryUpdates = 0;

    void OnClickOnBackground(QPoint) override { ++backgroundClicks; }
    void GeometryUpdatedSelection() override { ++geometryUpdates; }
};

// A view that takes plain-text drops, names the object under the pointer in its tooltip and
// records its keys.
class DropView : public CGoView {
public:
    std::vector<QString> dropped;
    std::vector<int> keys;

    Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers, QPoint) override {
        return data.hasText() ? Qt::CopyAction : Qt::IgnoreAction;
    }
    Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers modifiers, QPoint client) override {
        return OnDragEnter(data, modifiers, client);
    }
    bool OnDrop(const QMimeData& data, Qt::DropAction, QPoint client) override {
        const QPoint at = ClientToDoc(client);
        dropped.push_back(data.text() + QString(" at %1,%2").arg(at.x()).arg(at.y()));
        return true;
    }
    int OnToolHitTest(QPoint client, QString& text, QRect& area) override {
        CGoObject* object = DoPickInDocument(ClientToDoc(client), false);
        if (object == nullptr) {
            return -1;
        }
        text = "an object";
        area = DocToClient(object->GetBoundingRect());
        return 1;
    }
    bool OnKeyDown(int key, int repeat, int flags) override {
        keys.push_back(key * 100 + repeat * 10 + flags);
        return CGoView::OnKeyDown(key, repeat, flags);
    }
};

// A document of 2000 x 1500 units in a 600 x 400 view at 100 percent, scrolled to the origin, so that
// client (x, y) is document (x, -y); the grid is 10 x 10 from the origin.
class ViewTest : public ::testing::Test {
protected:
    ViewTest() {
        doc.SetDocumentSize(QSize(2000, 1500));
        QGraphicsView& canvas = view.canvas();
        canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        canvas.setFrameShape(QFrame::NoFrame);
        canvas.resize(600, 400);
        canvas.show();
        view.SetDocument(&doc);
        view.SetGridSize(QSize(10, 10));
        canvas.horizontalScrollBar()->setValue(0);
        canvas.verticalScrollBar()->setValue(0);
    }

    Box* addBox(int left, int top, int width = 50, int height = 50) {
        auto* box = new Box(GoRect{left, top, left + width, top - height});
        doc.AddObjectAtTail(box);
        return box;
    }

    QWidget* viewport() { return view.canvas().viewport(); }
    void click(QPoint client, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, client);
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }

    CGoDocument doc;
    RecordingView view;
};

TEST_F(ViewTest, ClientAndDocumentPointsMeetAtEveryScale) {
    struct Case {
        int asked;
        int scale;
        QPoint client;
        QPoint document;
    };
    const Case cases[] = {
        {100, 100, QPoint(10, 20), QPoint(10, -20)},
        {200, 200, QPoint(20, 40), QPoint(10, -20)},
        {50, 50, QPoint(10, 20), QPoint(20, -40)},
        {5, 10, QPoint(1, 2), QPoint(10, -20)},     // below the least scale
        {250, 200, QPoint(20, 40), QPoint(10, -20)}, // above the greatest
    };
    for (const Case& c : cases) {
        view.SetScale(100);
        view.canvas().horizontalScrollBar()->setValue(0);
        view.canvas().verticalScrollBar()->setValue(0);
        view.SetScale(c.asked, 0.8f);
        view.canvas().horizontalScrollBar()->setValue(0);
        view.canvas().verticalScrollBar()->setValue(0);
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(view.GetScale(), c.scale);
        EXPECT_EQ(view.ClientToDoc(c.client), c.document);
        EXPECT_EQ(view.DocToClient(c.document), c.client);
    }
    view.SetScale(100);
    view.canvas().horizontalScrollBar()->setValue(0);
    view.canvas().verticalScrollBar()->setValue(0);
    EXPECT_EQ(view.GetClientRectLP(), (GoRect{0, 0, 600, -400}));
}

TEST_F(ViewTest, ScaleToFitFitsTheObjectsWithTheMargin) {
    EXPECT_EQ(view.GetScaleToFit(6), 100);  // nothing to fit
    addBox(100, -100, 1200, 100);           // extent 1200 wide: 600 pixels hold it at 50 %
    EXPECT_EQ(view.GetScaleToFit(0), 50);
    EXPECT_EQ(view.GetScaleToFit(6), 49);  // 588 pixels
    addBox(0, -10, 10, 10);
    addBox(0, -1400, 10, 10);  // extent now 1300 x 1400: the height decides
    EXPECT_EQ(view.GetScaleToFit(0), 400 * 100 / 1400);
    view.SetScaleToFit(0);
    EXPECT_EQ(view.GetScale(), 28);
    addBox(0, 0, 20000, 10);
    EXPECT_EQ(view.GetScaleToFit(0), 10);  // never below the least scale
}

// What a walk over every visible top-level object finds.
GoRect measuredExtents(const CGoDocument& doc) {
    GoRect extents;
    bool any = false;
    for (GoPosition pos = doc.GetFirstObjectPos(); pos;) {
        const CGoObject* object = doc.GetNextObjectAtTop(pos);
        if (object->IsVisible()) {
            const GoRect r = object->GetBoundingRect();
            extents = !any ? r
                           : GoRect{std::min(extents.left, r.left), std::max(extents.top, r.top),
                                    std::max(extents.right, r.right), std::min(extents.bottom, r.bottom)};
            any = true;
        }
    }
    return extents;
}

// The extents are kept as the objects change instead of measured on each question: after each kind
// of change they are what a walk over every object finds, whether the change moved them or not.
TEST_F(ViewTest, TheKeptExtentsFollowEveryChangeOfTheObjects) {
    Box* box = addBox(100, -100);
    Box* inner = addBox(200, -120, 10, 10);
    auto* area = new CGoArea;
    Box* child = new Box(GoRect{300, -100, 350, -150});
    area->AddChildAtTail(child);
    doc.AddObjectAtTail(area);
    auto* stroke = new CGoStroke;
    stroke->AddPoint(120, -120);
    stroke->AddPoint(130, -130);
    doc.AddObjectAtTail(stroke);
    Box* doomed = nullptr;
    struct Change {
        const char* what;
        std::function<void()> make;
        bool moves;
    };
    const std::vector<Change> changes = {
        {"an inner object moved within", [&] { inner->SetLocation(QPoint(210, -125)); }, false},
        {"an object on the edge moved out", [&] { box->SetLocation(QPoint(50, -60)); }, true},
        {"an object on the edge moved in", [&] { box->SetLocation(QPoint(150, -110)); }, true},
        {"resized", [&] { box->SetSize(QSize(40, 700)); }, true},
        {"hidden", [&] { box->SetVisible(false); }, true},
        {"shown by the item itself", [&] { static_cast<QGraphicsItem*>(box)->setVisible(true); }, true},
        {"an inner object hidden", [&] { inner->SetVisible(false); }, false},
        {"an area's child moved out", [&] { child->SetLocation(QPoint(900, -100)); }, true},
        {"a stroke's point added", [&] { stroke->AddPoint(1200, -1300); }, true},
        {"an object added", [&] { doomed = addBox(-500, 400); }, true},
        {"an object deleted by itself", [&] { delete doomed; }, true},
        {"an object taken out", [&] { ASSERT_TRUE(doc.RemoveObject(stroke)); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const GoRect before = view.GetObjectExtents();
        ASSERT_EQ(before, measuredExtents(doc));
        change.make();
        EXPECT_EQ(view.GetObjectExtents(), measuredExtents(doc));
        EXPECT_EQ(view.GetObjectExtents() != before, change.moves);
    }
    delete stroke;
    doc.DeleteContents();
    EXPECT_EQ(view.GetObjectExtents(), GoRect()) << "nothing left";
    addBox(10, -10, 5, 5);
    EXPECT_EQ(view.GetObjectExtents(), (GoRect{10, -10, 15, -15}));
}

TEST_F(ViewTest, PickFindsTheTopmostVisibleObjectAndWhatAClickWouldSelect) {
    Box* under = addBox(100, -100, 100, 100);
    auto* area = new CGoArea;
    Box* child = new Box(GoRect{150, -150, 200, -200});
    area->AddChildAtTail(child);
    doc.AddObjectAtTail(area);
    Box* hidden = addBox(100, -100, 200, 200);
    hidden->SetVisible(false);

    EXPECT_EQ(view.DoPickInDocument(QPoint(160, -160), false), child);
    EXPECT_EQ(view.DoPickInDocument(QPoint(160, -160), true), area);  // the area grabs its child's selection
    EXPECT_EQ(view.DoPickInDocument(QPoint(120, -120), true), under); // the area is only where its children are
    area->SetGrabChildSelection(false);
    EXPECT_EQ(view.DoPickInDocument(QPoint(160, -160), true), child);
    child->SetSelectable(false);
    EXPECT_EQ(view.DoPickInDocument(QPoint(160, -160), true), area);  // the area holds the point too
    area->SetSelectable(false);
    EXPECT_EQ(view.DoPickInDocument(QPoint(160, -160), true), under);  // passed over to the one below
    EXPECT_EQ(view.DoPickInDocument(QPoint(160, -160), false), child);
    EXPECT_EQ(view.DoPickInDocument(QPoint(250, -250), true), nullptr);
}

TEST_F(ViewTest, SelectionTellsItsObjectsAndForgetsThoseThatLeave) {
    Box* a = addBox(0, 0);
    Box* b = addBox(100, 0);
    Box* c = addBox(200, 0);
    CGoSelection& selection = *view.GetSelection();

    EXPECT_EQ(selection.SelectObject(a), a);
    EXPECT_EQ(selection.ExtendSelection(b), b);
    EXPECT_EQ(selection.ExtendSelection(b), b);  // once only
    EXPECT_EQ(selection.GetCount(), 2u);
    EXPECT_EQ(selection.GetPrimarySelection(), a);
    EXPECT_EQ(selection.SelectObject(b), b);  // only it
    EXPECT_EQ(selection.GetObjects(), std::vector<CGoObject*>{b});
    EXPECT_EQ((std::vector<int>{a->gained, a->lost, b->gained, b->lost}), (std::vector<int>{1, 1, 1, 0}));

    selection.ExtendSelection(c);
    doc.DeleteObject(c);  // deleted while selected
    EXPECT_EQ(selection.GetObjects(), std::vector<CGoObject*>{b});
    ASSERT_TRUE(doc.RemoveObject(b));
    EXPECT_TRUE(selection.IsEmpty());
    delete b;

    CGoDocument other;
    auto* stranger = new Box(GoRect{0, 0, 10, -10});
    other.AddObjectAtTail(stranger);
    selection.SelectObject(a);
    EXPECT_EQ(selection.ExtendSelection(stranger), nullptr);  // another document's object
    EXPECT_EQ(selection.SelectObject(stranger), nullptr);
    EXPECT_TRUE(selection.IsEmpty());
}

// A box that writes its name down as it goes, with what the selection still held then.
class GoingBox : public Box {
public:
    GoingBox(int left, std::string name, CGoSelection& selection, std::vector<std::string>& gone)
        : Box(GoRect{left, 0, left + 50, -50}), m_name(std::move(name)), m_selection(selection), m_gone(gone) {}
    ~GoingBox() override { m_gone.push_back(m_name + ":" + std::to_string(m_selection.GetCount())); }

private:
    std::string m_name;
    CGoSelection& m_selection;
    std::vector<std::string>& m_gone;
};

TEST_F(ViewTest, DeletingTheSelectionDeletesItsObjectsInTheOrderTheyWereSelected) {
    CGoSelection& selection = *view.GetSelection();
    std::vector<std::string> gone;
    std::vector<GoingBox*> boxes;
    for (const char* name : {"a", "b", "c", "d"}) {
        boxes.push_back(new GoingBox(static_cast<int>(boxes.size()) * 100, name, selection, gone));
        doc.AddObjectAtTail(boxes.back());
    }
    selection.SelectObject(boxes[2]);
    selection.ExtendSelection(boxes[0]);
    selection.ExtendSelection(boxes[3]);
    selection.DeleteObjects();
    EXPECT_EQ(gone, (std::vector<std::string>{"c:2", "a:1", "d:0"}));
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(doc.GetNumObjects(), 1u);  // b, never selected
    doc.DeleteObject(boxes[1]);             // before the list it writes to goes
}

TEST_F(ViewTest, DeletingAnAreaTakesItsSelectedChildrenOutOfTheSelection) {
    auto* area = new CGoArea;
    area->SetGrabChildSelection(false);
    Box* child = new Box(GoRect{0, 0, 10, -10});
    area->AddChildAtTail(child);
    doc.AddObjectAtTail(area);
    view.GetSelection()->SelectObject(child);
    doc.DeleteObject(area);
    EXPECT_TRUE(view.GetSelection()->IsEmpty());
}

// What the window shows of the canvas once every pending paint is done, in the canvas's pixels.
QImage onScreen(QWidget* canvas) {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    QWidget* window = canvas->window();
    const QPoint at = canvas->mapTo(window, QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), canvas->width(), canvas->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where the window shows the canvas otherwise than it looks painted afresh: how many pixels differ
// and the rectangle around them; empty when none does.
std::string leftovers(QWidget* canvas) {
    const QImage shown = onScreen(canvas);
    const QImage afresh = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != afresh.size()) {
        return "a window of another size";
    }
    int count = 0;
    QRect around;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != afresh.pixel(x, y)) {
                ++count;
                around |= QRect(x, y, 1, 1);
            }
        }
    }
    if (count == 0) {
        return {};
    }
    return std::to_string(count) + " pixels in " + std::to_string(around.width()) + " x " +
           std::to_string(around.height()) + " at " + std::to_string(around.x()) + ", " + std::to_string(around.y());
}

// The handles of a selection are drawn above the objects and reach beyond them: wherever the
// selected object goes (deleted, moved, a link restroked because its port moved) or the selection
// changes, the window shows no handle where none is any more.
TEST_F(ViewTest, TheWindowShowsNoHandlesWhereTheSelectionNoLongerIs) {
    struct Row {
        const char* change;
        bool link;
        std::function<void(CGoDocument&, CGoObject& selected, CGoObject& port)> apply;
    } rows[] = {
        {"the object deleted", false, [](CGoDocument& d, CGoObject& selected, CGoObject&) { d.DeleteObject(&selected); }},
        {"the object moved", false, [](CGoDocument&, CGoObject& selected, CGoObject&) { selected.SetLocation(300, -250); }},
        {"the link's port moved", true, [](CGoDocument&, CGoObject&, CGoObject& port) { port.SetLocation(150, -300); }},
        {"the link deleted", true, [](CGoDocument& d, CGoObject& selected, CGoObject&) { d.DeleteObject(&selected); }},
    };
    view.canvas().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.canvas().window()));
    for (const Row& row : rows) {
        CGoDocument rowDoc;
        rowDoc.SetDocumentSize(QSize(2000, 1500));
        view.SetDocument(&rowDoc);
        auto* from = new CGoPort(QPoint(100, -100), 10, 10);
        auto* to = new CGoPort(QPoint(300, -160), 10, 10);
        rowDoc.AddObjectAtTail(from);
        rowDoc.AddObjectAtTail(to);
        CGoObject* selected = nullptr;
        if (row.link) {
            auto* link = new CGoLink(from, to);
            rowDoc.AddObjectAtTail(link);
            link->AutoStroke();
            selected = link;
        } else {
            selected = new Box(GoRect{100, -200, 150, -250});
            rowDoc.AddObjectAtTail(selected);
        }
        view.GetSelection()->SelectObject(selected);
        const QImage selectedShown = onScreen(viewport());
        const QPoint corner = view.DocToClient(selected->GetSpotLocation(GoSpotTopLeft)) - QPoint(2, 2);
        ASSERT_LT(qGray(selectedShown.pixel(corner)), 128) << row.change << ": the handle is shown before";

        row.apply(rowDoc, *selected, *from);
        EXPECT_EQ(leftovers(viewport()), "") << row.change;
        view.SetDocument(&doc);
    }
    view.GetSelection()->SelectObject(addBox(100, -100));
    onScreen(viewport());
    for (const auto& change : std::vector<std::function<void()>>{[&] { view.GetSelection()->DeleteHandles(); },
                                                                 [&] { view.GetSelection()->RestoreSelectionHandles(); },
                                                                 [&] { view.GetSelection()->ClearSelection(); }}) {
        change();
        EXPECT_EQ(leftovers(viewport()), "");
    }
}

// The handles are drawn in the colour the view is given, the primary one filled with it, and the
// window shows the change at once.
TEST_F(ViewTest, TheHandlesAreDrawnInTheViewsHandleColour) {
    view.canvas().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.canvas().window()));
    Box* box = addBox(100, -100);
    view.GetSelection()->SelectObject(box);
    const QPoint handle = view.DocToClient(box->GetSpotLocation(GoSpotTopLeft));
    EXPECT_EQ(view.GetSelectionHandleColor(), CGoView::PrimarySelectionColor);
    EXPECT_EQ(onScreen(viewport()).pixel(handle) & 0xFFFFFFu, 0x000000u) << "black at first";
    view.SetSelectionHandleColor(0xA4A4A4);
    EXPECT_EQ(onScreen(viewport()).pixel(handle) & 0xFFFFFFu, 0xA4A4A4u) << "grey";
    view.SetSelectionHandleColor(CGoView::PrimarySelectionColor);
    EXPECT_EQ(onScreen(viewport()).pixel(handle) & 0xFFFFFFu, 0x000000u) << "black again";
}

TEST_F(ViewTest, ClicksSelectShiftClickExtendsAndTheBackgroundClears) {
    Box* a = addBox(100, -100);
    Box* b = addBox(300, -100);
    CGoSelection& selection = *view.GetSelection();

    click(QPoint(120, 120));
    EXPECT_EQ(selection.GetObjects(), std::vector<CGoObject*>{a});
    click(QPoint(320, 120), Qt::ShiftModifier);
    EXPECT_EQ(selection.GetObjects(), (std::vector<CGoObject*>{a, b}));
    click(QPoint(320, 120));
    EXPECT_EQ(selection.GetObjects(), (std::vector<CGoObject*>{a, b}));  // a click on a selected object keeps the rest
    click(QPoint(500, 300), Qt::ShiftModifier);
    EXPECT_EQ(selection.GetCount(), 2u);
    click(QPoint(500, 300));
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(view.backgroundClicks, 2);
}

// An area that records the mouse events offered to it; it takes those named in `takes`.
class HandlingArea : public CGoArea {
public:
    std::string takes;
    std::string seen;

    bool DoLButtonDown(int, QPoint, CGoView*) override { return note("down"); }
    bool DoLButtonUp(int, QPoint, CGoView*) override { return note("up"); }
    bool DoLButtonClick(int, QPoint, CGoView*) override { return note("click"); }
    bool DoLButtonDblClk(int, QPoint, CGoView*) override { return note("dbl"); }
    bool DoRButtonDown(int, QPoint, CGoView*) override { return note("rdown"); }
    bool DoRButtonUp(int, QPoint, CGoView*) override { return note("rup"); }

private:
    bool note(const char* event) {
        seen += std::string(event) + " ";
        return takes.find(std::string(event) + " ") != std::string::npos;
    }
};

TEST_F(ViewTest, MouseEventsGoToTheObjectUnderThePointerAndThenItsAreas) {
    auto* area = new HandlingArea;
    Box* child = new Box(GoRect{100, -100, 150, -150});
    child->SetSelectable(false);
    area->AddChildAtTail(child);
    doc.AddObjectAtTail(area);
    CGoSelection& selection = *view.GetSelection();

    // Not taken: the press selects the area as before, and the click is offered after the release.
    click(QPoint(120, 120));
    EXPECT_EQ(area->seen, "down click ");
    EXPECT_EQ(selection.GetObjects(), std::vector<CGoObject*>{area});
    selection.ClearSelection();

    // A taken press keeps the selection as it was and the release goes to the taker.
    area->takes = "down up ";
    area->seen.clear();
    click(QPoint(120, 120));
    EXPECT_EQ(area->seen, "down up ");
    EXPECT_TRUE(selection.IsEmpty());

    // A right click selects the object and then offers it the release.
    area->takes = "rup ";
    area->seen.clear();
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(120, 120));
    EXPECT_EQ(area->seen, "rdown rup ");
    EXPECT_EQ(selection.GetObjects(), std::vector<CGoObject*>{area});

    area->seen.clear();
    EXPECT_FALSE(view.DoLButtonDblClk(0, QPoint(120, 120), QPoint(120, -120)));
    EXPECT_EQ(area->seen, "dbl ");
    area->takes = "dbl ";
    EXPECT_TRUE(view.DoLButtonDblClk(0, QPoint(120, 120), QPoint(120, -120)));

    // Outside every object nothing is offered.
    area->seen.clear();
    click(QPoint(500, 300));
    EXPECT_EQ(area->seen, "");
}

// A right press on one object released over another: the menu is the pressed object's.
TEST_F(ViewTest, ARightClickReleasedElsewhereGoesToThePressedObject) {
    HandlingArea* areas[2];
    for (int i = 0; i < 2; ++i) {
        areas[i] = new HandlingArea;
        areas[i]->AddChildAtTail(new Box(GoRect{100 + 200 * i, -100, 150 + 200 * i, -150}));
        areas[i]->takes = "rup ";
        doc.AddObjectAtTail(areas[i]);
    }
    QTest::mousePress(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(120, 120));
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(320, 120));
    EXPECT_EQ(areas[0]->seen, "rdown rup ");
    EXPECT_EQ(areas[1]->seen, "");
    EXPECT_EQ(view.GetSelection()->GetObjects(), std::vector<CGoObject*>{areas[0]});
}

TEST_F(ViewTest, ARubberBandSelectsExactlyTheObjectsInsideIt) {
    Box* inside = addBox(100, -100);
    Box* edge = addBox(200, -100);  // its right edge lies on the band's
    addBox(240, -100);             // sticks out on the right
    addBox(100, -20);              // sticks out at the top
    Box* unselectable = addBox(100, -200);
    unselectable->SetSelectable(false);

    drag(QPoint(90, 90), QPoint(250, 260));
    EXPECT_EQ(view.GetSelection()->GetObjects(), (std::vector<CGoObject*>{inside, edge}));
    EXPECT_EQ(view.GetGestureState(), GoGestureNone);
}

// The lasso takes what its outline holds, not what its bounding rectangle holds; the switch is one
// for every view.
TEST_F(ViewTest, LassoModeIsOneSwitchForEveryViewAndSelectsInsideTheOutline) {
    Box* nearCorner = addBox(100, -100, 20, 20);   // inside the triangle's right angle
    addBox(200, -200, 20, 20);                      // inside the bounding box, outside the outline
    RecordingView other;
    CGoView::SetLassoMode(true);
    EXPECT_TRUE(other.IsLassoMode()) << "a view made later takes the switch";
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 90));
    QTest::mouseMove(viewport(), QPoint(250, 90));
    QTest::mouseMove(viewport(), QPoint(90, 250));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 250));
    CGoView::SetLassoMode(false);
    EXPECT_EQ(view.GetSelection()->GetObjects(), (std::vector<CGoObject*>{nearCorner}));
    EXPECT_FALSE(other.IsLassoMode());
}

TEST_F(ViewTest, DraggingMovesTheSelectionByWholeGridSteps) {
    Box* a = addBox(100, -100);
    Box* b = addBox(300, -100);
    Box* fixed = addBox(500, -100);
    fixed->SetDraggable(false);
    view.GetSelection()->SelectObject(a);
    view.GetSelection()->ExtendSelection(b);
    view.GetSelection()->ExtendSelection(fixed);

    // Grabbed 10 units inside a; the pointer goes 23 right and 6 down: a's corner would be at
    // (123, -106), and the nearest grid point is (120, -110).
    drag(QPoint(110, 110), QPoint(133, 116));
    EXPECT_EQ(a->GetTopLeft(), QPoint(120, -110));
    EXPECT_EQ(b->GetTopLeft(), QPoint(320, -110));
    EXPECT_EQ(fixed->GetTopLeft(), QPoint(500, -100));
    EXPECT_EQ(view.geometryUpdates, 1);
    EXPECT_EQ(view.GetSelection()->GetCount(), 3u);
}

// A right drag selects what it grabbed and moves it; its release is no right click.
TEST_F(ViewTest, ARightDragMovesTheGrabbedObjectAndEndsAsADrag) {
    Box* a = addBox(100, -100);
    Box* other = addBox(300, -100);
    view.GetSelection()->SelectObject(other);
    QTest::mousePress(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(110, 110));
    QTest::mouseMove(viewport(), QPoint(120, 112));
    QTest::mouseMove(viewport(), QPoint(133, 116));
    QTest::mouseRelease(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(133, 116));
    EXPECT_EQ(view.GetSelection()->GetObjects(), std::vector<CGoObject*>{a});
    EXPECT_EQ(a->GetTopLeft(), QPoint(120, -110));
    EXPECT_EQ(other->GetTopLeft(), QPoint(300, -100));
    EXPECT_EQ(view.geometryUpdates, 1);
    EXPECT_EQ(view.GetGestureState(), GoGestureNone);
}

// A node: an area of a box with an editable label under it; the area takes its children's clicks.
TEST_F(ViewTest, AClickOnTheLabelOfASelectedNodeEditsItEnterCommitsEscapeCancels) {
    auto* node = new CGoArea;
    node->AddChildAtTail(new Box(GoRect{100, -100, 150, -150}));
    auto* label = new CGoText(QPoint(100, -160), QSize(0, 0), "alpha");
    label->SetEditable(true);
    node->AddChildAtTail(label);
    doc.AddObjectAtTail(node);
    const QPoint onLabel = view.DocToClient(label->GetSpotLocation(GoSpotCenter));

    click(onLabel);
    EXPECT_EQ(view.GetSelection()->GetPrimarySelection(), node);
    EXPECT_FALSE(view.IsEditingTextControl());  // the first click selects the node only
    click(onLabel);
    ASSERT_TRUE(view.IsEditingTextControl());
    QTest::keyClick(&view.canvas(), Qt::Key_End);
    QTest::keyClicks(&view.canvas(), "2");
    QTest::keyClick(&view.canvas(), Qt::Key_Return);
    EXPECT_FALSE(view.IsEditingTextControl());
    EXPECT_EQ(label->GetString(), "alpha2");

    click(onLabel);
    ASSERT_TRUE(view.IsEditingTextControl());
    QTest::keyClicks(&view.canvas(), "zzz");
    QTest::keyClick(&view.canvas(), Qt::Key_Escape);
    EXPECT_FALSE(view.IsEditingTextControl());
    EXPECT_EQ(label->GetString(), "alpha2");
    EXPECT_EQ(view.GetSelection()->GetObjects(), std::vector<CGoObject*>{node});
}

// A port that takes no links ending at it.
class OutputOnlyPort : public CGoPort {
public:
    using CGoPort::CGoPort;
    bool ValidDestinationPort() const override { return false; }
};

std::size_t countLinks(const CGoDocument& doc) {
    std::size_t links = 0;
    for (GoPosition pos = doc.GetFirstObjectPos(); pos;) {
        links += dynamic_cast<CGoLink*>(doc.GetNextObjectAtTop(pos)) != nullptr ? 1 : 0;
    }
    return links;
}

TEST_F(ViewTest, ADragFromAPortMakesALinkOnlyToAValidPort) {
    const auto addPort = [&](CGoPort* port) {
        port->SetUserCreatedLinks(true);
        doc.AddObjectAtTail(port);
        return port;
    };
    CGoPort* source = addPort(new CGoPort(QPoint(100, -100), 10, 10));
    CGoPort* target = addPort(new CGoPort(QPoint(300, -100), 10, 10));
    CGoPort* refusing = addPort(new OutputOnlyPort(QPoint(300, -300), 10, 10));
    const auto clientOf = [&](CGoPort* port) { return view.DocToClient(port->GetSpotLocation(GoSpotCenter)); };

    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(source));
    QTest::mouseMove(viewport(), QPoint(200, 150));
    ASSERT_EQ(view.GetGestureState(), GoGestureNewLinkFromSource);
    ASSERT_NE(view.GetTempLink(), nullptr);
    EXPECT_EQ(view.GetTempLink()->GetFromPort(), source);
    EXPECT_EQ(view.GetTempPort()->GetSpotLocation(GoSpotCenter), QPoint(200, -150));  // it follows the pointer
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, clientOf(target));
    ASSERT_EQ(countLinks(doc), 1u);
    ASSERT_EQ(target->GetNumLinks(), 1u);
    const CGoLink* made = target->GetLinks().front();
    EXPECT_EQ(made->GetFromPort(), source);
    EXPECT_EQ(view.GetTempLink(), nullptr);

    drag(clientOf(source), clientOf(refusing));  // a port that takes no link
    drag(clientOf(source), QPoint(500, 350));     // the background
    drag(clientOf(source), clientOf(source));     // the port itself
    EXPECT_EQ(countLinks(doc), 1u);
    EXPECT_EQ(view.GetGestureState(), GoGestureNone);

    target->SetUserCreatedLinks(false);
    drag(clientOf(target), clientOf(source));  // a port that allows no user links starts none
    EXPECT_EQ(countLinks(doc), 1u);
}

// A link's stroke ends on top of its port, and a wide one covers it: a new link still starts at
// a port that has links and ends at one.
TEST_F(ViewTest, ANewLinkStartsAndEndsAtPortsThatLinksAlreadyCover) {
    const auto addPort = [&](QPoint at) {
        auto* port = new CGoPort(at, 10, 10);
        port->SetUserCreatedLinks(true);
        doc.AddObjectAtTail(port);
        return port;
    };
    CGoPort* source = addPort(QPoint(100, -100));
    CGoPort* target = addPort(QPoint(300, -100));
    CGoPort* other = addPort(QPoint(100, -300));
    CGoPort* elsewhere = addPort(QPoint(300, -300));
    for (const auto& [from, to] : {std::pair{other, target}, std::pair{source, elsewhere}}) {
        auto* link = new CGoLink(from, to);
        link->SetPenWidth(30);
        doc.AddObjectAtTail(link);
        link->AutoStroke();
    }
    const auto clientOf = [&](CGoPort* port) { return view.DocToClient(port->GetSpotLocation(GoSpotCenter)); };
    for (CGoPort* covered : {source, target}) {
        ASSERT_NE(dynamic_cast<CGoLink*>(view.DoPickInDocument(covered->GetSpotLocation(GoSpotCenter), false)), nullptr)
            << "a link lies over the port";
    }

    drag(clientOf(source), clientOf(target));
    ASSERT_EQ(countLinks(doc), 3u);
    ASSERT_EQ(target->GetNumLinks(), 2u);
    EXPECT_EQ(target->GetLinks().back()->GetFromPort(), source);
    EXPECT_EQ(view.GetGestureState(), GoGestureNone);
}

// The frame that marks a valid port while a new link is drawn reaches a few pixels beyond the port:
// a release anywhere in it takes the port, at every scale; beyond it nothing is made.
TEST_F(ViewTest, ANewLinkReleasedInTheFrameOfAValidPortEndsThere) {
    struct Row {
        int scale;
        int pixelsOutside;  // from the port's right edge, in client pixels
        bool made;
    } rows[] = {
        {100, 2, true},   // inside the three-pixel frame
        {200, 2, true},   // the frame keeps its pixels when zoomed in
        {100, 6, false},  // beyond it
    };
    for (const Row& row : rows) {
        CGoDocument rowDoc;
        rowDoc.SetDocumentSize(QSize(2000, 1500));
        view.SetDocument(&rowDoc);
        view.SetScale(row.scale);
        // Both near the middle of the view, which a change of scale keeps in place.
        auto* source = new CGoPort(QPoint(250, -200), 10, 10);
        source->SetUserCreatedLinks(true);
        rowDoc.AddObjectAtTail(source);
        auto* target = new CGoPort(QPoint(330, -200), 10, 10);
        rowDoc.AddObjectAtTail(target);
        const QPoint start = view.DocToClient(source->GetSpotLocation(GoSpotCenter));
        const QRect shown = view.DocToClient(target->GetBoundingRect());
        drag(start, QPoint(shown.right() + row.pixelsOutside, shown.center().y()));
        EXPECT_EQ(target->GetNumLinks(), row.made ? 1u : 0u) << row.scale << " " << row.pixelsOutside;
        view.SetDocument(&doc);
    }
}

TEST_F(ViewTest, DeletingTheStartPortEndsTheNewLinkGesture) {
    auto* port = new CGoPort(QPoint(100, -100), 10, 10);
    port->SetUserCreatedLinks(true);
    doc.AddObjectAtTail(port);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(105, 105));
    QTest::mouseMove(viewport(), QPoint(200, 200));
    ASSERT_EQ(view.GetGestureState(), GoGestureNewLinkFromSource);
    doc.DeleteObject(port);
    EXPECT_EQ(view.GetGestureState(), GoGestureNone);
    EXPECT_EQ(doc.GetNumObjects(), 0u);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(doc.GetNumObjects(), 0u);
}

TEST_F(ViewTest, AnObjectDeletedDuringADragEndsItsPartInTheGesture) {
    Box* a = addBox(100, -100);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 110));
    ASSERT_EQ(view.GetDragObject(), a);
    doc.DeleteObject(a);
    EXPECT_EQ(view.GetDragObject(), nullptr);
    QTest::mouseMove(viewport(), QPoint(200, 200));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(view.GetGestureState(), GoGestureNone);
}

TEST_F(ViewTest, SnapAndNearestGridPointFollowTheOrigin) {
    view.SetGridOrigin(QPoint(5, -5));
    view.SetGridSize(QSize(20, 25));
    EXPECT_EQ(view.FindNearestGridPoint(QPoint(14, -17)), QPoint(5, -5));
    EXPECT_EQ(view.FindNearestGridPoint(QPoint(15, -18)), QPoint(25, -30));
    EXPECT_EQ(view.FindNearestGridPoint(QPoint(-6, 9)), QPoint(-15, 20));
    Box* box = addBox(33, -41);
    view.SnapObject(box);
    EXPECT_EQ(box->GetTopLeft(), QPoint(25, -30));
}

TEST_F(ViewTest, AutoScrollAndScrollToObjectBringFarPartsIntoView) {
    EXPECT_FALSE(view.AutoScroll(QPoint(300, 200)));
    EXPECT_TRUE(view.AutoScroll(QPoint(595, 200)));
    EXPECT_GT(view.canvas().horizontalScrollBar()->value(), 0);

    Box* far = addBox(1800, -1300);
    view.ScrollToObject(far);
    const GoRect shown = view.GetClientRectLP();
    EXPECT_LE(shown.left, 1800);
    EXPECT_GE(shown.right, 1850);
    EXPECT_GE(shown.top, -1300);
    EXPECT_LE(shown.bottom, -1350);
}

TEST_F(ViewTest, TheBirdsEyeViewShowsEverythingAndAClickReturnsThere) {
    addBox(0, 0, 1800, 1200);
    view.SetScale(150);
    view.DoBirdsEyeView(true);
    EXPECT_TRUE(view.IsBirdsEyeView());
    EXPECT_EQ(view.GetScale(), view.GetScaleToFit(6));
    click(QPoint(100, 100));
    EXPECT_FALSE(view.IsBirdsEyeView());
    EXPECT_EQ(view.GetScale(), 150);
    EXPECT_TRUE(view.GetSelection()->IsEmpty());  // the click chose a place, not an object
}

// Twenty boxes in four rows; the image starts at their extent's top-left corner.
TEST_F(ViewTest, AnExportedImageHasEachObjectAtItsPixels) {
    std::vector<Box*> boxes;
    for (int i = 0; i < 20; ++i) {
        boxes.push_back(addBox(40 + (i % 5) * 70, -30 - (i / 5) * 60, 40, 30));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("diagram.png");
    ASSERT_TRUE(view.ExportImage(path, 100));
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(5 * 70 - 30, 4 * 60 - 30));
    for (Box* box : boxes) {
        const GoRect r = box->GetBoundingRect();
        const int x = r.left - 40;
        const int y = -30 - r.top;
        SCOPED_TRACE(x * 1000 + y);
        EXPECT_EQ(image.pixelColor(x + 1, y + 1), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(x + 38, y + 28), QColor(Qt::black));
        if (x > 0) {
            EXPECT_EQ(image.pixelColor(x - 2, y + 10), QColor(Qt::white));
        }
        if (y + 32 < image.height()) {
            EXPECT_EQ(image.pixelColor(x + 10, y + 32), QColor(Qt::white));
        }
    }
    EXPECT_FALSE(view.ExportImage(dir.filePath("diagram.tiff")));  // not a format the export writes
}

// A tip longer than the width wraps inside it, its lines kept; a short or rich tip is left alone.
TEST(ViewToolTips, ALongTipWrapsAtTheMaximumWidth) {
    CGoView tips;
    const QString longLine = QString("word ").repeated(80) + "a<b";
    EXPECT_EQ(tips.FitToolTip(longLine), longLine) << "no limit set";
    tips.SetToolTipMaxWidth(500);
    EXPECT_EQ(tips.FitToolTip("short\ntip"), "short\ntip");
    EXPECT_EQ(tips.FitToolTip("<b>rich</b> " + longLine), "<b>rich</b> " + longLine);
    const QString fitted = tips.FitToolTip("first line\n" + longLine);
    EXPECT_TRUE(fitted.startsWith("<table width=\"500\"")) << fitted.toStdString();
    EXPECT_TRUE(fitted.contains("first line<br>word")) << "line breaks kept";
    EXPECT_TRUE(fitted.contains("a&lt;b")) << "the text is escaped";

    // As the user sees it: the tip's label is no wider than the limit and its margins.
    auto* shown = new QWidget;
    shown->resize(200, 100);
    shown->show();
    QToolTip::showText(shown->mapToGlobal(QPoint(10, 10)), fitted, shown);
    QWidget* label = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            label = top;
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), 500 + 2 * (label->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth) + 4));
    EXPECT_GT(label->height(), 2 * QFontMetrics(QToolTip::font()).height()) << "wrapped over several lines";
    if (const char* folder = std::getenv("QUILLON_SCREENSHOT_FOLDER")) {
        label->grab().save(QString::fromUtf8(folder) + "/tooltip-wrapped.png", "PNG");
    }
    QToolTip::hideText();
    delete shown;
}

TEST_F(ViewTest, DropsTooltipsAndKeysReachTheViewsHooks) {
    DropView dropView;
    dropView.canvas().resize(300, 200);
    dropView.canvas().show();
    dropView.SetDocument(&doc);
    dropView.canvas().horizontalScrollBar()->setValue(0);
    dropView.canvas().verticalScrollBar()->setValue(0);
    QWidget* target = dropView.canvas().viewport();

    QMimeData text;
    text.setText("component");
    QMimeData nothing;
    QDragEnterEvent refused(QPoint(30, 40), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(dropView.dropped, std::vector<QString>{"component at 30,-40"});

    addBox(100, -100);
    QHelpEvent over(QEvent::ToolTip, QPoint(120, 120), target->mapToGlobal(QPoint(120, 120)));
    QApplication::sendEvent(target, &over);
    EXPECT_EQ(QToolTip::text(), "an object");
    QToolTip::hideText();

    // Escape ends a rubber band that is being drawn; the hook hears every key with its modifiers.
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    QTest::mouseMove(target, QPoint(280, 180));
    ASSERT_EQ(dropView.GetGestureState(), GoGestureRubberBand);
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(dropView.GetGestureState(), GoGestureNone);
    QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(dropView.keys, (std::vector<int>{Qt::Key_Escape * 100 + 10, Qt::Key_Shift * 100 + 10 + GoMouseShift,
                                               Qt::Key_Right * 100 + 10 + GoMouseShift}));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(280, 180));
}

TEST(ViewLifetime, AViewOutlivingItsWidgetsParentIsDestroyedCleanly) {
    CGoDocument doc;
    auto parent = std::make_unique<QWidget>();
    auto view = std::make_unique<CGoView>(parent.get());
    view->SetDocument(&doc);
    parent.reset();  // takes the view's widget with it
    view.reset();
    auto second = std::make_unique<CGoView>();
    second->SetDocument(&doc);  // the document forgot the first view
    EXPECT_EQ(doc.GetViews().size(), 1u);
}

int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const std::string pdf = file.readAll().toStdString();
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST_F(ViewTest, PrintingLaysTheDiagramOverAsManyPagesAsItNeeds) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFileName(dir.filePath("one.pdf"));
    addBox(0, 0, 300, 300);  // three inches square at 100 %
    EXPECT_EQ(view.PageCount(printer), 1);
    view.Print(printer);
    EXPECT_EQ(pdfPages(dir.filePath("one.pdf")), 1);

    addBox(1500, -2000, 100, 100);  // 16 by 21 inches: 3 pages across, 2 down on A4
    printer.setOutputFileName(dir.filePath("six.pdf"));
    EXPECT_EQ(view.PageCount(printer), 6);
    view.Print(printer);
    EXPECT_EQ(pdfPages(dir.filePath("six.pdf")), 6);

    view.SetScale(50);  // the same at half the size
    EXPECT_EQ(view.PageCount(printer), 2);
}

}  // namespace
