// Tests of ports: where links attach and leave, the list of a port's links, and what becomes of the
// links when a port leaves its document or is destroyed.
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsTextItem>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "diagram/GoView.h"

namespace {

// A link that counts the living links of its class, so that a test sees which ones were deleted.
class CountedLink : public CGoLink {
public:
    static inline int alive = 0;

    CountedLink(CGoPort* from, CGoPort* to) : CGoLink(from, to) { ++alive; }
    ~CountedLink() override { --alive; }
};

// The same for links with labels.
class CountedLabeledLink : public CGoLabeledLink {
public:
    static inline int alive = 0;

    CountedLabeledLink(CGoPort* from, CGoPort* to) : CGoLabeledLink(from, to) { ++alive; }
    ~CountedLabeledLink() override { --alive; }
};

// A node that counts the living nodes of its class and those told, before they went, that they left
// their document.
class CountedNode : public CGoArea {
public:
    static inline int alive = 0;
    static inline int leftFirst = 0;

    CountedNode() { ++alive; }
    ~CountedNode() override {
        --alive;
        if (m_heardLeaving) {
            ++leftFirst;
        }
    }

protected:
    void SetDocument(CGoDocument* document) override {
        CGoArea::SetDocument(document);
        m_heardLeaving = document == nullptr;
    }

private:
    bool m_heardLeaving = false;
};

// Two areas with a port each, joined by a counted link; all three in one document.
class GoPortLinks : public testing::Test {
protected:
    void SetUp() override {
        CountedLink::alive = 0;
        left = new CGoArea();
        right = new CGoArea();
        out = new CGoPort(QPoint(100, 50), 10, 10);
        in = new CGoPort(QPoint(300, 50), 10, 10);
        left->AddChildAtTail(new CGoObject(GoRect{0, 100, 100, 0}));
        left->AddChildAtTail(out);
        right->AddChildAtTail(new CGoObject(GoRect{310, 100, 410, 0}));
        right->AddChildAtTail(in);
        link = new CountedLink(out, in);
        doc.AddObjectAtTail(left);
        doc.AddObjectAtTail(right);
        doc.AddObjectAtTail(link);
    }

    CGoDocument doc;
    CGoArea* left = nullptr;
    CGoArea* right = nullptr;
    CGoPort* out = nullptr;
    CGoPort* in = nullptr;
    CGoLink* link = nullptr;
};

}  // namespace

TEST(GoPortGeometry, LinkPointIsTheSideTheDirectionFaces) {
    struct Case {
        const char* why;
        int direction;
        QPoint point;
    };
    const Case cases[] = {
        {"0 leaves to the right: right middle", 0, QPoint(110, 45)},
        {"90 leaves upwards (y up): top middle", 90, QPoint(105, 50)},
        {"180 leaves to the left: left middle", 180, QPoint(100, 45)},
        {"270 leaves downwards: bottom middle", 270, QPoint(105, 40)},
        {"no direction of the four: the centre", 45, QPoint(105, 45)},
    };
    for (const Case& c : cases) {
        CGoPort port(QPoint(100, 50), 10, 10);
        port.SetLinkDir(c.direction);
        EXPECT_EQ(port.GetFromLinkDir(), c.direction) << c.why;
        EXPECT_EQ(port.GetToLinkDir(), c.direction) << c.why;
        EXPECT_EQ(port.GetFromLinkPoint(), c.point) << c.why;
        EXPECT_EQ(port.GetToLinkPoint(), c.point) << c.why;
    }
}

