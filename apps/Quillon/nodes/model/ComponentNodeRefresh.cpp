// CComponentNodeRefresh: how a diagram node reads and normalises its component's parameters.
#include "nodes/model/ComponentNodeRefresh.h"

#include "nodes/model/MadeIdentities.h"
#include "nodes/model/NodeText.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/LastingValues.h"

using NodeText::ApplyHelpRule;
using NodeText::DeclareCommonText;
using NodeText::DeclareText;
using NodeText::EqualsAZ;
using NodeText::TextOf;

namespace {

// Reads a component's parameters into the settings of its diagram node, repairing or declaring
// missing ones on the way, and strips a copy of the component before it is written as XML. Refresh
// runs small readers that share the parameter collection and one settings object, and later
// readers use what earlier ones stored there. Explorer paths, server lists and the server version
// come through a services interface whose defaults answer nothing. CleanComponentForXML works on
// the component it is given and descends into the members of a protocol.
constexpr const char16_t* kClass = u"CLinkNode";
constexpr const char16_t* kDelayLoading = u"Delay Loading of Legal Values";
constexpr const char16_t* kGridQueueName = u"Parallel Processing Options Server Run On Grid Queue Name";
constexpr const char16_t* kPathHelp = u"The original path within the database of this component.";
constexpr const char16_t* kDefaultPoint = u"50 -50";
constexpr const char16_t* kGeneric = u"Generic";
// Parameter flags: several values, hidden.
constexpr int kMultiValue = 4;
constexpr int kHidden = 8;

bool has(const kestrel::iPropertyCollection* parameters, const char16_t* name) { return parameters->find(name) != nullptr; }

// A missing parameter and a null value both count as false, so callers need no check of their own.
bool boolOf(const kestrel::iPropertyCollection* parameters, const char16_t* name) {
    const kestrel::iProperty* property = parameters->find(name);
    return property != nullptr && !property->hasNullValue() && property->getValue().getBoolean();
}

int intOf(const char16_t* text) { return kestrel::util::stringToInteger(text != nullptr ? text : u"", nullptr, true); }

// A GUID already present is kept, since the explorer path is looked up by it; only a component
// without one gets a new one, which is also noted among the made identities.
void readGuid(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters, ComponentNodeSettings& out) {
    if (has(parameters, VLT_ComponentGUID)) {
        ApplyHelpRule(component, VLT_ComponentGUID);
    } else {
        kestrel::WideString guid;
        kestrel::util::newGuidText(guid);
        DeclareText(component, VLT_ComponentGUID, guid.c_str());
        madeidentities::Note(guid);
    }
    out.guid = TextOf(parameters, VLT_ComponentGUID);
}

void readIcon(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters, ComponentNodeSettings& out) {
    if (has(parameters, VLT_ComponentIcon)) {
        out.iconText = TextOf(parameters, VLT_ComponentIcon);
        // A present but empty icon is repaired in the stored parameter as well, so that the
        // component and the node agree on the default icon.
        if (out.iconText.isEmpty()) {
            out.iconText = u"ComponentNode";
            parameters->find(VLT_ComponentIcon)->setValue(out.iconText.c_str());
        }
        ApplyHelpRule(component, VLT_ComponentIcon);
    } else {
        out.iconText = u"ComponentNode";
        DeclareCommonText(component, VLT_ComponentIcon, out.iconText.c_str());
    }
    CComponentNodeRefresh::ParseComponentIcon(out.iconText.c_str(), out.iconName);
}

void readDisplayName(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters,
                     ComponentNodeSettings& out) {
    if (has(parameters, VLT_ComponentDisplayName)) {
        ApplyHelpRule(component, VLT_ComponentDisplayName);
    } else {
        DeclareCommonText(component, VLT_ComponentDisplayName, u"");
    }
    const char16_t* display = component->getDisplayName();
    kestrel::WideString text(display != nullptr ? display : u"");
    // Protocol nodes show the component's own name whatever display name is stored. This needs the
    // icon text and the name already in the settings, so readIcon must have run before.
    if (NodeText::StartsWithAZ(out.iconText.c_str(), VLT_ProtocolNode)) {
        text = out.name;
    }
    out.displayName = text.isEmpty() ? out.name : text;
}

void readDisabled(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters,
                  ComponentNodeSettings& out) {
    out.disabled = 0;
    if (const kestrel::iProperty* disabled = parameters->find(VLT_ComponentDisabled)) {
        ApplyHelpRule(component, VLT_ComponentDisabled);
        // A null value is read as enabled, the same as the 0 declared for a component without the
        // parameter.
        out.disabled = disabled->hasNullValue() ? 0 : disabled->getValue().getInteger();
    } else {
        component->setParameter(VLT_ComponentDisabled, VLT_LongType, 0, u"", u"");
        zqb::SetLastingInteger(*parameters->find(VLT_ComponentDisabled), 0);
    }
}

// The text option wins whenever it is present: "True - For Each Category" gives 2, the two other
// true texts give 1, and any other text gives 0 without a look at the reinitialize switch. That
// switch counts only when the text option is missing.
void readRunOptions(const kestrel::iPropertyCollection* parameters, ComponentNodeSettings& out) {
    out.runToCompletion = 0;
    if (has(parameters, VLT_RunToCompletion)) {
        const kestrel::WideString mode = TextOf(parameters, VLT_RunToCompletion);
        if (EqualsAZ(mode.c_str(), u"True") || EqualsAZ(mode.c_str(), u"True - For Each Data Record")) {
            out.runToCompletion = 1;
        } else if (EqualsAZ(mode.c_str(), u"True - For Each Category")) {
            out.runToCompletion = 2;
        }
    } else if (boolOf(parameters, VLT_ReinitializeForEachData)) {
        out.runToCompletion = 1;
    }
    out.runParallel = boolOf(parameters, VLT_RunParallel) ? 1 : 0;
}

void readCheckpoint(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters,
                    ComponentNodeSettings& out) {
    // The defaults are set first because the settings object may hold values of an earlier
    // refresh, and the two early returns below leave it at "no checkpoint".
    out.checkpointRead = false;
    out.checkpointId = u"";
    out.checkpointState = 0;
    out.checkpointCount = -1;
    out.checkpointFlags = 0;
    if (!has(parameters, VLT_ComponentCheckpoint)) {
        return;
    }
    kestrel::Array<kestrel::WideString> list;
    NodeText::ListOf(parameters, VLT_ComponentCheckpoint, list);
    // Without an identifier and a state the entry cannot describe a checkpoint, so it is removed
    // from the component rather than read in part.
    if (list.getSize() < 2 || list[0].isEmpty()) {
        component->deleteParameter(VLT_ComponentCheckpoint);
        return;
    }
    out.checkpointRead = true;
    out.checkpointId = list[0];
    out.checkpointState = intOf(list[1].c_str());
    // Shorter lists are accepted: [id, 1] is read as count -1 and flags 1, a user checkpoint with
    // no known records, while [id, 9, 20, 2] gives state 9, 20 records and the design-mode cache
    // flag.
    if (list.getSize() >= 3) {
        out.checkpointCount = intOf(list[2].c_str());
    }
    out.checkpointFlags = list.getSize() >= 4 ? intOf(list[3].c_str()) : 1;
}

// Only the pass and fail choices route errors to a port; a missing parameter or any other choice
// answers false.
bool routesErrors(const kestrel::iPropertyCollection* parameters, const char16_t* name) {
    if (!has(parameters, name)) {
        return false;
    }
    const kestrel::WideString text = TextOf(parameters, name);
    return EqualsAZ(text.c_str(), VLT_ErrorHandling_PassUIValue) || EqualsAZ(text.c_str(), VLT_ErrorHandling_FailUIValue);
}

void readLocation(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters) {
    kestrel::iParameter* point = component->findParameter(VLT_ComponentPoint);
    if (point == nullptr) {
        DeclareText(component, VLT_ComponentPoint, kDefaultPoint);
        return;
    }
    const char16_t* type = point->getType();
    // A location stored as integers is turned into the text form: the array 120, -80 becomes "120
    // -80". An array that does not hold exactly two numbers falls back to the default point.
    if (EqualsAZ(type, VLT_LongType)) {
        kestrel::Array<int> numbers;
        const kestrel::iProperty* property = parameters->find(VLT_ComponentPoint);
        if (!property->hasNullValue()) {
            property->getValue().getArray(numbers);
        }
        kestrel::WideString text(kDefaultPoint);
        if (numbers.getSize() == 2) {
            text.format(u"%d %d", numbers[0], numbers[1]);
        }
        // The old parameter must go before the text one is declared under the same name, and its
        // numbers have to be read before that.
        component->deleteParameter(VLT_ComponentPoint);
        DeclareText(component, VLT_ComponentPoint, text.c_str());
    } else if (!EqualsAZ(type, VLT_StringType)) {
        DeclareText(component, VLT_ComponentPoint, kDefaultPoint);
    }
    ApplyHelpRule(component, VLT_ComponentPoint);
}

void offerList(kestrel::iComponentInfo* component, const char16_t* name, const kestrel::Array<kestrel::WideString>& values,
               bool multiple) {
    kestrel::iParameter* parameter = component->findParameter(name);
    if (parameter == nullptr) {
        return;
    }
    // Enforcement is switched off before the list goes in, so that the list is an offer and a
    // value outside it, such as a queue of another server, can stay.
    parameter->setLegalValuesAreEnforced(false);
    parameter->setLegalValues(values);
    if (multiple) {
        // The flag is added to those already there, so that other flags such as hidden are kept.
        parameter->setFlags(parameter->getFlags() | kMultiValue);
    }
}

// The services are asked only when the component has a parameter to fill, which spares most
// refreshes a needless lookup. Both queue parameters share one answer.
void readServerLists(kestrel::iComponentInfo* component, iNodeRefreshServices& services) {
    if (component->findParameter(VLT_ParallelProcessingServerList) != nullptr) {
        kestrel::Array<kestrel::WideString> servers;
        services.GetRegistryServerList(servers);
        offerList(component, VLT_ParallelProcessingServerList, servers, true);
    }
    if (component->findParameter(VLT_QueueName) != nullptr || component->findParameter(kGridQueueName) != nullptr) {
        kestrel::Array<kestrel::WideString> queues;
        services.GetQueueNamesForActiveServer(queues);
        offerList(component, VLT_QueueName, queues, false);
        offerList(component, kGridQueueName, queues, false);
    }
}

// A new node's attribute list is the value just made, so that it has its ports and its "Generic"
// port help at once rather than after a second refresh.
void readAttributes(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters,
                    ComponentNodeSettings& out) {
    if (!has(parameters, VLT_ComponentAttributes)) {
        kestrel::iParameter* made = DeclareText(component, VLT_ComponentAttributes, nullptr);
        made->setFlags(kMultiValue);
        kestrel::Array<kestrel::WideString> legal;
        legal.add(kestrel::WideString(VLT_ComponentTakesInput));
        legal.add(kestrel::WideString(VLT_ComponentReturnsPass));
        legal.add(kestrel::WideString(VLT_ComponentReturnsFail));
        // The value is copied before the run-local attribute joins the legal list: a new node gets
        // three attributes, input, pass and fail, while four are offered. Moving this line below
        // the next one would make new nodes run locally.
        kestrel::Array<kestrel::WideString> value(legal);
        legal.add(kestrel::WideString(VLT_ComponentRunsLocal));
        made->setLegalValues(legal);
        NodeText::SetCommonList(parameters, VLT_ComponentAttributes, value);
    } else {
        ApplyHelpRule(component, VLT_ComponentAttributes);
    }
    // Read back from the parameter in both cases, so a new list and a stored one go through the
    // same path. The three port flags set here are what readHelp needs to fill in its port texts.
    NodeText::ListOf(parameters, VLT_ComponentAttributes, out.attributes);
    out.takesInput = out.attributes.findNoCase(VLT_ComponentTakesInput) != kestrel::Array<kestrel::WideString>::npos;
    out.returnsPass = out.attributes.findNoCase(VLT_ComponentReturnsPass) != kestrel::Array<kestrel::WideString>::npos;
    out.returnsFail = out.attributes.findNoCase(VLT_ComponentReturnsFail) != kestrel::Array<kestrel::WideString>::npos;
}

void readNotesAndPath(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters,
                      iNodeRefreshServices& services, const ComponentNodeSettings& out) {
    if (has(parameters, VLT_ComponentStickyNotes)) {
        ApplyHelpRule(component, VLT_ComponentStickyNotes);
    } else {
        DeclareCommonText(component, VLT_ComponentStickyNotes, u"");
    }
    // Made anew at its old place: a refresh leaves the order of the parameters, and so the node's
    // byte form, as it was.
    const int place = parameters->findIndex(VLT_ComponentPath);
    // An explorer that does not know the GUID (its tree not read yet, another server's component)
    // says nothing about where the component came from: a path stored before stays.
    const kestrel::WideString stored = TextOf(parameters, VLT_ComponentPath);
    // Taken out of the collection itself: a protocol's own removal would first search all its
    // members for parameters promoted to it, at every refresh of a protocol's node, for a parameter
    // that is declared again at once.
    parameters->remove(VLT_ComponentPath);
    kestrel::WideString path;
    // The order of choice is a non-empty path from the explorer, then the path stored before, then
    // the unknown marker. The stored text has to be read before the removal above, or the second
    // choice would be lost.
    if (!services.FindExplorerPathByGuid(out.guid.c_str(), path) || path.isEmpty()) {
        path = stored.isEmpty() ? kestrel::WideString(VLT_ComponentPath_Unknown) : stored;
    }
    DeclareCommonText(component, VLT_ComponentPath, path.c_str())->setHelp(kPathHelp);
    // A negative place means that the component had no path before; the new parameter then stays
    // where the declaration put it.
    if (place >= 0) {
        parameters->reorderProperty(parameters->getIndex(VLT_ComponentPath), static_cast<std::uint32_t>(place));
    }
}

// Fills a port's help only where the port exists and its text is empty, so a text that is already
// there is not overwritten. The caller must have made the list long enough for the index.
void fillGeneric(kestrel::Array<kestrel::WideString>& help, std::uint32_t index, bool wanted) {
    if (wanted && help[index].isEmpty()) {
        help[index] = kGeneric;
    }
}

void readHelp(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* parameters,
              const ComponentNodeSettings& out) {
    kestrel::Array<kestrel::WideString> help;
    if (has(parameters, VLT_ComponentHelp)) {
        NodeText::ListOf(parameters, VLT_ComponentHelp, help);
        // Padding to nine entries makes the fixed indexes below valid for a short stored list; a
        // longer list keeps its extra entries.
        while (help.getSize() < 9) {
            help.add(kestrel::WideString(u""));
        }
        // Index 3 is the help of the input port, 5 of the pass port and 7 of the fail port.
        fillGeneric(help, 7, out.returnsFail);
        fillGeneric(help, 3, out.takesInput);
        fillGeneric(help, 5, out.returnsPass);
        NodeText::SetCommonList(parameters, VLT_ComponentHelp, help);
        ApplyHelpRule(component, VLT_ComponentHelp);
        return;
    }
    for (int i = 0; i < 9; ++i) {
        help.add(kestrel::WideString(u""));
    }
    help[0] = u"100";
    // The protocol comment takes precedence over the usage text, and does so even when it is
    // empty, because the test is for the parameter and not for its text.
    if (has(parameters, VLT_ProtocolComment)) {
        help[2] = TextOf(parameters, VLT_ProtocolComment);
    } else if (has(parameters, VLT_ComponentUsage)) {
        help[2] = TextOf(parameters, VLT_ComponentUsage);
    }
    if (has(parameters, VLT_ComponentComment)) {
        help[1] = TextOf(parameters, VLT_ComponentComment);
    }
    fillGeneric(help, 7, out.returnsFail);
    fillGeneric(help, 3, out.takesInput);
    fillGeneric(help, 5, out.returnsPass);
    // The parameter is declared without text and marked multi-valued first; the nine entries are
    // then written as a list.
    DeclareText(component, VLT_ComponentHelp, nullptr)->setFlags(kHidden | kMultiValue);
    NodeText::SetCommonList(parameters, VLT_ComponentHelp, help);
}

}  // namespace

