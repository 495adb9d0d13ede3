// Operations on trees of data nodes: creating nodes by class tag, moving or copying the nodes that
// path queries select, lifting and exchanging children, and packing data records under a group node.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iDataRecord;
struct iNode;

namespace util::tree {

// The classes these operations create nodes and records of; the classes themselves live in the
// data-node library and are reached by tag.
const ClassTag& BaseNodeTag();
const ClassTag& DataRecordTag();
const ClassTag& GroupNodeTag();

// node: a new node of the class (the plain data node when classTag is null or empty).
void NewNode(Ptr<iNode>& node, const char16_t* classTag);
// Moves (or, with copyNodes, deep-copies) every node the source path selects under the nodes the
// destination path selects; with reparentSubtrees a moved node leaves its children with its parent.
// Moving allows one destination only, and never below the node itself.
void MoveNodes(iNode* root, const char16_t* sourcePath, const char16_t* destinationPath, bool copyNodes,
               bool reparentSubtrees);
void MoveNode(iNode* node, iNode* newParent, bool copyNodes, bool reparentSubtrees);
// Appends node's children, in order, to the end of its parent's children; false for a root.
bool ReparentChildNodesAsSiblings(iNode* node);
// Each node ends with the other's children in their old order.
void ExchangeChildren(iNode* first, iNode* second);
// record's node becomes a group node (named when groupName is not empty) holding the nodes of the
// records, which are emptied; records is emptied.
void GroupData(iDataRecord* record, Array<Ptr<iDataRecord>>& records, const WideString& groupName);
// When record holds a group node of that name (any group when the name is empty), records gets one
// new record per child and record loses its node.
void UngroupData(iDataRecord* record, const WideString& groupName, Array<Ptr<iDataRecord>>& records);
// Appends one new record per child of group, in the children's order.
void UngroupData(iNode* group, Array<Ptr<iDataRecord>>& records);
// Whether node is a group node, and of that name (A-Z in either case) when one is given.
bool IsAGroupNode(const iNode* node, const char16_t* groupName);

}  // namespace util::tree

}  // namespace kestrel
