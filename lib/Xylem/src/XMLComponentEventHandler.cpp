// Reading "vlt:component" elements: the component, its arguments and their metadata.
#include "Xylem/XMLComponentEventHandler.h"
#include "XylemCommon.h"

#include "XmlNameConstant.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLContext.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Constants.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqcore/ExpressionFix.h"
#include "zqcore/MemoryByteStream.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLComponentEventHandler, "Veltrane.CXMLComponentEventHandler", CXMLEventHandler)
KESTREL_DEFINE_CLASS(CXMLComponentEventHandler::ArgHandler, "Veltrane.CXMLComponentEventHandler::ArgHandler",
                     CXMLEventHandler)
KESTREL_DEFINE_CLASS(CXMLComponentEventHandler::MetaDataHandler,
                     "Veltrane.CXMLComponentEventHandler::MetaDataHandler", CXMLEventHandler)

namespace {

using Xylem::XmlName;
using Xylem::XmlNameConstant;

constexpr const char16_t* kClass = u"CXMLComponentEventHandler";
constexpr const char16_t* kArgClass = u"CXMLComponentEventHandler::ArgHandler";
constexpr const char16_t* kMetaDataClass = u"CXMLComponentEventHandler::MetaDataHandler";

// The flags with which the provider reads a referenced component itself.
constexpr int kReferencedComponentFlags = 254;

// Bits of an argument's flags word.
using kestrel::xylem_common::kRequired;
using kestrel::xylem_common::kShown;
using kestrel::xylem_common::kMulti;
using kestrel::xylem_common::kHidden;
// The metadata flag of a hidden entry.
constexpr std::uint32_t kHiddenEntry = 0x80;

enum Visibility { kVisible = 0, kHiddenArgument = 1, kNeverShow = 2 };

// The names the handlers test, with their hashes computed once for the process.
XmlNameConstant argTag(ZQARGTAG), commentTag(ZQCOMMENTTAG), metadataTag(ZQMETADATATAG),
    metaPropListTag(ZQMETAPROPLISTTAG), valueTag(ZQVALUETAG), helpTag(ZQHELPTAG), memberTag(ZQMEMBERTAG),
    validationTag(ZQVALIDATIONTAG), enablingTag(ZQENABLINGTAG), legalValuesScriptTag(ZQLEGALVALUESSCRIPTTAG),
    legalValueTag(ZQLEGALVALUETAG);
XmlNameConstant nameAttr(ZQNAMEATTR), versionAttr(ZQVERSIONATTR), refAttr(ZQREFATTR), typeAttr(ZQTYPEATTR),
    encryptAttr(ZQENCRYPTIONATTR), requiredAttr(ZQREQUIREDATTR), visibilityAttr(ZQVISIBILITYATTR),
    multiAttr(ZQMULTIATTR), expandedAttr(ZQEXPANDEDATTR), enforcedAttr(ZQLEGALVALENFORCEDATTR),
    implBaseAttr(ZQIMPLBASE), userImplAttr(ZQUSERIMPL), visibleAttr(ZQVISIBLEATTR), selectedAttr(ZQSELECTEDATTR),
    hiddenAttr(ZQISHIDDENATTR);
XmlNameConstant trueWord(Xylem::kXmlTrueWord), falseWord(Xylem::kXmlFalseWord), xpassWord(ZQXPASS),
    blowfishWord(ZQBLOWFISH_1), urlStringWord(u"URLStringType"), hiddenWord(u"hidden"), neverShowWord(u"nevershow"),
    visibleWord(u"visible"), expressionWord(VLT_ExpressionType), expressionStringWord(u"ExpressionStringType");

// The text elements of an argument: a value, its help, a group member, a script or a legal value.
// Each is told apart once, at its start; its end is the end of the innermost one open.
enum TextKind : std::uint8_t {
    kValueText,
    kHelpText,
    kMemberText,
    kValidationText,
    kEnablingText,
    kLegalValuesScriptText,
    kLegalValueText,
};

// Whether an element inside an argument is one of its text elements, and which.
bool isTextTag(const XmlName& tag, std::uint8_t& kind) {
    if (valueTag.isName(tag)) {
        kind = kValueText;
    } else if (helpTag.isName(tag)) {
        kind = kHelpText;
    } else if (legalValueTag.isName(tag)) {
        kind = kLegalValueText;
    } else if (memberTag.isName(tag)) {
        kind = kMemberText;
    } else if (validationTag.isName(tag)) {
        kind = kValidationText;
    } else if (enablingTag.isName(tag)) {
        kind = kEnablingText;
    } else if (legalValuesScriptTag.isName(tag)) {
        kind = kLegalValuesScriptText;
    } else {
        return false;
    }
    return true;
}

// The scrambler of the older password form: byte i of the stored bytes is XORed with entry i mod 32.
constexpr unsigned char kOlderPasswordMask[32] = {
    0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x6B, 0xF4, 0x08, 0x3D, 0xA2, 0x77, 0xE9, 0x14, 0x5C, 0xB0, 0x63,
    0xD8, 0x27, 0x9E, 0x41, 0x0F, 0xC3, 0x6A, 0xB5, 0x72, 0x1E, 0xE4, 0x39, 0x8D, 0x50, 0xAF, 0x26,
};

// The clear text of an older, unencrypted password value.
WideString olderPasswordText(const WideString& stored) {
    Array<unsigned char> bytes;
    util::Base64::Decode(stored.c_str(), bytes);
    const std::uint32_t n = bytes.getSize();
    for (std::uint32_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ kOlderPasswordMask[i % 32]);
    }
    WideString clear;
    if (n < 3) {
        if (n > 0) {
            clear += static_cast<char16_t>(bytes[0]);
        }
    } else if (bytes[0] != 0 && bytes[1] == 0 && bytes[2] != 0) {
        for (std::uint32_t i = 0; i + 1 < n; i += 2) {
            clear += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        }
    } else {
        for (std::uint32_t i = 0; i < n; i += 4) {
            clear += static_cast<char16_t>(bytes[i]);
        }
    }
    return clear;
}

