// kestrel::CCentralObjectXMLWriter, the writer of the object XML document ("b:datadoc"): data
// records, node trees, property collections and their values, as UTF-8 bytes; with XMLArgs, the
// layout arguments, and iCentralXMLWriter, what a plug-in writer may call back into.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/iXML.h"

namespace kestrel {

class Value;
class ArrayValue;
class HashTableValue;
class NDimensionalValueArrayValue;
class ValueArrayValue;
struct iDataRecord;
struct iNode;
struct iProperty;
struct iPropertyCollection;

// How one element is laid out. A child element is written one level deeper than its parent.
struct XMLArgs {
    // How often indentText comes before an element.
    std::int32_t level = 0;
    // indentText `level` times before each element.
    bool indent = false;
    // newLineText once before each element.
    bool newLine = false;
    WideString indentText{u"  "};
    WideString newLineText{u"\n"};
    // Text values holding a "/" or a "\\" have this folder's path replaced (zqSanitizePath), so
    // that a local folder does not travel in the document.
    bool sanitizeFilePaths = false;
    WideString filePathSanitization;
};

// What the central writer offers to a plug-in writer for its layout and its nested objects.
struct iCentralXMLWriter {
    iCentralXMLWriter() = default;
    iCentralXMLWriter(const iCentralXMLWriter&) = default;
    iCentralXMLWriter& operator=(const iCentralXMLWriter&) = default;
    virtual ~iCentralXMLWriter() = default;

    // The line break (with newLine) and the indentation (with indent) of an element at args.level.
    virtual void Indent(WideString& text, const XMLArgs& args) const = 0;
    virtual void Indent(Array<unsigned char>& output, const XMLArgs& args) const = 0;
    // Escapes the text in place for an attribute value or element text.
    virtual void CleanValString(WideString& text) const = 0;
    // Appends the text as UTF-8; a null text appends nothing.
    virtual void EncodeAndAppendToBuffer(const char16_t* text, Array<unsigned char>& output) const = 0;
    // Writes one object at args.level.
    virtual void DelegateWriteObjectXML(const Object* object, Array<unsigned char>& output,
                                        XMLArgs& args) const = 0;
};

// A document is written as WriteXMLVersion, WriteXMLHeader, one DelegateWriteObjectXML per
// top-level object, WriteXMLFooter; the writer only appends to the caller's array, so a failure
// leaves what was appended before it. One writer serves one document and one thread at a time.
//
// Every element the writer makes has the prefix "b:"; a plug-in writer set with SetChemWriter is
// asked first for every object and writes its own elements (prefix "c:"). Not created by tag.
class CCentralObjectXMLWriter : public iCentralXMLWriter, public iObjectXMLWriter {
    KESTREL_CLASS(CCentralObjectXMLWriter, kNoPool)

    // The namespaces declared on "b:datadoc".
    static const char16_t* const BaseSchemaURI;
    static const char16_t* const ChemSchemaURI;

    CCentralObjectXMLWriter();
    // Throws "Unable to clone CCentralObjectXMLWriter": the plug-in writer has one owner.
    CCentralObjectXMLWriter(const CCentralObjectXMLWriter& other);
    CCentralObjectXMLWriter& operator=(const CCentralObjectXMLWriter&) = delete;
    ~CCentralObjectXMLWriter() override;

    // Never ask the plug-in writer.
    void SetUseBaseSchemaOnly(bool on) { m_baseSchemaOnly = on; }
    // Byte arrays abridged (60 bytes of Base64 and the count), texts over 10000 characters cut.
    void SetLimitByteValues(bool on) { m_limitByteValues = on; }
    // Hash tables as one "b:val" per "key=item" entry text instead of "b:entries".
    void SetHashFormatIsArray(bool on) { m_hashAsArray = on; }
    // Objects deeper than this level are left out (property collections excepted); -1: no limit.
    void SetMaxLevels(int levels) { m_maxLevels = levels; }
    // The writer owns the plug-in from now on (it is destroyed with deleteInstance when replaced
    // and with the writer); no reference is taken.
    void SetChemWriter(iObjectXMLWriter* writer);

