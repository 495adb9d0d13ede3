// kestrel::CXMLComponentWriter: the "vlt:component" element of a component and its arguments.
#include "Xylem/XMLComponentWriter.h"
#include "XylemCommon.h"

#include <iterator>
#include <string>

#include "Xylem/XMLPropListEventHandler.h"
#include "Xylem/XMLWriterFunctions.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/AuthUtils.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLComponentWriter, "Veltrane.CXMLComponentWriter", CXMLPropertyListWriter)

namespace {

constexpr const char16_t* kClass = u"CXMLComponentWriter";
using kestrel::xylem_common::kTrue;
using kestrel::xylem_common::kFalse;

// Keep-references flags of the writer entry object.
constexpr int kKeepValues = 0x01;
constexpr int kKeepHelp = 0x02;
constexpr int kKeepComponentHelpValue = 0x04;
constexpr int kKeepEnablingScript = 0x08;
constexpr int kKeepValidationScript = 0x10;
constexpr int kKeepLegalValuesScript = 0x20;
constexpr int kKeepArgumentReference = 0x40;
constexpr int kKeepComponentReference = 0x80;

// Bits of an argument's flags word.
using kestrel::xylem_common::kRequired;
using kestrel::xylem_common::kShown;
using kestrel::xylem_common::kMulti;
using kestrel::xylem_common::kHidden;

// The entries that the error-handling display conversion keeps in an argument's metadata; none of
// them is written as metadata when the stored form is written back.
const char16_t* const kSavedEntries[] = {
    VLT_Param_Original_Name,  VLT_Param_Original_Flags,  VLT_Param_Original_Type,      VLT_Param_Original_Help,
    VLT_Param_Original_LegalValues, VLT_Param_Original_Value, VLT_Param_Original_Value_Map, VLT_Param_Original_Ignore,
};
enum SavedEntry { SavedName, SavedFlags, SavedType, SavedHelp, SavedLegalValues, SavedValue, SavedValueMap, SavedIgnore };
constexpr std::size_t kSavedCount = std::size(kSavedEntries);
// What the names of the saved entries begin with.
constexpr const char16_t* kSavedPrefix = u"VLT_Param_Original_";
constexpr std::size_t kSavedPrefixLength = std::char_traits<char16_t>::length(kSavedPrefix);

// Whether the name begins with the saved entries' prefix: exactly, or with the letters A-Z in any
// case.
bool hasSavedPrefix(const char16_t* name, bool exactly) {
    if (name == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < kSavedPrefixLength; ++i) {
        if (name[i] != kSavedPrefix[i] && (exactly || foldAscii(name[i]) != foldAscii(kSavedPrefix[i]))) {
            return false;
        }
    }
    return true;
}

// The saved entries of an argument's metadata, by SavedEntry, null where there is none. They are
// found in one pass over the metadata, matched as the collection's own lookup matches names (the
// letters A-Z in any case); only names that begin with the entries' prefix are compared further.
struct SavedEntries {
    const iProperty* entries[kSavedCount] = {};
    const iProperty* operator[](SavedEntry entry) const { return entries[entry]; }
};

SavedEntries findSavedEntries(const iPropertyCollection* metadata) {
    SavedEntries found;
    if (metadata == nullptr) {
        return found;
    }
    for (std::uint32_t i = 0; i < metadata->getSize(); ++i) {
        const iProperty* entry = metadata->get(i);
        const char16_t* name = entry->getName();
        if (!hasSavedPrefix(name, false)) {
            continue;
        }
        for (std::size_t k = 0; k < kSavedCount; ++k) {
            if (found.entries[k] == nullptr &&
                compareNoCase(name + kSavedPrefixLength, kSavedEntries[k] + kSavedPrefixLength) == 0) {
                found.entries[k] = entry;
                break;
            }
        }
    }
    return found;
}

// Whether the metadata entry is one of the saved entries, by its exact name: the shared prefix is
// compared once, then the rest against each.
bool isSavedEntryName(const char16_t* name) {
    if (!hasSavedPrefix(name, true)) {
        return false;
    }
    for (const char16_t* saved : kSavedEntries) {
        if (compare(name + kSavedPrefixLength, saved + kSavedPrefixLength)) {
            return true;
        }
    }
    return false;
}

bool isPortExpression(const char16_t* name) {
    return xylem_common::isOneOf(name, {VLT_PASS_PORT_INITIAL_EXPRESSION, VLT_PASS_PORT_EXPRESSION,
                                        VLT_PASS_PORT_FINAL_EXPRESSION, VLT_FAIL_PORT_INITIAL_EXPRESSION,
                                        VLT_FAIL_PORT_EXPRESSION, VLT_FAIL_PORT_FINAL_EXPRESSION});
}

bool equalsNoCase(const char16_t* text, const char16_t* other) { return compareNoCase(text, other) == 0; }

using kestrel::xylem_common::textOf;

// The text of a saved entry's value, kept in holder; never null.
const char16_t* savedText(const iProperty* entry, WideString& holder) {
    holder = textOf(entry->getValue());
    return holder.isNull() ? u"" : holder.c_str();
}

using kestrel::xylem_common::isEmpty;

ReferencesFlags tagKind(int kind) { return static_cast<ReferencesFlags>(kind); }

}  // namespace

