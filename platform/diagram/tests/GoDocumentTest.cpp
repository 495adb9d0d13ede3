// Tests of a document's object order: the list operations, the walks over it, the scene's stacking
// that must follow it, and who owns an object at each step.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QGraphicsItem>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoObject.h"
#include "diagram/GoPort.h"

namespace {

// Counts the living NamedObject and NamedArea instances, raised in their constructors and lowered
// in their destructors. It is shared by the tests and not reset between them, so a leak in one
// test also upsets the count in those that run after it in the same process.
int g_liveObjects = 0;

// A counted object with a one-letter name, by which the tests spell an order as a string. The
// instances start on the same 10 by 10 square, left 0, top 10, right 10, bottom 0.
class NamedObject : public CGoObject {
public:
    explicit NamedObject(char objectName) : CGoObject(GoRect{0, 10, 10, 0}), name(objectName) { ++g_liveObjects; }
    ~NamedObject() override { --g_liveObjects; }
    const char name;
};

class NamedArea : public CGoArea {
public:
    explicit NamedArea(char areaName) : name(areaName) { ++g_liveObjects; }
    ~NamedArea() override { --g_liveObjects; }
    const char name;
};

// Records the documents it is told of.
class DocumentListener : public CGoObject {
public:
    // One entry for each call, in order; a null entry means that the object left its document.
    std::vector<CGoDocument*> told;

protected:
    void SetDocument(CGoDocument* document) override {
        // The base class must still hear of the change, since the test also checks what
        // GetDocument answers.
        CGoObject::SetDocument(document);
        told.push_back(document);
    }
};

// The casts are unchecked, so this may be called only on NamedArea and NamedObject instances. A
// plain CGoArea or CGoObject has no name to read, and the behaviour would be undefined.
char nameOf(const CGoObject* object) {
    if (object->IsArea()) {
        return static_cast<const NamedArea*>(object)->name;
    }
    return static_cast<const NamedObject*>(object)->name;
}

std::string topOrder(const CGoDocument& doc) {
    std::string names;
    // The loop has no step of its own: GetNextObjectAtTop returns the object at pos and moves pos
    // on, to null after the last one.
    for (GoPosition pos = doc.GetFirstObjectPos(); pos;) {
        names += nameOf(doc.GetNextObjectAtTop(pos));
    }
    return names;
}

std::string topOrderBackwards(const CGoDocument& doc) {
    std::string names;
    for (GoPosition pos = doc.GetLastObjectPos(); pos;) {
        // Each name goes in front of those already found, so the backward walk also reads from
        // bottom to top and compares directly with topOrder: C, B, A gives "ABC".
        names.insert(names.begin(), nameOf(doc.GetPrevObjectAtTop(pos)));
    }
    return names;
}

// The names of the scene's items from the bottom of the stack to the top.
std::string stacking(const QGraphicsScene& scene) {
    std::string names;
    // The list includes the children of areas, unlike topOrder. The cast holds because the scenes
    // tested here contain nothing but CGoObject items.
    for (const QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        names += nameOf(static_cast<const CGoObject*>(item));
    }
    return names;
}

class GoDocumentTest : public testing::Test {
protected:
    ~GoDocumentTest() override {
        // The document is destroyed here and not left to the member's own destruction, which comes
        // after this body: its objects have to be gone before the count is checked.
        doc.reset();
        for (CGoObject* object : loose) {
            delete object;
        }
        EXPECT_EQ(g_liveObjects, 0) << "an object leaked or was deleted twice";
    }

    // The object of a name, made at its first mention.
    NamedObject* object(char name) {
        // The map does not own the objects. The entry of an object that has been deleted must be
        // erased, or the next mention of its name would return a dangling pointer instead of
        // making a new object.
        auto& slot = objects[name];
        if (slot == nullptr) {
            slot = new NamedObject(name);
        }
        return slot;
    }

