// Tests of CWyvNetDoc: the model and the diagram in step, titles, opening, placing and ordering
// nodes, and the structure workers, offscreen.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <utility>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>

#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "document/model/DocumentRules.h"
#include "connection/model/WyvNetUtils.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "nodes/model/NodeText.h"

namespace DocumentTest {
namespace {

using WyvNetDoc = DocumentFixture;

QString paper(const CWyvNetDoc* doc) { return doc->GetPaperColor().name(); }

// The named node moved so that its icon stands at the point.
void moveTo(CWyvNetDoc* doc, const char16_t* name, QPoint at) {
    CLinkNode* moved = nodeNamed(doc, name);
    moved->SetLocation(moved->GetLocation() + at - moved->GetIconLocation());
}

// The edit, then an update in reading order; rebuilt, the model is emptied first, so that the
// update builds it from the diagram whole.
void editAndUpdate(CWyvNetDoc* doc, const std::function<void(CWyvNetDoc*)>& edit, bool rebuilt) {
    edit(doc);
    if (rebuilt) {
        doc->GetRootNode()->GetProtocolInfo()->clearComponents();
    }
    doc->UpdateProtocol(doc->ReorderNodeObjects());
}

// Edits of the fixture protocol's pipes that several tests make.
void addPipeFromReadToSub(CWyvNetDoc* doc) {
    ASSERT_NE(doc->GetView()->MakeLink(nodeNamed(doc, u"Read")->GetPort(CPort::PassPort),
                                       nodeNamed(doc, u"Sub")->GetPort(CPort::InputPort)),
              nullptr);
}

void takeAwayReadsFirstPipe(CWyvNetDoc* doc) {
    doc->DeleteObject(nodeNamed(doc, u"Read")->GetPort(CPort::PassPort)->GetLinks().front());
}

TEST_F(WyvNetDoc, TheFixtureProtocolMapsItsNodesByLocalId) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetNodeMap().getCount(), 4u);
    const char16_t* names[] = {u"Read", u"Filter", u"Write", u"Sub"};
    for (int id = 0; id < 4; ++id) {
        CLinkNode* found = CWyvNetUtils::FindNodeInDocByID(doc, id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(wide(found->GetName()), names[id]);
    }
    EXPECT_NE(dynamic_cast<CProtocolNode*>(CWyvNetUtils::FindNodeInDocByID(doc, 3)), nullptr) << "a subprotocol node";
    EXPECT_EQ(node(doc, u"Read")->GetIconLocation(), QPoint(100, -100)) << "placed at its stored point";
    EXPECT_EQ(node(doc, u"Read")->GetPort(CPort::InputPort), nullptr) << "ports follow the attributes";
    EXPECT_NE(node(doc, u"Read")->GetPort(CPort::PassPort), nullptr);
    EXPECT_EQ(doc->title(), "Demo") << "the file's name without its ending";
    EXPECT_FALSE(doc->isModified()) << "drawing is no edit";
    EXPECT_EQ(paper(doc), "#ffffff") << "a top-level protocol has white paper";
}

// Nodes are known without a searching cast where the class is exact: the answer must be the cast's,
// for plain components, for a subprotocol node, for pipes and for what is no object.
TEST_F(WyvNetDoc, EveryObjectIsKnownAsANodeAsTheCastKnowsIt) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    int nodes = 0;
    int others = 0;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        CGoObject* object = doc->GetNextObjectAtTop(pos);
        CLinkNode* cast = dynamic_cast<CLinkNode*>(object);
        EXPECT_EQ(CWyvNetUtils::GetLinkNode(object), cast);
        (cast != nullptr ? nodes : others) += 1;
        for (int type = 0; cast != nullptr && type < 3; ++type) {
            if (const CPort* port = cast->GetPort(type)) {
                EXPECT_EQ(port->GetNode(), cast) << "a port knows the node it is on";
            }
        }
    }
    EXPECT_EQ(nodes, 4);
    EXPECT_GT(others, 0) << "the pipes are no nodes";
    EXPECT_EQ(CWyvNetUtils::GetLinkNode(nullptr), nullptr);
}

// The window as a person sees it; with QUILLON_SCREENSHOT_FOLDER set the picture is written there.
TEST_F(WyvNetDoc, TheFixtureProtocolIsDrawnInItsWindow) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    area.show();
    QApplication::processEvents();
    const QImage picture = area.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(doc->GetView()->IsShowingEmptyViewPrompt());
    if (const char* folder = std::getenv("QUILLON_SCREENSHOT_FOLDER")) {
        picture.save(QString::fromUtf8(folder) + "/protocol-window.png", "PNG");
        CWyvNetDoc* empty = newDocument();
        QApplication::processEvents();
        EXPECT_TRUE(empty->GetView()->IsShowingEmptyViewPrompt());
        area.grab().save(QString::fromUtf8(folder) + "/new-protocol-window.png", "PNG");
    }
}

TEST_F(WyvNetDoc, UpdateProtocolPutsTheModelInReadingOrder) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    // Write moves above everything; Filter to the left of Sub at the same height.
    node(doc, u"Write")->SetLocation(QPoint(900, 200));
    doc->UpdateProtocol();
    const auto* members = doc->GetRootNode()->GetComponents();
    ASSERT_EQ(members->getSize(), 4u);

    EXPECT_EQ(wide((*members)[0]->getName()), u"Write") << "larger y first";
    EXPECT_EQ(wide((*members)[1]->getName()), u"Read") << "then left to right";
    EXPECT_EQ(wide((*members)[2]->getName()), u"Filter");
    EXPECT_EQ(wide((*members)[3]->getName()), u"Sub");
    kestrel::Array<int> from;
    kestrel::Array<int> to;
    kestrel::Array<unsigned int> types;
    doc->GetRootNode()->GetConnections(from, to, types);
    EXPECT_EQ(from.getSize(), 3u) << "the pipes are rebuilt from the links";
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, node(doc, u"Write")->GetLocalID()), node(doc, u"Write"));
}

