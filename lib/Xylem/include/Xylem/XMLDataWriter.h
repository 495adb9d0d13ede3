// kestrel::iXMLDataWriter and kestrel::CXMLDataWriter, the base of every writer of a "vlt:" document:
// the attributes of the next start tag and the element operations that hand them to the writer entry
// object, and the choice of the writer for an object.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

class CXMLWriterFunctions;
class CXMLPropertyListWriter;
struct iPropertyCollection;

// "Veltrane.interface.iXMLDataWriter": writes one object through the writer entry object.
struct iXMLDataWriter : public virtual CountedObject {
    VLT_INTERFACE(iXMLDataWriter)

    virtual void WriteData(CXMLWriterFunctions* writer, const CountedObject* object) = 0;
};

// "Veltrane.CXMLDataWriter". Attributes added with AddAttr go on every start tag that StartElement
// writes until ResetAttrs, in the order added.
class CXMLDataWriter : public virtual iXMLDataWriter {
    KESTREL_CLASS(CXMLDataWriter, kNoPool)

    CXMLDataWriter();
    CXMLDataWriter(const CXMLDataWriter& other);
    CXMLDataWriter& operator=(const CXMLDataWriter&) = delete;
    ~CXMLDataWriter() override;

    // The object's own "vlt:data" element: a property collection as "Veltrane.PropertyList.1"
    // around its "vlt:proplist". Any other object throws "Don't know how to write things other than
    // ComponentInfo, Molecule, Reaction, ProtocolInfo and PropertyCollection".
    void WriteData(CXMLWriterFunctions* writer, const CountedObject* object) override;
    // "vlt:data" with "object" = "Veltrane.PropertyList.1" around the collection's "vlt:proplist".
    void WritePropertyCollection(CXMLWriterFunctions* writer, const iPropertyCollection* collection);

    void StartElement(CXMLWriterFunctions* writer, const char16_t* name);
    void EndElement(CXMLWriterFunctions* writer, const char16_t* name);
    // StartElement then EndElement: an element without content.
    void WriteElement(CXMLWriterFunctions* writer, const char16_t* name);
    void ResetAttrs();
    void AddAttr(const char16_t* name, const char16_t* value);
    // The bytes read as ISO 8859-1 characters.
    void AddAttr(const char16_t* name, const char* value);
    void AddAttr(const char16_t* name, long value);
    void AddAttr(const char16_t* name, unsigned int value);
    // Exactly 0 is "0.0" and exactly 1 "1.0"; any other value the text of doubleToString.
    void AddAttr(const char16_t* name, double value);

protected:
    // The property-list writer, made on first use.
    CXMLPropertyListWriter& PropertyListWriter();

    Ptr<CXMLPropertyListWriter> m_propertyListWriter;
    Array<WideString> m_attrNames;
    Array<WideString> m_attrValues;
    int m_attrCount = 0;
};

}  // namespace kestrel