    // Runs a script of two-letter steps: tX adds X at the tail, hX at the head, fX brings it to
    // the front, bX sends it to the back, rX removes it, dX deletes it; iYX inserts X after Y, and
    // i-X with a null position.
    void run(const std::string& script) {
        // An object that enters the document is owned by it again and has to leave the loose list,
        // or the fixture would delete it a second time.
        const auto added = [this](CGoObject* x) { std::erase(loose, x); };
        // Each branch moves i past its own step: 1 for a space, 3 for i and m, 2 for the rest.
        // Names are read by their place in the step, so a name such as 't' is not mistaken for an
        // operation.
        for (std::size_t i = 0; i < script.size();) {
            const char op = script[i];
            if (op == ' ') {
                ++i;
                continue;
            }
            if (op == 'i') {
                const char after = script[i + 1];
                CGoObject* x = object(script[i + 2]);
                const GoPosition pos = after == '-' ? GoPosition() : GoPosition(object(after));
                // The returned position must be that of the inserted object, not of the one it
                // follows.
                EXPECT_EQ(doc->InsertObjectAfter(pos, x), GoPosition(x)) << script.substr(i, 3);
                added(x);
                i += 3;
                continue;
            }
            // mYX moves X to just after Y, and m-X moves it to the head. The document owns X
            // before and after, so the loose list stays as it is.
            if (op == 'm') {
                const char after = script[i + 1];
                const GoPosition pos = after == '-' ? GoPosition() : GoPosition(object(after));
                EXPECT_TRUE(doc->MoveObjectAfter(pos, object(script[i + 2]))) << script.substr(i, 3);
                i += 3;
                continue;
            }
            CGoObject* x = object(script[i + 1]);
            switch (op) {
                case 't':
                    EXPECT_EQ(doc->AddObjectAtTail(x), GoPosition(x));
                    added(x);
                    break;
                case 'h':
                    EXPECT_EQ(doc->AddObjectAtHead(x), GoPosition(x));
                    added(x);
                    break;
                case 'f': doc->BringObjectToFront(x); break;
                case 'b': doc->SendObjectToBack(x); break;
                case 'r':
                    // Removal hands the object back alive, so the fixture keeps it for deletion
                    // unless a later step adds it again.
                    EXPECT_TRUE(doc->RemoveObject(x));
                    loose.push_back(x);
                    break;
                case 'd':
                    doc->DeleteObject(x);
                    // The object no longer exists; without its entry, a later mention of the name
                    // makes a new one.
                    objects.erase(script[i + 1]);
                    break;
                default: ADD_FAILURE() << "bad step " << op;
            }
            i += 2;
        }
    }

    std::unique_ptr<CGoDocument> doc = std::make_unique<CGoDocument>();
    std::map<char, NamedObject*> objects;
    // Objects taken out of the document and owned by the fixture until they are added again.
    std::vector<CGoObject*> loose;
};

}  // namespace

