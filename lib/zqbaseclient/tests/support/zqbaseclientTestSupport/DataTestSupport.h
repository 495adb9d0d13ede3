// Helpers of the data tests: named nodes, children and property names as texts, and an object's
// serialized bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/TreeUtils.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrel/MetaDataFlags.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/Property.h"
#include "zqcore/MemoryByteStream.h"

namespace zqtest {

// The stream version that the tests write and read their byte forms at.
inline constexpr std::int32_t kStreamVersion = 5;

// A base node of that name.
inline kestrel::Ptr<CBaseNode> makeBaseNode(const char16_t* name) {
    kestrel::Ptr<CBaseNode> node(CBaseNode::newInstance());
    node->setName(name);
    return node;
}

inline kestrel::Ptr<kestrel::iNode> makeNode(const char16_t* name) {
    kestrel::Ptr<kestrel::iNode> node(CBaseNode::newInstance());
    node->setName(name);
    return node;
}

// Appends a base node of that name and answers it.
inline kestrel::iNode* addChild(kestrel::iNode* parent, const char16_t* name) {
    kestrel::Ptr<kestrel::iNode> child = makeNode(name);
    parent->appendChild(child.get());
    return child.get();
}

// A node of the default node class, of that name.
inline kestrel::Ptr<kestrel::iNode> newTreeNode(const char16_t* name) {
    kestrel::Ptr<kestrel::iNode> node;
    kestrel::util::tree::NewNode(node, nullptr);
    node->setName(name);
    return node;
}

// Appends a node of the default node class and answers it.
inline kestrel::iNode* addTreeChild(kestrel::iNode* parent, const char16_t* name) {
    kestrel::Ptr<kestrel::iNode> child = newTreeNode(name);
    parent->appendChild(child.get());
    return child.get();
}

// Names the process's first properties keep in the unique-string table for good: renames a scratch
// property until its name is no longer kept, so that from here on every property of this process
// gives its name's hold back when it goes, and hold counts come back to where they were.
inline void passTheKeptNames() {
    kestrel::Ptr<CProperty> scratch(CProperty::newInstance());
    for (int i = 0; i <= 10000; ++i) {
        const std::u16string name = u"kept-name-" + kestrel::test::widen(std::to_string(i));
        scratch->SetName(name.c_str());
        if (!scratch->getMetaDataFlags().isSet(kestrel::MetaDataFlags::NameUncounted)) {
            return;
        }
    }
}

// The names of the children, joined by ",".
inline std::string childNames(const kestrel::iNode* node) {
    std::string names;
    for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
        names += (i == 0 ? "" : ",") + kestrel::test::narrow(node->getChildAt(i)->getName());
    }
    return names;
}

inline std::string childNames(const kestrel::iNode& node) { return childNames(&node); }

// The names of the properties in index order, joined by ",".
inline std::string namesOf(const kestrel::iPropertyCollection& collection) {
    std::string names;
    for (std::uint32_t i = 0; i < collection.getSize(); ++i) {
        names += (i == 0 ? "" : ",") + kestrel::test::narrow(collection.get(i)->getName());
    }
    return names;
}

// The bytes that the object serializes to.
inline std::vector<unsigned char> bytesOf(const kestrel::Object& object) {
    zqMemoryByteOutputStream out;
    object.serialize(out);
    const kestrel::Array<unsigned char>& written = out.getBytes();
    return std::vector<unsigned char>(written.getSize() > 0 ? &written[0] : nullptr,
                                      written.getSize() > 0 ? &written[0] + written.getSize() : nullptr);
}

}  // namespace zqtest