// After each edit the model holds one connection per pipe of the diagram, from its source's id to its
// target's, by port, listed in the model's order of the sources, and each component's own lists of
// neighbours hold as many: an update that finds the model already saying so leaves it, and one that
// finds any pipe changed writes them again.
TEST_F(WyvNetDoc, UpdateProtocolLeavesTheModelHoldingEveryPipeOfTheDiagramAfterEachEdit) {
    struct Edit {
        const char* what;
        std::function<void(CWyvNetDoc*)> apply;
    };
    const Edit edits[] = {
        {"nothing changed", [](CWyvNetDoc*) {}},
        {"a node moved along its row, the reading order kept",
         [](CWyvNetDoc* doc) { node(doc, u"Write")->SetLocation(node(doc, u"Write")->GetLocation() + QPoint(10, 0)); }},
        {"the first pipe taken away",
         [](CWyvNetDoc* doc) {
             CPort* pass = node(doc, u"Read")->GetPort(CPort::PassPort);
             ASSERT_FALSE(pass->GetLinks().empty());
             doc->DeleteObject(pass->GetLinks().front());
         }},
        {"a second pipe added to a port",
         [](CWyvNetDoc* doc) {
             ASSERT_NE(doc->GetView()->MakeLink(node(doc, u"Read")->GetPort(CPort::PassPort),
                                               node(doc, u"Sub")->GetPort(CPort::InputPort)),
                       nullptr);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        CWyvNetDoc* doc = openFile("Demo.qnxml");
        ASSERT_NE(doc, nullptr);
        doc->UpdateProtocol();
        edit.apply(doc);
        doc->UpdateProtocol();

        kestrel::Array<int> from;
        kestrel::Array<int> to;
        kestrel::Array<unsigned int> types;
        doc->GetRootNode()->GetConnections(from, to, types);
        const auto* members = doc->GetRootNode()->GetComponents();
        std::uint32_t next = 0;
        std::map<const kestrel::iComponentInfo*, std::uint32_t> inputs;
        for (std::uint32_t m = 0; m < members->getSize(); ++m) {
            kestrel::iComponentInfo* member = (*members)[m].get();
            CLinkNode* source = CWyvNetUtils::FindNodeInDocByID(doc, member->getLocalID(false));
            ASSERT_NE(source, nullptr);
            ASSERT_EQ(source->GetComponentInfo(), member);
            for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
                const CPort* port = source->GetPort(type);
                const std::size_t pipes = port != nullptr ? port->GetLinks().size() : 0;
                EXPECT_EQ(member->getAdjacentDownstreamComponentCount(type), pipes) << "port " << type;
                for (std::size_t k = 0; k < pipes; ++k) {
                    const auto* target = dynamic_cast<const CPort*>(port->GetLinks()[k]->GetToPort())->GetNode();
                    ++inputs[target->GetComponentInfo()];
                    ASSERT_LT(next, from.getSize()) << "a pipe with no connection";
                    EXPECT_EQ(from[next], source->GetLocalID());
                    EXPECT_EQ(to[next], target->GetLocalID());
                    EXPECT_EQ(types[next], static_cast<unsigned int>(type));
                    ++next;
                }
            }
        }
        EXPECT_EQ(next, from.getSize()) << "a connection with no pipe";
        for (std::uint32_t m = 0; m < members->getSize(); ++m) {
            EXPECT_EQ((*members)[m]->getAdjacentUpstreamComponentCount(), inputs[(*members)[m].get()]);
        }
    }
}

// A node's write-back goes to its component only when the parameters may no longer say what it last
// wrote: after any other writer changed them, however, the next update writes the node's place and
// notes again.
TEST_F(WyvNetDoc, UpdateProtocolWritesANodesPlaceAndNotesAgainAfterAnyOtherWriterChangedThem) {
    struct Writer {
        const char* what;
        std::function<void(CWyvNetDoc*, kestrel::iPropertyCollection&)> apply;
    };
    const Writer writers[] = {
        {"the point set",
         [](CWyvNetDoc*, kestrel::iPropertyCollection& p) { p.find(VLT_ComponentPoint)->setValue(u"1 2"); }},
        {"the point edited in place",
         [](CWyvNetDoc*, kestrel::iPropertyCollection& p) {
             static_cast<kestrel::StringValue&>(p.find(VLT_ComponentPoint)->getEditableValue()) = u"1 2";
         }},
        {"the point taken away", [](CWyvNetDoc*, kestrel::iPropertyCollection& p) { p.remove(VLT_ComponentPoint); }},
        {"the notes set",
         [](CWyvNetDoc*, kestrel::iPropertyCollection& p) { p.find(VLT_ComponentStickyNotes)->setValue(u"stray"); }},
        {"the notes appended to",
         [](CWyvNetDoc*, kestrel::iPropertyCollection& p) { p.find(VLT_ComponentStickyNotes)->appendValue(u"stray"); }},
        {"every parameter assigned from another component's",
         [](CWyvNetDoc* doc, kestrel::iPropertyCollection& p) {
             kestrel::iPropertyCollection* read = node(doc, u"Read")->GetParameters();
             read->find(VLT_ComponentStickyNotes)->setValue(u"stray");
             p.assignFrom(read, true);
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        CWyvNetDoc* doc = openFile("Demo.qnxml");
        ASSERT_NE(doc, nullptr);
        for (const char16_t* name : {u"Read", u"Filter"}) {
            node(doc, name)->GetComponentInfo()->setParameter(VLT_ComponentStickyNotes, VLT_StringType, 0, u"", u"");
        }
        CLinkNode* filter = node(doc, u"Filter");
        filter->SetLocation(filter->GetLocation() + QPoint(30, 0));
        doc->UpdateProtocol();
        ASSERT_EQ(filter->GetStoredLocation(), filter->GetIconLocation());
        writer.apply(doc, *filter->GetParameters());
        doc->UpdateProtocol();

        EXPECT_EQ(filter->GetStoredLocation(), filter->GetIconLocation());
        kestrel::Array<kestrel::WideString> notes;
        NodeText::ListOf(filter->GetParameters(), VLT_ComponentStickyNotes, notes);
        for (std::uint32_t i = 0; i < notes.getSize(); ++i) {
            EXPECT_TRUE(notes[i].isEmpty()) << "a node without notes writes none";
        }
    }
}

// The protocol as it is saved, then what the saved form does not show: its list of connections, and
// each member's neighbours in the order it keeps them (the upstream ones, then those on the pass and
// the fail port).
std::string savedWithNeighbours(CWyvNetDoc* doc) {
    kestrel::iProtocolInfo* protocol = doc->GetRootNode()->GetProtocolInfo();
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, doc->GetRootNode()->GetComponentInfo(), false, nullptr);
    // Each opening gives the components identities of their own.
    std::string text = std::regex_replace(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()),
                                          std::regex("\\{[0-9A-F-]{36}\\}"), "{identity}");
    const auto names = [](const kestrel::Ptr<kestrel::iEditableComponentReferenceSet>& set) {
        const auto& read =
            *static_cast<const kestrel::iComponentReferenceSet*>(set->getAs(kestrel::iComponentReferenceSet::Tag()));
        std::string listed;
        for (std::uint32_t i = 0; i < read.getSize(); ++i) {
            listed += " " + narrow(kestrel::WideString(read.getAt(i)->getName()));
        }
        return listed;
    };
    kestrel::Array<int> from;
    kestrel::Array<int> to;
    kestrel::Array<unsigned int> types;
    doc->GetRootNode()->GetConnections(from, to, types);
    text += "\nconnections";
    for (std::uint32_t k = 0; k < from.getSize(); ++k) {
        text += " " + std::to_string(from[k]) + ">" + std::to_string(to[k]) + ":" + std::to_string(types[k]);
    }
    const auto& members = protocol->getComponents();
    for (std::uint32_t m = 0; m < members.getSize(); ++m) {
        kestrel::Ptr<kestrel::iEditableComponentReferenceSet> set(kestrel::CComponentSetOrdered::newInstance());
        text += "\n" + narrow(kestrel::WideString(members[m]->getName())) + " from";
        members[m]->getUpstreamComponents(set, 0, kestrel::CComponentInfo::kUpstreamAdjacent);
        text += names(set);
        for (const int port : {kestrel::CComponentInfo::kPassPort, kestrel::CComponentInfo::kFailPort}) {
            members[m]->getDownstreamComponents(set, 0, port, kestrel::CComponentInfo::kDownstreamAdjacent);
            text += " | to" + names(set);
        }
    }
    return text;
}

// A node moved past others in the reading order puts the model in the new order by moving members
// and connections alone when nothing else changed: what it saves, and the order in which each member
// keeps its neighbours, must be what a rebuild of the whole protocol from the diagram gives.
TEST_F(WyvNetDoc, AnUpdateAfterTheReadingOrderChangedLeavesWhatARebuildLeaves) {
    const auto link = [](CWyvNetDoc* doc, const char16_t* from, int port, const char16_t* to) {
        ASSERT_NE(doc->GetView()->MakeLink(node(doc, from)->GetPort(port), node(doc, to)->GetPort(CPort::InputPort)),
                  nullptr);
    };
    struct Edit {
        const char* what;
        std::function<void(CWyvNetDoc*)> before;
        std::function<void(CWyvNetDoc*)> move;
    };
    const Edit edits[] = {
        {"a single-input node moved above every other", [](CWyvNetDoc*) {},
         [&](CWyvNetDoc* doc) { moveTo(doc, u"Write", QPoint(400, 200)); }},
        {"the last of a row moved to its front", [](CWyvNetDoc*) {},
         [&](CWyvNetDoc* doc) { moveTo(doc, u"Sub", QPoint(0, -100)); }},
        {"a node with pipes out moved before another with pipes out", [](CWyvNetDoc*) {},
         [&](CWyvNetDoc* doc) { moveTo(doc, u"Filter", QPoint(0, -100)); }},
        {"the two sources of one node change places",
         [&](CWyvNetDoc* doc) { link(doc, u"Read", CPort::PassPort, u"Sub"); },
         [&](CWyvNetDoc* doc) { moveTo(doc, u"Read", QPoint(500, -100)); }},
        {"the two pipes of one port change places",
         [&](CWyvNetDoc* doc) { link(doc, u"Filter", CPort::PassPort, u"Write"); },
         [&](CWyvNetDoc* doc) { moveTo(doc, u"Write", QPoint(400, 200)); }},
        {"a pipe added as well as a node moved", [](CWyvNetDoc*) {},
         [&](CWyvNetDoc* doc) {
             moveTo(doc, u"Write", QPoint(400, 200));
             link(doc, u"Read", CPort::PassPort, u"Write");
         }},
        {"a pipe taken away as well as a node moved", [](CWyvNetDoc*) {},
         [&](CWyvNetDoc* doc) {
             moveTo(doc, u"Sub", QPoint(0, -100));
             doc->DeleteObject(node(doc, u"Read")->GetPort(CPort::PassPort)->GetLinks().front());
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::string saved[2];
        for (const bool rebuilt : {false, true}) {
            CWyvNetDoc* doc = openFile("Demo.qnxml");
            ASSERT_NE(doc, nullptr);
            edit.before(doc);
            doc->ReorderNodeObjects();
            doc->UpdateProtocol();
            const std::string before = savedWithNeighbours(doc);
            edit.move(doc);
            doc->ReorderNodeObjects();
            if (rebuilt) {
                // A protocol without members is built from the diagram whole.
                doc->GetRootNode()->GetProtocolInfo()->clearComponents();
            }
            doc->UpdateProtocol();
            saved[rebuilt ? 1 : 0] = savedWithNeighbours(doc);
            EXPECT_NE(saved[rebuilt ? 1 : 0], before) << "the edit changed the model's order";
        }
        EXPECT_EQ(saved[0], saved[1]);
    }
}

// The update before a layout reads each node's component, id and pipes once, at its write-back,
// and builds the model and the node map from that: whatever changed since the last update (an id, a
// pipe, a node new or moved) must reach both, as a rebuild from the diagram would make them.
TEST_F(WyvNetDoc, AnUpdateInReadingOrderBuildsAndMapsWhatTheDiagramHoldsNow) {
    struct Edit {
        const char* what;
        std::function<void(CWyvNetDoc*)> apply;
    };
    const Edit edits[] = {
        {"nothing changed", [](CWyvNetDoc*) {}},
        {"a node moved past others", [&](CWyvNetDoc* doc) { moveTo(doc, u"Write", QPoint(400, 200)); }},
        {"a new node, without an id until the build",
         [](CWyvNetDoc* doc) { doc->NewItem(newComponent(u"New").get(), QPoint(700, -600), false); }},
        {"a member given another id by another writer",
         [](CWyvNetDoc* doc) { node(doc, u"Filter")->GetComponentInfo()->setLocalID(77); }},
        {"a pipe added", addPipeFromReadToSub},
        {"a pipe taken away", takeAwayReadsFirstPipe},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::string saved[2];
        for (const bool rebuilt : {false, true}) {
            CWyvNetDoc* doc = openFile("Demo.qnxml");
            ASSERT_NE(doc, nullptr);
            doc->UpdateProtocol(doc->ReorderNodeObjects());
            editAndUpdate(doc, edit.apply, rebuilt);
            saved[rebuilt ? 1 : 0] = savedWithNeighbours(doc);
            kestrel::Array<CLinkNode*> nodes;
            doc->GetLinkNodes(nodes);
            EXPECT_EQ(doc->GetNodeMap().getCount(), nodes.getSize());
            for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                EXPECT_GE(nodes[i]->GetLocalID(), 0);
                EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, nodes[i]->GetLocalID()), nodes[i])
                    << narrow(nodes[i]->GetName());
            }
        }
        EXPECT_EQ(saved[0], saved[1]);
    }
}

