// Reading property lists from XML: single values, multi values (nested arrays, hash tables, null
// arrays) and the type names of the format.
#include "Xylem/XMLPropListEventHandler.h"
#include "XylemCommon.h"

#include "Xylem/XMLContext.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iNode.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/PropertyCollection.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLPropListEventHandler, "Veltrane.CXMLPropListEventHandler", CXMLEventHandler)
KESTREL_DEFINE_CLASS(XMLPropListMultiValueHandler, "Veltrane.CXMLPropListEventHandler.XMLPropListMultiValueHandler",
                     CXMLEventHandler)

namespace {

using kestrel::xylem_common::kReadOnlyFlag;
using kestrel::xylem_common::kEncryptedFlag;
using kestrel::xylem_common::kHiddenFlag;

using kestrel::xylem_common::kTrue;

// Names and words of the format compare exactly, without a copy.
bool isWord(const char16_t* text, const char16_t* word) {
    if (text == nullptr) {
        text = u"";
    }
    for (; *text != 0 && *text == *word; ++text, ++word) {
    }
    return *text == *word;
}
bool isWord(const WideString& text, const char16_t* word) { return isWord(text.c_str(), word); }

// A new, empty value of the class.
ObjPtr<Value> makeValue(const ClassTag& cls) {
    Object* made = ::kestrel::newInstance(cls);
    ObjPtr<Object> holder(made);
    auto* value = static_cast<Value*>(made->getAs(Value::Tag()));
    holder.release();
    return ObjPtr<Value>(value);
}

// A pooled value of the class holding a copy of value.
template <class V>
ObjPtr<Value> held(const V& value) {
    V* made = V::newInstance();
    ObjPtr<Value> holder(made);
    *made = value;
    return holder;
}

// The clear text of a password text, or the obscured text when the context may not decrypt.
void passwordClearText(const XMLContext* context, const char16_t* text, WideString& clear) {
    if (WideString(text).isEmpty()) {
        clear = u"";
    } else if (context != nullptr && context->GetAllowDecryption()) {
        CAuthUtils::DecryptPassword(text, clear, context->GetEncryptionSecret());
    } else {
        clear = VLT_KestrelScriptObscuredPasswordText;
    }
}

BitFingerprintValue fingerprintFromText(const char16_t* text) {
    BitFingerprintValue fingerprint;
    fingerprint.setFromString(WideString(text));
    return fingerprint;
}

ByteArrayValue bytesFromBase64(const char16_t* text) {
    ByteArrayValue bytes;
    util::Base64::Decode(text, bytes.getArray());
    return bytes;
}

struct TypeName {
    const char16_t* name;
    const ClassTag& (*tag)();
};

const ClassTag& stringTag() { return StringValue::Tag(); }

// Type names of the format and their value classes; names compared with A-Z folded.
const TypeName kTypeNames[] = {
    {u"StringType", &stringTag},
    {u"LongType", [] () -> const ClassTag& { return IntegerValue::Tag(); }},
    {u"DoubleType", [] () -> const ClassTag& { return DoubleValue::Tag(); }},
    {u"ByteType", [] () -> const ClassTag& { return ByteArrayValue::Tag(); }},
    {u"LongFingerprintType", [] () -> const ClassTag& { return IntegerFingerprintValue::Tag(); }},
    {u"FingerprintType", [] () -> const ClassTag& { return IntegerFingerprintValue::Tag(); }},
    {u"AnyType", [] () -> const ClassTag& { return ValueArrayValue::Tag(); }},
    {u"ValueArrayValue", [] () -> const ClassTag& { return ValueArrayValue::Tag(); }},
    {u"VariableArrayType", [] () -> const ClassTag& { return ValueArrayValue::Tag(); }},
    {u"HashTableType", [] () -> const ClassTag& { return HashTableValue::Tag(); }},
    {u"NullArrayType", [] () -> const ClassTag& { return NullArrayValue::Tag(); }},
    {u"EmptyType", &stringTag},
    {u"URLStringType", &stringTag},
    {u"URLType", &stringTag},
    {u"ExpressionStringType", &stringTag},
    {u"ExpressionType", &stringTag},
    {u"ComponentStringType", &stringTag},
    {u"ComponentType", &stringTag},
    {u"PasswordStringType", &stringTag},
    {u"PasswordType", &stringTag},
    {u"SOAPEndPointType", &stringTag},
    {u"PropertyFilterType", &stringTag},
    {u"DSNStringType", &stringTag},
    {u"DSNType", &stringTag},
    {u"SQLQueryStringType", &stringTag},
    {u"SQLQueryType", &stringTag},
    {u"UserNameType", &stringTag},
    {u"DateStringType", &stringTag},
    {u"TextStringType", &stringTag},
    {u"TextType", &stringTag},
    {u"DateType", &stringTag},
    {u"HexStringType", &stringTag},
    {u"HexType", &stringTag},
    {u"BoolType", [] () -> const ClassTag& { return BooleanValue::Tag(); }},
    {u"BoolArrayType", [] () -> const ClassTag& { return BooleanValue::Tag(); }},
    {u"BitFingerprintType", [] () -> const ClassTag& { return BitFingerprintValue::Tag(); }},
    {u"BitsetArrayType", [] () -> const ClassTag& { return BitsetArrayValue::Tag(); }},
    {u"DoubleFingerprintType", [] () -> const ClassTag& { return DoubleFingerprintValue::Tag(); }},
    {u"StringFingerprintType", [] () -> const ClassTag& { return StringFingerprintValue::Tag(); }},
    {u"ByteArrayType", [] () -> const ClassTag& { return ByteArrayValue::Tag(); }},
    {u"LongArrayType", [] () -> const ClassTag& { return IntegerValue::Tag(); }},
    {u"DoubleArrayType", [] () -> const ClassTag& { return DoubleValue::Tag(); }},
    {u"StringArrayType", [] () -> const ClassTag& { return StringArrayValue::Tag(); }},
};

// The array that collects the items of a multi value of the type; null for "any other type" (the
// caller's default).
ObjPtr<Value> collectingArrayFor(const ClassTag& type, bool nested) {
    if (type == DoubleValue::Tag()) {
        return makeValue(DoubleArrayValue::Tag());
    }
    if (type == IntegerValue::Tag()) {
        return makeValue(IntegerArrayValue::Tag());
    }
    if (type == BooleanValue::Tag()) {
        return makeValue(BooleanArrayValue::Tag());
    }
    if (type == ByteArrayValue::Tag()) {
        return makeValue(ByteArrayValue::Tag());
    }
    if (nested && type == FlexArrayValue::Tag()) {
        return makeValue(FlexArrayValue::Tag());
    }
    if ((!nested && (type == FlexValue::Tag() || type == FlexArrayValue::Tag())) || type == ValueArrayValue::Tag() ||
        type == HashTableValue::Tag() || type == NullArrayValue::Tag()) {
        return makeValue(ValueArrayValue::Tag());
    }
    if (type == DoubleFingerprintValue::Tag() || type == IntegerFingerprintValue::Tag() ||
        type == StringFingerprintValue::Tag()) {
        return makeValue(type);
    }
    return makeValue(StringArrayValue::Tag());
}

}  // namespace

