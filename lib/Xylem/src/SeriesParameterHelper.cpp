// kestrel::CSeriesParameterHelper: series items copied under a new number, and a component's
// series resolved against the protocol series it is promoted to.
#include "Xylem/SeriesParameterHelper.h"
#include "XylemCommon.h"

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyUtils.h"

namespace kestrel {

namespace {

// Brings a component's numbered series parameters into step with the protocol series they are
// promoted to. resolvePromotedSeriesParameters drives the work: it finds a promoted member, counts
// the items of the protocol series and takes the component's item 1 as the model. Each later item
// up to that count is checked against the model if it exists, or duplicated from it if not, and a
// copy's promoted values are renumbered to its own index. The names handled and the problems met
// are gathered in arrays that the caller passes by reference.
constexpr const char16_t* kClass = u"CSeriesParameterHelper";
using kestrel::xylem_common::kRequired;

const iParameter* asParameter(const iProperty* property) {
    return property == nullptr ? nullptr : static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
}

const iProperty* asProperty(const iParameter* parameter) {
    return parameter == nullptr ? nullptr : static_cast<const iProperty*>(parameter->findAs(iProperty::Tag()));
}

// A missing parameter and one that is no group both give null, so callers need a single test for
// the two cases.
const iGroupParameter* asGroup(const iParameter* parameter) {
    if (parameter == nullptr || !parameter->isGroupParam()) {
        return nullptr;
    }
    return static_cast<const iGroupParameter*>(parameter->findAs(iGroupParameter::Tag()));
}

const iGroupParameter* asGroup(const iProperty* property) { return asGroup(asParameter(property)); }

// names is emptied first, so a null or non-group parameter leaves it empty and a loop over the
// members does nothing.
void membersOf(const iParameter* parameter, Array<WideString>& names) {
    names.resize(0);
    if (const iGroupParameter* group = asGroup(parameter)) {
        group->getMembers(names);
    }
}

iPropertyCollection* propertiesOf(iParameterCollection* collection) {
    return static_cast<iPropertyCollection*>(collection->getAs(iPropertyCollection::Tag()));
}

void rawText(const iProperty* property, WideString& text) { property->getRawValue().getString(text); }

// Replaces every occurrence of from (A-Z in any case) in text by to; the number replaced.
int replaceNoCase(WideString& text, const WideString& from, const WideString& to) {
    // An empty from has no length to step over, so the loop below could not move forward.
    if (from.getLength() == 0) {
        return 0;
    }
    WideString result;
    int count = 0;
    // rest and hit point into the buffer of text, which is why the result is built apart and
    // assigned after the loop.
    const char16_t* rest = text.c_str();
    while (const char16_t* hit = findTextNoCase(rest, from.c_str())) {
        result.append(rest, static_cast<std::uint32_t>(hit - rest));
        result += to;
        // Goes on behind the matched part and does not search the inserted text. Replacing "Item
        // 1" by "Item 11" therefore counts one hit, although the new text contains the old one.
        rest = hit + from.getLength();
        ++count;
    }
    result += rest;
    text = result;
    return count;
}


}  // namespace

// ---- Series names and lookups

iProperty* CSeriesParameterHelper::FindSeriesMember(const WideString& root, int index, const WideString& suffix,
                                                    const iPropertyCollection* collection) {
    return guarded(kClass, u"FindSeriesMember", [&]() -> iProperty* {
        WideString name;
        CPropertyUtils::createSeriesParameterName(root.c_str(), index, suffix.c_str(), name);
        return collection == nullptr ? nullptr : collection->find(name.c_str());
    });
}

// Counts upwards from item 1 and stops at the first gap: items 1, 2 and 4 give 2. Missing input or
// an empty root gives -1, which keeps it apart from a series without an item 1, which gives 0.
int CSeriesParameterHelper::GetSeriesItemCount(const iPropertyCollection* protocolParameters,
                                               const iParameter* parameter, const WideString& root) {
    return guarded(kClass, u"GetSeriesItemCount", [&] {
        if (protocolParameters == nullptr || parameter == nullptr || root.getLength() == 0) {
            return -1;
        }
        int count = 0;
        while (FindSeriesMember(root, count + 1, WideString(), protocolParameters) != nullptr) {
            ++count;
        }
        return count;
    });
}

// name is filled as soon as the raw value parses as a promotion. It therefore holds the target
// even when the result is false because the protocol has no parameter of that name.
bool CSeriesParameterHelper::IsSeriesParamPromoted(const iProperty* property,
                                                   const iPropertyCollection* protocolParameters, WideString& name) {
    return guarded(kClass, u"IsSeriesParamPromoted", [&] {
        name.setLength(0);
        if (property == nullptr || protocolParameters == nullptr) {
            return false;
        }
        WideString text;
        rawText(property, text);
        WideString promoted;
        if (!util::parsePromotedValue(text.c_str(), promoted)) {
            return false;
        }
        name = promoted;
        return protocolParameters->find(name.c_str()) != nullptr;
    });
}

// Looks at the series as a whole: its VLT_PromotedTo metadata must name a parameter that the
// protocol has. The values of the members are left to FindFirstPromotedSeriesMember.
bool CSeriesParameterHelper::NeedResolvePromotedSeriesParams(const iParameter* series,
                                                             const iPropertyCollection* protocolParameters) {
    return guarded(kClass, u"NeedResolvePromotedSeriesParams", [&] {
        if (series == nullptr || protocolParameters == nullptr) {
            return false;
        }
        const iProperty* promotedTo = util::findMetadata(asProperty(series), VLT_PromotedTo);
        if (promotedTo == nullptr) {
            return false;
        }
        WideString name;
        promotedTo->getValue().getString(name);
        return protocolParameters->find(name.c_str()) != nullptr;
    });
}

// Searches depth first, in member order, for a member promoted to an existing protocol parameter
// and bearing a series name itself. promotedTo receives the protocol side, while root, index and
// suffix come from the member's own name.
bool CSeriesParameterHelper::FindFirstPromotedSeriesMember(const iParameter* group,
                                                           const iPropertyCollection* componentParameters,
                                                           const iPropertyCollection* protocolParameters,
                                                           WideString& promotedTo, WideString& root, int& index,
                                                           WideString& suffix) {
    return guarded(kClass, u"FindFirstPromotedSeriesMember", [&] {
        index = -1;
        root.setLength(0);
        suffix.setLength(0);
        if (group == nullptr || componentParameters == nullptr || protocolParameters == nullptr) {
            return false;
        }
        Array<WideString> members;
        membersOf(group, members);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            const iProperty* member = componentParameters->find(members[i].c_str());
            if (member == nullptr) {
                continue;
            }
            if (IsSeriesParamPromoted(member, protocolParameters, promotedTo) &&
                CPropertyUtils::parseSeriesParameterName(member->getName(), root, index, suffix)) {
                // The first member that passes both tests ends the search at this level, even if
                // its index is 0 or less and the answer is false.
                return index > 0;
            }
            // The nested call resets root, index and suffix on entry, so nothing parsed at this
            // level leaks into its result.
            if (asGroup(member) != nullptr &&
                FindFirstPromotedSeriesMember(asParameter(member), componentParameters, protocolParameters,
                                              promotedTo, root, index, suffix)) {
                return true;
            }
        }
        return false;
    });
}

