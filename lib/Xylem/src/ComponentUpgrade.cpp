// kestrel::CComponentInfo: carrying what the user set on a component over to the component made
// from a newer definition.
#include "Xylem/ComponentInfo.h"
#include "XylemCommon.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/SeriesParameterHelper.h"

#include <set>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/HashCode.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/PropertyUtils.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CComponentInfo";
constexpr int kShortcutMode = 1;
constexpr int kSameClassOnly = 2;
constexpr int kKeepInfrastructure = 4;
constexpr int kKeepDisplayName = 8;
constexpr int kAssignAll = 0xffff;
constexpr const char16_t* kShortcutVersion = u"Shortcut Version";

using kestrel::xylem_common::beginsWithNoCase;

bool isCustomComplex(const char16_t* type) { return beginsWithNoCase(type, VLT_CustomComplexTypePrefix); }

bool sameClassName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return textEqualsNoCase(a, b);
}

bool sameNameNoCase(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return textEqualsNoCase(a, b);
}

iParameter* parameterOf(iProperty* property) {
    return property == nullptr ? nullptr : static_cast<iParameter*>(property->findAs(iParameter::Tag()));
}
using kestrel::xylem_common::parameterOf;

iGroupParameter* groupOf(iParameter* parameter) {
    return static_cast<iGroupParameter*>(parameter->findAs(iGroupParameter::Tag()));
}
const iGroupParameter* groupOf(const iParameter* parameter) {
    return static_cast<const iGroupParameter*>(parameter->findAs(iGroupParameter::Tag()));
}

void guidOf(const iPropertyCollection* parameters, WideString& guid) {
    guid.setLength(0);
    if (const iProperty* property = parameters->find(VLT_ComponentGUID)) {
        property->getValue().getString(guid);
    }
}

// The value has an element whose text is more than white space.
bool hasTrimmedText(const Value& value) {
    if (value.getSize() == 0) {
        return false;
    }
    WideString text;
    value.getString(text);
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        if (!isWhiteSpace(text.c_str()[i])) {
            return true;
        }
    }
    return false;
}

bool isInfrastructureName(const char16_t* name) {
    return CComponentInfo::isInfrastructureParam(name) || CProtocolInfo::isInfrastructureParam(name);
}

}  // namespace

bool CComponentInfo::IsParamTypeImmutable(const char16_t* type) {
    static const char16_t* const types[] = {
        u"ExpressionType",          u"TextExpressionType",          u"FormatType",
        u"HTMLAttributesType",      u"PositionType",                u"ProtocolLinkType",
        u"WorkProtocolType",        u"ProtocolFunctionType",        u"LinkOptionsType",
        u"RadarChartColorBandType", u"RadarChartAxisType",          u"LinkParentParameterType",
        u"LinkSingleParentParameterType", u"LinkAliasParameterType", u"LinkExpressionType",
        u"LinkTextURLType",         u"LinkGlobalPropertyType",      u"LinkDataPropertyType",
        u"PromotedGroupMemberType",
    };
    if (type == nullptr) {
        return false;
    }
    for (const char16_t* immutable : types) {
        if (textEqualsNoCase(type, immutable)) {
            return true;
        }
    }
    return isCustomComplex(type);
}

bool CComponentInfo::isUpgradeInfrastructureException(const char16_t* name) {
    return guarded(kClass, u"isUpgradeInfrastructureException", [&] {
        static const char16_t* const names[] = {
            u"OnGeneralError",
            u"OnDataTypeError",
            u"CustomErrorText",
            u"Error Handling",
            u"Parallel Processing Options",
            u"RunToCompletion",
            u"Parallel Processing Options Server Run On Grid",
            u"Parallel Processing Options Server Run On Grid Queue Name",
            u"Parallel Processing Options Server Run On Grid Grid Options",
        };
        if (name == nullptr) {
            return false;
        }
        for (const char16_t* exception : names) {
            if (textEqualsNoCase(name, exception)) {
                return true;
            }
        }
        return false;
    });
}

