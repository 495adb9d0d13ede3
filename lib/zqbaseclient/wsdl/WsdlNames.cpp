// CWsdlParser: names matched with or without their prefixes, the prefix tables of the document's
// root, and namespace declarations found on nodes and their ancestors.
#include "WsdlText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/WsdlParser.h"

using kestrel::guarded;
using kestrel::iNode;
using wsdl::equalsNoCase;
using wsdl::kWsdlClass;
using wsdl::QualifiedName;

namespace {

// Stands for "a prefix bound to a WSDL SOAP binding namespace" in a wanted name.
constexpr const char16_t* kSoapPlaceholder = u"_WSDLSOAPNS_";
// declaredPrefix skips this text by its length of 6, so the two have to change together.
constexpr const char16_t* kDeclarationPrefix = u"xmlns:";

// A linear search that ignores case; an empty table gives false.
bool isAmong(const kestrel::Array<CWsdlParser::Text>& texts, const char16_t* text) {
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (equalsNoCase(texts[i].c_str(), text)) {
            return true;
        }
    }
    return false;
}

// The prefix a declaration binds: "xmlns:p" gives p, "xmlns" the empty text; false for any other
// attribute.
bool declaredPrefix(const char16_t* attribute, CWsdlParser::Text& prefix) {
    // The bare name is tested first because it has no colon and would fail the test below. A name
    // such as "xmlnsfoo" passes neither, and prefix is then left untouched.
    if (wsdl::equalsExactly(attribute, u"xmlns")) {
        prefix = u"";
        return true;
    }
    if (wsdl::beginsWith(attribute, kDeclarationPrefix, false)) {
        prefix = attribute + 6;
        return true;
    }
    return false;
}

}  // namespace

// Compares in one of two ways. With ignorePrefix only the local parts count, so "a:port" equals
// "b:Port". Without it, one side has to hold the SOAP placeholder, and the other side matches if
// its local part is the same and its prefix is in soapPrefixes. That mode therefore depends on
// GetDefinitionsInfo having filled the table.
bool CWsdlParser::Equals_NS(const char16_t* actual, const char16_t* wanted, bool ignorePrefix) const {
    return guarded(kWsdlClass, u"Equals_NS", [&] {
        if (ignorePrefix) {
            return equalsNoCase(wsdl::localPart(actual), wsdl::localPart(wanted));
        }
        const bool actualHolds = wsdl::contains(actual, kSoapPlaceholder, false);
        // Two ordinary names cannot be compared by prefix here, so this throws instead of
        // returning false.
        if (!actualHolds && !wsdl::contains(wanted, kSoapPlaceholder, false)) {
            throw kestrel::Exception(u"Invalid namespace comparison between '%ls' == '%ls'", wsdl::orEmpty(actual),
                                     wsdl::orEmpty(wanted));
        }
        // The placeholder may stand on either side; the two are sorted out here so that the test
        // below is written once. With "soap" in the table, "soap:address" matches
        // "_WSDLSOAPNS_:address", while "http:address" does not, and neither does a plain
        // "address".
        const QualifiedName candidate(actualHolds ? wanted : actual);
        const QualifiedName placeholder(actualHolds ? actual : wanted);
        return candidate.hasPrefix && equalsNoCase(candidate.local.c_str(), placeholder.local.c_str()) &&
               isAmong(soapPrefixes, candidate.prefix.c_str());
    });
}

CWsdlParser::NodeRef CWsdlParser::findNode(iNode* node, const char16_t* name, bool ignorePrefix) const {
    return guarded(kWsdlClass, u"findNode", [&] {
        NodeRef found;
        const std::uint32_t count = node != nullptr ? node->getNumberOfChildren() : 0;
        // Runs from the last child to the first, so among several matches the last one in the
        // document is returned. The index is unsigned, which is why i stays one above the child's
        // position and stops at 0. Only direct children are looked at, and a null node gives an
        // empty reference.
        for (std::uint32_t i = count; i > 0 && found.get() == nullptr; --i) {
            iNode* child = node->getChildAt(i - 1);
            if (Equals_NS(child->getName(), name, ignorePrefix)) {
                found = child;
            }
        }
        return found;
    });
}

// Adds matches in document order after whatever found already holds; the caller empties it if it
// wants only these.
void CWsdlParser::findNodes(iNode* node, const char16_t* name, kestrel::Array<NodeRef>& found,
                            bool ignorePrefix) const {
    guarded(kWsdlClass, u"findNodes", [&] {
        const std::uint32_t count = node != nullptr ? node->getNumberOfChildren() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            iNode* child = node->getChildAt(i);
            if (Equals_NS(child->getName(), name, ignorePrefix)) {
                found.add(NodeRef(child));
            }
        }
    });
}

