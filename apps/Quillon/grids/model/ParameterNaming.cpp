// ParameterUtil: names of indexed, series and group parameters; copying, replacing and deleting.
#include "grids/model/ParameterNaming.h"

#include "grids/model/ParameterRunOptions.h"
#include "grids/model/ParameterUtil.h"
#include "grids/model/ParameterUtilInternal.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyUtils.h"

namespace ParameterUtil {

using detail::findPart;
using detail::kUtilClass;
using detail::needPart;
using detail::sameText;
using kestrel::WideString;

namespace {

// Null means that the name is not defined. A property that is found is taken to be a parameter and
// goes through needPart. Callers for whom a missing name is an ordinary case, such as
// checkRenames, renameChecked and deleteAlong, test the result.
kestrel::iParameter* namedParameter(const kestrel::iPropertyCollection* collection, const char16_t* name) {
    kestrel::iProperty* property = collection->find(name);
    return property != nullptr ? needPart<kestrel::iParameter>(property) : nullptr;
}

const char16_t* nameOfParameter(const kestrel::iParameter* parameter) {
    return needPart<const kestrel::iProperty>(parameter)->getName();
}

// The names come back in a list of their own, so renameChecked and deleteAlong can rename or
// remove the members while they walk it. The parameter must have a group part; the recursive
// helpers ask IsGroupType before they call this.
Texts membersOf(const kestrel::iParameter* parameter) {
    Texts members;
    needPart<const kestrel::iGroupParameter>(parameter)->getMembers(members);
    return members;
}

// The path holds the groups still open between the start of a walk and the current name, not every
// group met so far. Two sibling groups may therefore list the same member group, while G holding H
// holding G is refused.
bool onPath(const Texts& path, const char16_t* name) { return path.findNoCase(name) != Texts::npos; }

// A group met again below itself would recurse without end.
[[noreturn]] void throwOwnMember(const char16_t* name) {
    throw kestrel::Exception(u"Parameter group '%ls' is its own member", name);
}

// Compares just as many characters as the prefix has, with no check for a word boundary: "Field 10
// Name" begins with "field 1" here.
bool beginsWithNoCase(const char16_t* text, const char16_t* prefix) {
    return kestrel::compareNoCase(text, prefix, kestrel::textLength(prefix));
}

// The names that RenameParameterUsingPrefix would rename, the group's members first; each must
// hold the prefix exactly once.
void checkRenames(const kestrel::iPropertyCollection* collection, const char16_t* name, const char16_t* prefix,
                  Texts& path) {
    const kestrel::iParameter* parameter = namedParameter(collection, name);
    // A member that is listed but not defined is passed over, and renameChecked passes over it in
    // the same way.
    if (parameter == nullptr) {
        return;
    }
    // The stored name, whatever case the caller wrote.
    name = nameOfParameter(parameter);
    if (onPath(path, name)) {
        throwOwnMember(name);
    }
    path.add(WideString(name));
    if (IsGroupType(parameter)) {
        const Texts members = membersOf(parameter);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            checkRenames(collection, members[i].c_str(), prefix, path);
        }
    }
    // The group is taken off the path once its members are done, so that a sibling branch can
    // reach it again.
    path.remove(path.getSize() - 1);
    WideString renamed(name);
    // The replacement is tried on a scratch copy just for its count. With the prefix "Field 1",
    // "Field 1 Name" gives 1 and passes, "Total" gives 0 and "Field 1 Field 1" gives 2, and both
    // of these throw.
    if (renamed.replace(prefix, u"", false) != 1) {
        throw kestrel::Exception(u"Parameter name \"%ls\" doesn't contain the specified prefix \"%ls\"", name, prefix);
    }
}

// Expects checkRenames to have passed for the same name and prefix. It keeps no path of its own,
// because that check has already ruled out a group that contains itself, and it does not look at
// the count that replace returns.
bool renameChecked(kestrel::iPropertyCollection* collection, const char16_t* name, const char16_t* prefix,
                   const char16_t* replacement) {
    const kestrel::iParameter* parameter = namedParameter(collection, name);
    if (parameter == nullptr) {
        return false;
    }
    // Copied before any rename, since the pointer from getName belongs to the parameter and the
    // old name is still needed after the members have been handled.
    const WideString oldName(nameOfParameter(parameter));
    if (IsGroupType(parameter)) {
        const Texts members = membersOf(parameter);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            // The result is dropped: false here means that a listed member is not defined, which
            // does not stop the group's own rename.
            renameChecked(collection, members[i].c_str(), prefix, replacement);
        }
    }
    WideString newName(oldName);
    newName.replace(prefix, replacement, false);
    CParameterUtils::renameSeriesParameter(collection, oldName.c_str(), newName.c_str());
    return true;
}

