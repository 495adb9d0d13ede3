// Tests of the diagram view's copy and paste over clipboard contents, offscreen: what travels, where
// pasted groups go, the anchor's pipe, the parent-parameter warning, the canvas point's flag, and the
// protocol XML dumps on the system clipboard.
#include <cstdlib>
#include <set>
#include <tuple>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>

#include "document/model/ClipboardContents.h"
#include "view/model/CollapseRules.h"
#include "nodes/ui/DiagramLinks.h"
#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "document/ui/ProtocolHistory.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "view/model/PasteRules.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/ShortcutNode.h"
#include "view/model/ViewCommandRules.h"
#include "document/ui/WyvNetShortcutDocuments.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrel/PropertyLookup.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ParameterUtils.h"

namespace DocumentTest {
namespace {

// The open documents as the contents see them: no subprotocol nodes; objects nobody holds any more
// are deleted.
class PlainDocuments : public iShortcutDocuments {
public:
    // Registers this object as the one place the contents ask about documents. The destructor sets
    // null and not an earlier registration, so two of these must not overlap, and a test that
    // registers something else has to put this one back itself.
    PlainDocuments() { iShortcutDocuments::Set(this); }
    ~PlainDocuments() override { iShortcutDocuments::Set(nullptr); }
    // Null for every object, a real subprotocol node included. A test that depends on a shortcut
    // being recognised therefore cannot run on this class and has to register a
    // CWyvNetShortcutDocuments in its place.
    iShortcutNode* AsShortcutNode(CGoObject*) override { return nullptr; }
    // Takes ownership of what it is given: the object is gone when the call returns, so the caller
    // must not use the pointer again.
    void DeleteObject(CGoObject* object) override { delete object; }
    bool FindProtocolNode(const iShortcutNode*) override { return false; }
    kestrel::iProtocolInfo* GetActiveRootProtocol() override { return nullptr; }
    void FindAllLocalShortcutNodes(const ShortcutGuidSet&, ShortcutNodeList&) override {}
    void UpdateLocalShortcutNodeDisplays(const ShortcutNodeList&) override {}
    void UpdateDesigner(const ShortcutNodeList&, int, bool) override {}
};

// A (50, -50) feeds B (400, -50) by its pass port; C (50, -400) stands alone. Automatic layout is
// off so that places can be read; each edit then puts the nodes on the view's grid.
class CopyPasteTest : public DocumentFixture {
protected:
    CopyPasteTest() {
        // The view gets a callback and not a pointer, so it sees whatever contents holds at the
        // moment of a paste. The lambda captures this fixture; the destructor has to take it out
        // again, or the next test's view would call into a destroyed object.
        previousSource = CWyvNetView::SetClipboardContentsSource([this] { return contents.get(); });
    }
    ~CopyPasteTest() override {
        // A destructor's body runs before the members go, so the held copies are released here
        // while documents is still registered and can still take a DeleteObject call.
        contents.reset();
        CWyvNetView::SetClipboardContentsSource(std::move(previousSource));
    }

    // Each call builds a new protocol and a new document, so a test may hold two diagrams side by
    // side or start over within a loop. The pointers taken from an earlier document stay tied to
    // that one.
    CWyvNetDoc* threeNodes() {
        auto protocol = newProtocol(u"Three", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        const char16_t* names[] = {u"A", u"B", u"C"};
        const char16_t* points[] = {u"50 -50", u"400 -50", u"50 -400"};
        for (int id = 0; id < 3; ++id) {
            auto member = newComponent(names[id]);
            // The local ids are what the pipe is made with further down: 0 is A, 1 is B, 2 is C.
            // The array index serves as the id, so the order of names and points decides which
            // node is connected.
            member->setLocalID(id);
            setText(member.get(), VLT_ComponentPoint, points[id]);
            list->addComponent(member.get(), false);
        }
        // Made on the protocol before any document exists, so the pipe is first drawn by
        // DrawProtocol. In pipesOf it reads as A, B, 1.
        list->connectComponents(0, 1, 1);
        CWyvNetDoc* doc = newDocument();
        // EXPECT and not ASSERT, because a fatal googletest assertion returns without a value and
        // so compiles only in a function that returns void.
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        // Switched off before the drawing, so that the nodes are drawn at the points set above and
        // not at places a layout picked.
        doc->GetRootNode()->SetAutoLayout(false);
        doc->GetView()->DrawProtocol(true, false);
        return doc;
    }
    // Gives the first pipe in the document's object order that starts at the node, or null when
    // there is none. With several pipes leaving one node it says nothing about the others; the
    // caller uses it for A while A has a single pipe.
    static CLink* pipeOf(CWyvNetDoc* doc, CLinkNode* from) {
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            // The call moves pos on to the next object, and the loop has no other step. It has to
            // run exactly once per turn, also for objects that are not pipes.
            auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos));
            auto* port = link != nullptr ? dynamic_cast<CPort*>(link->GetFromPort()) : nullptr;
            if (port != nullptr && port->GetNode() == from) {
                return link;
            }
        }
        return nullptr;
    }
    // The pipes as (from name, to name, port kind).
    static std::set<std::tuple<std::u16string, std::u16string, int>> pipesOf(CWyvNetDoc* doc) {
        // A set, so pipes that agree in both names and in the port kind merge into one entry.
        // After a paste of A and B, the old and the new A-to-B pipe look like one; tests that care
        // about the number count the CLink objects themselves.
        std::set<std::tuple<std::u16string, std::u16string, int>> pipes;
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            if (auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos))) {
                // Both ends are used without a null check, so this helper is for diagrams whose
                // pipes sit on a CPort at either end.
                auto* from = dynamic_cast<CPort*>(link->GetFromPort());
                auto* to = dynamic_cast<CPort*>(link->GetToPort());
                pipes.insert({from->GetNode()->GetName().c_str(), to->GetNode()->GetName().c_str(), from->GetPortType()});
            }
        }
        return pipes;
    }
    // The first subprotocol node among the document's nodes, or null. It is meant for diagrams
    // with at most one; with two, the order of GetLinkNodes decides which comes back.
    static CProtocolNode* subprotocolOf(CWyvNetDoc* doc) {
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (auto* sub = dynamic_cast<CProtocolNode*>(nodes[i])) {
                return sub;
            }
        }
        return nullptr;
    }
    // The named node collapsed alone: the new subprotocol node and its window's document (null
    // when the collapse made none).
    static CProtocolNode* collapseOne(CWyvNetDoc* doc, const char16_t* name, CWyvNetDoc*& inside) {
        select(doc->GetView(), {node(doc, name)});
        doc->GetView()->OnCollapseSelected();
        CProtocolNode* sub = subprotocolOf(doc);
        inside = sub != nullptr ? sub->GetOpenSubprotocolDocument() : nullptr;
        // The two results are null together: a subprotocol node without an open document is
        // reported as null too. A caller that has checked the returned node may use inside without
        // a check of its own.
        return inside != nullptr ? sub : nullptr;
    }
    // Counts the nodes of this diagram alone. A subprotocol counts as one whatever it holds, so
    // collapsing one node out of three leaves the count at 3, and collapsing two leaves 2.
    static int countNodes(CWyvNetDoc* doc) {
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        return static_cast<int>(nodes.getSize());
    }
    // Replaces the selection and does not add to it. What is selected also steers a later paste,
    // so tests call this, or clear the selection, right before both a copy and a paste.
    static void select(CWyvNetView* view, std::initializer_list<CGoObject*> objects) {
        view->GetSelection()->ClearSelection();
        for (CGoObject* object : objects) {
            view->GetSelection()->ExtendSelection(object);
        }
    }
    // Searches the objects a paste returned and not the document, since the copy has the same name
    // as the node it was taken from and a search of the whole diagram could find either.
    static CLinkNode* pastedNode(const kestrel::Array<CGoObject*>& pasted, const char16_t* name) {
        for (std::uint32_t i = 0; i < pasted.getSize(); ++i) {
            auto* node = dynamic_cast<CLinkNode*>(pasted[i]);
            if (node != nullptr && node->GetName() == name) {
                return node;
            }
        }
        return nullptr;
    }

    // Declared before contents so that it is built first and destroyed last: the contents then
    // have a registered iShortcutDocuments for as long as they exist.
    PlainDocuments documents;
    std::unique_ptr<CClipboardContents> contents = std::make_unique<CClipboardContents>();
    CWyvNetView::ClipboardContentsSource previousSource;
};

