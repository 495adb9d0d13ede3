// kestrel::CXMLDataWriter: the pending attributes, the element operations and the choice of the
// writer for an object.
#include "Xylem/XMLDataWriter.h"

#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLComponentWriter.h"
#include "Xylem/XMLPropertyListWriter.h"
#include "Xylem/XMLProtocolWriter.h"
#include "Xylem/XMLWriterFunctions.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// Turns an object into XML by asking which interface it supports and handing it to the matching
// specialised writer, usually inside a data element that names its class. Attributes are gathered
// first in two parallel arrays and go out with the next start tag. They stay pending after that
// tag, so code that opens another element must empty the list first. The specialised writers are
// made at first use and then kept. Output goes through the CXMLWriterFunctions passed to each
// call, whose flags and nesting level also decide the layout of protocols.
KESTREL_DEFINE_CLASS(iXMLDataWriter, "Veltrane.interface.iXMLDataWriter", CountedObject)
KESTREL_DEFINE_CLASS(CXMLDataWriter, "Veltrane.CXMLDataWriter", iXMLDataWriter)

namespace {

constexpr const char16_t* kClass = u"CXMLDataWriter";
constexpr const char16_t* kPropertyListObject = u"Veltrane.PropertyList.1";
constexpr const char16_t* kPlugInObject = u"Veltrane.PlugIn.1";
constexpr const char16_t* kClassIdentifier = u"Class Identifier";
// The layout of the protocol wrapper that readers gate on.
constexpr const char16_t* kProtocolFormat = u"8.0.0";

// Molecules and reactions, and their writers, come from libraries outside this one.
const ClassTag& moleculeTag() {
    static const ClassTag tag("Veltrane.data.Molecule");
    return tag;
}
const ClassTag& reactionTag() {
    static const ClassTag tag("Veltrane.data.Reaction");
    return tag;
}

Ptr<iXMLDataWriter> newWriterByTag(const char* tag) {
    ObjPtr<Object> made(::kestrel::newInstance(tag));
    auto* writer = static_cast<iXMLDataWriter*>(made->getAs(iXMLDataWriter::Tag()));
    // The new holder is set up before the first one gives the object up, so that the writer is not
    // left without an owner in between.
    Ptr<iXMLDataWriter> held(writer);
    made.release();
    return held;
}

}  // namespace

CXMLDataWriter::CXMLDataWriter() { AddToLeakDetector(); }

// Copies the pending attributes but not the specialised writers, which the copy makes for itself
// when it first needs them.
CXMLDataWriter::CXMLDataWriter(const CXMLDataWriter& other)
    : CountedObject(other), iXMLDataWriter(other), m_attrNames(other.m_attrNames), m_attrValues(other.m_attrValues),
      m_attrCount(other.m_attrCount) {
    AddToLeakDetector();
}

CXMLDataWriter::~CXMLDataWriter() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void CXMLDataWriter::WriteData(CXMLWriterFunctions* writer, const CountedObject* object) {
    guarded(kClass, u"WriteData()", [&] {
        // Attributes left from an earlier element would otherwise appear on this object's first
        // tag.
        ResetAttrs();
        // A protocol is also a component: it is asked for first.
        if (object != nullptr && object->isA(iPropertyCollection::Tag())) {
            // The wrapper is written here for property lists, while protocols and components add
            // theirs in their own methods. Reactions and molecules go straight to their writers,
            // with no data element from this method.
            AddAttr(ZQOBJECTATTR, kPropertyListObject);
            StartElement(writer, ZQDATATAG);
            PropertyListWriter().WriteData(writer, object);
            EndElement(writer, ZQDATATAG);
        } else if (object != nullptr && object->isA(iProtocolInfo::Tag())) {
            WriteProtocolData(writer, object);
        } else if (object != nullptr && object->isA(iComponentInfo::Tag())) {
            WriteComponentData(writer, object);
        } else if (object != nullptr && object->isA(reactionTag())) {
            ReactionWriter().WriteData(writer, object);
        } else if (object != nullptr && object->isA(moleculeTag())) {
            MoleculeWriter().WriteData(writer, object);
        } else {
            // A null object fails each test above and ends here as well.
            throw Exception(u"%ls", u"Don't know how to write things other than ComponentInfo, Molecule, Reaction, "
                                    u"ProtocolInfo and PropertyCollection");
        }
    });
}