// The source is searched by name at each level, and the target receives a group ahead of its
// members. A member missing from the source throws, after the groups above it have already been
// declared in the target.
kestrel::iParameter* copyAlong(const char16_t* name, kestrel::iParameterCollection* source,
                               kestrel::iParameterCollection* target, Texts& path) {
    const kestrel::iPropertyCollection* sourceProperties = needPart<kestrel::iPropertyCollection>(source);
    const kestrel::iParameter* original = namedParameter(sourceProperties, name);
    if (original == nullptr) {
        throw kestrel::Exception(u"Parameter %ls does not exist", name);
    }
    // Tested before the declaration, so a group that contains itself is reported instead of being
    // declared a second time below itself.
    if (onPath(path, name)) {
        throwOwnMember(name);
    }
    kestrel::iParameter* copy = target->declare(name);
    if (IsGroupType(original)) {
        path.add(WideString(name));
        const Texts members = membersOf(original);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            copyAlong(members[i].c_str(), source, target, path);
        }
        path.remove(path.getSize() - 1);
    }
    // Comes after the recursion, so a group's definition, with its member list, is assigned when
    // the members already exist in the target.
    copy->assignFrom(original, 0xffff);
    return copy;
}

bool deleteAlong(const char16_t* name, kestrel::iPropertyCollection* collection, Texts& path) {
    const kestrel::iParameter* parameter = namedParameter(collection, name);
    if (parameter == nullptr) {
        return false;
    }
    // The caller's pointer may lead into the parameter that is about to go, as with a name taken
    // from getName. The removal below therefore works with a copy.
    const WideString kept(name);
    if (IsGroupType(parameter)) {
        if (onPath(path, name)) {
            throwOwnMember(name);
        }
        path.add(kept);
        const Texts members = membersOf(parameter);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            // A member that is already gone answers false, and this is ignored: the group itself
            // is still removed.
            deleteAlong(members[i].c_str(), collection, path);
        }
        path.remove(path.getSize() - 1);
    }
    collection->remove(kept.c_str());
    return true;
}

// Walks depth first and writes a group before its members. For G with the members A and H, where H
// holds B, the names come out as G, A, H, B. A member listed by two groups appears twice.
void containedAlong(const kestrel::iGroupParameter* group, const kestrel::iPropertyCollection* collection,
                    Texts& names, Texts& path) {
    const char16_t* groupName = needPart<const kestrel::iProperty>(group)->getName();
    if (onPath(path, groupName)) {
        throwOwnMember(groupName);
    }
    names.add(WideString(groupName));
    path.add(WideString(groupName));
    Texts members;
    group->getMembers(members);
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const kestrel::iParameter* member = needPart<kestrel::iParameter>(collection->get(members[i].c_str()));
        if (IsGroupType(member)) {
            // The recursion adds the member group's own name, so it is not added here as well.
            containedAlong(needPart<const kestrel::iGroupParameter>(member), collection, names, path);
        } else {
            names.add(members[i]);
        }
    }
    path.remove(path.getSize() - 1);
}

