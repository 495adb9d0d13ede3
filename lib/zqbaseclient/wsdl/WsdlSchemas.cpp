// CWsdlParser: the schemas of the types section, the schema files they import or include, the
// annotations written onto the schema trees, and the lookups of schemas by namespace and name.
#include "WsdlText.h"
#include "kestrel/ReferenceSets.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/WsdlParser.h"
#include "zqcore/FileName.h"

using kestrel::guarded;
using kestrel::iNode;
using wsdl::equalsNoCase;
using wsdl::kWsdlClass;

namespace {

// A location with a scheme of two or more characters ("http:", "file:", "ftp:") names a URL. Schema
// files are read only from the local file system: nothing is fetched over the network.
bool isUrl(const char16_t* text) {
    const char16_t* at = wsdl::orEmpty(text);
    const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!isLetter(*at)) {
        return false;
    }
    std::uint32_t length = 0;
    for (; isLetter(*at) || (*at >= u'0' && *at <= u'9') || *at == u'+' || *at == u'-' || *at == u'.'; ++at) {
        ++length;
    }
    return *at == u':' && length >= 2;
}

void annotateQuery(iNode* schemaNode, const char16_t* query, const char16_t* name, const char16_t* value) {
    kestrel::NodeReferenceSet found;
    schemaNode->query(query, 0, found);
    for (std::uint32_t i = 0; i < found.getSize(); ++i) {
        wsdl::annotate(found[i], name, value);
    }
}

}  // namespace

const kestrel::Array<CWsdlParser::CSchema>& CWsdlParser::GetSchemaInfo() {
    return guarded(kWsdlClass, u"GetSchemaInfo", [&]() -> const kestrel::Array<CSchema>& {
        if (schemasBuilt) {
            return schemas;
        }
        schemasBuilt = true;
        const NodeRef types = findNode(root.get(), u"types", true);
        if (types.get() == nullptr) {
            return schemas;
        }
        kestrel::Array<NodeRef> found;
        findSchemaNodes(types.get(), found);
        const std::uint32_t searched = found.getSize();
        for (std::uint32_t i = 0; i < searched; ++i) {
            loadExternalSchemata(wsdlUrl.c_str(), types.get(), found[i].get());
        }
        // Now with the document elements of the files read: an inline schema that is a child of
        // the types element is listed a second time.
        findNodes(types.get(), u"schema", found, true);

        Text text;
        for (std::uint32_t i = 0; i < found.getSize(); ++i) {
            iNode* node = found[i].get();
            CSchema& schema = schemas.add(CSchema());
            schema.node = node;
            findNodeNamespaces(node, schema.namespaces);
            if (!findAttrVal(node, u"targetNamespace", text, true)) {
                continue;
            }
            schema.targetNamespace.setUrl(text.c_str());
            findAttrVal(node, u"elementFormDefault", text, true);
            schema.isElementFormQualified = equalsNoCase(text.c_str(), u"qualified");
            findAttrVal(node, u"attributeFormDefault", text, true);
            schema.isAttributeFormQualified = equalsNoCase(text.c_str(), u"qualified");

            annotateQuery(node, u"/*", u"scope", u"global");
            annotateQuery(node, u"//*[local-name()='element'][@minOccurs>=1 or not(@minOccurs)]", u"required", u"true");
            annotateQuery(node, u"//*[local-name()='element'][@minOccurs<1]", u"required", u"false");
            annotateQuery(node, u"/*", u"form", u"qualified");
            annotateQuery(node, u"//*[local-name()='element'][not(@form)]", u"form",
                          schema.isElementFormQualified ? u"qualified" : u"unqualified");
            Text qualified(schema.targetNamespace.protocol);
            qualified += schema.targetNamespace.url;
            annotateQuery(node, u"//*", u"targetNamespace", wsdl::orEmpty(qualified.c_str()));
        }
        return schemas;
    });
}

void CWsdlParser::findSchemaNodes(iNode* node, kestrel::Array<NodeRef>& found) const {
    guarded(kWsdlClass, u"findSchemaNodes", [&] {
        if (node == nullptr) {
            return;
        }
        if (wsdl::contains(node->getName(), u"schema", true)) {
            found.add(NodeRef(node));
            return;
        }
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            findSchemaNodes(node->getChildAt(i), found);
        }
    });
}