// Once an update has put the model in a new reading order, the next finds what the model holds by
// the change counts and each node as its write-back meets it, without walking the links, and puts
// the model in order again from what it holds: after every kind of edit since, structural or not,
// the model must be what a rebuild from the diagram leaves.
TEST_F(WyvNetDoc, AnUpdateAfterAReorderLeavesWhatARebuildLeavesWhateverChangedSince) {
    const auto reverseMembers = [](CWyvNetDoc* doc) {
        kestrel::iComponentList* list = doc->GetRootNode()->GetProtocolInfo()->getComponentList();
        kestrel::Array<std::uint32_t> from;
        from.resize(list->getComponentCount());
        for (std::uint32_t k = 0; k < from.getSize(); ++k) {
            from[k] = from.getSize() - 1 - k;
        }
        ASSERT_TRUE(list->reorderComponents(from));
    };
    struct Edit {
        const char* what;
        std::function<void(CWyvNetDoc*)> apply;
    };
    const Edit edits[] = {
        {"nothing changed", [](CWyvNetDoc*) {}},
        {"a node moved past others again", [&](CWyvNetDoc* doc) { moveTo(doc, u"Sub", QPoint(0, -100)); }},
        {"a node moved back", [&](CWyvNetDoc* doc) { moveTo(doc, u"Write", QPoint(700, -100)); }},
        {"the members put in another order by another writer", reverseMembers},
        {"the members put in another order and a node moved",
         [&](CWyvNetDoc* doc) {
             reverseMembers(doc);
             moveTo(doc, u"Filter", QPoint(0, -100));
         }},
        {"a pipe added", addPipeFromReadToSub},
        {"a pipe taken away", takeAwayReadsFirstPipe},
        {"a pipe's end moved to another node",
         [](CWyvNetDoc* doc) {
             node(doc, u"Read")->GetPort(CPort::PassPort)->GetLinks().front()->SetToPort(
                 node(doc, u"Sub")->GetPort(CPort::InputPort));
         }},
        {"a port's pipes listed in another order",
         [](CWyvNetDoc* doc) {
             CPort* pass = node(doc, u"Read")->GetPort(CPort::PassPort);
             ASSERT_NE(doc->GetView()->MakeLink(pass, node(doc, u"Sub")->GetPort(CPort::InputPort)), nullptr);
             doc->UpdateProtocol(doc->ReorderNodeObjects());
             CGoLink* first = pass->GetLinks().front();
             pass->RemoveLink(first);
             pass->AddLink(first);
         }},
        {"a node added", [](CWyvNetDoc* doc) { doc->NewItem(newComponent(u"New").get(), QPoint(700, -600), false); }},
        {"a node deleted", [](CWyvNetDoc* doc) { doc->DeleteObject(node(doc, u"Write")); }},
        {"a member given another id",
         [](CWyvNetDoc* doc) { node(doc, u"Filter")->GetComponentInfo()->setLocalID(77); }},
        {"a member's neighbours cleared by another writer",
         [](CWyvNetDoc* doc) { node(doc, u"Read")->GetComponentInfo()->clearConnections(); }},
        {"the model's connections cleared by another writer",
         [](CWyvNetDoc* doc) { doc->GetRootNode()->GetProtocolInfo()->getConnectionList()->clear(); }},
        {"a node given a copy of its component",
         [](CWyvNetDoc* doc) {
             CLinkNode* filter = node(doc, u"Filter");
             kestrel::ObjPtr<kestrel::Object> copy(filter->GetComponentInfo()->clone());
             filter->SetComponentInfo(
                 static_cast<kestrel::iComponentInfo*>(copy->findAs(kestrel::iComponentInfo::Tag())));
         }},
        {"a move undone",
         [&](CWyvNetDoc* doc) {
             ASSERT_TRUE(doc->PreCheckPoint(u"Move", false));
             moveTo(doc, u"Read", QPoint(500, 300));
             doc->PostCheckPoint(u"Move");
             ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::string saved[2];
        for (const bool rebuilt : {false, true}) {
            CWyvNetDoc* doc = openFile("Demo.qnxml");
            ASSERT_NE(doc, nullptr);
            doc->UpdateProtocol(doc->ReorderNodeObjects());
            // A reorder, after which the model is known to hold the nodes in their new order.
            moveTo(doc, u"Write", QPoint(400, 200));
            doc->UpdateProtocol(doc->ReorderNodeObjects());
            editAndUpdate(doc, edit.apply, rebuilt);
            saved[rebuilt ? 1 : 0] = savedWithNeighbours(doc);
            // And once more with nothing changed: the model stays as it is.
            doc->UpdateProtocol(doc->ReorderNodeObjects());
            EXPECT_EQ(savedWithNeighbours(doc), saved[rebuilt ? 1 : 0]);
        }
        EXPECT_EQ(saved[0], saved[1]);
    }
}

// After a reorder the next update puts the model in the new reading order from the records it
// holds, rewriting only the records of the nodes that changed places: at the start, in the middle
// and at the end of the list, one after another and two at once, the list, the members and what is
// saved must be what a rebuild of the whole protocol from the diagram gives, and so must the next
// reorder, which goes by where each node's records now begin.
TEST_F(WyvNetDoc, AnUpdateAfterNodesChangedPlacesAnywhereLeavesWhatARebuildLeaves) {
    constexpr int kRows = 3;
    constexpr int kColumns = 10;
    const auto build = [&](CWyvNetDoc* doc) {
        // The two documents' protocols by one name.
        doc->GetRootNode()->GetComponentInfo()->setName(u"Grid");
        std::vector<CLinkNode*> grid;
        for (int i = 0; i < kRows * kColumns; ++i) {
            const std::u16string name = u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i));
            grid.push_back(doc->NewItem(newComponent(name.c_str()).get(),
                                        QPoint(50 + (i % kColumns) * 250, -50 - (i / kColumns) * 400), false));
        }
        const auto link = [&](int from, int port, int to) {
            ASSERT_NE(doc->GetView()->MakeLink(grid[static_cast<std::size_t>(from)]->GetPort(port),
                                               grid[static_cast<std::size_t>(to)]->GetPort(CPort::InputPort)),
                      nullptr);
        };
        for (int i = 0; i < kRows * kColumns; ++i) {
            if (i % kColumns != kColumns - 1) {
                link(i, CPort::PassPort, i + 1);
            }
        }
        // The first node lists two records, the second one: their places change where the records
        // of each begin. Destinations that hear from two sources: the next row's, and one of the
        // same row.
        link(0, CPort::FailPort, kColumns);
        link(2, CPort::FailPort, kColumns + 5);
        link(kColumns + 3, CPort::FailPort, 2 * kColumns + 1);
        link(kColumns + 7, CPort::FailPort, kColumns + 9);
        return grid;
    };
    // The two nodes, by their place in the grid, exchange places.
    using Swaps = std::vector<std::pair<int, int>>;
    const auto swap = [](const std::vector<CLinkNode*>& grid, const Swaps& swaps) {
        for (const auto& [a, b] : swaps) {
            CLinkNode* first = grid[static_cast<std::size_t>(a)];
            CLinkNode* second = grid[static_cast<std::size_t>(b)];
            const QPoint at = first->GetLocation();
            first->SetLocation(second->GetLocation());
            second->SetLocation(at);
        }
    };
    struct Step {
        const char* what;
        Swaps swaps;
    };
    const Step steps[] = {
        {"the first two", {{0, 1}}},
        {"the new first and the third, past the one between", {{1, 2}}},
        {"two in the middle", {{kColumns + 4, kColumns + 5}}},
        {"the last two", {{kRows * kColumns - 2, kRows * kColumns - 1}}},
        {"the first and the last at once", {{0, 1}, {kRows * kColumns - 2, kRows * kColumns - 1}}},
        {"two sources of one destination", {{kColumns + 7, kColumns + 8}}},
        {"a node and the one it feeds, back again", {{kColumns + 4, kColumns + 5}}},
        {"the first two, back again", {{0, 1}}},
    };
    // The steps on one document, each update as it comes or after the model was emptied, which
    // builds it from the diagram whole; the other document's updates would move the change counts
    // the reorder goes by, so each document takes its steps in one go.
    const auto savedAfterEachStep = [&](bool rebuilt) {
        CWyvNetDoc* doc = newDocument();
        const std::vector<CLinkNode*> grid = build(doc);
        doc->UpdateProtocol(doc->ReorderNodeObjects());
        // A first reorder, after which the model is known to hold the nodes in their new order.
        swap(grid, {{kColumns, kColumns + 1}});
        doc->UpdateProtocol(doc->ReorderNodeObjects());
        std::vector<std::string> saved;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const std::string before = savedWithNeighbours(doc);
            swap(grid, step.swaps);
            doc->ReorderNodeObjects();
            if (rebuilt) {
                doc->GetRootNode()->GetProtocolInfo()->clearComponents();
            }
            doc->UpdateProtocol(doc->ReorderNodeObjects());
            saved.push_back(savedWithNeighbours(doc));
            EXPECT_NE(saved.back(), before) << "the swap changed the model's order";
        }
        return saved;
    };
    const std::vector<std::string> kept = savedAfterEachStep(false);
    const std::vector<std::string> rebuilt = savedAfterEachStep(true);
    ASSERT_EQ(kept.size(), rebuilt.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(kept[k], rebuilt[k]) << steps[k].what;
    }
}

