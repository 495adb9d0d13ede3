// Fuzz harness: "Find in Protocol"'s search text of a protocol XML. The level paths and shown
// parameters are written on the tree before the stylesheet runs; the text must be the one the sheet
// gave when it worked all of that out itself (kept as the document tests' fixture).
//
// Option byte: the search fields (its low four bits).
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "document/model/ProtocolSearchText.h"
#include "document/model/ProtocolSearchTransform.h"

namespace {

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string sheet = readFile(SEARCH_SHEET);
    static const std::string counting = readFile(SEARCH_COUNTING_SHEET);
    vltfuzz::Input input(data, size);
    const std::int32_t fields = input.takeByte() & 15;
    const std::string xml(reinterpret_cast<const char*>(input.rest()), input.restSize());
    vltfuzz::refusedIsFine([&] {
        const std::string keyed = docsearch::ConstructSearchKeys(xml, fields);
        const std::string text = docsearch::TransformForSearch(keyed, sheet);
        if (text != docsearch::TransformForSearch(keyed, counting)) {
            __builtin_trap();
        }
        docsearch::FindHitLevels(docsearch::LowerAscii(text), "a");
    });
    return 0;
}