TEST(GoPortGeometry, DirectionFollowsThePlaceUnlessSet) {
    CGoPort loose(QPoint(0, 0), 4, 4);
    EXPECT_EQ(loose.GetLinkDir(), CGoPort::AutomaticDirection);
    EXPECT_EQ(loose.GetFromLinkDir(), 0) << "a loose port sends links to the right";
    EXPECT_EQ(loose.GetToLinkDir(), 180) << "and takes them in from the left";

    CGoArea node;
    node.AddChildAtTail(new CGoObject(GoRect{0, 100, 100, 0}));
    auto* input = new CGoPort(QPoint(-10, 55), 10, 10);
    auto* output = new CGoPort(QPoint(100, 55), 10, 10);
    node.AddChildAtTail(input);
    node.AddChildAtTail(output);
    for (int dir : {input->GetFromLinkDir(), input->GetToLinkDir()}) {
        EXPECT_EQ(dir, 180) << "left of the area's centre";
    }
    for (int dir : {output->GetFromLinkDir(), output->GetToLinkDir()}) {
        EXPECT_EQ(dir, 0) << "right of the area's centre";
    }
    EXPECT_EQ(input->GetToLinkPoint(), QPoint(-10, 50));
    EXPECT_EQ(output->GetFromLinkPoint(), QPoint(110, 50));

    output->SetLinkDir(270);
    EXPECT_EQ(output->GetFromLinkDir(), 270) << "a set direction wins over the place";
}

// A link's ends follow its ports however the ports come to stand somewhere else: by a move of
// their own, of their area or of the area that holds it, by an area's fitting around its children,
// by a change of area, as a copy, or inside a batch. After each change the link's stroke is the one
// a stroke from the ports' rectangles makes (the debug build also checks each port's kept place at
// every read).
TEST(GoPortPlaces, ALinkEndsWhereItsPortsStandAfterEveryKindOfMove) {
    struct Diagram {
        CGoDocument doc;
        CGoArea* outer = new CGoArea();
        CGoArea* left = new CGoArea();
        CGoArea* right = new CGoArea();
        CGoPort* out = new CGoPort(QPoint(100, 50), 10, 10);
        CGoPort* in = new CGoPort(QPoint(300, 50), 10, 10);
        CGoLink* link = nullptr;

        Diagram() {
            out->SetLinkDir(0);
            in->SetLinkDir(180);
            left->AddChildAtTail(new CGoObject(GoRect{0, 100, 100, 0}));
            left->AddChildAtTail(out);
            outer->AddChildAtTail(left);
            right->AddChildAtTail(new CGoObject(GoRect{310, 100, 410, 0}));
            right->AddChildAtTail(in);
            link = new CGoLink(out, in);
            doc.AddObjectAtTail(outer);
            doc.AddObjectAtTail(right);
            doc.AddObjectAtTail(link);
            link->AutoStroke();
        }
    };
    struct Case {
        const char* why;
        void (*change)(Diagram&);
    };
    const Case cases[] = {
        {"the port moves by itself", [](Diagram& d) { d.out->SetLocation(QPoint(90, 70)); }},
        {"its area moves", [](Diagram& d) { d.left->SetLocation(QPoint(-40, 300)); }},
        {"the area that holds its area moves", [](Diagram& d) { d.outer->SetLocation(QPoint(500, -200)); }},
        {"its area is given another place and size",
         [](Diagram& d) { d.left->SetBoundingRect(GoRect{20, 80, 60, 40}); }},
        {"its area grows around a new child, then moves",
         [](Diagram& d) {
             d.left->AddChildAtTail(new CGoObject(GoRect{-60, 200, -20, 150}));
             d.left->SetLocation(QPoint(0, 0));
         }},
        {"it changes area (its link goes with the document it leaves), and the new one moves",
         [](Diagram& d) {
             d.left->RemoveChild(d.out);
             d.right->AddChildAtTail(d.out);
             d.link = new CGoLink(d.out, d.in);
             d.doc.AddObjectAtTail(d.link);
             d.right->SetLocation(QPoint(-300, -300));
         }},
        {"both ends' areas move inside a batch",
         [](Diagram& d) {
             CGoLinkStrokeBatch batch;
             d.outer->SetLocation(QPoint(30, 30));
             d.right->SetLocation(QPoint(-100, 400));
             d.left->SetLocation(QPoint(70, 10));
         }},
        {"both ends' areas move in turn inside a batch, the link stroked once both have moved",
         [](Diagram& d) {
             CGoLinkStrokeBatch batch;
             d.right->SetLocation(QPoint(-100, 400));
             CGoLinkStrokeBatch::StrokeBothEndsMoved();
             d.outer->SetLocation(QPoint(30, 30));
             CGoLinkStrokeBatch::StrokeBothEndsMoved();
             const std::vector<QPoint> both = d.link->GetPoints();
             d.link->AutoStroke();
             EXPECT_EQ(d.link->GetPoints(), both) << "stroked when its second end moved";
             d.left->SetLocation(QPoint(70, 10));
             CGoLinkStrokeBatch::StrokeBothEndsMoved();
         }},
        {"a copy of its area, the link moved onto the copy's port, moves",
         [](Diagram& d) {
             auto* copy = static_cast<CGoArea*>(d.left->Copy());
             d.doc.AddObjectAtTail(copy);
             GoPosition pos = copy->GetFirstChildPos();
             copy->GetNextChild(pos);
             d.out = static_cast<CGoPort*>(copy->GetNextChild(pos));
             d.link->SetFromPort(d.out);
             copy->SetLocation(QPoint(-200, 0));
         }},
    };
    for (const Case& c : cases) {
        Diagram d;
        c.change(d);
        const std::vector<QPoint> made = d.link->GetPoints();
        ASSERT_FALSE(made.empty()) << c.why;
        EXPECT_EQ(made.front(), d.out->GetSpotLocation(GoSpotRightMiddle)) << c.why;
        EXPECT_EQ(made.back(), d.in->GetSpotLocation(GoSpotLeftMiddle)) << c.why;
        d.link->AutoStroke();
        EXPECT_EQ(d.link->GetPoints(), made) << c.why << ": the move's own stroke is a fresh one";
    }
}