// Returns the first child that fits, where findNode returns the last. ignorePrefix governs the
// element name, the attribute name and the value alike, so with it set a value "tns:Main" is found
// by "Main".
CWsdlParser::NodeRef CWsdlParser::findNodeByAttr(iNode* node, const char16_t* name, const char16_t* attribute,
                                                 const char16_t* value, bool ignorePrefix) const {
    return guarded(kWsdlClass, u"findNodeByAttr", [&] {
        const std::uint32_t count = node != nullptr ? node->getNumberOfChildren() : 0;
        Text actual;
        for (std::uint32_t i = 0; i < count; ++i) {
            iNode* child = node->getChildAt(i);
            if (!Equals_NS(child->getName(), name, ignorePrefix)) {
                continue;
            }
            // The returned flag can be ignored because the call assigns actual even when the
            // attribute is absent, so no value is carried over from the previous child.
            findAttrVal(child, attribute, actual, ignorePrefix);
            if (Equals_NS(actual.c_str(), value, ignorePrefix)) {
                return NodeRef(child);
            }
        }
        return NodeRef();
    });
}

// Returns the first matching attribute in the collection's order, or null if the node has none
// that fits. The property still belongs to the node.
kestrel::iProperty* CWsdlParser::findAttr(const iNode* node, const char16_t* attribute, bool ignorePrefix) const {
    return guarded(kWsdlClass, u"findAttr", [&]() -> kestrel::iProperty* {
        const kestrel::iPropertyCollection* properties = wsdl::propertiesOf(node);
        const std::uint32_t count = properties != nullptr ? properties->getSize() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            kestrel::iProperty* property = properties->get(i);
            if (Equals_NS(property->getName(), attribute, ignorePrefix)) {
                return property;
            }
        }
        return nullptr;
    });
}

// value is overwritten in either case; only the result tells an absent attribute from an empty
// one.
bool CWsdlParser::findAttrVal(const iNode* node, const char16_t* attribute, Text& value, bool ignorePrefix) const {
    return guarded(kWsdlClass, u"findAttrVal", [&] {
        const kestrel::iProperty* property = findAttr(node, attribute, ignorePrefix);
        value = wsdl::valueText(property);
        return property != nullptr;
    });
}

// node is used without a null test, so callers have to pass a real one.
void CWsdlParser::getNodeType(const iNode* node, Text& prefix, Text& localName) const {
    guarded(kWsdlClass, u"getNodeType", [&] {
        const QualifiedName name(node->getName());
        prefix = name.prefix;
        localName = name.local;
    });
}

// ---- Prefix tables and declarations

void CWsdlParser::GetDefinitionsInfo(Text& targetNamespace) {
    // Needs a parsed document, since it reads the attributes of root. They are sorted by their
    // values, not their names, and an attribute whose value fits a rule has to be a namespace
    // declaration, or getNamespaceName throws. The tables are added to, not replaced, so a second
    // call without Reset() would enter the prefixes twice.
    guarded(kWsdlClass, u"GetDefinitionsInfo", [&] {
        if (root.get() == nullptr || !findAttrVal(root.get(), u"targetNamespace", targetNamespace, true) ||
            targetNamespace.isEmpty()) {
            throw kestrel::Exception(u"missing targetNamespace");
        }
        const kestrel::iPropertyCollection* properties = wsdl::propertiesOf(root.get());
        const std::uint32_t count = properties != nullptr ? properties->getSize() : 0;
        Text prefix;
        for (std::uint32_t i = 0; i < count; ++i) {
            const kestrel::iProperty* property = properties->get(i);
            const Text value = wsdl::valueText(property);
            // The first rule that applies decides; the SOAP binding test comes first because its
            // text also contains the WSDL namespace's.
            if (wsdl::contains(value.c_str(), u"schemas.xmlsoap.org/wsdl/soap", false)) {
                // The text tested is also the start of the SOAP 1.2 binding namespace, so prefixes
                // for both SOAP versions end up in this table.
                getNamespaceName(property->getName(), prefix);
                soapPrefixes.add(prefix);
            } else if (wsdl::contains(value.c_str(), u"schemas.xmlsoap.org/wsdl", false)) {
                getNamespaceName(property->getName(), prefix);
                wsdlPrefixes.add(prefix);
            } else if (wsdl::contains(value.c_str(), u"www.w3.org/2001/XMLSchema", false) ||
                       wsdl::contains(value.c_str(), u"www.w3.org/1999/XMLSchema", false)) {
                // The schema-instance namespace only contains the text.
                CNamespace ns;
                ns.setUrl(value.c_str());
                if (ns.isXmlSchemaNs()) {
                    getNamespaceName(property->getName(), prefix);
                    xsdPrefixes.add(prefix);
                }
            } else if (wsdl::contains(value.c_str(), u"schemas.xmlsoap.org/soap/encoding", false)) {
                // A single text, not a table: if several declarations fit, the last one stays.
                getNamespaceName(property->getName(), soapEncodingPrefix);
            }
        }
        // With an empty table no name could match the SOAP placeholder in Equals_NS, so the
        // customary prefix is assumed when the root declares none.
        if (soapPrefixes.getSize() == 0) {
            soapPrefixes.add(Text(u"soap"));
        }
    });
}

