// CWsdlParser: one level of a custom type's structure, from the schema constructs that define it
// (complexType with sequence, all, choice, group or complexContent; simpleType with restriction;
// SOAP-encoded arrays; elements that repeat).
#include "WsdlText.h"
#include "kestrel/ReferenceSets.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/WsdlParser.h"

using kestrel::guarded;
using kestrel::iNode;
using wsdl::equalsNoCase;
using wsdl::kWsdlClass;

namespace {

constexpr const char16_t* const kFacets[] = {
    u"pattern",      u"length",       u"minLength",   u"maxLength",      u"minInclusive",  u"maxInclusive",
    u"minExclusive", u"maxExclusive", u"totalDigits", u"fractionDigits", u"whiteSpace",
};

bool isFacet(const char16_t* localName) {
    for (const char16_t* facet : kFacets) {
        if (equalsNoCase(localName, facet)) {
            return true;
        }
    }
    return false;
}

bool named(const iNode* node, const char16_t* localName) {
    return node != nullptr && equalsNoCase(wsdl::localPart(node->getName()), localName);
}

// The content of a type: its first child that is not an annotation, else its last child.
iNode* contentOf(iNode* node) {
    const std::uint32_t count = node->getNumberOfChildren();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!named(node->getChildAt(i), u"annotation")) {
            return node->getChildAt(i);
        }
    }
    return count > 0 ? node->getChildAt(count - 1) : nullptr;
}

// The prefix of a qualified name as a declaration lookup wants it: null when there is none.
const char16_t* prefixOrNull(const wsdl::QualifiedName& name) {
    return name.hasPrefix ? wsdl::orEmpty(name.prefix.c_str()) : nullptr;
}

void markChoice(iNode* node) {
    for (const char16_t* query : {u"//*", u"/"}) {
        kestrel::NodeReferenceSet found;
        node->query(query, 0, found);
        for (std::uint32_t i = 0; i < found.getSize(); ++i) {
            wsdl::annotate(found[i], u"choice", u"true");
        }
    }
}

// The members of a group definition are those of its model group, a sequence, all or choice (its
// other children are annotations), never direct children of the group itself.
void readGroupDefinition(CWsdlParser& parser, iNode* group, CWsdlParser::CCustomType& type) {
    for (std::uint32_t i = 0; i < group->getNumberOfChildren(); ++i) {
        iNode* model = group->getChildAt(i);
        if (named(model, u"sequence") || named(model, u"all")) {
            parser.processSequence(model, type);
        } else if (named(model, u"choice")) {
            parser.processChoice(model, type);
        }
    }
}

}  // namespace

// One more level of nested constructs in a type walk; refused beyond what a document may nest, so
// that a group that refers to itself ends in an error instead of exhausting the stack.
class CWsdlParser::WalkDepth {
public:
    explicit WalkDepth(CWsdlParser& parser) : m_parser(parser) {
        if (m_parser.m_walkDepth >= MaxElementDepth) {
            throw kestrel::Exception(u"The type definitions nest more than %u deep (does a group refer to itself?)",
                                     MaxElementDepth);
        }
        ++m_parser.m_walkDepth;
    }
    ~WalkDepth() { --m_parser.m_walkDepth; }
    WalkDepth(const WalkDepth&) = delete;
    WalkDepth& operator=(const WalkDepth&) = delete;

private:
    CWsdlParser& m_parser;
};

// ---- Entry points

void CWsdlParser::GetCustomTypeInfoRPC(const CPart& part, CCustomType& type) {
    guarded(kWsdlClass, u"GetCustomTypeInfoRPC", [&] {
        style = STYLE_RPC;
        type.elements.resize(0);
        type.name = u"";
        const wsdl::QualifiedName typeName(part.type.c_str());
        const kestrel::Array<CSchema>& list = GetSchemaInfo();
        if (list.getSize() == 0) {
            throw kestrel::Exception(u"Can't find <schema> node in wsdl, needed for definition of type %ls",
                                     wsdl::orEmpty(typeName.local.c_str()));
        }
        if (list.getSize() == 1) {
            type.schema = list[0];
        } else {
            CNamespace ns;
            if (!FindDefiningNamespace(part.node.get(), prefixOrNull(typeName), ns)) {
                // An unprefixed name is named whole, which says more than an empty prefix would.
                throw kestrel::Exception(u"Can't derive target namespace from ns-name %ls",
                                         wsdl::orEmpty(typeName.hasPrefix ? typeName.prefix.c_str()
                                                                          : part.type.c_str()));
            }
            Text local(typeName.local);
            type.schema = FindSchemaContainingCustomType(ns, local);
        }
        GetCustomTypeOutOfSchema(type.schema, typeName.local.c_str(), type);
        if (type.kind == CCustomType::KIND_ARRAY) {
            type.elements[0].name = part.name;
        }
    });
}