using kestrel::xylem_common::isEmpty;

// The text made empty as `= u""` makes it (with a buffer), keeping the buffer it has for the next
// argument's text; each field on its own, as a chain of assignments would copy one into the next.
void emptyKeepingBuffer(WideString& text) {
    if (text.isNull()) {
        text = u"";
    } else {
        text.setLength(0);
    }
}

// The class tag of a variable type name of the format.
ClassTag variableType(const WideString& typeName) { return CXMLPropListEventHandler::getVariableType(typeName.c_str()); }

}  // namespace

CXMLComponentEventHandler::MetaDataRecord::MetaDataRecord() : type(StringValue::Tag()) {}

// ---- The component reader

CXMLComponentEventHandler::CXMLComponentEventHandler() {
    m_routesRawElements = true;
    AddToLeakDetector();
}

CXMLComponentEventHandler::CXMLComponentEventHandler(const CXMLComponentEventHandler& other)
    : CountedObject(other), CXMLEventHandler(other) {
    AddToLeakDetector();
}

CXMLComponentEventHandler::~CXMLComponentEventHandler() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

iComponentInfoProvider* CXMLComponentEventHandler::GetComponentInfoProvider(const XMLContext* context) {
    return context != nullptr ? context->GetComponentInfoProvider() : nullptr;
}

CXMLEventHandler* CXMLComponentEventHandler::start(XMLContext* context, const char16_t*, const XMLAttributes& names,
                                                   const XMLAttributes& values) {
    return guarded(kClass, u"start", [&]() -> CXMLEventHandler* {
        iComponentInfoProvider* provider = GetComponentInfoProvider(context);
        if (context->GetReferenceResolutionFlags() != 0 && provider == nullptr) {
            throw Exception(u"iComponentInfoProvider is required for reference resolution.");
        }
        CountedObject* object = context->GetCountedObject();
        if (object == nullptr) {
            throwNullDereference();
        }
        m_component = static_cast<iComponentInfo*>(object->getAs(iComponentInfo::Tag()));
        m_inComment = false;
        // One argument reader serves every component: each argument starts it afresh, and only
        // the groups gather over a whole component.
        if (m_argHandler.get() == nullptr) {
            m_argHandler = ArgHandler::newInstance();
        }
        m_argHandler->ClearGroups();
        m_argHandler->SetComponent(m_component);
        m_argHandler->SetVersion(1);
        // The previous component's metadata elements are closed: its reader serves this component.
        if (m_metaDataHandler.get() == nullptr) {
            m_metaDataHandler = MetaDataHandler::newInstance();
        }
        m_metaDataHandler->SetComponentTarget(m_component);

        // The texts are read where they stand: the attributes outlive the start, and the component
        // keeps its own copy of what it is given.
        const WideString empty;
        const WideString* name = &empty;
        const WideString* reference = &empty;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const XmlName attribute(names[i].c_str(), names[i].getLength());
            if (nameAttr.isName(attribute)) {
                name = &values[i];
            } else if (versionAttr.isName(attribute)) {
                m_argHandler->SetVersion(util::stringToInteger(values[i].c_str(), nullptr, true));
            } else if (refAttr.isName(attribute)) {
                reference = &values[i];
            }
        }
        if (!reference->isEmpty()) {
            if ((context->GetReferenceResolutionFlags() & kResolveComponentReferences) != 0) {
                Ptr<iComponentInfo> found;
                provider->findComponentInfo(reference->c_str(), found, kReferencedComponentFlags);
                if (found.get() == nullptr) {
                    throw Exception(u"Could not find the component referenced by '%ls' in the database.",
                                    name->c_str() != nullptr ? name->c_str() : u"");
                }
                auto* target = static_cast<CProtocolInfo*>(m_component->findAs(CProtocolInfo::Tag()));
                auto* source = static_cast<CProtocolInfo*>(found->findAs(CProtocolInfo::Tag()));
                if (target != nullptr && source != nullptr) {
                    // A protocol is copied whole, members and pipes included, through its binary form.
                    zqMemoryByteOutputStream out;
                    source->serialize(out);
                    zqMemoryByteInputStream in(out.getBytes());
                    target->deserialize(in);
                } else {
                    auto* targetComponent = static_cast<CComponentInfo*>(m_component->getAs(CComponentInfo::Tag()));
                    auto* sourceComponent = static_cast<CComponentInfo*>(found->getAs(CComponentInfo::Tag()));
                    *targetComponent = *sourceComponent;
                }
            }
            m_component->setReferencedComponentId(reference->c_str());
        }
        if (!name->isEmpty()) {
            m_component->setName(name->c_str());
        }
        return this;
    });
}

