// Copying a parameter group with everything below it into a collection under new names: the copy
// scratch and the two steps of the copy (the new names and script rewriting are in
// ParameterReferences.cpp).
#include <string>
#include <string_view>

#include "kestrel/Class.h"
#include "ParameterText.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqParser/CopyParamScratch.h"
#include "FoldedNames.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyUtils.h"

using kestrel::guarded;
using kestrel::WideString;

// ---- The scratch

KESTREL_DEFINE_CLASS(CCopyParamScratch, "Veltrane.data.CopyParamScratch", kestrel::iCopyParamScratch)

CCopyParamScratch::CCopyParamScratch(const CCopyParamScratch& other)
    : kestrel::CountedObject(other), kestrel::iCopyParamScratch(other), kestrel::PooledObject(other) {}

// Assignment is refused outright, because two scratches holding the same raw target pointers and
// name lists would both believe they own one running copy.
CCopyParamScratch& CCopyParamScratch::operator=(const CCopyParamScratch&) {
    throw kestrel::Exception(u"Unable to clone iCopyParamScratch");
}

CCopyParamScratch::~CCopyParamScratch() = default;

void CCopyParamScratch::onActivate() {}

// The object is pooled, so its contents are dropped when it goes back and the next user does not
// inherit names, targets or a reference to the source.
void CCopyParamScratch::onDeactivate() { clear(); }

namespace {

constexpr const char16_t* kClass = u"CParameterCollection";

// Takes the source's members out once the copy is complete. Position 0, the group itself, stays in
// the source.
constexpr std::uint32_t CopyGroupRemoveSource = 0x01;
// Matters only when names change: without renaming, scripts are not rewritten anyway.
constexpr std::uint32_t CopyGroupLeaveScripts = 0x04;
// Limits the copy to position 0 and adds no source members to it, although the name lists still
// cover the descendants.
constexpr std::uint32_t CopyGroupOnlyGroup = 0x08;
// Narrows what may be overwritten among targets that already exist. Without it the group itself is
// also overwritten; with it only placeholders are. Targets declared by the copy are filled in both
// cases.
constexpr std::uint32_t CopyGroupOverwritePlaceholdersOnly = 0x10;
constexpr std::uint32_t CopyGroupLeavePlaceholders = 0x20;
// Reverses a promotion: one promoted-from record is popped instead of pushed, no rename rule is
// defined on the target group, and placeholders left below it are removed at the end.
constexpr std::uint32_t CopyGroupUnpromote = 0x40;
constexpr std::uint32_t CopyGroupReplaceTokens = 0x80;

// The metadata flags of the rename rule.
constexpr std::uint32_t kRenameRuleFlags = 128;

using folded::foldAZ;
using folded::sameNoCase;
using folded::viewOf;
using parameter_text::parameterOf;

kestrel::iGroupParameter* groupOf(const kestrel::iProperty* property) {
    return static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag()));
}

CParameter* cParameterOf(const kestrel::iProperty* property) {
    return static_cast<CParameter*>(property->getAs(CParameter::Tag()));
}

// The type alone marks a placeholder, compared without regard to case. leavePlaceholders sets this
// same type, so the two must change together.
bool isPlaceholder(const kestrel::iParameter* parameter) {
    return sameNoCase(viewOf(parameter->getType()), viewOf(VLT_PromotedGroupMemberType));
}

// Gives null both for a position that was never stored and for one stored as null. Prepare stores
// null for a name that does not exist yet, and Execute reads that as "declare it".
template <class V>
V* entryAt(kestrel::HashMap<std::uint32_t, V*>& map, std::uint32_t position) {
    auto found = map.find(position);
    return found != map.end() ? found->getValue() : nullptr;
}

// Each copied member still in the source becomes a hidden placeholder naming its copy.
void leavePlaceholders(kestrel::iCopyParamScratch& s) {
    // Starts at 1 because position 0 stands for the group itself, which is left as it is.
    for (std::uint32_t i = 1; i < s.m_oldNames.getSize(); ++i) {
        kestrel::iProperty* left = s.m_source->find(s.m_oldNames[i].c_str());
        auto* parameter =
            left != nullptr ? static_cast<kestrel::iParameter*>(left->findAs(kestrel::iParameter::Tag())) : nullptr;
        // A name may be gone already, for instance when the same run also removed the source
        // members; it is skipped rather than treated as an error.
        if (parameter == nullptr) {
            continue;
        }
        parameter->setFlags(parameter->getFlags() & ~CParameter::FLAG_VISIBLE);
        parameter->setType(VLT_PromotedGroupMemberType);
        // Relies on both name lists still running in parallel: old name i must pair with new name
        // i. Execute therefore calls this before it replaces m_newNames.
        left->setValue(kestrel::StringValue(s.m_newNames[i].c_str()));
        parameter->clearLegalValues();
        parameter->setLegalValuesScript(u"");
        parameter->setValidationScript(u"");
        parameter->setEnablingScript(u"");
    }
}

