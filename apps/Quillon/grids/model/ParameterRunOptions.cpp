// ParameterUtil: run options, validity, file-path completion and stylesheets.
#include "grids/model/ParameterRunOptions.h"

#include "Farwire2/RunnerSoap.h"
#include "grids/model/ParameterUtilCatch.h"
#include "grids/model/ParameterUtilInternal.h"
#include "grids/model/GridNode.h"
#include "nodes/model/ParameterUtilServices.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/Stylesheet.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/Property.h"
#include "zqcore/File.h"

namespace ParameterUtil {

using detail::kUtilClass;
using detail::needPart;
using detail::sameText;
using kestrel::WideString;

namespace {

// Reads and writes on/off run options stored as parameters of a collection, asks parameters
// whether they are valid or enabled, completes bare file names and looks up stylesheets.
// SetReinitializeForEachData first calls its getter and writes only when the state has to change.
// IsParameterValid and IsParameterEnabled both go through PoolParameterRunner before they ask,
// because the pool is a setting of the collection's runner and not an argument of the question.
// The stylesheet lists and names come from the explorer in GetServices(), which may be null.
constexpr int kRunOptionFlags = 2;
constexpr int kUserImplementation = 1;
// The explorer panes of the stylesheet folders: the user's and the shared protocols'.
constexpr int kUserExplorerPane = 0;
constexpr int kProtocolsExplorerPane = 1;

// Looks at the kind of the stored value, not its meaning: the text "True" is not a boolean value.
// Readers and writers of the options therefore have two paths.
bool isBooleanValue(const kestrel::iProperty& property) {
    return property.getRawValue().findAs(kestrel::BooleanValue::Tag()) != nullptr;
}

WideString textOf(const kestrel::iProperty& property) {
    WideString text;
    property.getRawValue().getString(text);
    return text;
}

// The run option as the grid's boolean rows declare it: legal values True and False, "BoolType",
// visible, the user's own.
kestrel::iProperty* declareRunOption(kestrel::iPropertyCollection* collection, const char16_t* name) {
    // An option that already exists is returned untouched, with its own type, flags and value, so
    // the caller may get one that holds a text. The settings below apply only to a new one.
    if (kestrel::iProperty* existing = collection->find(name)) {
        return existing;
    }
    kestrel::iParameter* parameter = needPart<kestrel::iParameterCollection>(collection)->declare(name);
    kestrel::Array<WideString> legal;
    legal.add(WideString(u"True"));
    legal.add(WideString(u"False"));
    parameter->setLegalValues(legal);
    parameter->setType(VLT_BoolType);
    parameter->setFlags(kRunOptionFlags);
    parameter->setUserImpl(kestrel::UserImplState(kUserImplementation));
    return needPart<kestrel::iProperty>(parameter);
}

// Keeps the kind of value the property already holds. A boolean stays a boolean and text is
// ignored; anything else is replaced by text, so the caller must pass a text that agrees with on.
void setBooleanOrText(kestrel::iProperty& property, bool on, const char16_t* text) {
    if (isBooleanValue(property)) {
        property.setValue(kestrel::BooleanValue(on));
    } else {
        property.setValue(text);
    }
}

}  // namespace

bool GetReinitializeForEachData(const kestrel::iPropertyCollection* collection, bool& hasRunToCompletion,
                                bool& forEachCategory, bool& exists) {
    return guardedWithLine(u"GetReinitializeForEachData", [&] {
        // The three results are reset before the null test, so that a caller never reads values
        // left over from an earlier call.
        hasRunToCompletion = false;
        forEachCategory = false;
        exists = false;
        if (collection == nullptr) {
            return false;
        }
        // When this option is present it decides alone; the other option is not looked at, even if
        // the collection holds both.
        if (const kestrel::iProperty* runToCompletion = collection->find(VLT_RunToCompletion)) {
            hasRunToCompletion = true;
            exists = true;
            if (isBooleanValue(*runToCompletion)) {
                return runToCompletion->getRawValue().getBoolean();
            }
            const WideString text = textOf(*runToCompletion);
            // Asking for each category counts as on. The extra flag lets
            // SetReinitializeForEachData recognise this state and leave it alone.
            if (text.equalsNoCase(VLT_RTCForEachCategoryValue)) {
                forEachCategory = true;
                return true;
            }
            // Any other text reads as off. The comparison ignores case, so "TRUE" is on.
            return text.equalsNoCase(u"True") || text.equalsNoCase(VLT_RTCForEachDataRecord);
        }
        if (const kestrel::iProperty* reinitialize = collection->find(VLT_ReinitializeForEachData)) {
            exists = true;
            if (isBooleanValue(*reinitialize)) {
                return reinitialize->getRawValue().getBoolean();
            }
            return textOf(*reinitialize).equalsNoCase(u"True");
        }
        // Off with exists still false means that no option is declared, which the setter treats
        // differently from an option that is set to off.
        return false;
    });
}

void SetReinitializeForEachData(kestrel::iPropertyCollection* collection, bool on, iGridNode* node) {
    guardedWithLine(u"SetReinitializeForEachData", [&] {
        if (collection == nullptr) {
            return;
        }
        bool hasRunToCompletion = false;
        bool forEachCategory = false;
        bool exists = false;
        const bool current = GetReinitializeForEachData(collection, hasRunToCompletion, forEachCategory, exists);
        // Three cases need no write: the option already has the state, off is asked and nothing is
        // declared, or the option asks for each category. With no option, on=false stops here,
        // while on=true goes on and declares one, although the current state reads as off in both
        // cases.
        if ((current == on && exists) || (!on && !exists) || forEachCategory) {
            return;
        }
        kestrel::iProperty* runToCompletion = collection->find(VLT_RunToCompletion);
        // Holds the copied collection until the end of the function. collection is a bare pointer,
        // so declaring this inside the branch could leave it dangling.
        kestrel::Ptr<kestrel::iPropertyCollection> copyParameters;
        if (runToCompletion != nullptr && node != nullptr &&
            needPart<kestrel::iParameter>(runToCompletion)->getUserImpl() == kUserImplementation &&
            node->IsByRefSubprotocol()) {
            // The option is the subprotocol's own: the stored subprotocol is not changed, a copy is.
            node->MakeLocalSubprotocolCopy();
            // After the local copy is made, both the collection and the option must be fetched
            // again; the earlier pointers belong to the stored subprotocol, and writing through
            // them would change it.
            copyParameters = node->GetParameterCollection();
            collection = copyParameters.get();
            if (collection == nullptr) {
                kestrel::throwNullDereference();
            }
            runToCompletion = collection->find(VLT_RunToCompletion);
        }
        if (runToCompletion != nullptr) {
            // The text must suit the option's type: a BoolType option is switched on with "True",
            // any other with the data-record value. It is used only if the option does not hold a
            // boolean.
            const char16_t* text = !on ? VLT_RTCFalse
                                   : sameText(needPart<kestrel::iParameter>(runToCompletion)->getType(), VLT_BoolType)
                                       ? u"True"
                                       : VLT_RTCForEachDataRecord;
            setBooleanOrText(*runToCompletion, on, text);
        } else {
            kestrel::iProperty* reinitialize = declareRunOption(collection, VLT_ReinitializeForEachData);
            setBooleanOrText(*reinitialize, on, on ? u"True" : u"False");
        }
        // Reached only after a write. The early returns above leave the node's marker as it was.
        if (node != nullptr) {
            node->SetRunToCompletionMarker(on ? 1 : 0);
        }
    });
}

bool GetInitializeUsingOptOut(const kestrel::iPropertyCollection* collection) {
    return guardedWithLine(u"GetInitializeUsingOptOut", [&] {
        const kestrel::iProperty* option = collection != nullptr ? collection->find(VLT_InitializeUsingOptOut) : nullptr;
        // A null collection and a missing option both read as off.
        return option != nullptr && option->getRawValue().getBoolean();
    });
}

void SetInitializeUsingOptOut(kestrel::iPropertyCollection* collection, bool on) {
    guardedWithLine(u"SetInitializeUsingOptOut", [&] {
        if (collection == nullptr) {
            return;
        }
        // Unlike SetReinitializeForEachData, this declares the option even for off and writes a
        // boolean whatever kind of value an existing option held.
        declareRunOption(collection, VLT_InitializeUsingOptOut)->setValue(kestrel::BooleanValue(on));
    });
}

void PoolParameterRunner(const kestrel::iParameter* parameter, const char16_t* poolId) {
    kestrel::guarded(kUtilClass, u"PoolParameterRunner", [&] {
        if (parameter == nullptr) {
            return;
        }
        // Follows the parameter to its property, the parent collection and that collection's
        // runner. A link that is missing, or a runner of another class, ends the walk with nothing
        // changed and no error.
        const auto* property = dynamic_cast<const CProperty*>(parameter);
        const kestrel::iParameterCollection* owner =
            property != nullptr ? detail::findPart<kestrel::iParameterCollection>(property->getParent()) : nullptr;
        kestrel::iRunnerSoap* runner = owner != nullptr ? owner->getRunnerSoap() : nullptr;
        auto* client = dynamic_cast<CRunnerSoap*>(runner);
        if (client != nullptr) {
            // The id stays on the runner after the call, and the runner belongs to the whole
            // collection. Each question therefore has to set its pool again before it is asked.
            client->SetPoolId(poolId != nullptr && poolId[0] != 0 ? poolId : VLT_ClientUtilsPoolId);
        }
    });
}

bool IsParameterValid(const kestrel::iParameter* parameter, const char16_t* poolId) {
    return kestrel::guarded(kUtilClass, u"IsParameterValid", [&] {
        if (parameter == nullptr) {
            return false;
        }
        // Must come before getValid, so that a script started by that call finds the runner
        // already pointed at the right pool.
        PoolParameterRunner(parameter, poolId);
        return parameter->getValid();
    });
}

bool IsParameterEnabled(const kestrel::iParameter* parameter, const char16_t* poolId) {
    return kestrel::guarded(kUtilClass, u"IsParameterEnabled", [&] {
        if (parameter == nullptr) {
            return false;
        }
        // Same order as in IsParameterValid: first the pool, then the question.
        PoolParameterRunner(parameter, poolId);
        return parameter->getEnabled();
    });
}

void CompleteSourceOrDestFilePath(const char16_t* text, WideString& out, bool userFolder) {
    kestrel::guarded(kUtilClass, u"CompleteSourceOrDestFilePath", [&] {
        // out takes the text first, so the early return below already leaves the right result, and
        // null becomes empty.
        out = text != nullptr ? text : u"";
        if (out.isEmpty() || out.find(u"$") != WideString::npos || zqFile::FindLastPathDelimiter(out.c_str()) >= 0 ||
            detail::beginsWith(out.c_str(), u"%'") || detail::beginsWith(out.c_str(), u"@'")) {
            return;
        }
        // Builds root, slash and name in a string of its own, because out is still needed as the
        // last part. "sales.txt" becomes the chosen root followed by "/sales.txt".
        WideString completed(userFolder ? VLT_URI_MyUserFolderRoot : VLT_URI_JobRoot);
        completed += u"/";
        completed += out;
        out = completed;
    });
}

void GetStylesheets(const char16_t* userName, kestrel::Array<WideString>& names,
                    kestrel::Array<WideString>& identifiers) {
    kestrel::guarded(kUtilClass, u"GetStylesheets", [&] {
        // Both lists are emptied before the explorer is tested, so without an explorer the caller
        // gets empty lists and not old entries. The same index in both lists means the same
        // stylesheet.
        names.resize(0);
        identifiers.resize(0);
        iStylesheetExplorer* explorer = GetServices().explorer;
        if (explorer == nullptr) {
            return;
        }
        kestrel::guarded(u"ParameterUtil::getStylesheetsFromFolder", [&] {
            // The shared folder is read first, so its entries stand before the user's. This
            // matters to code that takes the first match.
            explorer->AppendFolderComponents(kProtocolsExplorerPane, u"Protocols\\Stylesheets", names, identifiers);
        });
        WideString userFolder(userName != nullptr ? userName : u"");
        userFolder += u"\\Stylesheets";
        kestrel::guarded(u"ParameterUtil::getStylesheetsFromFolder", [&] {
            explorer->AppendFolderComponents(kUserExplorerPane, userFolder.c_str(), names, identifiers);
        });
    });
}

void GetCurrentStylesheet(iGridNode* node, WideString& out) {
    kestrel::guarded(kUtilClass, u"GetCurrentStylesheet", [&] {
        out = u"";
        // The stylesheet is taken from the top-level protocol, not from the node itself, so nodes
        // under one protocol get the same answer.
        iGridNode* top = node != nullptr ? node->GetTopLevelProtocolNode() : nullptr;
        if (top == nullptr) {
            return;
        }
        kestrel::Stylesheet::GetProtocolStylesheet(top->GetParameterCollection().get(), out);
    });
}

bool GetStylesheetName(const WideString& identifier, WideString& name) {
    return kestrel::guarded(kUtilClass, u"GetStylesheetName", [&] {
        iStylesheetExplorer* explorer = GetServices().explorer;
        if (explorer != nullptr && explorer->FindItemNameByGuid(identifier.c_str(), name)) {
            return true;
        }
        // The name is usable even on false, because it then holds the identifier. A caller that
        // wants real names only must check the result.
        name = identifier;
        return false;
    });
}

}  // namespace ParameterUtil
