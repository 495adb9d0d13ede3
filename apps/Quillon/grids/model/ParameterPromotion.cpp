// ParameterUtil: promotion marks, promotion as a link and its warnings, and following references.
#include "grids/model/ParameterPromotion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "grids/model/ParameterUtil.h"
#include "grids/model/ParameterUtilCatch.h"
#include "grids/model/ParameterUtilInternal.h"
#include "grids/model/GridNode.h"
#include "nodes/model/ParameterUtilServices.h"
#include "core/model/UIText.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iCopyParamScratch.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ImplementationOptions.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqcore/VltDir.h"

namespace ParameterUtil {

using detail::findPart;
using detail::kUtilClass;
using detail::needPart;
using detail::sameText;
using kestrel::WideString;

namespace {

// ResolveParameterValue treats a parameter of this type like a parent link: its value is the name
// to look for one level up.
constexpr const char16_t* kPromotedGroupMemberType = u"PromotedGroupMemberType";
// Added to the user data folder on the server; textLinkSource copies its temporary files there.
constexpr const char16_t* kKeepPropertiesFolder = u"/KeepPropertiesTemp";
// The metadata flags of the component GUID an outer parameter was promoted from.
constexpr std::uint32_t kUsesComponentGuidFlags = 128;
// Copy flags of the promotion: a single-parent link, a parent link, a parent link onto a parent link.
constexpr std::uint32_t kCopyAsSingleLink = 24;
constexpr std::uint32_t kCopyAsLink = 48;
// Holds the bits of both values above (24 | 48 is 56). PromoteAsLink picks it when a parent link
// is wanted and the target is itself a parent link already.
constexpr std::uint32_t kCopyOntoLink = 56;

const char16_t* const kPasswordWarningText =
    u"Security warning! You are promoting a password parameter,which can\r\n"
    u"have unforeseen consequences. When promoted, the password\r\n"
    u"becomes a global property for the protocol or subprotocol upon\r\n"
    u"which it is defined. This means that a curious user could assign\r\n"
    u"the password value to another property or display it in a global\r\n"
    u"property debug window by making these changes inside the protocol\r\n"
    u"where the password property is in scope. \r\n"
    u"\r\nAs a general rule, if you need to have a password property hard coded\r\n"
    u"as a parameter to a protocol or component in a public protocol, ensure\r\n"
    u"that it has an empty value before you publish the protocol. In this way,\r\n"
    u"the user who runs the protocol must always supply their own password.\r\n"
    u"\r\nIf it is convenient to hard code a password as a protocol or component\r\n"
    u"parameter in a public protocol, the general advice is to keep the \r\n"
    u"parameter within a locked subprotocol. \r\n"
    u"\r\n  (1) Add the securable component (e.g. database component) to a \r\n"
    u"subprotocol or collapse it to a subprotocol. \r\n"
    u"  (2) Save the subprotocol as a named component in the protocol\r\n"
    u"database, and in the Save/Save As dialog for the component, check the\r\n"
    u"box marked \"Owner Access Only\". \r\n\r\n"
    u"In this way, you are denying access to anyone who might try to edit \r\n"
    u"the subprotocol contents to display the value of the password parameter.\r\n"
    u"\r\nNote that this is only an option for subprotocol components. If you\r\n"
    u"must maintain or promote the password at the protocol level, then we\r\n"
    u"strongly suggest that you clear the password value before publishing\r\n"
    u"or sharing the protocol.\r\n\r\nThe basic rule is: if you publish a protocol that includes "
    u"a visible,\r\nfilled-in password parameter, then you are making available a\r\n"
    u"component that can be used for unintended purposes; additionally,\r\n"
    u"you are compromising the security of the password itself.\r\n";
const char16_t* const kDependentWarningText =
    u"Warning! You are promoting a parameter that can configure dependent (child) parameters. Any "
    u"later changes you make to this parameter will create or remove child parameters on the outer "
    u"component; the inner component will not automatically pick up these changes. A better practice "
    u"is to first edit this parameter on the inner component, so the child parameters are configured, "
    u"and then ONLY promote the children.\r\n\r\n"
    u"Do you still want to promote?";
// "The above member(s)" are the names that ConfirmPromotionWarning writes on the line before this
// text.
const char16_t* const kExistingMembersWarningText =
    u"\r\nWarning! You are promoting a group to a new destination, but the above member(s) already "
    u"exist on the destination. \r\n\r\nIt's OK to reuse existing parameters, but we wanted to let "
    u"you know in case this was not your intent.\r\n"
    u"\r\nDo you still want to promote?";
// Shown on its own with just an OK button, so unlike the warnings it gets no line of names and
// asks nothing.
const char16_t* const kRefusedGroupText =
    u"The parameter group you are promoting is different from the currently existing group in the "
    u"parent protocol, so promotion is not allowed. You can promote it to a new parameter on the "
    u"parent or, if this is a group parameter, promote its parameters individually.";

WideString intText(int value) {
    WideString text;
    text.format(u"%d", value);
    return text;
}

const kestrel::iPropertyCollection* parametersOfLevel(const kestrel::iComponentInfo* level) {
    return level != nullptr ? level->getParameterValues() : nullptr;
}

kestrel::iComponentInfo* componentPart(kestrel::iProtocolInfo* protocol) {
    return findPart<kestrel::iComponentInfo>(protocol);
}

// compare answers true for equal texts, the reverse of strcmp. Types are compared exactly here,
// while sameText folds the case.
bool exactType(const kestrel::iParameter& parameter, const char16_t* type) {
    return kestrel::compare(parameter.getType(), type);
}

bool promotedAlong(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* own,
                   const kestrel::iPropertyCollection* enclosing, Texts& path);

// Looks for one promoted member and stops at the first. It calls promotedAlong for each, which
// comes back here for a nested group; the path they share ends a circle of groups.
bool anyMemberPromoted(const kestrel::iParameter* group, const kestrel::iPropertyCollection* own,
                       const kestrel::iPropertyCollection* enclosing, Texts& path) {
    const char16_t* name = needPart<const kestrel::iProperty>(group)->getName();
    // A group that is met again below itself answers false, so the search goes on with the other
    // members. The walks that copy, rename or delete throw in the same case.
    if (path.findNoCase(name) != Texts::npos) {
        return false;
    }
    path.add(WideString(name));
    Texts members;
    needPart<const kestrel::iGroupParameter>(group)->getMembers(members);
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const kestrel::iProperty* member = own->find(members[i].c_str());
        if (member != nullptr && promotedAlong(needPart<const kestrel::iParameter>(member), own, enclosing, path)) {
            // The path is left as it is, since a true answer ends the whole search.
            return true;
        }
    }
    path.remove(path.getSize() - 1);
    return false;
}

bool promotedAlong(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* own,
                   const kestrel::iPropertyCollection* enclosing, Texts& path) {
    // Without an enclosing level nothing counts as promoted, not even a parent link, which the
    // tests below would accept by its type alone.
    if (parameter == nullptr || enclosing == nullptr) {
        return false;
    }
    if (IsParameterGlobalTokenPromoted(parameter, enclosing) || IsParameterLinkPromoted(parameter)) {
        return true;
    }
    if (!IsGroupType(parameter)) {
        return false;
    }
    WideString promotedTo;
    // A group that carries the mark is decided by it alone: the name must still exist on the
    // enclosing level. Its members are then not asked, even when the marked name is gone.
    if (FindMetaDataString(parameter, VLT_PromotedTo, promotedTo)) {
        return enclosing->find(promotedTo.c_str()) != nullptr;
    }
    return own != nullptr && anyMemberPromoted(parameter, own, enclosing, path);
}

// Everything that PromoteAsLink asks before it changes anything: the warnings and the refusal.
bool promotionConfirmed(const kestrel::iCopyParamScratch& scratch, const kestrel::iPropertyCollection& component,
                        bool existing) {
    Texts existingDestinations;
    Texts newDestinations;
    // One index runs through m_oldNames, m_newNames and m_targets. An index with no entry in
    // m_targets, or with a null one, stands for a destination that the copy has yet to create.
    for (std::uint32_t i = 0; i < scratch.m_count; ++i) {
        const kestrel::iParameter* parameter = findPart<kestrel::iParameter>(component.get(scratch.m_oldNames[i].c_str()));
        const auto target = scratch.m_targets.find(i);
        const bool destinationExists = target != scratch.m_targets.end() && target->getValue() != nullptr;
        if (!destinationExists) {
            newDestinations.add(scratch.m_newNames[i]);
        }
        if (parameter == nullptr) {
            continue;
        }
        const int flags = parameter->getFlags();
        // A password asks for confirmation only when it is visible and not hidden. A refusal at
        // this or the next question ends the promotion before anything has been copied.
        if (exactType(*parameter, VLT_PasswordType) && (flags & kVisible) != 0 && (flags & kHidden) == 0 &&
            !ConfirmPromotionWarning(scratch.m_oldNames[i].c_str(), kPasswordWarning)) {
            return false;
        }
        if (kestrel::CComponentInfo::isCustomComplexParamType(parameter->getType()) &&
            !ConfirmPromotionWarning(scratch.m_oldNames[i].c_str(), kDependentParametersWarning)) {
            return false;
        }
        // Index 0 is left out of this list, so the warning about reused members speaks of the
        // entries after the first.
        if (i > 0 && destinationExists) {
            existingDestinations.add(scratch.m_newNames[i]);
        }
    }
    // When the target exists already, all destinations must exist too. Promoting a group with A
    // and B onto one where only A is present leaves B as new and is refused. If nothing is new the
    // promotion goes ahead with no further question.
    if (existing) {
        if (newDestinations.getSize() > 0) {
            // Without a message box the refusal is silent, but it is still a refusal.
            if (iPromotionMessageBox* box = GetServices().messageBox) {
                box->ShowOk(kRefusedGroupText);
            }
            return false;
        }
        return true;
    }
    // The target itself is new, yet some members would land on parameters that are already there.
    // They are named together in one question instead of one question each.
    if (existingDestinations.getSize() > 0) {
        const WideString names = kestrel::util::multipleStringsToSingleString(existingDestinations, u"; ");
        return ConfirmPromotionWarning(names.c_str(), kExistingMembersWarning);
    }
    return true;
}

// The outer parameters of a promote-with-GUID type remember the component type they came from.
void markComponentGuids(const kestrel::iCopyParamScratch& scratch, kestrel::iPropertyCollection& outer,
                        const kestrel::iPropertyCollection& component) {
    // A component without this property has nothing to hand on, so no destination is marked.
    const kestrel::iProperty* guid = component.find(VLT_ComponentGUID);
    if (guid == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < scratch.m_count; ++i) {
        kestrel::iProperty* destination = outer.find(scratch.m_newNames[i].c_str());
        const kestrel::iParameter* parameter = findPart<kestrel::iParameter>(destination);
        // A destination that already has the entry keeps it, so a second promotion onto the same
        // outer parameter does not overwrite the component type noted first.
        if (parameter == nullptr || !kestrel::CComponentInfo::isPromoteWithGUIDType(parameter->getType()) ||
            kestrel::util::findMetadata(destination, VLT_UsesComponentGUID) != nullptr) {
            continue;
        }
        needPart<kestrel::iMetaData>(destination)
            ->getMetaData()
            ->define(VLT_UsesComponentGUID, guid->getRawValue(), kUsesComponentGuidFlags);
    }
}

// Writes the text, in UTF-8, to a file made new for the user alone in the user's temporary folder;
// false when no such file could be made.
bool writePrivateTextFile(const WideString& text, std::string& path) {
    WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    kestrel::NarrowString narrowFolder;
    kestrel::util::ConvertStringtoUTF8(folder, narrowFolder);
    // With no usable folder the answer is false and path stays as the caller passed it.
    if (narrowFolder.isEmpty()) {
        return false;
    }
    // mkostemp writes the final name over the six X characters in place, which is why it gets the
    // string's own writable buffer and why path holds the real name afterwards.
    path = std::string(narrowFolder.c_str()) + "/KeepPropertiesXXXXXX";
    // mkostemp makes the file with O_EXCL and mode 0600: never an existing file, never a link.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        // The template is not the name of a file, so it is wiped; RemoveOnExit then finds an empty
        // path and unlinks nothing.
        path.clear();
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes);
    const char* data = bytes.c_str() != nullptr ? bytes.c_str() : "";
    std::size_t left = bytes.getLength();
    bool written = true;
    // write may take less than it was given. Of 10 bytes with 6 written, data moves on by 6 and
    // left becomes 4 for the next round.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too, otherwise the loop could turn without making progress.
        if (n <= 0) {
            written = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // An error may show up only at the close, so a file counts as written only when this succeeds
    // as well.
    if (::close(fd) != 0) {
        written = false;
    }
    if (!written) {
        // The descriptor is closed by now, and path still names the file, so the caller's
        // RemoveOnExit deletes it while the exception passes.
        throw kestrel::Exception(u"Unable to write the temporary file %hs", path.c_str());
    }
    return true;
}

// Removes the local file on every path out of the copy.
class RemoveOnExit {
public:
    // Keeps a reference and not a copy: the guard is set up while the path is still empty and sees
    // the name that is filled in later. The string must outlive the guard, so it has to be
    // declared before it.
    explicit RemoveOnExit(const std::string& path) : m_path(path) {}
    ~RemoveOnExit() {
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
    }
    // Not copyable, because two guards on one path would both unlink it.
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    const std::string& m_path;
};

// The value goes into a private local file, that file is copied to the server, and text receives
// the server path instead of the value. The local file is removed on return, so the copy has to be
// finished when CopyToServer comes back.
bool textLinkSource(CQNServerConnection* connection, const kestrel::iProperty& property, WideString& text) {
    WideString value;
    property.getRawValue().getString(value);
    std::string localPath;
    // Set up before the file is written, so that a failed write is cleaned up too.
    RemoveOnExit removal(localPath);
    if (!writePrivateTextFile(value, localPath)) {
        return false;
    }
    iServerFileCopy& files = ServerFileCopy();
    WideString serverPath;
    files.GetUserDataFolder(connection, serverPath);
    serverPath += kKeepPropertiesFolder;
    // Backslashes are turned into slashes, so that the path has one kind of separator whatever the
    // server's folder looked like.
    serverPath.replace(u"\\", u"/");
    WideString local;
    kestrel::util::ConvertUTF8toString(local, reinterpret_cast<const unsigned char*>(localPath.c_str()),
                                       static_cast<int>(localPath.size()), true, false);
    files.CopyToServer(connection, local.c_str(), serverPath.c_str());
    text = serverPath;
    return true;
}

// The kind of link decides where the text comes from: a property of the same component, a file on
// the server, the parameter's own value or the enclosing level. Source follows along and names the
// last property reached, also when the answer is false.
bool sourceAlong(CQNServerConnection* connection, kestrel::iProperty* property, kestrel::iPropertyCollection* own,
                 kestrel::iProtocolInfo* enclosing, WideString& text, kestrel::iProperty*& source) {
    // Set before any test, so the caller learns which property the search stopped at.
    source = property;
    const kestrel::iParameter* parameter = findPart<kestrel::iParameter>(property);
    if (parameter == nullptr) {
        return false;
    }
    WideString linked;
    property->getRawValue().getString(linked);
    switch (CParameterUtils::getParamLinkType(parameter)) {
        case 1:
        case 8:
            break;
        case 2: {
            kestrel::iProperty* named = own != nullptr ? own->find(linked.c_str()) : nullptr;
            // A parameter linked to its own name would only find itself here. It is treated like a
            // link to the parent instead, and so is a name that the component does not define.
            if (named != nullptr && !sameText(linked.c_str(), property->getName())) {
                named->getRawValue().getString(text);
                source = named;
                return true;
            }
            break;
        }
        case 6:
            return textLinkSource(connection, *property, text);
        default: {
            // An ordinary parameter. Its value counts only if it can be had as text, which is then
            // adapted for the display.
            if (!property->getRawValue().findString(text)) {
                return false;
            }
            UIText::StandardizeForUI(text);
            return true;
        }
    }
    // A parent or global link without a property of its own: one level up, and no further.
    kestrel::iComponentInfo* outer = componentPart(enclosing);
    if (outer == nullptr) {
        return false;
    }
    kestrel::iPropertyCollection* outerParameters = outer->getParameterValues();
    kestrel::iProperty* next = outerParameters != nullptr ? outerParameters->find(linked.c_str()) : nullptr;
    if (next == nullptr) {
        return false;
    }
    // Passing null as the enclosing level is what limits the climb: if the outer parameter is
    // again a link to its parent, there is no further level to ask. A link to a neighbour on that
    // outer level is still followed, through outerParameters.
    return sourceAlong(connection, next, outerParameters, nullptr, text, source);
}

// The first parameter of the collection whose type is the name (A-Z folded).
kestrel::iProperty* propertyOfType(const kestrel::iPropertyCollection* collection, const char16_t* type) {
    // A null collection ends the loop before its first step, so the caller need not test for it.
    for (std::uint32_t i = 0; collection != nullptr && i < collection->getSize(); ++i) {
        kestrel::iProperty* property = collection->get(i);
        const kestrel::iParameter* parameter = findPart<kestrel::iParameter>(property);
        if (parameter != nullptr && sameText(parameter->getType(), type)) {
            return property;
        }
    }
    return nullptr;
}

// Answers three fixed names from the node and the constants. ResolveParameterValue asks here only
// after the enclosing levels, so a parameter of the same name defined there takes precedence.
bool builtInReference(iGridNode& node, const WideString& name, WideString& answer) {
    if (name.equalsNoCase(VLT_VeltraneRoot)) {
        answer = node.GetSharedPublicDir();
    } else if (name.equalsNoCase(VLT_UserName)) {
        answer = node.GetUserName();
    } else if (name.equalsNoCase(VLT_UserDirectory)) {
        answer = VLT_URI_MyUserFolderRoot;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void SetPromotionInfo(kestrel::iProperty* property, const char16_t* key, const char16_t* value) {
    kestrel::guarded(kUtilClass, u"SetPromotionInfo", [&] {
        // An empty key or value leaves the property untouched, so this cannot be used to clear a
        // mark; UnsetPromotionInfo does that.
        if (property == nullptr || key == nullptr || key[0] == 0 || value == nullptr || value[0] == 0) {
            return;
        }
        kestrel::iMetaData* info = property->getInfo();
        if (info == nullptr) {
            throw kestrel::Exception(u"Invalid property %ls: No metadata in this property!", property->getName());
        }
        kestrel::iPropertyCollection* metaData = info->getMetaData();
        kestrel::iProperty* entry = metaData->find(key);
        if (entry == nullptr) {
            metaData->define(key, value, 0);
            return;
        }
        WideString text;
        entry->getValue().getString(text);
        // VLT_PromotedFrom collects its values: with "A" stored, setting "B" gives A, the
        // delimiter and B. Under another key the new value takes the place of the old one. Nothing
        // looks for duplicates, so the same value set twice is listed twice.
        if (!text.isEmpty() && kestrel::compare(key, VLT_PromotedFrom)) {
            text += VLT_TagDelimiter;
            text += value;
        } else {
            text = value;
        }
        entry->setValue(text.c_str());
    });
}

void SetPromotionInfo(kestrel::iProperty* property, const char16_t* key, int value) {
    kestrel::guarded(kUtilClass, u"SetPromotionInfo::integer",
                     [&] { SetPromotionInfo(property, key, intText(value).c_str()); });
}

void UnsetPromotionInfo(kestrel::iProperty* property, const char16_t* key, const char16_t* value) {
    kestrel::guarded(kUtilClass, u"UnsetPromotionInfo", [&] {
        if (property == nullptr || key == nullptr || key[0] == 0) {
            return;
        }
        kestrel::iProperty* entry = kestrel::util::findMetadata(property, key);
        if (entry == nullptr) {
            return;
        }
        kestrel::iPropertyCollection* metaData = property->getInfo()->getMetaData();
        // This mark holds a single name, so it is removed whole and the value passed in is not
        // compared.
        if (kestrel::compare(key, VLT_PromotedTo)) {
            metaData->remove(key);
            return;
        }
        WideString text;
        entry->getValue().getString(text);
        if (text.isEmpty()) {
            return;
        }
        Texts items;
        kestrel::util::singleStringToMultipleStrings(text.c_str(), VLT_TagDelimiter, items, false);
        // The case is ignored, and one entry goes per call. From a list of A and B, unsetting "a"
        // leaves B.
        const std::uint32_t at = items.findNoCase(value);
        if (at == Texts::npos) {
            return;
        }
        items.remove(at);
        // The entry goes with its last item, so that later searches do not find an empty mark.
        if (items.getSize() == 0) {
            metaData->remove(key);
            return;
        }
        entry->setValue(kestrel::util::multipleStringsToSingleString(items, VLT_TagDelimiter).c_str());
    });
}

void UnsetPromotionInfo(kestrel::iProperty* property, const char16_t* key, int value) {
    kestrel::guarded(kUtilClass, u"UnsetPromotionInfo::integer",
                     [&] { UnsetPromotionInfo(property, key, intText(value).c_str()); });
}

// Turns the parameter into a reference to the outer one. An ordinary parameter stores the
// reference as its value; a group keeps its value and records the outer name as a mark, which
// promotedAlong reads later.
void UpdatePromotedParameter(kestrel::iProperty* property, const char16_t* reference) {
    kestrel::guarded(kUtilClass, u"UpdatePromotedParameter", [&] {
        kestrel::iParameter* parameter = needPart<kestrel::iParameter>(property);
        const bool group = exactType(*parameter, VLT_GroupType);
        if (!group) {
            property->setValue(reference);
            // The old choices were meant for the former value, and the reference would not
            // normally be among them.
            parameter->clearLegalValues();
            parameter->setLegalValuesScript(u"");
            // Expression types can hold the reference as they are. Other types, a number for
            // instance, become strings so that the text fits.
            if (!exactType(*parameter, VLT_ExpressionType) && !exactType(*parameter, VLT_TextExpressionType)) {
                parameter->setType(VLT_StringType);
            }
        }
        parameter->setGuid(u"");
        WideString name;
        // Only a reference in the promoted form yields a name to record; for another text the
        // group gets no mark.
        if (group && kestrel::util::parsePromotedValue(reference, name)) {
            SetPromotionInfo(property, VLT_PromotedTo, name.c_str());
        }
    });
}

void RevertPromotionChanges(const kestrel::iProperty* saved, kestrel::iProperty* current) {
    kestrel::guarded(kUtilClass, u"RevertPromotionChanges", [&] {
        const kestrel::iParameter* before = findPart<const kestrel::iParameter>(saved);
        kestrel::iParameter* now = findPart<kestrel::iParameter>(current);
        if (before == nullptr || now == nullptr) {
            return;
        }
        // The counterpart of UpdatePromotedParameter, working from a saved property. The type
        // comes back for every parameter; a group stops there, because its value and choices were
        // not changed by the promotion.
        now->setType(before->getType());
        if (exactType(*before, VLT_GroupType)) {
            return;
        }
        current->setValue(saved->getRawValue());
        now->setLegalValues(before->getStaticLegalValues());
        now->setLegalValuesScript(before->getLegalValuesScript());
    });
}

bool IsParameterGlobalTokenPromoted(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* enclosing) {
    return kestrel::guarded(kUtilClass, u"IsParameterGlobalTokenPromoted", [&] {
        const kestrel::iProperty* property = findPart<const kestrel::iProperty>(parameter);
        if (property == nullptr) {
            return false;
        }
        // Only a value stored as a string is examined; another kind is not converted to text and
        // answers false.
        const auto* value =
            static_cast<const kestrel::StringValue*>(property->getRawValue().findAs(kestrel::StringValue::Tag()));
        WideString name;
        if (value == nullptr || !kestrel::util::parsePromotedValue(value->getString().c_str(), name)) {
            return false;
        }
        // With no enclosing collection the form of the value is enough. With one, the name must
        // exist in it, so a reference to a deleted outer parameter no longer counts as promoted.
        return enclosing == nullptr || enclosing->find(name.c_str()) != nullptr;
    });
}

bool IsParameterLinkPromoted(const kestrel::iParameter* parameter) {
    return kestrel::guarded(kUtilClass, u"IsParameterLinkPromoted", [&] {
        // The type that only takes its initial value from the parent is ruled out, although it may
        // pass as a parent link. No collection is asked, so the outer parameter need not exist.
        return !CParameterUtils::isInitializeUsingParentParameterType(parameter) &&
               CParameterUtils::isParentLinkType(parameter);
    });
}

bool isParameterPromoted(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* own,
                         const kestrel::iPropertyCollection* enclosing) {
    return kestrel::guarded(kUtilClass, u"isParameterPromoted", [&] {
        Texts path;
        return promotedAlong(parameter, own, enclosing, path);
    });
}

bool ContainsPromotedDescendent(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* own,
                                const kestrel::iPropertyCollection* enclosing) {
    return kestrel::guarded(kUtilClass, u"ContainsPromotedDescendent", [&] {
        const kestrel::iParameterCollection* parameters = needPart<const kestrel::iParameterCollection>(own);
        Texts descendants;
        parameters->getDescendants(parameter, descendants, kestrel::DescendantFlags(4));
        for (std::uint32_t i = 0; i < descendants.getSize(); ++i) {
            const kestrel::iParameter* descendant = findPart<const kestrel::iParameter>(own->find(descendants[i].c_str()));
            // The first test is wider than the one in isParameterPromoted: it also accepts the
            // parent links that IsParameterLinkPromoted rules out, and it does not need an
            // enclosing collection.
            if (descendant != nullptr &&
                (CParameterUtils::isParentLinkType(descendant) || isParameterPromoted(descendant, own, enclosing))) {
                return true;
            }
        }
        return false;
    });
}

// Runs in two stages. The copy is prepared and all questions are asked first; after that the outer
// parameters are created and the inner one becomes a link. A false answer therefore means that the
// user or the check declined before the copy was carried out.
bool PromoteAsLink(kestrel::iParameter* parameter, const char16_t* target, bool linkKind,
                   kestrel::iComponentInfo* component, kestrel::iProtocolInfo* enclosing) {
    return kestrel::guarded(kUtilClass, u"PromoteAsLink", [&] {
        kestrel::iPropertyCollection* componentProperties = component->getParameterValues();
        kestrel::iParameterCollection* componentParameters = component->getParameterValuesAsParameterCollection();
        kestrel::iComponentInfo* outer = needPart<kestrel::iComponentInfo>(enclosing);
        kestrel::iPropertyCollection* outerProperties = outer->getParameterValues();
        kestrel::iParameterCollection* outerParameters = outer->getParameterValuesAsParameterCollection();
        kestrel::iProperty* property = needPart<kestrel::iProperty>(parameter);
        // The name is kept as a copy, apart from the parameter that is changed further down.
        const WideString name(property->getName());
        // Looked up before the copy runs, because afterwards the target would exist in either
        // case. The result decides both the copy flags and the refusal rule in promotionConfirmed.
        const kestrel::iParameter* existing = findPart<kestrel::iParameter>(outerProperties->find(target));

        const std::uint32_t copyFlags = !linkKind ? kCopyAsSingleLink
                                        : (existing != nullptr && CParameterUtils::isParentLinkType(existing))
                                            ? kCopyOntoLink
                                            : kCopyAsLink;
        kestrel::Ptr<kestrel::iCopyParamScratch> scratch;
        outerParameters->copyParameterGroupPrepare(componentParameters, name.c_str(), name.c_str(), target,
                                                   kestrel::CopyParamGroupFlags(copyFlags), scratch);
        if (scratch.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        if (!promotionConfirmed(*scratch, *componentProperties, existing != nullptr)) {
            return false;
        }
        outerParameters->copyParameterGroupExecute(scratch);
        // Has to follow the copy, since it looks for the destinations in the outer collection and
        // new ones exist only now.
        markComponentGuids(*scratch, *outerProperties, *componentProperties);

        Texts groups;
        parameter->getGroups(groups);
        // If the inner parameter belongs to a group, the new one joins the outer group of the same
        // name when there is one. Only the first group is considered; no outer group is created.
        if (groups.getSize() > 0) {
            if (kestrel::iProperty* outerGroup = outerProperties->find(groups[0].c_str())) {
                needPart<kestrel::iGroupParameter>(outerGroup)->addMember(target);
            }
        }
        // From here on the inner parameter is just a link. Its definition was copied outward
        // above, so the scripts, choices and metadata can be dropped here; done before the copy,
        // they would be missing from the outer parameter.
        parameter->setType(linkKind ? VLT_LinkParentParameterType : VLT_LinkSingleParentParameterType);
        parameter->setEnablingScript(u"");
        parameter->clearLegalValues();
        parameter->setLegalValuesScript(u"");
        parameter->setValidationScript(u"");
        // For a link the value is the name of the outer parameter; ResolveParameterValue and
        // GetComponentSource look it up one level above.
        property->setValue(target);
        RemoveAllMetaData(property);
        return true;
    });
}

bool ConfirmPromotionWarning(const char16_t* names, int kind) {
    // A kind other than the first two falls through to the text about existing members.
    const char16_t* warning = kind == kPasswordWarning             ? kPasswordWarningText
                              : kind == kDependentParametersWarning ? kDependentWarningText
                                                                    : kExistingMembersWarningText;
    // The heading is in the plural when the names contain the tag delimiter; a single name and
    // null get the singular.
    const bool several = names != nullptr && kestrel::findText(names, VLT_TagDelimiter) != nullptr;
    WideString text(several ? u"For parameters: " : u"For parameter: ");
    text += names != nullptr ? names : u"";
    text += u"\r\n";
    text += warning;
    iPromotionMessageBox* box = GetServices().messageBox;
    // Where no message box is installed the answer is no, so a promotion that needs a confirmation
    // does not go through unasked.
    return box != nullptr && box->AskOkCancel(text.c_str());
}

void UnpromoteLink(const kestrel::iProperty* property, kestrel::iComponentInfo* component,
                   kestrel::iProtocolInfo* enclosing) {
    guardedWithLine(u"UnpromoteLink", [&] {
        if (property == nullptr || component == nullptr) {
            kestrel::throwNullDereference();
        }
        // An enclosing level that is not a component arrives as null; the two arguments tested
        // above must be present.
        component->unpromoteParameter(property->getName(), componentPart(enclosing), true);
    });
}

// Searches the level's own parameters first, then the components inside it, level by level. The
// answer is true as soon as one value consists of nothing but a reference to the name.
bool IsValueDefinedInProtocol(const kestrel::iComponentInfo* skip, const kestrel::iComponentInfo* level,
                              const char16_t* name) {
    try {
        WideString token(VLT_GlobalStartToken);
        token += name;
        token += VLT_GlobalEndToken;
        // Two spellings count as a reference, the name between the global tokens and the name
        // after "@". For "Total" the second is "@Total". A longer text that merely contains one of
        // them does not match, as whole values are compared.
        WideString reference(u"@");
        reference += name;
        const kestrel::iPropertyCollection* parameters = parametersOfLevel(level);
        for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
            const kestrel::iProperty* property = parameters->get(i);
            const kestrel::iParameter* parameter = findPart<const kestrel::iParameter>(property);
            WideString text;
            // Parameters that are not visible, carry one of the tested options or have no text
            // value are passed over, even if they refer to the name.
            if (parameter == nullptr || (parameter->getFlags() & kVisible) == 0 ||
                CImplementationOptions::HasParameterOption(property->getName(), 1 | 2 | 4 | 8) != 0 ||
                !property->getRawValue().findString(text)) {
                continue;
            }
            if (text.equalsNoCase(token) || text.equalsNoCase(reference)) {
                return true;
            }
        }
        const kestrel::iProtocolInfo* protocol = findPart<const kestrel::iProtocolInfo>(level);
        if (protocol == nullptr) {
            // A plain component has nothing inside it to search, which ends the recursion.
            return false;
        }
        const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& components = protocol->getComponents();
        for (std::uint32_t i = 0; i < components.getSize(); ++i) {
            const kestrel::iComponentInfo* inner = components[i].get();
            // The component to skip is left out with everything inside it. The comparison is by
            // pointer, so another component of the same kind is still searched.
            if (inner != skip && IsValueDefinedInProtocol(skip, inner, name)) {
                return true;
            }
        }
    } catch (kestrel::Exception& e) {
        e.catchMessage(u"IsValueDefinedInProtocol");
    } catch (...) {
        kestrel::Exception::catchSevere(u"IsValueDefinedInProtocol");
    }
    return false;
}

bool GetComponentSource(CQNServerConnection* connection, kestrel::iProperty* property, kestrel::iPropertyCollection* own,
                        kestrel::iProtocolInfo* enclosing, WideString& text, kestrel::iProperty*& source) {
    return guardedWithLine(u"GetComponentSource", [&] {
        // The outputs are reset first, so a failure does not leave text from an earlier call.
        text = u"";
        source = property;
        return property != nullptr && sourceAlong(connection, property, own, enclosing, text, source);
    });
}

// Finds the parameter, follows a link upwards or expands the references in its text. Each
// recursive call moves to the enclosing level, so the search ends at the outermost node at the
// latest.
bool ResolveParameterValue(iGridNode* node, const char16_t* firstName, const char16_t* secondName,
                           WideString& text) {
    if (node == nullptr) {
        return false;
    }
    iGridNode* enclosing = node->GetEnclosingLevel();
    // The pointer is held for the whole call, because parameters and property below point into
    // this collection.
    const kestrel::Ptr<kestrel::iPropertyCollection> held = node->GetParameterCollection();
    const kestrel::iPropertyCollection* parameters = held.get();
    kestrel::iProperty* property = nullptr;
    if (firstName != nullptr && firstName[0] != 0) {
        // The first name is matched against types and takes precedence over the second, which is
        // matched against names. It applies to the starting node alone: the calls further up pass
        // null for it.
        property = propertyOfType(parameters, firstName);
    }
    if (property == nullptr && parameters != nullptr && secondName != nullptr) {
        property = parameters->find(secondName);
    }
    if (property == nullptr) {
        // Not defined here, so the same name is tried one level up. With no level left the answer
        // is false and text keeps what the caller had in it.
        return enclosing != nullptr && ResolveParameterValue(enclosing, nullptr, secondName, text);
    }
    const kestrel::iParameter* parameter = findPart<const kestrel::iParameter>(property);
    if (parameter != nullptr &&
        (CParameterUtils::isParentLinkType(parameter) || sameText(parameter->getType(), kPromotedGroupMemberType))) {
        WideString outerName;
        property->getRawValue().getString(outerName);
        // The search continues under the outer name, which may differ from the inner one. A link
        // on the outermost level has nothing to lead to and answers false.
        return enclosing != nullptr && ResolveParameterValue(enclosing, nullptr, outerName.c_str(), text);
    }
    text = u"";
    // A parameter with an empty value, or one that is not text, still counts as found.
    if (!property->getRawValue().findString(text) || text.isEmpty()) {
        return true;
    }
    std::uint32_t from = 0;
    for (;;) {
        const std::uint32_t start = text.find(VLT_GlobalStartToken, from);
        if (start == WideString::npos) {
            return true;
        }
        // The start token is taken as two characters and the end token as one. An opening without
        // an end is left in the text as it stands, and the value counts as resolved.
        const std::uint32_t end = text.find(VLT_GlobalEndToken, start + 2);
        if (end == WideString::npos) {
            return true;
        }
        WideString name;
        // With two characters ahead of a reference to "Dir", start is 2 and end is 7. The name is
        // then the 3 characters from 4 on, and the whole reference the 6 characters from 2 on.
        text.mid(start + 2, end - start - 2, name);
        WideString answer;
        // References are looked up from the enclosing level, not among the node's own parameters,
        // so a value that mentions its own name refers to the outer parameter and does not loop.
        const bool answered = (enclosing != nullptr && ResolveParameterValue(enclosing, nullptr, name.c_str(), answer)) ||
                              builtInReference(*node, name, answer);
        if (!answered) {
            // One unknown name fails the whole value. References before it have already been
            // replaced in text, so it should be used only after a true answer.
            return false;
        }
        WideString reference;
        text.mid(start, end - start + 1, reference);
        text.replace(reference.c_str(), answer.c_str(), true);
        // Goes on behind the inserted answer, so references inside it are not expanded again on
        // this level. With start at 2 and an answer of 4 characters, the next search begins at 6.
        from = start + answer.getLength();
    }
}

}  // namespace ParameterUtil