TEST(GoPortFlags, UserLinksDecideTheSourceAndAnyPortIsADestination) {
    CGoPort port;
    EXPECT_FALSE(port.GetUserCreatedLinks());
    EXPECT_FALSE(port.ValidSourcePort());
    EXPECT_TRUE(port.ValidDestinationPort());
    port.SetUserCreatedLinks(true);
    EXPECT_TRUE(port.ValidSourcePort());
}

TEST(GoPortCopy, CopiesSettingsButNoLinks) {
    CGoPort from(QPoint(0, 0), 5, 5);
    CGoPort to(QPoint(50, 0), 5, 5);
    CGoLink link(&from, &to);
    from.SetLinkDir(90);
    from.SetMinXOffset(25);
    from.SetUserCreatedLinks(true);
    ASSERT_TRUE(from.SetResource("PassPort", QSize(8, 12), 834, "PNG")) << "a port is an image";

    std::unique_ptr<CGoObject> copied(from.Copy());
    auto* copy = dynamic_cast<CGoPort*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBoundingRect(), from.GetBoundingRect());
    EXPECT_EQ(copy->ResourceName(), "PassPort");
    EXPECT_EQ(copy->GetLinkDir(), 90);
    EXPECT_EQ(copy->GetMinXOffset(), 25);
    EXPECT_TRUE(copy->GetUserCreatedLinks());
    EXPECT_EQ(copy->GetNumLinks(), 0u);
    EXPECT_EQ(link.GetFromPort(), &from);
}