TEST_F(CopyPasteTest, TwoJoinedNodesTravelWithTheirPipeAndRepeatedPastesCascade) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    CLinkNode* b = node(doc, u"B");
    // C is left out, and the pipe from A is selected with both its ends.
    select(view, {a, b, pipeOf(doc, a)});
    // From here on the contents hold their own copies. The selection can change and the paste
    // still brings the same three objects.
    view->CopySelected(*contents, 0);
    EXPECT_EQ(contents->GetCount(true), 3) << "two nodes and one pipe";

    // With nothing selected there is no node to hang the paste on and no earlier group to go on
    // from, so the first paste has only the places the copies were taken at.
    view->GetSelection()->ClearSelection();
    // A node's place takes in its pipe starter, left of the icon on a start node.
    const QPoint aTaken = a->GetLocation();
    // Read back from the nodes and not taken as the drawn point 400, -50, since a node's location
    // is that of its whole area and the drawing may have put it on the grid.
    const QPoint bTaken = b->GetLocation();
    const kestrel::Array<CGoObject*> first = view->PasteObjects(*contents, true, true);
    ASSERT_EQ(first.getSize(), 3u);
    EXPECT_EQ(countNodes(doc), 5);
    CLinkNode* a1 = pastedNode(first, u"A");
    CLinkNode* b1 = pastedNode(first, u"B");
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(b1, nullptr);
    // The first paste steps on from the places the copies were taken at, a later one from the group
    // pasted before; each edit puts the nodes on the grid.
    const QPoint step(175, -150);
    // The expected place goes through the same grid rounding as the edit. From a location of (50,
    // -50) the copy aims at (225, -200) and lands on the grid point nearest to that.
    EXPECT_EQ(a1->GetLocation(), view->FindNearestGridPoint(aTaken + step));
    EXPECT_EQ(b1->GetLocation(), view->FindNearestGridPoint(bTaken + step));
    EXPECT_EQ(view->GetSelection()->GetCount(), 3u) << "the pasted objects are selected";

    // The first group is selected now: the second goes on from it.
    const kestrel::Array<CGoObject*> second = view->PasteObjects(*contents, true, true);
    ASSERT_EQ(second.getSize(), 3u);
    CLinkNode* a2 = pastedNode(second, u"A");
    ASSERT_NE(a2, nullptr);
    EXPECT_NE(a2, a1) << "every paste makes new objects";
    // The second step starts at the place where the first copy ended up, after its rounding, and
    // not at twice the step from the original. From (225, -200) it aims at (400, -350).
    EXPECT_EQ(a2->GetLocation(), view->FindNearestGridPoint(a1->GetLocation() + step));
    EXPECT_EQ(countNodes(doc), 7);
    EXPECT_EQ(pipesOf(doc).size(), 1u) << "the same names: one entry for the three A-to-B pipes";
    // Counts the pipe objects, because the set above cannot tell them apart: one original and one
    // from each of the two pastes give 3. The nodes go 3, 5, 7 in the same way.
    int pipes = 0;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        pipes += dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(pipes, 3);
}

// One selected node acts as the anchor of the paste. The test copies C, selects B in its place,
// and checks two separate effects: where the copy stands and which port now feeds it.
TEST_F(CopyPasteTest, APasteBesideOneSelectedNodeStartsRightOfItAndHangsOnItsPassPort) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* b = node(doc, u"B");
    select(view, {node(doc, u"C")});
    view->CopySelected(*contents, 0);

    select(view, {b});
    const kestrel::Array<CGoObject*> pasted = view->PasteObjects(*contents, true, true);
    CLinkNode* c1 = pastedNode(pasted, u"C");
    ASSERT_NE(c1, nullptr);
    // Measured from B, the anchor, and not from the place C was copied at. The offset has no
    // vertical part, so the copy's top is level with B's.
    EXPECT_EQ(c1->GetLocation(), view->FindNearestGridPoint(b->GetLocation() + QPoint(306, 0))) << "top aligned";
    // The original C has no pipes, so an entry from B to the name C can only be the pasted node's.
    EXPECT_TRUE(pipesOf(doc).count({u"B", u"C", 1}) == 1) << "B's pass port feeds the pasted node";
}