// ---- Type names

ClassTag CXMLPropListEventHandler::getVariableType(const char16_t* typeName) {
    return guarded(u"CXMLPropListEventHandler::getVariableType()", [&]() -> ClassTag {
        const WideString name(typeName != nullptr ? typeName : u"");
        for (const TypeName& entry : kTypeNames) {
            if (name.equalsNoCase(entry.name)) {
                return entry.tag();
            }
        }
        if (name.equalsNoCase(u"Int64Type") || name.equalsNoCase(u"UnknownType") || name.equalsNoCase(u"IDataType")) {
            throw Exception(u"kestrel::INT64 unsupported");
        }
        // A class name that a document names is only looked up, never registered.
        NarrowString narrow;
        for (std::uint32_t i = 0; i < name.getLength(); ++i) {
            narrow += static_cast<char>(name.c_str()[i] <= 0x7F ? name.c_str()[i] : u'?');
        }
        const ClassTag found = ClassTag::lookup(narrow.c_str());
        if (found.isRegistered() && found.findClass() != nullptr) {
            return found;
        }
        Exception::trace(u"CXMLPropListEventHandler::GetVariableType:  Unknown type  \"%ls\" being treated as a string",
                         name.c_str());
        return StringValue::Tag();
    });
}

const char16_t* CXMLPropListEventHandler::getVariableTypeName(const ClassTag& valueClass) {
    struct Entry {
        const ClassTag& tag;
        const char16_t* name;
    };
    const Entry entries[] = {
        {StringValue::Tag(), u"StringType"},
        {IntegerValue::Tag(), u"LongType"},
        {DoubleValue::Tag(), u"DoubleType"},
        {IntegerFingerprintValue::Tag(), u"LongFingerprintType"},
        {BooleanValue::Tag(), u"BoolType"},
        {ByteArrayValue::Tag(), u"ByteType"},
        {BitFingerprintValue::Tag(), u"BitFingerprintType"},
        {DoubleFingerprintValue::Tag(), u"DoubleFingerprintType"},
        {StringFingerprintValue::Tag(), u"StringFingerprintType"},
        {FlexArrayValue::Tag(), u"VariableArrayType"},
        {FlexValue::Tag(), u"AnyType"},
    };
    for (const Entry& entry : entries) {
        if (entry.tag == valueClass) {
            return entry.name;
        }
    }
    return u"StringType";
}

