// kestrel::CXMLWriterBase, the writer of any tree of data nodes as XML: one element per node, its
// properties as attributes or as child elements, optionally with XML Schema type attributes.
#pragma once

#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/StringArrayValue.h"

class zqFile;

namespace kestrel {

struct iDataRecord;
struct iNode;
struct iProperty;
class Value;

// A base class: a derived writer chooses element names and layout with the protected setters, then
// writes documents: StartDocument; for each record AddTopLevelElement and ProcessNode (usually on
// GetParentNode of the record); EndDocument. The file stays open. One writer per document and
// thread; a copy is a fresh writer.
class CXMLWriterBase {
public:
    CXMLWriterBase() = default;
    CXMLWriterBase(const CXMLWriterBase& other);
    CXMLWriterBase& operator=(const CXMLWriterBase&) = delete;
    virtual ~CXMLWriterBase();

    // The xs type of the six value classes that have one; false (text untouched) for any other.
    static bool ClassTagHasXSType(const ClassTag& tag, WideString& type);
    // The class of an xs type text; false, with the null value's tag, for any other text.
    static bool XSTypeHasClassTag(const char16_t* type, ClassTag& tag);

    // "Cannot start writing XML to a closed file". Writes the declaration (when on) and starts the
    // document element, when one is named.
    void StartDocument(zqFile& file);
    // "Cannot end writing XML to a closed file".
    void EndDocument(zqFile& file);
    // Without a document element only one top-level element may be written.
    void AddTopLevelElement();
    void ProcessNode(const iNode* node);
    // The node the record holds, or the node the root path names below it ("Could not find node %ls").
    const iNode* GetParentNode(iDataRecord* record);
    virtual void GetRootPath(iDataRecord* record, WideString& path);
    virtual void Clear();
    bool HasDocumentElementName() const { return m_documentElementName.getLength() != 0; }

protected:
    virtual void DoProcessNode(const iNode* node, CXMLWriterFunctions& writer);

    void SetIndent(bool indent) { m_writer.setIndent(indent); }
    void SetXMLHeaderFlag(bool header) { m_writer.setXMLHeaderFlag(header); }
    void SetElementEncoding(CXMLWriterFunctions::ElementEncoding encoding) { m_writer.SetElementEncoding(encoding); }
    void SetRootPath(const char16_t* path) { m_rootPath = path; }
    void SetDocumentElementName(const char16_t* name) { m_documentElementName = name; }
    void SetNodeElementName(const char16_t* name) { m_nodeElementName = name; }
    void SetPropertyElementName(const char16_t* name) { m_propertyElementName = name; }
    void SetArrayValueElementName(const char16_t* name) { m_arrayValueElementName = name; }
    void SetCommentElementName(const char16_t* name) { m_commentElementName = name; }
    void SetTextContentElementName(const char16_t* name) { m_textContentElementName = name; }
    void SetCDataContentElementName(const char16_t* name) { m_cdataContentElementName = name; }
    void SetAllLowercaseElementName(bool on) { m_allLowercase = on; }
    void SetTerseEndElement(bool on) { m_terseEndElement = on; }
    void SetPropertiesAreLeafElements(bool on) { m_propertiesAreLeafElements = on; }
    void SetWritePropertyType(bool on) { m_writePropertyType = on; }
    void SetWriteXMLPropertyType(bool on) { m_writeXMLPropertyType = on; }
    void SetIncludeNamespaces(bool on) { m_includeNamespaces = on; }
    void SetWriteEmptyAttributes(bool on) { m_writeEmptyAttributes = on; }
    void SetUnwindArrays(bool on) { m_unwindArrays = on; }

    void StartElement(const char16_t* name, const Array<WideString>& names, const Array<WideString>& values);
    void WriteAttribute(const char16_t* name, const char16_t* value);
    // One child element for the property, or for its element index of an array (-1: the whole value).
    void WriteProperty(CXMLWriterFunctions& writer, const iProperty* property, int index);
    // The value's text for an attribute or element text, and its type text (empty for most values).
    void GetPropertyXMLText(const Value& value, WideString& text, WideString& type);
    void WriteChildText(CXMLWriterFunctions& writer, const Array<WideString>& lines);
    void WriteChildCData(CXMLWriterFunctions& writer, const Array<WideString>& lines);
    void WriteChildComment(CXMLWriterFunctions& writer, const Array<WideString>& lines);

private:
    // The element name of a node or property and whether a "name" attribute must carry its own name.
    bool elementNameFor(CXMLWriterFunctions& writer, const WideString& chosen, const char16_t* own,
                        WideString& name);
    bool writeSpecialNode(const iNode* node, CXMLWriterFunctions& writer);
    void writePropertiesAsAttributes(const iNode* node, CXMLWriterFunctions& writer);
    void writePropertiesAsElements(const iNode* node, CXMLWriterFunctions& writer);
    void writeTypeAttribute(CXMLWriterFunctions& writer, const Value& value);
    void writePropertyContent(CXMLWriterFunctions& writer, const iProperty* property, const Value& value);

    CXMLWriterFunctions m_writer;
    StringArrayValue m_valueScratch;
    WideString m_rootPath;
    WideString m_documentElementName;
    WideString m_nodeElementName;
    WideString m_propertyElementName;
    WideString m_arrayValueElementName;
    WideString m_commentElementName;
    WideString m_textContentElementName;
    WideString m_cdataContentElementName;
    bool m_allLowercase = false;
    bool m_terseEndElement = false;
    bool m_propertiesAreLeafElements = false;
    bool m_writePropertyType = false;
    bool m_writeXMLPropertyType = false;
    bool m_includeNamespaces = false;
    bool m_writeEmptyAttributes = false;
    int m_topLevelCount = 0;
    bool m_documentElement = false;
    bool m_unwindArrays = false;
};

}  // namespace kestrel