kestrel::iCopyParamScratch& scratchOf(kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) {
    if (scratch.get() == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    return *scratch;
}

}  // namespace

// One position of the copy: the target overwritten from the source unless it is kept, its
// promoted-from record, and its members.
void CParameterCollection::copyPosition(kestrel::iCopyParamScratch& s, std::uint32_t i) {
    const std::uint32_t flags = s.m_copyFlags;
    // The array is shared by all positions. A newly declared target never fills it, so without
    // this reset it would receive the members of the position before it.
    s.m_previousMembers.resize(0);
    const kestrel::iProperty* sourceProperty = s.m_source->get(s.m_oldNames[i].c_str());

    kestrel::iProperty* target = entryAt(s.m_targets, i);
    bool hadRecord = false;
    bool overwrite = true;
    if (target != nullptr) {
        kestrel::iParameter* existing = parameterOf(target);
        s.m_targetParameters.put(i, existing);
        hadRecord = CPropertyUtils::hasPromotedFrom(target);
        // For a group A copied to B with member A_x going to B_x, an existing B is overwritten
        // because its old name is the group name, while an existing B_x keeps its content unless
        // it is a placeholder.
        overwrite = ((flags & CopyGroupOverwritePlaceholdersOnly) == 0 &&
                     sameNoCase(viewOf(s.m_oldNames[i].c_str()), viewOf(s.m_groupName.c_str()))) ||
                    isPlaceholder(existing);
        groupOf(target)->getMembers(s.m_previousMembers);
    } else {
        // Execute's declaring step stored only the parameter, so the property entry is filled in
        // here. Later steps and later reads of position 0 depend on it.
        target = static_cast<kestrel::iProperty*>(entryAt(s.m_targetParameters, i)->getAs(kestrel::iProperty::Tag()));
        s.m_targets.put(i, target);
    }
    kestrel::iParameter* targetParameter = entryAt(s.m_targetParameters, i);
    kestrel::iGroupParameter* targetGroup = groupOf(target);

    if (overwrite) {
        target->assignFrom(sourceProperty, 0xFFFE);
        if ((flags & CopyGroupReplaceTokens) != 0) {
            doTokenReplacement(target, s.m_source.get());
        }
        targetParameter->setGuid(u"");
        // Membership is rebuilt further down: first the source's members under their new names,
        // then the ones remembered in m_previousMembers. That is why those were read before this
        // point.
        targetGroup->clearMembers();
        if (s.m_renaming && (flags & CopyGroupLeaveScripts) == 0) {
            fixScripts(*targetParameter, s.m_oldNames, s.m_newNames);
        }
        // The source is asked, not the target, so a record is popped only when the source had one
        // to hand over.
        if ((flags & CopyGroupUnpromote) != 0 && CPropertyUtils::hasPromotedFrom(sourceProperty)) {
            CPropertyUtils::popPromotedFrom(target);
        }
    }
    // The record holds the source name, so a new B_x copied from A_x is marked as promoted from
    // A_x. hadRecord was taken before the overwrite, and a target that already had a record gets
    // no second one. A kept target without a record gets one too.
    if ((flags & CopyGroupUnpromote) == 0 && !hadRecord) {
        CPropertyUtils::pushPromotedFrom(target, s.m_oldNames[i].c_str());
    }

    // Runs for kept targets as well, so an existing group gains the source's members even when its
    // own content was not overwritten.
    if ((flags & CopyGroupOnlyGroup) == 0) {
        groupOf(sourceProperty)->getMembers(s.m_sourceMembers);
        for (std::uint32_t m = 0; m < s.m_sourceMembers.getSize(); ++m) {
            if (!s.m_renaming) {
                targetGroup->addMember(s.m_sourceMembers[m].c_str());
            } else {
                // A member outside the copied set has no entry in the map, such as one the descent
                // left out, and is skipped: there is no new name for it to point to.
                auto found = s.m_nameMap.find(s.m_sourceMembers[m]);
                if (found != s.m_nameMap.end()) {
                    targetGroup->addMember(found->getValue().c_str());
                }
            }
        }
    }
    // Members the target had before are kept. With source members A_x and A_y, and an overwritten
    // target that held B_x and B_z, the result is B_x, B_y, B_z.
    for (std::uint32_t m = 0; m < s.m_previousMembers.getSize(); ++m) {
        if (!targetGroup->isMember(s.m_previousMembers[m].c_str())) {
            targetGroup->addMember(s.m_previousMembers[m].c_str());
        }
    }
}

// ---- Prepare