// Appends to names without emptying it, so a caller can put the group's own name in first. A
// nested group is listed before its members: a group of A and B, where A holds C, gives A, C, B
// when recursive.
void CSeriesParameterHelper::GetGroupMembers(const iPropertyCollection* componentParameters,
                                             const iParameter* parameter, Array<WideString>& names, bool recursive) {
    guarded(kClass, u"GetGroupMembers", [&] {
        if (asGroup(parameter) == nullptr) {
            return;
        }
        Array<WideString> members;
        membersOf(parameter, members);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            names.add(members[i]);
            if (!recursive || componentParameters == nullptr) {
                continue;
            }
            // A name that the collection lacks stays listed; the lookup gives null and there is
            // nothing to descend into.
            const iParameter* member = asParameter(componentParameters->find(members[i].c_str()));
            if (asGroup(member) != nullptr) {
                GetGroupMembers(componentParameters, member, names, true);
            }
        }
    });
}

// ---- Copying an item

void CSeriesParameterHelper::FixPromotedSeriesParamValue(iProperty* property, int index) {
    guarded(kClass, u"FixPromotedSeriesParamValue", [&] {
        if (property == nullptr) {
            return;
        }
        // This refers to the stored value itself, so assigning to it at the end changes the
        // property, and each early return leaves the property as it was.
        Value& value = property->getEditableRawValue();
        WideString text;
        value.getString(text);
        const std::uint32_t startLength = textLength(VLT_GlobalStartToken);
        // The length test comes first because it guards the arithmetic below: with a text no
        // longer than the start token, the unsigned inner length would wrap to a huge number.
        if (text.getLength() <= startLength || !compareNoCase(text.c_str(), VLT_GlobalStartToken, startLength) ||
            text.c_str()[text.getLength() - 1] != VLT_GlobalEndTokenChar) {
            return;
        }
        WideString inner;
        // Takes what lies between the start token and the single end character. A text of 10
        // characters with a start token of 2 leaves 7.
        inner.append(text.c_str() + startLength, text.getLength() - startLength - 1);
        WideString root;
        WideString suffix;
        int oldIndex = -1;
        // A promotion to a parameter without a series name has no number to change, so the copy
        // keeps the same target as its source.
        if (!CPropertyUtils::parseSeriesParameterName(inner.c_str(), root, oldIndex, suffix)) {
            return;
        }
        WideString name;
        // Root and suffix are kept and the number alone is exchanged: with index 3, a promotion to
        // item 1 of a series becomes one to item 3.
        CPropertyUtils::createSeriesParameterName(root.c_str(), index, suffix.c_str(), name);
        WideString fixed(VLT_GlobalStartToken);
        fixed += name;
        fixed += VLT_GlobalEndToken;
        StringValue(fixed.c_str()).assignTo(value);
    });
}

