// kestrel::CComponentInfo: reading and editing parameters, output class tags and output properties.
#include "Xylem/ComponentInfo.h"
#include "XylemCommon.h"

#include <initializer_list>

#include "kestrel/CText.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CComponentInfo";

// Whether name begins with prefix and one space, the letters A-Z in any case.
bool isMemberOf(const char16_t* name, const char16_t* prefix) {
    if (name == nullptr || prefix == nullptr) {
        return false;
    }
    std::uint32_t i = 0;
    for (; prefix[i] != 0; ++i) {
        if (name[i] == 0 || foldAscii(name[i]) != foldAscii(prefix[i])) {
            return false;
        }
    }
    return name[i] == u' ';
}

bool sameName(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return WideString(a) == WideString(b);
}

// The output key: the output name up to its first "#".
WideString outputKey(const char16_t* output) {
    WideString key(output);
    if (const std::uint32_t hash = key.find(u"#"); hash != WideString::npos) {
        key.setLength(hash);
    }
    return key;
}

WideString outputPropertyName(const char16_t* output, const char16_t* property) {
    WideString name(output);
    name += u"|";
    name += property;
    return name;
}

using kestrel::xylem_common::isOneOf;
using kestrel::xylem_common::beginsWithNoCase;

iParameter* asParameter(iProperty* property) {
    return property == nullptr ? nullptr : static_cast<iParameter*>(property->findAs(iParameter::Tag()));
}

}  // namespace

// ---- Classifications

bool CComponentInfo::isOptionalComponentParameter(const char16_t* name) {
    return isOneOf(name, {u"Reinitialize For Each Data"});
}

bool CComponentInfo::isInfrastructureParam(const char16_t* name) {
    return name != nullptr && util::isInfrastructureParam(name);
}

bool CComponentInfo::isStructuredType(const char16_t* name, const char16_t* type) {
    return isOneOf(type, {u"FormatType", u"FilterType", u"PositionType", u"HTMLAttributesType", u"RadarChartAxisType",
                          u"RadarChartColorBandType", u"ProtocolLinkType", u"LinkOptionsType"}) ||
           isOneOf(name, {u"ComponentHelp", u"Protocol Sticky Notes", u"ComponentCheckpoint",
                          u"Component Sticky Notes"});
}

bool CComponentInfo::isCustomComplexParamType(const char16_t* type) {
    return beginsWithNoCase(type, u"CustomComplexType:");
}

bool CComponentInfo::isPromoteWithGUIDType(const char16_t* type) {
    return isOneOf(type, {u"FormatType", u"PositionType", u"PropertyPreviewType"});
}

void CComponentInfo::getCustomComplexParamDependents(const iParameter* parameter, Array<WideString>& dependents,
                                                     Array<WideString>* suffixes) {
    guarded(kClass, u"getCustomComplexParamDependents", [&] {
        dependents.resize(0);
        if (suffixes != nullptr) {
            suffixes->resize(0);
        }
        if (parameter == nullptr) {
            return;
        }
        const auto* property = static_cast<const iProperty*>(parameter->getAs(iProperty::Tag()));
        const auto* group = static_cast<const iGroupParameter*>(parameter->getAs(iGroupParameter::Tag()));
        const WideString name(property->getName());
        Array<WideString> members;
        group->getMembers(members);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            if (!isMemberOf(members[i].c_str(), name.c_str())) {
                continue;
            }
            dependents.add(members[i]);
            if (suffixes != nullptr) {
                WideString rest;
                members[i].mid(name.getLength() + 1, members[i].getLength() - name.getLength() - 1, rest);
                suffixes->add(rest);
            }
        }
    });
}

// ---- Parameters

void CComponentInfo::appendParameterNames(Array<WideString>& names, bool data) const {
    names.resize(0);
    const std::uint32_t size = m_parameterProperties->getSize();
    for (std::uint32_t i = 0; i < size; ++i) {
        iProperty* property = m_parameterProperties->get(i);
        const iParameter* parameter = asParameter(property);
        if (parameter != nullptr && parameter->isDataParam() == data) {
            names.add(WideString(property->getName()));
        }
    }
}

void CComponentInfo::getParameterNames(Array<WideString>& names) const {
    guarded(kClass, u"getParameterNames", [&] { appendParameterNames(names, false); });
}

void CComponentInfo::getDataParameterNames(Array<WideString>& names) const {
    guarded(kClass, u"getDataParameterNames", [&] { appendParameterNames(names, true); });
}

iParameter* CComponentInfo::setParameter(const char16_t* name, const char16_t* type, int flags,
                                         const char16_t* help, const char16_t* guid) {
    return guarded(kClass, u"setParameter", [&] {
        iParameter* parameter = asParameter(m_parameterProperties->find(name));
        if (parameter == nullptr) {
            parameter = m_parameters->declare(name);
        }
        parameter->setFlags(flags);
        parameter->setHelp(help);
        parameter->setType(type);
        parameter->setGuid(guid);
        return parameter;
    });
}