// One component pasted while two pipes from A's pass port are selected goes into both: A feeds it
// once and it feeds both targets. With automatic layout off it stands 240 right of A and the
// targets make room when they are too close, else it is centred in the gap before them.
TEST_F(CopyPasteTest, OneComponentPastedOntoTwoPipesFromOnePortGoesIntoBoth) {
    // The rows differ only in how far the targets stand from A. With A near 50, the copy aims at
    // about 290: a target at 300 is too close to it and has to move, one at 900 leaves a gap in
    // which the copy can be centred.
    const struct {
        const char* what;
        int targetsX;
        bool targetsMove;
    } rows[] = {
        {"targets close by move right, the copy stays 240 right of A", 300, true},
        {"targets far enough stay, the copy is centred before them", 900, false},
    };
    for (const auto& row : rows) {
        // A fresh diagram for each row, so that the pipes and moved nodes of the first row cannot
        // affect the second.
        CWyvNetDoc* doc = threeNodes();
        CWyvNetView* view = doc->GetView();
        CLinkNode* a = node(doc, u"A");
        CLinkNode* b = node(doc, u"B");
        CLinkNode* c = node(doc, u"C");
        b->SetLocation(row.targetsX, -50);
        c->SetLocation(row.targetsX, -400);
        // The second pipe from the same pass port; threeNodes already made the one to B. Together
        // they are the two pipes the paste goes into.
        ASSERT_NE(view->MakeLink(a->GetPort(CPort::PassPort), c->GetPort(CPort::InputPort)), nullptr);
        // D is only there to be copied. It stands far from the others and stays unconnected, so
        // any pipe that names D in the result belongs to the pasted copy.
        CLinkNode* d = doc->NewItem(newComponent(u"D").get(), QPoint(50, -800), false);
        ASSERT_NE(d, nullptr);
        select(view, {d});
        view->CopySelected(*contents, 0);
        // Read back and not taken from targetsX, since the location may differ from the value set
        // once the node is on the grid. The later check needs the real starting point to tell a
        // move from a rounding.
        const int bBefore = b->GetLocation().x();

        std::vector<CGoObject*> pipes;
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            if (auto* link = dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos))) {
                pipes.push_back(link);
            }
        }
        ASSERT_EQ(pipes.size(), 2u) << row.what;
        select(view, {pipes[0], pipes[1]});
        const kestrel::Array<CGoObject*> pasted = view->PasteObjects(*contents, true, true);
        ASSERT_EQ(pasted.getSize(), 1u) << row.what;
        CLinkNode* copy = pastedNode(pasted, u"D");
        ASSERT_NE(copy, nullptr) << row.what;
        // The direct pipes from A to B and from A to C must be gone, not just joined by new ones:
        // the sets are compared as a whole, so a leftover entry fails the test.
        const std::set<std::tuple<std::u16string, std::u16string, int>> expected = {
            {u"A", u"D", 1}, {u"D", u"B", 1}, {u"D", u"C", 1}};
        EXPECT_EQ(pipesOf(doc), expected) << row.what;
        // Compares two truth values, so the one line checks both rows: B has moved right in the
        // first and has not in the second.
        EXPECT_EQ(b->GetLocation().x() > bBefore, row.targetsMove) << row.what;
        if (row.targetsMove) {
            EXPECT_EQ(copy->GetLocation(), view->FindNearestGridPoint(a->GetLocation() + QPoint(240, 0))) << row.what;
        } else {
            EXPECT_GT(copy->GetLocation().x(), a->GetLocation().x() + 240) << row.what;
            // The icons' edges are compared and not the locations, because a location says where a
            // node begins and not whether its picture reaches into the next one.
            EXPECT_LT(copy->GetIcon()->GetBoundingRect().right, b->GetIcon()->GetBoundingRect().left) << row.what;
        }
    }
}

TEST_F(CopyPasteTest, MissingParentParametersAreNamedInOneWarning) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* c = node(doc, u"C");
    const char16_t* linkType = CParameterUtils::getParamLinkTypeText(kestrel::ParamLinkParentParameter);
    for (const char16_t* name : {u"First", u"Second", u"Third"}) {
        // A parameter of this type holds no value of its own: its text is the name of a parameter
        // of the parent. The names First to Third do not matter for the warning, the values set
        // below do.
        c->GetComponentInfo()->setParameter(name, linkType, 0, u"", u"");
    }
    c->GetParameters()->find(u"First")->setValue(u"a");
    c->GetParameters()->find(u"Second")->setValue(u"b");
    c->GetParameters()->find(u"Third")->setValue(u"A");  // the same as "a" (A-Z folded)
    select(view, {c});
    view->CopySelected(*contents, 0);
    view->GetSelection()->ClearSelection();

    QString shown;
    // The answerer stands in for the user: it notes the text and accepts, so the paste does not
    // wait at an open message box. The earlier answerer is put back right after the paste, since
    // this one refers to a local string.
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    view->PasteObjects(*contents, true, true);
    appframe::MessageBox::setAnswerer(previous);
    // The whole text is compared, which fixes the order and the spelling: "a" and "b" in the order
    // of the parameters, and the third value "A" left out because it differs from "a" only in
    // case.
    EXPECT_EQ(shown.toStdString(),
              "Warning: the pasted component contains a link to parent parameters: \"a\", \"b\" that are not defined. "
              "You will need to add those parameters to the protocol before it can be run.");
}

