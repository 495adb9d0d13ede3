// CParameterUtils: parameter link types, ancestors, series renames and hidden parameters.
#include "zqbaseclient/ParameterUtils.h"
#include "EditingCommon.h"

#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyUtils.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::iParameter;
using kestrel::iParameterCollection;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::ParamLinkType;
using kestrel::WideString;

namespace {

// Tells which kind of link a parameter's type text stands for, lists the groups a parameter lies
// in, carries a series rename through to the records kept about the old name, and sets hidden
// parameters. Most link questions end in the text overload of getParamLinkType, whose table
// decides what counts as a link. A rename runs in a fixed order: the collection entry first, then
// the promoted-from stack through CPropertyUtils, then the revert record through renameRevertInfo.
constexpr const char16_t* kClass = u"CParameterUtils";
// The flag bit of a parameter that the user sees.
using editing_common::kVisibleFlag;
constexpr int kAssignEverything = 0xffff;

// The text is held as the address of the constant, not as its value, so it is read when a lookup
// runs and the table does not depend on the constants being set up before it.
struct LinkTypeText {
    const char16_t* const* text;
    ParamLinkType type;
};

// In the order a type text is compared with them.
const LinkTypeText kLinkTypes[] = {
    {&VLT_LinkParentParameterType, kestrel::ParamLinkParentParameter},
    {&VLT_LinkSingleParentParameterType, kestrel::ParamLinkSingleParentParameter},
    {&VLT_LinkGlobalPropertyType, kestrel::ParamLinkGlobalProperty},
    {&VLT_LinkDataPropertyType, kestrel::ParamLinkDataProperty},
    {&VLT_LinkAliasParameterType, kestrel::ParamLinkAliasParameter},
    {&VLT_LinkExpressionType, kestrel::ParamLinkExpression},
    {&VLT_LinkTextURLType, kestrel::ParamLinkTextURL},
    {&VLT_LinkComponentParameterType, kestrel::ParamLinkComponentParameter},
};

bool isParent(ParamLinkType type) {
    return type == kestrel::ParamLinkParentParameter || type == kestrel::ParamLinkSingleParentParameter;
}

// The walk in getAncestors uses the result untested, so the name has to be that of a parameter
// held in the collection.
const iParameter* parameterNamed(const iPropertyCollection* collection, const char16_t* name) {
    return static_cast<const iParameter*>(collection->get(name)->getAs(iParameter::Tag()));
}

}  // namespace

CParameterUtils::~CParameterUtils() = default;

// ---- Link types

ParamLinkType CParameterUtils::getParamLinkType(const iParameter* parameter) {
    // Null counts as no link, which lets isLinkType and isParentLinkType take a null parameter
    // too.
    return parameter != nullptr ? getParamLinkType(parameter->getType()) : kestrel::ParamLinkNone;
}

// Case is ignored. A text such as "Double" is settled by its first letter without any comparison,
// and a text that begins with L but matches no entry also gives ParamLinkNone.
ParamLinkType CParameterUtils::getParamLinkType(const char16_t* type) {
    // Every link type's text begins with "Link": other texts are settled by their first letter.
    if (type == nullptr || (type[0] != u'L' && type[0] != u'l')) {
        return kestrel::ParamLinkNone;
    }
    for (const LinkTypeText& entry : kLinkTypes) {
        if (kestrel::compareNoCase(type, *entry.text) == 0) {
            return entry.type;
        }
    }
    return kestrel::ParamLinkNone;
}

// The reverse lookup. A type without a table entry, ParamLinkNone included, is given the plain
// string type.
const char16_t* CParameterUtils::getParamLinkTypeText(ParamLinkType type) {
    for (const LinkTypeText& entry : kLinkTypes) {
        if (entry.type == type) {
            return *entry.text;
        }
    }
    return VLT_StringType;
}

bool CParameterUtils::isLinkType(const iParameter* parameter) {
    return getParamLinkType(parameter) != kestrel::ParamLinkNone;
}

bool CParameterUtils::isLinkType(const char16_t* type) { return getParamLinkType(type) != kestrel::ParamLinkNone; }

bool CParameterUtils::isParentLinkType(const iParameter* parameter) { return isParent(getParamLinkType(parameter)); }

bool CParameterUtils::isParentLinkType(const char16_t* type) { return isParent(getParamLinkType(type)); }

// Only the single-parent link qualifies, not the other parent link. The presence of the metadata
// entry decides; its value is not read.
bool CParameterUtils::isInitializeUsingParentParameterType(const iParameter* parameter) {
    if (parameter == nullptr || kestrel::compareNoCase(parameter->getType(), VLT_LinkSingleParentParameterType) != 0) {
        return false;
    }
    const auto* property = static_cast<const iProperty*>(parameter->findAs(iProperty::Tag()));
    return property != nullptr && kestrel::util::findMetadata(property, VLT_InitializeUsing) != nullptr;
}

// ---- Ancestors

