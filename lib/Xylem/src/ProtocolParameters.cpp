// kestrel::CProtocolInfo: protocol parameters that keep their members' promotion links right, run
// options applied by loose names, run-time ids of the members, and the name classifications.
#include "Xylem/ProtocolInfo.h"
#include "XylemCommon.h"

#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolPromotionHelper.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/HashCode.h"
#include "kestrel/HashMap.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "zqcore/ServerConfig.h"

namespace kestrel {

namespace {

// Manages a protocol's parameters together with the member parameters promoted to them. Deleting
// or renaming a parameter first finds the linked member parameters and updates them, then hands
// the change to CComponentInfo. Run options are matched to existing parameters by exact name, by
// the wildcard ? or by a hyphenated spelling, and are declared as new parameters when nothing
// matches. Names are classified against a fixed table of constants or against a reserved list that
// is filled on first use under a lock. Run-time ids are built from the members' local ids, which
// are confirmed first.
constexpr const char16_t* kClass = u"CProtocolInfo";
// A bit mask for the parameter flags: flags 3 contain it (3 & 2 is 2), flags 5 do not (5 & 2 is
// 0).
constexpr int kVisibleFlag = 2;

// The names a protocol reserves for the system: the built-in ones and those of the server
// configuration, gathered once for the life of the process.
struct ReservedNames {
    // Guards both names and filled; they are read and written only while it is held.
    AutoCriticalSection lock;
    HashMapNoCase<WideString, bool> names{31};
    bool filled = false;
};

ReservedNames& reservedNames() {
    static ReservedNames* names = new ReservedNames();  // never destroyed: used until the process ends
    return *names;
}

// The map serves as a set: the stored value is always true and only the presence of a key counts.
// The look-up comes first because a configuration name may repeat a built-in one.
void addName(HashMapNoCase<WideString, bool>& names, const char16_t* name) {
    const WideString key(name);
    if (names.find(key) == names.end()) {
        names.put(key, true);
    }
}

// Must run with the lock of ReservedNames held, since it writes to the shared map. Running it
// again after a partial fill does no harm, because addName passes over names already there.
void fillReservedNames(HashMapNoCase<WideString, bool>& names) {
    static const char16_t* const builtIn[] = {
        u"__NotificationProtocol", u"__PoolID", u"Accept-Language", u"Advanced Options", u"Application",
        u"ClientRunDirectory", u"ClientTempDirectory", u"ClusterIsPrivate", u"ComponentCheckpoint",
        u"Component Name", u"ComponentPoint2", u"DeclareLocal", u"Domain", u"Grid Options",
        u"GridUpdateInterval", u"GridUpdateOverride", u"Http Cookie Handling", u"InstallationRoot", u"JobDir",
        u"Keep Alive", u"LocalJobTempDirectory", u"LocatorServerName", u"MirrorErrorLog", u"NoUI",
        u"Parallel Processing Options", u"Parallel Processing Options Batch Size",
        u"Parallel Processing Options Preserve Order", u"Parallel Processing Options Server",
        u"Parallel Processing Options Server Processes", u"Parallel Processing Options Server Run On Grid",
        u"Parallel Processing Options Server Run On Grid Grid Options",
        u"Parallel Processing Options Server Run On Grid Queue Name",
        u"Parallel Processing Options Server Run On Grid Update Interval", u"Protocol Form", u"ProtocolLocation",
        u"ProtocolName", u"ProtocolPath", u"Protocol Options", u"Queue Name", u"RegressionKey", u"Reporting",
        u"Reporting Chart Display Type", u"Reporting Stylesheet", u"ResultFiles_UserDir", u"RunDirectory",
        u"RunDirectoryLocal", u"RunId", u"RunInDesignMode", u"Run On Grid", u"RunPid", u"RunToCompletion",
        u"RunToCompletion Categorize Using", u"VLT_COLLECTNOSTATS", u"VLTDEVRUNINPROC",
        u"VLT_DoNotTrackPackageUsage", u"VLT_InsideRTC", u"VltNumberOfRepeats", u"VeltraneRoot", u"ServerBuild",
        u"ServerName", u"ServerOS", u"ServerPort", u"ServerRoot", u"ServerSSLPort", u"ServerSSLRoot",
        u"ServerVersion", u"Session Context", u"SessionID", u"SharedPublicDir", u"TempDir", u"Tempfiles",
        u"UserDir", u"UserName", u"WebExports",
    };
    for (const char16_t* name : builtIn) {
        addName(names, name);
    }
    // made owns the collection and configuration is a plain pointer into it, so made has to stay
    // alive until the loop below is done.
    ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
    auto* configuration = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
    zqServerConfig::GetAllProperties(1, configuration, false, false);
    for (std::uint32_t i = 0; i < configuration->getSize(); ++i) {
        addName(names, configuration->get(i)->getName());
    }
}

using kestrel::xylem_common::parameterOf;

// A property that is not a parameter counts as not visible, so callers need no null check of their
// own.
bool isVisible(const iProperty* property) {
    const iParameter* parameter = parameterOf(property);
    return parameter != nullptr && (parameter->getFlags() & kVisibleFlag) != 0;
}

}  // namespace

bool CProtocolInfo::isInfrastructureParam(const char16_t* name) {
    // The table holds the addresses of the constants, so their text is read at each comparison and
    // not when the table is set up.
    static const char16_t* const* const names[] = {
        &VLT_ResultFilesProperty, &VLT_WebExports, &VLT_Tempfiles, &VLT_RunToCompletion, &VLT_ProtocolForm,
        &VLT_ProtocolOptions, &VLT_ResultFilesOptions, &VLT_RegistrationComments, &VLT_RunOnGrid, &VLT_QueueName,
        &VLT_GridOptions, &VLT_PPRunOnGrid, &VLT_PPQueueName, &VLT_PPGridOptions, &VLT_IsTemplateProtocol,
    };
    if (name == nullptr) {
        return false;
    }
    for (const char16_t* const* constant : names) {
        if (textEqualsNoCase(name, *constant)) {
            return true;
        }
    }
    return false;
}

// True means the name is not reserved: JobDir gives false, while a name in neither the built-in
// list nor the server configuration gives true. The configuration is read once, so names added to
// it later are not noticed.
bool CProtocolInfo::isTopLevelProtocolParam(const iProperty* property) {
    return guarded(kClass, u"isTopLevelProtocolParam", [&] {
        if (property == nullptr) {
            throwNullDereference();
        }
        ReservedNames& reserved = reservedNames();
        Guard<AutoCriticalSection> hold(reserved.lock);
        if (!reserved.filled) {
            fillReservedNames(reserved.names);
            // Set only after the fill has finished. If filling throws, the flag stays false and
            // the next call tries again.
            reserved.filled = true;
        }
        const WideString name(property->getName());
        return reserved.names.find(name) == reserved.names.end();
    });
}

// The substitution works in one direction: a space in name may meet the substitute in other, not
// the reverse. With a hyphen as substitute, "Run On Grid" matches "run-on-grid", but the same two
// swapped do not match. A null on either side gives false, even when both are null.
bool CProtocolInfo::CompareParameterNamesWithSpaces(const char16_t* name, const char16_t* other, char16_t substitute) {
    if (name == nullptr || other == nullptr) {
        return false;
    }
    for (; *name != 0 && *other != 0; ++name, ++other) {
        const bool same = foldAscii(*name) == foldAscii(*other) || (*name == u' ' && *other == substitute);
        if (!same) {
            return false;
        }
    }
    // The loop stops at the end of the shorter text, so both must have ended here. "Run" against
    // "Run-On" compares the terminator with a hyphen and fails.
    return *name == *other;
}

// Unlinks the member parameters promoted to this one before deleting it, because
// unpromoteParameter is handed this protocol and so still finds the parameter in place. The two
// arrays run in parallel: components[i] owns parameters[i]. An error part way leaves the
// protocol's parameter undeleted, with the earlier members already unlinked.
void CProtocolInfo::deleteParameter(const char16_t* name) {
    guarded(kClass, u"deleteParameter", [&] {
        Array<Ptr<iComponentInfo>> components;
        Array<Ptr<iParameter>> parameters;
        CProtocolPromotionHelper::findPromotedParameterUsage(this, name, components, parameters);
        for (std::uint32_t i = 0; i < parameters.getSize(); ++i) {
            if (components[i].get() == nullptr || parameters[i].get() == nullptr) {
                throwNullDereference();
            }
            const auto* linked = static_cast<const iProperty*>(parameters[i]->getAs(iProperty::Tag()));
            components[i]->unpromoteParameter(linked->getName(), this, false);
        }
        CComponentInfo::deleteParameter(name);
    });
}

void CProtocolInfo::renameParameter(const char16_t* oldName, const char16_t* newName) {
    guarded(kClass, u"renameParameter", [&] {
        // The links are searched by the old name, so they are changed while the protocol's
        // parameter still carries it. If this step throws, the parameter is not renamed.
        RenameParentParameterLinks(oldName, newName);
        CComponentInfo::renameParameter(oldName, newName);
    });
}

void CProtocolInfo::RenameParentParameterLinks(const char16_t* oldName, const char16_t* newName) {
    guarded(kClass, u"RenameParentParameterLinks", [&] {
        Array<Ptr<iComponentInfo>> components;
        Array<Ptr<iParameter>> parameters;
        CProtocolPromotionHelper::findPromotedParameterUsage(this, oldName, components, parameters);
        for (std::uint32_t i = 0; i < parameters.getSize(); ++i) {
            if (parameters[i].get() == nullptr) {
                throwNullDereference();
            }
            // The value of a promoted member parameter is the name of the protocol parameter it is
            // linked to, so following a rename means writing the new name as its value.
            static_cast<iProperty*>(parameters[i]->getAs(iProperty::Tag()))->setValue(StringValue(newName));
        }
    });
}

// An exact match wins over the looser rules. After that, a lone ? picks the first visible
// parameter that neither class counts as infrastructure, and a name with a hyphen picks the first
// visible one that matches with spaces for hyphens. Null means the caller has to declare the
// parameter.
iProperty* CProtocolInfo::findAppliedParameter(const char16_t* name) const {
    iPropertyCollection* own = const_cast<CProtocolInfo*>(this)->getParameterValues();
    if (iProperty* exact = own->find(name)) {
        return exact;
    }
    const bool anyVisible = name != nullptr && name[0] == u'?' && name[1] == 0;
    const bool hyphenated = !anyVisible && name != nullptr && findText(name, u"-") != nullptr;
    // For a name that is neither ? nor hyphenated the condition is false at once, so such a name
    // can match only exactly.
    for (std::uint32_t i = 0; i < own->getSize() && (anyVisible || hyphenated); ++i) {
        iProperty* property = own->get(i);
        if (!isVisible(property)) {
            continue;
        }
        const char16_t* ownName = property->getName();
        // The && binds tighter than the conditional, so both infrastructure tests belong to the ?
        // case. The hyphen case does not apply them, so run-on-grid can reach an infrastructure
        // parameter.
        if (anyVisible ? !isInfrastructureParam(ownName) && !CComponentInfo::isInfrastructureParam(ownName)
                       : CompareParameterNamesWithSpaces(ownName, name, u'-')) {
            return property;
        }
    }
    return nullptr;
}

// Values are applied one by one in the order given: a later one for the same parameter replaces an
// earlier one, and an error part way leaves the earlier ones applied.
void CProtocolInfo::applyParameters(const iPropertyCollection* values) {
    guarded(kClass, u"applyParameters", [&] {
        if (values == nullptr) {
            throwNullDereference();
        }
        for (std::uint32_t i = 0; i < values->getSize(); ++i) {
            const iProperty* given = values->get(i);
            const Value& value = given->getValue();
            if (iProperty* target = findAppliedParameter(given->getName())) {
                // With equal classes the content is written into the value the parameter already
                // has; otherwise setValue replaces it with one of the given class.
                if (value.getClassTag() == target->getValue().getClassTag()) {
                    value.assignToSameClass(target->getEditableValue());
                } else {
                    target->setValue(value);
                }
                continue;
            }
            iParameter* declared = getParameterValuesAsParameterCollection()->declare(given->getName());
            declared->setType(VLT_StringType);
            static_cast<iProperty*>(declared->getAs(iProperty::Tag()))->setValue(value);
        }
    });
}

void CProtocolInfo::confirmComponentIDs(bool assignRuntimeIDs, const char16_t* prefix) {
    guarded(kClass, u"confirmComponentIDs", [&] {
        // Has to come first, because the run-time ids below are built from the local ids.
        components().confirmLocalIDs();
        if (!assignRuntimeIDs) {
            return;
        }
        // A null prefix falls back to the protocol's own run-time id, while an empty one is used
        // as it is and adds no colon. Prefix job7 and local id 12 give job7:12; an empty prefix
        // gives 12.
        WideString start(prefix != nullptr ? prefix : getRuntimeID());
        if (start.getLength() != 0) {
            start += u":";
        }
        const Array<Ptr<iComponentInfo>>& members = getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            WideString id(start);
            util::appendInteger(id, members[i]->getLocalID(false));
            members[i]->setRuntimeID(id.c_str());
        }
    });
}

void CProtocolInfo::ConvertErrorHandlingParamsForUIDisplay() {
    guarded(kClass, u"ConvertErrorHandlingParams", [&] {
        // The qualified call converts the protocol's own parameters through the base class.
        // Without the qualifier the method would call itself without end.
        CComponentInfo::ConvertErrorHandlingParamsForUIDisplay();
        const Array<Ptr<iComponentInfo>>& members = getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            members[i]->ConvertErrorHandlingParamsForUIDisplay();
        }
    });
}

bool CProtocolInfo::IsInternalSubprotocolShortcut() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return ::kestrel::IsInternalSubprotocolShortcut(this);
}

}  // namespace kestrel