// ---- The property-list reader

CXMLPropListEventHandler::CXMLPropListEventHandler() : m_valueClass(StringValue::Tag()) { AddToLeakDetector(); }

CXMLPropListEventHandler::CXMLPropListEventHandler(const CXMLPropListEventHandler& other)
    : CountedObject(other), CXMLEventHandler(other), m_valueClass(StringValue::Tag()) {
    AddToLeakDetector();
}

CXMLPropListEventHandler::~CXMLPropListEventHandler() {
    guardedDestructor(u"CXMLPropListEventHandler", [&] { RemoveFromLeakDetector(); });
}

CXMLEventHandler* CXMLPropListEventHandler::start(XMLContext* context, const char16_t*, const XMLAttributes&,
                                                  const XMLAttributes&) {
    return guarded(u"CXMLPropListEventHandler::start()", [&]() -> CXMLEventHandler* {
        CountedObject* object = context->GetCountedObject();
        m_target = nullptr;
        if (object != nullptr) {
            if (auto* collection = static_cast<iPropertyCollection*>(object->findAs(iPropertyCollection::Tag()))) {
                m_target = collection;
            } else if (auto* component = static_cast<iComponentInfo*>(object->findAs(iComponentInfo::Tag()))) {
                m_target = component->getParameterValues();
            } else if (auto* node = static_cast<iNode*>(object->findAs(iNode::Tag()))) {
                m_target = node->getProperties();
            }
        }
        if (m_target == nullptr) {
            throw Exception(u"Don't know how to get a proplist onto %hs",
                            object != nullptr ? object->getClassTag().getName() : "(null)");
        }
        m_textExpected = false;
        m_valuePending = false;
        return this;
    });
}

std::uint32_t CXMLPropListEventHandler::flags() const {
    return (m_readOnly ? kReadOnlyFlag : 0) | (m_encrypted ? kEncryptedFlag : 0) | (m_hidden ? kHiddenFlag : 0);
}