CXMLEventHandler* CXMLComponentEventHandler::startElement(XMLContext* context, const char16_t* name,
                                                          const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kClass, u"startElement", [&]() -> CXMLEventHandler* {
        m_inComment = false;
        const XmlName tag(name);
        if (argTag.isName(tag)) {
            return m_argHandler->start(context, name, names, values);
        }
        // What follows the arguments read may read or change the component: they are built first.
        if (m_argHandler.get() != nullptr) {
            m_argHandler->BuildReadArguments();
        }
        if (metadataTag.isName(tag)) {
            return m_metaDataHandler->start(context, name, names, values);
        }
        if (commentTag.isName(tag)) {
            m_inComment = true;
            return this;
        }
        if (metaPropListTag.isName(tag)) {
            // The component's own metadata, which the writer puts first: read back, not dropped.
            XMLContext own;
            own.SetCountedObject(m_component->getInfo()->getMetaData());
            return m_metadataList.start(&own, name, names, values);
        }
        return nullptr;
    });
}

CXMLEventHandler* CXMLComponentEventHandler::RouteRawElement(XMLContext*, const char16_t* name,
                                                             XMLRawAttributes attributes, bool& taken) {
    return guarded(kClass, u"startElement", [&]() -> CXMLEventHandler* {
        taken = argTag.isName(XmlName(name));
        if (!taken) {
            return nullptr;
        }
        m_inComment = false;
        return m_argHandler->StartRaw(attributes);
    });
}

void CXMLComponentEventHandler::characters(XMLContext*, const char16_t* text) {
    guarded(kClass, u"characters", [&] {
        if (!m_inComment || m_component == nullptr) {
            return;
        }
        m_component->setParameter(VLT_ComponentComment, u"StringType", 0, u"Comment", nullptr);
        m_component->getParameterValues()->define(VLT_ComponentComment, text, 0);
    });
}

void CXMLComponentEventHandler::endElement(XMLContext*, const char16_t* name) {
    guarded(kClass, u"endElement", [&] {
        m_inComment = false;
        if (m_argHandler.get() != nullptr) {
            m_argHandler->BuildReadArguments();
        }
        if (xylem_common::is(name, ZQCOMPONENTTAG)) {
            HandleGroupInfo();
            m_component = nullptr;
        }
    });
}

void CXMLComponentEventHandler::HandleGroupInfo() {
    guarded(kClass, u"HandleGroupInfo", [&] {
        if (m_argHandler.get() == nullptr || m_component == nullptr) {
            return;
        }
        const Array<ArgHandler::Group>& groups = m_argHandler->GetGroups();
        for (std::uint32_t g = 0; g < groups.getSize(); ++g) {
            iProperty* property = m_component->getParameterValues()->get(groups[g].name.c_str());
            auto* group = static_cast<iGroupParameter*>(property->getAs(iGroupParameter::Tag()));
            for (std::uint32_t m = 0; m < groups[g].members.getSize(); ++m) {
                group->addMember(groups[g].members[m].c_str());
            }
        }
    });
}

void CXMLComponentEventHandler::DefineMetadata(iPropertyCollection* metadata, const MetaDataRecord& record) {
    guarded(kClass, u"DefineMetadata", [&] {
        auto makeValue = [&](const ClassTag& type) {
            ObjPtr<Object> made(::kestrel::newInstance(type));
            auto* value = static_cast<Value*>(made->getAs(Value::Tag()));
            made.release();
            ObjPtr<Value> held(value);
            if (record.hasText) {
                StringValue(record.text.c_str()).assignTo(*held);
            }
            return held;
        };
        if (!metadata->isDefined(record.name.c_str())) {
            const ObjPtr<Value> value = makeValue(record.type);
            metadata->define(record.name.c_str(), *value, record.hidden ? kHiddenEntry : 0);
        } else {
            iProperty* entry = metadata->get(record.name.c_str());
            const ObjPtr<Value> item = makeValue(entry->getRawValue().getItemValueType());
            entry->appendValue(*item);
        }
    });
}

// ---- The metadata reader

CXMLComponentEventHandler::MetaDataHandler::MetaDataHandler() { AddToLeakDetector(); }