// These defaults let Refresh and CleanComponentForXML run without services: no path is found, the
// lists stay empty and the version is the empty text.
bool iNodeRefreshServices::FindExplorerPathByGuid(const char16_t*, kestrel::WideString&) { return false; }
void iNodeRefreshServices::GetRegistryServerList(kestrel::Array<kestrel::WideString>&) {}
void iNodeRefreshServices::GetQueueNamesForActiveServer(kestrel::Array<kestrel::WideString>&) {}
kestrel::WideString iNodeRefreshServices::GetServerVersion() { return kestrel::WideString(u""); }

void CComponentNodeRefresh::Refresh(kestrel::iComponentInfo* component, bool resetLocalId, bool readCheckpointNow,
                                    iNodeRefreshServices* services, ComponentNodeSettings& out) {
    kestrel::guarded(kClass, u"RefreshComponentInfoInternal", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr) {
            kestrel::throwNullDereference();
        }
        // Stands in when the caller gives no services, so the readers below can take a reference
        // without testing for null.
        iNodeRefreshServices none;
        iNodeRefreshServices& ask = services != nullptr ? *services : none;
        kestrel::iPropertyCollection* parameters = component->getParameterValues();
        const char16_t* name = component->getName();
        out.name = name != nullptr ? name : u"";
        // The order matters from here on. The name is already stored as the fallback for the
        // display name, the GUID is needed for the path lookup, the icon text decides the display
        // name, and the attributes decide which port helps are filled.
        readGuid(component, parameters, out);
        out.delayLoading = boolOf(parameters, kDelayLoading);
        readIcon(component, parameters, out);
        readDisplayName(component, parameters, out);
        readDisabled(component, parameters, out);
        readRunOptions(parameters, out);
        // When the checkpoint is not to be read, the checkpoint fields of the settings keep what
        // the caller had in them, including whether one was read.
        if (readCheckpointNow) {
            readCheckpoint(component, parameters, out);
        }
        // The local id becomes -1 both when the caller asks for a reset and when the component has
        // none stored; otherwise the stored one is used.
        if (has(parameters, VLT_ComponentLocalID) && !resetLocalId) {
            component->getLocalID(true);
        } else {
            component->setLocalID(-1);
        }
        // A stored run-time id is dropped at each refresh, so it does not survive in the node's
        // component.
        if (has(parameters, VLT_ComponentRunTimeID)) {
            component->deleteParameter(VLT_ComponentRunTimeID);
        }
        out.generalError = routesErrors(parameters, VLT_OnGeneralErrorUI) ? 1 : 0;
        out.dataTypeError = routesErrors(parameters, VLT_OnDataTypeErrorUI) ? 1 : 0;
        readLocation(component, parameters);
        out.registrant = TextOf(parameters, VLT_Registrant);
        readServerLists(component, ask);
        readAttributes(component, parameters, out);
        readNotesAndPath(component, parameters, ask, out);
        readHelp(component, parameters, out);
    });
}