CXMLEventHandler* CXMLPropListEventHandler::startElement(XMLContext* context, const char16_t* name,
                                                         const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(u"CXMLPropListEventHandler::startElement()", [&]() -> CXMLEventHandler* {
        if (isWord(name, ZQPROPVALTAG)) {
            m_valuePending = true;
            m_textExpected = !GetValue(context, names, values);
            return this;
        }
        if (!isWord(name, ZQMPROPVALTAG)) {
            return nullptr;
        }
        WideString propertyName;
        bool readOnly = false;
        bool hidden = false;
        bool caseSensitive = true;
        bool keysToString = false;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (isWord(names[i], ZQNAMEATTR)) {
                propertyName = values[i];
            } else if (isWord(names[i], ZQREADONLYATTR)) {
                readOnly = isWord(values[i], kTrue);
            } else if (isWord(names[i], ZQISHIDDENATTR)) {
                hidden = isWord(values[i], kTrue);
            } else if (isWord(names[i], ZQCASESENSITIVEATTR)) {
                caseSensitive = isWord(values[i], kTrue);
            } else if (isWord(names[i], ZQKEYSTOSTRINGATTR)) {
                keysToString = isWord(values[i], kTrue);
            }
        }
        if (m_multiValueHandler.get() == nullptr) {
            m_multiValueHandler = XMLPropListMultiValueHandler::newInstance();
        }
        m_multiValueHandler->Prepare(m_target, propertyName, readOnly, hidden, caseSensitive, keysToString);
        return m_multiValueHandler->start(context, name, names, values);
    });
}

bool CXMLPropListEventHandler::GetValue(XMLContext*, const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(u"CXMLPropListEventHandler::GetValue()", [&] {
        m_base64 = m_fingerprint = m_readOnly = m_hidden = m_encrypted = false;
        if (m_extraAttributes.get() != nullptr) {
            m_extraAttributes->removeAll();
        }
        m_valueClass = StringValue::Tag();
        m_attributeValue = nullptr;
        m_name = u"";
        bool supplied = false;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const WideString& attribute = names[i];
            const char16_t* text = values[i].c_str() != nullptr ? values[i].c_str() : u"";
            if (isWord(attribute, ZQNAMEATTR)) {
                m_name = values[i];
            } else if (isWord(attribute, ZQREADONLYATTR)) {
                m_readOnly = isWord(text, kTrue);
            } else if (isWord(attribute, ZQISHIDDENATTR)) {
                m_hidden = isWord(text, kTrue);
            } else if (isWord(attribute, ZQENCRYPTIONATTR)) {
                m_encrypted = isWord(text, ZQBLOWFISH_1);
            } else if (isWord(attribute, ZQTYPEATTR)) {
                m_valueClass = getVariableType(text);
                m_fingerprint = m_valueClass == BitFingerprintValue::Tag();
            } else if (isWord(attribute, ZQBASE64ATTR)) {
                m_base64 = true;
            } else if (isWord(attribute, ZQLONGVALATTR)) {
                m_attributeValue = held(IntegerValue(util::stringToInteger(text, nullptr, false)));
                supplied = true;
            } else if (isWord(attribute, ZQDBLVALATTR)) {
                m_attributeValue = held(DoubleValue(util::stringToDouble(text)));
                supplied = true;
            } else if (isWord(attribute, ZQBOOLVALATTR)) {
                m_attributeValue = held(BooleanValue(util::stringToBoolean(text)));
                supplied = true;
            } else if (isWord(attribute, ZQBYTEVALATTR)) {
                m_attributeValue = held(ByteValue(static_cast<unsigned char>(util::stringToInteger(text, nullptr, false))));
                supplied = true;
            } else if (isWord(attribute, ZQDTVALATTR)) {
                DateTimeValue date;
                date.set(text, nullptr);
                m_attributeValue = held(date);
                supplied = true;
            } else if (isWord(attribute, ZQUNDEFATTR)) {
                if (*text != 0) {
                    MissingValue missing;
                    missing.setMissingString(WideString(text));
                    m_attributeValue = held(missing);
                } else {
                    m_attributeValue = held(NullValue());
                }
                supplied = true;
            } else {
                if (m_extraAttributes.get() == nullptr) {
                    ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
                    m_extraAttributes = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
                    made.release();
                }
                m_extraAttributes->define(attribute.c_str(), text, 0);
            }
        }
        return supplied;
    });
}