void CWsdlParser::loadExternalSchemata(const char16_t* wsdlLocation, iNode* types, iNode* schemaNode) {
    guarded(kWsdlClass, u"loadExternalSchemata", [&] {
        const std::uint32_t count = schemaNode != nullptr ? schemaNode->getNumberOfChildren() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            iNode* child = schemaNode->getChildAt(i);
            const bool isImport = wsdl::contains(child->getName(), u"import", false);
            const bool isInclude = !isImport && wsdl::contains(child->getName(), u"include", false);
            const kestrel::iPropertyCollection* properties = wsdl::propertiesOf(child);
            if ((!isImport && !isInclude) || properties == nullptr) {
                continue;
            }
            const kestrel::iProperty* location = properties->find(u"schemalocation");
            if (location == nullptr) {
                location = properties->find(u"location");
            }
            if (location == nullptr) {
                continue;
            }
            Text fileName;
            buildExternalSchemaFilename(wsdlLocation, wsdl::valueText(location).c_str(), fileName);
            const Text canonical = zqFileName(fileName.c_str()).GetCanonicalName();
            // Compared exactly: on Linux names that differ in case are different files.
            bool known = false;
            for (std::uint32_t e = 0; e < externalSchemas.getSize() && !known; ++e) {
                known = externalSchemas[e].path == canonical;
            }
            if (known) {
                continue;
            }

            CNamespace ns;
            Text text;
            if (findAttrVal(child, u"namespace", text, true)) {
                ns.setUrl(text.c_str());
            }
            XMLParser reader;
            const NodeRef fileRoot = reader.parse(canonical.c_str());
            // An include takes on the including schema's namespace, so a file without a target
            // namespace of its own is fine there.
            if (isInclude) {
                ns.url = u"";
                ns.protocol = u"";
            } else if (ns.url.isEmpty()) {
                ns.setUrl(wsdl::valueText(fileRoot->getProperties()->get(u"targetNamespace")).c_str());
            }
            // Entered before its own imports are followed, so that a file is read once even when
            // imports form a cycle.
            CExternalSchema& entry = externalSchemas.add(CExternalSchema());
            entry.path = canonical;
            entry.ns = ns;
            entry.root = fileRoot;
            entry.loaded = true;
            loadExternalSchemata(wsdlLocation, types, fileRoot.get());
            types->appendChild(fileRoot.get());
        }
    });
}

void CWsdlParser::buildExternalSchemaFilename(const char16_t* wsdlLocation, const char16_t* schemaLocation,
                                              Text& fileName) const {
    guarded(kWsdlClass, u"buildExternalSchemaFilename", [&] {
        const Text wsdlName(wsdl::orEmpty(wsdlLocation));
        const Text location(wsdl::orEmpty(schemaLocation));
        if (isUrl(location.c_str())) {
            throw kestrel::Exception(u"Unable to read schema %ls: schemas are read only from local files",
                                     wsdl::orEmpty(location.c_str()));
        }
        const bool emptyLeaf = zqFileName::ExtractFilename(location.c_str()).isEmpty();
        const bool relative = location.isEmpty() || location.c_str()[0] != u'/';
        // Relative to the WSDL file's own folder; without a known WSDL file that folder is unknown
        // (a document read from bytes before any setWsdlUrl).
        if ((emptyLeaf || relative) && wsdlName.isEmpty()) {
            throw kestrel::Exception(u"Unable to read schema %ls: the WSDL file's location is not known",
                                     wsdl::orEmpty(location.c_str()));
        }
        if (emptyLeaf) {
            // The schema is expected beside the WSDL file, under its name with the extension xsd.
            const zqFileName wsdlFile(wsdlName.c_str());
            fileName.assign(wsdlName.c_str(), wsdlName.getLength() - wsdlFile.GetExtension().getLength());
            if (fileName.isEmpty() || fileName.c_str()[fileName.getLength() - 1] != u'.') {
                fileName += u'.';
            }
            fileName += u"xsd";
        } else if (relative) {
            // A WSDL file named without a folder is in the working folder, as the location then is.
            fileName = zqFileName::ExtractPathname(wsdlName.c_str());
            if (!fileName.isEmpty() && fileName.c_str()[fileName.getLength() - 1] != u'/') {
                fileName += u'/';
            }
            fileName += location;
        } else {
            fileName = location;
        }
        if (isUrl(fileName.c_str())) {
            throw kestrel::Exception(u"Unable to read schema %ls: schemas are read only from local files",
                                     wsdl::orEmpty(fileName.c_str()));
        }
    });
}

// ---- Lookups

CWsdlParser::CSchema CWsdlParser::GetSchemaByTargetNS(const CNamespace& ns) {
    return guarded(kWsdlClass, u"GetSchemaByTargetNS", [&] {
        const kestrel::Array<CSchema>& list = GetSchemaInfo();
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            if (list[i].targetNamespace == ns) {
                return list[i];
            }
        }
        throw kestrel::Exception(u"Can't find schema with targetNamespace=%ls", wsdl::orEmpty(ns.url.c_str()));
    });
}

