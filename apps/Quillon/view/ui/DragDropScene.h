// CDragDropScene: the diagram as the drop decision sees it, with the objects behind its indexes,
// read once when a drag begins and asked again at every mouse move of it.
#pragma once

#include <unordered_map>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRectF>

#include "view/model/DropDecision.h"

class CGoObject;
class CLink;
class CLinkNode;
class CWyvNetDoc;

// The nodes, their ports and the pipes between them do not change while a node is dragged; only
// which pipes pass near the pointer does. A move therefore asks the graphics scene's index for the
// pipes around the pointer instead of reading the whole diagram again, so that it costs the same
// in a diagram of ten pipes as in one of ten thousand. The dragged node's own pipes follow it: the
// index holds their current place.
class CDragDropScene {
public:
    explicit CDragDropScene(CWyvNetDoc& doc);

    // Marks near exactly the pipes that pass close to the point (each asked as its own drop test
    // asks), every other one not near.
    void markPipesNear(QPoint point);

    // The top-level objects whose bounds come near the point, in document order: every one that a
    // node's icon or a pipe's drop test could take there.
    std::vector<CGoObject*> objectsNear(QPoint point) const;

    // Reads the node's icon again: the dragged node moves with the pointer.
    void readIconAgain(int node);

    // Still the diagram it was read from: the same document with the same number of objects.
    bool isOf(const CWyvNetDoc& doc) const;

    const DropScene& scene() const { return m_scene; }
    int indexOfNode(const CGoObject* node) const;
    int indexOfPipe(const CGoObject* pipe) const;
    // What the object under the pointer is, in the scene's indexes.
    DropPick pickOf(const CGoObject* dropObject) const;
    CLinkNode* node(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }
    CLink* pipe(int index) const { return m_pipes[static_cast<std::size_t>(index)]; }

private:
    void readNodes();
    void readPipes();
    void readReach();
    // The scene rectangle around the point that holds every pipe and icon that can take it.
    QRectF around(QPoint point) const;

    CWyvNetDoc& m_doc;
    std::size_t m_objectCount = 0;
    DropScene m_scene;
    std::vector<CLinkNode*> m_nodes;
    std::vector<CLink*> m_pipes;
    std::unordered_map<const CGoObject*, int> m_nodeIndex;
    std::unordered_map<const CGoObject*, int> m_pipeIndex;
    // The pipes marked near at the last move.
    std::vector<int> m_near;
    // How far beyond its bounds a pipe's drop test reaches, at most, across and up or down.
    int m_reachX = 1;
    int m_reachY = 1;
};