bool prefixCheckAlong(const kestrel::iPropertyCollection* collection, const char16_t* name, const char16_t* prefix,
                      WideString& message, WideString& offender, Texts& path) {
    // The name is judged before it is looked up, so a wrong name is reported without touching the
    // collection. The same prefix is passed down to every level: below "Field 1", a member of a
    // nested group must also begin with "Field 1".
    if (!beginsWithNoCase(name, prefix)) {
        offender = name;
        message.format(u"Parameter \"%ls\" doesn't contain the group prefix \"%ls\".", name, prefix);
        return false;
    }
    const kestrel::iParameter* parameter = needPart<kestrel::iParameter>(collection->get(name));
    if (!IsGroupType(parameter)) {
        return true;
    }
    if (onPath(path, name)) {
        throwOwnMember(name);
    }
    path.add(WideString(name));
    const Texts members = membersOf(parameter);
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        // The first failure ends the whole walk with message and offender already set. The path
        // keeps its entries then, which does no harm because each caller up the chain returns at
        // once.
        if (!prefixCheckAlong(collection, members[i].c_str(), prefix, message, offender, path)) {
            return false;
        }
    }
    path.remove(path.getSize() - 1);
    return true;
}

kestrel::Ptr<kestrel::iParameterCollection> newParameterCollection() {
    return kestrel::Ptr<kestrel::iParameterCollection>(
        static_cast<kestrel::iParameterCollection*>(CParameterCollection::newInstance()));
}

}  // namespace

bool ParseSeriesParameterName(const char16_t* name, WideString& root, int& index, WideString& suffix) {
    return kestrel::guarded(kUtilClass, u"ParseSeriesParameterName",
                            [&] { return CPropertyUtils::parseSeriesParameterName(name, root, index, suffix); });
}

// Parses into locals, so root keeps its old content when the answer is false. "Value 3" gives the
// root "Value"; "Field 2 Name" is refused because it has the suffix "Name".
bool GetIndexedParameterRoot(const char16_t* name, WideString& root) {
    return kestrel::guarded(kUtilClass, u"GetIndexedParameterRoot", [&] {
        WideString parsedRoot;
        WideString suffix;
        int index = -1;
        if (!CPropertyUtils::parseSeriesParameterName(name, parsedRoot, index, suffix) || !suffix.isEmpty()) {
            return false;
        }
        root = parsedRoot;
        return true;
    });
}

int GetParameterIndex(const WideString& name) {
    return kestrel::guarded(kUtilClass, u"GetParameterIndex", [&] {
        WideString root;
        WideString suffix;
        int index = -1;
        // A name with a suffix counts as not indexed: "Value 3" answers 3, "Field 2 Name" answers
        // -1.
        if (!CPropertyUtils::parseSeriesParameterName(name.c_str(), root, index, suffix) || !suffix.isEmpty()) {
            return -1;
        }
        return index;
    });
}

void CreateIndexedParameterName(int index, const char16_t* root, WideString& name) {
    // A null root is written as an empty one, and the blank stays: index 3 then gives " 3".
    kestrel::guarded(kUtilClass, u"CreateIndexedParameterName",
                     [&] { name.format(u"%ls %d", root != nullptr ? root : u"", index); });
}

void CreateSeriesParameterName(int index, const char16_t* root, const char16_t* suffix, WideString& name) {
    kestrel::guarded(kUtilClass, u"CreateSeriesParameterName",
                     [&] { CPropertyUtils::createSeriesParameterName(root, index, suffix, name); });
}

// The number in the given name is not the starting point. With "Value 1" and "Value 3" in the
// collection, "Value 3" leads to "Value 2", the first gap; "Total" leads to "Total 1". The
// collection must not be null, and out serves as the scratch name during the search.
void BuildNextParameterName(const char16_t* name, const kestrel::iPropertyCollection* collection, WideString& out) {
    kestrel::guarded(kUtilClass, u"BuildNextParameterName", [&] {
        WideString root;
        if (!GetIndexedParameterRoot(name, root)) {
            root = name != nullptr ? name : u"";
        }
        for (int i = 1;; ++i) {
            CreateIndexedParameterName(i, root.c_str(), out);
            if (collection->find(out.c_str()) == nullptr) {
                return;
            }
        }
    });
}