// The node map's entries in the order it lists them.
std::vector<std::pair<int, CLinkNode*>> listed(const CWyvNetDoc::NodeMap& map) {
    std::vector<std::pair<int, CLinkNode*>> entries;
    for (const CWyvNetDoc::NodeMap::Node& entry : map) {
        entries.emplace_back(entry.getKey(), entry.getValue());
    }
    return entries;
}

// What a map of that many buckets lists after the document's nodes are put into it, in the
// document's order, each by its id.
std::vector<std::pair<int, CLinkNode*>> listedAfterPuts(CWyvNetDoc* doc, std::uint32_t buckets) {
    CWyvNetDoc::NodeMap map(buckets);
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        int key = -1;
        CWyvNetDocRules::NodeMapKey(nodes[i]->GetComponentInfo() != nullptr, nodes[i]->GetLocalID(), key);
        map.put(key, nodes[i]);
    }
    return listed(map);
}

// The design checks and the state walks list the nodes in the node map's order, which depends on
// its bucket count, on a growth during the puts and on the order of the puts: after every update
// the map must list what putting the nodes again, in the document's order, into the table it had
// lists, even when the update finds it need not put them again. Ids 30 and 97 share a bucket of the
// grown table of 67 (from 31, past 23 nodes), and the growth relinks them in the reverse of their
// puts; 1 and 32 share one of 31.
TEST_F(WyvNetDoc, EveryUpdateLeavesTheNodeMapListingAsPuttingTheNodesAgainWould) {
    struct Member {
        int id;
        int x;
    };
    struct Case {
        const char* what;
        std::vector<Member> members;
        // The member moved to the left of every other before the last update, or -1.
        int movedFirst;
    };
    std::vector<Member> grown{{30, 50}, {97, 300}};
    for (int id = 102; id < 130; ++id) {
        grown.push_back({id, 50 + (id - 100) * 250});
    }
    const Case cases[] = {
        {"the map grew on its first build", grown, -1},
        {"two nodes of one bucket change places", {{1, 50}, {32, 300}, {5, 550}}, 32},
        {"two nodes alone in their buckets change places", {{1, 50}, {5, 300}, {32, 550}}, 5},
        {"a node of a bucket moves past the other", {{32, 50}, {5, 300}, {1, 550}}, 1},
    };
    const auto named = [](int id) {
        kestrel::WideString name;
        name.format(u"%d", id);
        return name;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto protocol = newProtocol(u"Order", VLT_ProtocolNode);
        for (const Member& m : c.members) {
            auto member = newComponent(named(m.id).c_str());
            member->setLocalID(m.id);
            kestrel::WideString point;
            point.format(u"%d -50", m.x);
            setText(member.get(), VLT_ComponentPoint, point.c_str());
            protocolOf(protocol.get())->addComponent(member.get(), false);
        }
        CWyvNetDoc* doc = newDocument();
        ASSERT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        // Read only: a map handed out to edit is made again at the next update.
        const CWyvNetDoc::NodeMap& map = doc->GetNodeMap();
        ASSERT_EQ(map.getCount(), c.members.size());
        const auto update = [&](const char* step) {
            SCOPED_TRACE(step);
            const std::uint32_t buckets = map.getBucketCount();
            doc->UpdateProtocol(doc->ReorderNodeObjects());
            EXPECT_EQ(listed(map), listedAfterPuts(doc, buckets));
        };
        if (c.movedFirst < 0) {
            ASSERT_NE(listed(map), listedAfterPuts(doc, map.getBucketCount()))
                << "the drawing's map grew, and lists 30 and 97 otherwise than puts into the grown table";
        }
        update("first");
        update("again, nothing changed");
        if (c.movedFirst >= 0) {
            moveTo(doc, named(c.movedFirst).c_str(), QPoint(-400, -50));
            update("after the move");
            update("again after the move");
        }
    }
}

TEST_F(WyvNetDoc, ANodeWithoutAModelMapsToMinusOneUnlessRepaired) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CLinkNode* a = doc->NewItem(newComponent(u"A").get(), QPoint(0, 0), false);
    auto* bare = new CComponentNode(services.connection.get(), nullptr);
    doc->AddObjectAtTail(bare);
    bare->Initialize(QPoint(300, 0), QSize(175, 150), false);
    doc->RefreshNodeMap(false);
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, -1), nullptr) << "id -1 is never looked up";
    auto unmapped = doc->GetNodeMap().find(-1);
    ASSERT_NE(unmapped, doc->GetNodeMap().end());
    EXPECT_EQ(unmapped->getValue(), bare);
    EXPECT_EQ(a->GetLocalID(), -1) << "a new node has no id yet";
    doc->DeleteObject(bare);
    doc->RefreshNodeMap(true);
    EXPECT_GE(a->GetLocalID(), 0) << "the repair updated the protocol";
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, a->GetLocalID()), a);
    EXPECT_EQ(doc->GetRootNode()->GetComponents()->getSize(), 1u);
}

TEST_F(WyvNetDoc, TheModifiedFlagIsNoEditWhileDrawing) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetDrawingProtocol(true);
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(doc->GetLastModifiedTime(), 0u);
    doc->SetDrawingProtocol(false);
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(doc->isModified());
    EXPECT_GT(doc->GetLastModifiedTime(), 0u);
    EXPECT_TRUE(doc->title().endsWith("*")) << doc->title().toStdString();
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->title().endsWith("*"));
}