bool CComponentInfo::Contains(const Array<WideString>& names, const char16_t* name) {
    const bool emptyName = name == nullptr || *name == 0;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        const bool emptyEntry = names[i].getLength() == 0;
        if (emptyName ? emptyEntry : (!emptyEntry && textEqualsNoCase(names[i].c_str(), name))) {
            return true;
        }
    }
    return false;
}

bool CComponentInfo::Equals(const Array<WideString>& a, const Array<WideString>& b) {
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        Array<WideString> one;
        one.add(b[i]);
        if (!Contains(one, a[i].c_str())) {
            return false;
        }
    }
    return true;
}

bool CComponentInfo::upgradeComponent(const iComponentInfo* previous, int flags) {
    return guarded(kClass, u"upgradeComponent", [&] {
        if (previous == nullptr) {
            throwNullDereference();
        }
        if ((flags & kSameClassOnly) != 0 && !sameClassName(getClassName(), previous->getClassName())) {
            return false;
        }
        const iPropertyCollection* prevParams = previous->getParameterValues();
        const iParameterCollection* prevColl = previous->getParameterValuesAsParameterCollection();
        if (prevParams == nullptr || prevColl == nullptr) {
            throwNullDereference();
        }
        WideString myGuid;
        WideString prevGuid;
        guidOf(m_parameterProperties, myGuid);
        guidOf(prevParams, prevGuid);
        if (textEqualsNoCase(myGuid.c_str() != nullptr ? myGuid.c_str() : u"", VLT_SubprotocolGUID)) {
            return false;
        }
        const bool shortcut = (flags & kShortcutMode) != 0;
        bool pendingShortcut = shortcut && m_parameterProperties->find(kShortcutVersion) != nullptr;

        for (std::uint32_t i = 0; i < prevParams->getSize(); ++i) {
            const iProperty* p = prevParams->get(i);
            const iParameter* prev = parameterOf(p);
            if (prev == nullptr) {
                continue;
            }
            const char16_t* name = p->getName();
            if ((flags & kKeepInfrastructure) != 0 && isInfrastructureName(name) &&
                !isUpgradeInfrastructureException(name)) {
                continue;
            }
            const bool prevImpl = prev->isImplementation(prevGuid.c_str());
            iProperty* t = m_parameterProperties->find(name);
            if (t == nullptr && (flags & kKeepInfrastructure) != 0 && !prevImpl) {
                t = repairSeries(name);
            }
            if (t != nullptr) {
                const bool taken = upgradeParameter(p, prev, t, prevColl, myGuid, shortcut, flags);
                if (pendingShortcut && textEqualsNoCase(name, kShortcutVersion)) {
                    // A version carried over by the general rule counts as taken too: it is kept.
                    if (!taken) {
                        t->setValue(p->getRawValue());
                    }
                    pendingShortcut = false;
                }
                continue;
            }
            if (isOptionalComponentParameter(name) || ((flags & kKeepInfrastructure) == 0 && !prevImpl)) {
                m_parameters->declare(name)->assignFrom(prev, kAssignAll);
            }
        }
        if (pendingShortcut) {
            m_parameterProperties->remove(kShortcutVersion);
        }
        return true;
    });
}

iProperty* CComponentInfo::repairSeries(const char16_t* name) {
    WideString base;
    WideString suffix;
    int index = -1;
    if (!CPropertyUtils::parseSeriesParameterName(name, base, index, suffix)) {
        return nullptr;
    }
    WideString firstMember;
    WideString entry;
    WideString firstEntry;
    CPropertyUtils::createSeriesParameterName(base.c_str(), 1, suffix.c_str(), firstMember);
    CPropertyUtils::createSeriesParameterName(base.c_str(), index, nullptr, entry);
    CPropertyUtils::createSeriesParameterName(base.c_str(), 1, nullptr, firstEntry);
    if (m_parameterProperties->find(firstMember.c_str()) != nullptr &&
        m_parameterProperties->find(entry.c_str()) == nullptr) {
        CSeriesParameterHelper::duplicateSeriesParameter(m_parameters.get(), firstEntry, entry, true);
    }
    return m_parameterProperties->find(name);
}