CXMLComponentWriter::CXMLComponentWriter() { AddToLeakDetector(); }

CXMLComponentWriter::CXMLComponentWriter(const CXMLComponentWriter& other)
    : CountedObject(other), iXMLDataWriter(other), CXMLPropertyListWriter(other) {
    AddToLeakDetector();
}

CXMLComponentWriter::~CXMLComponentWriter() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void CXMLComponentWriter::WriteData(CXMLWriterFunctions* writer, const CountedObject* object) {
    guarded(kClass, u"WriteData", [&] {
        const auto* component =
            object != nullptr ? static_cast<const iComponentInfo*>(object->findAs(iComponentInfo::Tag())) : nullptr;
        if (component != nullptr) {
            WriteComponent(writer, component);
        }
    });
}

void CXMLComponentWriter::WriteComponent(CXMLWriterFunctions* writer, const iComponentInfo* component) {
    guarded(kClass, u"WriteComponent", [&] {
        ResetAttrs();
        AddAttr(ZQNAMEATTR, component->getName());
        AddAttr(ZQVERSIONATTR, u"2");
        const char16_t* reference = component->getReferencedComponentId();
        const bool byReference = (writer->GetKeepReferencesFlags() & kKeepComponentReference) != 0 && !isEmpty(reference);
        if (byReference) {
            AddAttr(ZQREFATTR, reference);
        }
        StartElement(writer, ZQCOMPONENTTAG);

        // Metadata goes first, so that a reader has it before any argument.
        const iMetaData* info = component->findInfo();
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        if (metadata != nullptr && metadata->getSize() > 0) {
            WriteCollection(writer, metadata, ZQMETAPROPLISTTAG, nullptr);
        }

        const iPropertyCollection* parameters = component->getParameterValues();
        // A component by reference carries only what it defines itself; the rest comes from the
        // referenced definition when it is read.
        auto writeUnlessReferenced = [&](const iParameter* argument) {
            if (!byReference || argument->isDefinedOnComponent()) {
                WriteParameter(writer, argument, component);
            }
        };
        // The arguments in the collection's order (the order of getParameterNames), the shown ones
        // first; data parameters go into the property list after the element.
        Array<const iParameter*> deferred;
        bool hasDataParameters = false;
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            const iParameter* argument = xylem_common::parameterOf(parameters->get(i));
            if (argument == nullptr) {
                continue;
            }
            if (argument->isDataParam()) {
                hasDataParameters = true;
            } else if ((argument->getFlags() & kShown) != 0) {
                writeUnlessReferenced(argument);
            } else {
                deferred.add(argument);
            }
        }
        for (std::uint32_t i = 0; i < deferred.getSize(); ++i) {
            writeUnlessReferenced(deferred[i]);
        }
        if (writer->IsWriterFlagSet(CXMLWriterFunctions::WriteRunTimeIDs)) {
            WriteRunTimeID(writer, component->getRuntimeID());
        }
        ResetAttrs();
        EndElement(writer, ZQCOMPONENTTAG);
        if (hasDataParameters) {
            Array<WideString> dataNames;
            component->getDataParameterNames(dataNames);
            WriteCollection(writer, parameters, ZQPROPLISTTAG, &dataNames);
        }
    });
}