void CComponentNodeRefresh::ParseComponentIcon(const char16_t* text, kestrel::WideString& iconName) {
    // Empty input leaves the caller's icon name untouched instead of clearing it.
    if (text == nullptr || text[0] == 0) {
        return;
    }
    iconName = text;
    if (!NodeText::StartsWithAZ(text, VLT_ProtocolNode)) {
        return;
    }
    // Only protocol icon names lose their ending, and only when everything after the first dot is
    // "wmf": with ".bmp" or ".a.wmf" the name stays whole. Icons of other components keep the full
    // text.
    const std::uint32_t dot = iconName.find(u".");
    if (dot == kestrel::WideString::npos) {
        return;
    }
    kestrel::WideString extension;
    iconName.mid(dot + 1, kestrel::WideString::npos, extension);
    if (EqualsAZ(extension.c_str(), u"wmf")) {
        kestrel::WideString base;
        iconName.mid(0, dot, base);
        iconName = base;
    }
}

// "120 -80" gives x 120 and y -80. Null, empty or any text that does not split into two parts
// gives 50 and -50, the same point that readLocation declares by default.
void CComponentNodeRefresh::GetNodeLocation(const char16_t* pointText, int& x, int& y) {
    kestrel::Array<kestrel::WideString> parts;
    kestrel::util::singleStringToMultipleStrings(pointText != nullptr ? pointText : u"", u" ", parts, true);
    if (parts.getSize() == 2) {
        x = intOf(parts[0].c_str());
        y = intOf(parts[1].c_str());
    } else {
        x = 50;
        y = -50;
    }
}