// Copies the source into a scratch collection, renames everything there, and copies the result
// back under newName. The renaming thus never touches the parameters in collection, and a name
// that can't be converted throws before collection has been changed.
void CSeriesParameterHelper::duplicateSeriesParameter(iParameterCollection* collection, const WideString& sourceName,
                                                      const WideString& newName, bool clearRequired) {
    guarded(kClass, u"duplicateSeriesParameter", [&] {
        if (collection == nullptr) {
            throwNullDereference();
        }
        ObjPtr<Object> made(::kestrel::newInstance(kParameterCollectionClassTag));
        // scratch and scratchProperties are two interfaces of the object that made holds, so made
        // has to live until the copy back is done.
        auto* scratch = static_cast<iParameterCollection*>(made->getAs(iParameterCollection::Tag()));
        iPropertyCollection* scratchProperties = propertiesOf(scratch);
        scratch->copyParameter(collection, sourceName.c_str());

        for (std::uint32_t i = 0; i < scratchProperties->getSize(); ++i) {
            iProperty* property = scratchProperties->get(i);
            WideString oldName(property->getName());
            WideString name(oldName);
            // Exactly one occurrence is demanded. With "Item 1" copied to "Item 2", a member "Item
            // 1 Size" becomes "Item 2 Size"; a name without the source name, or with it twice, has
            // no clear new form and throws.
            if (replaceNoCase(name, sourceName, newName) != 1) {
                throw Exception(u"Couldn't duplicate the group because parameter name \"%ls\" doesn't contain the "
                                u"group prefix \"%ls\".",
                                name.c_str(), sourceName.c_str());
            }
            CParameterUtils::renameSeriesParameter(scratchProperties, oldName.c_str(), name.c_str());
            if (clearRequired) {
                // Fetched by its new name, since the rename has just been carried out.
                auto* parameter = static_cast<iParameter*>(scratchProperties->get(name.c_str())->getAs(iParameter::Tag()));
                parameter->setFlags(parameter->getFlags() & ~kRequired);
            }
        }

        collection->copyParameter(scratch, newName.c_str());

        iPropertyCollection* properties = propertiesOf(collection);
        Array<WideString> groups;
        // The copy joins the groups that list the source, so it becomes a sibling of the source
        // there. Group names that are not found, or that are no groups, are passed over.
        asParameter(properties->get(sourceName.c_str()))->getGroups(groups);
        for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
            auto* group = const_cast<iGroupParameter*>(asGroup(properties->find(groups[i].c_str())));
            if (group != nullptr) {
                group->addMember(newName.c_str());
            }
        }
    });
}