void CParameterUtils::getAncestors(const iPropertyCollection* collection, const iParameter* parameter,
                                   Array<WideString>& names) {
    guarded(kClass, u"getAncestors", [&] {
        // Cleared before the groups are read, so a parameter in no group gives an empty list, not
        // the caller's old one.
        names.resize(0);
        Array<WideString> groups;
        parameter->getGroups(groups);
        if (groups.getSize() == 0) {
            return;
        }
        // All direct groups are taken, but above them only the first group of each level. For a
        // parameter in A and B, with A in C and C in D and E, the result is A, B, C, D: neither
        // B's groups nor E are followed.
        names = groups;
        // The walk follows first groups upwards; the names it passed guard it against a membership
        // cycle, which would otherwise never end.
        Array<WideString> walked;
        // The parameter's own name goes in first, so a group chain that leads back to the
        // parameter itself is caught as well.
        const auto* property = static_cast<const iProperty*>(parameter->findAs(iProperty::Tag()));
        if (property != nullptr && property->getName() != nullptr) {
            walked.add(WideString(property->getName()));
        }
        WideString current = groups[0];
        for (;;) {
            walked.add(current);
            parameterNamed(collection, current.c_str())->getGroups(groups);
            if (groups.getSize() == 0) {
                return;
            }
            // The test comes before the name is added. With P in A, A in B and B in A, the walk
            // has passed P, A and B when A turns up again, and the exception names A through B.
            for (std::uint32_t i = 0; i < walked.getSize(); ++i) {
                if (walked[i].equalsNoCase(groups[0])) {
                    throw kestrel::Exception(u"Parameter group '%ls' is a member of itself through group '%ls'",
                                             groups[0].c_str(), current.c_str());
                }
            }
            names.add(groups[0]);
            current = groups[0];
        }
    });
}

// ---- Renames

void CParameterUtils::renameRevertInfo(iParameter* parameter, const char16_t* newName) {
    guarded(kClass, u"renameRevertInfo", [&] {
        auto* property = static_cast<iProperty*>(parameter->getAs(iProperty::Tag()));
        // Without a record there is nothing that holds the old name, so the parameter is left as
        // it is.
        if (kestrel::util::findMetadata(property, VLT_InitializeUsingRevertInfo) == nullptr) {
            return;
        }
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kParameterCollectionClassTag));
        kestrel::Ptr<iParameterCollection> scratch(
            static_cast<iParameterCollection*>(made->getAs(iParameterCollection::Tag())));
        // Let go only now, because the getAs call above still goes through made.
        made.release();
        auto* scratchList = static_cast<iPropertyCollection*>(scratch->getAs(iPropertyCollection::Tag()));

        // A full copy, reverted to what its record describes, renamed and recorded again: the new
        // record is the old one with the new name.
        iParameter* copy = scratch->declare(newName);
        copy->assignFrom(parameter, kAssignEverything);
        copy->revert();
        auto* copyProperty = static_cast<iProperty*>(copy->getAs(iProperty::Tag()));
        // Read after the revert, which may have put another name in place of newName, and copied
        // so that the text given to rename does not lie in the property being renamed.
        const WideString revertedName(copyProperty->getName());
        scratchList->rename(revertedName.c_str(), newName);
        copy->setRevertable();

        const iProperty* record = kestrel::util::findMetadata(copyProperty, VLT_InitializeUsingRevertInfo);
        if (record == nullptr) {
            throw kestrel::Exception(u"No revert record was made for parameter '%ls'", newName);
        }
        // The record belongs to the copy, so the scratch collection has to live until its value
        // has been handed over here.
        property->getInfo()->getMetaData()->define(VLT_InitializeUsingRevertInfo, record->getRawValue(), 0);
    });
}

void CParameterUtils::renameSeriesParameter(iPropertyCollection* collection, const char16_t* oldName,
                                            const char16_t* newName) {
    guarded(kClass, u"renameSeriesParameter", [&] {
        // The rename comes first, since the steps below look the property up under its new name.
        collection->rename(oldName, newName);
        iProperty* renamed = collection->get(newName);
        // The indexes come from the names: "Gain 2" renamed to "Gain 5" passes 2 and 5. An old
        // name without an index passes -1, which matches no parsed index, so the stack stays as it
        // was.
        CPropertyUtils::updatePromotionFromMetadata(renamed, CPropertyUtils::getSeriesParameterIndex(oldName),
                                                    CPropertyUtils::getSeriesParameterIndex(newName));
        // Only a parameter has a revert record.
        if (auto* parameter = static_cast<iParameter*>(renamed->findAs(iParameter::Tag()))) {
            renameRevertInfo(parameter, newName);
        }
    });
}

// ---- Hidden parameters

void CParameterUtils::setNevershowParameter(kestrel::iComponentInfo* component, const char16_t* name,
                                            const char16_t* value) {
    guarded(kClass, u"SetNevershowParameter", [&] {
        iPropertyCollection* values = component->getParameterValues();
        iProperty* property = values->find(name);
        if (property == nullptr) {
            auto* declarer = static_cast<iParameterCollection*>(values->getAs(iParameterCollection::Tag()));
            iParameter* declared = declarer->declare(name);
            // Only a parameter declared here is hidden, by clearing that one bit. One that already
            // exists keeps its flags and just takes the new value.
            declared->setFlags(declared->getFlags() & ~kVisibleFlag);
            property = static_cast<iProperty*>(declared->getAs(iProperty::Tag()));
        }
        property->setValue(value);
    });
}