void CWsdlParser::GetCustomTypeInfoDoc(const CPart& part, CCustomType& type) {
    guarded(kWsdlClass, u"GetCustomTypeInfoDoc", [&] {
        style = STYLE_DOC;
        GetSchemaInfo();
        if (!part.element.isEmpty()) {
            type.elements.resize(0);
            CElement element;
            GetMatchingSchemaElementDoc(part, element);
            GetElementsCustomType(element, type.schema, type);
            return;
        }
        GetCustomTypeInfoRPC(part, type);
        style = STYLE_DOC;
    });
}

void CWsdlParser::GetElementsCustomType(const CElement& element, const CSchema&, CCustomType& type) {
    guarded(kWsdlClass, u"GetElementsCustomType", [&] {
        type.elements.resize(0);
        if (!element.type.isEmpty()) {
            const wsdl::QualifiedName typeName(element.type.c_str());
            Text local(typeName.local);
            if (element.IsArrayType()) {
                StripArrayFromTypeName(local);
            }
            CNamespace ns;
            if (!FindDefiningNamespace(element.node.get(), prefixOrNull(typeName), ns)) {
                throw kestrel::Exception(u"Can't find target namespace for type %ls", wsdl::orEmpty(local.c_str()));
            }
            type.schema = FindSchemaContainingCustomType(ns, local);
            GetCustomTypeOutOfSchema(type.schema, local.c_str(), type);
            if (type.kind == CCustomType::KIND_ARRAY) {
                type.elements[0].name = element.name;
            } else if (type.kind == CCustomType::KIND_ENUMERATION) {
                type.elementName = element.name;
            }
            return;
        }
        // An anonymous type, defined inside the element.
        iNode* definition = nullptr;
        if (iNode* node = element.node.get()) {
            for (std::uint32_t i = 0; i < node->getNumberOfChildren() && definition == nullptr; ++i) {
                if (!named(node->getChildAt(i), u"annotation")) {
                    definition = node->getChildAt(i);
                }
            }
        }
        if (named(definition, u"complexType")) {
            processComplexType(definition, type);
        } else if (named(definition, u"simpleType")) {
            processSimpleType(definition, type);
        } else {
            throw kestrel::Exception(u"Can't understand custom type: \"%ls\"",
                                     definition != nullptr ? wsdl::orEmpty(definition->getName()) : u"");
        }
        if (type.name.isEmpty()) {
            type.name = element.name;
        }
        const kestrel::Array<CSchema>& list = GetSchemaInfo();
        const iNode* parent = element.node->findParent();
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            if (list[i].node.get() == parent) {
                type.schema = list[i];
                break;
            }
        }
    });
}

void CWsdlParser::GetCustomTypeOutOfSchema(const CSchema& schema, const char16_t* typeName, CCustomType& type) {
    guarded(kWsdlClass, u"GetCustomTypeOutOfSchema", [&] {
        type.elements.resize(0);
        Text name(wsdl::orEmpty(typeName));
        StripArrayFromTypeName(name);
        iNode* schemaNode = schema.node.get();
        if (const NodeRef complexType = findNodeByAttr(schemaNode, u"complexType", u"name", name.c_str(), true);
            complexType.get() != nullptr) {
            processComplexType(complexType.get(), type);
            if (type.node.get() == nullptr) {
                type.node = complexType;
            }
        } else if (const NodeRef simpleType = findNodeByAttr(schemaNode, u"simpleType", u"name", name.c_str(), true);
                   simpleType.get() != nullptr) {
            processSimpleType(simpleType.get(), type);
        } else {
            throw kestrel::Exception(u"Unknown node type defines type with name %ls", wsdl::orEmpty(typeName));
        }
    });
}

bool CWsdlParser::IsArrayType(const iNode* node) {
    return guarded(kWsdlClass, u"IsArrayType", [&] {
        for (const char16_t* attribute : {u"maxoccurs", u"minoccurs"}) {
            if (findAttrVal(node, attribute, occursText, true)) {
                return equalsNoCase(occursText.c_str(), u"unbounded") ||
                       kestrel::util::stringToInteger(wsdl::orEmpty(occursText.c_str()), nullptr, true) >= 2;
            }
        }
        return false;
    });
}

void CWsdlParser::StripArrayFromTypeName(Text& typeName) {
    const std::uint32_t at = typeName.find(u"[]");
    if (at != Text::npos) {
        typeName.remove(at, 2);
    }
}