    // `<?xml version="1.0" encoding="UTF-8"?>`, no line break.
    void WriteXMLVersion(Array<unsigned char>& output) const;
    // The start tag of "b:datadoc" with its namespace declarations.
    void WriteXMLHeader(Array<unsigned char>& output) const;
    void WriteXMLFooter(Array<unsigned char>& output) const;

    // ---- iCentralXMLWriter
    void Indent(WideString& text, const XMLArgs& args) const override;
    void Indent(Array<unsigned char>& output, const XMLArgs& args) const override;
    void CleanValString(WideString& text) const override;
    // UTF-16 to UTF-8, ending at the first 0 unit. A surrogate that is not half of a pair becomes
    // "?", and so do U+FFFE and U+FFFF; the control characters other than tab, line feed and
    // carriage return become a blank. XML 1.0 carries none of these, so the document stays readable.
    void EncodeAndAppendToBuffer(const char16_t* text, Array<unsigned char>& output) const override;
    // The plug-in writer when it takes the object, else this writer; an object neither takes fails
    // with "CCentralObjectXMLWriter::delegateWriteObjectXML,\tunknown\tkestrel::Object <tag>.".
    void DelegateWriteObjectXML(const Object* object, Array<unsigned char>& output, XMLArgs& args) const override;

    // ---- iObjectXMLWriter
    // Data records, nodes and property collections.
    bool CanWriteObjectXML(const Object* object) const override;
    // A data record as "b:data", a data tree as "b:node" without its properties, any other node as
    // "b:node", a collection as "b:properties"; anything else writes nothing.
    void WriteObjectXML(const iCentralXMLWriter* writer, const Object* object, Array<unsigned char>& output,
                        XMLArgs& args) const override;

private:
    void ProcessCDataRecord(iDataRecord* record, Array<unsigned char>& output, XMLArgs& args) const;
    void ProcessiNode(const iNode* node, bool withProperties, Array<unsigned char>& output, XMLArgs& args) const;
    void ProcessiPropertyCollection(const iPropertyCollection* collection, const char16_t* element,
                                    Array<unsigned char>& output, const XMLArgs& args, std::int32_t level) const;
    void ProcessiProperty(const iProperty* property, Array<unsigned char>& output, const XMLArgs& args,
                          std::int32_t level) const;
    // The value steps append wide text at `level`.
    void ProcessValue(const Value& value, WideString& text, const XMLArgs& args, std::int32_t level,
                      bool encrypt) const;
    void ProcessValueTemplate(const Value& value, WideString& text, const XMLArgs& args, std::int32_t level,
                              bool forceType, bool encrypt) const;
    void ProcessValueString(const WideString& xmlText, const WideString& type, WideString& text,
                            const XMLArgs& args, std::int32_t level, bool encrypt) const;
    void ProcessArrayValueTemplate(const ArrayValue& array, WideString& text, const XMLArgs& args,
                                   std::int32_t level) const;
    void ProcessValueArrayValue(const ValueArrayValue& array, WideString& text, const XMLArgs& args,
                                std::int32_t level, bool forceType) const;
    void ProcessNDimensionalValueArrayValue(const NDimensionalValueArrayValue& array, WideString& text,
                                            const XMLArgs& args, std::int32_t level, bool forceType) const;
    void ProcessHashTableValue(const HashTableValue& table, WideString& text, const XMLArgs& args,
                               std::int32_t level) const;
    void AddHashTableValueAttr(WideString& text, const char16_t* name, bool on) const;
    // One item of a value array or n-dimensional array, typed when its class differs from the
    // first item's (firstTag) or it is a null value.
    void ProcessItem(const Value& item, const char* firstTag, WideString& text, const XMLArgs& args,
                     std::int32_t level) const;
    void IndentAt(WideString& text, const XMLArgs& args, std::int32_t level) const;
    void IndentAt(Array<unsigned char>& output, const XMLArgs& args, std::int32_t level) const;

    bool m_baseSchemaOnly = false;
    bool m_limitByteValues = false;
    bool m_hashAsArray = false;
    int m_maxLevels = -1;
    iObjectXMLWriter* m_chemWriter = nullptr;
};

}  // namespace kestrel
