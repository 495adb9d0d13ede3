// Operations on trees of data nodes and on the grouping of data records.
#include "kestrel/TreeUtils.h"

#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util::tree {

namespace {

// The scope name that each guarded call in these functions passes along with the function's own
// name.
constexpr const char16_t* kTree = u"kestrel::util::tree";

// The metadata bit that marks the group name property.
constexpr std::uint32_t kGroupNameFlag = 0x1;

// Gives null when no object could be made for the tag. The result is a bare pointer, so the
// callers put it straight into a Ptr.
template <class Interface>
Interface* newByTag(const ClassTag& tag) {
    Object* made = newInstance(tag);
    return made != nullptr ? static_cast<Interface*>(made->getAs(Interface::Tag())) : nullptr;
}

// The nodes a path selects; a query that gives no node set is refused with the format.
void selectNodes(const iNode* root, const char16_t* path, NodeReferenceSet& nodes, const char16_t* refusal) {
    // Only a failed query throws; an empty result passes. MoveNodes relies on this: no sources
    // means nothing to do, while it refuses an empty destination set itself.
    if (!root->query(path, 0, nodes)) {
        throw Exception(refusal, path);
    }
}

// Climbs from the node through its parents, starting with the node itself, so a node counts as its
// own ancestor. A null node gives false.
bool isSelfOrAncestor(const iNode* candidate, const iNode* node) {
    for (const iNode* at = node; at != nullptr; at = at->findParent()) {
        if (at == candidate) {
            return true;
        }
    }
    return false;
}

// The move itself, shared by MoveNode and MoveNodes once their checks are done.
void moveOrCopy(iNode* node, iNode* newParent, bool copyNodes, bool reparentSubtrees) {
    if (copyNodes) {
        // The clone is held by a Ptr while it is appended, so it is released if appendChild
        // throws.
        Ptr<iNode> copy(node->cloneNode(true));
        newParent->appendChild(copy.get());
        return;
    }
    // Either way the node arrives without children: they become its siblings, or, when it has no
    // parent to take them, they are dropped. This has to happen before the append, which changes
    // the parent that would receive them.
    if (reparentSubtrees && !ReparentChildNodesAsSiblings(node)) {
        node->removeAllChildren();
    }
    newParent->appendChild(node);
}

}  // namespace

const ClassTag& BaseNodeTag() {
    // Allocated on the first call and never deleted, so the returned reference stays good even for
    // code that runs during unload. The two tags below work the same way.
    static const ClassTag* const tag = new ClassTag(kBaseNodeClassTag);
    return *tag;
}

const ClassTag& DataRecordTag() {
    static const ClassTag* const tag = new ClassTag(kDataRecordClassTag);
    return *tag;
}

const ClassTag& GroupNodeTag() {
    static const ClassTag* const tag = new ClassTag(kGroupNodeClassTag);
    return *tag;
}

void NewNode(Ptr<iNode>& node, const char16_t* classTag) {
    guarded(kTree, u"NewNode", [&] {
        // A null or empty class tag both select the base node class.
        Object* made = classTag == nullptr || *classTag == 0 ? newInstance(BaseNodeTag()) : newInstance(classTag);
        node = static_cast<iNode*>(made->getAs(iNode::Tag()));
    });
}

void MoveNodes(iNode* root, const char16_t* sourcePath, const char16_t* destinationPath, bool copyNodes,
               bool reparentSubtrees) {
    guarded(kTree, u"MoveNodes", [&] {
        NodeReferenceSet sources;
        selectNodes(root, sourcePath, sources,
                    u"The source XPath expression ('%ls') should have returned a NodeReferenceSet but did not.");
        NodeReferenceSet destinations;
        selectNodes(root, destinationPath, destinations,
                    u"The destination XPath expression ('%ls') should have returned a NodeReferenceSet but did "
                    u"not.");
        // Checked before any source is touched, so a path that matches nothing leaves the tree as
        // it was.
        if (destinations.getSize() == 0) {
            throw Exception(u"No node was found to match the destination XPath of '%ls'.", destinationPath);
        }
        for (std::uint32_t s = 0; s < sources.getSize(); ++s) {
            iNode* source = sources[s];
            // Tested inside the source loop, so several destinations raise no error when the
            // source path matched nothing. Copies may go to several: 2 sources and 3 destinations
            // give 6 clones.
            if (destinations.getSize() > 1 && !copyNodes) {
                throw Exception(
                    u"Multiple (%d) destination nodes were found, but only one destination node is allowed when "
                    u"moving nodes.",
                    static_cast<int>(destinations.getSize()));
            }
            for (std::uint32_t d = 0; d < destinations.getSize(); ++d) {
                // Appending a node beneath itself would close a loop in the tree. The test covers
                // copies too and runs pair by pair, so sources handled earlier have already been
                // placed when a later one throws.
                if (isSelfOrAncestor(source, destinations[d])) {
                    throw Exception(u"The destination node is a child of the source node.");
                }
                if (copyNodes) {
                    // Here reparentSubtrees has no effect on copies, whereas MoveNode throws when
                    // both flags are set.
                    moveOrCopy(source, destinations[d], true, false);
                } else {
                    if (reparentSubtrees) {
                        ReparentChildNodesAsSiblings(source);
                    }
                    // The check above leaves exactly one destination for a move, so each source is
                    // appended once.
                    destinations[d]->appendChild(source);
                }
            }
        }
    });
}

