// CDropDecision: where a dropped or dragged component belongs in the pipeline (after, before or
// between which nodes), the feedback shown for it and the pipes that the drop would cut.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The bounding rectangle of a node's icon, in document units (y grows upwards).
struct DropRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int centreX() const { return left + (right - left) / 2; }
};

// A top-level node of the diagram as the decision sees it.
struct DropNode {
    DropRect icon;
    bool hasInput = false;
    bool hasPass = false;
    bool hasFail = false;
    bool hasOutput() const { return hasPass || hasFail; }
};

// A pipe between two nodes (indexes into the nodes); port 1 pass, 2 fail. near: the pipe passes
// close to the drop point.
struct DropPipe {
    int from = -1;
    int to = -1;
    int fromPort = 1;
    bool nearPoint = false;
};

// What a mouse move asks of the scene, read once: the pipes into and out of each node (in pipe
// order) and the nodes by the height of their icon's middle, so that a move reads only the nodes
// on its row and the pipes of the nodes it names, whatever the size of the diagram.
struct DropSceneIndex {
    std::vector<std::vector<int>> pipesIn;
    std::vector<std::vector<int>> pipesOut;
    // (height of the icon's middle as the neighbour search sees it, node), in that order.
    std::vector<std::pair<int, int>> rows;
    std::size_t nodeCount = 0;
    std::size_t pipeCount = 0;
};

struct DropScene {
    // In the document's top-level order.
    std::vector<DropNode> nodes;
    std::vector<DropPipe> pipes;

    // Read on first use, and again when nodes or pipes were added or taken away. An icon that
    // moves after that is moved with moveIcon.
    const DropSceneIndex& index() const;
    void moveIcon(int node, const DropRect& icon);

private:
    mutable DropSceneIndex m_index;
};

// Drop kinds.
enum DropKind : int {
    kDropNothing = 0,
    kDropInsertBetween = 1,
    kDropInsertAfterLeft = 2,
    kDropBefore = 3,
    kDropAfter = 4,
};

// What the object under the point is.
struct DropPick {
    enum Kind { None, Node, Pipe } kind = None;
    int index = -1;
};

struct DropDecision {
    int kind = kDropNothing;
    // Node indexes: the sources that will feed the new node, and the nodes it will feed.
    std::vector<int> left;
    std::vector<int> right;
    // The placed node was already fed: it is scrolled to and snapped instead.
    bool scrolledToNode = false;
    // The text for status pane 0 while over a node (" <--- " or " ---> "), or null.
    const char16_t* statusText = nullptr;
};

class CDropDecision {
public:
    // node: the index of the node being placed, or -1 for an item that has no node yet.
    static DropDecision Decide(const DropScene& scene, int node, DropPick pick, int x, int y, bool hasInput,
                               bool hasOutput);
    // 3 after, 2 before, 1 insert, 0 none.
    static int FeedbackOf(int kind);
    // The cursor resource of a feedback value; 0 for the kit's standard drag cursor.
    static int CursorOf(int feedback);
    // The pipe indexes that an insert would cut; empty unless the feedback is 1.
    static std::vector<int> PipesToHighlight(const DropScene& scene, const DropDecision& decision, DropPick pick);

private:
    static void onPickedNode(const DropScene& scene, int picked, int x, bool hasOutput, DropDecision& out);
    static void onPickedPipe(const DropScene& scene, int picked, bool hasOutput, DropDecision& out);
    static void onLeftNode(const DropScene& scene, int node, bool inner, bool hasOutput, DropDecision& out);
    static void onRightNode(const DropScene& scene, int node, bool inner, bool hasOutput, DropDecision& out);
    static void byNeighbours(const DropScene& scene, int node, int x, int y, bool hasInput, bool hasOutput,
                             DropDecision& out);
    static bool canConnectBefore(bool hasOutput, const DropNode& node) { return hasOutput && node.hasInput; }
    static bool canConnectAfter(bool allowed, const DropNode& node) { return allowed && node.hasOutput(); }
};
