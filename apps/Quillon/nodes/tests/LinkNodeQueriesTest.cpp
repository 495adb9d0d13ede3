// A component node's run-state answers offscreen: its checkpoint query, run from here without a
// document, and the editors' states.
#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <gtest/gtest.h>

#include "LinkNode.h"
#include "NodeTestSupport.h"
#include "diagram/GoDocument.h"

TEST(LinkNodeQueries, TheCheckpointQueryNamesTheNodeItsPortsAndItsImageTag) {
    CGoDocument doc;
    auto c = nodetest::component(u"Tagged");
    auto* node = new CComponentNode(nullptr, c.get());
    node->Initialize(QPoint(50, -50), QSize(60, 52), false);
    doc.AddObjectAtTail(node);
    node->GetComponentInfo()->setLocalID(2);
    nodetest::setText(node->GetComponentInfo(), u"Output Image Tag", u" a&b ");

    kestrel::WideString query;
    node->GetCheckpointQuery(query);
    EXPECT_EQ(nodetest::text(query), u"&compattr=2;6;0:0;a%26b&displayattr=1;6;10;1;;1;0");

    node->TurnOnPort(1, false);
    node->TurnOnPort(2, false);
    EXPECT_FALSE(node->CanHaveCheckpoint());
    kestrel::WideString none;
    node->GetCheckpointQuery(none);
    EXPECT_EQ(nodetest::text(none).rfind(u"&compattr=2;0;0:0;", 0), 0u);
}

TEST(LinkNodeQueries, ANodeOutsideADocumentNeverRunsFromHere) {
    auto c = nodetest::component(u"Alone");
    CComponentNode node(nullptr, c.get());
    node.GetCheckpointState().SetState(9);
    EXPECT_FALSE(CLinkNode::CanRunFromHere(&node));
    EXPECT_FALSE(CLinkNode::IsProtocolRunning(&node));
    EXPECT_FALSE(CLinkNode::CanRunFromHere(nullptr));
}

TEST(LinkNodeQueries, EditingStatesAreKeptPerNode) {
    auto c = nodetest::component(u"Edited");
    CComponentNode first(nullptr, c.get());
    CComponentNode second(nullptr, c.get());
    CLinkNode::CacheEditingState(&first, u"Script", 12);
    int state = -1;
    EXPECT_TRUE(CLinkNode::GetEditingState(&first, u"Script", state));
    EXPECT_EQ(state, 12);
    EXPECT_FALSE(CLinkNode::GetEditingState(&second, u"Script", state));
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(CLinkNode::GetEditingState(&first, u"", state));
}