void CParameterCollection::copyParameterGroupPrepare(kestrel::iParameterCollection* source, const char16_t* groupName,
                                                     const char16_t* oldPrefix, const char16_t* newPrefix,
                                                     kestrel::CopyParamGroupFlags flags,
                                                     kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) {
    guarded(kClass, u"copyParameterGroupPrepare", [&] {
        if (scratch.get() == nullptr) {
            CCopyParamScratch::m_class();
            kestrel::Object* made = kestrel::Class::getClassInstance(CCopyParamScratch::Tag());
            scratch = static_cast<kestrel::iCopyParamScratch*>(made->getAs(kestrel::iCopyParamScratch::Tag()));
        }
        kestrel::iCopyParamScratch& s = scratchOf(scratch);
        // A caller may pass a scratch from an earlier copy. Clearing has to come before the first
        // field is set, or old names and targets would mix with the new ones.
        s.clear();
        s.m_source = static_cast<kestrel::iPropertyCollection*>(source->getAs(kestrel::iPropertyCollection::Tag()));
        s.m_groupName = groupName;
        s.m_oldPrefix = oldPrefix;
        s.m_newPrefix = newPrefix;
        s.m_copyFlags = flags;
        s.m_sourceGroup = s.m_source->get(groupName);
        s.m_sourceGroupParameter = cParameterOf(s.m_sourceGroup.get());

        // A parent link is copied alone, without descending into it. Otherwise the descent
        // includes the group itself but skips parent links below it.
        if (CParameterUtils::isParentLinkType(s.m_sourceGroupParameter.get())) {
            s.m_oldNames.add(WideString(s.m_sourceGroup->getName()));
        } else {
            source->getDescendants(s.m_sourceGroupParameter.get(), s.m_oldNames,
                                   kestrel::DescendantFlags(DescendantSkipParentLinks | DescendantIncludeSelf));
        }

        // Two null prefixes, or two that differ only in case such as "Old" and "OLD", mean the
        // names stay. A single null prefix still counts as renaming.
        s.m_renaming = !((oldPrefix == nullptr && newPrefix == nullptr) ||
                         (oldPrefix != nullptr && newPrefix != nullptr && sameNoCase(oldPrefix, newPrefix)));
        if (!s.m_renaming) {
            // The name map stays unfilled in this case; copyPosition uses the member names
            // directly when not renaming.
            s.m_newNames = s.m_oldNames;
        } else {
            const bool unpromote = (flags & CopyGroupUnpromote) != 0;
            const kestrel::iMetaData* info = s.m_sourceGroup->findInfo();
            const kestrel::iPropertyCollection* metaData = info != nullptr ? info->findMetaData() : nullptr;
            // False only when unpromoting a group whose metadata exists but lacks the rename rule.
            // Execute defines that rule on groups it promotes. A group with no metadata at all
            // counts as having it.
            const bool parentRule =
                !(unpromote && metaData != nullptr && !metaData->isDefined(VLT_PromotionRenameRule));
            renameMembers(*s.m_source, s.m_oldNames, oldPrefix, newPrefix, unpromote, parentRule, s.m_newNames);
            s.m_nameMap.clear();
            s.m_nameMapOrder.resize(0);
            for (std::uint32_t i = 0; i < s.m_oldNames.getSize(); ++i) {
                s.m_nameMap.put(s.m_oldNames[i], s.m_newNames[i]);
                s.m_nameMapOrder.add(s.m_oldNames[i]);
            }
        }

        // Execute works on this count, not on the list sizes: with five names and the only-group
        // flag it is 1.
        s.m_count = (flags & CopyGroupOnlyGroup) != 0 ? 1 : s.m_newNames.getSize();
        s.m_target = static_cast<kestrel::iPropertyCollection*>(this);
        for (std::uint32_t i = 0; i < s.m_count; ++i) {
            // Nothing is declared yet. A null target records that the name is free, and the
            // parameter entry stays null until Execute fills it.
            s.m_targets.put(i, find(s.m_newNames[i].c_str()));
            s.m_targetParameters.put(i, nullptr);
        }
    });
}

// ---- Execute