CXMLComponentEventHandler::MetaDataHandler::MetaDataHandler(const MetaDataHandler& other)
    : CountedObject(other), CXMLEventHandler(other) {
    throw Exception(u"Unable to clone MetaDataHandler()");
}

CXMLComponentEventHandler::MetaDataHandler::~MetaDataHandler() {
    guardedDestructor(kMetaDataClass, [&] { RemoveFromLeakDetector(); });
}

void CXMLComponentEventHandler::MetaDataHandler::SetComponentTarget(iComponentInfo* component) {
    m_component = component;
    m_recordTarget = nullptr;
}

void CXMLComponentEventHandler::MetaDataHandler::SetRecordTarget(MetaDataRecord* record) {
    m_recordTarget = record;
    m_component = nullptr;
}

CXMLEventHandler* CXMLComponentEventHandler::MetaDataHandler::start(XMLContext*, const char16_t*,
                                                                    const XMLAttributes& names,
                                                                    const XMLAttributes& values) {
    return guarded(kMetaDataClass, u"start", [&]() -> CXMLEventHandler* {
        m_record = MetaDataRecord();
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const XmlName attribute(names[i].c_str(), names[i].getLength());
            if (nameAttr.isName(attribute)) {
                m_record.name = values[i];
            } else if (typeAttr.isName(attribute)) {
                m_record.type = variableType(values[i]);
            } else if (hiddenAttr.isName(attribute)) {
                m_record.hidden = trueWord.isWord(values[i].c_str());
            } else {
                throw Exception(u"Found unknown vlt:metadata attribute: %ls", names[i].c_str());
            }
        }
        return this;
    });
}

CXMLEventHandler* CXMLComponentEventHandler::MetaDataHandler::startElement(XMLContext*, const char16_t* name,
                                                                           const XMLAttributes&,
                                                                           const XMLAttributes&) {
    return guarded(kMetaDataClass, u"startElement", [&]() -> CXMLEventHandler* {
        throw Exception(u"No elements allowed inside vlt:metadata: found %ls", name);
    });
}

void CXMLComponentEventHandler::MetaDataHandler::characters(XMLContext*, const char16_t* text) {
    guarded(kMetaDataClass, u"characters", [&] {
        m_record.text = text;
        m_record.hasText = true;
    });
}

void CXMLComponentEventHandler::MetaDataHandler::endElement(XMLContext*, const char16_t*) {
    guarded(kMetaDataClass, u"endElement", [&] {
        if (m_component != nullptr) {
            DefineMetadata(m_component->getInfo()->getMetaData(), m_record);
        } else if (m_recordTarget != nullptr) {
            *m_recordTarget = m_record;
        }
    });
}

// ---- The argument reader

CXMLComponentEventHandler::ArgHandler::ArgHandler() {
    m_routesRawElements = true;
    AddToLeakDetector();
}

CXMLComponentEventHandler::ArgHandler::ArgHandler(const ArgHandler& other)
    : CountedObject(other), CXMLEventHandler(other) {
    throw Exception(u"Unable to clone ArgHandler()");
}

CXMLComponentEventHandler::ArgHandler::~ArgHandler() {
    guardedDestructor(kArgClass, [&] { RemoveFromLeakDetector(); });
}

void CXMLComponentEventHandler::ArgHandler::begin() {
    if (m_readArguments.getSize() <= m_readCount) {
        m_readArguments.resize(m_readCount + 1);
    }
    ReadArgument& read = m_readArguments[m_readCount];
    m_read = &read;
    for (WideString* field : {&read.help, &read.name, &read.validationScript, &read.enablingScript,
                              &read.legalValuesScript, &read.guid, &read.reference, &m_text}) {
        emptyKeepingBuffer(*field);
    }
    m_openTexts.resize(0);
    read.values.resize(0);
    read.legalValues.resize(0);
    read.members.resize(0);
    read.required = read.legalValuesEnforced = read.multi = true;
    read.expanded = false;
    read.visibility = kVisible;
    read.userImpl = -1;
    read.encrypted = false;
    read.password = false;
    read.listed = false;
    read.metadata.resize(0);
    read.outputTags.resize(0);
    // The previous argument's metadata elements are closed: its handler serves this argument.
    if (m_metaDataHandler.get() == nullptr) {
        m_metaDataHandler = MetaDataHandler::newInstance();
    }
    m_metaDataHandler->SetComponentTarget(nullptr);
}

