// Fuzz harness: XSON documents read into data nodes (plain and object-transport), into values and
// into properties.
//
// XSON documents reach the system through a reader from outside it (kestrel/iXSON.h), so the harness
// builds the document with the tests' in-memory XSON model from its text notation
// (XsonTestModel.h says how it reads); the fuzzer varies the notation and the system's XSON readers
// walk what it builds. Option bytes: the first picks the reader (bits 0-1), the second the reading
// flags of the node forms (bits 0-5). The rest is the notation of the document.
#include <memory>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "zqbaseclientTestSupport/XsonTestModel.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iXSON.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/XsonUtils.h"

namespace {

// The notation model builds documents recursively without a bound of its own; nesting far beyond
// what the system's readers accept proves nothing and would only exhaust the model's stack.
constexpr int kMaxNotationNesting = 512;

bool nestedTooDeeply(const std::string& text) {
    int depth = 0;
    for (const char c : text) {
        depth += (c == '{' || c == '[') ? 1 : (c == '}' || c == ']') ? -1 : 0;
        if (depth > kMaxNotationNesting) {
            return true;
        }
    }
    return false;
}

void readNode(kestrel::iNode& node, xsontest::XsonDocument& document, int flags) {
    kestrel::iXSONElement* first = document.first();
    if (first == nullptr || first->getType() != XSONUtils::xsonObject) {
        return;
    }
    auto* xson = static_cast<kestrel::iXSONSerializable*>(node.getAs(kestrel::iXSONSerializable::Tag()));
    xson->deserializeFromXSON(first->getChildParser(), flags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char target = input.takeByte();
    const int flags = input.takeByte() & 0x3F;
    const std::string notation(reinterpret_cast<const char*>(input.rest()), input.restSize());
    if (nestedTooDeeply(notation)) {
        return 0;
    }
    std::unique_ptr<xsontest::XsonDocument> document;
    try {
        document = xsontest::XsonDocument::fromText(notation);
    } catch (const std::logic_error&) {
        return 0;  // not a document of the notation (std::stoi's out_of_range for a huge number too)
    } catch (const kestrel::Exception&) {
        return 0;
    }
    vltfuzz::refusedIsFine([&] {
        switch (target & 3) {
        case 0: {
            kestrel::Ptr<CBaseNode> node(CBaseNode::newInstance());
            readNode(*node, *document, flags);
            break;
        }
        case 1: {
            kestrel::Ptr<CObjectTransportNode> node(CObjectTransportNode::newInstance());
            readNode(*node, *document, flags);
            break;
        }
        case 2: {
            if (kestrel::iXSONElement* first = document->first()) {
                kestrel::ObjPtr<kestrel::Value> holder;
                XSONUtils::deserializeValue(first, holder);
            }
            break;
        }
        default: {
            kestrel::Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
            kestrel::iXSONParser* parser = document->parser();
            while (kestrel::iXSONElement* element = parser->nextElement()) {
                XSONUtils::deserializeProperty(element, collection.get());
            }
            break;
        }
        }
    });
    return 0;
}
