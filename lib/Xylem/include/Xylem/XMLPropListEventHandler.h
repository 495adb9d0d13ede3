// kestrel::CXMLPropListEventHandler, the reader of a property list written as XML, and its handler of
// multi-valued properties.
#pragma once

#include "Xylem/XMLEventHandler.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace kestrel {

class ArrayValue;
class XMLPropListMultiValueHandler;

// Reads "vlt:proplist" (or "vlt:metaproplist"): one "vlt:propval" per single value and one
// "vlt:mpropval" per multi value, defined in the collection that the context's object gives
// (a property collection, a component's parameters or a node's properties).
//
// "Veltrane.CXMLPropListEventHandler".
class CXMLPropListEventHandler : public CXMLEventHandler {
    KESTREL_CLASS(CXMLPropListEventHandler, kNoPool)

    CXMLPropListEventHandler();
    CXMLPropListEventHandler(const CXMLPropListEventHandler& other);
    ~CXMLPropListEventHandler() override;

    void characters(XMLContext* context, const char16_t* text) override;
    // Whether characters() would now change nothing: only the text a value element waits for is read.
    bool IgnoresText() const override { return !m_textExpected || m_target == nullptr; }
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;

    // The value class of a type name of the format, A-Z folded; "Int64Type", "UnknownType" and
    // "IDataType" fail with "kestrel::INT64 unsupported"; an unknown name is a registered class of
    // that name, else StringValue.
    static ClassTag getVariableType(const char16_t* typeName);
    // The type name the writers give a value class; "StringType" for every class not listed.
    static const char16_t* getVariableTypeName(const ClassTag& valueClass);

private:
    // Reads a "vlt:propval"'s attributes; true when one of them supplied the value.
    bool GetValue(XMLContext* context, const XMLAttributes& names, const XMLAttributes& values);
    void defineProperty(const Value& value);
    std::uint32_t flags() const;

    iPropertyCollection* m_target = nullptr;
    WideString m_name;
    ClassTag m_valueClass;
    ObjPtr<Value> m_attributeValue;
    // A text value read, handed to the collection.
    StringValue m_textValue;
    Ptr<iPropertyCollection> m_extraAttributes;
    bool m_textExpected = false;
    bool m_valuePending = false;
    bool m_base64 = false;
    bool m_fingerprint = false;
    bool m_readOnly = false;
    bool m_hidden = false;
    bool m_encrypted = false;
    ObjPtr<XMLPropListMultiValueHandler> m_multiValueHandler;
};

// One "vlt:mpropval": its "vlt:value" items and nested "vlt:mpropval" arrays, collected into one array
// of the class that the type names, then defined in the target collection (or, for a nested one,
// appended to the parent's array).
//
// "Veltrane.CXMLPropListEventHandler.XMLPropListMultiValueHandler".
class XMLPropListMultiValueHandler : public CXMLEventHandler {
    KESTREL_CLASS(XMLPropListMultiValueHandler, kNoPool)

    XMLPropListMultiValueHandler();
    XMLPropListMultiValueHandler(const XMLPropListMultiValueHandler& other);
    ~XMLPropListMultiValueHandler() override;

    // What the property-list reader read from the element before it starts this handler.
    void Prepare(iPropertyCollection* target, const WideString& name, bool readOnly, bool hidden, bool caseSensitive,
                 bool keysToString);

    void characters(XMLContext* context, const char16_t* text) override;
    // Whether characters() would now change nothing: only the text an item waits for is read.
    bool IgnoresText() const override { return !m_textExpected; }
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;

private:
    // The start of a nested array whose finished value goes into parent.
    CXMLEventHandler* startNested(const XMLAttributes& names, const XMLAttributes& values, ArrayValue* parent);
    void readTypeAndEncryption(const XMLAttributes& names, const XMLAttributes& values, bool nested);
    void appendItem(const Value& item);
    // The collected items as the property's value (a hash table or null array made from them, or the
    // array itself).
    const Value& finishedValue();

    iPropertyCollection* m_target = nullptr;
    WideString m_name;
    ClassTag m_type;
    ObjPtr<XMLPropListMultiValueHandler> m_nested;
    ObjPtr<Value> m_collecting;
    ObjPtr<Value> m_finished;
    ArrayValue* m_parent = nullptr;
    bool m_textExpected = false;
    bool m_itemOpen = false;
    bool m_readOnly = false;
    bool m_hidden = false;
    bool m_base64 = false;
    bool m_fingerprint = false;
    bool m_encrypted = false;
    bool m_caseSensitive = true;
    bool m_keysToString = false;
};

}  // namespace kestrel