TEST(GoPortList, ConnectingListsALinkAndTheListCanBeReordered) {
    CGoPort a, b, c;
    CGoLink first(&a, &b);
    CGoLink second(&a, &c);
    CGoLink third(&a, &b);
    EXPECT_EQ(a.GetLinks(), (std::vector<CGoLink*>{&first, &second, &third})) << "in the order connected";
    EXPECT_EQ(b.GetLinks(), (std::vector<CGoLink*>{&first, &third}));

    EXPECT_FALSE(c.AddLink(&first)) << "first does not end at c";
    EXPECT_FALSE(c.AddLink(nullptr));
    EXPECT_TRUE(a.AddLink(&first)) << "listing it again changes nothing";
    EXPECT_EQ(a.GetNumLinks(), 3u);

    // A caller reorders the list by taking every link off and giving them back in its own order;
    // the links keep their ends all the while.
    for (CGoLink* link : {&first, &second, &third}) {
        a.RemoveLink(link);
    }
    EXPECT_EQ(a.GetNumLinks(), 0u);
    EXPECT_EQ(first.GetFromPort(), &a);
    for (CGoLink* link : {&third, &first, &second}) {
        EXPECT_TRUE(a.AddLink(link));
    }
    EXPECT_EQ(a.GetLinks(), (std::vector<CGoLink*>{&third, &first, &second}));

    // Moving a link's from end to another port: off the old list, a new end, onto the new list.
    a.RemoveLink(&second);
    second.SetFromPort(&b);
    EXPECT_TRUE(b.AddLink(&second));
    EXPECT_EQ(b.GetLinks(), (std::vector<CGoLink*>{&first, &third, &second}));
    EXPECT_EQ(a.GetLinks(), (std::vector<CGoLink*>{&third, &first}));

    second.SetToPort(&b);  // both ends at b: listed once, and off c's list
    EXPECT_EQ(b.GetNumLinks(), 3u);
    EXPECT_EQ(c.GetNumLinks(), 0u);
    second.SetFromPort(nullptr);
    EXPECT_EQ(b.GetNumLinks(), 3u) << "still its to end";
    second.SetToPort(nullptr);
    EXPECT_EQ(b.GetNumLinks(), 2u);
}

TEST(GoPortList, ALinkOffTheListStillFollowsAndLeavesWithItsPort) {
    auto from = std::make_unique<CGoPort>(QPoint(0, 10), 10, 10);
    CGoPort to(QPoint(100, 10), 10, 10);
    CGoLink link(from.get(), &to);
    from->RemoveLink(&link);
    from->SetLocation(QPoint(0, 50));
    EXPECT_EQ(link.GetPoint(0), QPoint(10, 45)) << "stroked again, listed or not";
    from.reset();
    EXPECT_EQ(link.GetFromPort(), nullptr) << "and its end goes with the destroyed port";
}

TEST(GoPortList, DestroyingEitherSideLeavesNoPointerBehind) {
    auto from = std::make_unique<CGoPort>();
    CGoPort to;
    {
        CGoLink link(from.get(), &to);
        EXPECT_EQ(to.GetNumLinks(), 1u);
    }
    EXPECT_EQ(from->GetNumLinks(), 0u) << "a destroyed link leaves its ports' lists";
    EXPECT_EQ(to.GetNumLinks(), 0u);

    CGoLink loose(from.get(), &to);  // in no document
    from.reset();
    EXPECT_EQ(loose.GetFromPort(), nullptr) << "a destroyed port takes its end of a loose link";
    EXPECT_EQ(loose.GetToPort(), &to);
    EXPECT_EQ(to.GetLinks(), std::vector<CGoLink*>{&loose});
}

TEST_F(GoPortLinks, DeletingANodeDeletesItsLinksFromTheDocument) {
    doc.DeleteObject(left);
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_EQ(in->GetNumLinks(), 0u);
    EXPECT_EQ(doc.GetNumObjects(), 1u) << "only the right node is left";
}

TEST_F(GoPortLinks, RemovingANodeDeletesItsLinksButGivesTheNodeBack) {
    ASSERT_TRUE(doc.RemoveObject(right));
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_EQ(out->GetNumLinks(), 0u);
    EXPECT_EQ(in->GetNumLinks(), 0u);
    EXPECT_EQ(in->GetParent(), right);
    delete right;
}

