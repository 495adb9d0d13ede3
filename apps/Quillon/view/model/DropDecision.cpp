// CDropDecision: the neighbour search and the choices on a picked node or pipe.
#include "view/model/DropDecision.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// How far from the point a neighbour may stand, across and up or down.
constexpr int kNeighbourReach = 348;
// Turns a pointer position into a drop decision: which nodes will feed the new one, which it will
// feed, and what feedback to show. Decide tries the picked pipe or node first and searches the
// neighbours only when the pick yields nothing. All of this reads the scene through a cached index
// of pipes per node and nodes by height, which DropScene builds on demand and moveIcon keeps
// sorted. FeedbackOf, CursorOf and PipesToHighlight then translate the finished decision for
// display.
constexpr int kVerticalReach = 75;
// Where the dragged icon's left edge lies relative to the pointer.
constexpr int kIconHalfWidth = 87;
constexpr int kTallIcon = 150;
constexpr int kNodeMargin = 50;

// Keeps the order of first appearance, so two pipes from the same node name it once, at its first
// place.
void dropAppendOnce(std::vector<int>& list, int index) {
    if (std::find(list.begin(), list.end(), index) == list.end()) {
        list.push_back(index);
    }
}

void dropRemove(std::vector<int>& list, int index) {
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
}

// The height the neighbour search gives an icon: its middle, or for a tall one a point below it.
int dropRowOf(const DropRect& icon) {
    const int height = std::abs(icon.bottom - icon.top);
    int ry = (icon.top + icon.bottom) / 2;
    if (height > kTallIcon) {
        // Top 300 and bottom 100 give height 200, middle 200 and row 225, which is 75 from the top
        // edge, just as for an icon 150 high.
        ry += (height - kTallIcon) / 2;
    }
    return ry;
}

// Guards the index lookups below against -1, the value of an item that has no node yet.
bool dropHasNode(const DropScene& scene, int node) {
    return node >= 0 && node < static_cast<int>(scene.nodes.size());
}

std::vector<int> dropSourcesOf(const DropScene& scene, int node) {
    std::vector<int> sources;
    if (dropHasNode(scene, node)) {
        for (const int pipe : scene.index().pipesIn[static_cast<std::size_t>(node)]) {
            dropAppendOnce(sources, scene.pipes[static_cast<std::size_t>(pipe)].from);
        }
    }
    return sources;
}

std::vector<int> dropTargetsOf(const DropScene& scene, int node) {
    std::vector<int> targets;
    if (dropHasNode(scene, node)) {
        for (const int pipe : scene.index().pipesOut[static_cast<std::size_t>(node)]) {
            dropAppendOnce(targets, scene.pipes[static_cast<std::size_t>(pipe)].to);
        }
    }
    return targets;
}

// Must outlive the calls, since the two functions below return a reference to it for a node that
// is not in the scene.
const std::vector<int> kDropNoPipes;

const std::vector<int>& dropPipesOutOf(const DropScene& scene, int node) {
    return dropHasNode(scene, node) ? scene.index().pipesOut[static_cast<std::size_t>(node)] : kDropNoPipes;
}

const std::vector<int>& dropPipesInto(const DropScene& scene, int node) {
    return dropHasNode(scene, node) ? scene.index().pipesIn[static_cast<std::size_t>(node)] : kDropNoPipes;
}

// The nodes whose row lies within reach of the height y, in node order.
std::vector<int> dropNodesOnRow(const DropScene& scene, int y, int reach) {
    const auto& rows = scene.index().rows;
    // INT_MIN sorts before each node number, so the search lands on the first node at exactly y -
    // reach or higher. For y 500 and reach 75, rows 425 to 575 are taken, both ends included.
    const auto first = std::lower_bound(rows.begin(), rows.end(), std::make_pair(y - reach, INT_MIN));
    std::vector<int> near;
    for (auto at = first; at != rows.end() && at->first <= y + reach; ++at) {
        near.push_back(at->second);
    }
    // Back to node order, because the neighbour search settles equal distances by who comes first.
    std::sort(near.begin(), near.end());
    return near;
}

}  // namespace