// A copy takes the values its promoted parameters link to and leaves the links behind; a paste links
// them again where the protocol has the parameter, and a protocol without it keeps the values.
TEST_F(CopyPasteTest, PromotedLinksAreTakenOffOnCopyAndMadeAgainOnPaste) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    kestrel::iComponentInfo* rootInfo = doc->GetRootNode()->GetComponentInfo();
    // Level exists in this one protocol only and has the value 7. The test turns on that: a paste
    // here finds the parameter, a paste into the second document does not.
    rootInfo->setParameter(u"Level", u"StringType", 2, u"", u"");
    doc->GetRootNode()->GetParameters()->find(u"Level")->setValue(u"7");
    const char16_t* single = CParameterUtils::getParamLinkTypeText(kestrel::ParamLinkSingleParentParameter);
    CLinkNode* a = node(doc, u"A");
    a->GetComponentInfo()->setParameter(u"Size", u"StringType", 2, u"", u"");
    // Size has the value 1 before it is promoted. The copy is later expected to carry 7, so a copy
    // that brought back the old value instead of the linked one would be noticed.
    a->GetParameters()->find(u"Size")->setValue(u"1");
    ASSERT_TRUE(a->GetComponentInfo()->promoteParameter(u"Size", u"Level", rootInfo, false));
    kestrel::iParameter* rate = a->GetComponentInfo()->setParameter(u"Rate", u"LongType", 2, u"", u"");
    // Marked revertable while the type is still LongType and before the link type replaces it. The
    // copy below is expected to find its way back to LongType, which needs the state from before
    // the change.
    rate->setRevertable();
    rate->setType(single);
    auto* rateProperty = static_cast<kestrel::iProperty*>(rate->getAs(kestrel::iProperty::Tag()));
    rateProperty->setValue(u"Level");
    // This metadata makes Rate a parameter that initialises from its parent, where Size is a plain
    // link. The two kinds are taken off and linked again in different ways, so both are on the
    // same node.
    rateProperty->getInfo()->getMetaData()->define(VLT_InitializeUsing, single, 128);

    const auto typeOf = [](CLinkNode* holder, const char16_t* name) {
        return narrow(kestrel::WideString(holder->GetComponentInfo()->findParameter(name)->getType()));
    };
    const auto initialisesFromParent = [](CLinkNode* holder) {
        return CParameterUtils::isInitializeUsingParentParameterType(holder->GetComponentInfo()->findParameter(u"Rate"));
    };
    select(view, {a});
    view->CopySelected(*contents, 0);
    // FindCopy leads from the original node to its held copy, so the contents can be checked
    // before any paste has a chance to change them.
    auto* held = dynamic_cast<CLinkNode*>(contents->FindCopy(a));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(narrow(NodeText::TextOf(held->GetParameters(), u"Size")), "7") << "the linked value travels";
    EXPECT_EQ(narrow(NodeText::TextOf(held->GetParameters(), u"Rate")), "7");
    EXPECT_EQ(typeOf(held, u"Rate"), "LongType") << "the type it had before it initialised from its parent";
    EXPECT_FALSE(CParameterUtils::isParentLinkType(held->GetComponentInfo()->findParameter(u"Size")));
    // Taking the links off must touch the held copy alone. The original node and the root's own
    // Level are checked after the copy for that reason.
    EXPECT_EQ(typeOf(a, u"Size"), narrow(kestrel::WideString(single))) << "the copied node keeps its links";
    EXPECT_TRUE(initialisesFromParent(a));
    EXPECT_EQ(narrow(NodeText::TextOf(doc->GetRootNode()->GetParameters(), u"Level")), "7");

    int warnings = 0;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        ++warnings;
        box.accept();
    });
    view->GetSelection()->ClearSelection();
    // Pasted into the protocol that has Level, both parameters become links again: their text is
    // the name Level and no longer the value 7 that travelled.
    CLinkNode* pasted = pastedNode(view->PasteObjects(*contents, true, true), u"A");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(typeOf(pasted, u"Size"), narrow(kestrel::WideString(single)));
    EXPECT_EQ(narrow(NodeText::TextOf(pasted->GetParameters(), u"Size")), "Level");
    EXPECT_TRUE(initialisesFromParent(pasted));
    EXPECT_EQ(narrow(NodeText::TextOf(pasted->GetParameters(), u"Rate")), "Level");
    const kestrel::iProperty* ratePasted = pasted->GetParameters()->find(u"Rate");
    // The copy carries a note that Rate used to initialise from its parent. Once the link is made
    // again the note has done its work, and findMetadata must give null for it.
    EXPECT_EQ(kestrel::util::findMetadata(ratePasted, VLT_RevertedInitializeUsingParentParameter), nullptr)
        << "the marker goes";

    // Elsewhere, without "Level": the values stay, and nothing links to a missing parameter.
    CWyvNetDoc* other = threeNodes();
    // Copied again from the original, whose links are intact, so this paste starts from the same
    // state as the first one and differs only in its target document.
    select(view, {a});
    view->CopySelected(*contents, 0);
    CLinkNode* elsewhere = pastedNode(other->GetView()->PasteObjects(*contents, true, true), u"A");
    appframe::MessageBox::setAnswerer(previous);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(narrow(NodeText::TextOf(elsewhere->GetParameters(), u"Size")), "7");
    EXPECT_EQ(typeOf(elsewhere, u"Rate"), "LongType");
    // The counter runs over both pastes. In the first the parameter is there, in the second no
    // link is left that could point to a missing one, so neither has a reason to warn.
    EXPECT_EQ(warnings, 0);
}

// A local shortcut pasted into its own window would hold itself: the paste asks first, and goes in
// as a plain subprotocol copy only on OK.
TEST_F(CopyPasteTest, ALocalShortcutPastedIntoItsOwnWindowAsksFirstAndGoesInAsACopy) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    // A collapse otherwise leaves the new node's name open for editing. This test does not deal
    // with that editor, so it is switched off before the collapse.
    view->SetLabelEditingAllowed(false);
    CWyvNetDoc* inside = nullptr;
    CProtocolNode* sub = collapseOne(doc, u"C", inside);
    ASSERT_NE(sub, nullptr);
    sub->MakeInternalShortcut();
    ASSERT_TRUE(sub->IsInternalShortcut());
    // Replaces PlainDocuments for this test, as the question can only come up when the pasted node
    // is recognised as a shortcut. It is a local object, so the registration has to go back to
    // documents before the test ends.
    CWyvNetShortcutDocuments shortcuts([&] { return std::vector<CWyvNetDoc*>{doc}; }, [&] { return inside; });
    iShortcutDocuments::Set(&shortcuts);
    select(view, {sub});
    view->CopySelected(*contents, 0);

    QString asked;
    // Has to be called before the paste: the paste waits inside the modal dialog, so the click
    // must be arranged in advance. The inner lambda runs after this one has returned, which is why
    // it holds its own copy of button and reaches the outer variable asked by reference.
    const auto answer = [&](int button) {
        dialogtest::whenModal([&asked, button](QDialog& dialog) {
            asked = dialog.findChild<QLabel*>() != nullptr ? dialog.findChild<QLabel*>()->text() : QString();
            dialogtest::click(static_cast<CQuillonBaseDlg&>(dialog).GetDlgItem(button));
        });
    };
    answer(CQuillonBaseDlg::IDCANCEL);
    // Cancel gives an empty array, and the window still holds the one node that the collapse put
    // there. The contents are not used up by this, as the second try pastes from them without a
    // new copy.
    EXPECT_EQ(inside->GetView()->PasteObjects(*contents, true, true).getSize(), 0u) << "declined: nothing";
    EXPECT_EQ(asked.toStdString(), narrow(kestrel::WideString(CPasteRules::RecursivePasteAlert)));
    EXPECT_EQ(countNodes(inside), 1);

    answer(CQuillonBaseDlg::IDOK);
    const kestrel::Array<CGoObject*> pasted = inside->GetView()->PasteObjects(*contents, true, true);
    ASSERT_EQ(pasted.getSize(), 1u);
    auto* copy = dynamic_cast<CProtocolNode*>(pasted[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsInternalShortcut()) << "a plain copy, not a member of the group it sits in";
    EXPECT_TRUE(sub->IsInternalShortcut());
    iShortcutDocuments::Set(&documents);
}

