// Tests of the undo and redo history of protocol windows, offscreen: steps, their bound, the
// windows of one tree, the restored model byte for byte and steps that spill into files.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include <QtTest/QTest>

#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "document/ui/ProtocolHistory.h"
#include "core/model/ShellUI.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrel/iProperty.h"
#include "zqcore/MemoryByteStream.h"

namespace DocumentTest {
namespace {

using ProtocolHistoryTest = DocumentFixture;

// The binary form of the document's protocol model, as a snapshot takes it.
std::vector<unsigned char> modelBytes(CWyvNetDoc* doc) {
    doc->UpdateProtocol();
    zqMemoryByteOutputStream out;
    doc->GetRootNode()->GetComponentInfo()->serialize(out);
    const kestrel::Array<unsigned char>& bytes = out.getBytes();
    std::vector<unsigned char> result;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        result.push_back(bytes[i]);
    }
    return result;
}

// One edit as the commands make it: a step, a new component, the end of the change.
void addComponent(CWyvNetDoc* doc, const char16_t* name, int x = 0) {
    ASSERT_TRUE(doc->PreCheckPoint(name, false));
    doc->NewItem(newComponent(name).get(), QPoint(x, 0), false);
    doc->PostCheckPoint(name);
}

std::string topName(CWyvNetDoc* doc, bool redo) {
    kestrel::WideString name;
    CWyvNetDoc* owner = nullptr;
    doc->GetTopCommand(name, redo, owner);
    return narrow(name);
}

QMdiSubWindow* frameOf(CWyvNetDoc* doc) {
    return qobject_cast<QMdiSubWindow*>(doc->views().front()->parentWidget());
}

TEST_F(ProtocolHistoryTest, EmptyStacksAnswerTrueAndElevenEditsLeaveTen) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CProtocolHistory* history = doc->GetProtocolHistory();
    const std::vector<unsigned char> empty = modelBytes(doc);
    EXPECT_TRUE(history->Undo());
    EXPECT_TRUE(history->Redo());
    EXPECT_EQ(modelBytes(doc), empty);
    for (int i = 0; i < 11; ++i) {
        kestrel::WideString name;
        name.format(u"add %d", i);
        addComponent(doc, name.c_str(), i * 200);
    }
    EXPECT_EQ(history->GetUndoCount(), CProtocolHistory::MaxSteps);
    EXPECT_EQ(topName(doc, false), "add 10");
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(history->Undo());
    }
    EXPECT_EQ(doc->GetNodeMap().getCount(), 1u) << "the first edit can no longer be undone";
    EXPECT_EQ(history->GetRedoCount(), 10u);
    addComponent(doc, u"after", 50);
    EXPECT_EQ(history->GetRedoCount(), 0u) << "an edit after an undo empties redo";
}

TEST_F(ProtocolHistoryTest, UndoThenRedoGivesTheSameModelAndTheSameName) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    const std::vector<unsigned char> before = modelBytes(doc);
    addComponent(doc, u"Extra", 900);
    const std::vector<unsigned char> after = modelBytes(doc);
    ASSERT_NE(before, after);
    CProtocolHistory* history = doc->GetProtocolHistory();
    EXPECT_TRUE(history->Undo());
    EXPECT_EQ(modelBytes(doc), before);
    EXPECT_EQ(node(doc, u"Extra"), nullptr);
    EXPECT_EQ(topName(doc, true), "Extra");
    EXPECT_TRUE(history->Redo());
    EXPECT_EQ(modelBytes(doc), after);
    EXPECT_NE(node(doc, u"Extra"), nullptr);
    EXPECT_EQ(topName(doc, false), "Extra");
    EXPECT_EQ(history->GetRedoCount(), 0u);
    EXPECT_EQ(doc->GetRunStatusData(), nullptr) << "a window that never ran is made no runner";
}

