// kestrel::CXMLPropertyListWriter, which writes a property collection as a "vlt:proplist" element:
// one "vlt:propval" or "vlt:mpropval" per property, every value class by its own layout.
#pragma once

#include <cstdint>

#include "Xylem/XMLDataWriter.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

class Value;

// Properties with metadata flag 4 are left out; flag 2 writes "readonly", 128 "ishidden", and 32
// writes the value's texts as password texts under the writer entry object's encryption secret.
//
// "Veltrane.CXMLPropertyListWriter".
class CXMLPropertyListWriter : public CXMLDataWriter {
    KESTREL_CLASS(CXMLPropertyListWriter, kNoPool)

    CXMLPropertyListWriter();
    CXMLPropertyListWriter(const CXMLPropertyListWriter& other);
    CXMLPropertyListWriter& operator=(const CXMLPropertyListWriter&) = delete;
    ~CXMLPropertyListWriter() override;

    // The object's property collection as "vlt:proplist".
    void WriteData(CXMLWriterFunctions* writer, const CountedObject* object) override;
    // One element of the given name holding the properties named in names, in that order (a name
    // the collection lacks fails there), or every property in collection order when names is null.
    // An empty or missing collection gives an empty element.
    void WriteCollection(CXMLWriterFunctions* writer, const iPropertyCollection* collection,
                         const char16_t* elementName, const Array<WideString>* names);

protected:
    void WriteProperty(CXMLWriterFunctions* writer, const iPropertyCollection* collection, std::uint32_t index);
    // One value by its class: at top level a single value is "vlt:propval", inside a multi value
    // "vlt:value"; a multi value is always "vlt:mpropval".
    void WriteValueText(CXMLWriterFunctions* writer, const Value& value, bool topLevel, bool encrypted);
    // Values held in an attribute: with a type name a "vlt:mpropval" of that type holding one empty
    // "vlt:value" per string.
    void WriteStringValues(CXMLWriterFunctions* writer, const char16_t* typeName, const Array<WideString>& strings,
                           const char16_t* valueAttribute);
    // Values held as text: a "StringType" "vlt:mpropval" of "vlt:value" texts, or one element with
    // the text.
    void WriteStringValues(CXMLWriterFunctions* writer, const char16_t* elementName, const Array<WideString>& strings,
                           bool multi, bool encrypted);
    // One item of a value array or hash table.
    void WriteArrayValue(CXMLWriterFunctions* writer, const Value& item, bool encrypted);
    void WriteValueArrayValues(CXMLWriterFunctions* writer, const Value& value, bool encrypted);
    void WriteNDValueArrayValues(CXMLWriterFunctions* writer, const Value& value, bool encrypted);
    void WriteHashTableValues(CXMLWriterFunctions* writer, const Value& value, bool encrypted);
    void WriteNullArrayValues(CXMLWriterFunctions* writer, const Value& value);
    void WriteByteArrayValues(CXMLWriterFunctions* writer, const Value& value);
    // A flex value, or a flex array of exactly one item, as the plain value its kind names.
    void WriteValue(CXMLWriterFunctions* writer, const Value& value, const char16_t* elementName);
    // "base64" = "UI1" and the Base64 text of the bytes.
    void WriteBase64Value(CXMLWriterFunctions* writer, const char16_t* elementName, const Array<unsigned char>& bytes);

private:
    // The attribute with this name is pending for the next start tag.
    bool HasAttr(const char16_t* name) const;
};

}  // namespace kestrel