// A subprotocol document shows the inside of the fixture's node "Sub".
TEST_F(WyvNetDoc, ASubprotocolDocumentMarksItsNodeAndParent) {
    CWyvNetDoc* parent = openFile("Demo.qnxml");
    ASSERT_NE(parent, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(parent, u"Sub"));
    ASSERT_NE(sub, nullptr);
    CWyvNetDoc* inside = newDocument();
    inside->SetProtocolNode(sub);
    inside->SetModifiedFlag(false);
    EXPECT_EQ(inside->GetGoverningDocument(), parent);
    EXPECT_EQ(paper(inside), "#d2d2d2") << "a subprotocol document has grey paper";
    EXPECT_EQ(inside->title(), "Demo\\Sub");
    // Only a shortcut's fetched copy counts as modified: a plain copy changes with its parent.
    sub->SetMadeLinkIntoCopy(true);
    inside->SetModifiedFlag(true);
    EXPECT_TRUE(sub->IsModified());
    EXPECT_TRUE(parent->isModified());
    EXPECT_EQ(parent->title(), "Demo*");
    EXPECT_EQ(inside->title(), "Demo\\Sub*") << "retitled by its parent: the parent's mark moves to the end";
    inside->SetModifiedFlag(false);
    EXPECT_FALSE(sub->IsModified());
    EXPECT_TRUE(parent->isModified()) << "unmarking leaves the parent as it was";
    EXPECT_EQ(inside->title(), "Demo\\Sub*") << "its own flag never decorates its title";
    inside->SetSourceVersion(9);
    parent->SetSourceVersion(5);
    EXPECT_EQ(inside->GetSourceVersion(), 5) << "the top-level window's version";
    // The parent's window closes first: its diagram deletes the node, and the inside's window is
    // left without a root instead of with a dangling one.
    delete parent->views().front()->parentWidget();
    EXPECT_EQ(inside->GetRootNode(), nullptr);
    EXPECT_EQ(inside->GetGoverningDocument(), inside);
    delete inside->views().front()->parentWidget();
}

TEST_F(WyvNetDoc, NewWindowsAreNumberedAndNumbersAreNotReused) {
    const int before = CWyvNetDoc::NewDocumentCount();
    CWyvNetDoc* first = newDocument();
    CWyvNetDoc* second = newDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->title(), QString("New Protocol%1").arg(before + 1));
    EXPECT_EQ(second->title(), QString("New Protocol%1").arg(before + 2));
    EXPECT_EQ(wide(first->GetRootNode()->GetName()), wide(first->GetTitle())) << "the root takes the title";
    delete second->views().front()->parentWidget();
    CWyvNetDoc* third = newDocument();
    EXPECT_EQ(third->title(), QString("New Protocol%1").arg(before + 3));
}

TEST_F(WyvNetDoc, SaveModifiedAsksWithTheTitle) {
    CWyvNetDoc* doc = newDocument();
    doc->SetModifiedFlag(true);
    {
        const appframe::test::MessageBoxAnswers answers{{QMessageBox::Cancel, false}};
        EXPECT_FALSE(doc->SaveModified());
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_TRUE(answers.asked()[0].text.contains(appframe::toQString(doc->GetTitle())));
        EXPECT_TRUE(doc->isModified());
    }
    const appframe::test::MessageBoxAnswers answers{{QMessageBox::No, false}};
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_FALSE(doc->isModified()) << "No drops the changes";
    EXPECT_TRUE(doc->SaveModified()) << "nothing to ask any more";
}

TEST_F(WyvNetDoc, AFileOfOneComponentOpensAsANewProtocolWithThatNode) {
    CWyvNetDoc* doc = openFile("OneComponent.qnxml");
    ASSERT_NE(doc, nullptr);
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 1u);
    EXPECT_EQ(wide(nodes[0]->GetName()), u"Lonely Filter");
    EXPECT_TRUE(doc->isModified()) << "added as an edit";
    EXPECT_EQ(doc->GetRootNode()->GetComponents()->getSize(), 1u);
    EXPECT_TRUE(doc->title().startsWith("New Protocol"));
}

TEST_F(WyvNetDoc, FilesThatHoldNoComponentAreRefusedWithTheirMessages) {
    const QString missing = QString::fromStdString(fixturePath("Missing.qnxml"));
    {
        const appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok, false}, {QMessageBox::Ok, false}};
        EXPECT_THROW(protocols().OpenDocumentFile(appframe::OpenRequest::localFile(missing), true), kestrel::Exception);
        ASSERT_EQ(answers.asked().size(), 2u);
        EXPECT_EQ(answers.asked()[1].text, "Unable to read file " + missing) << "after the reader's own message";
    }
    EXPECT_TRUE(area.frames().isEmpty()) << "nothing of the window is left";
    const QString properties = QString::fromStdString(fixturePath("../../../../../lib/Xylem/tests/data/PropertyList.xml"));
    const appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok, false}};
    EXPECT_THROW(protocols().OpenDocumentFile(appframe::OpenRequest::localFile(properties), true), kestrel::Exception);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Object in XML is not a Component.");
}

TEST_F(WyvNetDoc, ADatabasePathOpensTheProtocolOrRefusesAComponent) {
    services.byName[u"Protocols\\Demo"] = [] {
        kestrel::Ptr<kestrel::iComponentInfo> made = newProtocol(u"Demo", VLT_ProtocolNode);
        auto* protocol = static_cast<kestrel::iProtocolInfo*>(made->getAs(kestrel::iProtocolInfo::Tag()));
        protocol->addComponent(newComponent(u"Only").get(), true);
        return made;
    };
    services.byName[u"Components\\Plain"] = [] { return newComponent(u"Plain"); };
    auto* doc = dynamic_cast<CWyvNetDoc*>(
        protocols().OpenDocumentFile(appframe::OpenRequest::databasePath("Protocols\\Demo"), true));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "Demo");
    ASSERT_NE(node(doc, u"Only"), nullptr);
    const appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok, false}};
    EXPECT_THROW(protocols().OpenDocumentFile(appframe::OpenRequest::databasePath("Components\\Plain"), true),
                 kestrel::Exception);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "The object is not a Protocol");
}

TEST_F(WyvNetDoc, NewItemsByName) {
    services.byName[u"Filter"] = [] { return newComponent(u"Filter"); };
    CWyvNetDoc* doc = newDocument();
    EXPECT_EQ(doc->NewItem(nullptr, u"Unknown", false, 0, QPoint(0, 0), 0), nullptr);
    EXPECT_TRUE(doc->IsEmptyDocument()) << "an unknown name adds no node";
    CLinkNode* added = doc->NewItem(nullptr, u"Filter", false, 0, QPoint(60, -70), 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetIconLocation(), QPoint(60, -70));
    EXPECT_EQ(added->GetParentNode(), doc->GetRootNode());
    doc->AddNodeComponentToProtocol(added);
    EXPECT_EQ(doc->GetRootNode()->GetComponents()->getSize(), 1u);
    EXPECT_GE(added->GetLocalID(), 0);
}

TEST_F(WyvNetDoc, PickingNodesAndLinks) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* filter = node(doc, u"Filter");
    CLinkNode* read = node(doc, u"Read");
    const QPoint onFilter = filter->GetIconLocation() + QPoint(10, -10);
    EXPECT_EQ(doc->PickObjectNearestMe(nullptr, onFilter, false, false), filter) << "the first object there";
    EXPECT_EQ(doc->GetPickedObjectInDocument(onFilter, false), filter);
    EXPECT_EQ(doc->PickObjectNearestMe(read, onFilter, true, false), filter);
    EXPECT_EQ(doc->PickObjectNearestMe(filter, onFilter, false, true), nullptr)
        << "the dragged node's input is linked already";
    EXPECT_EQ(doc->PickObjectNearestMe(read, onFilter, false, true), nullptr) << "Read has no input port at all";
    CLinkNode* write = node(doc, u"Write");
    EXPECT_EQ(doc->PickObjectNearestMe(filter, write->GetIconLocation() + QPoint(5, -5), true, false), nullptr)
        << "Write has no pass port to be a source";
    EXPECT_EQ(doc->PickObjectNearestMe(nullptr, QPoint(5000, 5000), false, false), nullptr);
}

TEST_F(WyvNetDoc, ReorderingGrowsTheDocumentAndFollowsReadingOrder) {
    CWyvNetDoc* doc = newDocument();
    doc->SetDocumentSize(QSize(800, 800));
    CLinkNode* low = doc->NewItem(newComponent(u"Low").get(), QPoint(100, -500), false);
    CLinkNode* far = doc->NewItem(newComponent(u"Far").get(), QPoint(900, -100), false);
    doc->ReorderNodeObjects();
    EXPECT_EQ(doc->GetDocumentSize().width(), 1075);
    EXPECT_EQ(doc->GetDocumentSize().height(), 800) << "tall enough already";
    GoPosition pos = doc->GetFirstObjectPos();
    EXPECT_EQ(doc->GetNextObjectAtTop(pos), far) << "the higher node reads first";
    EXPECT_EQ(doc->GetNextObjectAtTop(pos), low);
}

// The order that moving every node to the end in reading order, and then each port's links in their
// order, gives the document.
std::vector<CGoObject*> orderAfterMovingEverything(CWyvNetDoc* doc, const kestrel::Array<CLinkNode*>& reading) {
    std::vector<CGoObject*> order;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        order.push_back(doc->GetNextObjectAtTop(pos));
    }
    const auto toEnd = [&](CGoObject* object) {
        std::erase(order, object);
        order.push_back(object);
    };
    for (std::uint32_t i = 0; i < reading.getSize(); ++i) {
        toEnd(reading[i]);
    }
    const CWyvNetDoc::ReadingPlaces placeOf = CWyvNetDoc::ReadingPlacesOf(reading);
    for (std::uint32_t i = 0; i < reading.getSize(); ++i) {
        for (int type = 0; type < 3; ++type) {
            if (const CPort* port = reading[i]->GetPort(type)) {
                for (CGoLink* link : CWyvNetDoc::OrderedLinks(*port, placeOf)) {
                    toEnd(link);
                }
            }
        }
    }
    return order;
}

