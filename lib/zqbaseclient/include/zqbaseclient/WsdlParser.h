// CWsdlParser: the reader of WSDL 1.1 documents and of the XML Schemas they hold, import or include,
// with the value classes it fills (ports, bindings, operations, messages, schemas, custom types).
#pragma once

#include <cstdint>
#include <exception>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ExpatImpl.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"

namespace kestrel {
struct iProperty;
}

// The reader works in two layers. A document is first read into a tree of generic data nodes, one
// node per element named as written (prefix included), its attributes text properties in document
// order; text, comments and processing instructions leave no trace. Every query then walks that
// tree by name, with namespace prefixes resolved by hand from the declarations in the tree, and
// writes its findings ("required", "form", "scope", "choice", "encoding", facets) back onto the
// nodes as further attributes for later queries and the callers.
//
// Nothing is fetched over the network: documents come from local files or from bytes the caller
// supplies, and a schema location that names a URL is refused. A document may nest at most
// MaxElementDepth elements and a file hold at most MaxDocumentBytes bytes (also once inflated from
// the compressed form); no external entity or DTD is ever loaded, and expat refuses documents whose
// entities expand out of proportion to their size.
//
// Names compared "without regard to case" fold only A-Z. A plain class: a parser and the values it
// fills belong to one thread at a time. Every failure is a kestrel::Exception with the class and
// method context added.
class CWsdlParser {
public:
    using Text = kestrel::WideString;
    using NodeRef = kestrel::Ptr<kestrel::iNode>;
    using Bytes = kestrel::Array<unsigned char>;

    // Beyond these a document is refused rather than read.
    static constexpr std::uint32_t MaxElementDepth = 512;
    static constexpr std::uint32_t MaxDocumentBytes = 64u * 1024u * 1024u;

    enum Style : std::int32_t { STYLE_RPC = 0, STYLE_DOC = 1 };

    // One namespace declaration: the prefix it binds (empty for a default declaration, the text
    // "targetNamespace" for a schema's target namespace) and the namespace name split into its
    // scheme ("http://", "https://" or empty) and the rest.
    class CNamespace {
    public:
        CNamespace() = default;
        explicit CNamespace(const char16_t* declaredName) : name(declaredName) {}
        CNamespace(const CNamespace&) = default;
        CNamespace& operator=(const CNamespace&) = default;
        virtual ~CNamespace();
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CNamespace& slot) { slot = CNamespace(); }

        // With "://" in the text: the rest after its first occurrence, and "https://" when the
        // character before it is s or S, else "http://". Otherwise the whole text and no protocol.
        // name is not touched.
        void setUrl(const char16_t* text);
        const Text& getUrl() const { return url; }
        const Text& getProtocol() const { return protocol; }
        // url, less one trailing "/", equals the text (case of A-Z ignored).
        bool urlIsEqual(const char16_t* text) const;
        // url and protocol equal; name is not compared.
        bool operator==(const CNamespace& other) const;
        bool isXmlSchemaNs() const;
        bool isXmlSchema99Ns() const;
        bool isWsdlSoap11SchemaNs() const;
        bool isWsdlSoap12SchemaNs() const;