// Undo and redo through the window's commands: the protocol shows unmodified exactly when the state
// they bring back is the one last saved. Actions: e an edit with its step, s a save, c a change made
// without a step, u undo, r redo; after each, whether the title carries the "*".
TEST_F(ProtocolHistoryTest, UndoBackToTheSavedStateShowsTheProtocolUnmodifiedAgain) {
    struct Row {
        const char* actions;
        const char* modified;  // '*' modified, '-' not, after each action
        const char* why;
    } rows[] = {
        {"eur", "*-*", "back to the state opened, then forward again"},
        {"eseuu", "*-*-*", "back to the save, then beyond it"},
        {"esuer", "*-***", "the saved state was in the redo stack that a new edit dropped"},
        {"scesu", "-**-*", "a step that holds a change made without a step is not the saved state"},
        {"eeeuuurrr", "*****-***", "three steps back to the start and forward again"},
    };
    for (const Row& row : rows) {
        CWyvNetDoc* doc = openFile("Demo.qnxml");
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->isModified());
        std::string seen;
        int made = 0;
        for (const char* action = row.actions; *action != 0; ++action) {
            switch (*action) {
            case 'e':
                addComponent(doc, (u"Extra" + std::u16string(1, char16_t(u'A' + made))).c_str(), 900 + 100 * made);
                ++made;
                break;
            case 's':
                doc->SetModifiedFlag(false);
                break;
            case 'c':
                doc->SetModifiedFlag(true);
                break;
            default:
                doc->OnEditUndo(*action == 'r');
                break;
            }
            const bool starred = doc->title().endsWith(u'*');
            EXPECT_EQ(starred, doc->isModified()) << row.actions;
            seen += doc->isModified() ? '*' : '-';
        }
        EXPECT_EQ(seen, row.modified) << row.actions << ": " << row.why;
    }
}

TEST_F(ProtocolHistoryTest, TheWindowsOfOneTreeShareOneHistoryOfOneWindowsSteps) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    addComponent(parent, u"Top", 900);
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    EXPECT_EQ(inside->GetProtocolHistory(), parent->GetProtocolHistory());
    addComponent(inside, u"Inner");
    CProtocolHistory* history = parent->GetProtocolHistory();
    EXPECT_EQ(history->GetUndoCount(), 1u) << "the top-level window's steps went";
    EXPECT_EQ(topName(parent, false), narrow(inside->GetTitle()) + " Inner");
    EXPECT_TRUE(history->Undo());
    EXPECT_EQ(node(inside, u"Inner"), nullptr);
    EXPECT_NE(node(parent, u"Top"), nullptr) << "the parent's diagram is not touched";
    addComponent(parent, u"Again", 1200);
    EXPECT_EQ(history->GetUndoCount(), 1u);
    EXPECT_EQ(history->GetRedoCount(), 0u) << "and the reverse";
}

TEST_F(ProtocolHistoryTest, UndoingAStepRecordedWhileASubprotocolWindowWasClosedClosesIt) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    addComponent(parent, u"Top", 900);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(dynamic_cast<CProtocolNode*>(node(parent, u"Sub")));
    area.show();
    ASSERT_TRUE(frameOf(inside)->isVisible());
    EXPECT_TRUE(parent->GetProtocolHistory()->Undo());
    EXPECT_FALSE(frameOf(inside)->isVisible());
}

// The affected marks of the step's moment come back with it; in design mode every restored node is
// affected, and the top-level nodes that can hold a checkpoint are caches again.
TEST_F(ProtocolHistoryTest, AffectedMarksComeBackAndDesignModeMarksEveryNode) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    node(doc, u"Filter")->SetNodeStateAffected();
    ASSERT_TRUE(doc->PreCheckPoint(u"edit", false));
    node(doc, u"Filter")->ResetNodeState(0x100, false);
    node(doc, u"Read")->SetNodeStateAffected();
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_TRUE(node(doc, u"Filter")->IsNodeStateAffected()) << "marked when the step was taken";
    EXPECT_FALSE(node(doc, u"Read")->IsNodeStateAffected()) << "marked only after it";
    EXPECT_FALSE(node(doc, u"Filter")->GetCheckpointState().IsDesignModeCache());

    doc->ChangeWorkingMode(1, false, false);
    ASSERT_TRUE(doc->PreCheckPoint(u"design edit", false));
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    for (const char16_t* name : {u"Read", u"Filter", u"Write", u"Sub"}) {
        EXPECT_TRUE(node(doc, name)->IsNodeStateAffected()) << narrow(kestrel::WideString(name));
    }
    EXPECT_TRUE(node(doc, u"Filter")->GetCheckpointState().IsDesignModeCache()) << "it has an output";
    doc->ChangeWorkingMode(0, false, false);
}