TEST_F(CopyPasteTest, ThePointFlagHoldsForOnePasteAlsoWhenItFails) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    bool flagDuringPaste = false;
    // The source is called in the middle of a paste, which makes it the one place where the test
    // can read the flag while it is set. Throwing from here makes the same paste fail. The
    // fixture's destructor replaces this lambda, which refers to locals of the test.
    CWyvNetView::SetClipboardContentsSource([&]() -> CClipboardContents* {
        flagDuringPaste = view->IsPastingAtContextPoint();
        throw kestrel::Exception(u"The contents are gone");
    });
    int reported = 0;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        ++reported;
        box.accept();
    });
    view->OnContextEditPaste();
    appframe::MessageBox::setAnswerer(previous);
    EXPECT_TRUE(flagDuringPaste);
    // The flag must be cleared on the way out through an exception as well. If it stayed set, the
    // next ordinary paste would be taken for one at the canvas point.
    EXPECT_FALSE(view->IsPastingAtContextPoint()) << "cleared although the paste failed";
    EXPECT_EQ(reported, 1) << "the failure is shown";
    EXPECT_EQ(countNodes(doc), 3);
}

TEST_F(CopyPasteTest, ADumpPutsTheProtocolXmlOnTheSystemClipboard) {
    CWyvNetDoc* doc = threeNodes();
    // A known text goes in first, so that a dump that wrote nothing is noticed: "before" does not
    // start with an XML declaration.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    appframe::CommandTable commands;
    // The command runs through the table by its id, so the test covers the wiring of the command
    // as well as the dump itself.
    doc->GetView()->InstallCommands(commands);
    EXPECT_TRUE(commands.execute(33691));
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Three")));
    EXPECT_TRUE(text.contains(QStringLiteral("vlt:component"))) << "the members are written";
}

// Collapsing copies the selection into a new subprotocol document through scratch contents and
// pastes it there.
// Two selected nodes, both fed by A and both feeding a node that drains top-down, collapse into a
// subprotocol whose inside feeds them from one "Branch" and joins their pass outputs in one
// component; with automatic layout off the branch stands at the left and the rest 350 further.
TEST_F(CopyPasteTest, ACollapsedPairGetsABranchBeforeItAndAPassJoinAfterIt) {
    for (const char16_t* guid : {CCollapseRules::PassJoinGuid, CCollapseRules::BranchGuid}) {
        // The collapse gets its two helper components from the services by guid, so the test
        // supplies a maker for each. The lambda copies guid, since it is called long after the
        // loop variable has gone. The names Brancher and Joiner differ from the display name the
        // collapse is expected to set.
        services.byName[guid] = [guid] {
            auto made = newComponent(guid == CCollapseRules::BranchGuid ? u"Brancher" : u"Joiner");
            setText(made.get(), VLT_ComponentGUID, guid);
            return made;
        };
    }
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = node(doc, u"A");
    CLinkNode* b = node(doc, u"B");
    CLinkNode* c = node(doc, u"C");
    CLinkNode* d = doc->NewItem(newComponent(u"D").get(), QPoint(900, -50), false);
    ASSERT_NE(d, nullptr);
    // The drain order of D is what calls for a join: two pipes would otherwise leave the group for
    // a node that drains top-down.
    setText(d->GetComponentInfo(), VLT_ProcessingOrder, VLT_DrainTopDown);
    // With the pipe from A to B this makes a diamond: A feeds B and C, and both feed D. Two pipes
    // cross the border of the selected pair on each side.
    ASSERT_NE(view->MakeLink(a->GetPort(CPort::PassPort), c->GetPort(CPort::InputPort)), nullptr);
    ASSERT_NE(view->MakeLink(b->GetPort(CPort::PassPort), d->GetPort(CPort::InputPort)), nullptr);
    ASSERT_NE(view->MakeLink(c->GetPort(CPort::PassPort), d->GetPort(CPort::InputPort)), nullptr);
    select(view, {b, c});
    ASSERT_TRUE(view->IsOKToCollapse());
    view->OnCollapseSelected();
    CProtocolNode* sub = nullptr;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
    }
    ASSERT_NE(sub, nullptr);
    const std::set<std::tuple<std::u16string, std::u16string, int>> outside = {
        {u"A", sub->GetName().c_str(), 1}, {sub->GetName().c_str(), u"D", 1}};
    EXPECT_EQ(pipesOf(doc), outside);
    // Counted as objects because the set would hide a duplicate: two pipes from A into the new
    // node have the same names and port kind. Four pipes crossed the border, and one in and one
    // out may remain.
    int pipes = 0;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        pipes += dynamic_cast<CLink*>(doc->GetNextObjectAtTop(pos)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(pipes, 2) << "one pipe into the new node and one out of it, however many crossed";
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    const std::set<std::tuple<std::u16string, std::u16string, int>> within = {
        {u"Brancher", u"B", 1}, {u"Brancher", u"C", 1}, {u"B", u"Joiner", 1}, {u"C", u"Joiner", 1}};
    EXPECT_EQ(pipesOf(inside), within);
    CLinkNode* branch = node(inside, u"Brancher");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(narrow(branch->GetDisplayName()), "Branch");
    // The branch stands at the left and the others 350 further. The check asks only for more than
    // 300, which leaves room for the rounding to the grid.
    EXPECT_LT(branch->GetLocation().x(), node(inside, u"B")->GetLocation().x() - 300) << "the others moved 350 right";
    EXPECT_GT(node(inside, u"Joiner")->GetLocation().x(), node(inside, u"C")->GetLocation().x());

    // Taken back out, the branch and the join go and the pipes run as before the collapse.
    inside->GetView()->OnUnCollapse();
    // The diamond as it was built above. Node names are enough for the comparison, since each name
    // occurs once and the branch and the join must leave no entries behind.
    const std::set<std::tuple<std::u16string, std::u16string, int>> original = {
        {u"A", u"B", 1}, {u"A", u"C", 1}, {u"B", u"D", 1}, {u"C", u"D", 1}};
    EXPECT_EQ(pipesOf(doc), original);
    EXPECT_EQ(node(doc, u"Brancher"), nullptr);
    EXPECT_EQ(node(doc, u"Joiner"), nullptr);
    EXPECT_EQ(countNodes(doc), 4);
}

