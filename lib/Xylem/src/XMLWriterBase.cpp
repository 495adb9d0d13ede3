// kestrel::CXMLWriterBase: node trees written as XML through the writer entry object.
#include "Xylem/XMLWriterBase.h"
#include "XylemCommon.h"

#include "Xylem/XmlVocabulary.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/CText.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashCode.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"
#include "zqcore/File.h"

namespace kestrel {

namespace {

using kestrel::xylem_common::kValueClassPrefix;

constexpr const char16_t* kClass = u"CXMLWriterBase";
constexpr const char16_t* kTextContent = u"text-content";
constexpr const char16_t* kCDataContent = u"cdata-content";
constexpr const char16_t* kSchemaInstanceUri = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr const char16_t* kSchemaUri = u"http://www.w3.org/2001/XMLSchema";
constexpr const char16_t* kDefaultDateFormat = u"%a %b %e %T %Y";
constexpr const char16_t* kMillisecondDateFormat = u"%a %b %e %H:%M:%S.%s %Y";

struct XSType {
    const ClassTagDecl& (*tag)();
    const char16_t* type;
};

const XSType kXSTypes[] = {
    {&StringValue::Tag, u"xs:string"},     {&DoubleValue::Tag, u"xs:double"},
    {&IntegerValue::Tag, u"xs:integer"},   {&BooleanValue::Tag, u"xs:boolean"},
    {&DateTimeValue::Tag, u"xs:dateTime"}, {&ByteArrayValue::Tag, u"xs:base64Binary"},
};

bool sameText(const char16_t* a, const char16_t* b) { return a != nullptr && b != nullptr && compare(a, b); }

bool equalsNoCaseName(const WideString& chosen, const char16_t* name) {
    return chosen.getLength() != 0 && name != nullptr && textEqualsNoCase(chosen.c_str(), name);
}

void toLowerAZ(WideString& text) {
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        const char16_t unit = text.c_str()[i];
        if (unit >= u'A' && unit <= u'Z') {
            text.getBuffer()[i] = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
}

const ByteArrayValue* asBytes(const Value& value) {
    return static_cast<const ByteArrayValue*>(value.findAs(ByteArrayValue::Tag()));
}

const ArrayValue* asArray(const Value& value) {
    return static_cast<const ArrayValue*>(value.findAs(ArrayValue::Tag()));
}

WideString base64Of(const ByteArrayValue& bytes) {
    WideString text;
    util::Base64::Encode(bytes.getArray(), text);
    return text;
}

// Each property of the metadata as an attribute with its text.
void writeMetadataAttributes(CXMLWriterFunctions& writer, const iMetaData* info) {
    const iPropertyCollection* entries = info == nullptr ? nullptr : info->findMetaData();
    for (std::uint32_t i = 0; entries != nullptr && i < entries->getSize(); ++i) {
        const iProperty* entry = entries->get(i);
        WideString text;
        entry->getValue().getString(text);
        writer.WriteAttribute(entry->getName(), text.c_str() != nullptr ? text.c_str() : u"");
    }
}

}  // namespace

CXMLWriterBase::CXMLWriterBase(const CXMLWriterBase&) {}

CXMLWriterBase::~CXMLWriterBase() = default;

bool CXMLWriterBase::ClassTagHasXSType(const ClassTag& tag, WideString& type) {
    return guarded(kClass, u"ClassTagHasXSType", [&] {
        for (const XSType& entry : kXSTypes) {
            if (tag == entry.tag()) {
                type = entry.type;
                return true;
            }
        }
        return false;
    });
}

bool CXMLWriterBase::XSTypeHasClassTag(const char16_t* type, ClassTag& tag) {
    return guarded(kClass, u"XSTypeHasClassTag", [&] {
        tag = NullValue::Tag();
        for (const XSType& entry : kXSTypes) {
            if (sameText(type, entry.type)) {
                tag = entry.tag();
                return true;
            }
        }
        return false;
    });
}

// ---- Documents

void CXMLWriterBase::StartDocument(zqFile& file) {
    guarded(kClass, u"StartDocument", [&] {
        m_topLevelCount = 0;
        m_documentElement = false;
        if (!file.IsOpen()) {
            throw Exception(u"%ls", u"Cannot start writing XML to a closed file");
        }
        m_writer.StartFile(file, nullptr, false);
        if (!HasDocumentElementName()) {
            return;
        }
        m_documentElement = true;
        m_writer.StartEmptyElement(m_documentElementName.c_str());
        if (!m_includeNamespaces) {
            return;
        }
        if (m_writePropertyType || m_writeXMLPropertyType) {
            m_writer.WriteAttribute(u"xmlns:xsi", kSchemaInstanceUri);
        }
        if (m_writeXMLPropertyType) {
            m_writer.WriteAttribute(u"xmlns:xs", kSchemaUri);
        }
        if (m_writePropertyType) {
            m_writer.WriteAttribute(u"xmlns:vlt", ZQVLTNAMESPACEURI);
        }
    });
}

void CXMLWriterBase::EndDocument(zqFile& file) {
    guarded(kClass, u"EndDocument", [&] {
        if (!file.IsOpen()) {
            throw Exception(u"%ls", u"Cannot end writing XML to a closed file");
        }
        if (HasDocumentElementName()) {
            m_writer.EndElement(m_documentElementName.c_str());
        }
        m_writer.StopFile(file, false);
    });
}

void CXMLWriterBase::AddTopLevelElement() {
    ++m_topLevelCount;
    if (!m_documentElement && m_topLevelCount > 1) {
        throw Exception(u"%ls", u"Must specify document element name if writing multiple data records to a single "
                               u"document");
    }
}

void CXMLWriterBase::GetRootPath(iDataRecord*, WideString& path) { path = m_rootPath; }

const iNode* CXMLWriterBase::GetParentNode(iDataRecord* record) {
    return guarded(kClass, u"GetParentNode", [&]() -> const iNode* {
        if (record == nullptr) {
            throwNullDereference();
        }
        const iNode* node = record->getRootNode();
        WideString path;
        GetRootPath(record, path);
        if (path.getLength() == 0) {
            return node;
        }
        StringArrayValue segments;
        segments.fillFromSingleQuotedString(path, u'/', true);
        for (std::uint32_t i = 0; i < segments.getSize(); ++i) {
            WideString segment;
            segments.getIthString(i, segment);
            const iNode* found = nullptr;
            for (std::uint32_t c = 0; node != nullptr && c < node->getNumberOfChildren() && found == nullptr; ++c) {
                const char16_t* name = node->getChildAt(c)->getName();
                if (compare(name != nullptr ? name : u"", segment.c_str() != nullptr ? segment.c_str() : u"")) {
                    found = node->getChildAt(c);
                }
            }
            if (found == nullptr) {
                throw Exception(u"Could not find node %ls", segment.c_str());
            }
            node = found;
        }
        return node;
    });
}

void CXMLWriterBase::Clear() {
    m_rootPath = u"";
    m_documentElementName = u"";
    m_nodeElementName = u"";
    m_propertyElementName = u"";
    m_arrayValueElementName = u"";
    m_allLowercase = false;
    m_terseEndElement = false;
    m_propertiesAreLeafElements = false;
    m_writePropertyType = false;
    m_writeXMLPropertyType = false;
    m_includeNamespaces = false;
    m_writeEmptyAttributes = false;
    m_topLevelCount = 0;
    m_documentElement = true;
    m_writer.SetElementEncoding(CXMLWriterFunctions::EncodeNone);
}

// ---- Nodes

void CXMLWriterBase::ProcessNode(const iNode* node) {
    guarded(kClass, u"ProcessNode", [&] {
        if (node == nullptr) {
            throwNullDereference();
        }
        DoProcessNode(node, m_writer);
    });
}

bool CXMLWriterBase::elementNameFor(CXMLWriterFunctions& writer, const WideString& chosen, const char16_t* own,
                                    WideString& name) {
    bool nameAttribute = true;
    if (chosen.getLength() != 0) {
        name = chosen;
    } else {
        nameAttribute = writer.EncodeElementName(own, name);
    }
    if (m_allLowercase) {
        toLowerAZ(name);
    }
    return nameAttribute;
}

bool CXMLWriterBase::writeSpecialNode(const iNode* node, CXMLWriterFunctions& writer) {
    const char16_t* name = node->getName();
    void (CXMLWriterBase::*write)(CXMLWriterFunctions&, const Array<WideString>&) = nullptr;
    if (equalsNoCaseName(m_textContentElementName, name)) {
        write = &CXMLWriterBase::WriteChildText;
    } else if (equalsNoCaseName(m_cdataContentElementName, name)) {
        write = &CXMLWriterBase::WriteChildCData;
    } else if (equalsNoCaseName(m_commentElementName, name)) {
        write = &CXMLWriterBase::WriteChildComment;
    } else {
        return false;
    }
    node->getValue().assignTo(m_valueScratch);
    Array<WideString> lines;
    m_valueScratch.getArray(lines);
    (this->*write)(writer, lines);
    return true;
}

void CXMLWriterBase::DoProcessNode(const iNode* node, CXMLWriterFunctions& writer) {
    guarded(kClass, u"DoProcessNode", [&] {
        if (writeSpecialNode(node, writer)) {
            return;
        }
        WideString element;
        const bool nameAttribute = elementNameFor(writer, m_nodeElementName, node->getName(), element);
        writer.StartEmptyElement(element.c_str());
        if (nameAttribute) {
            writer.WriteAttribute(u"name", node->getName());
        }
        if (m_propertiesAreLeafElements) {
            writePropertiesAsElements(node, writer);
        } else {
            writePropertiesAsAttributes(node, writer);
        }
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            ProcessNode(node->getChildAt(i));
        }
        writer.EndElement(m_terseEndElement ? nullptr : element.c_str());
    });
}

void CXMLWriterBase::writePropertiesAsAttributes(const iNode* node, CXMLWriterFunctions& writer) {
    const iPropertyCollection* properties = node->hasProperties() ? node->getProperties() : nullptr;
    bool hasContent = false;
    bool cdata = false;
    WideString content;
    WideString contentType;
    for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
        const iProperty* property = properties->get(i);
        WideString text;
        WideString type;
        GetPropertyXMLText(property->getValue(), text, type);
        if (sameText(property->getName(), kTextContent) || sameText(property->getName(), kCDataContent)) {
            hasContent = true;
            cdata = sameText(property->getName(), kCDataContent);
            content = text;
            contentType = type;
        } else if (text.getLength() != 0 || m_writeEmptyAttributes) {
            writer.WriteAttribute(property->getName(), text.c_str() != nullptr ? text.c_str() : u"");
        }
    }
    if (!hasContent) {
        return;
    }
    if (contentType.getLength() != 0) {
        writer.WriteAttribute(u"xsi:type", contentType.c_str());
    }
    if (cdata) {
        writer.CDataSection(content.c_str());
    } else {
        writer.Characters(content.c_str(), true);
    }
    if (node->hasChildren()) {
        writer.Characters(u"\n", false);
    }
}