void CXMLPropListEventHandler::defineProperty(const Value& value) {
    iProperty* property = m_target->define(m_name.c_str() != nullptr ? m_name.c_str() : u"", value, flags());
    if (m_extraAttributes.get() != nullptr && m_extraAttributes->getSize() > 0 && property != nullptr) {
        property->getInfo()->getMetaData()->assignFrom(m_extraAttributes.get(), true);
    }
}

void CXMLPropListEventHandler::characters(XMLContext* context, const char16_t* text) {
    guarded(u"CXMLPropListEventHandler::characters()", [&] {
        if (!m_textExpected || m_target == nullptr) {
            return;
        }
        m_textExpected = false;
        if (m_base64) {
            defineProperty(bytesFromBase64(text));
        } else if (m_fingerprint) {
            defineProperty(fingerprintFromText(text));
        } else if (m_encrypted) {
            StringValue clear;
            passwordClearText(context, text, clear.getString());
            defineProperty(clear);
        } else if (m_valuePending) {
            if (m_valueClass == IntegerValue::Tag()) {
                defineProperty(IntegerValue(util::stringToInteger(text, nullptr, false)));
            } else if (m_valueClass == DoubleValue::Tag()) {
                defineProperty(DoubleValue(util::stringToDouble(text)));
            } else if (m_valueClass == BooleanValue::Tag()) {
                defineProperty(BooleanValue(util::stringToBoolean(text)));
            } else {
                // The collection keeps a copy of the value: the kept one lends its buffer to each text.
                m_textValue = text;
                defineProperty(m_textValue);
            }
        }
        m_valuePending = false;
    });
}

void CXMLPropListEventHandler::endElement(XMLContext*, const char16_t* name) {
    guarded(u"CXMLPropListEventHandler::endElement()", [&] {
        if (isWord(name, ZQMPROPVALTAG)) {
            throw Exception(u"ZQMPROPVALTAG: Shouldn't get here...");
        }
        if (isWord(name, ZQPROPLISTTAG) || isWord(name, ZQMETAPROPLISTTAG)) {
            m_target = nullptr;
            return;
        }
        if (m_target == nullptr || !isWord(name, ZQPROPVALTAG)) {
            return;
        }
        if (m_textExpected) {
            m_textExpected = false;
            m_valuePending = false;
            defineProperty(StringValue(u""));
        } else if (m_valuePending && m_attributeValue.get() != nullptr) {
            m_valuePending = false;
            defineProperty(*m_attributeValue);
        }
    });
}

// ---- Multi values

XMLPropListMultiValueHandler::XMLPropListMultiValueHandler() : m_type(StringValue::Tag()) { AddToLeakDetector(); }

XMLPropListMultiValueHandler::XMLPropListMultiValueHandler(const XMLPropListMultiValueHandler& other)
    : CountedObject(other), CXMLEventHandler(other), m_type(StringValue::Tag()) {
    AddToLeakDetector();
}

XMLPropListMultiValueHandler::~XMLPropListMultiValueHandler() {
    guardedDestructor(u"XMLPropListMultiValueHandler", [&] { RemoveFromLeakDetector(); });
}

void XMLPropListMultiValueHandler::Prepare(iPropertyCollection* target, const WideString& name, bool readOnly,
                                           bool hidden, bool caseSensitive, bool keysToString) {
    m_target = target;
    m_name = name;
    m_readOnly = readOnly;
    m_hidden = hidden;
    m_caseSensitive = caseSensitive;
    m_keysToString = keysToString;
    m_parent = nullptr;
}

