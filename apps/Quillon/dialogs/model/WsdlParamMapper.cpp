// CWsdlParamMapper: the input message of an operation as connector parameters.
#include "dialogs/model/WsdlParamMapper.h"

#include <utility>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

// Turns the parts of an operation's input message into connector parameters by walking their
// schema types recursively. HandleInputParamsNew makes one top-level parameter for each atomic or
// structured part and passes custom types to CustomTypeToParameter. Structures go on through
// AddSequenceElementParam and MapCustomSeqElementToParam, which returns to CustomTypeToParameter
// for the next level down. Each new parameter is declared in the collection under its full name
// and that name is added to its group. The message style and the count of open levels are members
// because the whole walk shares them.
const char16_t* const CWsdlParamMapper::kInfiniteLoopText =
    u"Potential infinite loop detected.\nThis WSDL seems to contain an error in the custom type definitions.";

namespace {

using Parser = CWsdlParser;

// Null passes through, so a failed lookup gives a null parameter here instead of a call on
// nothing.
kestrel::iParameter* parameterOfProperty(kestrel::iProperty* property) {
    return property == nullptr ? nullptr
                               : static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

const char16_t* nameOfParameter(kestrel::iParameter* parameter) {
    return static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))->getName();
}

// A schema node's mark ("required", "choice") as the reader wrote it: its text equal to "true".
bool hasMark(const kestrel::iNode* node, const char16_t* mark) {
    // A missing node, a node without properties and a missing property all count as not marked.
    // The comparison ignores case, so "TRUE" is a mark while "1" is not.
    if (node == nullptr || !node->hasProperties()) {
        return false;
    }
    const kestrel::iProperty* property = node->getProperties()->find(mark);
    if (property == nullptr) {
        return false;
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return kestrel::compareNoCase(text.c_str() != nullptr ? text.c_str() : u"", u"true") == 0;
}

bool isRequired(const kestrel::iNode* node) { return hasMark(node, u"required"); }

// Counts one open level of a type walk for as long as it lives, however it ends.
class OpenLevel {
public:
    // Holds a reference to the walk's own counter, so copying is forbidden: a copy would lower the
    // count twice for one rise.
    explicit OpenLevel(std::uint32_t& levels) : m_levels(levels) { ++m_levels; }
    ~OpenLevel() { --m_levels; }
    OpenLevel(const OpenLevel&) = delete;
    OpenLevel& operator=(const OpenLevel&) = delete;

private:
    std::uint32_t& m_levels;
};

}  // namespace

CWsdlParamMapper::CWsdlParamMapper(CWsdlParser& reader, kestrel::iPropertyCollection& collection,
                                   std::function<void()> disableOk)
    : m_reader(reader), m_collection(collection), m_disableOk(std::move(disableOk)) {}

void CWsdlParamMapper::ResetInputParams() {
    // The group itself has to survive the clean-up, since HandleInputParamsNew looks it up again
    // and fills it. Its member list is cleared separately below, because it would still name the
    // removed parameters.
    kestrel::Array<kestrel::WideString> kept;
    kept.add(kestrel::WideString(VLT_Soap_ParameterNames));
    m_collection.keep(kept, false);
    kestrel::iProperty* names = m_collection.find(VLT_Soap_ParameterNames);
    if (names == nullptr) {
        return;
    }
    if (auto* group = static_cast<kestrel::iGroupParameter*>(names->findAs(kestrel::iGroupParameter::Tag()))) {
        group->clearMembers();
    }
}

