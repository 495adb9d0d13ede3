// Fuzz harness: the bytes that scripts hand back to the data-tree built-ins: object references
// (decoded against the table of live objects) and serialized nodes (a class-tag name, then the
// node's binary form).
//
// Option byte: bit 0 clear: the rest is an object reference, decoded with the null reference
// allowed (bit 1) and with its extra bytes taken (bit 2); a reference that decodes must name one of
// the harness's own live nodes. Set: the rest is a serialized node; a node that reads is written
// back and must read again.
#include <cstdlib>

#include "FuzzSupport.h"
#include "NodeSupport.h"
#include "ObjectReferences.h"
#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "zqbaseclient/BaseNode.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A root with two children, each handed out by reference, so that the table holds live handles
// beside the ones the input forges. A third child is handed out and let go: its handle is stale.
struct Tree {
    kestrel::Ptr<kestrel::iNode> root{CBaseNode::newInstance()};
    kestrel::iNode* children[2] = {};

    Tree() {
        kestrel::ByteArrayValue reference;
        zqEncodeObjectReference(root.get(), reference);
        for (kestrel::iNode*& child : children) {
            kestrel::Ptr<kestrel::iNode> made(CBaseNode::newInstance());
            root->appendChild(made.get());
            child = made.get();
            zqEncodeObjectReference(child, reference);
        }
        kestrel::Ptr<kestrel::iNode> gone(CBaseNode::newInstance());
        zqEncodeObjectReference(gone.get(), reference);
    }
    bool holds(const kestrel::iNode* node) const {
        return node == root.get() || node == children[0] || node == children[1];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tree tree;
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    kestrel::Array<unsigned char> bytes;
    if (input.restSize() > 0) {
        bytes.append(input.rest(), static_cast<std::uint32_t>(input.restSize()));
    }
    vltfuzz::refusedIsFine([&] {
        if ((options & 1) == 0) {
            const kestrel::ByteArrayValue reference(bytes);
            kestrel::Array<unsigned char> extra;
            const kestrel::iNode* node =
                zqDecodeNodeReference(reference, (options & 2) != 0, (options & 4) != 0 ? &extra : nullptr);
            require(node == nullptr || tree.holds(node));
            require(zqDecodeComponentReference(reference, true, &extra) == nullptr);
            return;
        }
        kestrel::Ptr<kestrel::iNode> node = zqDeserializeNode(bytes);
        kestrel::Array<unsigned char> written;
        zqSerializeNode(*node, written);
        kestrel::Ptr<kestrel::iNode> again = zqDeserializeNode(written);
        require(again.get() != nullptr);
    });
    zqReleaseUnheldObjectReferences();
    return 0;
}
