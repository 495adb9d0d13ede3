// kestrel::CXMLComponentWriter, which writes a component as its "vlt:component" element (metadata,
// arguments, run-time id) followed by its data parameters as a "vlt:proplist".
#pragma once

#include "Xylem/XMLPropertyListWriter.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

struct iComponentInfo;
struct iParameter;

// Arguments that are shown come first, in argument order, then the others in argument order, so
// that a reader meets what the user sees before the internal arguments. Legal values and values
// are merged into one run of elements from which the reader gets both lists back in order.
//
// Options come from the writer entry object: its keep-references flags (0x80 the component
// reference, 0x40 argument references, 0x01 values as stored, 0x04 the same for "ComponentHelp"
// only, 0x02/0x08/0x10/0x20 help and the enabling, validation and legal-values scripts as stored)
// and its writer flags WriteRunTimeIDs and CheckParameterFlags.
//
// "Veltrane.CXMLComponentWriter".
class CXMLComponentWriter : public CXMLPropertyListWriter {
    KESTREL_CLASS(CXMLComponentWriter, kNoPool)

    CXMLComponentWriter();
    CXMLComponentWriter(const CXMLComponentWriter& other);
    CXMLComponentWriter& operator=(const CXMLComponentWriter&) = delete;
    ~CXMLComponentWriter() override;

    // A component is written by WriteComponent; any other object is left alone.
    void WriteData(CXMLWriterFunctions* writer, const CountedObject* object) override;
    void WriteComponent(CXMLWriterFunctions* writer, const iComponentInfo* component);
    // One "vlt:arg". The entries that the error-handling display conversion leaves in the
    // argument's metadata ("VLT_Param_Original_...") put the stored form back in place of the
    // displayed one; an argument marked to be ignored, "Error Handling" itself and an empty port
    // expression are not written.
    void WriteParameter(CXMLWriterFunctions* writer, const iParameter* argument, const iComponentInfo* component);
    // The legal values in order, each preceded by the values met before its own match; a legal
    // value that matches a value is "selected". Values and legal values of "Output" name their
    // output's variable type.
    void WriteValues(CXMLWriterFunctions* writer, const iComponentInfo* component, const Array<WideString>& legalValues,
                     const Array<WideString>& values, bool isOutput);
    // The first index above after whose value equals text (A-Z in any case); -1 when none does.
    static int ValueInArray(const char16_t* text, const Array<WideString>& values, int after);

private:
    // A "vlt:value" of the argument, typed when it is a value of "Output" with an output class.
    void WriteValue(CXMLWriterFunctions* writer, const iComponentInfo* component, const WideString& value,
                    bool isOutput);
    // An element holding the escaped text; nothing for an empty text.
    void WriteTextElement(CXMLWriterFunctions* writer, const char16_t* name, const char16_t* text);
    // The hidden "ComponentRunTimeID" argument.
    void WriteRunTimeID(CXMLWriterFunctions* writer, const char16_t* runtimeID);

    // WriteParameter's lists of an argument's values and group members, kept from one argument to
    // the next so that their slots keep their buffers; a copy of the writer starts with empty ones.
    Array<WideString> m_values;
    Array<WideString> m_members;
};

}  // namespace kestrel