bool CComponentInfo::upgradeParameter(const iProperty* p, const iParameter* prev, iProperty* t,
                                      const iParameterCollection* prevColl, const WideString& myGuid, bool shortcut,
                                      int flags) {
    iParameter* v = parameterOf(t);
    if (v == nullptr || v->isImplementation(myGuid.c_str())) {
        return false;
    }
    const char16_t* name = p->getName();
    if (!shortcut && !isInfrastructureName(t->getName()) && (v->getFlags() & 10) == 8) {
        return false;
    }
    if ((flags & kKeepDisplayName) != 0 && textEqualsNoCase(name, VLT_ComponentDisplayName)) {
        return false;
    }
    const char16_t* prevType = prev->getType();
    const char16_t* newType = v->getType();
    bool wholeParameter = false;
    if (shortcut || sameNameNoCase(prevType, VLT_PasswordType)) {
        wholeParameter = true;
    } else if (hasTrimmedText(p->getRawValue())) {
        if (isCustomComplex(prevType) || isCustomComplex(newType)) {
            wholeParameter = true;
        } else if (sameNameNoCase(prevType, VLT_StringType) && isTokenValue(p->getRawValue())) {
            wholeParameter = true;
        } else if (!sameNameNoCase(prevType, newType)) {
            wholeParameter = IsParamTypeImmutable(prevType) || IsParamTypeImmutable(newType);
        }
    }

    mergeMetadata(p, t);
    if (wholeParameter) {
        takeWholeParameter(prev, t, v, prevColl);
    } else {
        t->setValue(p->getRawValue());
        const iGroupParameter* prevGroup = groupOf(prev);
        if (prevGroup != nullptr && prevGroup->getMembersSize() > 0) {
            if (iGroupParameter* group = groupOf(v)) {
                group->setExpanded(prevGroup->isExpanded());
            }
        }
    }
    return true;
}

bool CComponentInfo::isTokenValue(const Value& value) {
    WideString text;
    value.getString(text);
    return StringValueIsAToken(text.c_str());
}

void CComponentInfo::mergeMetadata(const iProperty* p, iProperty* t) {
    iMetaData* mine = t->getInfo();
    const iMetaData* theirs = p->findInfo();
    const iPropertyCollection* entries = theirs == nullptr ? nullptr : theirs->findMetaData();
    if (mine == nullptr || entries == nullptr) {
        return;
    }
    if (mine->findMetaData() == nullptr) {
        mine->assignMetaDataFrom(theirs);
        return;
    }
    iPropertyCollection* target = mine->getMetaData();
    for (std::uint32_t i = 0; i < entries->getSize(); ++i) {
        const iProperty* entry = entries->get(i);
        iProperty* same = target->find(entry->getName());
        if (same == nullptr) {
            same = target->define(entry->getName(), 0u);
        }
        same->assignFrom(entry, kAssignAll);
    }
}

void CComponentInfo::takeWholeParameter(const iParameter* prev, iProperty* t, iParameter* v,
                                        const iParameterCollection* prevColl) {
    const bool customComplex = isCustomComplex(prev->getType()) || isCustomComplex(v->getType());
    Array<WideString> members;
    if (const iGroupParameter* group = groupOf(v)) {
        group->getMembers(members);
    }
    // The metadata merged before survives the assignment, which would replace it.
    const iMetaData* info = t->findInfo();
    const bool hadMetadata = info != nullptr && info->findMetaData() != nullptr;
    ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
    auto* saved = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
    if (hadMetadata) {
        saved->assignFrom(info->findMetaData(), false);
    }
    v->assignFrom(prev, kAssignAll);
    if (hadMetadata) {
        t->getInfo()->getMetaData()->assignFrom(saved, false);
    }
    iGroupParameter* group = groupOf(v);
    for (std::uint32_t i = 0; i < members.getSize() && group != nullptr; ++i) {
        group->addMember(members[i].c_str());
    }
    if (customComplex) {
        Array<WideString> dependents;
        getCustomComplexParamDependents(prev, dependents);
        for (std::uint32_t i = 0; i < dependents.getSize(); ++i) {
            if (group != nullptr) {
                group->addMember(dependents[i].c_str());
            }
            m_parameters->copyParameter(prevColl, dependents[i].c_str());
        }
    }
}

}  // namespace kestrel