CWsdlParser::CSchema CWsdlParser::FindSchemaContainingElement(const CNamespace& ns, const char16_t* name) {
    return guarded(kWsdlClass, u"FindSchemaContainingElement", [&] {
        const kestrel::Array<CSchema>& list = GetSchemaInfo();
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            const CSchema& schema = list[i];
            if (schema.targetNamespace == ns && schema.node.get() != nullptr &&
                (findNodeByAttr(schema.node.get(), u"element", u"name", name, true).get() != nullptr ||
                 findNodeByAttr(schema.node.get(), u"group", u"name", name, true).get() != nullptr)) {
                return schema;
            }
        }
        throw kestrel::Exception(u"Cannot find a schema with targetNamespace = %ls and element = %ls",
                                 wsdl::orEmpty(ns.url.c_str()), wsdl::orEmpty(name));
    });
}

CWsdlParser::CSchema CWsdlParser::FindSchemaContainingCustomType(const CNamespace& ns, Text& name) {
    return guarded(kWsdlClass, u"FindSchemaContainingCustomType", [&] {
        StripArrayFromTypeName(name);
        const kestrel::Array<CSchema>& list = GetSchemaInfo();
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            if (list[i].targetNamespace == ns && IsCustomTypeInSchema(list[i], name.c_str())) {
                return list[i];
            }
        }
        throw kestrel::Exception(u"Cannot find a schema with targetNamespace=%ls and customType=%ls",
                                 wsdl::orEmpty(ns.url.c_str()), wsdl::orEmpty(name.c_str()));
    });
}

bool CWsdlParser::IsCustomTypeInSchema(const CSchema& schema, const char16_t* name) const {
    return guarded(kWsdlClass, u"IsCustomTypeInSchema", [&] {
        iNode* node = schema.node.get();
        return node != nullptr && (findNodeByAttr(node, u"complexType", u"name", name, true).get() != nullptr ||
                                   findNodeByAttr(node, u"simpleType", u"name", name, true).get() != nullptr);
    });
}

CWsdlParser::CSchema CWsdlParser::GetSchemaForPartDoc(const CPart& part) {
    return guarded(kWsdlClass, u"GetSchemaForPartDoc", [&] {
        const wsdl::QualifiedName element(part.element.c_str());
        // The part's own declarations, else the root's; those of the elements between are not
        // consulted.
        CNamespace ns;
        bool resolved = false;
        for (std::uint32_t i = 0; i < part.namespaces.getSize() && !resolved; ++i) {
            if (equalsNoCase(part.namespaces[i].name.c_str(), element.prefix.c_str())) {
                ns = part.namespaces[i];
                resolved = true;
            }
        }
        if (!resolved && !FindNamespaceInDefinitions(element.prefix.c_str(), ns)) {
            throw kestrel::Exception(u"Can't find namespace %ls\n", wsdl::orEmpty(element.prefix.c_str()));
        }
        if (!part.element.isEmpty() && !element.local.isEmpty()) {
            return FindSchemaContainingElement(ns, element.local.c_str());
        }
        return GetSchemaByTargetNS(ns);
    });
}

bool CWsdlParser::GetSchemaElement_Doc(const CSchema& schema, const char16_t* name, CElement& element) {
    return guarded(kWsdlClass, u"GetSchemaElement_Doc", [&] {
        const NodeRef found = schema.node.get() != nullptr
                                  ? findNodeByAttr(schema.node.get(), u"element", u"name", name, true)
                                  : NodeRef();
        element.name = wsdl::orEmpty(name);
        element.node = found;
        element.type = u"";
        if (found.get() == nullptr) {
            return false;
        }
        findAttrVal(found.get(), u"type", element.type, true);
        findNodeNamespaces(found.get(), element.namespaces);
        if (findAttr(found.get(), u"form", true) == nullptr) {
            wsdl::annotate(found.get(), u"form", schema.isElementFormQualified ? u"qualified" : u"unqualified");
        }
        return true;
    });
}

bool CWsdlParser::GetMatchingSchemaElementDoc(const CPart& part, CElement& element) {
    return guarded(kWsdlClass, u"GetMatchingSchemaElementDoc", [&] {
        const CSchema schema = GetSchemaForPartDoc(part);
        return GetSchemaElement_Doc(schema, wsdl::localPart(part.element.c_str()), element);
    });
}

bool CWsdlParser::importExternalSchemaElements(const CSchema& schema) const {
    return guarded(kWsdlClass, u"importExternalSchemaElements",
                   [&] { return schema.node.get() != nullptr && schema.node->getNumberOfChildren() > 0; });
}