std::vector<CGoObject*> documentOrder(CWyvNetDoc* doc) {
    std::vector<CGoObject*> order;
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        order.push_back(doc->GetNextObjectAtTop(pos));
    }
    return order;
}

// Reordering moves only what stands out of order, and ends as moving everything would: after a
// node changes its reading place, and with an object that is no node or pipe at either end.
TEST_F(WyvNetDoc, ReorderingEndsAsMovingEveryNodeAndPipeWould) {
    CWyvNetDoc* doc = newDocument();
    CWyvNetView* view = doc->GetView();
    auto* before = new CGoObject();
    doc->AddObjectAtHead(before);
    CLinkNode* s = doc->NewItem(newComponent(u"S").get(), QPoint(0, -100), false);
    CLinkNode* a = doc->NewItem(newComponent(u"A").get(), QPoint(300, -100), false);
    CLinkNode* b = doc->NewItem(newComponent(u"B").get(), QPoint(300, -400), false);
    CLinkNode* c = doc->NewItem(newComponent(u"C").get(), QPoint(600, -400), false);
    ASSERT_NE(view->MakeLink(s->GetPort(CPort::PassPort), b->GetPort(CPort::InputPort)), nullptr);
    ASSERT_NE(view->MakeLink(s->GetPort(CPort::PassPort), a->GetPort(CPort::InputPort)), nullptr);
    ASSERT_NE(view->MakeLink(s->GetPort(CPort::FailPort), c->GetPort(CPort::InputPort)), nullptr);
    ASSERT_NE(view->MakeLink(b->GetPort(CPort::PassPort), c->GetPort(CPort::InputPort)), nullptr);
    const auto reading = [](std::initializer_list<CLinkNode*> nodes) {
        kestrel::Array<CLinkNode*> list;
        for (CLinkNode* node : nodes) {
            list.add(node);
        }
        return list;
    };
    std::vector<CGoObject*> expected = orderAfterMovingEverything(doc, reading({s, a, b, c}));
    doc->ReorderNodeObjects();
    EXPECT_EQ(documentOrder(doc), expected) << "from the order the nodes were added in";
    EXPECT_EQ(documentOrder(doc).front(), before);
    const CGoLink* first = s->GetPort(CPort::PassPort)->GetLinks().front();
    EXPECT_EQ(dynamic_cast<const CPort*>(first->GetToPort())->GetNode(), a) << "the port's links in reading order";

    // A now reads last: it and its pipe move, the rest stays.
    a->SetSpotLocation(GoSpotTopLeft, a->GetSpotLocation(GoSpotTopLeft) + QPoint(0, -600));
    expected = orderAfterMovingEverything(doc, reading({s, b, c, a}));
    doc->ReorderNodeObjects();
    EXPECT_EQ(documentOrder(doc), expected) << "after a node changed its reading place";
    EXPECT_EQ(dynamic_cast<const CPort*>(s->GetPort(CPort::PassPort)->GetLinks().front()->GetToPort())->GetNode(), b);

    doc->ReorderNodeObjects();
    EXPECT_EQ(documentOrder(doc), expected) << "an ordered document stays as it is";

    auto* after = new CGoObject();
    doc->AddObjectAtTail(after);
    expected = orderAfterMovingEverything(doc, reading({s, b, c, a}));
    doc->ReorderNodeObjects();
    EXPECT_EQ(documentOrder(doc), expected) << "an object after the pipes goes before the nodes";
    EXPECT_EQ(documentOrder(doc)[1], after);
}

// The reorder's walks ask for the nodes, ports and pipes they reach next: diagrams shorter and
// longer than that look-ahead, added against reading order, end as moving everything would.
TEST_F(WyvNetDoc, ReorderingEndsAsMovingEveryNodeAndPipeWouldAtEverySize) {
    for (const int count : {1, 2, 3, 4, 5, 8, 9, 10, 13, 17, 40}) {
        SCOPED_TRACE(count);
        CWyvNetDoc* doc = newDocument();
        CWyvNetView* view = doc->GetView();
        // Node i reads i-th: each is added to the left of the one added before it.
        std::vector<CLinkNode*> nodes(static_cast<std::size_t>(count));
        for (int i = count - 1; i >= 0; --i) {
            nodes[static_cast<std::size_t>(i)] =
                doc->NewItem(newComponent(u"N").get(), QPoint(50 + i * 250, -50), false);
        }
        // A chain, the pipes made last to first; the first node's pass port also feeds the third.
        for (int i = count - 2; i >= 0; --i) {
            ASSERT_NE(view->MakeLink(nodes[static_cast<std::size_t>(i)]->GetPort(CPort::PassPort),
                                     nodes[static_cast<std::size_t>(i) + 1]->GetPort(CPort::InputPort)),
                      nullptr);
        }
        if (count >= 3) {
            ASSERT_NE(view->MakeLink(nodes[0]->GetPort(CPort::PassPort), nodes[2]->GetPort(CPort::InputPort)), nullptr);
        }
        kestrel::Array<CLinkNode*> reading;
        for (CLinkNode* node : nodes) {
            reading.add(node);
        }
        const std::vector<CGoObject*> expected = orderAfterMovingEverything(doc, reading);
        const std::vector<std::pair<QPoint, CLinkNode*>> placed = doc->ReorderNodeObjects();
        EXPECT_EQ(documentOrder(doc), expected);
        ASSERT_EQ(placed.size(), nodes.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].second, nodes[i]) << "at " << i;
            EXPECT_EQ(placed[i].first, nodes[i]->GetIconLocation()) << "at " << i;
        }
    }
}

// The reorder answers the nodes in reading order, and leaves the document's nodes in it, whether a
// few nodes moved out of an order the document kept (each put back into the rest) or many did, and
// when two nodes stand at one place.
TEST_F(WyvNetDoc, ReorderNodeObjectsAnswersTheReadingOrderAfterFewOrManyMoves) {
    constexpr int kRows = 20;
    constexpr int kColumns = 6;
    const auto place = [](int row, int column) { return QPoint(50 + column * 250, -50 - row * 400); };
    const auto moveTo = [](CLinkNode* node, QPoint at) {
        node->SetLocation(node->GetLocation() + at - node->GetIconLocation());
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<CLinkNode*>&)> move;
    };
    const Case cases[] = {
        {"nothing moved", [](std::vector<CLinkNode*>&) {}},
        {"one moved up a little, before its row", [&](std::vector<CLinkNode*>& nodes) {
             moveTo(nodes[15], place(2, 3) + QPoint(24, 25));
         }},
        {"one moved down a little, after its row", [&](std::vector<CLinkNode*>& nodes) {
             moveTo(nodes[15], place(2, 3) + QPoint(24, -25));
         }},
        {"the first moved to the end and the last to the front", [&](std::vector<CLinkNode*>& nodes) {
             moveTo(nodes.front(), place(kRows, 0));
             moveTo(nodes.back(), place(-1, 0));
         }},
        {"a few moved about", [&](std::vector<CLinkNode*>& nodes) {
             for (int i = 0; i < 8; ++i) {
                 moveTo(nodes[static_cast<std::size_t>(i * 13 % (kRows * kColumns))], place(i * 7 % kRows, 5) + QPoint(100, 0));
             }
         }},
        {"every node moved: the rows turned upside down", [&](std::vector<CLinkNode*>& nodes) {
             for (std::size_t i = 0; i < nodes.size(); ++i) {
                 moveTo(nodes[i], place(kRows - 1 - static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns));
             }
         }},
        {"two at one place", [&](std::vector<CLinkNode*>& nodes) { moveTo(nodes[40], place(1, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWyvNetDoc* doc = newDocument();
        std::vector<CLinkNode*> nodes;
        for (int i = 0; i < kRows * kColumns; ++i) {
            nodes.push_back(doc->NewItem(newComponent(u"N").get(), place(i / kColumns, i % kColumns), false));
        }
        doc->ReorderNodeObjects();
        c.move(nodes);
        const std::vector<std::pair<QPoint, CLinkNode*>> placed = doc->ReorderNodeObjects();
        ASSERT_EQ(placed.size(), nodes.size());
        std::vector<CLinkNode*> answered;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].first, placed[i].second->GetIconLocation());
            if (i > 0) {
                const QPoint a = placed[i - 1].first;
                const QPoint b = placed[i].first;
                EXPECT_FALSE(CWyvNetDocRules::ReadsBefore(b.x(), b.y(), a.x(), a.y())) << "at " << i;
            }
            answered.push_back(placed[i].second);
        }
        std::vector<CLinkNode*> inDocument;
        for (CGoObject* object : documentOrder(doc)) {
            if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                inDocument.push_back(node);
            }
        }
        EXPECT_EQ(inDocument, answered);
        std::sort(answered.begin(), answered.end());
        std::sort(nodes.begin(), nodes.end());
        EXPECT_EQ(answered, nodes) << "every node once";
    }
}