namespace {

// The written protocol keeps user checkpoints only, and never their data.
void cleanCheckpoint(kestrel::iComponentInfo* copy, kestrel::iPropertyCollection* parameters) {
    if (!has(parameters, VLT_ComponentCheckpoint)) {
        return;
    }
    kestrel::Array<kestrel::WideString> list;
    NodeText::ListOf(parameters, VLT_ComponentCheckpoint, list);
    if (list.getSize() < 2 || list[0].isEmpty()) {
        copy->deleteParameter(VLT_ComponentCheckpoint);
        return;
    }
    int state = intOf(list[1].c_str());
    // A list without flags counts as a user checkpoint and is kept, in agreement with
    // readCheckpoint.
    bool keep = true;
    bool reset = false;
    if (list.getSize() >= 4) {
        const int flags = intOf(list[3].c_str());
        keep = (flags & 1) != 0;
        reset = keep && (flags & 2) != 0;
    }
    // An entry whose set bit is off describes no active checkpoint, so it is removed before its
    // data or flags matter.
    if ((state & 1) == 0) {
        copy->deleteParameter(VLT_ComponentCheckpoint);
        return;
    }
    const bool hadData = (state & 12) != 0;
    // Clears the filling and full bits and leaves the rest: 9 and 5 both become 1.
    state &= ~12;
    // A rewrite is needed when data was held or when the cache flag sits beside the user flag. For
    // example [id, 9, 20, 3] becomes [id, 1, -1, 1], whereas [id, 1, -1, 1] is left as it is.
    if (hadData || reset) {
        // A list of two or three entries has to grow before its count and flags can be assigned by
        // index.
        list.resize(4);
        list[1].format(u"%d", state);
        list[2] = u"-1";
        list[3] = u"1";
        NodeText::SetList(parameters, VLT_ComponentCheckpoint, list);
        // The legal values get the same list, so that they match the value just written.
        if (kestrel::iParameter* parameter = copy->findParameter(VLT_ComponentCheckpoint)) {
            parameter->setLegalValues(list);
        }
    }
    // A checkpoint that is only a design-mode cache, flags 2, does not go into the written form.
    if (!keep) {
        copy->deleteParameter(VLT_ComponentCheckpoint);
    }
}

// A text already present is replaced in its place, which keeps the rest of that parameter; only a
// missing one is declared.
void setRegistrationText(kestrel::iComponentInfo* copy, const char16_t* name, const char16_t* text) {
    kestrel::iProperty* property = copy->getParameterValues()->find(name);
    if (property == nullptr) {
        DeclareText(copy, name, text);
    } else {
        property->setValue(text);
    }
}

}  // namespace