TEST_F(GoPortLinks, DeletingAPortOrALinkDirectlyKeepsTheListsTrue) {
    delete in;  // not through the document: the port's destructor
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_EQ(out->GetNumLinks(), 0u);
    EXPECT_EQ(right->GetNumChildren(), 1u);

    auto* again = new CountedLink(out, out);
    doc.AddObjectAtTail(again);
    doc.DeleteObject(again);
    EXPECT_EQ(out->GetNumLinks(), 0u);
}

TEST_F(GoPortLinks, TheDocumentGoesWithItsLinksInAnyOrder) {
    doc.SendObjectToBack(link);  // the link is deleted first, then the nodes
    doc.DeleteContents();
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_EQ(doc.GetNumObjects(), 0u);

    // And the other way round, when the document itself goes: the node first, then its link.
    auto document = std::make_unique<CGoDocument>();
    auto* a = new CGoPort(QPoint(0, 0), 5, 5);
    auto* b = new CGoPort(QPoint(50, 0), 5, 5);
    auto* area = new CGoArea();
    area->AddChildAtTail(a);
    document->AddObjectAtTail(area);
    document->AddObjectAtTail(b);
    document->AddObjectAtTail(new CountedLink(a, b));
    document.reset();
    EXPECT_EQ(CountedLink::alive, 0);
}

// A document that goes takes every item of its scene with it, each once: the nodes with their ports
// and the links between them, whether the links stand before or after their nodes and whether the
// scene was painted (which puts its items in stacking order), an item that is no object of the
// document, a text being edited, and the selection of a view that still shows it. Each node goes
// from within the document, its own destructor letting go of what it holds: no walk over the
// diagram tells it first (in a large diagram that walk read every item once more, from memory). The
// view is left showing nothing.
TEST(GoDocumentGoing, TakesEveryItemOfItsSceneOnce) {
    struct Case {
        const char* what;
        bool linksFirst;
        bool painted;
    };
    const Case cases[] = {
        {"links after their nodes, never painted", false, false},
        {"links before their nodes, never painted", true, false},
        {"links after their nodes, painted", false, true},
        {"links before their nodes, painted", true, true},
    };
    constexpr int kNodes = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedNode::alive = 0;
        CountedNode::leftFirst = 0;
        CountedLink::alive = 0;
        auto doc = std::make_unique<CGoDocument>();
        doc->SetDocumentSize(QSize(700, 200));
        CGoView view;
        view.SetDocument(doc.get());
        std::vector<CGoPort*> ports;
        std::vector<CGoObject*> nodes;
        for (int i = 0; i < kNodes; ++i) {
            auto* node = new CountedNode();
            node->AddChildAtTail(new CGoObject(GoRect{100 * i, 100, 100 * i + 50, 50}));
            ports.push_back(new CGoPort(QPoint(100 * i + 50, 80), 10, 10));
            node->AddChildAtTail(ports.back());
            doc->AddObjectAtTail(node);
            nodes.push_back(node);
        }
        std::vector<CGoObject*> links;
        for (int i = 0; i + 1 < kNodes; ++i) {
            links.push_back(new CountedLink(ports[i], ports[i + 1]));
            if (c.linksFirst) {
                doc->AddObjectAtHead(links.back());
            } else {
                doc->AddObjectAtTail(links.back());
            }
        }
        links.push_back(new CountedLink(ports[0], ports[kNodes - 1]));
        doc->InsertObjectAfter(GoPosition(nodes[2]), links.back());
        auto* label = new CGoText(QPoint(100, 40), QSize(0, 0), QStringLiteral("label"), CGoText::DefaultFaceName(),
                                  12, 400, false, false, GoSpotTopLeft, false, true);
        static_cast<CGoArea*>(nodes[1])->AddChildAtTail(label);
        label->DoStartEdit(nullptr, QPoint(-1000, -1000));
        ASSERT_TRUE(label->IsEditing());
        QPointer<QGraphicsTextItem> stranger = new QGraphicsTextItem(QStringLiteral("no object"));
        doc->scene().addItem(stranger);
        CGoSelection& selection = *view.GetSelection();
        selection.SelectObject(nodes[0]);
        selection.ExtendSelection(links[1]);
        selection.ExtendSelection(nodes[kNodes - 1]);
        if (c.painted) {
            QImage image(700, 200, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            doc->scene().render(&painter);
        }
        ASSERT_EQ(CountedLink::alive, kNodes);

        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the text's editor
        EXPECT_EQ(CountedNode::alive, 0);
        EXPECT_EQ(CountedLink::alive, 0);
        EXPECT_EQ(CountedNode::leftFirst, 0);
        EXPECT_TRUE(stranger.isNull());
        EXPECT_EQ(view.GetDocument(), nullptr);
        EXPECT_TRUE(selection.IsEmpty());
    }
}

