// Fuzz harness: XPath query texts run over a small fixed node tree, read as every result kind.
//
// Option byte: bits 0-1 the query flags, bit 2 UTF-16LE text, bits 3-5 the result kind (0 node
// references, 1 property references, 2 text, 3 number, else boolean). The rest is the query.
#include <string>

#include "FuzzSupport.h"
#include "Xylem/XPathParser.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "zqbaseclient/BaseNode.h"

namespace {

kestrel::iNode* addChild(kestrel::iNode* parent, const char16_t* name, const char16_t* value) {
    kestrel::Ptr<kestrel::iNode> child(CBaseNode::newInstance());
    child->setName(name);
    child->setValue(kestrel::StringValue(value));
    child->getProperties()->define(u"minOccurs", kestrel::StringValue(u"1"), 0u);
    parent->appendChild(child.get());
    return child.get();
}

// A root with a prefixed element, an element with children and a leaf; built once and kept.
const kestrel::iNode* tree() {
    static const kestrel::Ptr<kestrel::iNode>* const root = [] {
        auto* made = new kestrel::Ptr<kestrel::iNode>(CBaseNode::newInstance());
        kestrel::iNode* molecule = addChild(made->get(), u"Veltrane.data.Molecule", u"M");
        addChild(molecule, u"Veltrane.data.Atom", u"O");
        addChild(addChild(made->get(), u"xsd:schema", u""), u"xsd:element", u"e");
        return made;
    }();
    return root->get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::u16string query = vltfuzz::wideText(input.rest(), input.restSize(), (mode & 4) != 0);
    const std::uint32_t flags = mode & 3;
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<CXPathParser> parser(CXPathParser::newInstance(tree()));
        switch ((mode >> 3) & 7) {
            case 0: {
                kestrel::NodeReferenceSet nodes;
                (void)parser->Query(query.c_str(), tree(), flags, nodes);
                break;
            }
            case 1: {
                kestrel::PropertyReferenceSet properties;
                (void)parser->Query(query.c_str(), tree(), flags, properties);
                break;
            }
            case 2: {
                kestrel::WideString text;
                (void)parser->Query(query.c_str(), tree(), flags, text);
                break;
            }
            case 3: {
                int number = 0;
                (void)parser->Query(query.c_str(), tree(), flags, number);
                break;
            }
            default: {
                bool truth = false;
                (void)parser->Query(query.c_str(), tree(), flags, truth);
                break;
            }
        }
    });
    return 0;
}