// Changes the component it is given, so the caller must pass a copy and not the one shown in the
// diagram. Cleaning goes down through nested protocols.
void CComponentNodeRefresh::CleanComponentForXML(kestrel::iComponentInfo* copy, int registrationMode,
                                                 bool clearLocalIds, iNodeRefreshServices* services) {
    kestrel::guarded(kClass, u"CleanComponentForXML", [&] {
        if (copy == nullptr || copy->getParameterValues() == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::iPropertyCollection* parameters = copy->getParameterValues();
        copy->deleteParameter(VLT_DesignMode);
        cleanCheckpoint(copy, parameters);
        copy->deleteParameter(VLT_BufferedStats);
        if (clearLocalIds) {
            copy->deleteParameter(VLT_ComponentLocalID);
        }
        // Modes 1 and 2 stamp the server version and the date; mode 2 also drops the original
        // package. With any other mode the registration version and date stay as they are.
        if (registrationMode == 1 || registrationMode == 2) {
            iNodeRefreshServices none;
            const kestrel::WideString version = (services != nullptr ? *services : none).GetServerVersion();
            // 26 bytes hold the standard asctime text with its newline and closing null.
            char date[26] = {};
            kestrel::util::asctime(nullptr, date, sizeof(date));
            kestrel::WideString dateText;
            dateText = date;
            setRegistrationText(copy, VLT_RegistrationVersion, version.c_str());
            setRegistrationText(copy, VLT_RegistrationDate, dateText.c_str());
            if (registrationMode == 2) {
                copy->deleteParameter(VLT_OriginalPackage);
            }
        }
        // These choices depend on the server in use and readServerLists fetches them again at a
        // refresh, so only the selected values are worth writing.
        const char16_t* lists[] = {VLT_ParallelProcessingServerList, VLT_QueueName, kGridQueueName};
        for (const char16_t* name : lists) {
            if (kestrel::iParameter* parameter = copy->findParameter(name)) {
                parameter->clearLegalValues();
            }
        }
        if (auto* protocol = static_cast<kestrel::iProtocolInfo*>(copy->findAs(kestrel::iProtocolInfo::Tag()))) {
            const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
            for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                // Members are cleaned with mode 0, so the version and date go on the outermost
                // component only. The choice about local ids is passed down unchanged, and a
                // member that is itself a protocol repeats the descent.
                CleanComponentForXML(members[i].get(), 0, clearLocalIds, services);
            }
        }
        copy->deleteParameter(VLT_RegistrationComments);
        copy->deleteParameter(VLT_RegistrationTags);
    });
}