TEST_F(GoDocumentTest, ListOperationsKeepOrderAndSceneStackingTogether) {
    struct Case {
        const char* what;
        const char* script;
        const char* order;
    };
    // Orders read from the bottom of the stack to the top. For "tA tB tC fA iAD iBE" they run ABC,
    // BCA, BCAD, BECAD; for "tA tB tC bB fB bB" they run ABC, BAC, ACB, BAC.
    const Case cases[] = {
        {"tail additions keep their order", "tA tB tC", "ABC"},
        {"head additions go below everything", "tA hB hC", "CBA"},
        {"insert after a middle object", "tA tB tC iAD", "ADBC"},
        {"insert after the last object is a tail addition", "tA tB iBC", "ABC"},
        {"insert after a null position is a head addition", "tA tB i-C", "CAB"},
        {"insert into an empty document", "i-A", "A"},
        {"bring the bottom object to the front", "tA tB tC fA", "BCA"},
        {"bring the top object to the front changes nothing", "tA tB tC fC", "ABC"},
        {"send the top object to the back", "tA tB tC bC", "CAB"},
        {"send and bring the same one back and forth", "tA tB tC bB fB bB", "BAC"},
        {"remove the middle object", "tA tB tC rB", "AC"},
        {"remove the head, then the tail", "tA tB tC rA rC", "B"},
        {"delete the top object", "tA tB tC dC", "AB"},
        {"a removed object can come back elsewhere", "tA tB tC rA iBA", "BAC"},
        {"insert after an object brought to the front", "tA tB tC fA iAD iBE", "BECAD"},
        {"move an object after a later one", "tA tB tC mCA", "BCA"},
        {"move an object after an earlier one", "tA tB tC mAC", "ACB"},
        {"move an object to the head", "tA tB tC m-C", "CAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old document takes its objects with it, so the names have to be forgotten right
        // after. Objects that a script removed stay in the loose list until the fixture ends.
        doc = std::make_unique<CGoDocument>();
        objects.clear();
        run(c.script);
        // The forward links, the backward links and the scene's stacking are checked apart, since
        // an operation could update one and miss another.
        EXPECT_EQ(topOrder(*doc), c.order);
        EXPECT_EQ(topOrderBackwards(*doc), c.order);
        EXPECT_EQ(stacking(doc->scene()), c.order);
        EXPECT_EQ(doc->GetNumObjects(), std::string(c.order).size());
    }
}

TEST_F(GoDocumentTest, StackingFollowsOrderAfterTheGapsBetweenNeighboursRunOut) {
    // Each object goes right after the one before it, so that the room left below Z halves every
    // time, until there is none and the list renumbers.
    run("tA tZ");
    std::string expected = "A";
    char previous = 'A';
    // From '!' to '~' there are 94 characters; without the three skipped ones that makes 91
    // insertions, more than the 53 significant bits of a double. A and Z are already in the list,
    // and run() would read '-' as a null position.
    for (char name = '!'; name <= '~'; ++name) {
        if (name == 'A' || name == 'Z' || name == '-') {
            continue;
        }
        // The first step is "iA!", the next inserts '"' after '!', and so on, so each new object
        // lands directly below Z.
        run(std::string("i") + previous + name);
        expected += name;
        previous = name;
    }
    expected += 'Z';
    EXPECT_EQ(topOrder(*doc), expected);
    EXPECT_EQ(stacking(doc->scene()), expected);
}

TEST_F(GoDocumentTest, WalksVisitChildrenDepthFirstOrOnlyTheTopLevel) {
    // A, X{ B, Y{ C }, D }, E, Z{ } : Y is X's middle child and the last thing in Y is C.
    auto* x = new NamedArea('X');
    auto* y = new NamedArea('Y');
    // Z stays empty: the walk has to pass an area without children and still end properly.
    auto* z = new NamedArea('Z');
    // The tree is built while none of its areas has a document. Adding X below has to bring in Y,
    // B, C and D as well, which the GetDocument check in the walk confirms.
    ASSERT_TRUE(y->AddChildAtTail(object('C')));
    ASSERT_TRUE(x->AddChildAtTail(object('B')));
    ASSERT_TRUE(x->AddChildAtTail(y));
    ASSERT_TRUE(x->AddChildAtTail(object('D')));
    doc->AddObjectAtTail(object('A'));
    doc->AddObjectAtTail(x);
    doc->AddObjectAtTail(object('E'));
    doc->AddObjectAtTail(z);

    std::string all;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        // GetNextObject goes into an area before it goes on to the next sibling: after X come B, Y
        // and Y's child C, then D, and only then E.
        const CGoObject* o = doc->GetNextObject(pos);
        all += nameOf(o);
        EXPECT_EQ(o->GetDocument(), doc.get()) << nameOf(o);
    }
    EXPECT_EQ(all, "AXBYCDEZ");
    EXPECT_EQ(topOrder(*doc), "AXEZ");
    EXPECT_EQ(object('C')->GetParent(), y);
    EXPECT_EQ(y->GetParent(), x);
    EXPECT_EQ(x->GetParent(), nullptr);
    // C lies two levels down, so the answer has to climb past Y to X.
    EXPECT_EQ(object('C')->GetTopLevelObject(), x);

    // A child brought to the front stays in its area, on top of its siblings and below E.
    doc->BringObjectToFront(object('B'));
    std::string children;
    for (GoPosition pos = x->GetFirstChildPos(); pos;) {
        children += nameOf(x->GetNextChild(pos));
    }
    // B moves from the first to the last of X's children: B, Y, D becomes Y, D, B. In the scene Y
    // keeps its child C directly above it.
    EXPECT_EQ(children, "YDB");
    EXPECT_EQ(stacking(doc->scene()), "AXYCDBEZ");
    doc->SendObjectToBack(object('B'));
    EXPECT_EQ(stacking(doc->scene()), "AXBYCDEZ");
}