void MoveNode(iNode* node, iNode* newParent, bool copyNodes, bool reparentSubtrees) {
    guarded(kTree, u"MoveNode", [&] {
        if (copyNodes && reparentSubtrees) {
            throw Exception(u"Both copyNodes and reparentSubtrees cannot be true when calling %ls::MoveNode.", kTree);
        }
        moveOrCopy(node, newParent, copyNodes, reparentSubtrees);
    });
}

// Returns false, changing nothing, when the node has no parent. Otherwise the children go to the
// end of the parent's list in their old order: a parent holding node, X whose node holds A, B ends
// up with node, X, A, B.
bool ReparentChildNodesAsSiblings(iNode* node) {
    return guarded(kTree, u"ReparentChildNodesAsSiblings", [&] {
        iNode* parent = node->findParent();
        if (parent == nullptr) {
            return false;
        }
        // Takes child 0 each time because appendChild moves it out of this node and the rest shift
        // down. The loop ends only because of that removal.
        while (node->getNumberOfChildren() > 0) {
            parent->appendChild(node->getChildAt(0));
        }
        return true;
    });
}

void ExchangeChildren(iNode* first, iNode* second) {
    guarded(kTree, u"ExchangeChildren", [&] {
        // The first node's children are noted before anything is detached, while their indices
        // still hold. They are the only record of what second must receive once first has been
        // emptied and refilled.
        NodeReferenceSet held;
        for (std::uint32_t i = 0; i < first->getNumberOfChildren(); ++i) {
            held.add(first->getChildAt(i));
        }
        first->removeAllChildren();
        while (second->getNumberOfChildren() > 0) {
            first->appendChild(second->getChildAt(0));
        }
        second->removeAllChildren();
        for (std::uint32_t i = 0; i < held.getSize(); ++i) {
            second->appendChild(held[i]);
        }
    });
}

void GroupData(iDataRecord* record, Array<Ptr<iDataRecord>>& records, const WideString& groupName) {
    guarded(kTree, u"GroupData", [&] {
        Ptr<iNode> group(newByTag<iNode>(GroupNodeTag()));
        // Without a name the group gets no name property, so IsAGroupNode matches it only when
        // asked for no particular name.
        if (!groupName.isEmpty()) {
            iProperty* name = group->getProperties()->define(VLT_GroupName, groupName.c_str(), 0);
            name->getInfo()->getMetaDataFlags().set(kGroupNameFlag);
        }
        record->setRootNode(group.get());
        for (std::uint32_t i = 0; i < records.getSize(); ++i) {
            group->appendChild(records[i]->getRootNode());
            // The root now belongs under the group, so the source record lets go of it before the
            // list is emptied.
            records[i]->setRootNode(nullptr);
        }
        records.resize(0);
    });
}

void UngroupData(iDataRecord* record, const WideString& groupName, Array<Ptr<iDataRecord>>& records) {
    guarded(kTree, u"UngroupData", [&] {
        // The list is emptied even if nothing is ungrouped, so an empty result can mean no root, a
        // root that is no group, another group name, or a group without children. An empty
        // groupName accepts any group node.
        records.resize(0);
        iNode* node = record->findRootNode();
        if (node != nullptr && IsAGroupNode(node, groupName.c_str())) {
            UngroupData(node, records);
            // Cleared only after the children have gone to records of their own; the group node
            // itself is not passed on.
            record->setRootNode(nullptr);
        }
    });
}

void UngroupData(iNode* group, Array<Ptr<iDataRecord>>& records) {
    guarded(kTree, u"UngroupData", [&] {
        const std::uint32_t count = group->getNumberOfChildren();
        // New records go after those already in the list, in child order. With 2 records present
        // and 3 children, the list grows to 5 and children 2, 1, 0 fill slots 4, 3, 2.
        const std::uint32_t first = records.getSize();
        records.resize(first + count);
        // Last to first, so that the indices stay valid when giving a record its node takes the child out
        // of the group.
        for (std::uint32_t i = count; i-- > 0;) {
            Ptr<iDataRecord> entry(newByTag<iDataRecord>(DataRecordTag()));
            entry->setRootNode(group->getChildAt(i));
            records[first + i] = entry;
        }
    });
}

// A null or empty name asks only whether the node is a group. Otherwise the group name property
// must exist, hold a non-null text and match without regard to case.
bool IsAGroupNode(const iNode* node, const char16_t* groupName) {
    return guarded(kTree, u"IsAGroupNode", [&] {
        if (!node->isA(GroupNodeTag())) {
            return false;
        }
        if (groupName == nullptr || *groupName == 0) {
            return true;
        }
        const iPropertyCollection* properties = node->getProperties();
        const iProperty* name = properties != nullptr ? properties->find(VLT_GroupName) : nullptr;
        if (name == nullptr) {
            return false;
        }
        WideString text;
        name->getValue().getString(text);
        return !text.isNull() && compareNoCase(text.c_str(), groupName) == 0;
    });
}

}  // namespace kestrel::util::tree