// The marks of the step's moment come back in every window of the tree the step saw: in the
// top-level diagram alone, and in an open subprotocol window below it as well.
TEST_F(ProtocolHistoryTest, AffectedMarksComeBackInEveryOpenWindowOfTheTree) {
    for (const bool windowOpen : {false, true}) {
        SCOPED_TRACE(windowOpen ? "a subprotocol window open" : "no subprotocol window");
        CWyvNetDoc* parent = openFile("Demo.qnxml");
        ASSERT_NE(parent, nullptr);
        CWyvNetDoc* inside = nullptr;
        if (windowOpen) {
            inside = newDocument();
            inside->SetProtocolNode(dynamic_cast<CProtocolNode*>(node(parent, u"Sub")));
            addComponent(inside, u"Inner");
            node(inside, u"Inner")->SetNodeStateAffected();
        }
        node(parent, u"Filter")->SetNodeStateAffected();
        ASSERT_TRUE(parent->PreCheckPoint(u"edit", false));
        node(parent, u"Filter")->ResetNodeState(0x100, false);
        node(parent, u"Read")->SetNodeStateAffected();
        if (inside != nullptr) {
            node(inside, u"Inner")->ResetNodeState(0x100, false);
        }
        ASSERT_TRUE(parent->GetProtocolHistory()->Undo());
        EXPECT_TRUE(node(parent, u"Filter")->IsNodeStateAffected());
        EXPECT_FALSE(node(parent, u"Read")->IsNodeStateAffected());
        if (inside != nullptr) {
            ASSERT_NE(node(inside, u"Inner"), nullptr) << "the window still shows its protocol";
            EXPECT_TRUE(node(inside, u"Inner")->IsNodeStateAffected()) << "marked in the window when the step was taken";
        }
        // The step of the state now shown is written again or shared as that state: undoing it
        // after a redo gives the same model.
        ASSERT_TRUE(parent->GetProtocolHistory()->Redo());
        const std::vector<unsigned char> redone = modelBytes(parent);
        ASSERT_TRUE(parent->PreCheckPoint(u"again", false));
        node(parent, u"Write")->SetDisplayName(u"Renamed", true);
        parent->PostCheckPoint(u"again");
        ASSERT_TRUE(parent->GetProtocolHistory()->Undo());
        EXPECT_EQ(modelBytes(parent), redone);
        parent->OnCloseDocument();
    }
}

TEST_F(ProtocolHistoryTest, AFailedRestoreEmptiesBothStacksAndAnswersFalse) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    addComponent(inside, u"Inner");
    addComponent(inside, u"Second", 300);
    CProtocolHistory* history = parent->GetProtocolHistory();
    // The window loses its root, as when the node goes while the window is open.
    sub->SetOwner(nullptr);
    inside->RootNodeGone();
    EXPECT_FALSE(history->Undo());
    EXPECT_EQ(history->GetUndoCount(), 0u);
    EXPECT_EQ(history->GetRedoCount(), 0u);
}

TEST_F(ProtocolHistoryTest, ADestroyedSubprotocolWindowTakesItsStepsWithIt) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(dynamic_cast<CProtocolNode*>(node(parent, u"Sub")));
    addComponent(inside, u"Inner");
    ASSERT_EQ(parent->GetProtocolHistory()->GetUndoCount(), 1u);
    inside->SetModifiedFlag(false);
    delete frameOf(inside);
    EXPECT_EQ(parent->GetProtocolHistory()->GetUndoCount(), 0u);
    EXPECT_TRUE(parent->GetProtocolHistory()->Undo());
}

// What the diagram shows, object by object in document order: each node's component, place,
// ports, label, pipe index and marks, each link's ends and place, and whether the drawing order
// follows the document order.
std::vector<std::string> diagramOf(CWyvNetDoc* doc) {
    std::vector<std::string> lines;
    qreal z = -1e300;
    GoPosition pos = doc->GetFirstObjectPos();
    while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
        std::ostringstream line;
        const GoRect box = object->GetBoundingRect();
        line << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        line << (object->zValue() > z ? "" : " drawn out of order");
        line << (doc->GetView()->GetSelection()->IsInSelection(object) ? " selected" : "");
        z = object->zValue();
        if (auto* item = dynamic_cast<CLinkNode*>(object)) {
            line << " node " << narrow(item->GetName()) << " #" << item->GetLocalID() << " label "
                 << item->GetLabel()->GetString().toStdString() << " pipe index " << item->GetProcessingOrder()
                 << " watch " << item->GetWatchNumber() << " affected " << item->IsNodeStateAffected() << " checkpoint "
                 << item->GetCheckpointStateWord() << " highlight " << item->GetHighlight() << " ports";
            for (int type = 0; type < 3; ++type) {
                line << " " << (item->GetPort(type) != nullptr ? item->GetPort(type)->GetNumLinks() : -1);
            }
        } else if (auto* link = dynamic_cast<CGoLink*>(object)) {
            const auto* from = dynamic_cast<const CPort*>(link->GetFromPort());
            const auto* to = dynamic_cast<const CPort*>(link->GetToPort());
            line << " link " << (from != nullptr ? from->GetNode()->GetLocalID() : -1) << " to "
                 << (to != nullptr ? to->GetNode()->GetLocalID() : -1);
        } else {
            line << " other";
        }
        lines.push_back(line.str());
    }
    return lines;
}