// A closing document's ports let go of their links, whatever order the scene deletes them in; the
// walk that asks ahead for what the scene deletes next follows the document's order, its reverse
// (a painted scene) or neither (objects moved after they were added), and reads only objects that
// are still there. Links with labels and nodes with texts go each once; a link outside the document
// keeps only its ends outside it, whichever of its ports went.
TEST(GoDocumentGoing, PortsLetGoOfTheirLinksWhateverOrderTheSceneTakes) {
    struct Case {
        const char* what;
        bool painted;
        bool moved;
    };
    const Case cases[] = {
        {"in the document's order", false, false},
        {"painted: in reverse", true, false},
        {"moved after they were added: neither", false, true},
        {"moved and painted", true, true},
    };
    constexpr int kNodes = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedNode::alive = 0;
        CountedLabeledLink::alive = 0;
        auto doc = std::make_unique<CGoDocument>();
        doc->SetDocumentSize(QSize(1000, 200));
        std::vector<CGoObject*> nodes;
        std::vector<CGoPort*> ins;
        std::vector<CGoPort*> outs;
        for (int i = 0; i < kNodes; ++i) {
            auto* node = new CountedNode();
            node->AddChildAtTail(new CGoText(QPoint(100 * i, 100), QSize(0, 0), QStringLiteral("node"),
                                             CGoText::DefaultFaceName(), 10, 400, false, false, GoSpotTopLeft,
                                             false, false));
            ins.push_back(new CGoPort(QPoint(100 * i, 60), 10, 10));
            outs.push_back(new CGoPort(QPoint(100 * i + 50, 60), 10, 10));
            node->AddChildAtTail(ins.back());
            node->AddChildAtTail(outs.back());
            doc->AddObjectAtTail(node);
            nodes.push_back(node);
        }
        for (int i = 0; i + 1 < kNodes; ++i) {
            auto* link = new CountedLabeledLink(outs[i], ins[i + 1]);
            link->AddLabel(link->CreateLabel(QStringLiteral("count"), 0));
            doc->AddObjectAtTail(link);
        }
        // Outside the document: a port, a link from it into the document, and a link between two
        // ports of the document; the port holding the first also holds a link of the document.
        auto outside = std::make_unique<CGoPort>(QPoint(0, -100), 10, 10);
        CGoLink into(outside.get(), ins[3]);
        CGoLink across(outs[5], ins[7]);
        if (c.moved) {
            doc->MoveObjectAfter(GoPosition(), nodes[6]);
            doc->BringObjectToFront(nodes[1]);
            doc->MoveObjectAfter(GoPosition(nodes[4]), nodes[0]);
        }
        if (c.painted) {
            QImage image(1000, 200, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            doc->scene().render(&painter);
        }
        ASSERT_EQ(CountedLabeledLink::alive, kNodes - 1);

        doc.reset();
        EXPECT_EQ(CountedNode::alive, 0);
        EXPECT_EQ(CountedLabeledLink::alive, 0);
        EXPECT_EQ(into.GetFromPort(), outside.get());
        EXPECT_EQ(into.GetToPort(), nullptr);
        EXPECT_EQ(outside->GetLinks(), std::vector<CGoLink*>{&into});
        EXPECT_EQ(across.GetFromPort(), nullptr);
        EXPECT_EQ(across.GetToPort(), nullptr);
    }
}