const DropSceneIndex& DropScene::index() const {
    // Only the counts are compared, so an entry changed in place does not cause a new build; icons
    // therefore move through moveIcon. A scene without nodes has an empty pipesIn and is built
    // anew at each call.
    if (m_index.nodeCount == nodes.size() && m_index.pipeCount == pipes.size() && !m_index.pipesIn.empty()) {
        return m_index;
    }
    m_index = DropSceneIndex{};
    m_index.nodeCount = nodes.size();
    m_index.pipeCount = pipes.size();
    m_index.pipesIn.resize(nodes.size());
    m_index.pipesOut.resize(nodes.size());
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        const DropPipe& pipe = pipes[i];
        // An end that names no node is left out on its side; the other end is still indexed.
        if (dropHasNode(*this, pipe.from)) {
            m_index.pipesOut[static_cast<std::size_t>(pipe.from)].push_back(static_cast<int>(i));
        }
        if (dropHasNode(*this, pipe.to)) {
            m_index.pipesIn[static_cast<std::size_t>(pipe.to)].push_back(static_cast<int>(i));
        }
    }
    m_index.rows.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        m_index.rows.emplace_back(dropRowOf(nodes[i].icon), static_cast<int>(i));
    }
    std::sort(m_index.rows.begin(), m_index.rows.end());
    return m_index;
}

void DropScene::moveIcon(int node, const DropRect& icon) {
    if (!dropHasNode(*this, node)) {
        return;
    }
    const auto at = static_cast<std::size_t>(node);
    // Taken before the icon is overwritten, because the old row height is the key by which the
    // entry is found and erased below.
    const std::pair<int, int> before(dropRowOf(nodes[at].icon), node);
    nodes[at].icon = icon;
    // No usable index exists yet; the next call of index() builds one from the new icon, so there
    // is nothing to patch.
    if (m_index.nodeCount != nodes.size() || m_index.pipesIn.empty()) {
        return;
    }
    auto& rows = m_index.rows;
    const auto old = std::lower_bound(rows.begin(), rows.end(), before);
    if (old != rows.end() && *old == before) {
        rows.erase(old);
    }
    const std::pair<int, int> after(dropRowOf(icon), node);
    // Inserting at the lower bound keeps the rows sorted, which the binary search in
    // dropNodesOnRow relies on.
    rows.insert(std::lower_bound(rows.begin(), rows.end(), after), after);
}

DropDecision CDropDecision::Decide(const DropScene& scene, int node, DropPick pick, int x, int y, bool hasInput,
                                   bool hasOutput) {
    DropDecision out;
    // A node that already has a source is not connected again; the decision carries only the
    // scroll flag.
    if (node >= 0 && !dropSourcesOf(scene, node).empty()) {
        out.scrolledToNode = true;
        return out;
    }
    if (pick.kind == DropPick::Pipe) {
        onPickedPipe(scene, pick.index, hasOutput, out);
    } else if (pick.kind == DropPick::Node) {
        onPickedNode(scene, pick.index, x, hasOutput, out);
    }
    // A picked node that cannot be connected leaves the kind and both lists empty, so the
    // neighbours get their turn. Its status text stays in the result.
    if (out.kind != kDropNothing || !out.left.empty() || !out.right.empty()) {
        return out;
    }
    byNeighbours(scene, node, x, y, hasInput, hasOutput, out);
    return out;
}