// For the root "Field" and the name "Field 12 Name", rootLength is 5 and prefixLength 6. The loop
// reads 1 and then 12, stops at the blank, and leaves index 12 and suffix "Name".
bool ExtractSeriesParameterName(const char16_t* root, const char16_t* name, int& index, WideString& suffix) {
    return kestrel::guarded(kUtilClass, u"ExtractSeriesParameterName", [&] {
        index = -1;
        suffix = u"";
        const std::uint32_t rootLength = kestrel::textLength(root);
        const std::uint32_t prefixLength = rootLength + 1;
        // At least one character must follow the root and its blank. This also keeps the read of
        // name[rootLength] below inside the text.
        if (name == nullptr || kestrel::textLength(name) <= prefixLength) {
            return false;
        }
        // The skipped prefix is the root and its blank: a name of another root is no member.
        if (!kestrel::compareNoCase(name, root, rootLength) || name[rootLength] != u' ') {
            return false;
        }
        int digits = 0;
        for (const char16_t* at = name + prefixLength; *at != 0; ++at) {
            if (*at >= u'0' && *at <= u'9') {
                digits = digits * 10 + (*at - u'0');
                continue;
            }
            if (!kestrel::isWhiteSpace(*at)) {
                return false;
            }
            index = digits;
            suffix = at + 1;
            suffix.trimLeft();
            suffix.trimRight();
            return true;
        }
        // The text ended while digits were still being read, as in "Field 12": there is no suffix,
        // and index and suffix keep the values set at the start.
        return false;
    });
}

void BuildGroupName(const char16_t* oldPrefix, const char16_t* newPrefix, const char16_t* memberName,
                    const kestrel::iPropertyCollection* source, const kestrel::iPropertyCollection* target,
                    WideString& out) {
    kestrel::guarded(kUtilClass, u"BuildGroupName", [&] {
        const kestrel::iParameter* member = needPart<kestrel::iParameter>(source->get(memberName));
        Texts groups;
        member->getGroups(groups);
        if (groups.getSize() == 0) {
            BuildNextParameterName(memberName, target, out);
            return;
        }
        // The old prefix may stand anywhere in the name, in any case. With "Field 1" to be
        // replaced by "Field 3", the member "Field 1 Name" becomes "Field 3 Name". A null or empty
        // old prefix skips this step.
        if (oldPrefix != nullptr && oldPrefix[0] != 0 && kestrel::findTextNoCase(memberName, oldPrefix) != nullptr) {
            out = memberName;
            out.replace(oldPrefix, newPrefix, false);
            return;
        }
        // A single group lends its own name: "User" in the group "Login" becomes "Login User".
        // With several groups there is no one name to take, so the new prefix is used instead.
        out = groups.getSize() == 1 ? groups[0] : WideString(newPrefix != nullptr ? newPrefix : u"");
        out += u" ";
        out += memberName;
    });
}

bool RenameParameterUsingPrefix(kestrel::iPropertyCollection* collection, const char16_t* name, const char16_t* prefix,
                                const char16_t* replacement) {
    return kestrel::guarded(kUtilClass, u"RenameParameterUsingPrefix", [&] {
        // checkRenames passes over an undefined name without a word, so the top name is tested
        // here to give the caller its false.
        if (namedParameter(collection, name) == nullptr) {
            return false;
        }
        // Checked whole first, so that a failure leaves every name as it was.
        Texts path;
        checkRenames(collection, name, prefix, path);
        return renameChecked(collection, name, prefix, replacement);
    });
}