// The new node takes the report icon of what it holds, and drains top-down as a report does; the
// collapsed node's watch window lets it go.
TEST_F(CopyPasteTest, ACollapsedReportGivesItsIconAndLetsItsWatchGo) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* c = node(doc, u"C");
    setText(c->GetComponentInfo(), VLT_ComponentIcon, u"ReportTable");
    c->SetDataWatch(true, 35511, false);
    // Makes sure that the watch is really on C before the collapse. Without this, the null at the
    // end could just mean that it was never set.
    ASSERT_EQ(doc->GetWatchedNode(35511), c);
    select(view, {c});
    view->OnCollapseSelected();
    CProtocolNode* sub = subprotocolOf(doc);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(narrow(sub->GetIconName()), "ReportSubProtocolNode");
    EXPECT_EQ(narrow(NodeText::TextOf(sub->GetParameters(), VLT_ProcessingOrder)), narrow(kestrel::WideString(VLT_DrainTopDown)));
    EXPECT_EQ(doc->GetWatchedNode(35511), nullptr);
}

// A user checkpoint collapsed with its node stays set inside, without the data of the old place's run.
TEST_F(CopyPasteTest, ACollapsedCheckpointStaysSetWithoutItsData) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* c = node(doc, u"C");
    c->SetUserCheckpoint(true);
    // Both bits are set and a record count is given, so that the copy has something to lose: the
    // set bit must survive, the full bit and the 12 must not.
    c->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    c->GetCheckpointState().SetRecordCount(12);
    select(view, {c});
    view->OnCollapseSelected();
    CProtocolNode* sub = subprotocolOf(doc);
    ASSERT_NE(sub, nullptr);
    CLinkNode* copy = node(sub->GetOpenSubprotocolDocument(), u"C");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetCheckpointState().IsUserCheckpoint());
    // An equality and not a bit test, so a full bit that came along would fail it.
    EXPECT_EQ(copy->GetCheckpointState().GetState(), CCheckpointStateHolder::StateSet);
    // The count goes to -1 and not to 0, so a checkpoint without data differs from one that holds
    // no records.
    EXPECT_EQ(copy->GetCheckpointState().GetRecordCount(), -1);
}

// A parameter that initialises from its parent is declared on the new subprotocol with the
// parent's value as the one to revert to.
TEST_F(CopyPasteTest, AParameterThatInitialisesFromItsParentKeepsTheParentsValueToRevertTo) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    doc->GetRootNode()->GetComponentInfo()->setParameter(u"Level", u"StringType", 2, u"", u"");
    doc->GetRootNode()->GetParameters()->find(u"Level")->setValue(u"7");
    const char16_t* single = CParameterUtils::getParamLinkTypeText(kestrel::ParamLinkSingleParentParameter);
    CLinkNode* a = node(doc, u"A");
    kestrel::iParameter* link = a->GetComponentInfo()->setParameter(u"Level", single, 0, u"", u"");
    auto* linked = static_cast<kestrel::iProperty*>(link->getAs(kestrel::iProperty::Tag()));
    linked->setValue(u"Level");
    // Turns the plain link made above into a parameter that initialises from its parent; the
    // assertion after it confirms that the setup is of that kind before the collapse runs.
    linked->getInfo()->getMetaData()->define(VLT_InitializeUsing, single, 128);
    ASSERT_TRUE(CParameterUtils::isInitializeUsingParentParameterType(link));
    // B goes along with A, so their pipe lies inside the group and does not cross its border.
    select(view, {a, node(doc, u"B")});
    view->OnCollapseSelected();
    CProtocolNode* sub = subprotocolOf(doc);
    ASSERT_NE(sub, nullptr);
    kestrel::iProperty* declared = sub->GetParameters()->find(u"Level");
    ASSERT_NE(declared, nullptr);
    auto* parameter = static_cast<kestrel::iParameter*>(declared->findAs(kestrel::iParameter::Tag()));
    ASSERT_NE(parameter, nullptr);
    EXPECT_TRUE(CParameterUtils::isInitializeUsingParentParameterType(parameter));
    EXPECT_EQ(narrow(NodeText::TextOf(sub->GetParameters(), u"Level")), "Level") << "it links on to the parent";
    ASSERT_TRUE(parameter->canRevert(false));
    // The text is read before and after the revert: first the name Level, the link on to the
    // parent, then 7, the value the parent had when the collapse was made.
    parameter->revert();
    EXPECT_EQ(narrow(NodeText::TextOf(sub->GetParameters(), u"Level")), "7") << "the parent's value at the collapse";
}

// Taken back out, a member that took a shown subprotocol parameter by reference gets its value as
// its own, since the subprotocol that defined it goes.
TEST_F(CopyPasteTest, UncollapseGivesTheMembersTheSubprotocolParametersTheyReferTo) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetDoc* inside = nullptr;
    CProtocolNode* sub = collapseOne(doc, u"B", inside);
    ASSERT_NE(sub, nullptr);
    sub->GetComponentInfo()->setParameter(u"Depth", u"LongType", 2, u"help", nullptr)->setFlags(2);
    sub->GetParameters()->find(u"Depth")->setValue(u"3");
    CLinkNode* inner = node(inside, u"B");
    ASSERT_NE(inner, nullptr);
    inner->GetComponentInfo()->setParameter(u"Size", u"StringType", 2, u"", nullptr)->setFlags(2);
    // The member refers to Depth by name, and only the subprotocol defines it. After the group is
    // taken out that name would lead nowhere in the parent, so the text must have become the value
    // 3.
    inner->GetParameters()->find(u"Size")->setValue(u"$(Depth)");
    inside->GetView()->OnUnCollapse();
    // Looked up again in the parent document: inner belonged to the subprotocol's document, which
    // goes with the uncollapse.
    CLinkNode* b = node(doc, u"B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(narrow(NodeText::TextOf(b->GetParameters(), u"Size")), "3");
}

// The new subprotocol's window is titled below its parent's window; its name is edited at once;
// undoing the collapse takes the node away, and its window closes with it.
TEST_F(CopyPasteTest, UndoingACollapseClosesTheNewSubprotocolsWindow) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    // In Qt a widget counts as visible only when its ancestors are shown too, so without this the
    // check of the frame before the undo would fail.
    area.show();
    select(view, {node(doc, u"C")});
    view->OnCollapseSelected();
    CProtocolNode* sub = subprotocolOf(doc);
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(inside->GetView()->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    const std::string below = narrow(doc->GetTitle()) + "\\" + narrow(sub->GetName());
    // rfind with position 0 can match only at the start, so this is a prefix test: the title
    // begins with the parent's title, a backslash and the node's name, and more may follow.
    EXPECT_EQ(inside->title().toStdString().rfind(below, 0), 0u) << inside->title().toStdString();

    // The new node's name is being edited (the editor has its own undo); left as it is with Enter,
    // it records no step, so that the first undo takes the collapse back.
    ASSERT_TRUE(sub->GetLabel()->IsEditing());
    const QString name = sub->GetLabel()->GetString();
    QTest::keyClick(&view->canvas(), Qt::Key_Return);
    EXPECT_FALSE(sub->GetLabel()->IsEditing());
    EXPECT_EQ(sub->GetLabel()->GetString(), name);
    kestrel::WideString step;
    CWyvNetDoc* stepDocument = nullptr;
    // The topmost step must be the collapse itself. A step left by the name editor would be undone
    // first, and the checks after the undo would fail for a reason that has nothing to do with the
    // window.
    doc->GetTopCommand(step, false, stepDocument);
    EXPECT_EQ(narrow(step), narrow(kestrel::WideString(CCollapseRules::CollapseStep)));
    doc->OnEditUndo(false);
    EXPECT_NE(node(doc, u"C"), nullptr) << "C is back";
    EXPECT_FALSE(frame->isVisible()) << "the window of the node that went";
}

