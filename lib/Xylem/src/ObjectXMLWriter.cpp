// kestrel::CCentralObjectXMLWriter: objects, properties and values written as object XML.
#include "Xylem/ObjectXMLWriter.h"
#include "XylemCommon.h"

#include <cstring>

#include "kestrel/ArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/SanitizePath.h"
#include "zqbaseclient/AuthUtils.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CCentralObjectXMLWriter, "Veltrane.CCentralObjectXMLWriter", iObjectXMLWriter)

const char16_t* const CCentralObjectXMLWriter::BaseSchemaURI = u"urn:veltrane:objectxml:base";
const char16_t* const CCentralObjectXMLWriter::ChemSchemaURI = u"urn:veltrane:objectxml:chem";

namespace {

using kestrel::xylem_common::kReadOnlyFlag;
using kestrel::xylem_common::kNotWrittenFlag;
using kestrel::xylem_common::kTextFlag;
using kestrel::xylem_common::kEncryptedFlag;

using kestrel::xylem_common::kAttributeFlag;

constexpr const char16_t* kClass = u"CCentralObjectXMLWriter";
constexpr const char* kValuePrefix = "veltrane.value.";
// Texts longer than this are cut when byte values are limited.
constexpr std::uint32_t kStringLimit = 10000;
// The encoder's local buffer goes to the array once this many bytes wait.
constexpr std::size_t kFlushAt = 248;

// The metadata bits the writer reads.

char16_t lowered(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// "b:" and the class name after "Veltrane.value." (A-Z folded), lowered: StringValue gives
// "b:stringvalue".
void typeNameOf(const char* tagName, WideString& type) {
    const std::size_t prefix = std::strlen(kValuePrefix);
    bool matches = tagName != nullptr && std::strlen(tagName) >= prefix;
    for (std::size_t i = 0; matches && i < prefix; ++i) {
        matches = lowered(static_cast<char16_t>(static_cast<unsigned char>(tagName[i]))) == kValuePrefix[i];
    }
    if (!matches) {
        throw Exception(u"%ls", u"Cannot write non Veltrane values yet");
    }
    type = u"b:";
    for (const char* c = tagName + prefix; *c != 0; ++c) {
        type += lowered(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    }
}

void typeNameOf(const Value& value, WideString& type) { typeNameOf(value.getClassTag().getName(), type); }

template <class T>
const T* part(const Object& object) {
    return static_cast<const T*>(object.findAs(T::Tag()));
}

void appendAttribute(WideString& text, const char16_t* name, const WideString& value) {
    text += u' ';
    text += name;
    text += u"=\"";
    text += value;
    text += u'"';
}

using kestrel::xylem_common::isHighSurrogate;
using kestrel::xylem_common::isLowSurrogate;

std::size_t putUtf8(std::uint32_t c, unsigned char* out) {
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

// A reader turns a carriage return of element text into a line feed; as a character reference it
// comes back as it was.
void appendKeepingCarriageReturns(WideString& text, const WideString& xmlText) {
    const char16_t* units = xmlText.c_str();
    const std::uint32_t length = xmlText.getLength();
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (units[i] == u'\r') {
            text.append(units + start, i - start);
            text += u"&#xD;";
            start = i + 1;
        }
    }
    if (start < length) {
        text.append(units + start, length - start);
    }
}

}  // namespace

CCentralObjectXMLWriter::CCentralObjectXMLWriter() { AddToLeakDetector(); }

CCentralObjectXMLWriter::CCentralObjectXMLWriter(const CCentralObjectXMLWriter& other)
    : CountedObject(other), iCentralXMLWriter(other), iObjectXMLWriter(other) {
    throw Exception(u"%ls", u"Unable to clone CCentralObjectXMLWriter");
}

CCentralObjectXMLWriter::~CCentralObjectXMLWriter() {
    guardedDestructor(kClass, [&] {
        if (m_chemWriter != nullptr) {
            m_chemWriter->deleteInstance();
        }
        RemoveFromLeakDetector();
    });
}

void CCentralObjectXMLWriter::SetChemWriter(iObjectXMLWriter* writer) {
    guarded(kClass, u"SetChemWriter", [&] {
        iObjectXMLWriter* old = m_chemWriter;
        m_chemWriter = writer;
        if (old != nullptr && old != writer) {
            old->deleteInstance();
        }
    });
}

// ---- Document frame

void CCentralObjectXMLWriter::WriteXMLVersion(Array<unsigned char>& output) const {
    guarded(kClass, u"WriteXMLVersion",
            [&] { EncodeAndAppendToBuffer(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", output); });
}

void CCentralObjectXMLWriter::WriteXMLHeader(Array<unsigned char>& output) const {
    guarded(kClass, u"WriteXMLHeader", [&] {
        WideString text(u"<b:datadoc");
        appendAttribute(text, u"xmlns:b", WideString(BaseSchemaURI));
        appendAttribute(text, u"xmlns:c", WideString(ChemSchemaURI));
        appendAttribute(text, u"xmlns:xsd", WideString(u"http://www.w3.org/2001/XMLSchema"));
        appendAttribute(text, u"xmlns:xsi", WideString(u"http://www.w3.org/2001/XMLSchema-instance"));
        WideString location(BaseSchemaURI);
        location += u" vondrel_base.xsd ";
        location += ChemSchemaURI;
        location += u" vondrel_chem.xsd";
        appendAttribute(text, u"xsi:schemaLocation", location);
        text += u'>';
        EncodeAndAppendToBuffer(text.c_str(), output);
    });
}

void CCentralObjectXMLWriter::WriteXMLFooter(Array<unsigned char>& output) const {
    guarded(kClass, u"WriteXMLFooter", [&] { EncodeAndAppendToBuffer(u"</b:datadoc>", output); });
}

// ---- Text conventions

void CCentralObjectXMLWriter::IndentAt(WideString& text, const XMLArgs& args, std::int32_t level) const {
    if (args.newLine) {
        text += args.newLineText;
    }
    for (std::int32_t i = 0; args.indent && i < level; ++i) {
        text += args.indentText;
    }
}

void CCentralObjectXMLWriter::IndentAt(Array<unsigned char>& output, const XMLArgs& args,
                                       std::int32_t level) const {
    if (args.newLine) {
        EncodeAndAppendToBuffer(args.newLineText.c_str(), output);
    }
    for (std::int32_t i = 0; args.indent && i < level; ++i) {
        EncodeAndAppendToBuffer(args.indentText.c_str(), output);
    }
}

void CCentralObjectXMLWriter::Indent(WideString& text, const XMLArgs& args) const {
    guarded(kClass, u"Indent", [&] { IndentAt(text, args, args.level); });
}

void CCentralObjectXMLWriter::Indent(Array<unsigned char>& output, const XMLArgs& args) const {
    guarded(kClass, u"Indent", [&] { IndentAt(output, args, args.level); });
}

void CCentralObjectXMLWriter::CleanValString(WideString& text) const {
    guarded(kClass, u"CleanValString", [&] { util::XMLEncode(text); });
}

void CCentralObjectXMLWriter::EncodeAndAppendToBuffer(const char16_t* text, Array<unsigned char>& output) const {
    if (text == nullptr) {
        return;
    }
    guarded(kClass, u"EncodeAndAppendToBuffer", [&] {
        unsigned char buffer[256];
        std::size_t waiting = 0;
        for (std::size_t i = 0; text[i] != 0;) {
            std::uint32_t c = text[i++];
            if (isHighSurrogate(static_cast<char16_t>(c))) {
                if (isLowSurrogate(text[i])) {
                    c = 0x10000u + ((c - 0xD800u) << 10) + (static_cast<std::uint32_t>(text[i++]) - 0xDC00u);
                } else {
                    c = u'?';
                }
            } else if (isLowSurrogate(static_cast<char16_t>(c)) || c == 0xFFFE || c == 0xFFFF) {
                c = u'?';
            } else if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) {
                c = u' ';
            }
            waiting += putUtf8(c, buffer + waiting);
            if (waiting >= kFlushAt) {
                output.append(buffer, static_cast<std::uint32_t>(waiting));
                waiting = 0;
            }
        }
        if (waiting > 0) {
            output.append(buffer, static_cast<std::uint32_t>(waiting));
        }
    });
}

// ---- Objects

void CCentralObjectXMLWriter::DelegateWriteObjectXML(const Object* object, Array<unsigned char>& output,
                                                     XMLArgs& args) const {
    guarded(kClass, u"DelegateWriteObjectXML", [&] {
        if (object == nullptr) {
            throw Exception(u"%ls", u"Cannot dereference a NULL pointer");
        }
        if (m_maxLevels >= 0 && args.level > m_maxLevels && !object->isA(iPropertyCollection::Tag())) {
            return;
        }
        if (!m_baseSchemaOnly && m_chemWriter != nullptr && m_chemWriter->CanWriteObjectXML(object)) {
            m_chemWriter->WriteObjectXML(this, object, output, args);
        } else if (CanWriteObjectXML(object)) {
            WriteObjectXML(this, object, output, args);
        } else {
            const char* tag = object->getClassTag().getName();
            throw Exception("CCentralObjectXMLWriter::delegateWriteObjectXML,\tunknown\tkestrel::Object %s.",
                            tag != nullptr ? tag : "");
        }
    });
}

bool CCentralObjectXMLWriter::CanWriteObjectXML(const Object* object) const {
    return object != nullptr && (object->isA(iDataRecord::Tag()) || object->isA(iNode::Tag()) ||
                                 object->isA(iPropertyCollection::Tag()));
}

void CCentralObjectXMLWriter::WriteObjectXML(const iCentralXMLWriter*, const Object* object,
                                             Array<unsigned char>& output, XMLArgs& args) const {
    guarded(kClass, u"WriteObjectXML", [&] {
        if (object == nullptr) {
            return;
        }
        // The record's accessors are not const; writing changes nothing in it.
        if (auto* record = static_cast<iDataRecord*>(object->findAs(iDataRecord::Tag()))) {
            ProcessCDataRecord(record, output, args);
        } else if (const auto* node = part<iNode>(*object)) {
            ProcessiNode(node, !object->isA(iDataTree::Tag()), output, args);
        } else if (const auto* collection = part<iPropertyCollection>(*object)) {
            ProcessiPropertyCollection(collection, u"b:properties", output, args, args.level);
        }
    });
}

namespace {

// One level deeper for the nested objects of an element, and back, also on failure.
class LevelStep {
public:
    explicit LevelStep(XMLArgs& args) : m_args(args) { ++m_args.level; }
    LevelStep(const LevelStep&) = delete;
    LevelStep& operator=(const LevelStep&) = delete;
    ~LevelStep() { --m_args.level; }

private:
    XMLArgs& m_args;
};

}  // namespace

void CCentralObjectXMLWriter::ProcessCDataRecord(iDataRecord* record, Array<unsigned char>& output,
                                                 XMLArgs& args) const {
    guarded(kClass, u"ProcessCDataRecord", [&] {
        IndentAt(output, args, args.level);
        Object* data = record->getDataCount() != 0 ? record->getData() : nullptr;
        if (data == nullptr) {
            EncodeAndAppendToBuffer(u"<b:data/>", output);
            return;
        }
        EncodeAndAppendToBuffer(u"<b:data>", output);
        {
            LevelStep step(args);
            DelegateWriteObjectXML(data, output, args);
        }
        IndentAt(output, args, args.level);
        EncodeAndAppendToBuffer(u"</b:data>", output);
    });
}

void CCentralObjectXMLWriter::ProcessiNode(const iNode* node, bool withProperties, Array<unsigned char>& output,
                                           XMLArgs& args) const {
    guarded(kClass, u"ProcessiNode", [&] {
        WideString text;
        IndentAt(text, args, args.level);
        WideString name(node->getName() != nullptr ? node->getName() : u"");
        util::XMLEncode(name);
        text += u"<b:node";
        appendAttribute(text, u"elementname", name);
        const iMetaData* info = node->findInfo();
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        if (metadata != nullptr && info->getMetaDataFlags().isSet(kAttributeFlag)) {
            appendAttribute(text, u"infra", WideString(u"true"));
        }
        const iPropertyCollection* properties =
            withProperties && node->hasProperties() ? node->getProperties() : nullptr;
        const bool hasProperties = properties != nullptr && properties->getSize() != 0;
        const bool hasMetadata = metadata != nullptr && metadata->getSize() != 0;
        if (!node->hasChildren() && !hasProperties && !hasMetadata) {
            text += u"/>";
            EncodeAndAppendToBuffer(text.c_str(), output);
            return;
        }
        text += u'>';
        EncodeAndAppendToBuffer(text.c_str(), output);
        {
            LevelStep step(args);
            ProcessiPropertyCollection(metadata, u"b:metadata", output, args, args.level);
            ProcessiPropertyCollection(properties, u"b:properties", output, args, args.level);
            for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
                DelegateWriteObjectXML(node->getChildAt(i), output, args);
            }
        }
        IndentAt(output, args, args.level);
        EncodeAndAppendToBuffer(u"</b:node>", output);
    });
}

void CCentralObjectXMLWriter::ProcessiPropertyCollection(const iPropertyCollection* collection,
                                                         const char16_t* element, Array<unsigned char>& output,
                                                         const XMLArgs& args, std::int32_t level) const {
    guarded(kClass, u"ProcessiPropertyCollection", [&] {
        // Properties that are not written still count: such a collection is an empty element.
        if (collection == nullptr || collection->getSize() == 0) {
            return;
        }
        WideString tag(u"<");
        tag += element;
        tag += u'>';
        IndentAt(output, args, level);
        EncodeAndAppendToBuffer(tag.c_str(), output);
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            ProcessiProperty(collection->get(i), output, args, level + 1);
        }
        tag = u"</";
        tag += element;
        tag += u'>';
        IndentAt(output, args, level);
        EncodeAndAppendToBuffer(tag.c_str(), output);
    });
}

void CCentralObjectXMLWriter::ProcessiProperty(const iProperty* property, Array<unsigned char>& output,
                                               const XMLArgs& args, std::int32_t level) const {
    guarded(kClass, u"ProcessiProperty", [&] {
        const iMetaData* info = property->findInfo();
        const std::uint32_t flags = info != nullptr ? info->getMetaDataFlags().getWord() : 0;
        if ((flags & kNotWrittenFlag) != 0) {
            return;
        }
        WideString text;
        IndentAt(text, args, level);
        WideString name(property->getName() != nullptr ? property->getName() : u"");
        util::XMLEncode(name);
        text += u"<b:property";
        appendAttribute(text, u"name", name);
        // "xmlflag" can be written once only: the attribute form wins over the text form.
        if ((flags & kAttributeFlag) != 0) {
            appendAttribute(text, u"xmlflag", WideString(u"attribute"));
        } else if ((flags & kTextFlag) != 0) {
            appendAttribute(text, u"xmlflag", WideString(u"text"));
        }
        if ((flags & kReadOnlyFlag) != 0) {
            appendAttribute(text, u"readonly", WideString(u"true"));
        }
        const bool encrypt = (flags & kEncryptedFlag) != 0;
        if (encrypt) {
            appendAttribute(text, u"encrypt", WideString(u"bf_1"));
        }
        const Value& value = property->getRawValue();
        WideString content;
        ProcessValue(value, content, args, level + 1, encrypt);
        WideString type;
        typeNameOf(value, type);
        appendAttribute(text, u"xsi:type", type);
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        const bool hasMetadata = metadata != nullptr && metadata->getSize() != 0;
        if (content.getLength() == 0 && !hasMetadata) {
            text += u"/>";
            EncodeAndAppendToBuffer(text.c_str(), output);
            return;
        }
        text += u'>';
        EncodeAndAppendToBuffer(text.c_str(), output);
        if (hasMetadata) {
            ProcessiPropertyCollection(metadata, u"b:metadata", output, args, level + 1);
        }
        EncodeAndAppendToBuffer(content.c_str(), output);
        IndentAt(output, args, level);
        EncodeAndAppendToBuffer(u"</b:property>", output);
    });
}

// ---- Values

void CCentralObjectXMLWriter::ProcessValue(const Value& value, WideString& text, const XMLArgs& args,
                                           std::int32_t level, bool encrypt) const {
    guarded(kClass, u"ProcessValue", [&] {
        if (const auto* array = part<ValueArrayValue>(value)) {
            ProcessValueArrayValue(*array, text, args, level, false);
        } else if (const auto* cells = part<NDimensionalValueArrayValue>(value)) {
            ProcessNDimensionalValueArrayValue(*cells, text, args, level, false);
        } else if (const auto* table = part<HashTableValue>(value); table != nullptr && !m_hashAsArray) {
            ProcessHashTableValue(*table, text, args, level);
        } else if (const auto* list = part<ArrayValue>(value); list != nullptr && !list->hasXMLText()) {
            ProcessArrayValueTemplate(*list, text, args, level);
        } else {
            ProcessValueTemplate(value, text, args, level, false, encrypt);
        }
    });
}

namespace {

bool holdsPathSeparator(const WideString& text) {
    for (const char16_t* unit = text.c_str(); unit != nullptr && *unit != 0; ++unit) {
        if (*unit == u'/' || *unit == u'\\') {
            return true;
        }
    }
    return false;
}

}  // namespace

void CCentralObjectXMLWriter::ProcessValueTemplate(const Value& value, WideString& text, const XMLArgs& args,
                                                   std::int32_t level, bool forceType, bool encrypt) const {
    guarded(kClass, u"ProcessValueTemplate", [&] {
        WideString xmlText;
        WideString xsdType;
        if (m_limitByteValues) {
            if (const auto* bytes = part<ByteArrayValue>(value)) {
                if (bytes->getAbridgedXMLText(xmlText, xsdType)) {
                    ProcessValueString(xmlText, xsdType, text, args, level, encrypt);
                }
                return;
            }
            const auto* string = part<StringValue>(value);
            if (string != nullptr && string->getString().getLength() > kStringLimit) {
                StringValue shortened;
                shortened.getString().append(string->getString().c_str(), kStringLimit);
                shortened.getString() += u"... (";
                shortened.getString() += string->getString().getLength();
                shortened.getString() += u" characters)";
                shortened.getXMLText(xmlText, xsdType);
                ProcessValueString(xmlText, xsdType, text, args, level, encrypt);
                return;
            }
        }
        if (const auto* cells = part<NDimensionalValueArrayValue>(value)) {
            ProcessNDimensionalValueArrayValue(*cells, text, args, level, forceType);
            return;
        }
        if (const auto* array = part<ValueArrayValue>(value)) {
            ProcessValueArrayValue(*array, text, args, level, forceType);
            return;
        }
        const auto* path = part<StringValue>(value);
        if (args.sanitizeFilePaths && path != nullptr && holdsPathSeparator(path->getString())) {
            StringValue cleaned;
            cleaned.getString() = path->getString();
            zqSanitizePath::CleanTextString(cleaned.getString(), args.filePathSanitization.c_str(), nullptr);
            cleaned.getXMLText(xmlText, xsdType);
            ProcessValueString(xmlText, xsdType, text, args, level, encrypt);
            return;
        }
        const bool hasText = value.getXMLText(xmlText, xsdType);
        if (!hasText && !forceType) {
            return;
        }
        if (xsdType.getLength() == 0 && forceType) {
            typeNameOf(value, xsdType);
        }
        ProcessValueString(xmlText, xsdType, text, args, level, encrypt);
    });
}

// One "b:val" with the text (encrypted as a password text when asked) and, when given, its type.
void CCentralObjectXMLWriter::ProcessValueString(const WideString& xmlText, const WideString& type,
                                                 WideString& text, const XMLArgs& args, std::int32_t level,
                                                 bool encrypt) const {
    IndentAt(text, args, level);
    text += u"<b:val";
    if (type.getLength() != 0) {
        appendAttribute(text, u"xsi:type", type);
    }
    text += u'>';
    if (encrypt) {
        // The escaped text is what is encrypted; the reader undoes the escaping after decrypting.
        WideString passwordText;
        CAuthUtils::EncryptPassword(xmlText.c_str(), passwordText, nullptr);
        text += passwordText;
    } else {
        appendKeepingCarriageReturns(text, xmlText);
    }
    text += u"</b:val>";
}

void CCentralObjectXMLWriter::ProcessArrayValueTemplate(const ArrayValue& array, WideString& text,
                                                        const XMLArgs& args, std::int32_t level) const {
    guarded(kClass, u"ProcessArrayValueTemplate", [&] {
        WideString itemText;
        WideString itemType;
        for (std::uint32_t i = 0; i < array.getSize(); ++i) {
            array.getIthXMLText(i, itemText, itemType);
            ProcessValueString(itemText, itemType, text, args, level, false);
        }
    });
}

void CCentralObjectXMLWriter::ProcessItem(const Value& item, const char* firstTag, WideString& text,
                                          const XMLArgs& args, std::int32_t level) const {
    const char* tag = item.getClassTag().getName();
    const bool needsType = item.isA(NullValue::Tag()) || tag == nullptr || firstTag == nullptr ||
                           std::strcmp(tag, firstTag) != 0;
    const auto* list = part<ArrayValue>(item);
    if (item.isA(ValueArrayValue::Tag()) || list == nullptr || list->hasXMLText()) {
        ProcessValueTemplate(item, text, args, level, needsType, false);
        return;
    }
    IndentAt(text, args, level);
    text += u"<b:val";
    if (needsType) {
        WideString type;
        typeNameOf(item, type);
        appendAttribute(text, u"xsi:type", type);
    }
    text += u'>';
    ProcessArrayValueTemplate(*list, text, args, level + 1);
    IndentAt(text, args, level);
    text += u"</b:val>";
}

void CCentralObjectXMLWriter::ProcessValueArrayValue(const ValueArrayValue& array, WideString& text,
                                                     const XMLArgs& args, std::int32_t level,
                                                     bool forceType) const {
    guarded(kClass, u"ProcessValueArrayValue", [&] {
        if (array.getSize() == 0) {
            return;
        }
        const Value& first = array.getIthValue(0);
        WideString defaultType;
        typeNameOf(first, defaultType);
        IndentAt(text, args, level);
        text += u"<b:val";
        if (forceType) {
            appendAttribute(text, u"xsi:type", WideString(u"b:valuearrayvalue"));
        }
        appendAttribute(text, u"deftype", defaultType);
        text += u'>';
        for (std::uint32_t i = 0; i < array.getSize(); ++i) {
            ProcessItem(array.getIthValue(i), first.getClassTag().getName(), text, args, level + 1);
        }
        IndentAt(text, args, level);
        text += u"</b:val>";
    });
}

void CCentralObjectXMLWriter::ProcessNDimensionalValueArrayValue(const NDimensionalValueArrayValue& array,
                                                                 WideString& text, const XMLArgs& args,
                                                                 std::int32_t level, bool forceType) const {
    guarded(kClass, u"ProcessNDimensionalValueArrayValue", [&] {
        if (array.getSize() == 0) {
            return;
        }
        const bool doubles = array.GetArrayElementType() == NDimensionalValueArrayValue::DoubleType;
        const Value* first = doubles ? nullptr : array.findValueAtFromOffset(0);
        const char* firstTag = doubles ? DoubleValue::Tag().getName()
                                       : (first != nullptr ? first->getClassTag().getName() : nullptr);
        WideString defaultType;
        typeNameOf(firstTag, defaultType);
        WideString dimensions;
        array.getDimensionString(dimensions);
        IndentAt(text, args, level);
        text += u"<b:val";
        if (forceType) {
            appendAttribute(text, u"xsi:type", WideString(u"b:ndimensionalvaluearrayvalue"));
        }
        if (doubles) {
            appendAttribute(text, u"invarianttype", WideString(u"true"));
        }
        appendAttribute(text, u"deftype", defaultType);
        appendAttribute(text, u"dim", dimensions);
        text += u'>';
        for (std::uint32_t offset = 0; offset < array.getSize(); ++offset) {
            if (doubles) {
                const DoubleValue item(array.getDoubleAtFromOffset(offset));
                ProcessItem(item, firstTag, text, args, level + 1);
                continue;
            }
            const Value* item = array.findValueAtFromOffset(offset);
            if (item == nullptr) {
                throw Exception(u"NDimensionalValueArrayValue has no item at offset %d", static_cast<int>(offset));
            }
            ProcessItem(*item, firstTag, text, args, level + 1);
        }
        IndentAt(text, args, level);
        text += u"</b:val>";
    });
}

void CCentralObjectXMLWriter::AddHashTableValueAttr(WideString& text, const char16_t* name, bool on) const {
    text += name;
    text += u"=\"";
    text += on ? u"true" : u"false";
    text += u'"';
}

void CCentralObjectXMLWriter::ProcessHashTableValue(const HashTableValue& table, WideString& text,
                                                    const XMLArgs& args, std::int32_t level) const {
    guarded(kClass, u"ProcessHashTableValue", [&] {
        if (table.getSize() == 0) {
            return;
        }
        IndentAt(text, args, level);
        text += u"<b:entries ";
        AddHashTableValueAttr(text, u"keystostring", table.getConvertKeysToStrings());
        text += u' ';
        AddHashTableValueAttr(text, u"casesensitive", table.getCaseSensitive());
        text += u'>';
        WideString type;
        for (std::uint32_t i = 0; i < table.getSize(); ++i) {
            IndentAt(text, args, level + 1);
            text += u"<b:entry>";
            const Value* parts[] = {table.getIthKey(i), table.getIthItem(i)};
            const char16_t* names[] = {u"b:key", u"b:item"};
            for (int k = 0; k < 2; ++k) {
                IndentAt(text, args, level + 2);
                text += u'<';
                text += names[k];
                typeNameOf(*parts[k], type);
                appendAttribute(text, u"xsi:type", type);
                text += u'>';
                ProcessValue(*parts[k], text, args, level + 3, false);
                IndentAt(text, args, level + 2);
                text += u"</";
                text += names[k];
                text += u'>';
            }
            IndentAt(text, args, level + 1);
            text += u"</b:entry>";
        }
        IndentAt(text, args, level);
        text += u"</b:entries>";
    });
}

}  // namespace kestrel