void CWsdlParamMapper::HandleInputParamsNew(const CWsdlParser::COperation& operation) {
    // Remembered for the nested calls, whose atomic type checks depend on the style but which
    // don't receive the operation.
    m_style = operation.style;
    kestrel::iParameter* names = parameterOfProperty(m_collection.get(VLT_Soap_ParameterNames));
    const kestrel::Array<Parser::CPart>& parts = operation.input.parts;
    for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
        const Parser::CPart& part = parts[i];
        // A part without a type is described by its element name instead; the text becomes the
        // parameter's help.
        const Text typeText(part.type.isEmpty() ? part.element.c_str() : part.type.c_str());
        Text fullName;
        // Atomic parts are complete after this block: an expression that is required whatever the
        // schema marks say, with no type walk.
        if (m_reader.IsOfAtomicType(part)) {
            kestrel::iParameter* parameter = CreateParameter(nullptr, part.name.c_str(), fullName);
            parameter->setHelp(typeText.c_str());
            parameter->setType(VLT_ExpressionType);
            parameter->setFlags(Required | Visible);
            addMember(names, fullName);
            continue;
        }
        Parser::CCustomType type;
        if (m_style == Parser::STYLE_DOC) {
            m_reader.GetCustomTypeInfoDoc(part, type);
        } else {
            m_reader.GetCustomTypeInfoRPC(part, type);
        }
        // A part whose custom type turns out to be simple adds no parameter and no group member.
        if (type.kind == Parser::CCustomType::KIND_SIMPLE) {
            continue;
        }
        kestrel::iParameter* parameter = CreateParameter(nullptr, part.name.c_str(), fullName);
        parameter->setHelp(typeText.c_str());
        // Required is set provisionally for the walk, because MapCustomSeqElementToParam lets an
        // element be required only if its group is. The part's real mark replaces it once the walk
        // has ended.
        parameter->setFlags(Required | Visible);
        addMember(names, fullName);
        CustomTypeToParameter(parameter, type, false, false);
        parameter->setFlags(Visible | (isRequired(type.node.get()) ? Required : 0));
    }
}

void CWsdlParamMapper::CustomTypeToParameter(kestrel::iParameter* parameter, const CWsdlParser::CCustomType& type,
                                             bool asArray, bool inChoice) {
    // Lives for the whole call, so the count also falls when an exception unwinds the recursion
    // and the next run starts from zero. Fifteen open types pass; the sixteenth raises the count
    // to 16 and throws, which ends a type that contains itself.
    OpenLevel level(m_openLevels);
    if (m_openLevels > MaxOpenLevels) {
        if (m_disableOk) {
            m_disableOk();
        }
        throw kestrel::Exception(kestrel::PlainText(kInfiniteLoopText));
    }
    switch (type.kind) {
    case Parser::CCustomType::KIND_ARRAY:
        // The item type is written onto the array's own parameter, so no separate member is
        // declared for the item.
        for (std::uint32_t i = 0; i < type.elements.getSize(); ++i) {
            const Parser::CElement& element = type.elements[i];
            if (m_reader.IsOfAtomicType(element, m_style)) {
                parameter->setType(VLT_ExpressionType);
                const bool required = isRequired(element.node.get()) && !inChoice;
                // Adds to the flags already there and never takes Required away.
                parameter->setFlags(parameter->getFlags() | (required ? Required : 0));
            } else {
                parameter->setType(VLT_GroupType);
                Parser::CCustomType itemType;
                m_reader.GetElementsCustomType(element, type.schema, itemType);
                // The true tells an enumeration below that several of its values may be given,
                // which changes its type, help and flags.
                CustomTypeToParameter(parameter, itemType, true, false);
            }
        }
        break;
    case Parser::CCustomType::KIND_STRUCTURE:
        parameter->setType(VLT_GroupType);
        // The type's own elements come first and those of its base type follow in the same group,
        // so derived and inherited fields appear side by side.
        AddSequenceElementParam(parameter, type.elements, type.schema, inChoice);
        if (type.hasSuperClass()) {
            Parser::CCustomType base;
            m_reader.GetCustomTypeOutOfSchema(type.schema, type.superClass.c_str(), base);
            // The lookups for the base type's elements use the schema of the derived type, the one
            // the base type was found through.
            base.schema = type.schema;
            AddSequenceElementParam(parameter, base.elements, base.schema, inChoice);
        }
        break;
    case Parser::CCustomType::KIND_ENUMERATION: {
        kestrel::Array<Text> values;
        for (std::uint32_t i = 0; i < type.elements.getSize(); ++i) {
            values.add(type.elements[i].name);
        }
        // These flags replace the earlier ones. A required enumeration outside a choice gets 2 | 1
        // = 3, and one that also allows several values gets 7.
        int flags = Visible | (!inChoice && isRequired(type.node.get()) ? Required : 0);
        const char16_t* typeText = VLT_StringType;
        // There are three outcomes. A single value is a string held to the legal values. An array
        // in RPC style or in backward compatible mode is an expression that only lists the values
        // in its help. Any other array is a multiple selection, both listed and enforced.
        if (!asArray) {
            parameter->setLegalValues(values);
            parameter->setLegalValuesAreEnforced(true);
        } else if (m_reader.IsRPCStyle() || m_reader.IsBackwardCompatible70()) {
            typeText = VLT_ExpressionType;
            BuildEnumArrayHelp(parameter, values);
        } else {
            flags |= MultiSelect;
            BuildEnumArrayHelp(parameter, values);
            parameter->setLegalValues(values);
            parameter->setLegalValuesAreEnforced(true);
        }
        parameter->setType(typeText);
        parameter->setFlags(flags);
        break;
    }
    default:
        break;
    }
}

