// DeepPropertyUtils::LocationLookup: walking a location's steps over a node tree.
#include "zqcore/DeepPropertyUtils.h"

#include <string>
#include <vector>

#include "kestrel/CText.h"
#include "kestrel/Object.h"
#include "kestrel/iNode.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

using Nodes = std::vector<kestrel::iNode*>;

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
                addOnce(to, parent);
            }
        } else {
            const std::uint32_t count = node->getNumberOfChildren();
            for (std::uint32_t i = 0; i < count; ++i) {
                kestrel::iNode* child = node->getChildAt(i);
                if (child != nullptr && (step == u"*" || kestrel::compareNoCase(child->getName(),
                                                                               step.c_str()) == 0)) {
                    addOnce(to, child);
                }
            }
        }
    }
    return to;
}

bool holdsProperty(const kestrel::iNode* node, const char16_t* name) {
    return node->hasProperties() && node->getProperties()->find(name) != nullptr;
}

}  // namespace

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
        const std::u16string path = location != nullptr ? location : u"";
        if (!path.empty() && path[0] == u'/') {
            start = start->getRoot();
        }
        Nodes reached{start};
        std::size_t begin = 0;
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
        const bool filter = propertyName != nullptr && propertyName[0] != 0;
        for (kestrel::iNode* node : reached) {
            if (!filter || holdsProperty(node, propertyName)) {
                nodes.add(node);
            }
        }
        return nodes.getSize() > 0;
    });
}