void moveNode(CWyvNetDoc* doc, const char16_t* name, QPoint by) {
    CLinkNode* moved = nodeNamed(doc, name);
    moved->SetLocation(moved->GetTopLeft() + by);
}

std::uint64_t serialOf(CWyvNetDoc* doc, const char16_t* name) {
    CLinkNode* found = nodeNamed(doc, name);
    return found != nullptr ? found->GetLiveSerial() : 0;
}

// An undo and a redo that keep the nodes of unchanged components give the diagram that drawing the
// whole protocol again gives (the second window: a run's data leaves no node standing).
TEST_F(ProtocolHistoryTest, KeepingUnchangedNodesGivesTheDiagramOfAWholeRedraw) {
    struct Edit {
        const char* what;
        std::function<void(CWyvNetDoc*)> change;
        const char16_t* kept;     // a node whose component the edit leaves alone, or null
        const char16_t* redrawn;  // one it changes, or null
    };
    const std::vector<Edit> edits = {
        // The bytes of one member change: only its node is read back and drawn.
        {"one node renamed", [](CWyvNetDoc* doc) { nodeNamed(doc, u"Filter")->SetDisplayName(u"Renamed", true); },
         u"Read", u"Filter"},
        // A new member and a new pipe: the undo deletes what is not in the snapshot.
        {"a node and a pipe added",
         [](CWyvNetDoc* doc) {
             CLinkNode* added = doc->NewItem(newComponent(u"Added").get(), QPoint(1000, -400), false);
             doc->GetView()->MakeLink(nodeNamed(doc, u"Filter")->GetPort(CPort::PassPort),
                                      added->GetPort(CPort::InputPort));
         },
         u"Read", nullptr},
        // A member and its pipe gone: the undo brings both back between the nodes that stayed.
        {"a node and its pipe deleted", [](CWyvNetDoc* doc) { doc->DeleteObject(nodeNamed(doc, u"Write")); }, u"Read",
         nullptr},
        // A pipe alone gone.
        {"a pipe deleted",
         [](CWyvNetDoc* doc) {
             CPort* pass = nodeNamed(doc, u"Read")->GetPort(CPort::PassPort);
             doc->DeleteObject(const_cast<CGoLink*>(pass->GetLinks().front()));
         },
         u"Read", nullptr},
        // Every member moved, as a layout moves them: the nodes stay and go back to their places, and
        // their pipes with them.
        {"every node moved",
         [](CWyvNetDoc* doc) {
             kestrel::Array<CLinkNode*> nodes;
             doc->GetLinkNodes(nodes);
             for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                 nodes[i]->SetLocation(nodes[i]->GetTopLeft() + QPoint(50, -50));
             }
         },
         u"Read", nullptr},
        // One member moved past the others, so that the members are listed in another order.
        {"one node moved to the front", [](CWyvNetDoc* doc) { moveNode(doc, u"Write", QPoint(-700, 300)); }, u"Write",
         nullptr},
        // Every member moved to the mirror place of its own: the reading order is turned round.
        {"every node mirrored",
         [](CWyvNetDoc* doc) {
             kestrel::Array<CLinkNode*> nodes;
             doc->GetLinkNodes(nodes);
             for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                 const QPoint at = nodes[i]->GetIconLocation();
                 nodes[i]->SetLocation(nodes[i]->GetTopLeft() + QPoint(1500 - 2 * at.x(), 0));
             }
         },
         u"Filter", nullptr},
        // Moved and renamed: more than the place changed, so the node is drawn again.
        {"a node moved and renamed",
         [](CWyvNetDoc* doc) {
             moveNode(doc, u"Filter", QPoint(0, -200));
             nodeNamed(doc, u"Filter")->SetDisplayName(u"Renamed", true);
         },
         u"Read", u"Filter"},
    };
    CFlowStatusData runData;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        CWyvNetDoc* kept = openFile("Demo.qnxml");
        CWyvNetDoc* whole = openFile("Demo.qnxml");
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(whole, nullptr);
        whole->SetRunStatusData(&runData);
        const std::vector<unsigned char> before = modelBytes(kept);
        for (CWyvNetDoc* doc : {kept, whole}) {
            ASSERT_TRUE(doc->PreCheckPoint(u"edit", false));
            edit.change(doc);
            doc->PostCheckPoint(u"edit");
        }
        const std::vector<unsigned char> after = modelBytes(kept);
        ASSERT_NE(before, after);
        const std::uint64_t keptSerial = edit.kept != nullptr ? serialOf(kept, edit.kept) : 0;
        const std::uint64_t redrawnSerial = edit.redrawn != nullptr ? serialOf(kept, edit.redrawn) : 0;

        ASSERT_TRUE(kept->GetProtocolHistory()->Undo());
        ASSERT_TRUE(whole->GetProtocolHistory()->Undo());
        EXPECT_EQ(modelBytes(kept), before);
        EXPECT_EQ(diagramOf(kept), diagramOf(whole));
        EXPECT_EQ(diagramOf(kept).size(), 7u) << "the four nodes and three pipes of the protocol";
        if (edit.kept != nullptr) {
            EXPECT_EQ(serialOf(kept, edit.kept), keptSerial) << "a node unchanged but for its place stays";
            EXPECT_NE(serialOf(whole, edit.kept), 0u);
        }
        if (edit.redrawn != nullptr) {
            EXPECT_NE(serialOf(kept, edit.redrawn), redrawnSerial) << "a changed node is drawn again";
        }

        ASSERT_TRUE(kept->GetProtocolHistory()->Redo());
        ASSERT_TRUE(whole->GetProtocolHistory()->Redo());
        EXPECT_EQ(modelBytes(kept), after);
        EXPECT_EQ(diagramOf(kept), diagramOf(whole));
        if (edit.kept != nullptr) {
            EXPECT_EQ(serialOf(kept, edit.kept), keptSerial) << "and stays on redo";
        }
        kept->OnCloseDocument();
        whole->SetRunStatusData(nullptr);
    }
}