// Copies the reference item under newName, then renumbers the promotions in the copy and its
// nested members. The names of all of them are appended to names; a copy that can't be found
// afterwards is reported in messages and gives false.
bool CSeriesParameterHelper::DuplicateSeriesParameter(iParameterCollection* componentParameters,
                                                      const iProperty* referenceItem, const WideString& newName,
                                                      int index, Array<WideString>& names,
                                                      Array<WideString>& messages) {
    return guarded(kClass, u"DuplicateSeriesParameter", [&] {
        duplicateSeriesParameter(componentParameters, WideString(referenceItem->getName()), newName, false);
        iPropertyCollection* properties = propertiesOf(componentParameters);
        iProperty* made = properties->find(newName.c_str());
        if (made == nullptr) {
            WideString message;
            message.format(u"Failed to create series parameter %ls", newName.c_str());
            messages.add(message);
            return false;
        }
        Array<WideString> listed;
        listed.add(newName);
        // newName is already in the list, and the members are appended behind it, so the loop
        // treats the item and its members alike.
        GetGroupMembers(properties, asParameter(made), listed, true);
        for (std::uint32_t i = 0; i < listed.getSize(); ++i) {
            // A listed member that the collection lacks arrives as null, which the call ignores;
            // its name is still recorded.
            FixPromotedSeriesParamValue(properties->find(listed[i].c_str()), index);
            names.add(listed[i]);
        }
        return true;
    });
}

// ---- Checking and resolving

bool CSeriesParameterHelper::CheckSeriesParameter(const iProperty* referenceItem, const iProperty* comparedItem,
                                                  const iPropertyCollection* componentParameters,
                                                  const iPropertyCollection* protocolParameters,
                                                  Array<WideString>& names, Array<WideString>& messages) {
    return guarded(kClass, u"CheckSeriesParameter", [&] {
        WideString root;
        WideString suffix;
        int index = -1;
        WideString message;
        // The number in the compared item's name decides which counterparts are looked for, so a
        // name without one ends the check with false.
        if (!CPropertyUtils::parseSeriesParameterName(comparedItem->getName(), root, index, suffix)) {
            message.format(u"Invalid series parameter: %ls", comparedItem->getName());
            messages.add(message);
            return false;
        }
        const int comparedIndex = index;

        Array<WideString> members;
        membersOf(asParameter(referenceItem), members);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            // A member the collection lacks has nothing to compare; it is passed over.
            const iProperty* member = componentParameters->find(members[i].c_str());
            if (member == nullptr) {
                continue;
            }
            WideString memberRoot;
            WideString memberSuffix;
            int referenceIndex = -1;
            // A malformed member name in the reference is a hard failure, unlike a missing
            // counterpart: without root and suffix there is nothing to look up.
            if (!CPropertyUtils::parseSeriesParameterName(member->getName(), memberRoot, referenceIndex,
                                                          memberSuffix)) {
                message.format(u"Parameter %ls is not a valid sequential group member", members[i].c_str());
                messages.add(message);
                return false;
            }
            // Swaps the reference's number for the compared one: the member "Size 1", checked for
            // item 3, is looked for with root "Size" and index 3.
            const iProperty* counterpart = FindSeriesMember(memberRoot, comparedIndex, memberSuffix, componentParameters);
            if (counterpart == nullptr) {
                message.format(u"Parameter %ls is missing from sequential group %ls %d", memberSuffix.c_str(),
                               memberRoot.c_str(), comparedIndex);
                messages.add(message);
                // A missing counterpart is reported, but the check goes on and can still return
                // true. Callers must look at messages as well as at the result.
                continue;
            }
            names.add(WideString(counterpart->getName()));
            // Nested groups are compared in the same way when both sides are groups. They append
            // to the same names and messages, and a hard failure inside them ends the outer check
            // too.
            if (asGroup(member) != nullptr && asGroup(counterpart) != nullptr &&
                !CheckSeriesParameter(member, counterpart, componentParameters, protocolParameters, names, messages)) {
                return false;
            }
        }

        WideString referenceRoot;
        WideString referenceSuffix;
        int referenceIndex = -1;
        CPropertyUtils::parseSeriesParameterName(referenceItem->getName(), referenceRoot, referenceIndex,
                                                 referenceSuffix);
        // The second pass goes the other way and finds members that the compared item has beyond
        // those of the reference. They are reported without making the result false.
        Array<WideString> comparedMembers;
        membersOf(asParameter(comparedItem), comparedMembers);
        for (std::uint32_t i = 0; i < comparedMembers.getSize(); ++i) {
            // A member whose name is no series name can have no counterpart: it is reported too.
            WideString memberRoot;
            WideString memberSuffix;
            int memberIndex = -1;
            CPropertyUtils::parseSeriesParameterName(comparedMembers[i].c_str(), memberRoot, memberIndex, memberSuffix);
            if (FindSeriesMember(memberRoot, referenceIndex, memberSuffix, componentParameters) == nullptr) {
                message.format(u"Additional parameter %ls is found in %ls, but not in the %ls",
                               comparedMembers[i].c_str(), comparedItem->getName(), referenceItem->getName());
                messages.add(message);
            }
        }
        return true;
    });
}