// ---- The walk

void CWsdlParser::processComplexType(iNode* node, CCustomType& type) {
    guarded(kWsdlClass, u"processComplexType", [&] {
        const WalkDepth depth(*this);
        findAttrVal(node, u"name", type.name, true);
        iNode* content = node->hasChildren() ? contentOf(node) : node;
        const char16_t* kind = wsdl::localPart(content->getName());
        if (equalsNoCase(kind, u"sequence") || equalsNoCase(kind, u"all")) {
            type.kind = CCustomType::KIND_STRUCTURE;
            processSequence(content, type);
        } else if (equalsNoCase(kind, u"choice")) {
            processChoice(content, type);
        } else if (equalsNoCase(kind, u"complexContent")) {
            processComplexContent(content, type);
        } else if (equalsNoCase(kind, u"attribute")) {
            throw kestrel::Exception(u"Complex types with custom attributes are not supported");
        } else if (equalsNoCase(kind, u"group")) {
            type.kind = CCustomType::KIND_STRUCTURE;
            Text reference;
            findAttrVal(content, u"ref", reference, true);
            if (reference.isEmpty()) {
                processSequence(content, type);
                return;
            }
            const wsdl::QualifiedName name(reference.c_str());
            CNamespace ns;
            NodeRef group;
            if (FindDefiningNamespace(content, prefixOrNull(name), ns)) {
                const CSchema schema = FindSchemaContainingElement(ns, name.local.c_str());
                group = findNodeByAttr(schema.node.get(), u"group", u"name", name.local.c_str(), true);
            }
            if (group.get() == nullptr) {
                throw kestrel::Exception(
                    u"Cannot find reference group (%ls). Check that the (%ls) namespace is correctly defined or "
                    u"imported.",
                    wsdl::orEmpty(reference.c_str()), wsdl::orEmpty(name.prefix.c_str()));
            }
            readGroupDefinition(*this, group.get(), type);
        } else if (node->hasChildren()) {
            throw kestrel::Exception(u"Unknown type: <complexType><%ls>", wsdl::orEmpty(content->getName()));
        } else {
            type.kind = CCustomType::KIND_SIMPLE;
        }
    });
}

void CWsdlParser::processComplexContent(iNode* node, CCustomType& type) {
    guarded(kWsdlClass, u"processComplexContent", [&] {
        if (node->getNumberOfChildren() != 1) {
            throw kestrel::Exception(u"<complexContent> other than an array is not supported");
        }
        iNode* child = node->getChildAt(0);
        Text base;
        if (named(child, u"restriction")) {
            findAttrVal(child, u"base", base, true);
            if (wsdl::contains(base.c_str(), u"Array", true)) {
                // Its children are counted before the first is read: a restriction without any is
                // an error, not a read past its end.
                if (!child->hasChildren()) {
                    throw kestrel::Exception(u"Can't have an array with no elements");
                }
                processSequence(child->getChildAt(0), type);
                type.kind = CCustomType::KIND_ARRAY;
                if (type.elements.getSize() == 0) {
                    if (child->getNumberOfChildren() < 2) {
                        throw kestrel::Exception(u"Can't have an array with no elements");
                    }
                    processSequence(child->getChildAt(1), type);
                }
            } else if (wsdl::beginsWith(base.c_str(), u"anyType", true)) {
                throw kestrel::Exception(u"Can't handle <restriction> to base type (%ls)", wsdl::orEmpty(base.c_str()));
            } else {
                type.kind = CCustomType::KIND_SIMPLE;
                type.name = u"string";
                if (child->hasChildren()) {
                    processSimpleType(child->getChildAt(0), type);
                }
            }
        } else if (named(child, u"extension")) {
            findAttrVal(child, u"base", type.superClass, true);
            processComplexType(child, type);
        }
    });
}