// The serial of every node of the diagram, in document order.
std::vector<std::uint64_t> serialsOf(CWyvNetDoc* doc) {
    std::vector<std::uint64_t> serials;
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        serials.push_back(nodes[i]->GetLiveSerial());
    }
    return serials;
}

// A step recorded and undone (or redone) with nothing changed in between leaves the diagram as it
// was shown, every node standing and in its order, with the selection gone; its objects are those a
// whole redraw gives (the second window: a run's data leaves no node standing). The step still moves
// to the other stack.
TEST_F(ProtocolHistoryTest, AStepThatChangesNothingKeepsEveryNodeAndStillMovesToTheOtherStack) {
    CFlowStatusData runData;
    CWyvNetDoc* kept = openFile("Demo.qnxml");
    CWyvNetDoc* whole = openFile("Demo.qnxml");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(whole, nullptr);
    whole->SetRunStatusData(&runData);
    const std::vector<unsigned char> before = modelBytes(kept);
    const std::vector<std::uint64_t> serials = serialsOf(kept);
    const std::vector<std::string> shown = diagramOf(kept);
    for (CWyvNetDoc* doc : {kept, whole}) {
        ASSERT_TRUE(doc->PreCheckPoint(u"nothing", false));
        doc->GetView()->GetSelection()->SelectObject(nodeNamed(doc, u"Filter"));
    }
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        ASSERT_TRUE(redo ? kept->GetProtocolHistory()->Redo() : kept->GetProtocolHistory()->Undo());
        ASSERT_TRUE(redo ? whole->GetProtocolHistory()->Redo() : whole->GetProtocolHistory()->Undo());
        EXPECT_EQ(modelBytes(kept), before);
        EXPECT_EQ(serialsOf(kept), serials) << "no node is drawn again";
        EXPECT_EQ(diagramOf(kept), shown);
        std::vector<std::string> keptObjects = diagramOf(kept);
        std::vector<std::string> redrawnObjects = diagramOf(whole);
        std::sort(keptObjects.begin(), keptObjects.end());
        std::sort(redrawnObjects.begin(), redrawnObjects.end());
        EXPECT_EQ(keptObjects, redrawnObjects);
        EXPECT_EQ(topName(kept, !redo), "nothing");
        EXPECT_EQ(kept->GetProtocolHistory()->GetUndoCount(), redo ? 1u : 0u);
        EXPECT_EQ(kept->GetProtocolHistory()->GetRedoCount(), redo ? 0u : 1u);
    }
    whole->SetRunStatusData(nullptr);
}