void CDropDecision::byNeighbours(const DropScene& scene, int node, int x, int y, bool hasInput, bool hasOutput,
                                 DropDecision& out) {
    int leftCandidate = -1;
    int rightCandidate = -1;
    int leftDistance = 0;
    int rightDistance = 0;
    for (const int i : dropNodesOnRow(scene, y, kVerticalReach)) {
        if (i == node) {
            continue;
        }
        const DropRect& icon = scene.nodes[i].icon;
        // The dragged icon's left edge lies over this icon, which makes it the left candidate
        // without a distance and keeps it from being weighed as a right one. With x 500 the edge
        // is at 413, inside an icon from 300 to 450.
        if (icon.left < x - kIconHalfWidth && x - kIconHalfWidth < icon.right) {
            leftCandidate = i;
            continue;
        }
        const int d = x - icon.centreX();
        int distance = 0;
        if (hasInput) {
            if (d > kNeighbourReach) {
                continue;
            }
            distance = d;
        } else if (d < 0) {
            continue;
        } else if (d > 0) {
            distance = icon.right - (x - kIconHalfWidth) - (node < 0 ? 10 : 0);
            if (distance < 0) {
                continue;
            }
        }
        // The strict comparison keeps the earlier node at equal distance. A distance of zero or
        // less never makes a left candidate here.
        if (distance > 0 && (leftCandidate < 0 || distance < leftDistance)) {
            leftCandidate = i;
            leftDistance = distance;
        }
        const int e = icon.centreX() - x;
        if (e > 0 && e <= kNeighbourReach && (rightCandidate < 0 || e < rightDistance)) {
            rightCandidate = i;
            rightDistance = e;
        }
    }
    // The nearer side wins and a tie goes to the right. With x 500, a left centre at 300 (distance
    // 200) loses to a right centre at 600 (distance 100).
    if (leftCandidate >= 0 && (rightCandidate < 0 || rightDistance > leftDistance)) {
        // An icon under the left edge may still have its centre beyond the pointer: one from 400
        // to 700 has it at 550, so x 500 makes no connection.
        if (canConnectAfter(true, scene.nodes[leftCandidate]) && x >= scene.nodes[leftCandidate].icon.centreX()) {
            out.left.push_back(leftCandidate);
            out.kind = kDropAfter;
        }
        // Returns even when the left node cannot be connected; the right candidate is not tried as
        // a substitute.
        return;
    }
    if (rightCandidate >= 0 && canConnectBefore(hasOutput, scene.nodes[rightCandidate]) &&
        x <= scene.nodes[rightCandidate].icon.centreX()) {
        out.right.push_back(rightCandidate);
        out.kind = kDropBefore;
    }
}

void CDropDecision::onPickedNode(const DropScene& scene, int picked, int x, bool hasOutput, DropDecision& out) {
    const DropRect& icon = scene.nodes[picked].icon;
    const int w = icon.right - icon.left;
    // The icon is divided in fifths. From 0 to 100, a is 40, b is 20 and c is 80: x below 40 means
    // before the node, the rest after it. Below 20 or above 80 the drop may also cut in between
    // the node and its existing neighbours. Up to 50 outside the icon still counts.
    const int a = icon.left + 2 * w / 5;
    const int b = icon.left + w / 5;
    const int c = icon.left + 4 * w / 5;
    if (x < a) {
        if (x < icon.left - kNodeMargin) {
            return;
        }
        out.statusText = u" <--- ";
        onRightNode(scene, picked, x >= b, hasOutput, out);
        return;
    }
    if (x > icon.right + kNodeMargin) {
        return;
    }
    out.statusText = u" ---> ";
    onLeftNode(scene, picked, x <= c, hasOutput, out);
}

void CDropDecision::onRightNode(const DropScene& scene, int node, bool inner, bool hasOutput, DropDecision& out) {
    if (!canConnectBefore(hasOutput, scene.nodes[node])) {
        return;
    }
    out.right.push_back(node);
    out.kind = kDropBefore;
    if (inner) {
        return;
    }
    std::vector<int> sources = dropSourcesOf(scene, node);
    // A pipe from the node to itself would otherwise put the same node on both sides of the
    // insert.
    dropRemove(sources, node);
    if (!sources.empty()) {
        out.left = sources;
        out.kind = kDropInsertBetween;
    }
}