TEST_F(GoDocumentTest, RefusesObjectsThatBelongElsewhere) {
    // A local document, so it is gone before the fixture's destructor counts the living objects.
    CGoDocument other;
    auto* area = new NamedArea('X');
    run("tA tB");
    other.AddObjectAtTail(object('C'));
    other.AddObjectAtTail(area);
    area->AddChildAtTail(object('D'));

    // A refusal shows as a null position or false. The calls without a result are judged by the
    // orders and the child count compared at the end, which must be as they were built.
    EXPECT_FALSE(doc->AddObjectAtTail(object('A'))) << "already here";
    EXPECT_FALSE(doc->AddObjectAtHead(object('C'))) << "in another document";
    EXPECT_FALSE(doc->AddObjectAtTail(object('D'))) << "a child of an area";
    EXPECT_FALSE(doc->AddObjectAtTail(nullptr));
    // E is made at this first mention and is refused both times, so no document takes it over and
    // the test has to delete it itself.
    EXPECT_FALSE(doc->InsertObjectAfter(GoPosition(object('C')), object('E'))) << "position elsewhere";
    EXPECT_FALSE(other.InsertObjectAfter(GoPosition(object('D')), object('E'))) << "position not top-level";
    EXPECT_FALSE(doc->RemoveObject(object('C')));
    EXPECT_FALSE(doc->MoveObjectAfter(GoPosition(object('A')), object('C'))) << "a move of another's object";
    EXPECT_FALSE(doc->MoveObjectAfter(GoPosition(object('C')), object('A'))) << "a move after another's object";
    EXPECT_FALSE(other.MoveObjectAfter(GoPosition(), object('D'))) << "a child moves in its area only";
    EXPECT_FALSE(doc->MoveObjectAfter(GoPosition(object('A')), object('A'))) << "after itself";
    doc->DeleteObject(object('D'));  // not ours: left alone
    // Had the call acted on the other document, its order would turn from "CX" into "XC".
    doc->BringObjectToFront(object('C'));
    EXPECT_FALSE(area->AddChildAtTail(area)) << "an area cannot hold itself";
    // A already stands at the top level of a document, so an area may not take it as a child.
    EXPECT_FALSE(area->AddChildAtTail(object('A')));

    EXPECT_EQ(topOrder(*doc), "AB");
    EXPECT_EQ(topOrder(other), "CX");
    EXPECT_EQ(area->GetNumChildren(), 1U);
    delete object('E');
    objects.erase('E');
    other.DeleteContents();
}