// The reorder after an edit that moved few nodes moves only those and the pipes of the nodes they
// link with, from the order the last reorder left: the document must come out as a whole reorder
// leaves an identical one, every object and every port's pipes in the same order, after the edit
// and again after it is undone. The whole reorder runs on the twin, whose document an object joins
// and leaves before each reorder, so that none trusts the order the last one left.
TEST_F(WyvNetDoc, AReorderAfterAFewMovesLeavesWhatAWholeReorderLeaves) {
    constexpr int kRows = 6;
    constexpr int kColumns = 5;
    const auto place = [](int row, int column) { return QPoint(50 + column * 250, -50 - row * 400); };
    struct Diagram {
        CWyvNetDoc* doc = nullptr;
        std::vector<CLinkNode*> nodes;
    };
    const auto moveTo = [](CLinkNode* node, QPoint at) {
        node->SetLocation(node->GetLocation() + at - node->GetIconLocation());
    };
    struct Case {
        const char* what;
        std::function<void(Diagram&)> edit;
        // Two pipes into one input: every reorder sorts that port's tied pipes again.
        bool join = false;
        // An object that is no node or pipe added among the nodes.
        bool foreign = false;
    };
    const Case cases[] = {
        {"one moved past the next in its row", [&](Diagram& d) { moveTo(d.nodes[7], place(1, 3) + QPoint(24, 0)); }},
        {"one moved far on, into a later row", [&](Diagram& d) { moveTo(d.nodes[2], place(4, 2) + QPoint(10, 0)); }},
        {"one moved far back, to the front", [&](Diagram& d) { moveTo(d.nodes[27], place(0, 0) + QPoint(-30, 0)); }},
        {"one moved onto another's place", [&](Diagram& d) { moveTo(d.nodes[7], place(3, 3)); }},
        {"one moved past the others on the port it shares",
         [&](Diagram& d) { moveTo(d.nodes[6], place(0, 0) + QPoint(100, 0)); }},
        {"a source moved past the targets of its port",
         [&](Diagram& d) { moveTo(d.nodes[0], place(1, 2) + QPoint(100, 0)); }},
        {"two moved, each past the other", [&](Diagram& d) {
             moveTo(d.nodes[11], place(2, 3) + QPoint(10, 0));
             moveTo(d.nodes[13], place(2, 0) + QPoint(-10, 0));
         }},
        {"many moved: the rows turned upside down", [&](Diagram& d) {
             for (std::size_t i = 0; i < d.nodes.size(); ++i) {
                 moveTo(d.nodes[i], place(kRows - 1 - static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns));
             }
         }},
        {"one moved, with a join", [&](Diagram& d) { moveTo(d.nodes[8], place(1, 0) + QPoint(-10, 0)); }, true},
        {"one moved, with a foreign object among the nodes",
         [&](Diagram& d) { moveTo(d.nodes[16], place(0, 1) + QPoint(10, 0)); }, false, true},
        // The diagram's structure changed after the last reorder: what it met no longer holds.
        {"a pipe added, one moved past its target", [&](Diagram& d) {
             EXPECT_NE(d.doc->GetView()->MakeLink(d.nodes[0]->GetPort(CPort::PassPort),
                                                  d.nodes[12]->GetPort(CPort::InputPort)),
                       nullptr);
             moveTo(d.nodes[12], place(0, 0) + QPoint(-10, 0));
         }},
        {"a pipe taken away, many moved", [&](Diagram& d) {
             d.doc->DeleteObject(d.nodes[0]->GetPort(CPort::PassPort)->GetLinks().back());
             for (std::size_t i = 0; i < d.nodes.size(); ++i) {
                 moveTo(d.nodes[i], place(kRows - 1 - static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns));
             }
         }},
        {"many moved: each row the other way round", [&](Diagram& d) {
             for (std::size_t i = 0; i < d.nodes.size(); ++i) {
                 moveTo(d.nodes[i], place(static_cast<int>(i) / kColumns, kColumns - 1 - static_cast<int>(i) % kColumns));
             }
         }},
        {"the source of three moved past their targets, with a join", [&](Diagram& d) {
             moveTo(d.nodes[0], place(2, 4) + QPoint(10, 0));
             moveTo(d.nodes[7], place(0, 0) + QPoint(-10, 0));
         }, true},
    };
    const auto build = [&](const Case& c) {
        Diagram d;
        d.doc = newDocument();
        CWyvNetView* view = d.doc->GetView();
        for (int i = 0; i < kRows * kColumns; ++i) {
            d.nodes.push_back(d.doc->NewItem(newComponent(u"N").get(), place(i / kColumns, i % kColumns), false));
            if (c.foreign && i == kColumns) {
                d.doc->AddObjectAtTail(new CGoObject());
            }
        }
        const auto link = [&](int from, int type, int to) {
            EXPECT_NE(view->MakeLink(d.nodes[static_cast<std::size_t>(from)]->GetPort(type),
                                     d.nodes[static_cast<std::size_t>(to)]->GetPort(CPort::InputPort)),
                      nullptr);
        };
        for (int i = 0; i < kRows * kColumns; ++i) {
            if (i % kColumns < kColumns - 1) {
                link(i, CPort::PassPort, i + 1);
            }
        }
        // The first node's pass port feeds three nodes; a fail pipe runs back up a row.
        link(0, CPort::PassPort, 6);
        link(0, CPort::PassPort, 7);
        link(17, CPort::FailPort, 3);
        if (c.join) {
            link(12, CPort::FailPort, 9);
        }
        return d;
    };
    // The document's objects, then each node's ports' pipes, by node number and port.
    const auto describe = [](const Diagram& d) {
        const auto name = [&](const CGoObject* object) -> std::string {
            const auto number = [&](const CGoPort* port) {
                const auto* on = dynamic_cast<const CPort*>(port);
                const auto found = std::find(d.nodes.begin(), d.nodes.end(), on != nullptr ? on->GetNode() : nullptr);
                return std::to_string(found - d.nodes.begin()) + "." + std::to_string(on != nullptr ? on->GetPortType() : -1);
            };
            if (const auto found = std::find(d.nodes.begin(), d.nodes.end(), object); found != d.nodes.end()) {
                return "node " + std::to_string(found - d.nodes.begin());
            }
            if (const auto* pipe = dynamic_cast<const CGoLink*>(object)) {
                return "pipe " + number(pipe->GetFromPort()) + ">" + number(pipe->GetToPort());
            }
            return "other";
        };
        std::vector<std::string> seen;
        for (const CGoObject* object : documentOrder(d.doc)) {
            seen.push_back(name(object));
        }
        for (const CLinkNode* node : d.nodes) {
            for (int type = 0; type < 3; ++type) {
                if (const CPort* port = node->GetPort(type)) {
                    seen.push_back(name(node) + " port " + std::to_string(type) + ":");
                    for (const CGoLink* pipe : port->GetLinks()) {
                        seen.push_back(name(pipe));
                    }
                }
            }
        }
        return seen;
    };
    const auto reorderWhole = [](CWyvNetDoc* doc) {
        auto* passing = new CGoObject();
        doc->AddObjectAtTail(passing);
        doc->RemoveObject(passing);
        delete passing;
        doc->ReorderNodeObjects();
    };
    // As a layout reorders: a whole reorder that keeps how it met the links before the moves, then
    // the reorder of the nodes it answered at their new places, which orders them from that.
    const auto reorderAsLayout = [](CWyvNetDoc* doc, const std::function<void()>& moves) {
        auto* passing = new CGoObject();
        doc->AddObjectAtTail(passing);
        doc->RemoveObject(passing);
        delete passing;
        std::vector<std::pair<QPoint, CLinkNode*>> placed = doc->ReorderNodeObjectsBeforeMoves();
        moves();
        for (auto& [at, node] : placed) {
            at = node->GetIconLocation();
        }
        doc->ReorderNodeObjects(std::move(placed));
    };
    for (const Case& c : cases) {
        for (const bool asLayout : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(asLayout ? "the reorders of a layout" : "a reorder after the edit");
            Diagram few = build(c);
            Diagram whole = build(c);
            // Twice: the first reorder of a document with a foreign object among its nodes moves every node.
            for (int i = 0; i < 2; ++i) {
                few.doc->ReorderNodeObjects();
                reorderWhole(whole.doc);
            }
            ASSERT_EQ(describe(few), describe(whole));
            std::vector<QPoint> before;
            for (const CLinkNode* node : few.nodes) {
                before.push_back(node->GetLocation());
            }
            if (asLayout) {
                reorderAsLayout(few.doc, [&] { c.edit(few); });
            } else {
                c.edit(few);
                few.doc->ReorderNodeObjects();
            }
            c.edit(whole);
            reorderWhole(whole.doc);
            EXPECT_EQ(describe(few), describe(whole)) << "after the edit";
            if (asLayout) {
                reorderAsLayout(few.doc, [&] {
                    for (std::size_t i = 0; i < before.size(); ++i) {
                        few.nodes[i]->SetLocation(before[i]);
                    }
                });
            } else {
                for (std::size_t i = 0; i < before.size(); ++i) {
                    few.nodes[i]->SetLocation(before[i]);
                }
                few.doc->ReorderNodeObjects();
            }
            for (std::size_t i = 0; i < before.size(); ++i) {
                whole.nodes[i]->SetLocation(before[i]);
            }
            reorderWhole(whole.doc);
            EXPECT_EQ(describe(few), describe(whole)) << "after the edit was undone";
            // The next reorder goes by the order the last one left, whichever way it was reached.
            const std::uint64_t changes = few.doc->GetChangeCount();
            few.doc->ReorderNodeObjects();
            EXPECT_EQ(few.doc->GetChangeCount(), changes) << "an ordered document stays as it is";
        }
    }
}