namespace {

// An argument's attributes as the reader widened them. Attribute texts hold no null unit: their
// length is where a plain comparison stops, so each constant compares the lengths first.
class WidenedAttributes {
public:
    WidenedAttributes(const XMLAttributes& names, const XMLAttributes& values) : m_names(names), m_values(values) {}
    std::uint32_t count() const { return m_names.getSize(); }
    // The name's first unit, null for an empty name.
    char16_t firstUnit(std::uint32_t i) const { return m_names[i].getLength() > 0 ? m_names[i].c_str()[0] : u'\0'; }
    bool nameIs(std::uint32_t i, const XmlNameConstant& name) const {
        return name.isName(XmlName(m_names[i].c_str(), m_names[i].getLength()));
    }
    bool valueIs(std::uint32_t i, const XmlNameConstant& word) const {
        return word.isWord(XmlName(m_values[i].c_str(), m_values[i].getLength()));
    }
    // Assigned, not built and moved in, so that the field's buffer serves the next argument.
    void name(std::uint32_t i, WideString& out) const { out = m_names[i]; }
    void value(std::uint32_t i, WideString& out) const { out = m_values[i]; }

private:
    const XMLAttributes& m_names;
    const XMLAttributes& m_values;
};

// The attributes as the parser gives them: names and words are compared as bytes, and only the texts
// kept are widened, straight into the fields that keep them, as the reader would have widened them.
class RawAttributes {
public:
    explicit RawAttributes(XMLRawAttributes attributes) : m_attributes(attributes) {
        for (; attributes != nullptr && attributes[2 * m_count] != nullptr; ++m_count) {
        }
    }
    std::uint32_t count() const { return m_count; }
    // The name's first byte: the vocabulary's names are ASCII, so a unit beyond it differs from each.
    char16_t firstUnit(std::uint32_t i) const { return static_cast<unsigned char>(m_attributes[2 * i][0]); }
    bool nameIs(std::uint32_t i, const XmlNameConstant& name) const { return name.isNameBytes(m_attributes[2 * i]); }
    bool valueIs(std::uint32_t i, const XmlNameConstant& word) const {
        return word.isWordBytes(m_attributes[2 * i + 1]);
    }
    void name(std::uint32_t i, WideString& out) const { xylem_common::widenXmlText(m_attributes[2 * i], out); }
    void value(std::uint32_t i, WideString& out) const { xylem_common::widenXmlText(m_attributes[2 * i + 1], out); }

private:
    XMLRawAttributes m_attributes;
    std::uint32_t m_count = 0;
};

}  // namespace