iParameter* CComponentInfo::findParameter(const char16_t* name) {
    return guarded(kClass, u"findParameter", [&] { return asParameter(m_parameterProperties->find(name)); });
}

const iParameter* CComponentInfo::findParameter(const char16_t* name) const {
    return guarded(kClass, u"findParameter",
                   [&]() -> const iParameter* { return asParameter(m_parameterProperties->find(name)); });
}

void CComponentInfo::deleteParameter(const char16_t* name) {
    guarded(kClass, u"deleteParameter", [&] { m_parameterProperties->remove(name); });
}

void CComponentInfo::renameParameter(const char16_t* oldName, const char16_t* newName) {
    guarded(kClass, u"renameParameter", [&] {
        if (sameName(oldName, newName)) {
            return;
        }
        iProperty* property = m_parameterProperties->find(oldName);
        if (property == nullptr) {
            return;
        }
        if (const auto* group = static_cast<const iGroupParameter*>(property->findAs(iGroupParameter::Tag()))) {
            Array<WideString> members;
            group->getMembers(members);
            const std::uint32_t oldLength = WideString(oldName).getLength();
            for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                if (!isMemberOf(members[i].c_str(), oldName)) {
                    continue;
                }
                WideString renamed(newName);
                WideString rest;
                members[i].mid(oldLength, members[i].getLength() - oldLength, rest);
                renamed += rest;
                // Through the virtual operation, so nested groups follow the same rule.
                renameParameter(members[i].c_str(), renamed.c_str());
            }
        }
        m_parameterProperties->rename(oldName, newName);
    });
}

void CComponentInfo::resetComponentInfoForPackages(const char16_t* registrant) {
    guarded(kClass, u"resetComponentInfoForPackages", [&] {
        iProperty* property = m_parameterProperties->find(u"Registrant");
        if (property == nullptr) {
            iParameter* declared = m_parameters->declare(u"Registrant");
            declared->setType(u"StringType");
            declared->setHelp(u"Registrant");
            property = static_cast<iProperty*>(declared->getAs(iProperty::Tag()));
        }
        property->setValue(registrant);
        m_parameterProperties->remove(u"SubProtocolModified");
        m_parameterProperties->remove(u"OriginalPackage");
    });
}

// ---- Output class tags

const CComponentInfo::OutputClassTag* CComponentInfo::findOutput(const char16_t* output) const {
    const WideString key = outputKey(output);
    for (const OutputClassTag& entry : m_outputClassTags) {
        if (entry.output.equalsNoCase(key)) {
            return &entry;
        }
    }
    return nullptr;
}

bool CComponentInfo::hasOutputClassTag(const char16_t* output) const {
    return guarded(kClass, u"hasOutputClassTag", [&] { return findOutput(output) != nullptr; });
}

void CComponentInfo::setOutputClassTag(const char16_t* output, const ClassTag& tag) {
    guarded(kClass, u"setOutputClassTag", [&] {
        for (OutputClassTag& entry : m_outputClassTags) {
            if (entry.output.equalsNoCase(output)) {
                entry.tag = tag;
                return;
            }
        }
        m_outputClassTags.push_back(OutputClassTag{WideString(output), tag});
    });
}

const ClassTag& CComponentInfo::getOutputClassTag(const char16_t* output) const {
    return guarded(kClass, u"getOutputClassTag", [&]() -> const ClassTag& {
        const OutputClassTag* entry = findOutput(output);
        if (entry == nullptr) {
            throw Exception(u"Unable to find output '%ls'", outputKey(output).c_str());
        }
        return entry->tag;
    });
}

void CComponentInfo::removeOutputClassTag(const char16_t* output) {
    guarded(kClass, u"removeOutputClassTag", [&] {
        if (const OutputClassTag* entry = findOutput(output); entry != nullptr) {
            m_outputClassTags.erase(m_outputClassTags.begin() + (entry - m_outputClassTags.data()));
        }
    });
}

// ---- Output properties

void CComponentInfo::setOutputProperty(const char16_t* output, const char16_t* property, const char16_t* text) {
    guarded(kClass, u"setOutputProperty", [&] {
        const WideString name = outputPropertyName(output, property);
        iProperty* found = m_parameterProperties->find(name.c_str());
        if (found == nullptr) {
            found = static_cast<iProperty*>(m_parameters->declare(name.c_str())->getAs(iProperty::Tag()));
        }
        found->setValue(text == nullptr ? u"" : text);
    });
}

bool CComponentInfo::findOutputProperty(const char16_t* output, const char16_t* property, WideString& text) const {
    return guarded(kClass, u"findOutputProperty", [&] {
        const iProperty* found = m_parameterProperties->find(outputPropertyName(output, property).c_str());
        if (found == nullptr) {
            return false;
        }
        found->getValue().getString(text);
        return true;
    });
}

void CComponentInfo::removeOutputProperty(const char16_t* output, const char16_t* property) {
    guarded(kClass, u"removeOutputProperty",
            [&] { m_parameterProperties->remove(outputPropertyName(output, property).c_str()); });
}

}  // namespace kestrel