// Without the server's subprotocol definition nothing is collapsed, and no window or undo step is
// left behind.
TEST_F(CopyPasteTest, WithoutASubprotocolDefinitionACollapseLeavesNoWindowAndNoStep) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    // Has to be set before the collapse, which then cannot get the definition it builds the new
    // node from. The numbers of open documents and undo steps are taken before it for the
    // comparison.
    services.hasSubprotocolDefinition = false;
    const std::size_t open = protocols().documents().size();
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();
    select(view, {node(doc, u"C")});
    view->OnCollapseSelected();
    // Qt destroys an object passed to deleteLater only when its event is delivered, and no event
    // loop runs here. Delivering those events first keeps a document that is merely waiting for
    // its deletion from being counted as left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(node(doc, u"C"), nullptr);
    EXPECT_EQ(protocols().documents().size(), open) << "no stray new protocol";
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps);
    EXPECT_FALSE(doc->isModified());
}

TEST_F(CopyPasteTest, OneUnconnectedNodeBecomesANumberedSubprotocolInItsPlace) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    // Taken before the collapse, because C is no longer in this diagram afterwards and its place
    // is what the new node should stand at.
    const QPoint place = node(doc, u"C")->GetLocation();
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();
    select(view, {node(doc, u"C")});
    view->OnCollapseSelected();
    EXPECT_EQ(node(doc, u"C"), nullptr) << "C left this diagram";
    EXPECT_EQ(countNodes(doc), 3);
    CProtocolNode* sub = nullptr;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
    }
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetLocation(), view->FindNearestGridPoint(place));
    // The display name is the node's own name, a space and the number of the collapse in this
    // view. The second collapse further down brings GetCollapseCount to 2.
    EXPECT_EQ(narrow(sub->GetDisplayName()), narrow(sub->GetName()) + " 1");
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps + 1);
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    EXPECT_NE(node(inside, u"C"), nullptr) << "the copy lives inside";

    select(view, {node(doc, u"A")});
    view->OnCollapseSelected();
    EXPECT_EQ(view->GetCollapseCount(), 2);
    // The pipe from A to B crosses the border of the collapsed node, so it is not lost: it now
    // starts at the new subprotocol, and the set still has one entry.
    EXPECT_TRUE(pipesOf(doc).size() == 1) << "A's pipe to B now leaves the new subprotocol";
}

TEST_F(CopyPasteTest, APromotedAndRenamedGroupRefusesTheCollapseBeforeAnyStep) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* c = node(doc, u"C");
    // The parameter is called Size, but it links to a group called Dimensions. That difference in
    // names is what the collapse refuses, and the message has to quote both.
    c->GetComponentInfo()->setParameter(u"Size", VLT_LinkParentParameterType, 0, u"", u"");
    c->GetParameters()->find(u"Size")->setValue(u"Dimensions");
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();
    QString shown;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    select(view, {c});
    view->OnCollapseSelected();
    appframe::MessageBox::setAnswerer(previous);
    EXPECT_TRUE(shown.contains(QStringLiteral("The parameter \"Size\" is promoted to the parameter group \"Dimensions\". ")))
        << shown.toStdString();
    // Compares with the pointer from before, so C must be the same object: a node taken away and
    // then put back as a new one would not pass.
    EXPECT_EQ(node(doc, u"C"), c);
    EXPECT_EQ(countNodes(doc), 3);
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps) << "no step recorded";
}

TEST_F(CopyPasteTest, LinksToOneParentParameterInTwoCasesDeclareItOnce) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    const char16_t* single = CParameterUtils::getParamLinkTypeText(kestrel::ParamLinkSingleParentParameter);
    // The two links differ only in case and so mean one parent parameter. The new subprotocol has
    // to declare it once for both members.
    const char16_t* values[] = {u"Alpha", u"ALPHA"};
    CLinkNode* linking[] = {node(doc, u"A"), node(doc, u"B")};
    for (int i = 0; i < 2; ++i) {
        linking[i]->GetComponentInfo()->setParameter(u"Level", single, 0, u"", u"");
        linking[i]->GetParameters()->find(u"Level")->setValue(values[i]);
    }
    select(view, {linking[0], linking[1]});
    view->OnCollapseSelected();
    CProtocolNode* sub = nullptr;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
    }
    ASSERT_NE(sub, nullptr);
    int declared = 0;
    const kestrel::iPropertyCollection* parameters = sub->GetParameters();
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        // Compares without regard to case, so a second declaration spelled ALPHA would be counted
        // next to Alpha. The expected 1 also rules out that none was declared.
        declared += kestrel::compareNoCase(parameters->get(i)->getName(), u"alpha") == 0 ? 1 : 0;
    }
    EXPECT_EQ(declared, 1);
}

TEST_F(CopyPasteTest, ABorderThatCannotBecomeOnePortIsNotCollapsed) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    // A feeds B outside the selection while C's ports lead nowhere.
    select(view, {node(doc, u"A"), node(doc, u"C")});
    // The action's state is brought up to date only on request, so update has to come after each
    // change of the selection and before isEnabled is read.
    commands.update(32877);
    EXPECT_FALSE(commands.action(32877)->isEnabled());
    // Calls the handler directly, past the disabled action, to show that it refuses the selection
    // by itself as well.
    view->OnCollapseSelected();
    EXPECT_NE(node(doc, u"A"), nullptr);
    EXPECT_EQ(countNodes(doc), 3);
    // With A and B both selected, their pipe lies inside and nothing crosses the border, so the
    // same command is allowed again.
    select(view, {node(doc, u"A"), node(doc, u"B")});
    commands.update(32877);
    EXPECT_TRUE(commands.action(32877)->isEnabled());
}