bool CheckSeriesParameterNames(const kestrel::iPropertyCollection* collection, const kestrel::iParameter* parameter,
                               WideString& message, WideString& offender, WideString* commonRoot, int* memberCount) {
    return kestrel::guarded(kUtilClass, u"CheckSeriesParameterNames", [&] {
        const Texts members = membersOf(parameter);
        if (members.getSize() == 0) {
            offender = nameOfParameter(parameter);
            message.format(u"Parameter \"%ls\" is defined as an array of groups but it doesn't contain any groups.",
                           offender.c_str());
            return false;
        }
        WideString common;
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            const WideString& member = members[i];
            WideString root;
            WideString suffix;
            int index = -1;
            if (!CPropertyUtils::parseSeriesParameterName(member.c_str(), root, index, suffix)) {
                offender = member;
                message.format(u"Parameter \"%ls\" is not a sequential group because it doesn't end with a space "
                               u"followed by a number.",
                               member.c_str());
                return false;
            }
            // The first member sets the root that the later ones are held to, without regard to
            // case.
            if (common.isEmpty()) {
                common = root;
            } else if (!sameText(root.c_str(), common.c_str())) {
                offender = member;
                message.format(u"Parameter \"%ls\" is not a sequential group because it doesn't have the common "
                               u"group prefix \"%ls\".",
                               member.c_str(), common.c_str());
                return false;
            }
            // The order of the members counts, not just the set of numbers. "Field 1", "Field 3"
            // fails at the second member, where i is 1 and 2 is expected; "Field 2", "Field 1"
            // fails at the first.
            const int expected = static_cast<int>(i) + 1;
            if (index != expected) {
                offender = member;
                message.format(u"Parameter \"%ls\" has an invalid index %d. An index %d was expected.", member.c_str(),
                               index, expected);
                return false;
            }
            // Each member's own name is the prefix for everything below it, so a descendant of
            // "Field 2" must begin with "Field 2" and not merely with "Field".
            if (!CheckParameterNamesForPrefix(collection, member.c_str(), member.c_str(), message, offender)) {
                return false;
            }
        }
        // The optional results are written only after every member has passed; on a failure the
        // caller's variables stay as they were.
        if (commonRoot != nullptr) {
            *commonRoot = common;
        }
        if (memberCount != nullptr) {
            *memberCount = static_cast<int>(members.getSize());
        }
        return true;
    });
}

bool CheckParameterNamesForPrefix(const kestrel::iPropertyCollection* collection, const char16_t* name,
                                  const char16_t* prefix, WideString& message, WideString& offender) {
    return kestrel::guarded(kUtilClass, u"CheckParameterNamesForPrefix", [&] {
        Texts path;
        return prefixCheckAlong(collection, name, prefix, message, offender, path);
    });
}

kestrel::iParameter* CopyParameter(const char16_t* name, kestrel::iParameterCollection* source,
                                   kestrel::iParameterCollection* target) {
    return kestrel::guarded(kUtilClass, u"CopyParameter", [&] {
        Texts path;
        return copyAlong(name, source, target, path);
    });
}

kestrel::iParameter* CopyParameter(const kestrel::iParameter* parameter, kestrel::iParameterCollection* source,
                                   kestrel::iParameterCollection* target) {
    // Just the name is taken from the parameter. What gets copied is the source's definition of
    // that name, even if the parameter belongs to another collection.
    return kestrel::guarded(kUtilClass, u"CopyParameter",
                            [&] { return CopyParameter(nameOfParameter(parameter), source, target); });
}

