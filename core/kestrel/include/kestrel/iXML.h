// The XML interfaces: the protocol and property-list reader and writer, the small parser into a
// name-to-value map, XPath over data trees, the object XML writer and its plug-ins, and the store
// of named XML objects.
//
// The reader, writer, small parser and XPath parser have Object as virtual base; their first two
// own operations are AddToLeakDetector and RemoveFromLeakDetector.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

// The client library's record for a node, attribute or namespace during an XPath query; the
// interface only passes pointers to it.
class cqnNodeQueryData;

namespace kestrel {

class NodeReferenceSet;
class PropertyReferenceSet;
struct iComponentInfoProvider;
struct iNode;
struct iPropertyCollection;
// The XML library's writer interface, its argument record and the state its element handlers
// share; the interfaces here pass them through.
struct iCentralXMLWriter;
struct XMLArgs;
struct XMLHandlerState;

// What the small parser keeps per name: the value text and a word of flags, empty and 0 when new.
struct iXMLTinyParserValue {
    WideString text;
    std::uint32_t flags = 0;
};

// Made by the class tag VLT_XMLReaderFunctionsTag (kestrel/Constants.h), served by the XML library.
struct iXMLReaderFunctions : public virtual Object {
    VLT_INTERFACE(iXMLReaderFunctions)

    virtual void ReadXMLFromFile(const char16_t* path, Array<Ptr<iPropertyCollection>>& collections,
                                 const char16_t* repeatTag) = 0;
    virtual bool ReadXMLFromFile(const char16_t* path, Ptr<iPropertyCollection>& collection, bool) = 0;
    virtual bool ReadXMLFromFile(const char16_t* path, Ptr<CountedObject>& object, bool) = 0;
    virtual void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Array<Ptr<iPropertyCollection>>& collections,
                                   const char16_t* repeatTag) = 0;
    virtual void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<iPropertyCollection>& collection, bool,
                                   bool) = 0;
    virtual void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<CountedObject>& object, bool, bool,
                                   const char16_t*) = 0;
    virtual void ReadXMLFromBufferWithRepeatTag(const Array<unsigned char>& buffer, const char16_t* repeatTag,
                                                Array<Ptr<CountedObject>>& objects, bool, bool) = 0;
    virtual void ReadTopLevelXMLFromBuffer(const Array<unsigned char>& buffer, Array<unsigned char>& topLevel,
                                           bool) = 0;
    virtual void ReadTopLevelXMLFromFile(const char16_t* path, Array<unsigned char>& topLevel) = 0;
    virtual void ReadTopLevelParameters(const Array<unsigned char>& buffer, Ptr<iPropertyCollection>& parameters,
                                        bool) = 0;
    virtual void SetEncryptionSecret(const char* secret) = 0;
    virtual void Reset() = 0;
    virtual void setResetParserOnEachCall(bool reset) = 0;
    // The mode's meaning is the reader's; the provider resolves references to components.
    virtual void SetReferenceResolutionHandling(int mode, iComponentInfoProvider* provider) = 0;
    // Options of the next read of a protocol: internal shortcuts of one network share it (rather
    // than each holding a copy), and subprotocols marked as copies of shortcuts stay copies.
    virtual void SetShareLocalReferences(bool share) = 0;
    virtual void SetKeepShortcutCopies(bool keep) = 0;
};

// Made by the class tag VLT_XMLWriterFunctionsTag (kestrel/Constants.h), served by the XML library.
struct iXMLWriterFunctions : public virtual Object {
    VLT_INTERFACE(iXMLWriterFunctions)

    virtual void WriteToFile(const char16_t* path, const CountedObject* object, bool, const char16_t*) = 0;
    virtual void WriteToFile(const char16_t* path, const iPropertyCollection* collection, bool,
                             const char16_t*) = 0;
    virtual void WriteToBuffer(Array<unsigned char>& buffer, const CountedObject* object, bool,
                               const char16_t*) = 0;
    virtual void WriteToBuffer(Array<unsigned char>& buffer, const iPropertyCollection* collection, bool,
                               const char16_t*) = 0;
};

// The class tag of the XML library's small parser.
inline constexpr char kXMLTinyParserClassTag[] = "Veltrane.XMLTinyParser.1";

struct iXMLTinyParser : public virtual Object {
    VLT_INTERFACE(iXMLTinyParser)