void CXMLWriterBase::writePropertiesAsElements(const iNode* node, CXMLWriterFunctions& writer) {
    writeMetadataAttributes(writer, node->findInfo());
    const iPropertyCollection* properties = node->hasProperties() ? node->getProperties() : nullptr;
    for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
        const iProperty* property = properties->get(i);
        if (sameText(property->getName(), kTextContent) || sameText(property->getName(), kCDataContent)) {
            continue;
        }
        const Value& value = property->getValue();
        const ArrayValue* array = asArray(value);
        if (m_unwindArrays && array != nullptr && asBytes(value) == nullptr && array->getSize() > 1) {
            for (std::uint32_t e = 0; e < array->getSize(); ++e) {
                WriteProperty(writer, property, static_cast<int>(e));
            }
        } else {
            WriteProperty(writer, property, -1);
        }
    }
    for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
        const iProperty* property = properties->get(i);
        const bool text = sameText(property->getName(), kTextContent);
        if (!text && !sameText(property->getName(), kCDataContent)) {
            continue;
        }
        WideString content;
        property->getValue().getString(content);
        if (text) {
            writer.Characters(content.c_str(), true);
        } else {
            writer.CDataSection(content.c_str());
        }
        if (node->hasChildren()) {
            writer.Characters(u"\n", false);
        }
    }
}