void CWsdlParamMapper::AddSequenceElementParam(kestrel::iParameter* group,
                                               const kestrel::Array<CWsdlParser::CElement>& elements,
                                               const CWsdlParser::CSchema& schema, bool inChoice) {
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        const Parser::CElement& element = elements[i];
        // Once inside a choice, everything below stays in it. Only one alternative of a choice is
        // sent, so none of them may be demanded from the user.
        const bool choice = inChoice || hasMark(element.node.get(), u"choice");
        if (!m_reader.IsOfAtomicType(element, m_style)) {
            MapCustomSeqElementToParam(group, element, schema, choice);
            continue;
        }
        Text fullName;
        kestrel::iParameter* parameter = CreateParameter(nameOfParameter(group), element.name.c_str(), fullName);
        parameter->setType(VLT_ExpressionType);
        parameter->setFlags(isRequired(element.node.get()) && !choice ? Required | Visible : Visible);
        addMember(group, fullName);
    }
}

void CWsdlParamMapper::MapCustomSeqElementToParam(kestrel::iParameter* group, const CWsdlParser::CElement& element,
                                                  const CWsdlParser::CSchema& schema, bool inChoice) {
    Parser::CCustomType type;
    m_reader.GetElementsCustomType(element, schema, type);
    const bool choice = inChoice || hasMark(element.node.get(), u"choice");
    const bool asArray = element.IsArrayType();
    // Four conditions must hold: the element is marked, its type has no elements of its own, its
    // group is required at this moment, and no choice is involved. A marked structure with two
    // fields is therefore only visible itself, while its atomic fields follow their own marks.
    const bool required = isRequired(element.node.get()) && type.elements.getSize() == 0 &&
                          (group->getFlags() & Required) != 0 && !choice;
    Text fullName;
    kestrel::iParameter* parameter = CreateParameter(nameOfParameter(group), element.name.c_str(), fullName);
    addMember(group, fullName);
    parameter->setHelp(element.type.c_str() != nullptr ? element.type.c_str() : u"");
    // These are defaults for types the walk leaves alone, such as a simple one. They have to be
    // set before the call below, which turns a structure into a group and gives an enumeration its
    // own type and flags.
    parameter->setType(VLT_ExpressionType);
    parameter->setFlags(required ? Required | Visible : Visible);
    CustomTypeToParameter(parameter, type, asArray, choice);
}

kestrel::iParameter* CWsdlParamMapper::CreateParameter(const char16_t* parent, const char16_t* name, Text& fullName) {
    // The parent's name is already a full one, so names grow with depth: "city" in "address" in
    // "order" becomes "order address city". Equal element names in different groups stay apart
    // this way.
    if (parent != nullptr && *parent != 0) {
        fullName.format(u"%ls %ls", parent, name != nullptr ? name : u"");
    } else {
        fullName = name != nullptr ? name : u"";
    }
    auto* parameters =
        static_cast<kestrel::iParameterCollection*>(m_collection.getAs(kestrel::iParameterCollection::Tag()));
    return parameters->declare(fullName.c_str());
}

void CWsdlParamMapper::BuildEnumArrayHelp(kestrel::iParameter* parameter, const kestrel::Array<Text>& values) {
    // Starts from the present help, so the type name set by the caller stays in front of the list
    // of values.
    Text help(parameter->getHelp() != nullptr ? parameter->getHelp() : u"");
    help += u"<p>Legal Values are:<ul>";
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        help += u"<li>";
        help += values[i].c_str() != nullptr ? values[i].c_str() : u"";
        help += u"</li>";
    }
    help += u"</ul></p>";
    parameter->setHelp(help.c_str());
}

// A group refers to its members by name, so the name must be the full one that CreateParameter
// returned.
void CWsdlParamMapper::addMember(kestrel::iParameter* group, const Text& name) {
    auto* members = static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()));
    members->addMember(name.c_str());
}