    virtual bool DoParse(const char16_t* source, const char16_t* name,
                         HashMapNoCase<WideString, iXMLTinyParserValue>* values, WideString& text) = 0;
};

// The class tag of the XML library's XPath parser, which data nodes make on their first query.
inline constexpr char kXPathParserClassTag[] = "Veltrane.CXPathParser";

// XPath evaluation over trees of iNode; the Query forms mirror iNode's query.
struct iXPathParser : public virtual Object {
    VLT_INTERFACE(iXPathParser)

    // The root of the tree that the queries run over.
    virtual void Init(const iNode* root) = 0;
    virtual bool Query(const char16_t* query, const iNode* context, std::uint32_t options, bool& result) = 0;
    virtual bool Query(const char16_t* query, const iNode* context, std::uint32_t options, int& result) = 0;
    virtual bool Query(const char16_t* query, const iNode* context, std::uint32_t options,
                       PropertyReferenceSet& result) = 0;
    virtual bool Query(const char16_t* query, const iNode* context, std::uint32_t options,
                       NodeReferenceSet& result) = 0;
    virtual bool Query(const char16_t* query, const iNode* context, std::uint32_t options, WideString& result) = 0;
    virtual void AddNamespaceDeclaration(const Array<WideString>& prefixes, const Array<WideString>& namespaces) = 0;
    virtual const NarrowString& GetNodeName(const iNode* node) = 0;
    virtual const NarrowString& GetNodeNameURI(const iNode* node) = 0;
    virtual const NarrowString& GetNodeNameLocal(const iNode* node) = 0;
    virtual const NarrowString& GetNodeValueAsString(const iNode* node) = 0;
    virtual cqnNodeQueryData* GetSibling(const iNode* node, bool) = 0;
    virtual cqnNodeQueryData* GetAttributeAt(const iNode* node, std::uint32_t index) = 0;
    virtual cqnNodeQueryData* GetNamespaceAt(const iNode* node, std::uint32_t index) = 0;
    virtual const NarrowString& GetAttrNsName(cqnNodeQueryData* record) = 0;
    virtual const NarrowString& GetAttrNsValueAsString(cqnNodeQueryData* record) = 0;
    virtual int GetNamespaceCount(const iNode* node) = 0;
    virtual cqnNodeQueryData* GetNodeChildAt(const iNode* node, std::uint32_t index) = 0;
    virtual cqnNodeQueryData* GetOwnerDocument() = 0;
    virtual cqnNodeQueryData* RetrieveDocument() = 0;
    virtual cqnNodeQueryData* GetQueryDataStruct(const iNode* node) = 0;
    virtual bool RunQuery(const char16_t* query, std::uint32_t options, const iNode* context) = 0;
};

// A writer of objects as XML; also the plug-in through which the central writer writes objects it
// does not know itself.
struct iObjectXMLWriter : public virtual CountedObject {
    VLT_INTERFACE(iObjectXMLWriter)

    virtual bool CanWriteObjectXML(const Object* object) const = 0;
    virtual void WriteObjectXML(const iCentralXMLWriter* writer, const Object* object, Array<unsigned char>& output,
                                XMLArgs& args) const = 0;
};

// The plug-in handler for elements that the central XML handler leaves to it.
struct iXMLHandler : public virtual CountedObject {
    VLT_INTERFACE(iXMLHandler)

    virtual bool CanHandleElement(const char16_t* name) = 0;
    virtual void HandleStartElement(const char16_t* name, XMLHandlerState& state) = 0;
    virtual void HandleEndElement(const char16_t* name, const char16_t* characters, XMLHandlerState& state) = 0;
};

// A store of named XML objects.
struct iXMLObjects : public virtual CountedObject {
    VLT_INTERFACE(iXMLObjects)

    // The named object, when the store has it.
    virtual bool getXMLObject(const char16_t* name, Ptr<iPropertyCollection>& object, int) = 0;
    virtual bool getXMLObject(const char16_t* name, Ptr<CountedObject>& object, int) = 0;
    virtual bool hasXMLObject(const char16_t* name) = 0;
    virtual void getXMLObjectNames(Array<WideString>& names) = 0;
    // Whether there was one.
    virtual bool removeXMLObject(const char16_t* name) = 0;
    // Keep the object under the name, replacing what the name held.
    virtual void saveXMLObject(const char16_t* name, const CountedObject* object) = 0;
    virtual void saveXMLObject(const char16_t* name, const iPropertyCollection* collection) = 0;
};

}  // namespace kestrel
