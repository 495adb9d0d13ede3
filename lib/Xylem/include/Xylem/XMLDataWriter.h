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
class CXMLComponentWriter;
class CXMLPropertyListWriter;
class CXMLProtocolWriter;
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

    // The object's own "vlt:data" element, its "object" attribute the class the reader makes:
    // - a property collection as "Veltrane.PropertyList.1" around its "vlt:proplist";
    // - a protocol as "Veltrane.Protocol.1"; at the top of a document also with "format" = "8.0.0"
    //   and its elements inside a "vlt:dbitem" (not so with the writer flag LegacyProtocolLayout,
    //   which instead gives the members run-time ids first);
    // - a component as "Veltrane.PlugIn.1" when its "Class Identifier" has a text, else as its
    //   class name;
    // - reactions and molecules by the writers registered for them, which write their own elements.
    // Any other object throws "Don't know how to write things other than ComponentInfo, Molecule,
    // Reaction, ProtocolInfo and PropertyCollection".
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
    // The writers of each kind, made on first use and kept.
    CXMLPropertyListWriter& PropertyListWriter();
    CXMLComponentWriter& ComponentWriter();
    CXMLProtocolWriter& ProtocolWriter();
    // Made by the class tag; a tag no loaded library binds fails there.
    iXMLDataWriter& MoleculeWriter();
    iXMLDataWriter& ReactionWriter();

    Ptr<CXMLPropertyListWriter> m_propertyListWriter;
    Ptr<CXMLComponentWriter> m_componentWriter;
    Ptr<CXMLProtocolWriter> m_protocolWriter;
    Ptr<iXMLDataWriter> m_moleculeWriter;
    Ptr<iXMLDataWriter> m_reactionWriter;
    Array<WideString> m_attrNames;
    Array<WideString> m_attrValues;
    int m_attrCount = 0;

private:
    void WriteProtocolData(CXMLWriterFunctions* writer, const CountedObject* object);
    void WriteComponentData(CXMLWriterFunctions* writer, const CountedObject* object);
};

}  // namespace kestrel
