// A component node's run-state answers offscreen: its checkpoint query, run from here without a
// document, and the editors' states.
#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <gtest/gtest.h>

#include "nodes/ui/LinkNode.h"
#include "nodes/tests/NodeTestSupport.h"
#include "connection/model/ValidationResults.h"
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

TEST(LinkNodeQueries, AnAuthorNamesAPackageWhenItHoldsASlash) {
    const struct {
        const char16_t* registrant;
        bool package;
    } cases[] = {
        {u"", false},             // no author
        {u"jsmith", false},       // a user
        {u"team/reports", true},  // owner and package
        {u"/", true},             // a slash alone is enough
    };
    for (const auto& row : cases) {
        auto c = nodetest::component(u"Authored");
        nodetest::setText(c.get(), VLT_Registrant, row.registrant);
        CComponentNode node(nullptr, c.get());
        EXPECT_EQ(node.HasPackageAuthor(), row.package) << "row " << (&row - cases);
    }
}

// A changed state or count reaches the stored checkpoint; an unchanged one, or a negative count,
// writes nothing new.
TEST(LinkNodeQueries, ACheckpointStateChangeIsStoredWithTheNode) {
    auto c = nodetest::component(u"Checked");
    CComponentNode node(nullptr, c.get());
    node.Initialize(QPoint(50, -50), QSize(60, 52), false);
    node.SetUserCheckpoint(true);
    ASSERT_TRUE(node.GetCheckpointState().IsUserCheckpoint());
    const std::u16string id = nodetest::text(node.GetCheckpointState().GetIdentifier());

    node.SetCheckpointState(9, 120);
    EXPECT_EQ(nodetest::listOf(c.get(), VLT_ComponentCheckpoint), id + u"|9|120|1");
    node.SetCheckpointState(5, -1);
    EXPECT_EQ(node.GetCheckpointState().GetRecordCount(), 120) << "a negative count keeps the count";
    EXPECT_EQ(nodetest::listOf(c.get(), VLT_ComponentCheckpoint), id + u"|5|120|1");
    // The stored form is left alone when nothing changes.
    nodetest::setTexts(c.get(), VLT_ComponentCheckpoint, {u"untouched"});
    node.SetCheckpointState(5, 120);
    EXPECT_EQ(nodetest::listOf(c.get(), VLT_ComponentCheckpoint), u"untouched");
}

TEST(LinkNodeQueries, ANodeKeepsOneValidationResultsObjectEmptiedForEachValidation) {
    auto c = nodetest::component(u"Validated");
    CComponentNode node(nullptr, c.get());
    EXPECT_EQ(node.GetValidationResults(), nullptr);
    node.PrepareForValidation();
    CValidationResults* results = node.GetValidationResults();
    ASSERT_NE(results, nullptr);
    results->SetActionName(u"Save");
    results->SetFromOpenProtocol(true);
    results->AddValidation(u"Validated", &node);
    results->Cancel();

    node.PrepareForValidation();
    EXPECT_EQ(node.GetValidationResults(), results);
    EXPECT_TRUE(results->GetActionName().isEmpty());
    EXPECT_FALSE(results->IsFromOpenProtocol());
    EXPECT_FALSE(results->IsCancelled());
    EXPECT_EQ(results->GetValidationCount(), 0u);
}