void XMLPropListMultiValueHandler::readTypeAndEncryption(const XMLAttributes& names, const XMLAttributes& values,
                                                         bool nested) {
    m_textExpected = false;
    m_itemOpen = false;
    m_encrypted = false;
    m_type = nested ? ValueArrayValue::Tag() : StringValue::Tag();
    bool typed = false;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        if (isWord(names[i], ZQTYPEATTR)) {
            m_type = CXMLPropListEventHandler::getVariableType(values[i].c_str());
            typed = true;
        } else if (isWord(names[i], ZQENCRYPTIONATTR)) {
            m_encrypted = isWord(values[i], ZQBLOWFISH_1);
        }
    }
    m_collecting = collectingArrayFor(typed || nested ? m_type : ClassTag(StringValue::Tag()), nested);
}

CXMLEventHandler* XMLPropListMultiValueHandler::start(XMLContext*, const char16_t*, const XMLAttributes& names,
                                                      const XMLAttributes& values) {
    return guarded(u"CXMLPropListEventHandler::XMLPropListMultiValueHandler::start()", [&]() -> CXMLEventHandler* {
        readTypeAndEncryption(names, values, false);
        return this;
    });
}

CXMLEventHandler* XMLPropListMultiValueHandler::startNested(const XMLAttributes& names, const XMLAttributes& values,
                                                            ArrayValue* parent) {
    return guarded(u"XMLPropListMultiValueHandler::start", [&]() -> CXMLEventHandler* {
        m_target = nullptr;
        m_parent = parent;
        readTypeAndEncryption(names, values, true);
        return this;
    });
}

void XMLPropListMultiValueHandler::appendItem(const Value& item) {
    static_cast<ArrayValue*>(m_collecting->getAs(ArrayValue::Tag()))->appendValue(item);
}

CXMLEventHandler* XMLPropListMultiValueHandler::startElement(XMLContext*, const char16_t* name,
                                                             const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(u"CXMLPropListEventHandler::XMLPropListMultiValueHandler::startElement()",
                   [&]() -> CXMLEventHandler* {
        if (isWord(name, ZQMPROPVALTAG)) {
            if (!m_collecting->isA(ValueArrayValue::Tag())) {
                throw Exception(u"Unhandled base type for nested value");
            }
            if (m_nested.get() == nullptr) {
                m_nested = XMLPropListMultiValueHandler::newInstance();
            }
            return m_nested->startNested(names, values, static_cast<ArrayValue*>(m_collecting->getAs(ArrayValue::Tag())));
        }
        if (!isWord(name, ZQVALUETAG)) {
            throw Exception(u"Unhandled tag '%ls'", name);
        }
        m_base64 = false;
        m_fingerprint = false;
        m_itemOpen = true;
        m_textExpected = true;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const WideString& attribute = names[i];
            const char16_t* text = values[i].c_str() != nullptr ? values[i].c_str() : u"";
            if (isWord(attribute, ZQLONGVALATTR) || isWord(attribute, ZQINTVALATTR)) {
                appendItem(IntegerValue(util::stringToInteger(text, nullptr, false)));
            } else if (isWord(attribute, ZQDBLVALATTR)) {
                appendItem(DoubleValue(util::stringToDouble(text)));
            } else if (isWord(attribute, ZQBOOLVALATTR)) {
                appendItem(BooleanValue(util::stringToBoolean(text)));
            } else if (isWord(attribute, ZQBYTEVALATTR)) {
                appendItem(ByteValue(static_cast<unsigned char>(util::stringToInteger(text, nullptr, false) & 0xFF)));
            } else if (isWord(attribute, ZQDTVALATTR)) {
                DateTimeValue date;
                date.set(text, nullptr);
                appendItem(date);
            } else if (isWord(attribute, ZQUNDEFATTR)) {
                if (*text != 0) {
                    MissingValue missing;
                    missing.setMissingString(WideString(text));
                    appendItem(missing);
                } else {
                    appendItem(NullValue());
                }
            } else if (isWord(attribute, ZQBASE64ATTR)) {
                m_base64 = true;
                continue;
            } else if (isWord(attribute, ZQTYPEATTR) && WideString(text).equalsNoCase(u"BitFingerprintType")) {
                m_fingerprint = true;
                continue;
            } else {
                appendItem(StringValue(text));
            }
            m_textExpected = false;
        }
        return this;
    });
}