TEST_F(CopyPasteTest, CollapseThenUncollapseGivesTheSameComponentsAndPipes) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    const auto before = pipesOf(doc);
    select(view, {node(doc, u"B")});
    view->OnCollapseSelected();
    ASSERT_EQ(node(doc, u"B"), nullptr);
    CProtocolNode* sub = nullptr;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
    }
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    // Counted after the collapse, so that the later comparison covers the uncollapse alone, which
    // must add one step however many nodes and pipes it changes.
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();

    area.show();
    // A QPointer turns null when its widget is destroyed, so the test can ask about the window
    // after it has gone; a plain pointer could not be used for that.
    const QPointer<QWidget> insideFrame = inside->GetView()->parentWidget();
    ASSERT_TRUE(insideFrame->isVisible());

    inside->GetView()->OnUnCollapse();
    EXPECT_EQ(countNodes(doc), 3);
    ASSERT_NE(node(doc, u"B"), nullptr);
    EXPECT_EQ(pipesOf(doc), before) << "A feeds B again";
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps + 1) << "one step in the parent";
    // The window's deletion may still be waiting in the event queue, and no event loop runs in the
    // test; it is delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(insideFrame.isNull()) << "the subprotocol's window went with its node";
}

// Without a selected node there is nothing to collapse, and an emptied subprotocol has nothing to
// take out: neither changes the diagram or records a step.
TEST_F(CopyPasteTest, NoNodesToCollapseAndAnEmptySubprotocolChangeNothing) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();
    view->GetSelection()->ClearSelection();
    view->OnCollapseSelected();
    EXPECT_EQ(countNodes(doc), 3);
    EXPECT_EQ(subprotocolOf(doc), nullptr);
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps);

    select(view, {node(doc, u"C")});
    view->OnCollapseSelected();
    CProtocolNode* sub = subprotocolOf(doc);
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    // Cleared first, so that the selection does not hold the node that the next line deletes.
    inside->GetView()->GetSelection()->ClearSelection();
    inside->DeleteObject(node(inside, u"C"));
    // Taken after the collapse, which records a step of its own; only the uncollapse of the empty
    // subprotocol is expected to add nothing.
    const std::uint32_t collapsed = doc->GetProtocolHistory()->GetUndoCount();
    inside->GetView()->OnUnCollapse();
    EXPECT_EQ(subprotocolOf(doc), sub) << "the empty subprotocol stays";
    EXPECT_EQ(countNodes(doc), 3);
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), collapsed);
}

// A collapsed node fed through a pass and a fail pipe gets both on the new node's input; a group
// taken back out pushes what lies downstream of the node right by the group's width (from its start
// node to its rightmost node).
TEST_F(CopyPasteTest, PassAndFailSourcesFeedTheNewNodeAndUncollapseMakesRoomDownstream) {
    const auto subOf = [](CWyvNetDoc* doc) {
        CProtocolNode* sub = nullptr;
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
        }
        return sub;
    };
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* c = node(doc, u"C");
    // The fail port is turned on before a pipe is made from it, so that GetPort has a port to give
    // to MakeLink.
    c->TurnOnPort(CPort::FailPort, true);
    ASSERT_NE(view->MakeLink(c->GetPort(CPort::FailPort), node(doc, u"B")->GetPort(CPort::InputPort)), nullptr);
    select(view, {node(doc, u"B")});
    view->OnCollapseSelected();
    CProtocolNode* sub = subOf(doc);
    ASSERT_NE(sub, nullptr);
    const std::u16string name = sub->GetName().c_str();
    // A's pipe came from a pass port and C's from a fail port. Both now end at the new node, and
    // each keeps its kind: 1 for pass, 2 for fail.
    const std::set<std::tuple<std::u16string, std::u16string, int>> expected = {{u"A", name, 1}, {u"C", name, 2}};
    EXPECT_EQ(pipesOf(doc), expected);

    // The second half starts over with its own diagram. From here doc, view and sub mean the new
    // one, while c still belongs to the first.
    doc = threeNodes();
    view = doc->GetView();
    CLinkNode* d = doc->NewItem(newComponent(u"D").get(), QPoint(900, -50), false);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(view->MakeLink(node(doc, u"B")->GetPort(CPort::PassPort), d->GetPort(CPort::InputPort)), nullptr);
    // Measured before the collapse, while both nodes are still in this diagram. With A near 50 and
    // B near 400 the width is about 350.
    const int width = std::abs(node(doc, u"B")->GetLocation().x() - node(doc, u"A")->GetLocation().x());
    select(view, {node(doc, u"A"), node(doc, u"B")});
    view->OnCollapseSelected();
    sub = subOf(doc);
    ASSERT_NE(sub, nullptr);
    // Read after the collapse and right before the uncollapse, so that a shift made by the
    // collapse itself would not be counted.
    const int dBefore = d->GetLocation().x();
    CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    inside->GetView()->OnUnCollapse();
    ASSERT_NE(node(doc, u"B"), nullptr);
    // Only x matters here; the 0 is a filler, since the grid function takes a point. With D at 900
    // and a width of 350 the aim is 1250, then rounded to the grid.
    EXPECT_EQ(d->GetLocation().x(), view->FindNearestGridPoint(QPoint(dBefore + width, 0)).x()) << "D moved right by the group's width";
}

// A subprotocol with local declarations of its own would lose them: it stays, and the user is told.
TEST_F(CopyPasteTest, ASubprotocolThatWouldLoseItsSettingsIsNotUncollapsed) {
    CWyvNetDoc* doc = threeNodes();
    CWyvNetView* view = doc->GetView();
    select(view, {node(doc, u"B")});
    view->OnCollapseSelected();
    CProtocolNode* sub = nullptr;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        sub = sub != nullptr ? sub : dynamic_cast<CProtocolNode*>(nodes[i]);
    }
    ASSERT_NE(sub, nullptr);
    // A non-empty text is enough: these declarations belong to the subprotocol node itself, and
    // the parent diagram would have no place for them once that node is gone.
    setText(sub->GetComponentInfo(), VLT_DeclareLocal, u"x");
    const std::uint32_t steps = doc->GetProtocolHistory()->GetUndoCount();
    // Supplies the answer for one message box and keeps a record of what was asked, so the test
    // can check below that exactly one box came up and what it said.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});

    sub->GetOpenSubprotocolDocument()->GetView()->OnUnCollapse();
    EXPECT_EQ(node(doc, u"B"), nullptr) << "B stays inside";
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), steps) << "nothing recorded";
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked().front().text.contains("is defined with non-empty value"));
}

}  // namespace
}  // namespace DocumentTest