TEST_F(GoPortLinks, DeletingASelectedNodeWithItsSelectedLinkDeletesEachOnce) {
    CGoView view;
    view.SetDocument(&doc);
    CGoSelection& selection = *view.GetSelection();
    selection.SelectObject(left);
    selection.ExtendSelection(link);
    selection.DeleteObjects();  // the node takes the link with it, and the selection forgets it
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(doc.GetNumObjects(), 1u);
    EXPECT_EQ(in->GetNumLinks(), 0u);
}

// Inside a batch the link keeps its stroke while both its nodes move; when the outermost batch ends
// it is stroked once, exactly as a stroke from the places the nodes ended at.
TEST_F(GoPortLinks, ABatchStrokesTheLinkOnceWhenItEndsFromWhereItsPortsAre) {
    link->AutoStroke();
    const std::vector<QPoint> before = link->GetPoints();
    {
        CGoLinkStrokeBatch outer;
        {
            CGoLinkStrokeBatch inner;
            left->SetLocation(QPoint(0, 300));
        }
        EXPECT_EQ(link->GetPoints(), before) << "an inner batch that ends strokes nothing";
        right->SetLocation(QPoint(350, 250));
        EXPECT_EQ(link->GetPoints(), before);
    }
    const std::vector<QPoint> batched = link->GetPoints();
    EXPECT_NE(batched, before);
    link->AutoStroke();
    EXPECT_EQ(batched, link->GetPoints());

    left->SetLocation(QPoint(0, 0));
    EXPECT_NE(link->GetPoints(), batched) << "without a batch a move strokes at once";
}

// Asked for them, a batch strokes at once the links both of whose ends moved, and only those; one
// an end of which moves again is stroked again when the batch ends, from where its ports then are.
TEST_F(GoPortLinks, ABatchStrokesALinkBothOfWhoseEndsMovedWhenAskedAndAgainIfAnEndMovesOn) {
    link->AutoStroke();
    const std::vector<QPoint> before = link->GetPoints();
    std::vector<QPoint> both;
    {
        CGoLinkStrokeBatch batch;
        left->SetLocation(QPoint(0, 300));
        CGoLinkStrokeBatch::StrokeBothEndsMoved();
        EXPECT_EQ(link->GetPoints(), before) << "one end moved: the link waits";
        right->SetLocation(QPoint(350, 250));
        CGoLinkStrokeBatch::StrokeBothEndsMoved();
        both = link->GetPoints();
        EXPECT_NE(both, before) << "both ends moved: stroked at once";
        link->AutoStroke();
        EXPECT_EQ(link->GetPoints(), both);
        left->SetLocation(QPoint(0, 100));
        EXPECT_EQ(link->GetPoints(), both) << "an end moved on: the link waits for the batch's end";
    }
    const std::vector<QPoint> after = link->GetPoints();
    EXPECT_NE(after, both);
    link->AutoStroke();
    EXPECT_EQ(link->GetPoints(), after) << "stroked again from where its ports stand";
    {
        CGoLinkStrokeBatch batch;
        left->SetLocation(QPoint(0, 0));
        right->SetLocation(QPoint(300, 0));
        doc.DeleteObject(link);
        CGoLinkStrokeBatch::StrokeBothEndsMoved();
        EXPECT_EQ(CountedLink::alive, 0) << "a link deleted once both ends moved is not stroked";
    }
}

TEST_F(GoPortLinks, ALinkDeletedInsideABatchIsNotStrokedWhenItEnds) {
    {
        CGoLinkStrokeBatch batch;
        left->SetLocation(QPoint(0, 300));
        doc.DeleteObject(link);
        EXPECT_EQ(CountedLink::alive, 0);
    }
    EXPECT_EQ(out->GetNumLinks(), 0u);
}