// Writes one of three layouts. The legacy flag gives a plain data element with ids confirmed
// beforehand. Without it, a protocol at level -1 gets the format attribute and an inner database
// item, and one met deeper in the document gets a data element with neither.
void CXMLDataWriter::WriteProtocolData(CXMLWriterFunctions* writer, const CountedObject* object) {
    const bool legacy = writer->IsWriterFlagSet(CXMLWriterFunctions::LegacyProtocolLayout);
    // Only the document's own protocol gets the current wrapper; subprotocols are plain members.
    const bool wrapped = !legacy && writer->GetXMLLevel() == -1;
    AddAttr(ZQOBJECTATTR, VLT_ProtocolClassTag);
    if (legacy) {
        // Older readers find members by their run-time ids. Giving ids is the model's own repair and
        // stays after the write.
        auto* protocol = static_cast<iProtocolInfo*>(object->getAs(iProtocolInfo::Tag()));
        protocol->confirmComponentIDs(true, nullptr);
    } else if (wrapped) {
        AddAttr(ZQFORMATATTR, kProtocolFormat);
    }
    StartElement(writer, ZQDATATAG);
    if (wrapped) {
        // StartElement does not empty the list, so without this the database item would repeat the
        // class and format attributes of the data element.
        ResetAttrs();
        StartElement(writer, ZQDBITEMTAG);
    }
    ProtocolWriter().WriteData(writer, object);
    if (wrapped) {
        EndElement(writer, ZQDBITEMTAG);
        // The note goes after the database item has closed but still inside the data element.
        // CXMLHelperProtocol passes over whatever stands there, so the current reader is not
        // disturbed by it.
        if (writer->IsWriterFlagSet(CXMLWriterFunctions::WriteLegacyStickyNote)) {
            writer->Characters(CProtocolInfo::GetPre8_0StickyNoteXML(), false);
        }
    }
    EndElement(writer, ZQDATATAG);
}

void CXMLDataWriter::WriteComponentData(CXMLWriterFunctions* writer, const CountedObject* object) {
    // The cast relies on the caller having checked that the object is a component, as WriteData
    // does.
    const auto* component = static_cast<const iComponentInfo*>(object->getAs(iComponentInfo::Tag()));
    const iPropertyCollection* parameters = component->getParameterValues();
    const iProperty* classIdentifier = parameters != nullptr ? parameters->find(kClassIdentifier) : nullptr;
    WideString identifier;
    if (classIdentifier != nullptr) {
        classIdentifier->getValue().getString(identifier);
    }
    // A component with a non-empty class identifier is written under the common plug-in class. If
    // the parameters, the property or its text are missing, the component's own class name is used
    // instead.
    if (!identifier.isEmpty()) {
        AddAttr(ZQOBJECTATTR, kPlugInObject);
    } else {
        AddAttr(ZQOBJECTATTR, component->getClassName());
    }
    StartElement(writer, ZQDATATAG);
    ComponentWriter().WriteData(writer, object);
    EndElement(writer, ZQDATATAG);
}

// Gives a bare collection the same data element that WriteData puts around a property list, for
// callers that hold the collection itself and not a counted object.
void CXMLDataWriter::WritePropertyCollection(CXMLWriterFunctions* writer, const iPropertyCollection* collection) {
    guarded(kClass, u"WritePropertyCollection()", [&] {
        ResetAttrs();
        AddAttr(ZQOBJECTATTR, kPropertyListObject);
        StartElement(writer, ZQDATATAG);
        PropertyListWriter().WriteCollection(writer, collection, ZQPROPLISTTAG, nullptr);
        EndElement(writer, ZQDATATAG);
    });
}

// Made at the first request and reused afterwards, like the four writers below, so a document pays
// only for the kinds of object it contains.
CXMLPropertyListWriter& CXMLDataWriter::PropertyListWriter() {
    if (m_propertyListWriter.get() == nullptr) {
        m_propertyListWriter = CXMLPropertyListWriter::newInstance();
    }
    return *m_propertyListWriter.get();
}

CXMLComponentWriter& CXMLDataWriter::ComponentWriter() {
    if (m_componentWriter.get() == nullptr) {
        m_componentWriter = CXMLComponentWriter::newInstance();
    }
    return *m_componentWriter.get();
}

CXMLProtocolWriter& CXMLDataWriter::ProtocolWriter() {
    if (m_protocolWriter.get() == nullptr) {
        m_protocolWriter = CXMLProtocolWriter::newInstance();
    }
    return *m_protocolWriter.get();
}