// Builds a path of local ids from the outermost protocol inwards: parent "3:7" with local id 2
// gives "3:7:2". A null or empty parent gives the id alone, with no leading colon.
kestrel::WideString CComponentNodeRefresh::MakeRunTimeID(const char16_t* parentRunTimeId, int localId) {
    kestrel::WideString id(parentRunTimeId != nullptr ? parentRunTimeId : u"");
    if (!id.isEmpty()) {
        id += u":";
    }
    id += localId;
    return id;
}

bool CComponentNodeRefresh::IsProtocolNodeName(const char16_t* iconName) {
    return NodeText::StartsWithAZ(iconName, VLT_ProtocolNode);
}
// Compares the whole text, unlike the protocol test above, which accepts any ending after the
// prefix.
bool CComponentNodeRefresh::IsSubprotocolNodeName(const char16_t* text) { return EqualsAZ(text, u"SUBPROTOCOLNODE"); }
bool CComponentNodeRefresh::IsReportIcon(const char16_t* text) {
    // Viewer and writer icons are excluded because they have tests of their own: "Report Viewer"
    // counts as a viewer and not as a report.
    return NodeText::StartsWithAZ(text, u"Report") && !NodeText::ContainsAZ(text, u"Viewer") &&
           !NodeText::ContainsAZ(text, u"Writer");
}
bool CComponentNodeRefresh::IsViewerIcon(const char16_t* text) { return NodeText::ContainsAZ(text, u"Viewer"); }
bool CComponentNodeRefresh::IsWriterIcon(const char16_t* text) { return NodeText::ContainsAZ(text, u"Writer"); }
bool CComponentNodeRefresh::IsDocumentIcon(const char16_t* text) { return NodeText::ContainsAZ(text, u"Document"); }
bool CComponentNodeRefresh::IsDatabaseIcon(const char16_t* text) { return NodeText::ContainsAZ(text, u"Database"); }

const char16_t* CComponentNodeRefresh::GetEditMenuText(const char16_t* iconName, bool withShortcut) {
    if (IsProtocolNodeName(iconName)) {
        // The tab splits the menu text into the caption and the shortcut shown at its right.
        return withShortcut ? u"Edit Protocol...\tShift+DblClick" : u"Edit Protocol...";
    }
    return withShortcut ? u"Edit Component...\tShift+DblClick" : u"Edit Component...";
}

const char16_t* CComponentNodeRefresh::GetOpenMenuText(const char16_t* iconName) {
    // Every icon name that is not a protocol's gets the subprotocol text, including a plain
    // component's, so the caller has to decide whether the item is shown at all.
    return IsProtocolNodeName(iconName) ? u"Open Protocol\tDblClick" : u"Open Subprotocol\tDblClick";
}