// ---- Properties

void CXMLWriterBase::WriteProperty(CXMLWriterFunctions& writer, const iProperty* property, int index) {
    guarded(kClass, u"WriteProperty", [&] {
        ObjPtr<Value> element;
        const Value* value = &property->getValue();
        if (index >= 0) {
            asArray(*value)->getIthValue(static_cast<std::uint32_t>(index), element);
            value = element.get();
        }
        WideString name;
        const bool nameAttribute = elementNameFor(writer, m_propertyElementName, property->getName(), name);
        writer.StartEmptyElement(name.c_str());
        if (nameAttribute) {
            writer.WriteAttribute(u"name", property->getName());
        }
        writeTypeAttribute(writer, *value);
        if (index <= 0) {
            writeMetadataAttributes(writer, property->findInfo());
        }
        writePropertyContent(writer, property, *value);
        writer.EndElement(name.c_str());
    });
}

void CXMLWriterBase::writeTypeAttribute(CXMLWriterFunctions& writer, const Value& value) {
    WideString type;
    if (m_writeXMLPropertyType && ClassTagHasXSType(value.getClassTag(), type)) {
        writer.WriteAttribute(u"xsi:type", type.c_str());
        return;
    }
    if (!m_writePropertyType) {
        return;
    }
    WideString tag;
    tag.assign(value.getClassTag().getName(), WideString::npos);
    const std::uint32_t prefix = textLength(kValueClassPrefix);
    if (tag.getLength() >= prefix && compareNoCase(tag.c_str(), kValueClassPrefix, prefix)) {
        tag.remove(0, prefix);
    }
    WideString text(m_includeNamespaces ? u"vlt:" : u"");
    text += tag;
    writer.WriteAttribute(u"xsi:type", text.c_str());
}