iXMLDataWriter& CXMLDataWriter::MoleculeWriter() {
    if (m_moleculeWriter.get() == nullptr) {
        // Made by class name, so this library needs no header for the writer, and the class is not
        // looked up until a molecule is written.
        m_moleculeWriter = newWriterByTag("Veltrane.Molecule.XMLMoleculeWriter");
    }
    return *m_moleculeWriter.get();
}

iXMLDataWriter& CXMLDataWriter::ReactionWriter() {
    if (m_reactionWriter.get() == nullptr) {
        m_reactionWriter = newWriterByTag("Veltrane.Molecule.XMLReactionWriter");
    }
    return *m_reactionWriter.get();
}

// Sends the pending attributes with the tag and leaves them in the list. Call ResetAttrs before
// gathering those of the next element.
void CXMLDataWriter::StartElement(CXMLWriterFunctions* writer, const char16_t* name) {
    guarded(kClass, u"StartElement()", [&] { writer->StartElement(name, m_attrNames, m_attrValues); });
}

void CXMLDataWriter::EndElement(CXMLWriterFunctions* writer, const char16_t* name) {
    guarded(kClass, u"EndElement()", [&] { writer->EndElement(name); });
}

// Writes an element without content that carries the pending attributes.
void CXMLDataWriter::WriteElement(CXMLWriterFunctions* writer, const char16_t* name) {
    StartElement(writer, name);
    EndElement(writer, name);
}

// The arrays are cut to size zero rather than replaced, which keeps the slots that AddAttr fills
// again.
void CXMLDataWriter::ResetAttrs() {
    m_attrNames.resize(0);
    m_attrValues.resize(0);
    m_attrCount = 0;
}

void CXMLDataWriter::AddAttr(const char16_t* name, const char16_t* value) {
    guarded(kClass, u"AddAttr()", [&] {
        // The texts go into the slots past the size, which keep their buffers from earlier tags:
        // a document's thousands of attributes then take no allocation each. The room comes
        // first, so that the two arrays always keep one size; a text that fails to fit leaves
        // its slot empty, and the failure ends the document (every writer empties the list
        // before its next series of attributes).
        const std::uint32_t at = m_attrNames.getSize();
        // Both capacities are checked, because an earlier failure may have enlarged one array and
        // not the other.
        if (m_attrNames.getCapacity() <= at || m_attrValues.getCapacity() <= at) {
            m_attrNames.reserve(at + 1);
            m_attrValues.reserve(at + 1);
        }
        m_attrNames.resize(at + 1);
        m_attrValues.resize(at + 1);
        ++m_attrCount;
        m_attrNames[at] = name;
        // A null value gives an attribute with empty text; the attribute is not left out.
        m_attrValues[at] = value != nullptr ? value : u"";
    });
}

void CXMLDataWriter::AddAttr(const char16_t* name, const char* value) {
    WideString wide;
    for (const char* p = value != nullptr ? value : ""; *p != 0; ++p) {
        // Each byte becomes one character of the same value, with no UTF-8 decoding. The cast to
        // unsigned char matters where char is signed: byte 0xE9 becomes 0x00E9, where a direct
        // cast would give 0xFFE9.
        wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
    AddAttr(name, wide.c_str());
}

void CXMLDataWriter::AddAttr(const char16_t* name, long value) {
    // Filled from the end backwards. For -42 the 2 goes to slot 22, the 4 to slot 21 and the sign
    // to slot 20, and the text starts there. A 64-bit minimum takes 19 digits, a sign and the
    // terminator, 21 of the 24 slots.
    char16_t digits[24];
    int at = 23;
    digits[at] = 0;
    // The magnitude as unsigned, so that the most negative value has its digits too.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // The body runs before the test, so that zero still gives the digit 0.
    do {
        digits[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[--at] = u'-';
    }
    AddAttr(name, digits + at);
}

void CXMLDataWriter::AddAttr(const char16_t* name, unsigned int value) {
    // Room for the ten digits of 4294967295, the largest 32-bit value, and the terminator.
    char16_t digits[16];
    int at = 15;
    digits[at] = 0;
    do {
        digits[--at] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    AddAttr(name, digits + at);
}

void CXMLDataWriter::AddAttr(const char16_t* name, double value) {
    // Zero and one have fixed spellings and skip the conversion. Negative zero compares equal to
    // 0.0, so it is written as 0.0 without its sign.
    if (value == 0.0) {
        AddAttr(name, u"0.0");
    } else if (value == 1.0) {
        AddAttr(name, u"1.0");
    } else {
        char16_t text[64];
        AddAttr(name, util::doubleToString(value, text, 64, util::FormatDefault));
    }
}

}  // namespace kestrel