// One edit that adds a component whose parameter alone is past the memory limit of a step.
void addBigComponent(CWyvNetDoc* doc) {
    kestrel::WideString big;
    for (int i = 0; i < 600000; ++i) {
        big += u'x';
    }
    kestrel::Ptr<kestrel::iComponentInfo> component = newComponent(u"Big");
    setText(component.get(), u"Payload", big.c_str());
    ASSERT_TRUE(doc->PreCheckPoint(u"add Big", false));
    doc->NewItem(component.get(), QPoint(0, 0), false);
    doc->PostCheckPoint(u"add Big");
}

// Undo and redo through edits with their steps (e), steps with no edit after them (n), changes made
// without a step (c: a node moved and the document marked modified), undo (u) and redo (r) of the
// history, the same through the window's command (U, R), and the designer left idle (i, when the
// form of the state shown is written): after each action the model is the state the stacks say it
// is, also where a step reuses the form of the state it holds instead of writing the model again.
TEST_F(ProtocolHistoryTest, EveryActionLeavesTheModelOfTheStateItBrings) {
    // The last rows hold more states than the history keeps in memory at once, so that forms are
    // read back from their steps again.
    const char* const rows[] = {"eurururu",     "nunrnu",       "eucr",         "eucuur",      "eeuuerrr",
                                "neuecuuurrr",  "eunuur",       "eeeuuurrruuu", "eeeeuurruuuu", "eeuueeuurr",
                                "eiUiRiUR",     "eieiUUiRR",    "eicieUiR",     "eUcUiRR",      "eieieiUUUiRRR",
                                "nieiUnR",      "eiuieirr"};
    // Each row also on a protocol past the memory limit, whose forms go to their files on threads of
    // their own while the rooms they were written in are taken again.
    for (const bool large : {false, true}) {
        for (const char* row : rows) {
            SCOPED_TRACE(std::string(row) + (large ? " past the memory limit" : ""));
            CWyvNetDoc* doc = openFile("Demo.qnxml");
            ASSERT_NE(doc, nullptr);
            if (large) {
                addBigComponent(doc);
                doc->GetProtocolHistory()->Clear();
            }
            std::vector<std::vector<unsigned char>> undo;
            std::vector<std::vector<unsigned char>> redo;
            std::vector<unsigned char> current = modelBytes(doc);
            int made = 0;
            for (const char* action = row; *action != 0; ++action) {
                switch (*action) {
                case 'e':
                    addComponent(doc, (u"Extra" + std::u16string(1, char16_t(u'A' + made))).c_str(),
                                 900 + 100 * made);
                    ++made;
                    undo.push_back(current);
                    redo.clear();
                    current = modelBytes(doc);
                    break;
                case 'n':
                    ASSERT_TRUE(doc->PreCheckPoint(u"nothing", false));
                    undo.push_back(current);
                    redo.clear();
                    break;
                case 'c':
                    moveNode(doc, u"Read", QPoint(30, 0));
                    doc->SetModifiedFlag(true);
                    current = modelBytes(doc);
                    break;
                case 'i':
                    QCoreApplication::processEvents();
                    break;
                default: {
                    const bool back = *action == 'u' || *action == 'U';
                    std::vector<std::vector<unsigned char>>& from = back ? undo : redo;
                    std::vector<std::vector<unsigned char>>& to = back ? redo : undo;
                    if (*action == 'U' || *action == 'R') {
                        doc->OnEditUndo(!back);
                    } else {
                        ASSERT_TRUE(back ? doc->GetProtocolHistory()->Undo() : doc->GetProtocolHistory()->Redo());
                    }
                    if (!from.empty()) {
                        to.push_back(current);
                        current = from.back();
                        from.pop_back();
                    }
                    break;
                }
                }
                EXPECT_EQ(modelBytes(doc), current) << "after action " << (action - row + 1);
                EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), undo.size());
                EXPECT_EQ(doc->GetProtocolHistory()->GetRedoCount(), redo.size());
            }
            doc->OnCloseDocument();
        }
    }
}

// The error reports of failed handlers, counted.
class CountedReports : public iShellUI {
public:
    void ShowExceptionDialog(kestrel::Exception&) override { ++shown; }
    void PostLostSession() override {}
    int shown = 0;
};