TEST_F(GoDocumentTest, OwnershipFollowsTheObjectInAndOut) {
    auto* area = new NamedArea('X');
    area->AddChildAtTail(object('C'));
    run("tA tB");
    doc->AddObjectAtTail(area);
    // The four are X and its child C, then A and B.
    EXPECT_EQ(g_liveObjects, 4);

    // Removed: alive, out of the scene, no document, and welcome in another.
    run("rA");
    EXPECT_EQ(object('A')->GetDocument(), nullptr);
    EXPECT_EQ(object('A')->scene(), nullptr);
    CGoDocument other;
    ASSERT_TRUE(other.AddObjectAtTail(object('A')));
    // The step above put A on the loose list, but the other document owns it now; left there, it
    // would be deleted twice.
    loose.clear();
    EXPECT_EQ(object('A')->scene(), &other.scene());

    // A child removed through the document leaves its area and the scene.
    EXPECT_TRUE(doc->RemoveObject(object('C')));
    EXPECT_EQ(object('C')->GetParent(), nullptr);
    EXPECT_EQ(object('C')->scene(), nullptr);
    EXPECT_EQ(area->GetNumChildren(), 0U);
    // Between its removal and this call C belonged to no one but the test.
    area->AddChildAtTail(object('C'));
    EXPECT_EQ(object('C')->GetDocument(), doc.get()) << "a child joins its area's document";
    EXPECT_EQ(object('C')->scene(), &doc->scene());

    // Deleted by hand, an object leaves its owner's list.
    delete object('B');
    objects.erase('B');
    EXPECT_EQ(topOrder(*doc), "X");
    // The scene counts children too: the two items are X and C.
    EXPECT_EQ(doc->scene().items().size(), 2);

    // The contents go with everything below them.
    doc->DeleteContents();
    // C was deleted together with its area, so its entry would dangle.
    objects.erase('C');
    EXPECT_EQ(doc->GetNumObjects(), 0U);
    EXPECT_TRUE(doc->scene().items().isEmpty());
    EXPECT_EQ(g_liveObjects, 1) << "only A, now in the other document";
    other.DeleteContents();
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(GoDocumentMembership, ObjectsHearWhenTheyJoinOrLeaveADocument) {
    CGoDocument first;
    CGoDocument second;
    auto* area = new CGoArea();
    auto* listener = new DocumentListener();
    area->AddChildAtTail(listener);
    EXPECT_TRUE(listener->told.empty()) << "an area without a document gives none";

    first.AddObjectAtTail(area);
    first.RemoveObject(area);
    // A null position inserts at the head, so this also covers the notice given on that path. The
    // area was owned by the test since the removal above.
    second.InsertObjectAfter(GoPosition(), area);
    second.RemoveObject(listener);  // a child leaves through the document
    // The area is in the second document by now, so the child is told of that document at once.
    area->AddChildAtHead(listener);
    first.RemoveObject(area);  // not there: nothing happens
    // In turn: joined with its area, left with its area, joined the second document, left it
    // alone, and came back into the area. The last removal adds nothing.
    const std::vector<CGoDocument*> expected{&first, nullptr, &second, nullptr, &second};
    EXPECT_EQ(listener->told, expected);
    EXPECT_EQ(listener->GetDocument(), &second);
}

// The index is fitted to the items it holds, not to every item of the scene: an area's children
// stay out of it. After the fit the scene still finds each object where it stands, also after a
// move.
TEST(GoDocumentIndex, FitsItsDepthToTheItemsItHoldsAndStillFindsThem) {
    struct Case {
        const char* what;
        int areas;
        int childrenEach;
        int plain;
        int depth;
    };
    // A depth of n divides the scene into 2 to the power of n cells: 5 gives 32, 8 gives 256 and
    // 10 gives 1,024. With children counted, the second case would come to 512 + 3,584 + 64 =
    // 4,160 items, more than the 4,096 for which the third expects 10; its depth of 8 shows that
    // they are left out.
    const Case cases[] = {
        {"a small diagram keeps 32 cells", 3, 2, 4, 5},
        {"areas count once, whatever they hold (576 items in the index)", 512, 7, 64, 8},
        {"plain objects alone (4,096 items)", 0, 0, 4096, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGoDocument doc;
        // Room for 64 columns and 64 rows at 100 units each, which the 4,096 objects of the last
        // case fill.
        doc.SetDocumentSize(QSize(6400, 6400));
        std::vector<CGoObject*> placed;
        for (int i = 0; i < c.areas + c.plain; ++i) {
            CGoObject* object = nullptr;
            if (i < c.areas) {
                auto* area = new CGoArea();
                for (int k = 0; k < c.childrenEach; ++k) {
                    // Each child is a 10 by 10 square, one unit further right and down than the
                    // one before: k = 1 gives left 1, top 9, right 11, bottom -1.
                    area->AddChildAtTail(new CGoObject(GoRect{k, 10 - k, 10 + k, -k}));
                }
                object = area;
            } else {
                object = new CGoObject(GoRect{0, 10, 10, 0});
            }
            doc.AddObjectAtTail(object);
            // Rows of 64 going down, hence the negative y: object 65 stands at (100, -100).
            object->SetLocation(QPoint(100 * (i % 64), -100 * (i / 64)));
            placed.push_back(object);
        }
        doc.FitSceneIndex();
        EXPECT_EQ(doc.scene().bspTreeDepth(), c.depth);
        const auto foundAt = [&](CGoObject* object) {
            // Five units right and five down from the top-left corner is the middle of a 10 by 10
            // object. In an area it lies inside the first child's square.
            const QPoint inside = object->GetTopLeft() + QPoint(5, -5);
            // The check is for membership, not for a single hit, since other items may lie at the
            // same point.
            return doc.scene().items(diagram::toScene(inside)).contains(object);
        };
        EXPECT_TRUE(foundAt(placed.front()));
        EXPECT_TRUE(foundAt(placed.back()));
        // In the last case another object already stands here, so the scene has to find both.
        placed.back()->SetLocation(QPoint(3000, -3000));
        EXPECT_TRUE(foundAt(placed.back())) << "moved after the fit";
        doc.FitSceneIndex();
        EXPECT_EQ(doc.scene().bspTreeDepth(), c.depth) << "a second fit changes nothing";
    }
}

// A caller that put the objects in an order of its own trusts them to stand in it while the change
// count stands: every change of what the document holds or of its order must move it, and a change
// of place alone must not.
TEST(GoDocumentChanges, EveryChangeOfWhatItHoldsOrInWhichOrderMovesTheCountAndAPlaceLeavesIt) {
    // Two areas with a port each and two links between the ports. The document owns what the
    // constructor adds to it, children included; only loose starts outside.
    struct Diagram {
        CGoDocument doc;
        CGoArea* left = new CGoArea();
        CGoArea* right = new CGoArea();
        CGoPort* out = new CGoPort(QPoint(100, 50), 10, 10);
        CGoPort* in = new CGoPort(QPoint(300, 50), 10, 10);
        CGoLink* first = nullptr;
        CGoLink* second = nullptr;
        CGoObject* loose = new CGoObject(GoRect{0, 10, 10, 0});
        Diagram() {
            left->AddChildAtTail(out);
            right->AddChildAtTail(in);
            first = new CGoLink(out, in);
            second = new CGoLink(out, in);
            // The order matters to the cases below: left is at the bottom and second on top, so
            // bringing left to the front changes the order and bringing second there does not.
            doc.AddObjectAtTail(left);
            doc.AddObjectAtTail(right);
            doc.AddObjectAtTail(first);
            doc.AddObjectAtTail(second);
        }
        ~Diagram() {
            // A case may have handed loose to the document, directly or through an area, and then
            // the document deletes it. This body runs before doc is destroyed, so loose can still
            // be asked.
            if (loose->GetDocument() == nullptr) {
                delete loose;
            }
        }
    };
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // diagram as their argument.
        void (*change)(Diagram&);
        bool moves;
    };
    const Case cases[] = {
        {"an object added at the tail", [](Diagram& d) { d.doc.AddObjectAtTail(d.loose); }, true},
        {"an object added at the head", [](Diagram& d) { d.doc.AddObjectAtHead(d.loose); }, true},
        {"an object inserted", [](Diagram& d) { d.doc.InsertObjectAfter(GoPosition(d.left), d.loose); }, true},
        {"a child added to an area", [](Diagram& d) { d.left->AddChildAtTail(d.loose); }, true},
        {"a child taken out of an area",
         [](Diagram& d) {
             // Removal makes the test the owner of the port, so it deletes it here. The pointer
             // left in the diagram is stale, but the destructor looks at loose alone.
             d.doc.RemoveObject(d.out);
             delete d.out;
         },
         true},
        {"an object removed",
         [](Diagram& d) {
             // The area leaves together with its port, and deleting it deletes the port as well.
             d.doc.RemoveObject(d.right);
             delete d.right;
         },
         true},
        {"an object deleted", [](Diagram& d) { d.doc.DeleteObject(d.second); }, true},
        {"every object deleted (an undo drawing the diagram again)", [](Diagram& d) { d.doc.DeleteContents(); }, true},
        {"an object moved after another", [](Diagram& d) { d.doc.MoveObjectAfter(GoPosition(d.second), d.left); },
         true},
        {"an object brought to the front", [](Diagram& d) { d.doc.BringObjectToFront(d.left); }, true},
        {"an object sent to the back", [](Diagram& d) { d.doc.SendObjectToBack(d.second); }, true},
        {"a link relinked", [](Diagram& d) { d.first->SetToPort(d.out); }, true},
        {"a link let go of its port", [](Diagram& d) { d.first->SetFromPort(nullptr); }, true},
        {"a link connected", [](Diagram& d) { d.doc.AddObjectAtTail(new CGoLink(d.in, d.out)); }, true},
        {"a port's links reordered",
         [](Diagram& d) {
             // Both links start at this port. Taking the first off and adding it again puts it
             // behind the second, a change of order with the same set of links.
             d.out->RemoveLink(d.first);
             d.out->AddLink(d.first);
         },
         true},
        {"a node moved", [](Diagram& d) { d.left->SetLocation(QPoint(500, -500)); }, false},
        {"a node resized", [](Diagram& d) { d.right->SetBoundingRect(GoRect{300, 80, 420, 0}); }, false},
        {"the topmost brought to the front", [](Diagram& d) { d.doc.BringObjectToFront(d.second); }, false},
        {"a link listed again", [](Diagram& d) { d.out->AddLink(d.first); }, false},
        {"an object of no document removed", [](Diagram& d) { d.doc.RemoveObject(d.loose); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new diagram for each case, so that no case starts from what another left behind.
        Diagram diagram;
        // Read after the diagram is built, since building it moves the count too.
        const std::uint64_t before = diagram.doc.GetChangeCount();
        c.change(diagram);
        // Only whether the count differs is checked, not by how much: one operation may move it
        // more than once.
        EXPECT_EQ(diagram.doc.GetChangeCount() != before, c.moves);
    }
}
