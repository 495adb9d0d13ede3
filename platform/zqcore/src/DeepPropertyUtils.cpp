// DeepPropertyUtils: walking a location's steps over a node tree, and writing a node's location.
#include "zqcore/DeepPropertyUtils.h"

#include <string>
#include <vector>

#include "kestrel/CText.h"
#include "kestrel/Object.h"
#include "kestrel/iNode.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

using Nodes = std::vector<kestrel::iNode*>;

// Finds nodes by a slash-separated location, and writes the location of a given node. walk splits
// the text into steps and applyStep replaces the current set of nodes with those one step further
// on, so a location can reach several nodes at once. LocationLookup starts at the node owning a
// property collection, DecodePropertyPath at a record's root node. Nodes are held as plain
// pointers while walking and go into the caller's set at the end.
void addOnce(Nodes& nodes, kestrel::iNode* node) {
    for (kestrel::iNode* held : nodes) {
        if (held == node) {
            return;
        }
    }
    nodes.push_back(node);
}

// The nodes one step leads to from each node of from, in order.
Nodes applyStep(const Nodes& from, const std::u16string& step) {
    Nodes to;
    for (kestrel::iNode* node : from) {
        if (step == u".") {
            addOnce(to, node);
        } else if (step == u"..") {
            if (kestrel::iNode* parent = node->findParent(); parent != nullptr) {
                // Siblings share a parent, so without addOnce a ".." after "*" would list it once
                // for each child.
                addOnce(to, parent);
            }
        } else {
            const std::uint32_t count = node->getNumberOfChildren();
            for (std::uint32_t i = 0; i < count; ++i) {
                kestrel::iNode* child = node->getChildAt(i);
                // Names match without regard to case, and all children of that name are taken, not
                // just the first.
                if (child != nullptr && (step == u"*" || kestrel::compareNoCase(child->getName(),
                                                                               step.c_str()) == 0)) {
                    addOnce(to, child);
                }
            }
        }
    }
    return to;
}

// The nodes the location reaches from start; a leading "/" starts at the root of its tree.
Nodes walk(kestrel::iNode* start, const std::u16string& path) {
    if (!path.empty() && path[0] == u'/') {
        start = start->getRoot();
    }
    Nodes reached{start};
    std::size_t begin = 0;
    // For "/a//b" the steps are empty, "a", empty and "b"; begin goes 0, 1, 3, 4 and then 6, past
    // the size of 5, which ends the loop. Empty steps are skipped, so doubled and trailing slashes
    // change nothing, and an empty path answers start itself. The walk also ends once a step
    // reaches no node.
    while (begin <= path.size() && !reached.empty()) {
        std::size_t end = path.find(u'/', begin);
        if (end == std::u16string::npos) {
            end = path.size();
        }
        if (end > begin) {
            reached = applyStep(reached, path.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return reached;
}

bool holdsProperty(const kestrel::iNode* node, const char16_t* name) {
    return node->hasProperties() && node->getProperties()->find(name) != nullptr;
}

}  // namespace

// Answers true when at least one node was found. nodes is emptied first, so it is also empty when
// the collection is null or has no owning node.
bool DeepPropertyUtils::LocationLookup(const kestrel::iPropertyCollection* collection, const char16_t* location,
                                       const char16_t* propertyName, kestrel::NodeReferenceSet& nodes) {
    return kestrel::guarded(u"DeepPropertyUtils", u"LocationLookup", [&] {
        nodes.clear();
        const kestrel::Object* owner = collection != nullptr ? collection->findOwner() : nullptr;
        kestrel::iNode* start =
            owner != nullptr ? static_cast<kestrel::iNode*>(owner->findAs(kestrel::iNode::Tag())) : nullptr;
        if (start == nullptr) {
            return false;
        }
        const Nodes reached = walk(start, location != nullptr ? location : u"");
        // A null or empty property name keeps all the nodes reached.
        const bool filter = propertyName != nullptr && propertyName[0] != 0;
        for (kestrel::iNode* node : reached) {
            if (!filter || holdsProperty(node, propertyName)) {
                nodes.add(node);
            }
        }
        return nodes.getSize() > 0;
    });
}

bool DeepPropertyUtils::DecodePropertyPath(kestrel::iDataRecord* record, const char16_t* path,
                                           kestrel::NodeReferenceSet& nodes, kestrel::WideString& propertyName) {
    return kestrel::guarded(u"DeepPropertyUtils", u"DecodePropertyPath", [&] {
        nodes.clear();
        const std::u16string text = path != nullptr ? path : u"";
        const std::size_t lastSlash = text.rfind(u'/');
        // The location keeps its last slash: "a/b/Width" splits at 4 into "a/b/" and "Width", and
        // "/Width" into "/" and "Width". A path without a slash is all name, and its empty
        // location stays at the record's root node.
        const std::size_t nameStart = lastSlash == std::u16string::npos ? 0 : lastSlash + 1;
        // Set before the record is looked at, so the caller gets the name even when the answer is
        // false. Whether the nodes hold such a property is not checked.
        propertyName = text.substr(nameStart).c_str();
        kestrel::iNode* start = record != nullptr ? record->findRootNode() : nullptr;
        if (start == nullptr) {
            return false;
        }
        for (kestrel::iNode* node : walk(start, text.substr(0, nameStart))) {
            nodes.add(node);
        }
        return nodes.getSize() > 0;
    });
}

// Replaces each space with an underscore in the string's own buffer, so "Line Width" becomes
// "Line_Width" and the length stays the same.
void DeepPropertyUtils::MassagePropertyName(kestrel::NarrowString& name) {
    char* text = name.getBuffer();
    for (std::uint32_t i = 0; text != nullptr && i < name.getLength(); ++i) {
        if (text[i] == ' ') {
            text[i] = '_';
        }
    }
}

void DeepPropertyUtils::NodeLocation(const kestrel::iNode* node, kestrel::WideString& location) {
    kestrel::guarded(u"DeepPropertyUtils", u"NodeLocation", [&] {
        std::u16string text;
        // Climbs to the root and puts each name in front of the text so far. The root has no
        // parent and adds no name, so a child B of A below the root gives "/A/B", while the root
        // itself, or a null node, gives "/". Siblings with equal names share a location, and
        // walking it reaches them all.
        for (; node != nullptr && node->findParent() != nullptr; node = node->findParent()) {
            text.insert(0, node->getName() != nullptr ? node->getName() : u"");
            text.insert(0, u"/");
        }
        location = text.empty() ? u"/" : text.c_str();
    });
}