// For callers that already expect a declaration: any other attribute name is an error here, where
// declaredPrefix alone just returns false.
void CWsdlParser::getNamespaceName(const char16_t* attribute, Text& prefix) const {
    guarded(kWsdlClass, u"getNamespaceName", [&] {
        if (!declaredPrefix(attribute, prefix)) {
            throw kestrel::Exception(u"Unable to parse namespaces");
        }
    });
}

// Replaces the content of namespaces with the declarations made on this node alone, not on its
// ancestors. A null node returns before the list is emptied, so it keeps its old entries.
void CWsdlParser::findNodeNamespaces(const iNode* node, kestrel::Array<CNamespace>& namespaces) const {
    guarded(kWsdlClass, u"findNodeNamespaces", [&] {
        if (node == nullptr) {
            return;
        }
        namespaces.resize(0);
        const kestrel::iPropertyCollection* properties = wsdl::propertiesOf(node);
        const std::uint32_t count = properties != nullptr ? properties->getSize() : 0;
        CNamespace ns;
        for (std::uint32_t i = 0; i < count; ++i) {
            const kestrel::iProperty* property = properties->get(i);
            // ns is used again for each attribute, which works because both its name and its URL
            // are set before it is added.
            if (declaredPrefix(property->getName(), ns.name)) {
                ns.setUrl(wsdl::valueText(property).c_str());
                namespaces.add(ns);
            }
        }
    });
}

// Walks from the node up to the root, so the nearest declaration wins: if both the node and the
// root bind p, the node's is returned. An empty prefix finds the default declaration. found is
// written only on success.
bool CWsdlParser::FindDefiningNamespace(const iNode* node, const char16_t* prefix, CNamespace& found) const {
    return guarded(kWsdlClass, u"FindDefiningNamespace", [&] {
        kestrel::Array<CNamespace> declared;
        for (const iNode* at = node; at != nullptr; at = at->findParent()) {
            findNodeNamespaces(at, declared);
            for (std::uint32_t i = 0; i < declared.getSize(); ++i) {
                if (equalsNoCase(declared[i].name.c_str(), prefix)) {
                    found = declared[i];
                    return true;
                }
            }
        }
        return false;
    });
}

bool CWsdlParser::FindNamespaceInDefinitions(const char16_t* prefix, CNamespace& found) const {
    return guarded(kWsdlClass, u"FindNamespaceInDefinitions", [&] {
        Text attribute(kDeclarationPrefix);
        attribute += wsdl::orEmpty(prefix);
        const kestrel::iProperty* property = findAttr(root.get(), attribute.c_str(), true);
        if (property == nullptr) {
            return false;
        }
        found.name = wsdl::orEmpty(prefix);
        found.setUrl(wsdl::valueText(property).c_str());
        return true;
    });
}

// The nearest targetNamespace wins, so a node inside a schema gets the schema's and not that of
// the enclosing definitions. An empty value also ends the walk. Only the URL of found is set; its
// name stays as it was.
bool CWsdlParser::findTargetNamespace(const iNode* node, CNamespace& found) const {
    return guarded(kWsdlClass, u"findTargetNamespace", [&] {
        for (const iNode* at = node; at != nullptr; at = at->findParent()) {
            const kestrel::iPropertyCollection* properties = wsdl::propertiesOf(at);
            const kestrel::iProperty* property = properties != nullptr ? properties->find(u"targetNamespace") : nullptr;
            if (property != nullptr) {
                found.setUrl(wsdl::valueText(property).c_str());
                return true;
            }
        }
        return false;
    });
}
