// kestrel::CComponentInfo: promoting a parameter into the enclosing protocol and taking it back.
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolPromotionHelper.h"

#include "kestrel/Constants.h"
#include "kestrel/HashCode.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iCopyParamScratch.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/ParameterUtils.h"

namespace kestrel {

namespace {

// Moves a parameter's definition between a component and its enclosing protocol. promoteParameter
// copies it, alone or as a group, into the parent under a new name, then turns the component's own
// parameter into a link whose value is that name. unpromoteParameter follows the stored name back,
// copies the definition down again and, on request, deletes the parent's parameters that nothing
// uses any more. In both directions the copy must come before the source or the link is changed,
// because it reads what the later steps erase.
constexpr const char16_t* kClass = u"CComponentInfo";
// The flags of the metadata entries these operations write.
constexpr std::uint32_t kMetadataFlags = 128;
// Group-copy flags of the parameter library.
constexpr std::uint32_t kCopyLink = 8;
constexpr std::uint32_t kCopySingle = 16;
constexpr std::uint32_t kCopyAsGroup = 48;
constexpr std::uint32_t kCopyBack = 64;
constexpr std::uint32_t kDescendantsAll = 3;

iProperty* propertyOf(iParameter* parameter) { return static_cast<iProperty*>(parameter->getAs(iProperty::Tag())); }

// For a linked parameter this text is the name of the parent's parameter, as promoteParameter
// stored it.
void textOf(const iParameter* parameter, WideString& text) {
    static_cast<const iProperty*>(parameter->getAs(iProperty::Tag()))->getValue().getString(text);
}

const iProtocolInfo* protocolOf(const iComponentInfo* component) {
    return static_cast<const iProtocolInfo*>(component->findAs(iProtocolInfo::Tag()));
}

// Whether a member of the parent protocol still links to name as a group link.
bool linkedAsGroup(const iComponentInfo* parent, const char16_t* name) {
    Array<Ptr<iComponentInfo>> components;
    Array<Ptr<iParameter>> parameters;
    CProtocolPromotionHelper::findPromotedParameterUsage(protocolOf(parent), name, components, parameters);
    // Links of the single kind are not counted here; stillUsed finds those for each name
    // separately.
    for (std::uint32_t i = 0; i < parameters.getSize(); ++i) {
        if (textEqualsNoCase(parameters[i]->getType(), VLT_LinkParentParameterType)) {
            return true;
        }
    }
    return false;
}

// A name is in use if a member links to it in either way or if a global token in the protocol
// refers to it. The token search runs only when no link was found, so both searches can share the
// arrays.
bool stillUsed(iComponentInfo* parent, const char16_t* name) {
    Array<Ptr<iComponentInfo>> components;
    Array<Ptr<iParameter>> parameters;
    CProtocolPromotionHelper::findPromotedParameterUsage(protocolOf(parent), name, components, parameters);
    if (parameters.getSize() != 0) {
        return true;
    }
    auto* protocol = static_cast<iProtocolInfo*>(parent->findAs(iProtocolInfo::Tag()));
    CProtocolPromotionHelper::findGlobalTokenUsage(protocol, name, components, parameters);
    return parameters.getSize() != 0;
}

}  // namespace

bool CComponentInfo::promoteParameter(const char16_t* name, const char16_t* promotedName, iComponentInfo* parent,
                                      bool asGroup) {
    return guarded(kClass, u"promoteParameter", [&] {
        iParameter* parameter = findParameter(name);
        if (parameter == nullptr) {
            return false;
        }
        if (parent == nullptr) {
            throwNullDereference();
        }
        const iParameter* existing = parent->findParameter(promotedName);
        const bool parentLink = existing != nullptr && CParameterUtils::isParentLinkType(existing);
        // A single promotion gives 16 | 8 = 24. A group promotion gives 48, or 48 | 8 = 56 when
        // the parent already has promotedName and that parameter is itself a link to a further
        // parent.
        std::uint32_t flags = asGroup ? kCopyAsGroup : kCopySingle;
        if (!asGroup || parentLink) {
            flags |= kCopyLink;
        }

        iParameterCollection* parentCollection = parent->getParameterValuesAsParameterCollection();
        Ptr<iCopyParamScratch> scratch;
        parentCollection->copyParameterGroupPrepare(m_parameters.get(), name, name, promotedName,
                                                    CopyParamGroupFlags(flags), scratch);
        if (scratch.get() == nullptr) {
            throwNullDereference();
        }
        parentCollection->copyParameterGroupExecute(scratch);

        // A parent parameter bound to this component's GUID remembers the first component it came from.
        const iProperty* guid = m_parameterProperties->find(VLT_ComponentGUID);
        const Array<WideString>& copied = scratch->m_newNames;
        // Goes over the names the copy made in the parent, which can be several for a group.
        // Without a GUID property on this component there is nothing to record and the loop does
        // not run.
        for (std::uint32_t i = 0; i < copied.getSize() && guid != nullptr; ++i) {
            iParameter* made = parent->findParameter(copied[i].c_str());
            // An entry already present is left alone, so promoting a second component into the
            // same parameter does not replace the first one's GUID.
            if (made == nullptr || !isPromoteWithGUIDType(made->getType()) ||
                util::findMetadata(propertyOf(made), VLT_UsesComponentGUID) != nullptr) {
                continue;
            }
            util::getMetaDataCollection(propertyOf(made))->define(VLT_UsesComponentGUID, guid->getValue(),
                                                                  kMetadataFlags);
        }

        // From here on the component's parameter is only a link. Its scripts, legal values and
        // metadata are cleared after the copy above has read them; clearing them earlier would
        // promote an emptied definition.
        parameter->setType(asGroup ? VLT_LinkParentParameterType : VLT_LinkSingleParentParameterType);
        parameter->setEnablingScript(u"");
        parameter->setLegalValuesScript(u"");
        parameter->setValidationScript(u"");
        parameter->setLegalValues(Array<WideString>());
        iProperty* property = propertyOf(parameter);
        property->setValue(promotedName);
        if (util::findMetaDataCollection(property) != nullptr) {
            util::getMetaDataCollection(property)->removeAll();
        }
        return true;
    });
}

bool CComponentInfo::unpromoteParameter(const char16_t* name, iComponentInfo* parent, bool removeFromParent) {
    return guarded(kClass, u"unpromoteParameter", [&] {
        iParameter* parameter = findParameter(name);
        if (parameter == nullptr) {
            return false;
        }
        // The link type and the target name are both read before the copy back, which writes over
        // the parameter that holds them.
        const ParamLinkType linkType = CParameterUtils::getParamLinkType(parameter);
        if (linkType != ParamLinkParentParameter && linkType != ParamLinkSingleParentParameter) {
            return false;
        }
        if (parent == nullptr) {
            throwNullDereference();
        }
        WideString target;
        textOf(parameter, target);
        const iParameter* parentParameter = parent->findParameter(target.c_str());
        // With no parent parameter left to copy from, the parameter is reverted and the call still
        // counts as a success.
        if (parentParameter == nullptr) {
            parameter->revert();
            return true;
        }

        iParameterCollection* parentCollection = parent->getParameterValuesAsParameterCollection();
        Ptr<iCopyParamScratch> scratch;
        m_parameters->copyParameterGroup(parentCollection, target.c_str(), target.c_str(), name,
                                         CopyParamGroupFlags(kCopyBack), scratch);

        Array<WideString> descendants;
        // A group link covers everything below the parent's parameter, a single link just the
        // target itself.
        if (linkType == ParamLinkParentParameter) {
            parentCollection->getDescendants(parentParameter, descendants, DescendantFlags(kDescendantsAll));
        } else {
            descendants.add(target);
        }
        iPropertyCollection* parentValues = parent->getParameterValues();
        // This comes before the test of removeFromParent, so the GUID entry goes even when the
        // parent's parameters are kept.
        if (descendants.findNoCase(VLT_KeepProperties) != Array<WideString>::npos) {
            parentValues->remove(VLT_KeepPropertiesGUID);
        }

        if (!removeFromParent) {
            // When the parent keeps its parameters, the restored one notes the name it was linked
            // to. The entry used depends on the count: one descendant is recorded as a single
            // parameter, three as a group.
            if (iProperty* restored = m_parameterProperties->find(name)) {
                util::getMetaDataCollection(restored)->define(
                    descendants.getSize() < 2 ? VLT_UnpromotedParameter : VLT_UnpromotedParameterGroup,
                    target.c_str(), kMetadataFlags);
            }
            return true;
        }

        // A group link to the target or to one of its ancestors still needs the whole group, so
        // nothing is deleted. If B lies under A and another member links to A as a group, B and
        // its descendants stay. The search must follow the copy back, or this parameter's own link
        // could count as a use.
        Array<WideString> lineage;
        CParameterUtils::getAncestors(parentValues, parentParameter, lineage);
        lineage.add(target);
        for (std::uint32_t i = 0; i < lineage.getSize(); ++i) {
            if (linkedAsGroup(parent, lineage[i].c_str())) {
                return true;
            }
        }
        // Each name is judged separately, just before its deletion. Of A, B and C with only B
        // still used by a token, deletion is requested for A and C, and the call returns true all
        // the same.
        for (std::uint32_t i = 0; i < descendants.getSize(); ++i) {
            if (!stillUsed(parent, descendants[i].c_str())) {
                parent->deleteParameter(descendants[i].c_str());
            }
        }
        return true;
    });
}

}  // namespace kestrel