TEST_F(WyvNetDoc, ReorderObjectsMovesOnlyDownstreamNodesToTheRight) {
    CWyvNetDoc* doc = newDocument();
    CLinkNode* right = doc->NewItem(newComponent(u"Right").get(), QPoint(600, -100), false);
    CLinkNode* left = doc->NewItem(newComponent(u"Left").get(), QPoint(0, -100), false);
    CLinkNode* start = doc->NewItem(newComponent(u"Start").get(), QPoint(300, -100), false);
    CWyvNetView* view = doc->GetView();
    ASSERT_NE(view->MakeLink(start->GetPort(CPort::PassPort), right->GetPort(CPort::InputPort)), nullptr);
    ASSERT_NE(view->MakeLink(start->GetPort(CPort::FailPort), left->GetPort(CPort::InputPort)), nullptr);
    const std::size_t objects = doc->GetNumObjects();
    doc->ReorderObjects(start);
    EXPECT_EQ(doc->GetNumObjects(), objects) << "no link is lost";
    GoPosition pos = doc->GetFirstObjectPos();
    EXPECT_EQ(doc->GetNextObjectAtTop(pos), left) << "a downstream node lying to the left stays";
    EXPECT_EQ(doc->GetNextObjectAtTop(pos), start);
    EXPECT_EQ(doc->GetNextObjectAtTop(pos), right) << "the one to the right follows its source";
}

TEST_F(WyvNetDoc, TheLastLinkNodeIsTheLastFreeOneInReadingOrder) {
    CWyvNetDoc* doc = newDocument();
    CLinkNode* a = doc->NewItem(newComponent(u"A").get(), QPoint(0, -100), false);
    CLinkNode* b = doc->NewItem(newComponent(u"B").get(), QPoint(300, -100), false);
    EXPECT_EQ(doc->GetLastLinkNode(), b);
    doc->GetView()->MakeLink(a->GetPort(CPort::PassPort), b->GetPort(CPort::InputPort));
    EXPECT_EQ(doc->GetLastLinkNode(), nullptr) << "every node is linked";
}

TEST_F(WyvNetDoc, LinksOfAPortFollowTheirTargetsReadingOrder) {
    CWyvNetDoc* doc = newDocument();
    CLinkNode* source = doc->NewItem(newComponent(u"S").get(), QPoint(0, -100), false);
    CLinkNode* a = doc->NewItem(newComponent(u"A").get(), QPoint(300, -100), false);
    CLinkNode* b = doc->NewItem(newComponent(u"B").get(), QPoint(300, -400), false);
    CPort* pass = source->GetPort(CPort::PassPort);
    CLink* toB = doc->GetView()->MakeLink(pass, b->GetPort(CPort::InputPort));
    CLink* toA = doc->GetView()->MakeLink(pass, a->GetPort(CPort::InputPort));
    kestrel::Array<CLinkNode*> ordered;
    ordered.add(source);
    ordered.add(a);
    ordered.add(b);
    ASSERT_EQ(pass->GetLinks().front(), toB);
    CWyvNetDoc::ReorderLinks(doc, pass, ordered);
    ASSERT_EQ(pass->GetLinks().size(), 2u);
    EXPECT_EQ(pass->GetLinks()[0], toA);
    EXPECT_EQ(pass->GetLinks()[1], toB);
    GoPosition last = doc->GetLastObjectPos();
    EXPECT_EQ(doc->GetPrevObjectAtTop(last), toB) << "and the document ends with them in that order";
    EXPECT_EQ(doc->GetPrevObjectAtTop(last), toA);
}

TEST_F(WyvNetDoc, ReallyFindProtocolNodeLooksIntoOpenSubprotocolWindows) {
    CWyvNetDoc* top = openFile("Demo.qnxml");
    auto* sub = dynamic_cast<CProtocolNode*>(node(top, u"Sub"));
    CWyvNetDoc* level1 = newDocument();
    level1->SetProtocolNode(sub);
    auto* inner = dynamic_cast<CProtocolNode*>(level1->NewItem(newProtocol(u"Inner", nullptr).get(), QPoint(0, 0), false));
    ASSERT_NE(inner, nullptr);
    CWyvNetDoc* level2 = newDocument();
    level2->SetProtocolNode(inner);
    auto* deepest = dynamic_cast<CProtocolNode*>(level2->NewItem(newProtocol(u"Deep", nullptr).get(), QPoint(0, 0), false));
    EXPECT_EQ(CWyvNetDoc::ReallyFindProtocolNode(top, deepest), deepest) << "two open levels down";
    EXPECT_EQ(CWyvNetDoc::ReallyFindProtocolNode(top, sub), sub);
    EXPECT_EQ(CWyvNetDoc::ReallyFindProtocolNode(top, node(top, u"Read")), nullptr) << "not a subprotocol node";
    EXPECT_EQ(level2->GetGoverningDocument(), top);
    kestrel::Array<CLinkNode*> all;
    CWyvNetUtils::GetNodesInDocRecursive(level2, all, true, true);
    EXPECT_EQ(all.getSize(), 6u) << "each node once: four on top, Inner and Deep";
    delete level2->views().front()->parentWidget();
    EXPECT_EQ(CWyvNetDoc::ReallyFindProtocolNode(top, deepest), nullptr) << "its window is closed";
    delete level1->views().front()->parentWidget();
}

// A protocol whose stored points reach past the window's document (a large one, laid out long
// ago) opens with the document grown to them: the view scrolls down to its last node.
TEST_F(WyvNetDoc, AProtocolOpensWithItsDocumentGrownToItsFarthestNode) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Far.qnxml";
    {
        std::ofstream out(path.toStdString());
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" "
               "object=\"Veltrane.Protocol.1\" format=\"8.0.0\"><vlt:dbitem><vlt:component name=\"Far\" "
               "version=\"2\"/><vlt:protocol>\n";
        const char* points[] = {"100 -100", "100 -20000"};
        for (int id = 0; id < 2; ++id) {
            out << "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"C" << id
                << "\" version=\"2\"><vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" "
                   "visibility=\"nevershow\" multi=\"false\"><vlt:value>"
                << id << "</vlt:value></vlt:arg></vlt:component><vlt:proplist><vlt:propval name=\"ComponentPoint\">"
                << points[id] << "</vlt:propval></vlt:proplist></vlt:data>\n";
        }
        out << "</vlt:protocol></vlt:dbitem></vlt:data>\n";
    }
    auto* doc = dynamic_cast<CWyvNetDoc*>(protocols().OpenDocumentFile(appframe::OpenRequest::localFile(path), true));
    ASSERT_NE(doc, nullptr);
    CLinkNode* far = node(doc, u"C1");
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(far->GetIconLocation(), QPoint(100, -20000));
    EXPECT_EQ(doc->GetDocumentSize(), QSize(4200, 20150)) << "as wide as before, a node's height below the far one";
    EXPECT_TRUE(doc->scene().sceneRect().contains(far->sceneBoundingRect()));

    QGraphicsView& canvas = doc->GetView()->canvas();
    canvas.resize(900, 600);
    canvas.show();
    canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->maximum());
    const QRectF shown = canvas.mapToScene(canvas.viewport()->rect()).boundingRect();
    EXPECT_TRUE(shown.intersects(far->sceneBoundingRect())) << "scrolled to the end, the far node is in sight";
}
}  // namespace
}  // namespace DocumentTest