// An edit that recorded its step and failed in its window handler before it made its change known
// is undone all the same, with what it changed before it failed.
TEST_F(ProtocolHistoryTest, AnEditThatFailsPartWayIsUndoneWithWhatItChanged) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    const std::vector<unsigned char> before = modelBytes(doc);
    CountedReports reports;
    const bool done = shellui::catchForUI(reports, u"Test", u"edit", [&] {
        ASSERT_TRUE(doc->PreCheckPoint(u"move", false));
        moveNode(doc, u"Read", QPoint(30, 0));
        throw kestrel::Exception(u"failed part-way");
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(reports.shown, 1);
    ASSERT_NE(modelBytes(doc), before);
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(modelBytes(doc), before);
    EXPECT_EQ(doc->GetProtocolHistory()->GetRedoCount(), 1u);
}

// A run as its statistics report it: the job, its status and the records Read sent on.
void reportRun(CFlowStatusData& data, CWyvNetDoc* doc, const char16_t* job, std::int32_t status, int records) {
    data.ResetRun(u"alice");
    data.SetJob(job, u"");
    data.SetStatus(status);
    kestrel::Array<int> counts;
    counts.add(records);
    kestrel::Array<int> zeros;
    zeros.add(0);
    kestrel::Array<kestrel::WideString> ids;
    ids.add(nodeNamed(doc, u"Read")->GetRuntimeID());
    kestrel::Array<kestrel::WideString> times;
    times.add(kestrel::WideString(u"-1"));
    data.InternalSetRunData(counts, zeros, zeros, ids, times);
}

// What the diagram and the statistics say of Read's records, the job and its status.
std::string runShown(CWyvNetDoc* doc) {
    CFlowStatusData* data = doc->GetRunStatusData();
    CPort* pass = nodeNamed(doc, u"Read")->GetPort(CPort::PassPort);
    auto* link = dynamic_cast<CLink*>(const_cast<CGoLink*>(pass->GetLinks().front()));
    CFlowComponentStats record;
    data->FindComponentStatistics(nodeNamed(doc, u"Read")->GetRuntimeID(), record);
    return narrow(data->GetJobId()) + " status " + std::to_string(data->GetStatus()) + " records " +
           std::to_string(record.port1) + " pipe shows " +
           (link->GetCountLabel() != nullptr && link->GetCountLabel()->IsVisible()
                ? link->GetCountLabel()->GetString().toStdString()
                : "nothing") +
           (data->IsRunning() ? " running" : "");
}

// The run statistics of a step's moment come back with it, and those it replaced with the redo; the
// pipes show the counts of the statistics restored. Whether a job is being followed stays as it is:
// a step recorded while a job ran (a note edited meanwhile) does not make a finished run follow it.
TEST_F(ProtocolHistoryTest, RunStatisticsOfAStepComeBackOnUndoAndRedo) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CFlowStatusData runData;
    doc->SetRunStatusData(&runData);
    reportRun(runData, doc, u"J1", 2, 7);
    runData.SetRunning(true, false);
    // A rename is recorded while a job runs, as the label editor records it.
    ASSERT_TRUE(doc->PreCheckPoint(u"rename", true));
    nodeNamed(doc, u"Filter")->SetDisplayName(u"Renamed", true);
    doc->PostCheckPoint(u"rename");
    runData.SetRunning(false, false);
    reportRun(runData, doc, u"J2", 4, 12);
    doc->GetView()->UpdateRecordCounts();
    ASSERT_EQ(runShown(doc), "J2 status 4 records 12 pipe shows 12");
    const std::uint64_t readSerial = serialOf(doc, u"Read");

    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    EXPECT_EQ(runShown(doc), "J1 status 2 records 7 pipe shows 7");
    EXPECT_NE(serialOf(doc, u"Read"), readSerial) << "with run data every node is drawn again";
    ASSERT_TRUE(doc->GetProtocolHistory()->Redo());
    EXPECT_EQ(runShown(doc), "J2 status 4 records 12 pipe shows 12");
    doc->SetRunStatusData(nullptr);
}

// The names of the files in the undostack folder.
std::set<std::string> undoStackFiles() {
    std::set<std::string> names;
    const std::filesystem::path folder = appframe::toQString(HistoryStruct::UndoStackFolder()).toStdString();
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

TEST_F(ProtocolHistoryTest, ALargeSnapshotSpillsIntoTheUndoStackFolderAndGoesWithItsStep) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    addBigComponent(doc);
    addComponent(doc, u"Next", 300);
    CProtocolHistory* history = doc->GetProtocolHistory();
    ASSERT_EQ(history->GetUndoCount(), 2u);
    EXPECT_EQ(undoStackFiles().size(), 1u) << "the step taken with the big component is over the limit; the model has "
                                           << modelBytes(doc).size() << " bytes";
    history->Clear();
    EXPECT_TRUE(undoStackFiles().empty());
}