        Text name;
        Text url;
        Text protocol;
    };

    class CNodeHolder {
    public:
        CNodeHolder() = default;
        CNodeHolder(const CNodeHolder&) = default;
        CNodeHolder& operator=(const CNodeHolder&) = default;
        virtual ~CNodeHolder();

        NodeRef node;
    };

    class CNamespaceHolder {
    public:
        CNamespaceHolder() = default;
        CNamespaceHolder(const CNamespaceHolder&) = default;
        CNamespaceHolder& operator=(const CNamespaceHolder&) = default;
        virtual ~CNamespaceHolder();

        // The declarations found on the node the value describes.
        kestrel::Array<CNamespace> namespaces;
    };

    // One part of a message: the part element and its own declarations.
    class CPart : public CNamespaceHolder, public CNodeHolder {
    public:
        CPart() = default;
        CPart(const CPart&) = default;
        CPart& operator=(const CPart&) = default;
        ~CPart() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CPart& slot) { slot = CPart(); }

        Text name;
        Text type;     // as written, a qualified name
        Text element;  // as written
    };

    // One message, as an operation's input or output.
    class CMsg : public CNodeHolder {
    public:
        CMsg() = default;
        CMsg(const CMsg&) = default;
        CMsg& operator=(const CMsg&) = default;
        ~CMsg() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CMsg& slot) { slot = CMsg(); }

        Text name;  // as the operation referenced it
        Text bodyNamespace;
        kestrel::Array<CPart> parts;
    };

    // One operation: node is the binding's operation element, and once the portType has been read
    // the portType's.
    class COperation : public CNodeHolder {
    public:
        COperation() = default;
        COperation(const COperation&) = default;
        COperation& operator=(const COperation&) = default;
        ~COperation() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(COperation& slot) { slot = COperation(); }

        Text name;
        Text soapAction;
        Style style = STYLE_RPC;
        CMsg input;
        CMsg output;
        Text portName;
        Text portType;
        Text location;
        Text inputName;
        Text outputName;
    };

    class CBinding : public CNodeHolder {
    public:
        CBinding() = default;
        CBinding(const CBinding&) = default;
        CBinding& operator=(const CBinding&) = default;
        ~CBinding() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CBinding& slot) { slot = CBinding(); }

        Text name;      // without prefix
        Text portType;  // the type attribute as written
        Text transport;
        Text verb;
        Style style = STYLE_RPC;
        kestrel::Array<COperation> operations;
    };

    class CPort : public CNodeHolder {
    public:
        CPort() = default;
        CPort(const CPort&) = default;
        CPort& operator=(const CPort&) = default;
        ~CPort() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CPort& slot) { slot = CPort(); }

        Text name;
        CBinding binding;
        Text location;
        // The address element belongs to the SOAP 1.1 or the HTTP binding, or has no prefix.
        bool isSoap11OrHttp = false;
    };

    class CSchema : public CNamespaceHolder, public CNodeHolder {
    public:
        CSchema() : targetNamespace(u"targetNamespace") {}
        CSchema(const CSchema&) = default;
        CSchema& operator=(const CSchema&) = default;
        ~CSchema() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CSchema& slot) { slot = CSchema(); }

        const Text& getTargetNamespace() const { return targetNamespace.url; }
        const Text& getTargetNamespaceProtocol() const { return targetNamespace.protocol; }
        void setTargetNamespace(const char16_t* text) { targetNamespace.setUrl(text); }
        bool getIsAttributeFormQualified() const { return isAttributeFormQualified; }
        void setIsAttributeFormQualified(bool qualified) { isAttributeFormQualified = qualified; }
        bool getIsElementFormQualified() const { return isElementFormQualified; }
        void setIsElementFormQualified(bool qualified) { isElementFormQualified = qualified; }

        CNamespace targetNamespace;
        bool isAttributeFormQualified = false;
        bool isElementFormQualified = false;
    };

    class CElement : public CNamespaceHolder, public CNodeHolder {
    public:
        CElement() = default;
        CElement(const CElement&) = default;
        CElement& operator=(const CElement&) = default;
        ~CElement() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CElement& slot) { slot = CElement(); }

        // type holds "[]", and not at its start.
        bool IsArrayType() const;

        Text name;
        Text type;  // as written, with "[]" appended when the element may repeat
    };

    class CCustomType : public CNodeHolder {
    public:
        enum Kind : std::int32_t {
            KIND_ARRAY = 0,        // elements: the item element
            KIND_STRUCTURE = 1,    // elements: the members of a sequence, all, choice or group
            KIND_ENUMERATION = 2,  // elements: one per value, named by it, typed by the base
            KIND_SIMPLE = 3        // nothing usable
        };

        CCustomType() = default;
        CCustomType(const CCustomType&) = default;
        CCustomType& operator=(const CCustomType&) = default;
        ~CCustomType() override;
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CCustomType& slot) { slot = CCustomType(); }

        bool hasSuperClass() const { return !superClass.isEmpty(); }

        Text name;
        Text elementName;  // the element or part resolved, for arrays and enumerations
        Kind kind = KIND_ARRAY;
        kestrel::Array<CElement> elements;
        CSchema schema;
        CNamespace targetNamespace;  // filled for arrays
        Text superClass;
    };

    // One schema file read for the document.
    class CExternalSchema {
    public:
        CExternalSchema() = default;
        CExternalSchema(const CExternalSchema&) = default;
        CExternalSchema& operator=(const CExternalSchema&) = default;
        virtual ~CExternalSchema();
        // Arrays keep unused slots constructed; one is reset to a new value.
        friend void resetSlot(CExternalSchema& slot) { slot = CExternalSchema(); }

        Text path;     // the canonical file name
        CNamespace ns;  // the namespace it was read for; empty for an include
        NodeRef root;
        bool loaded = false;
    };

    // Reads one XML document into a node tree through expat, in pieces of 2048 bytes, and keeps the
    // bytes of a file it read. One document between resets: the expat parser, once made, serves
    // until reset, and a second document fails with expat's "parsing finished". A copy shares the
    // tree and copies the bytes but gets no expat parser of its own until its next parse.
    class XMLParser : public kestrel::CExpatImpl {
    public:
        XMLParser();
        XMLParser(const XMLParser& other);
        XMLParser& operator=(const XMLParser& other);
        ~XMLParser() override;

        // The root of the file's document. "Unable to open file ..." when the path names no
        // readable regular file; "Parse error: %hs" with expat's text when the document is refused,
        // the tree read so far then staying until reset. The bytes read are appended to rawText.
        NodeRef parse(const char16_t* path);
        // The same over bytes, parsed as one final piece; rawText is not touched.
        NodeRef parse(const Bytes& bytes);
        // parse of the bytes that getZippedWsdl made.
        NodeRef parseZippedWsdl(const Bytes& bytes);
        // When rawText holds bytes: their compressed form into out, true. Else false, out untouched.
        bool getZippedWsdl(Bytes& out) const;
        // Frees the expat parser, drops the tree and empties rawText.
        void reset();

        void startElementImpl(const char* name, const char** attributes);
        void endElementImpl();
        void charHandlerImpl() {}

        NodeRef root;
        NodeRef current;
        Bytes rawText;

    protected:
        // Elements and their text.
        void OnPostCreate() override {
            EnableElementHandler();
            EnableCharacterDataHandler();
        }
        void OnStartElement(const char* name, const char** attributes) override;
        void OnEndElement(const char* name) override;
        void OnCharacterData(const char* data, int length) override;

    private:
        void prepare();
        // Parses one piece, of a stream fed in those blocks when given; an error of a handler passes
        // on as itself, expat's as "Parse error".
        void parsePiece(int length, bool isFinal, kestrel::ExpatBlocks* blocks = nullptr);

        std::uint32_t m_depth = 0;
        // An error met inside a handler, passed on once expat returns.
        std::exception_ptr m_pending;
    };

    CWsdlParser();
    CWsdlParser(const CWsdlParser& other) = default;
    CWsdlParser& operator=(const CWsdlParser& other) = default;
    virtual ~CWsdlParser();

    // ---- Documents and the compressed WSDL
    // wsdlUrl becomes path, then the file is read; on success parsedWsdl is set.
    void Parse(const char16_t* path);
    // The document in the bytes; wsdlUrl and parsedWsdl stay.
    void Parse(const Bytes& bytes);
    void ParseZippedWsdl(const Bytes& bytes);
    // True, with the compressed bytes of the WSDL file, only after a file was parsed since Reset.
    bool GetZippedWsdl(Bytes& out) const;
    // Empties everything the document filled; wsdlUrl, style and backwardCompatible70 stay.
    void Reset();

    const Text& getWsdlUrl() const { return wsdlUrl; }
    void setWsdlUrl(const char16_t* url) { wsdlUrl = url; }
    bool HasParsedWsdl() const { return parsedWsdl; }
    bool IsRPCStyle() const { return style == STYLE_RPC; }
    bool IsDOCStyle() const { return style == STYLE_DOC; }
    bool IsBackwardCompatible70() const { return backwardCompatible70; }
    void SetBackwardCompatible70(bool compatible) { backwardCompatible70 = compatible; }
    const Text& GetLastAtomicTypeQueried() const { return lastAtomicType; }

    // ---- Names, prefixes and declarations
    // Qualified names split at their first colon. With ignorePrefix the local parts are compared;
    // otherwise one name must hold the placeholder "_WSDLSOAPNS_" and the other's prefix must be
    // one of soapPrefixes.
    bool Equals_NS(const char16_t* actual, const char16_t* wanted, bool ignorePrefix) const;
    // The last direct child whose name matches, or null.
    NodeRef findNode(kestrel::iNode* node, const char16_t* name, bool ignorePrefix) const;
    // Appends every direct child whose name matches, in order.
    void findNodes(kestrel::iNode* node, const char16_t* name, kestrel::Array<NodeRef>& found,
                   bool ignorePrefix) const;
    // The first direct child of that name whose attribute matches value by the same rule.
    NodeRef findNodeByAttr(kestrel::iNode* node, const char16_t* name, const char16_t* attribute,
                           const char16_t* value, bool ignorePrefix) const;
    kestrel::iProperty* findAttr(const kestrel::iNode* node, const char16_t* attribute, bool ignorePrefix) const;
    bool findAttrVal(const kestrel::iNode* node, const char16_t* attribute, Text& value, bool ignorePrefix) const;
    void getNodeType(const kestrel::iNode* node, Text& prefix, Text& localName) const;

    // The target namespace of the document, and the prefix tables from the root's declarations.
    void GetDefinitionsInfo(Text& targetNamespace);
    // "xmlns" gives "", "xmlns:p" gives p; anything else fails.
    void getNamespaceName(const char16_t* attribute, Text& prefix) const;
    void findNodeNamespaces(const kestrel::iNode* node, kestrel::Array<CNamespace>& namespaces) const;
    bool FindDefiningNamespace(const kestrel::iNode* node, const char16_t* prefix, CNamespace& found) const;
    bool FindNamespaceInDefinitions(const char16_t* prefix, CNamespace& found) const;
    bool findTargetNamespace(const kestrel::iNode* node, CNamespace& found) const;

    // ---- Services, bindings and operations
    void GetServiceInfo(Text& serviceName, kestrel::Array<CPort>& ports);
    bool IsNewBinding(const char16_t* bindingName, const kestrel::Array<CPort>& ports) const;
    void GetBindingInfo(const char16_t* bindingReference, CPort& port);
    void GetOperationInfoFromPortType(const char16_t* portTypeReference, kestrel::Array<COperation>& operations);
    void GetMessageInfo(const char16_t* messageReference, CMsg& message);
    bool FindOperation(const char16_t* portTypeReference, const char16_t* operationName, const char16_t* inputName,
                       const char16_t* outputName, COperation& found);
    bool OpHasOverloads(const COperation& operation) const;

    // ---- Schemas
    // Built on the first call after Reset, then kept.
    const kestrel::Array<CSchema>& GetSchemaInfo();
    void findSchemaNodes(kestrel::iNode* node, kestrel::Array<NodeRef>& found) const;
    void loadExternalSchemata(const char16_t* wsdlLocation, kestrel::iNode* types, kestrel::iNode* schemaNode);
    // The file a schema location names, next to the WSDL file for a relative location.
    void buildExternalSchemaFilename(const char16_t* wsdlLocation, const char16_t* schemaLocation,
                                     Text& fileName) const;
    CSchema GetSchemaByTargetNS(const CNamespace& ns);
    CSchema FindSchemaContainingElement(const CNamespace& ns, const char16_t* name);
    // Removes the first "[]" from name first.
    CSchema FindSchemaContainingCustomType(const CNamespace& ns, Text& name);
    bool IsCustomTypeInSchema(const CSchema& schema, const char16_t* name) const;
    CSchema GetSchemaForPartDoc(const CPart& part);
    bool GetSchemaElement_Doc(const CSchema& schema, const char16_t* name, CElement& element);
    bool GetMatchingSchemaElementDoc(const CPart& part, CElement& element);
    bool importExternalSchemaElements(const CSchema& schema) const;

    // ---- Custom types: one level of a type's structure
    void GetCustomTypeInfoRPC(const CPart& part, CCustomType& type);
    void GetCustomTypeInfoDoc(const CPart& part, CCustomType& type);
    void GetElementsCustomType(const CElement& element, const CSchema& unused, CCustomType& type);
    void GetCustomTypeOutOfSchema(const CSchema& schema, const char16_t* typeName, CCustomType& type);
    // The element may repeat (maxOccurs, else minOccurs, "unbounded" or 2 and more).
    bool IsArrayType(const kestrel::iNode* node);
    static void StripArrayFromTypeName(Text& typeName);

    void processComplexType(kestrel::iNode* node, CCustomType& type);
    void processComplexContent(kestrel::iNode* node, CCustomType& type);
    void processSequence(kestrel::iNode* node, CCustomType& type);
    void processChoice(kestrel::iNode* node, CCustomType& type);
    void processArrayType(kestrel::iNode* node, CCustomType& type, CElement& element);
    void processSimpleType(kestrel::iNode* node, CCustomType& type);
    void processSimpleTypeRestriction(kestrel::iNode* node, CCustomType& type);
    void processEnumeration(kestrel::iNode* restriction, const char16_t* baseType, CCustomType& type);

    // ---- Atomic types
    bool IsOfAtomicType(const CPart& part);
    bool IsOfAtomicType(const CElement& element, Style elementStyle);
    bool isOfAtomicTypeRpc(const CPart& part);
    bool isOfAtomicTypeDoc(const CPart& part);
    bool isOfAtomicType(const char16_t* typeName);
    bool isInAtomicTypeList(const char16_t* name);
    bool isXmlSchemaNS(const kestrel::iNode* node, const char16_t* attribute) const;
    bool isXmlSchemaEncNS(const kestrel::iNode* node, const char16_t* attribute) const;

    kestrel::Array<CExternalSchema> externalSchemas;
    XMLParser xmlParser;
    NodeRef root;
    kestrel::Array<Text> wsdlPrefixes;
    kestrel::Array<Text> soapPrefixes;
    kestrel::Array<Text> xsdPrefixes;
    Text soapEncodingPrefix;
    Text wsdlUrl;
    Text occursText;
    Text lastAtomicType;
    kestrel::Array<CSchema> schemas;
    bool schemasBuilt = false;
    bool parsedWsdl = false;
    Style style = STYLE_RPC;
    bool backwardCompatible70 = false;

private:
    // Counts the nested constructs of one type walk, so that a group that refers to itself ends
    // in an error instead of exhausting the stack.
    class WalkDepth;
    std::uint32_t m_walkDepth = 0;
};