void CXMLComponentWriter::WriteRunTimeID(CXMLWriterFunctions* writer, const char16_t* runtimeID) {
    writer->Characters(u"<vlt:arg name=\"ComponentRunTimeID\" type=\"StringType\" required=\"false\" "
                       u"visibility=\"nevershow\" multi=\"false\">\n<vlt:help>RTID</vlt:help>\n",
                       false);
    if (!isEmpty(runtimeID)) {
        // The id is given by whoever runs the protocol; escaped, so that no id can add markup.
        writer->Characters(u"<vlt:value>", false);
        writer->Characters(runtimeID, true);
        writer->Characters(u"</vlt:value>\n", false);
    }
    writer->Characters(u"</vlt:arg>\n", false);
}

void CXMLComponentWriter::WriteParameter(CXMLWriterFunctions* writer, const iParameter* argument,
                                         const iComponentInfo* component) {
    guarded(kClass, u"WriteParameter", [&] {
        const auto* property = static_cast<const iProperty*>(argument->getAs(iProperty::Tag()));
        const iMetaData* info = property->findInfo();
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        const SavedEntries saved = findSavedEntries(metadata);
        // Set when the stored form of the error-handling conversion replaces what is displayed.
        bool savedUsed = false;

        if (const iProperty* ignore = saved[SavedIgnore]; ignore != nullptr && ignore->getValue().getBoolean()) {
            return;
        }
        // The name, type and help as written point at the argument's own texts, or at the saved
        // ones kept in these.
        WideString savedName;
        WideString savedType;
        WideString savedHelp;
        const char16_t* name = property->getName() != nullptr ? property->getName() : u"";
        if (const iProperty* original = saved[SavedName]; original != nullptr) {
            name = savedText(original, savedName);
            savedUsed = true;
        }
        if (isPortExpression(name)) {
            if (textOf(property->getRawValue()).isEmpty()) {
                return;
            }
        } else if (equalsNoCase(name, VLT_ErrorHandlingGroupUI)) {
            return;
        }

        const int keep = writer->GetKeepReferencesFlags();
        Array<WideString>& values = m_values;
        if (const iProperty* original = saved[SavedValue]; original != nullptr) {
            original->getValue().getArray(values);
            savedUsed = true;
        } else if ((keep & kKeepValues) != 0 || ((keep & kKeepComponentHelpValue) != 0 && equalsNoCase(name, VLT_ComponentHelp))) {
            property->getRawValue().getArray(values);
        } else {
            argument->getValueWithReferencesResolved().getArray(values);
        }
        if (values.getSize() == 1 && values[0].isEmpty()) {
            values.resize(0);
        }
        if (const iProperty* map = saved[SavedValueMap]; map != nullptr && values.getSize() > 0) {
            savedUsed = true;
            if (const auto* table = static_cast<const HashTableValue*>(map->getValue().findAs(HashTableValue::Tag()));
                table != nullptr) {
                for (std::uint32_t i = 0; i < values.getSize(); ++i) {
                    if (const Value* stored = table->findKeyItem(StringValue(values[i].c_str())); stored != nullptr) {
                        values[i] = textOf(*stored);
                    }
                }
            }
        }

        int flags = argument->getFlags();
        if (const iProperty* original = saved[SavedFlags]; original != nullptr) {
            flags = original->getValue().getInteger();
            savedUsed = true;
        }
        bool required = (flags & kRequired) != 0;
        if (required && writer->IsWriterFlagSet(CXMLWriterFunctions::CheckParameterFlags)) {
            required = argument->getEnabled();
        }
        const char16_t* type = argument->getType() != nullptr ? argument->getType() : u"";
        if (const iProperty* original = saved[SavedType]; original != nullptr) {
            type = savedText(original, savedType);
            savedUsed = true;
        }

        ResetAttrs();
        AddAttr(ZQNAMEATTR, name);
        if (equalsNoCase(type, VLT_PasswordType)) {
            AddAttr(ZQTYPEATTR, ZQXPASS);
            AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
            // A null key is the password texts' default key, a setting whose default is the
            // built-in key text, so that files stay exchangeable.
            for (std::uint32_t i = 0; i < values.getSize(); ++i) {
                WideString passwordText;
                CAuthUtils::EncryptPassword(values[i].c_str(), passwordText, nullptr);
                values[i] = passwordText;
            }
        } else {
            AddAttr(ZQTYPEATTR, type);
        }
        AddAttr(ZQREQUIREDATTR, required ? kTrue : kFalse);
        AddAttr(ZQVISIBILITYATTR, (flags & kShown) == 0 ? u"nevershow" : (flags & kHidden) != 0 ? u"hidden" : ZQVISIBLEATTR);
        AddAttr(ZQMULTIATTR, (flags & kMulti) != 0 ? kTrue : kFalse);
        const auto* group = static_cast<const iGroupParameter*>(argument->findAs(iGroupParameter::Tag()));
        if (group != nullptr && group->isExpanded()) {
            AddAttr(ZQEXPANDEDATTR, kTrue);
        }
        if (!argument->getLegalValuesAreEnforced()) {
            AddAttr(ZQLEGALVALENFORCEDATTR, kFalse);
        }
        if (!isEmpty(argument->getGuid())) {
            AddAttr(ZQIMPLBASE, argument->getGuid());
        }
        // The interface reads the state through a non-const operation; reading changes nothing.
        const int userImpl = static_cast<int>(const_cast<iParameter*>(argument)->getUserImpl());
        if (userImpl == 1 || userImpl == 0) {
            AddAttr(ZQUSERIMPL, userImpl == 1 ? kTrue : kFalse);
        }
        const bool byReference = (keep & kKeepArgumentReference) != 0 && !isEmpty(argument->getReference());
        if (byReference) {
            AddAttr(ZQREFATTR, argument->getReference());
        }
        StartElement(writer, ZQARGTAG);
        ResetAttrs();

        if (metadata != nullptr && metadata->getSize() > 0) {
            if (!savedUsed) {
                WriteCollection(writer, metadata, ZQMETAPROPLISTTAG, nullptr);
            } else {
                // The stored form is written back, so the entries that kept it are left out.
                Array<WideString> kept;
                for (std::uint32_t i = 0; i < metadata->getSize(); ++i) {
                    const char16_t* entry = metadata->get(i)->getName();
                    if (!isSavedEntryName(entry)) {
                        kept.add(WideString(entry));
                    }
                }
                if (kept.getSize() > 0) {
                    WriteCollection(writer, metadata, ZQMETAPROPLISTTAG, &kept);
                }
            }
        }

        if (!byReference) {
            const char16_t* help =
                (keep & kKeepHelp) != 0 ? argument->getTagReference(tagKind(kKeepHelp)) : argument->getHelp();
            if (const iProperty* original = saved[SavedHelp]; original != nullptr) {
                help = savedText(original, savedHelp);
            }
            WriteTextElement(writer, ZQHELPTAG, help);
        }
        if (group != nullptr) {
            Array<WideString>& members = m_members;
            group->getMembers(members);
            for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                ResetAttrs();
                StartElement(writer, ZQMEMBERTAG);
                writer->Characters(members[i].c_str(), true);
                EndElement(writer, ZQMEMBERTAG);
            }
        }
        if (!byReference) {
            WriteTextElement(writer, ZQVALIDATIONTAG,
                             (keep & kKeepValidationScript) != 0 ? argument->getTagReference(tagKind(kKeepValidationScript))
                                                                 : argument->getValidationScript());
            WriteTextElement(writer, ZQENABLINGTAG,
                             (keep & kKeepEnablingScript) != 0 ? argument->getTagReference(tagKind(kKeepEnablingScript))
                                                               : argument->getEnablingScript());
            WriteTextElement(writer, ZQLEGALVALUESSCRIPTTAG,
                             (keep & kKeepLegalValuesScript) != 0
                                 ? argument->getTagReference(tagKind(kKeepLegalValuesScript))
                                 : argument->getLegalValuesScript());
        }
        // The argument's own legal values are read where they are; saved ones are made here.
        Array<WideString> savedLegalValues;
        const Array<WideString>* legalValues = &argument->getStaticLegalValues();
        if (const iProperty* original = saved[SavedLegalValues]; original != nullptr) {
            original->getValue().getArray(savedLegalValues);
            legalValues = &savedLegalValues;
        }
        WriteValues(writer, component, *legalValues, values, equalsNoCase(name, VLT_Output));
        ResetAttrs();
        EndElement(writer, ZQARGTAG);
    });
}