// True means that nothing had to be done or that all items were handled; false comes with a
// message from the step that failed. Items duplicated before a failure stay in the collection.
bool CSeriesParameterHelper::resolvePromotedSeriesParameters(iParameterCollection* componentParameters,
                                                             iParameter* series,
                                                             iPropertyCollection* protocolParameters,
                                                             Array<WideString>& names, Array<WideString>& messages) {
    return guarded(kClass, u"resolvePromotedSeriesParameters", [&] {
        // Emptied before the early returns, so an empty list together with true tells the caller
        // that there was nothing to resolve.
        names.resize(0);
        if (componentParameters == nullptr || series == nullptr || protocolParameters == nullptr) {
            return true;
        }
        iPropertyCollection* component = propertiesOf(componentParameters);
        const iGroupParameter* group = asGroup(series);
        if (group == nullptr || group->getMembersSize() == 0 ||
            !NeedResolvePromotedSeriesParams(series, protocolParameters)) {
            return true;
        }
        WideString promotedTo;
        WideString root;
        WideString suffix;
        int index = -1;
        // A series whose members carry no usable promotion is no error; it is left as it is.
        if (!FindFirstPromotedSeriesMember(series, component, protocolParameters, promotedTo, root, index, suffix)) {
            return true;
        }

        WideString protocolRoot;
        WideString protocolSuffix;
        int protocolIndex = -1;
        WideString message;
        if (!CPropertyUtils::parseSeriesParameterName(promotedTo.c_str(), protocolRoot, protocolIndex,
                                                      protocolSuffix)) {
            messages.resize(0);
            message.format(u"Invalid series parameter: %ls", promotedTo.c_str());
            messages.add(message);
            return false;
        }
        // The protocol series sets the number of items. Its root comes from the promotion target
        // and may differ from the component's root.
        const int count = GetSeriesItemCount(protocolParameters, series, protocolRoot);
        if (count < 1) {
            messages.resize(0);
            message.format(u"Parameter %ls has an invalid start index %d. Series parameters must start from %d.",
                           asProperty(series)->getName(), count, 1);
            messages.add(message);
            return false;
        }

        WideString firstName;
        // Item 1 is the model whatever index the promoted member had, so just its root is used.
        // The null suffix gives the name of the item itself and not of one of its members.
        CPropertyUtils::createSeriesParameterName(root.c_str(), 1, nullptr, firstName);
        const iProperty* first = component->get(firstName.c_str());
        names.add(firstName);
        GetGroupMembers(component, asParameter(first), names, true);

        // With a count of 3 this handles items 2 and 3; with 1 it does nothing and names holds
        // item 1 and its members. Component items above the count are neither checked nor listed.
        for (int i = 2; i <= count; ++i) {
            WideString itemName;
            // Root "Item" and i at 3 give "Item 3", the name used both for the lookup and for a
            // new copy.
            itemName.format(u"%ls%ls%d", root.c_str(), u" ", i);
            Array<WideString> stepMessages;
            bool ok = true;
            if (const iProperty* item = component->find(itemName.c_str())) {
                names.add(itemName);
                ok = CheckSeriesParameter(first, item, component, protocolParameters, names, stepMessages);
            } else {
                ok = DuplicateSeriesParameter(componentParameters, first, itemName, i, names, stepMessages);
                // The duplication has added to the collection, so the model is fetched again and
                // the next round does not rest on a pointer taken before the change.
                first = component->get(firstName.c_str());
            }
            if (stepMessages.getSize() != 0) {
                // Replaces the earlier text and does not append, so messages ends up with the
                // report of the last item that had one.
                messages = stepMessages;
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    });
}

}  // namespace kestrel
