// CWyvNetViewUtils: lookups over the objects of a protocol diagram.
#pragma once

class CGoObject;
class CLinkNode;

class CWyvNetViewUtils {
public:
    // The node behind a diagram object: a node itself; for a pipe its to-node with toSide (when it
    // has one), else its from-node; the node of a pipe starter, a process-time text, a sticky note
    // or a checkpoint image; the node holding a name label. Null for null and for any other object.
    static CLinkNode* GetRelatedNode(CGoObject* object, bool toSide);
};