void CXMLComponentWriter::WriteTextElement(CXMLWriterFunctions* writer, const char16_t* name, const char16_t* text) {
    if (isEmpty(text)) {
        return;
    }
    ResetAttrs();
    StartElement(writer, name);
    writer->Characters(text, true);
    EndElement(writer, name);
}

void CXMLComponentWriter::WriteValues(CXMLWriterFunctions* writer, const iComponentInfo* component,
                                      const Array<WideString>& legalValues, const Array<WideString>& values,
                                      bool isOutput) {
    guarded(kClass, u"WriteValues", [&] {
        int last = -1;
        for (std::uint32_t l = 0; l < legalValues.getSize(); ++l) {
            const WideString& legal = legalValues[l];
            const int match = ValueInArray(legal.c_str(), values, last);
            if (match != -1) {
                for (int v = last + 1; v < match; ++v) {
                    WriteValue(writer, component, values[static_cast<std::uint32_t>(v)], isOutput);
                }
                last = match;
            }
            ResetAttrs();
            if (isOutput && component->hasOutputClassTag(legal.c_str())) {
                AddAttr(ZQTYPEATTR,
                        CXMLPropListEventHandler::getVariableTypeName(component->getOutputClassTag(legal.c_str())));
            }
            if (match != -1) {
                AddAttr(ZQSELECTEDATTR, kTrue);
            }
            StartElement(writer, ZQLEGALVALUETAG);
            writer->Characters(legal.c_str(), true);
            EndElement(writer, ZQLEGALVALUETAG);
        }
        for (std::uint32_t v = static_cast<std::uint32_t>(last + 1); v < values.getSize(); ++v) {
            WriteValue(writer, component, values[v], isOutput);
        }
    });
}

void CXMLComponentWriter::WriteValue(CXMLWriterFunctions* writer, const iComponentInfo* component,
                                     const WideString& value, bool isOutput) {
    ResetAttrs();
    if (isOutput && !value.isEmpty() && component->hasOutputClassTag(value.c_str())) {
        AddAttr(ZQTYPEATTR, CXMLPropListEventHandler::getVariableTypeName(component->getOutputClassTag(value.c_str())));
    }
    StartElement(writer, ZQVALUETAG);
    writer->Characters(value.c_str(), true);
    EndElement(writer, ZQVALUETAG);
}

int CXMLComponentWriter::ValueInArray(const char16_t* text, const Array<WideString>& values, int after) {
    for (std::uint32_t i = static_cast<std::uint32_t>(after + 1); i < values.getSize(); ++i) {
        if (values[i].equalsNoCase(text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace kestrel
