// CWsdlParser: whether a part or a schema element is of a built-in type, which maps to one value,
// under the rules of RPC-style parts, document-style parts and schema elements.
#include "WsdlText.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/WsdlParser.h"

using kestrel::guarded;
using kestrel::iNode;
using wsdl::equalsNoCase;
using wsdl::kWsdlClass;

namespace {

// The built-in types that count as atomic; other XML Schema types (time, unsignedLong, ...) do not.
constexpr const char16_t* const kAtomicTypes[] = {
    u"boolean", u"string",  u"integer", u"long",         u"int",    u"short", u"byte",       u"decimal",
    u"float",   u"double",  u"base64binary", u"anyURI", u"dateTime", u"date", u"unsignedInt",
};

// The first node from node upwards that has the attribute (named whole, case of A-Z ignored)
// decides whether its value contains the namespace text.
bool declaresNamespace(const iNode* node, const char16_t* attribute, const char16_t* namespaceText) {
    for (const iNode* at = node; at != nullptr; at = at->findParent()) {
        const kestrel::iPropertyCollection* properties = wsdl::propertiesOf(at);
        if (const kestrel::iProperty* property = properties != nullptr ? properties->find(attribute) : nullptr) {
            return wsdl::contains(wsdl::valueText(property).c_str(), namespaceText, true);
        }
    }
    return false;
}

}  // namespace

bool CWsdlParser::IsOfAtomicType(const CPart& part) {
    return guarded(kWsdlClass, u"IsOfAtomicType", [&] {
        return !part.type.isEmpty() ? isOfAtomicTypeRpc(part) : isOfAtomicTypeDoc(part);
    });
}

bool CWsdlParser::isOfAtomicTypeRpc(const CPart& part) {
    return guarded(kWsdlClass, u"isOfAtomicTypeRpc", [&] {
        // A declaration of the XML Schema namespace on the part itself decides by the prefix alone.
        for (std::uint32_t i = 0; i < part.namespaces.getSize(); ++i) {
            const CNamespace& ns = part.namespaces[i];
            if (ns.isXmlSchemaNs() && !ns.name.isEmpty() && wsdl::beginsWith(part.type.c_str(), ns.name.c_str(), true)) {
                lastAtomicType = part.type;
                return true;
            }
        }
        return isOfAtomicType(part.type.c_str());
    });
}

bool CWsdlParser::isOfAtomicTypeDoc(const CPart& part) {
    return guarded(kWsdlClass, u"isOfAtomicTypeDoc", [&] {
        CElement element;
        GetMatchingSchemaElementDoc(part, element);
        return IsOfAtomicType(element, STYLE_DOC);
    });
}

bool CWsdlParser::IsOfAtomicType(const CElement& element, Style elementStyle) {
    return guarded(kWsdlClass, u"IsOfAtomicType", [&] {
        for (std::uint32_t i = 0; i < element.namespaces.getSize(); ++i) {
            if (element.namespaces[i].isXmlSchemaNs()) {
                lastAtomicType = element.type;
                return true;
            }
        }
        Text type(element.type);
        StripArrayFromTypeName(type);
        const wsdl::QualifiedName name(type.c_str());
        const iNode* node = element.node.get();
        bool atomic = false;
        if (name.hasPrefix) {
            Text attribute(u"xmlns:");
            attribute += name.prefix;
            atomic = isXmlSchemaNS(node, attribute.c_str()) || isXmlSchemaEncNS(node, attribute.c_str());
        } else if (elementStyle == STYLE_RPC) {
            // The nearest default declaration of either XML Schema namespace above the element; one
            // of another namespace on the way does not end the walk.
            CNamespace ns;
            for (const iNode* at = node != nullptr ? node->findParent() : nullptr; at != nullptr && !atomic;
                 at = at->findParent()) {
                if (const kestrel::iProperty* declaration = findAttr(at, u"xmlns", true)) {
                    ns.setUrl(wsdl::valueText(declaration).c_str());
                    atomic = ns.isXmlSchemaNs();
                }
            }
        } else {
            atomic = !type.isEmpty() && (isXmlSchemaNS(node, u"xmlns") || isXmlSchemaEncNS(node, u"xmlns"));
        }
        if (atomic) {
            lastAtomicType = type;
        }
        return atomic;
    });
}

bool CWsdlParser::isOfAtomicType(const char16_t* typeName) {
    return guarded(kWsdlClass, u"isOfAtomicType", [&] {
        const wsdl::QualifiedName name(typeName);
        if (!name.hasPrefix) {
            return false;
        }
        for (std::uint32_t i = 0; i < xsdPrefixes.getSize(); ++i) {
            if (equalsNoCase(xsdPrefixes[i].c_str(), name.prefix.c_str())) {
                return isInAtomicTypeList(name.local.c_str());
            }
        }
        return equalsNoCase(soapEncodingPrefix.c_str(), name.prefix.c_str()) && isInAtomicTypeList(name.local.c_str());
    });
}

bool CWsdlParser::isInAtomicTypeList(const char16_t* name) {
    return guarded(kWsdlClass, u"isInAtomicTypeList", [&] {
        for (const char16_t* atomic : kAtomicTypes) {
            if (equalsNoCase(atomic, name)) {
                lastAtomicType = atomic;
                return true;
            }
        }
        return false;
    });
}

bool CWsdlParser::isXmlSchemaNS(const iNode* node, const char16_t* attribute) const {
    return guarded(kWsdlClass, u"isXmlSchemaNS",
                   [&] { return declaresNamespace(node, attribute, u"www.w3.org/2001/XMLSchema"); });
}

bool CWsdlParser::isXmlSchemaEncNS(const iNode* node, const char16_t* attribute) const {
    return guarded(kWsdlClass, u"isXmlSchemaEncNS",
                   [&] { return declaresNamespace(node, attribute, u"schemas.xmlsoap.org/soap/encoding"); });
}