bool CParameterCollection::copyParameterGroupExecute(kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) {
    // Declared outside the guarded body, so it is destroyed after everything in there, including
    // any undo.
    const ChangeStampWhenDone stamp(*this);
    return guarded(kClass, u"copyParameterGroupExecute", [&] {
        kestrel::iCopyParamScratch& s = scratchOf(scratch);
        const std::uint32_t flags = s.m_copyFlags;
        if (s.m_count == 0) {
            // Only a scratch that no Prepare filled has no position: the index error of the first.
            (void)s.m_newNames[0];
        }

        // The copy changes this collection only as a whole: the parameters that existed are kept
        // as they were, and what is new is taken out again, when any step fails.
        kestrel::Array<kestrel::Ptr<CParameter>> saved;
        kestrel::Array<WideString> declared;
        // Must come after saved and declared, which it uses by reference: locals are destroyed in
        // reverse order, so both are still alive when the undo runs.
        kestrel::OnFailure undo([&] {
            for (std::uint32_t i = 0; i < declared.getSize(); ++i) {
                // The base removal: no group of this collection is touched by it.
                CPropertyCollection::remove(declared[i].c_str());
            }
            for (std::uint32_t i = 0; i < saved.getSize(); ++i) {
                if (saved[i].get() != nullptr) {
                    // The name is left out both when saving and when restoring, so the parameter
                    // keeps the name under which the collection holds it.
                    cParameterOf(entryAt(s.m_targets, i))
                        ->copyFrom(*saved[i], CParameter::COPY_ALL & ~CProperty::COPY_NAME);
                }
            }
            // The maps hold plain pointers. An entry for a parameter that was just removed would
            // dangle, so it is reset to null.
            for (std::uint32_t i = 0; i < s.m_count; ++i) {
                if (i >= saved.getSize() || saved[i].get() == nullptr) {
                    s.m_targets.put(i, nullptr);
                }
                s.m_targetParameters.put(i, nullptr);
            }
        });
        for (std::uint32_t i = 0; i < s.m_count; ++i) {
            // An entry is added for every position, null where no target exists, so that index i
            // means the same in saved, m_targets and the name lists.
            saved.add(nullptr);
            if (kestrel::iProperty* existing = entryAt(s.m_targets, i)) {
                saved[i] = CParameter::newInstance();
                saved[i]->copyFrom(*cParameterOf(existing), CParameter::COPY_ALL & ~CProperty::COPY_NAME);
            }
        }

        // All missing parameters are declared before any is filled, because position 0 already
        // adds members whose own positions come later. The name is noted before declare is called,
        // so a failure inside that call is covered by the undo.
        for (std::uint32_t i = 0; i < s.m_count; ++i) {
            if (entryAt(s.m_targets, i) == nullptr) {
                declared.add(s.m_newNames[i]);
                s.m_targetParameters.put(i, declare(s.m_newNames[i].c_str()));
            }
        }
        for (std::uint32_t i = 0; i < s.m_count; ++i) {
            copyPosition(s, i);
        }
        kestrel::Array<WideString> unpromotedBelow;
        if ((flags & CopyGroupUnpromote) != 0) {
            // Collected before anything is removed, while the target group is still whole. With a
            // single name there is nothing below the group and the list stays empty.
            if (s.m_oldNames.getSize() >= 2) {
                getDescendants(cParameterOf(entryAt(s.m_targets, 0)), unpromotedBelow,
                               kestrel::DescendantFlags(DescendantSkipParentLinks));
            }
        } else {
            entryAt(s.m_targets, 0)
                ->getInfo()
                ->getMetaData()
                ->define(VLT_PromotionRenameRule, u"UsingParent", kRenameRuleFlags);
        }

        // This collection is complete; what follows only takes things away.
        if ((flags & CopyGroupRemoveSource) != 0 && s.m_oldNames.getSize() >= 2) {
            for (std::uint32_t i = 1; i < s.m_oldNames.getSize(); ++i) {
                s.m_source->remove(s.m_oldNames[i].c_str());
            }
        }
        if ((flags & CopyGroupLeavePlaceholders) != 0 && s.m_oldNames.getSize() >= 2) {
            leavePlaceholders(s);
        }
        if ((flags & CopyGroupUnpromote) != 0) {
            // From here m_newNames lists what is below the target group, without the group itself,
            // and no longer matches m_oldNames by index. Nothing that pairs the two lists may run
            // after this.
            if (s.m_oldNames.getSize() >= 2) {
                s.m_newNames = unpromotedBelow;
            }
            for (std::uint32_t i = 0; i < unpromotedBelow.getSize(); ++i) {
                // Looked up afresh by name, since a removal earlier in this run may already have
                // taken it.
                kestrel::iProperty* below = find(unpromotedBelow[i].c_str());
                if (below != nullptr && isPlaceholder(parameterOf(below))) {
                    remove(unpromotedBelow[i].c_str());
                }
            }
        }
        return true;
    });
}

// Runs both steps on the same scratch, which carries the flags and names from one to the other. It
// stays with the caller, who can read the resulting names from it afterwards.
bool CParameterCollection::copyParameterGroup(kestrel::iParameterCollection* source, const char16_t* groupName,
                                              const char16_t* oldPrefix, const char16_t* newPrefix,
                                              kestrel::CopyParamGroupFlags flags,
                                              kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) {
    return guarded(kClass, u"copyParameterGroup", [&] {
        auto* self = static_cast<kestrel::iParameterCollection*>(this);
        self->copyParameterGroupPrepare(source, groupName, oldPrefix, newPrefix, flags, scratch);
        return self->copyParameterGroupExecute(scratch);
    });
}