void CXMLWriterBase::writePropertyContent(CXMLWriterFunctions& writer, const iProperty* property,
                                          const Value& value) {
    const ArrayValue* whole = asArray(property->getValue());
    if (m_arrayValueElementName.getLength() != 0 && whole != nullptr) {
        for (std::uint32_t i = 0; i < whole->getSize(); ++i) {
            WideString text;
            whole->getIthString(i, text);
            util::XMLEncode(text);
            writer.StartEmptyElement(m_arrayValueElementName.c_str());
            writer.Characters(text.c_str(), false);
            writer.EndElement(m_arrayValueElementName.c_str());
        }
        return;
    }
    WideString text;
    if (const ByteArrayValue* bytes = asBytes(value)) {
        text = base64Of(*bytes);
    } else if (value.getSize() != 0) {
        value.getString(text);
        util::XMLEncode(text);
    }
    writer.Characters(text.c_str(), false);
}

void CXMLWriterBase::GetPropertyXMLText(const Value& value, WideString& text, WideString& type) {
    guarded(kClass, u"GetPropertyXMLText", [&] {
        type = u"";
        text = u"";
        if (const ByteArrayValue* bytes = asBytes(value)) {
            text = base64Of(*bytes);
            type = u"b:bytearrayvalue";
            return;
        }
        const auto* date = static_cast<const DateTimeValue*>(value.findAs(DateTimeValue::Tag()));
        if (date == nullptr) {
            value.findString(text);
            return;
        }
        const WideString& format = date->getDateTimeFormat();
        const bool defaultFormat = format.getLength() == 0 || compare(format.c_str(), kDefaultDateFormat);
        if (date->getMilliseconds() > 0 && defaultFormat) {
            // The default form has no milliseconds: they are written, and the value keeps the default.
            auto* editable = const_cast<DateTimeValue*>(date);
            editable->setDateTimeFormat(kMillisecondDateFormat);
            editable->getString(text);
            editable->setDateTimeFormat(kDefaultDateFormat);
            return;
        }
        date->getString(text);
    });
}

// ---- Content of the current element

void CXMLWriterBase::WriteChildText(CXMLWriterFunctions& writer, const Array<WideString>& lines) {
    guarded(kClass, u"WriteChildText", [&] {
        for (std::uint32_t i = 0; i < lines.getSize(); ++i) {
            if (i != 0) {
                writer.Characters(u"\n", true);
            }
            writer.Characters(lines[i].c_str(), true);
        }
    });
}

void CXMLWriterBase::WriteChildCData(CXMLWriterFunctions& writer, const Array<WideString>& lines) {
    guarded(kClass, u"WriteChildCData", [&] {
        if (lines.getSize() == 1) {
            writer.CDataSection(lines[0].c_str());
        } else if (lines.getSize() > 1) {
            writer.CDataSection(util::multipleStringsToSingleString(lines, u"\n").c_str());
        }
    });
}

void CXMLWriterBase::WriteChildComment(CXMLWriterFunctions& writer, const Array<WideString>& lines) {
    guarded(kClass, u"WriteChildComment", [&] {
        writer.Characters(u"<!--", false);
        for (std::uint32_t i = 0; i < lines.getSize(); ++i) {
            if (i != 0) {
                writer.Characters(u"\n", false);
            }
            writer.Characters(lines[i].c_str(), true);
        }
        writer.Characters(u"-->", false);
    });
}

void CXMLWriterBase::StartElement(const char16_t* name, const Array<WideString>& names,
                                  const Array<WideString>& values) {
    guarded(kClass, u"StartElement", [&] { m_writer.StartElement(name, names, values); });
}

void CXMLWriterBase::WriteAttribute(const char16_t* name, const char16_t* value) {
    guarded(kClass, u"WriteAttribute", [&] { m_writer.WriteAttribute(name, value); });
}

}  // namespace kestrel
