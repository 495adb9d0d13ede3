// Fuzz harness: WSDL documents read as the connector set-up reads them.
//
// Byte 1: bit 0 the compressed form (the rest is compressed by the harness and read back through
// ParseZippedWsdl), bit 1 array handling as in release 7.0, bit 2 every part resolved in document
// style. The rest is the document. The document is read from bytes with no WSDL location, so
// relative schema locations are refused; then the definitions, the ports and their operations, each
// part atomic or resolved, and each member of a resolved type atomic or resolved one level further.
#include <cstdint>

#include "FuzzSupport.h"
#include "zqbaseclient/WsdlParser.h"
#include "zqcore/Compress.h"

namespace {

CWsdlParser::Bytes compressed(const CWsdlParser::Bytes& text) {
    zqCompress compressor(1, true, false);
    CWsdlParser::Bytes out;
    unsigned char piece[4096];
    for (const bool finishing : {false, true}) {
        int status = zqCompress::StatusOutputFull;
        while (status == zqCompress::StatusOutputFull) {
            std::uint32_t produced = 0;
            const bool empty = finishing || text.getSize() == 0;
            status = compressor.CompressStream(empty ? nullptr : &text[0], empty ? 0 : text.getSize(), piece,
                                               sizeof piece, produced);
            out.append(piece, produced);
        }
    }
    return out;
}

void resolveMembers(CWsdlParser& parser, const CWsdlParser::CCustomType& type, CWsdlParser::Style style) {
    for (std::uint32_t i = 0; i < type.elements.getSize(); ++i) {
        vltfuzz::refusedIsFine([&] {
            if (!parser.IsOfAtomicType(type.elements[i], style)) {
                CWsdlParser::CCustomType member;
                parser.GetElementsCustomType(type.elements[i], type.schema, member);
            }
        });
    }
    if (type.hasSuperClass()) {
        vltfuzz::refusedIsFine([&] {
            CWsdlParser::CCustomType base;
            parser.GetCustomTypeOutOfSchema(type.schema, type.superClass.c_str(), base);
        });
    }
}

void resolvePart(CWsdlParser& parser, const CWsdlParser::CPart& part, CWsdlParser::Style style) {
    vltfuzz::refusedIsFine([&] {
        if (parser.IsOfAtomicType(part)) {
            return;
        }
        CWsdlParser::CCustomType type;
        if (style == CWsdlParser::STYLE_DOC) {
            parser.GetCustomTypeInfoDoc(part, type);
        } else {
            parser.GetCustomTypeInfoRPC(part, type);
        }
        resolveMembers(parser, type, style);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    CWsdlParser::Bytes document;
    document.append(input.rest(), static_cast<std::uint32_t>(input.restSize()));
    vltfuzz::refusedIsFine([&] {
        CWsdlParser parser;
        parser.Reset();
        parser.SetBackwardCompatible70((mode & 2) != 0);
        if ((mode & 1) != 0) {
            parser.ParseZippedWsdl(compressed(document));
        } else {
            parser.Parse(document);
        }
        CWsdlParser::Text text;
        parser.GetDefinitionsInfo(text);
        vltfuzz::refusedIsFine([&] { parser.GetSchemaInfo(); });
        kestrel::Array<CWsdlParser::CPort> ports;
        parser.GetServiceInfo(text, ports);
        for (std::uint32_t p = 0; p < ports.getSize(); ++p) {
            CWsdlParser::CBinding& binding = ports[p].binding;
            vltfuzz::refusedIsFine([&] {
                parser.GetOperationInfoFromPortType(binding.portType.c_str(), binding.operations);
            });
            for (std::uint32_t o = 0; o < binding.operations.getSize(); ++o) {
                const CWsdlParser::COperation& operation = binding.operations[o];
                vltfuzz::refusedIsFine([&] { (void)parser.OpHasOverloads(operation); });
                const CWsdlParser::Style style = (mode & 4) != 0 ? CWsdlParser::STYLE_DOC : operation.style;
                for (const CWsdlParser::CMsg* message : {&operation.input, &operation.output}) {
                    for (std::uint32_t i = 0; i < message->parts.getSize(); ++i) {
                        resolvePart(parser, message->parts[i], style);
                    }
                }
            }
        }
    });
    return 0;
}