void CDropDecision::onLeftNode(const DropScene& scene, int node, bool inner, bool hasOutput, DropDecision& out) {
    // Stays this way when the node has no output, which sends Decide on to the neighbour search.
    out.kind = kDropNothing;
    if (!canConnectAfter(true, scene.nodes[node])) {
        return;
    }
    out.left.push_back(node);
    out.kind = kDropAfter;
    // A component without an output cannot feed the old targets, so it is only appended after the
    // node.
    if (inner || !hasOutput) {
        return;
    }
    std::vector<int> targets = dropTargetsOf(scene, node);
    dropRemove(targets, node);
    if (!targets.empty()) {
        out.right = targets;
        out.kind = kDropInsertAfterLeft;
    }
}

void CDropDecision::onPickedPipe(const DropScene& scene, int picked, bool hasOutput, DropDecision& out) {
    const DropPipe& pipe = scene.pipes[picked];
    out.left.push_back(pipe.from);
    if (hasOutput) {
        out.right.push_back(pipe.to);
    }
    // The right list is empty exactly when the new component has no output; it then hangs on the
    // pipe's source and nothing is cut.
    if (out.right.empty()) {
        out.kind = kDropAfter;
        return;
    }
    out.kind = kDropInsertBetween;
    // Parallel pipes that pass near the point are cut along with the picked one.
    for (const int i : dropPipesOutOf(scene, pipe.from)) {
        const DropPipe& other = scene.pipes[static_cast<std::size_t>(i)];
        // Only siblings from the same port join, so a pass pipe does not draw in the targets of
        // the fail port. The loop below has no such test and takes near pipes from either port.
        if (i != picked && other.nearPoint && other.fromPort == pipe.fromPort) {
            dropAppendOnce(out.right, other.to);
        }
    }
    for (const int i : dropPipesInto(scene, pipe.to)) {
        const DropPipe& other = scene.pipes[static_cast<std::size_t>(i)];
        if (i != picked && other.nearPoint) {
            dropAppendOnce(out.left, other.from);
        }
    }
}

int CDropDecision::FeedbackOf(int kind) {
    switch (kind) {
    case kDropAfter:
        return 3;
    case kDropBefore:
        return 2;
    case kDropInsertBetween:
    case kDropInsertAfterLeft:
        // Both insert kinds share this value, the only one for which PipesToHighlight returns
        // pipes.
        return 1;
    default:
        return 0;
    }
}

int CDropDecision::CursorOf(int feedback) {
    switch (feedback) {
    case 3:
        return 4509;
    case 2:
        return 951;
    case 1:
        return 4513;
    default:
        return 0;
    }
}

std::vector<int> CDropDecision::PipesToHighlight(const DropScene& scene, const DropDecision& decision, DropPick pick) {
    std::vector<int> pipes;
    if (FeedbackOf(decision.kind) != 1) {
        return pipes;
    }
    // With one node on each side, the first pipe that joins them in pipe order is marked; the
    // picked pipe stands in when none does.
    if (decision.left.size() == 1 && decision.right.size() == 1) {
        for (const int i : dropPipesOutOf(scene, decision.left[0])) {
            if (scene.pipes[static_cast<std::size_t>(i)].to == decision.right[0]) {
                pipes.push_back(i);
                return pipes;
            }
        }
        if (pick.kind == DropPick::Pipe) {
            pipes.push_back(pick.index);
        }
    } else if (decision.left.size() == 1 && decision.right.size() > 1) {
        const int port = scene.nodes[decision.left[0]].hasPass ? 1 : 2;
        for (const int i : dropPipesOutOf(scene, decision.left[0])) {
            if (scene.pipes[static_cast<std::size_t>(i)].fromPort == port) {
                pipes.push_back(i);
            }
        }
    } else if (decision.right.size() == 1 && decision.left.size() > 1) {
        // Several sources and one target: each pipe into the target is marked. When both sides
        // hold several nodes, no branch applies and the list stays empty.
        pipes = dropPipesInto(scene, decision.right[0]);
    }
    return pipes;
}