void CWsdlParser::processSequence(iNode* node, CCustomType& type) {
    guarded(kWsdlClass, u"processSequence", [&] {
        const WalkDepth depth(*this);
        const std::uint32_t count = node->getNumberOfChildren();
        Text reference;
        for (std::uint32_t i = 0; i < count; ++i) {
            iNode* child = node->getChildAt(i);
            if (named(child, u"element")) {
                CElement member;
                findAttrVal(child, u"name", member.name, true);
                findAttrVal(child, u"type", member.type, true);
                findAttrVal(child, u"ref", reference, true);
                if (!reference.isEmpty()) {
                    const wsdl::QualifiedName name(reference.c_str());
                    CNamespace ns;
                    bool found = false;
                    if (FindDefiningNamespace(child, prefixOrNull(name), ns)) {
                        const CSchema schema = FindSchemaContainingElement(ns, name.local.c_str());
                        found = GetSchemaElement_Doc(schema, name.local.c_str(), member);
                    }
                    if (!found) {
                        throw kestrel::Exception(
                            u"Cannot find reference element (%ls). Check that the (%ls) namespace is correctly "
                            u"defined or imported.",
                            wsdl::orEmpty(reference.c_str()), wsdl::orEmpty(name.prefix.c_str()));
                    }
                } else {
                    if (IsArrayType(child)) {
                        processArrayType(child, type, member);
                    }
                    findNodeNamespaces(child, member.namespaces);
                    member.node = child;
                }
                type.elements.add(member);
            } else if (named(child, u"choice")) {
                processChoice(child, type);
            } else if (named(child, u"group")) {
                processComplexType(child, type);
            }
        }
        // The array declaration of a SOAP-encoded array: an attribute element whose arrayType
        // (the WSDL namespace's) names the item type.
        if (count == 0 && wsdl::contains(node->getName(), u"attribute", true)) {
            CElement item;
            item.node = node;
            findAttrVal(node, u"arrayType", item.type, true);
            findNodeNamespaces(node, item.namespaces);
            type.elements.add(item);
        }
    });
}

// Only the members this choice adds are marked: a member before the choice is not part of it.
void CWsdlParser::processChoice(iNode* node, CCustomType& type) {
    guarded(kWsdlClass, u"processChoice", [&] {
        const std::uint32_t before = type.elements.getSize();
        type.kind = CCustomType::KIND_STRUCTURE;
        processSequence(node, type);
        for (std::uint32_t i = before; i < type.elements.getSize(); ++i) {
            if (iNode* member = type.elements[i].node.get()) {
                markChoice(member);
            }
        }
    });
}

void CWsdlParser::processArrayType(iNode* node, CCustomType& type, CElement& element) {
    guarded(kWsdlClass, u"processArrayType", [&] {
        if (style == STYLE_RPC || backwardCompatible70) {
            type.kind = CCustomType::KIND_ARRAY;
            type.elementName = element.name;
        } else {
            type.kind = CCustomType::KIND_STRUCTURE;
        }
        findTargetNamespace(node, type.targetNamespace);
        if (element.type.find(u"[]") == Text::npos) {
            element.type += u"[]";
        }
    });
}

void CWsdlParser::processSimpleType(iNode* node, CCustomType& type) {
    guarded(kWsdlClass, u"processSimpleType", [&] {
        const WalkDepth depth(*this);
        findAttrVal(node, u"name", type.name, true);
        if (!node->hasChildren()) {
            type.kind = CCustomType::KIND_SIMPLE;
            return;
        }
        iNode* content = contentOf(node);
        if (!named(content, u"restriction")) {
            throw kestrel::Exception(u"<simpleType> with <%ls> types or restriction is not supported.",
                                     wsdl::orEmpty(content->getName()));
        }
        processSimpleTypeRestriction(content, type);
    });
}

void CWsdlParser::processSimpleTypeRestriction(iNode* node, CCustomType& type) {
    guarded(kWsdlClass, u"processSimpleTypeRestriction", [&] {
        if (!node->hasChildren()) {
            type.kind = CCustomType::KIND_SIMPLE;
            return;
        }
        Text base;
        findAttrVal(node, u"base", base, true);
        bool enumerated = false;
        Text value;
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            iNode* child = node->getChildAt(i);
            const char16_t* localName = wsdl::localPart(child->getName());
            if (equalsNoCase(localName, u"enumeration")) {
                // The first enumeration reads them all.
                if (!enumerated) {
                    processEnumeration(node, base.c_str(), type);
                    enumerated = true;
                }
            } else if (isFacet(localName)) {
                type.kind = CCustomType::KIND_SIMPLE;
                type.superClass = base;
                type.name = base;
                findAttrVal(child, u"value", value, true);
                wsdl::annotate(node, localName, value.c_str());
            }
        }
    });
}

void CWsdlParser::processEnumeration(iNode* restriction, const char16_t* baseType, CCustomType& type) {
    guarded(kWsdlClass, u"processEnumeration", [&] {
        type.kind = CCustomType::KIND_ENUMERATION;
        if (type.node.get() == nullptr) {
            type.node = restriction;
        }
        for (std::uint32_t i = 0; i < restriction->getNumberOfChildren(); ++i) {
            iNode* child = restriction->getChildAt(i);
            if (named(child, u"enumeration")) {
                CElement value;
                findAttrVal(child, u"value", value.name, true);
                value.type = wsdl::orEmpty(baseType);
                value.node = child;
                type.elements.add(value);
            }
        }
    });
}