void ReplaceParameter(const char16_t* name, kestrel::iParameterCollection* source, kestrel::iParameterCollection* target,
                      bool expandInvalidGroups, bool keepValues) {
    kestrel::guarded(kUtilClass, u"ReplaceParameter", [&] {
        if (name == nullptr || source == nullptr || target == nullptr) {
            return;
        }
        // The name may point into the definition that is deleted below, so it is copied first.
        const WideString kept(name);
        kestrel::iPropertyCollection* targetProperties = needPart<kestrel::iPropertyCollection>(target);
        bool hadPosition = false;
        std::uint32_t position = 0;
        Texts groups;
        kestrel::Ptr<kestrel::iParameterCollection> saved;
        // Position, groups and values are read before the deletion, because they are gone with the
        // old definition.
        if (const kestrel::iParameter* old = namedParameter(targetProperties, kept.c_str())) {
            hadPosition = true;
            position = targetProperties->getIndex(kept.c_str());
            old->getGroups(groups);
            if (keepValues) {
                saved = newParameterCollection();
                // The same function makes the snapshot: it copies the old definition, with a
                // group's members, into the empty collection. keepValues is false there, so this
                // does not go deeper than one level.
                ReplaceParameter(kept.c_str(), target, saved.get(), false, false);
            }
            DeleteParameter(kept.c_str(), targetProperties);
        }
        target->copyParameter(source, kept.c_str());
        for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
            // A group is looked up again by name, since it may be missing from the target by now;
            // in that case the membership is dropped.
            if (kestrel::iParameter* group = namedParameter(targetProperties, groups[i].c_str())) {
                needPart<kestrel::iGroupParameter>(group)->addMember(kept.c_str());
            }
        }
        if (hadPosition) {
            // The index is asked for anew, because the deletion and the copy have shifted the
            // places in the collection.
            targetProperties->reorderProperty(targetProperties->getIndex(kept.c_str()), position);
        }
        if (expandInvalidGroups) {
            // This goes over the whole target and not just the replaced parameter, so other
            // invalid groups are expanded as well.
            for (std::uint32_t i = 0; i < targetProperties->getSize(); ++i) {
                const kestrel::iParameter* parameter = needPart<kestrel::iParameter>(targetProperties->get(i));
                if (!IsParameterValid(parameter, nullptr) && IsGroupType(parameter)) {
                    needPart<kestrel::iGroupParameter>(const_cast<kestrel::iParameter*>(parameter))->setExpanded(true);
                }
            }
        }
        if (keepValues && saved.get() != nullptr) {
            const kestrel::iPropertyCollection* savedProperties = needPart<kestrel::iPropertyCollection>(saved.get());
            // The snapshot holds just the old definition and its members. Parameters outside it
            // are not found there and keep their values, and so do members that are new in the
            // definition.
            for (std::uint32_t i = 0; i < targetProperties->getSize(); ++i) {
                kestrel::iProperty* now = targetProperties->get(i);
                const kestrel::iProperty* before = savedProperties->find(now->getName());
                if (before == nullptr) {
                    continue;
                }
                now->setValue(before->getRawValue());
                const kestrel::iParameter* beforeParameter = needPart<kestrel::iParameter>(before);
                kestrel::iParameter* nowParameter = needPart<kestrel::iParameter>(now);
                // The old expanded state is carried over only between two groups that both have
                // members. It comes after the step that expands invalid groups, so here the saved
                // state wins.
                if (IsGroupType(beforeParameter) && IsGroupType(nowParameter) &&
                    GetGroupMemberCount(beforeParameter) > 0 && GetGroupMemberCount(nowParameter) > 0) {
                    needPart<kestrel::iGroupParameter>(nowParameter)
                        ->setExpanded(needPart<const kestrel::iGroupParameter>(beforeParameter)->isExpanded());
                }
            }
        }
    });
}

bool DeleteParameter(const char16_t* name, kestrel::iPropertyCollection* collection) {
    return kestrel::guarded(kUtilClass, u"DeleteParameter", [&] {
        Texts path;
        return deleteAlong(name, collection, path);
    });
}

bool DeleteParameter(const kestrel::iParameter* parameter, kestrel::iPropertyCollection* collection) {
    return kestrel::guarded(kUtilClass, u"DeleteParameter", [&] {
        // Copied, because the parameter that owns the name is removed during the call.
        const WideString name(nameOfParameter(parameter));
        return DeleteParameter(name.c_str(), collection);
    });
}

void GetContainedProperties(const kestrel::iGroupParameter* group, const kestrel::iPropertyCollection* collection,
                            Texts& names) {
    // The names are appended to what the caller's list already holds; it is not cleared first.
    kestrel::guarded(kUtilClass, u"GetContainedProperties", [&] {
        Texts path;
        containedAlong(group, collection, names, path);
    });
}

kestrel::iParameter* FindParentGroupParam(const kestrel::iPropertyCollection* collection, const char16_t* memberName) {
    return kestrel::guarded(kUtilClass, u"FindParentGroupParam", [&]() -> kestrel::iParameter* {
        if (collection == nullptr || memberName == nullptr || memberName[0] == 0) {
            return nullptr;
        }
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            // Entries without a parameter part are skipped here instead of being treated as an
            // error, as the search runs over the whole collection.
            kestrel::iParameter* parameter = findPart<kestrel::iParameter>(collection->get(i));
            if (parameter != nullptr && IsGroupType(parameter) &&
                needPart<kestrel::iGroupParameter>(parameter)->isMember(memberName)) {
                return parameter;
            }
        }
        return nullptr;
    });
}

}  // namespace ParameterUtil
