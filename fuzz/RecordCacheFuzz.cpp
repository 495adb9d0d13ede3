// Fuzz harness: the record cache reading a stored record back into a node tree (class name, then the
// node's binary form).
//
// The cache's records live in a private temporary file that only the cache itself writes, so outside
// bytes reach this reader only if that file is damaged or tampered with; the harness puts the input
// in place of a record through the cache's byte store, as such damage would. The node classes of
// zqbaseclient are loaded, as in any process that keeps node records. The whole input is the record.
#include "FuzzSupport.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "zqbaseclient/BaseNode.h"
#include "zqcore/Cache.h"
#include "zqcore/MemoryByteStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The node classes are bound when zqbaseclient loads; naming one keeps the library linked.
    (void)CBaseNode::Tag();
    vltfuzz::refusedIsFine([&] {
        zqCache cache;
        cache.GetByteArrayCache().Add(data, static_cast<std::uint32_t>(size));
        cache.GetRecord(0);
        kestrel::Ptr<kestrel::iNode> node;
        cache.GetNode(node);
        zqMemoryByteOutputStream out;
        node->serialize(out);
    });
    return 0;
}
