// Tests of the document's layered layout: layers along the links, rows ordered to uncross them, the
// spacing and origin the caller gives, and the objects it must leave alone.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"

namespace {

// Nodes are areas with an input port on the left and an output port on the right.
class LayoutTest : public ::testing::Test {
protected:
    struct Node {
        CGoArea* area;
        CGoPort* in;
        CGoPort* out;
    };

    Node& node(const std::string& name) {
        auto found = nodes.find(name);
        if (found != nodes.end()) {
            return found->second;
        }
        auto* area = new CGoArea;
        auto* in = new CGoPort(QPoint(0, 0), 10, 10);
        auto* out = new CGoPort(QPoint(90, 0), 10, 10);
        area->AddChildAtTail(in);
        area->AddChildAtTail(out);
        // Somewhere the layout must move it from.
        area->SetLocation(QPoint(1000 + static_cast<int>(nodes.size()) * 7, -900));
        doc.AddObjectAtTail(area);
        return nodes[name] = Node{area, in, out};
    }

    CGoLink* link(const std::string& from, const std::string& to) {
        auto* made = new CGoLink(node(from).out, node(to).in);
        doc.AddObjectAtTail(made);
        made->AutoStroke();
        return made;
    }

    QPoint at(const std::string& name) { return nodes.at(name).area->GetTopLeft(); }

    CGoDocument doc;
    std::map<std::string, Node> nodes;
};

TEST_F(LayoutTest, ObjectsGoOnePastTheLayerOfWhatLinksIntoThem) {
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        node(name);
    }
    link("A", "B");
    link("A", "C");
    link("B", "D");
    link("C", "D");
    CGoLink* back = link("D", "A");  // closes a cycle: counts for nothing
    node("F").area->SetNoLayout(true);
    const QPoint fixed = at("F");

    doc.LayoutDiagram(0, 150, 240, 20, 1, 0, 0, -40);

    const std::map<std::string, QPoint> expected = {
        {"A", QPoint(20, -60)},  {"E", QPoint(20, -210)},  // layer 0: A, then E (no links)
        {"B", QPoint(260, -60)}, {"C", QPoint(260, -210)}, // layer 1
        {"D", QPoint(500, -60)},                           // layer 2
    };
    for (const auto& [name, point] : expected) {
        EXPECT_EQ(at(name), point) << name;
    }
    EXPECT_EQ(at("F"), fixed);
    EXPECT_EQ(back->GetPoint(0), nodes.at("D").out->GetFromLinkPoint());  // links follow their ports
}

TEST_F(LayoutTest, SweepsUncrossLinksAndTheSecondDirectionRunsDownwards) {
    node("P");
    node("Q");
    node("X");
    node("Y");
    link("P", "Y");
    link("Q", "X");

    doc.LayoutDiagram(0, 100, 200, 0, 0, 0, 0, 0);  // no sweep: rows in document order, crossed
    EXPECT_EQ(at("X"), QPoint(200, 0));
    EXPECT_EQ(at("Y"), QPoint(200, -100));

    doc.LayoutDiagram(0, 100, 200, 0, 1, 0, 0, 0);
    EXPECT_EQ(at("Y"), QPoint(200, 0));  // beside P, which links to it
    EXPECT_EQ(at("X"), QPoint(200, -100));

    doc.LayoutDiagram(1, 100, 200, 10, 1, 0, 5, -5);
    EXPECT_EQ(at("P"), QPoint(15, -15));
    EXPECT_EQ(at("Q"), QPoint(115, -15));
    EXPECT_EQ(at("Y"), QPoint(15, -215));
}

}  // namespace