// Each name is tested only against the attributes that start with its letter, which are told
// apart by the rest: an argument has several attributes, and a chain of every name would test
// most of them against most of the names.
template <class Attributes>
bool CXMLComponentEventHandler::ArgHandler::readKnownAttribute(const Attributes& attributes, std::uint32_t i,
                                                              bool& typed) {
    switch (attributes.firstUnit(i)) {
    case u'n':
        if (attributes.nameIs(i, nameAttr)) {
            attributes.value(i, m_read->name);
            return true;
        }
        return false;
    case u't':
        if (attributes.nameIs(i, typeAttr)) {
            typed = true;
            if (attributes.valueIs(i, urlStringWord)) {
                m_read->type = VLT_URLType;
            } else {
                attributes.value(i, m_read->type);
            }
            return true;
        }
        return false;
    case u'e':
        if (attributes.nameIs(i, encryptAttr)) {
            m_read->encrypted = attributes.valueIs(i, blowfishWord);
            return true;
        }
        if (attributes.nameIs(i, expandedAttr)) {
            m_read->expanded = attributes.valueIs(i, trueWord);
            return true;
        }
        return false;
    case u'r':
        if (attributes.nameIs(i, requiredAttr)) {
            m_read->required = attributes.valueIs(i, trueWord);
            return true;
        }
        if (attributes.nameIs(i, refAttr)) {
            attributes.value(i, m_read->reference);
            return true;
        }
        return false;
    case u'v':
        if (attributes.nameIs(i, visibilityAttr)) {
            if (attributes.valueIs(i, visibleWord)) {
                m_read->visibility = kVisible;
            } else if (attributes.valueIs(i, hiddenWord)) {
                m_read->visibility = kHiddenArgument;
            } else if (attributes.valueIs(i, neverShowWord)) {
                m_read->visibility = kNeverShow;
            }
            return true;
        }
        if (attributes.nameIs(i, visibleAttr)) {
            // The older attribute: "false" hides, "true" shows.
            if (attributes.valueIs(i, falseWord)) {
                m_read->visibility = kHiddenArgument;
            } else if (attributes.valueIs(i, trueWord)) {
                m_read->visibility = kVisible;
            }
            return true;
        }
        return false;
    case u'm':
        if (attributes.nameIs(i, multiAttr)) {
            m_read->multi = attributes.valueIs(i, trueWord);
            return true;
        }
        return false;
    case u'l':
        if (attributes.nameIs(i, enforcedAttr)) {
            m_read->legalValuesEnforced = attributes.valueIs(i, trueWord);
            return true;
        }
        return false;
    case u'i':
        if (attributes.nameIs(i, implBaseAttr)) {
            attributes.value(i, m_read->guid);
            return true;
        }
        return false;
    case u'u':
        if (attributes.nameIs(i, userImplAttr)) {
            m_read->userImpl = attributes.valueIs(i, trueWord) ? 1 : 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

template <class Attributes>
bool CXMLComponentEventHandler::ArgHandler::readAttributes(const Attributes& attributes) {
    bool typed = false;
    for (std::uint32_t i = 0; i < attributes.count(); ++i) {
        if (!readKnownAttribute(attributes, i, typed)) {
            MetaDataRecord& record = m_read->metadata.add(MetaDataRecord());
            attributes.name(i, record.name);
            attributes.value(i, record.text);
            record.hasText = true;
        }
    }
    return typed;
}

CXMLEventHandler* CXMLComponentEventHandler::ArgHandler::start(XMLContext*, const char16_t*,
                                                               const XMLAttributes& names,
                                                               const XMLAttributes& values) {
    return guarded(kArgClass, u"start", [&]() -> CXMLEventHandler* {
        begin();
        // Most arguments name their type: the default is written only where none is read.
        if (!readAttributes(WidenedAttributes(names, values))) {
            m_read->type = VLT_LongType;
        }
        return this;
    });
}

CXMLEventHandler* CXMLComponentEventHandler::ArgHandler::StartRaw(XMLRawAttributes attributes) {
    return guarded(kArgClass, u"start", [&]() -> CXMLEventHandler* {
        begin();
        if (!readAttributes(RawAttributes(attributes))) {
            m_read->type = VLT_LongType;
        }
        return this;
    });
}

void CXMLComponentEventHandler::ArgHandler::startText(std::uint8_t kind) {
    emptyKeepingBuffer(m_text);
    m_openTexts.add(kind);
}

template <class Attributes>
void CXMLComponentEventHandler::ArgHandler::startLegalValue(const Attributes& attributes) {
    m_legalValueTyped = m_legalValueSelected = false;
    for (std::uint32_t i = 0; i < attributes.count(); ++i) {
        if (attributes.nameIs(i, typeAttr)) {
            WideString typeName;
            attributes.value(i, typeName);
            m_legalValueType = variableType(typeName);
            m_legalValueTyped = true;
        } else if (attributes.nameIs(i, selectedAttr)) {
            m_legalValueSelected = attributes.valueIs(i, trueWord);
        }
    }
    startText(kLegalValueText);
}

CXMLEventHandler* CXMLComponentEventHandler::ArgHandler::startElement(XMLContext* context, const char16_t* name,
                                                                      const XMLAttributes& names,
                                                                      const XMLAttributes& values) {
    return guarded(kArgClass, u"startElement", [&]() -> CXMLEventHandler* {
        const XmlName tag(name);
        std::uint8_t kind = kValueText;
        if (isTextTag(tag, kind)) {
            if (kind == kLegalValueText) {
                startLegalValue(WidenedAttributes(names, values));
            } else {
                startText(kind);
            }
            return this;
        }
        if (metadataTag.isName(tag)) {
            MetaDataRecord& record = m_read->metadata.add(MetaDataRecord());
            m_metaDataHandler->SetRecordTarget(&record);
            return m_metaDataHandler->start(context, name, names, values);
        }
        if (metaPropListTag.isName(tag)) {
            if (m_metadataList.get() != nullptr) {
                m_metadataList->removeAll();
            } else {
                ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
                auto* list = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
                made.release();
                m_metadataList = Ptr<iPropertyCollection>(list);
            }
            context->SetCountedObject(m_metadataList.get());
            return m_propertyList.start(context, name, names, values);
        }
        return nullptr;
    });
}

CXMLEventHandler* CXMLComponentEventHandler::ArgHandler::RouteRawElement(XMLContext*, const char16_t* name,
                                                                         XMLRawAttributes attributes, bool& taken) {
    return guarded(kArgClass, u"startElement", [&]() -> CXMLEventHandler* {
        std::uint8_t kind = kValueText;
        taken = isTextTag(XmlName(name), kind);
        if (!taken) {
            return nullptr;
        }
        if (kind == kLegalValueText) {
            startLegalValue(RawAttributes(attributes));
        } else {
            startText(kind);
        }
        return this;
    });
}

void CXMLComponentEventHandler::ArgHandler::characters(XMLContext*, const char16_t* text) {
    guarded(kArgClass, u"characters", [&] { m_text = text; });
}

void CXMLComponentEventHandler::ArgHandler::TakeCharacters(XMLContext*, WideString& text) {
    // Copied at the length the reader counted, where characters() would measure the text again.
    guarded(kArgClass, u"characters", [&] {
        if (text.isNull()) {
            m_text = u"";
        } else {
            m_text = text;
        }
    });
}

void CXMLComponentEventHandler::ArgHandler::endElement(XMLContext* context, const char16_t* name) {
    guarded(kArgClass, u"endElement", [&] {
        // This reader gets the ends of the elements it took, which the parser reports innermost
        // first: with no text element open, the end is the argument's own.
        const std::uint32_t open = m_openTexts.getSize();
        if (open == 0) {
            if (argTag.isName(XmlName(name))) {
                endArgument(context);
            }
            return;
        }
        const std::uint8_t kind = m_openTexts[open - 1];
        m_openTexts.resize(open - 1);
        switch (kind) {
        case kValueText:
            m_read->values.add(m_text);
            break;
        case kLegalValueText:
            m_read->legalValues.add(m_text);
            if (m_legalValueSelected) {
                m_read->values.add(m_text);
            }
            if (m_legalValueTyped && m_component != nullptr) {
                OutputTag& tag = m_read->outputTags.add(OutputTag());
                tag.text = m_text;
                tag.type = m_legalValueType;
            }
            break;
        case kHelpText:
            m_read->help = m_text;
            break;
        case kMemberText:
            m_read->members.add(m_text);
            break;
        case kValidationText:
            m_read->validationScript = m_text;
            break;
        case kEnablingText:
            m_read->enablingScript = m_text;
            break;
        case kLegalValuesScriptText:
            m_read->legalValuesScript = m_text;
            break;
        default:
            break;
        }
    });
}

void CXMLComponentEventHandler::ArgHandler::decodePasswords(const XMLContext* context) {
    ReadArgument& read = *m_read;
    read.type = VLT_PasswordType;
    for (std::uint32_t i = 0; i < read.values.getSize(); ++i) {
        if (!read.encrypted) {
            read.values[i] = olderPasswordText(read.values[i]);
        } else if (context->GetAllowDecryption()) {
            // The clear text stays in the argument: it never goes into a message or the log.
            WideString clear;
            CAuthUtils::DecryptPassword(read.values[i].c_str(), clear, nullptr);
            read.values[i] = clear;
        } else {
            read.values[i] = VLT_KestrelScriptObscuredPasswordText;
        }
    }
}

void CXMLComponentEventHandler::ArgHandler::resolveText(const ReadArgument& read, iParameter* argument, int kind,
                                                        const WideString& text,
                                                        void (iParameter::*set)(const char16_t*)) {
    if (text.isEmpty()) {
        return;
    }
    WideString resolved;
    if ((read.resolution & kind) != 0 &&
        util::resolveParameterTagReferences(read.provider, read.name.c_str(),
                                            static_cast<ReferencesFlags>(kind), text, resolved)) {
        argument->setTagReference(static_cast<ReferencesFlags>(kind), text.c_str());
        (argument->*set)(resolved.c_str());
    } else {
        (argument->*set)(text.c_str());
    }
}

// The argument's value as read: the empty text when the argument has neither values nor legal
// values, its one value as a text when it takes one, else the list of its values (none when only
// legal values were read).
ObjPtr<Value> CXMLComponentEventHandler::ArgHandler::readValue(ReadArgument& read) {
    const bool decoded = read.password;
    const bool none = read.values.getSize() == 0 && read.legalValues.getSize() == 0;
    if (!none && m_version == 1 &&
        (expressionWord.isWord(read.type.c_str()) || expressionStringWord.isWord(read.type.c_str()))) {
        zqExpressionFix::UpgradeVersion1Expressions(read.values);
    }
    if (none || (read.values.getSize() == 1 && !read.multi)) {
        StringValue* text = StringValue::newInstance();
        ObjPtr<Value> made(text);
        if (none) {
            *text = u"";
        } else if (decoded) {
            // A decoded password may hold a null unit: its value ends there, as it always did.
            *text = read.values[0].c_str();
        } else {
            // Copied at the length the reader counted; a text read from the document holds no null unit.
            *text = read.values[0];
        }
        return made;
    }
    StringArrayValue* list = StringArrayValue::newInstance();
    ObjPtr<Value> made(list);
    *list = read.values;
    return made;
}

void CXMLComponentEventHandler::ArgHandler::endArgument(XMLContext* context) {
    if (m_component == nullptr) {
        throwNullDereference();
    }
    ReadArgument& read = *m_read;
    read.resolution = context->GetReferenceResolutionFlags();
    read.provider = context->GetComponentInfoProvider();
    read.password = xpassWord.isWord(read.type.c_str());
    if (read.password) {
        decodePasswords(context);
    }
    // The property list is one for every argument: an argument that filled it is built now.
    read.listed = m_metadataList.get() != nullptr && m_metadataList->getSize() > 0;
    ++m_readCount;
    m_read = nullptr;
    if (read.listed) {
        BuildReadArguments();
    }
}

void CXMLComponentEventHandler::ArgHandler::BuildReadArguments() {
    const std::uint32_t count = m_readCount;
    // Dropped before any is built: a building that fails leaves none to build again.
    m_readCount = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        ReadArgument& read = m_readArguments[i];
        for (std::uint32_t t = 0; t < read.outputTags.getSize(); ++t) {
            m_component->setOutputClassTag(read.outputTags[t].text.c_str(), read.outputTags[t].type);
        }
        buildArgument(read);
    }
}

void CXMLComponentEventHandler::ArgHandler::buildArgument(ReadArgument& read) {
    if (m_component == nullptr) {
        throwNullDereference();
    }
    const int resolution = read.resolution;
    iComponentInfoProvider* provider = read.provider;
    int flags = (read.required ? kRequired : 0) | (read.multi ? kMulti : 0);
    flags |= read.visibility == kVisible ? kShown : read.visibility == kHiddenArgument ? (kShown | kHidden) : kHidden;

    ObjPtr<Value> value(readValue(read));
    iParameter* argument = m_component->getParameterValuesAsParameterCollection()->declareTaking(read.name.c_str(), value);
    if (!isEmpty(m_component->getReferencedComponentId())) {
        argument->setIsDefinedOnComponent(true);
    }
    Ptr<iParameter> referenced;
    if (!read.reference.isEmpty()) {
        argument->setReference(read.reference.c_str());
        if ((resolution & kResolveArgumentReferences) != 0) {
            Ptr<iPropertyCollection> collection;
            WideString referencedName;
            int index = -1;
            if (util::resolveParameterReference(provider, read.name.c_str(), read.reference, collection, referencedName,
                                                index)) {
                if (iProperty* found = collection.get() != nullptr ? collection->find(referencedName.c_str()) : nullptr) {
                    referenced = static_cast<iParameter*>(found->findAs(iParameter::Tag()));
                }
            } else {
                const char16_t* componentName = m_component->getName();
                Exception::warn(u"A reference in parameter '%ls' of '%ls' could not be resolved.", read.name.c_str(),
                                isEmpty(componentName) ? u"Unknown" : componentName);
            }
        }
    }
    argument->setType(read.type.c_str());
    argument->setFlags(flags);

    // The texts read are passed as they stand; only a referenced definition's texts are copied.
    WideString fromReference;
    const auto readOrReferenced = [&](const char16_t* (iParameter::*get)() const,
                                      const WideString& readText) -> const WideString& {
        if (referenced.get() == nullptr) {
            return readText;
        }
        fromReference = ((*referenced).*get)();
        return fromReference;
    };
    // An empty text sets nothing: most arguments have no scripts, and are passed over here.
    const auto resolveRead = [&](int kind, const char16_t* (iParameter::*get)() const, const WideString& readText,
                                 void (iParameter::*set)(const char16_t*)) {
        const WideString& text = readOrReferenced(get, readText);
        if (!text.isEmpty()) {
            resolveText(read, argument, kind, text, set);
        }
    };
    resolveRead(kResolveHelpTexts, &iParameter::getHelp, read.help, &iParameter::setHelp);
    if (auto* group = static_cast<iGroupParameter*>(argument->findAs(iGroupParameter::Tag()))) {
        group->setExpanded(read.expanded);
    }
    argument->setGuid(read.guid.isEmpty() ? nullptr : read.guid.c_str());
    argument->setUserImpl(static_cast<UserImplState>(read.userImpl));

    // Read in place: both lists outlive the argument's building.
    const Array<WideString>& legalValues =
        referenced.get() != nullptr ? referenced->getStaticLegalValues() : read.legalValues;
    if (legalValues.getSize() > 0 && !CComponentInfo::isStructuredType(read.name.c_str(), read.type.c_str())) {
        argument->setLegalValues(legalValues);
    }
    argument->setLegalValuesAreEnforced(read.legalValuesEnforced);

    if (read.values.getSize() > 0 || read.legalValues.getSize() > 0) {
        if ((resolution & kResolveArgumentValues) != 0 ||
            ((resolution & kResolveComponentHelpValues) != 0 && read.name.equalsNoCase(VLT_ComponentHelp))) {
            Array<WideString> resolved;
            if (util::resolveParameterValuesReferences(provider, read.name.c_str(), read.values, resolved)) {
                argument->setValueWithReferencesResolved(StringArrayValue(resolved));
            }
        }
    }

    resolveRead(kResolveValidationScripts, &iParameter::getValidationScript, read.validationScript,
                &iParameter::setValidationScript);
    resolveRead(kResolveEnablingScripts, &iParameter::getEnablingScript, read.enablingScript,
                &iParameter::setEnablingScript);
    resolveRead(kResolveLegalValuesScripts, &iParameter::getLegalValuesScript, read.legalValuesScript,
                &iParameter::setLegalValuesScript);

    if (read.members.getSize() > 0) {
        Group& group = m_groups.add(Group());
        group.name = read.name;
        group.members = read.members;
    }
    if (read.name.equalsNoCase(VLT_Output)) {
        for (std::uint32_t i = 0; i < legalValues.getSize(); ++i) {
            if (!m_component->hasOutputClassTag(legalValues[i].c_str())) {
                m_component->setOutputClassTag(legalValues[i].c_str(), StringValue::Tag());
            }
        }
    }
    if (read.metadata.getSize() > 0 || read.listed) {
        // Asked only here: most arguments carry no metadata.
        auto* property = static_cast<iProperty*>(argument->getAs(iProperty::Tag()));
        iPropertyCollection* metadata = property->getInfo()->getMetaData();
        for (std::uint32_t i = 0; i < read.metadata.getSize(); ++i) {
            DefineMetadata(metadata, read.metadata[i]);
        }
        if (read.listed) {
            metadata->assignFrom(m_metadataList.get(), true);
            m_metadataList->removeAll();
        }
    }
}

}  // namespace kestrel