void XMLPropListMultiValueHandler::characters(XMLContext* context, const char16_t* text) {
    guarded(u"CXMLPropListEventHandler::XMLPropListMultiValueHandler::characters()", [&] {
        if (!m_textExpected) {
            return;
        }
        m_textExpected = false;
        if (m_type == BooleanValue::Tag()) {
            appendItem(BooleanValue(util::stringToBoolean(text)));
        } else if (m_type == IntegerValue::Tag()) {
            appendItem(IntegerValue(util::stringToInteger(text, nullptr, false)));
        } else if (m_type == DoubleValue::Tag()) {
            appendItem(DoubleValue(util::stringToDouble(text)));
        } else if (m_type == FlexValue::Tag() || m_type == FlexArrayValue::Tag()) {
            appendItem(FlexValue(StringValue(text)));
        } else if (m_base64) {
            appendItem(bytesFromBase64(text));
        } else if (m_fingerprint) {
            appendItem(fingerprintFromText(text));
        } else if (m_encrypted) {
            StringValue clear;
            passwordClearText(context, text, clear.getString());
            appendItem(clear);
        } else {
            appendItem(StringValue(text));
        }
    });
}

const Value& XMLPropListMultiValueHandler::finishedValue() {
    if (m_type == HashTableValue::Tag()) {
        HashTableValue* table = HashTableValue::newInstance();
        m_finished = table;
        table->setCaseSensitive(m_caseSensitive);
        table->setConvertKeysToStrings(m_keysToString);
        const auto* items = static_cast<const ArrayValue*>(m_collecting->getAs(ArrayValue::Tag()));
        for (std::uint32_t i = 0; i + 1 < items->getSize(); i += 2) {
            ObjPtr<Value> key;
            ObjPtr<Value> item;
            items->getIthValue(i, key);
            items->getIthValue(i + 1, item);
            table->addKeyAndItem(*key, *item);
        }
        return *m_finished;
    }
    if (m_type == NullArrayValue::Tag()) {
        NullArrayValue* nulls = NullArrayValue::newInstance();
        m_finished = nulls;
        nulls->resize(m_collecting->getSize());
        return *m_finished;
    }
    return *m_collecting;
}

void XMLPropListMultiValueHandler::endElement(XMLContext*, const char16_t* name) {
    guarded(u"CXMLPropListEventHandler::XMLPropListMultiValueHandler::endElement()", [&] {
        if (isWord(name, ZQVALUETAG)) {
            if (m_itemOpen && m_textExpected) {
                appendItem(StringValue(u""));
            }
            m_itemOpen = false;
            m_textExpected = false;
            return;
        }
        if (!isWord(name, ZQMPROPVALTAG)) {
            return;
        }
        if (m_parent != nullptr) {
            m_parent->appendValue(finishedValue());
            m_parent = nullptr;
        } else if (m_target != nullptr) {
            const std::uint32_t flags =
                (m_readOnly ? kReadOnlyFlag : 0) | (m_encrypted ? kEncryptedFlag : 0) | (m_hidden ? kHiddenFlag : 0);
            m_target->define(m_name.c_str() != nullptr ? m_name.c_str() : u"", finishedValue(), flags);
            m_target = nullptr;
        }
        m_finished = nullptr;
        m_collecting = nullptr;
    });
}

}  // namespace kestrel