// The room a form was written in is taken for a later form while the first form's file may still be
// being written from it: the file keeps the first form's own bytes. Large enough, with a small form
// between (into the other room), that its write is most likely still under way when the room is taken.
TEST_F(ProtocolHistoryTest, ARoomTakenBackWhileItsFormIsWrittenLeavesTheFormItsOwnBytes) {
    constexpr std::uint32_t sizes[] = {32u << 20, 1, 32u << 20};
    HistoryRooms rooms;
    std::shared_ptr<HistoryForm> forms[3];
    for (int n = 0; n < 3; ++n) {
        kestrel::Array<unsigned char>& room = rooms.RoomToWrite(nullptr);
        room.reserve(sizes[n]);
        unsigned char* bytes = room.appendInPlace(sizes[n]);
        std::memset(bytes, 'a' + n, sizes[n]);
        forms[n] = HistoryStruct::NewForm();
        forms[n]->Write(bytes, sizes[n]);
        rooms.NoteWritten(forms[n]);
    }
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        std::vector<unsigned char> back(sizes[n]);
        ASSERT_EQ(forms[n]->Cache().Read(0, back.data(), sizes[n]), sizes[n]);
        EXPECT_EQ(std::count(back.begin(), back.end(), static_cast<unsigned char>('a' + n)), sizes[n]);
    }
}

// A form whose overflow file cannot take its bytes (here past the process's limit on file sizes)
// keeps them in memory instead: its step still reads back whole, and the file goes.
TEST_F(ProtocolHistoryTest, AFormWhoseFileCannotBeWrittenKeepsItsBytesInMemory) {
    std::vector<unsigned char> bytes(HistoryStruct::MemoryLimit * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 13 + i / 251);
    }
    std::shared_ptr<HistoryForm> form = HistoryStruct::NewForm();
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    form->Write(bytes.data(), bytes.size());
    EXPECT_EQ(undoStackFiles().size(), 1u) << "the file is there as soon as the form is";
    form->Settle();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    zqByteStreamCache& cache = form->Cache();
    EXPECT_FALSE(cache.IsInFile());
    std::vector<unsigned char> back(bytes.size() + 1);
    EXPECT_EQ(cache.Read(0, back.data(), back.size()), bytes.size());
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(undoStackFiles().empty());
}

// A state past the memory limit has a file of its own for each time its form is written: once the
// designer is idle after an edit, the form of the state it made is written, and neither the next
// edit's step nor undo and redo through the window's command write one again. While a mouse button
// is held (a drag may be under way) the form waits.
TEST_F(ProtocolHistoryTest, TheIdleDesignerWritesTheFormOfAnEditOnceForTheStepsThatFollow) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    addBigComponent(doc);
    EXPECT_TRUE(undoStackFiles().empty()) << "the step before the edit is small";

    QWidget pressed;
    pressed.resize(40, 40);
    pressed.show();
    QTest::mousePress(&pressed, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(undoStackFiles().empty()) << "nothing is written while a button is held";
    QTest::mouseRelease(&pressed, Qt::LeftButton);
    QTest::qWait(CProtocolHistory::IdleRetryMilliseconds * 2);
    const std::set<std::string> afterBig = undoStackFiles();
    EXPECT_EQ(afterBig.size(), 1u) << "the state with Big is written once the designer is idle";

    addComponent(doc, u"Next", 300);
    EXPECT_EQ(undoStackFiles(), afterBig) << "the step of the next edit shares that form";
    QCoreApplication::processEvents();
    const std::set<std::string> afterNext = undoStackFiles();
    EXPECT_EQ(afterNext.size(), 2u);
    doc->OnEditUndo(false);
    EXPECT_EQ(node(doc, u"Next"), nullptr);
    EXPECT_EQ(undoStackFiles(), afterNext) << "the undo's redo step shares the form of the state it replaces";
    doc->OnEditUndo(true);
    EXPECT_NE(node(doc, u"Next"), nullptr);
    EXPECT_EQ(undoStackFiles(), afterNext) << "the redo's undo step shares the form the undo brought back";
    doc->GetProtocolHistory()->Clear();
}

}  // namespace
}  // namespace DocumentTest
