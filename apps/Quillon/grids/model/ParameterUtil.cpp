// ParameterUtil: flags, tests, name maps, metadata, the row filter and the display text of values.
#include "grids/model/ParameterUtil.h"

#include "definitions/model/LinkDisplayText.h"
#include "dialogs/model/HtmlAttributesRules.h"
#include "dialogs/model/LinkOptionsRules.h"
#include "grids/model/FormatGridConversion.h"
#include "grids/model/ParameterRunOptions.h"
#include "grids/model/ParameterUtilCatch.h"
#include "grids/model/ParameterUtilInternal.h"
#include "lists/model/PositionValue.h"
#include "lists/model/ProtocolLinkValue.h"
#include "lists/model/RadarChartRules.h"
#include "nodes/model/ParameterUtilServices.h"
#include "connection/model/ServerConnection.h"
#include "core/model/UIText.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/ImplementationOptions.h"
#include "zqbaseclient/ParameterUtils.h"

namespace ParameterUtil {

using detail::findPart;
using detail::kUtilClass;
using detail::needPart;
using detail::sameText;
using kestrel::WideString;

namespace {

// Tests and changes a parameter's flags and metadata, decides whether it gets a row under a tab's
// filter, and builds the text that the row shows. A parameter and its property are two sides of
// one object, so most overloads only cross from one side to the other and share a single
// implementation. FilterParameter weighs flags, option classes, metadata and the primary server,
// cheapest first. GetDisplayValue goes from special types to general ones and ends in
// composedDisplay; only the text from that last step is standardized for the UI.
constexpr const char16_t* kBarSeparator = u" \u00A6 ";
constexpr const char16_t* kCommaSeparator = u",";
constexpr const char16_t* kDisplayParamValue = u"DisplayParamValue";
constexpr const char16_t* kRunProgramOnGrid = u"RUNPROGRAMONGRIDCOMPONENT";
// The same five characters for every password, so the row does not show how long the value is.
constexpr const char16_t* kPasswordMask = u"*****";

// Turns a null parameter into the library's null-dereference error, so the flag and type tests
// built on it fail in a way the guards can handle instead of crashing.
const kestrel::iParameter& parameterRef(const kestrel::iParameter* parameter) {
    if (parameter == nullptr) {
        kestrel::throwNullDereference();
    }
    return *parameter;
}

bool hasFlag(const kestrel::iParameter* parameter, int bit) { return (parameterRef(parameter).getFlags() & bit) != 0; }

void setFlag(kestrel::iParameter* parameter, int bit, bool on) {
    // Reads through parameterRef first, which also covers the plain pointer use on the next line.
    // Other bits are kept: flags 6 with bit 4 switched off gives 2.
    const int flags = parameterRef(parameter).getFlags();
    parameter->setFlags(on ? (flags | bit) : (flags & ~bit));
}

// Crosses from the property to its parameter side with needPart, because the callers cannot go on
// without it.
const kestrel::iParameter* parameterOf(const kestrel::iProperty* property) {
    return needPart<const kestrel::iParameter>(property);
}

kestrel::iParameter* parameterOf(kestrel::iProperty* property) { return needPart<kestrel::iParameter>(property); }

bool typeIs(const char16_t* type, const char16_t* const* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (sameText(type, names[i])) {
            return true;
        }
    }
    return false;
}

// Takes the count from the array itself, so a type list can grow without a separate number that
// could fall out of step.
template <std::size_t N>
bool typeIs(const char16_t* type, const char16_t* const (&names)[N]) {
    return typeIs(type, names, N);
}

// The standard properties and their display names.
struct NamePair {
    // Points to the constants instead of holding their values. The text is read at lookup time, so
    // the table does not depend on the constants being initialized before it.
    const char16_t* const* name;
    const char16_t* const* display;
};
// Searched in both directions, by name and by display name, and the first match wins. Both columns
// must therefore stay free of duplicates for a name to survive the way there and back.
const NamePair kDisplayNames[] = {
    {&VLT_Registrant, &VLT_RegistrantUI},
    {&VLT_RegistrationDate, &VLT_RegistrationDateUI},
    {&VLT_ComponentGUID, &VLT_ComponentGUIDUI},
    {&VLT_ComponentCheckpoint, &VLT_ComponentCheckpointUI},
    {&VLT_OnDataTypeError, &VLT_OnDataTypeErrorUI},
    {&VLT_OnGeneralError, &VLT_OnGeneralErrorUI},
    {&VLT_CustomErrorText, &VLT_CustomErrorTextUI},
};

// Looks without creating anything: a missing property, info or metadata list each gives null.
const kestrel::iPropertyCollection* metaDataOf(const kestrel::iProperty* property) {
    if (property == nullptr) {
        return nullptr;
    }
    const kestrel::iMetaData* info = property->findInfo();
    return info != nullptr ? info->findMetaData() : nullptr;
}

// The list to change, when there is one: through getMetaData, which gives a property that shares
// its list a copy of its own first.
kestrel::iPropertyCollection* editableMetaDataOf(kestrel::iProperty* property) {
    // The read-only look comes first, so a property without metadata gives null and is left as it
    // was. Only a property that has a list goes on to the call that may copy it.
    return metaDataOf(property) != nullptr ? property->getInfo()->getMetaData() : nullptr;
}

}  // namespace

// ---- Flags

bool IsHidden(const kestrel::iParameter* parameter) { return hasFlag(parameter, kHidden); }
bool IsVisible(const kestrel::iParameter* parameter) { return hasFlag(parameter, kVisible); }
bool IsRequired(const kestrel::iParameter* parameter) { return hasFlag(parameter, kRequired); }
bool IsMultiValued(const kestrel::iParameter* parameter) { return hasFlag(parameter, kMultiValued); }
// The property overloads hold no logic of their own; they cross to the parameter and use the same
// flag test.
bool IsHidden(const kestrel::iProperty* property) { return IsHidden(parameterOf(property)); }
bool IsVisible(const kestrel::iProperty* property) { return IsVisible(parameterOf(property)); }
bool IsRequired(const kestrel::iProperty* property) { return IsRequired(parameterOf(property)); }
bool IsMultiValued(const kestrel::iProperty* property) { return IsMultiValued(parameterOf(property)); }

void SetHidden(kestrel::iParameter* parameter, bool on) { setFlag(parameter, kHidden, on); }
void SetVisible(kestrel::iParameter* parameter, bool on) { setFlag(parameter, kVisible, on); }
void SetRequired(kestrel::iParameter* parameter, bool on) { setFlag(parameter, kRequired, on); }

void SetMultiValued(kestrel::iParameter* parameter, bool on) {
    // Must be read before setFlag, which wipes the old state. Only a real change from multi-valued
    // to single-valued may shorten the value.
    const bool was = IsMultiValued(parameter);
    setFlag(parameter, kMultiValued, on);
    if (on || !was) {
        return;
    }
    // A single-valued parameter keeps only the first of its texts.
    kestrel::iProperty* property = needPart<kestrel::iProperty>(parameter);
    // The pointer is null when the value is not a text array, and such a value is left alone. An
    // array of "a", "b", "c" is cut to "a"; one with 0 or 1 texts stays as it is.
    auto* list = static_cast<kestrel::StringArrayValue*>(
        property->getEditableRawValue().findAs(kestrel::StringArrayValue::Tag()));
    if (list != nullptr && list->getSize() > 1) {
        list->getArray().resize(1);
    }
}

void SetHidden(kestrel::iProperty* property, bool on) { SetHidden(parameterOf(property), on); }
void SetVisible(kestrel::iProperty* property, bool on) { SetVisible(parameterOf(property), on); }
void SetRequired(kestrel::iProperty* property, bool on) { SetRequired(parameterOf(property), on); }
// Switching the flag off from the property side cuts the texts as well, since it runs the
// parameter version.
void SetMultiValued(kestrel::iProperty* property, bool on) { SetMultiValued(parameterOf(property), on); }

// ---- Tests and name maps

bool IsGroupType(const kestrel::iParameter* parameter) { return sameText(parameterRef(parameter).getType(), VLT_GroupType); }

bool IsFormatOrFilterType(const kestrel::iParameter* parameter) {
    const char16_t* type = parameterRef(parameter).getType();
    return sameText(type, VLT_FormatType) || sameText(type, VLT_FilterType);
}

std::uint32_t GetGroupMemberCount(const kestrel::iParameter* parameter) {
    // The parameter must have a group side, so callers should check the type with IsGroupType
    // first.
    return needPart<const kestrel::iGroupParameter>(parameter)->getMembersSize();
}

bool IsEvalOnInit(const kestrel::iParameter* parameter) {
    return kestrel::guarded(kUtilClass, u"IsEvalOnInit", [&] {
        // The metadata entry counts only for expressions. On another type it is ignored, even if
        // it is set.
        if (!sameText(parameterRef(parameter).getType(), VLT_ExpressionType)) {
            return false;
        }
        const kestrel::Value* entry = FindMetaData(parameter, VLT_EvalOnInit);
        // A missing entry means false.
        return entry != nullptr && entry->getBoolean();
    });
}

bool AreLegalValuesEnforced(const char16_t* name) {
    // For these three names a value outside the legal values is accepted; every other name must
    // keep to its list.
    return !(sameText(name, VLT_ParallelProcessingServerList) || sameText(name, VLT_QueueName) ||
             sameText(name, VLT_PPQueueName));
}

bool IsGridOptionUnavailable(const char16_t* name) {
    return kestrel::guarded(kUtilClass, u"IsGridOptionUnavailable", [&] {
        iPrimaryConnectionFacts& facts = PrimaryConnectionFacts();
        if (facts.GetServerConnectionCount() == 0) {
            // Thrown whatever the name is, since without a connection there is no primary server
            // to ask. Code that filters rows therefore needs a connection first.
            throw kestrel::InvalidIndexException(0, -1);
        }
        // Every row asks: the names first, which rule out nearly all of them without the server.
        const bool gridOption =
            sameText(name, VLT_RunOnGrid) || sameText(name, VLT_QueueName) || sameText(name, VLT_GridOptions);
        // The server is asked only for the three names above, thanks to the short-circuit.
        return gridOption && !facts.IsPrimaryGridHead();
    });
}

WideString GetUIParameterName(const char16_t* name) {
    for (const NamePair& pair : kDisplayNames) {
        if (sameText(name, *pair.name)) {
            return WideString(*pair.display);
        }
    }
    // A name outside the table is its own display name, so callers can pass any name without
    // testing it first.
    return WideString(name);
}

WideString GetParameterNameFromUIName(const char16_t* displayName) {
    for (const NamePair& pair : kDisplayNames) {
        if (sameText(displayName, *pair.display)) {
            return WideString(*pair.name);
        }
    }
    // The counterpart of GetUIParameterName: texts that are not in the table come back unchanged
    // here too.
    return WideString(displayName);
}

// ---- Metadata

void DefineMetaData(kestrel::iProperty* property, const char16_t* name, const kestrel::Value& value) {
    guardedWithLine(u"DefineMetaData", [&] {
        // A null property is ignored, but a property that gives no info raises an error, because
        // the value would otherwise be lost without notice.
        if (property == nullptr) {
            return;
        }
        kestrel::iMetaData* info = property->getInfo();
        if (info == nullptr) {
            kestrel::throwNullDereference();
        }
        info->getMetaData()->define(name, value, 0);
    });
}

const kestrel::Value* FindMetaData(const kestrel::iProperty* property, const char16_t* name) {
    return guardedWithLine(u"FindMetaData", [&]() -> const kestrel::Value* {
        // The result points into the property's own metadata. The caller does not own it and must
        // not use it after the entry is removed or the list is replaced.
        const kestrel::iPropertyCollection* metaData = metaDataOf(property);
        const kestrel::iProperty* entry = metaData != nullptr ? metaData->find(name) : nullptr;
        return entry != nullptr ? &entry->getValue() : nullptr;
    });
}

bool FindMetaDataString(const kestrel::iProperty* property, const char16_t* name, WideString& out) {
    return guardedWithLine(u"FindMetaDataString", [&] {
        // Cleared before the search, so out is empty when the result is false. An entry that
        // exists but is empty gives true, which lets callers tell the two apart.
        out = u"";
        const kestrel::Value* entry = FindMetaData(property, name);
        if (entry == nullptr) {
            return false;
        }
        entry->getString(out);
        return true;
    });
}

void RemoveMetaData(kestrel::iProperty* property, const char16_t* name) {
    guardedWithLine(u"RemoveMetaData", [&] {
        // Nothing happens when there is no list; removing an entry does not create metadata just
        // to search it.
        if (kestrel::iPropertyCollection* metaData = editableMetaDataOf(property)) {
            metaData->remove(name);
        }
    });
}

void RemoveAllMetaData(kestrel::iProperty* property) {
    guardedWithLine(u"RemoveAllMetaData", [&] {
        if (kestrel::iPropertyCollection* metaData = editableMetaDataOf(property)) {
            metaData->removeAll();
        }
    });
}

void DefineMetaData(kestrel::iParameter* parameter, const char16_t* name, const kestrel::Value& value) {
    // Uses findPart and not needPart: a parameter without a property side reaches the property
    // version as null, which does nothing there.
    DefineMetaData(findPart<kestrel::iProperty>(parameter), name, value);
}

const kestrel::Value* FindMetaData(const kestrel::iParameter* parameter, const char16_t* name) {
    // Without a property side the answer is null, the same as for a missing entry.
    return FindMetaData(findPart<const kestrel::iProperty>(parameter), name);
}

bool FindMetaDataString(const kestrel::iParameter* parameter, const char16_t* name, WideString& out) {
    return FindMetaDataString(findPart<const kestrel::iProperty>(parameter), name, out);
}

void RemoveMetaData(kestrel::iParameter* parameter, const char16_t* name) {
    RemoveMetaData(findPart<kestrel::iProperty>(parameter), name);
}

void RemoveAllMetaData(kestrel::iParameter* parameter) { RemoveAllMetaData(findPart<kestrel::iProperty>(parameter)); }

// ---- The row filter

kestrel::iParameter* FilterParameter(kestrel::iProperty* property, unsigned filter) {
    return kestrel::guarded(kUtilClass, u"FilterParameter", [&]() -> kestrel::iParameter* {
        kestrel::iParameter* parameter = parameterOf(property);
        const char16_t* name = property->getName();
        const int flags = parameter->getFlags();
        // Visible and hidden are separate bits with separate filters. A parameter that is both
        // invisible and hidden needs both filter bits to pass.
        if ((flags & kVisible) == 0 && (filter & kShowInvisible) == 0) {
            return nullptr;
        }
        if ((flags & kHidden) != 0 && (filter & kShowHidden) == 0) {
            return nullptr;
        }
        // Kept for the tests below, because a user-interface implementation parameter is judged by
        // its own filter bit and skips the advanced and ordinary tests.
        const bool uiImplementation = CImplementationOptions::isUIImpl(*parameter);
        if (uiImplementation && (filter & kShowUIImplementation) == 0) {
            return nullptr;
        }
        // The name's option classes, asked once: 16 advanced; 1, 4 and 8 never shown.
        const int options = CImplementationOptions::HasParameterOption(
            name, CImplementationOptions::kRuntime | CImplementationOptions::kObsolete |
                      CImplementationOptions::kInformation | CImplementationOptions::kDebug);
        const bool advanced = (options & CImplementationOptions::kRuntime) != 0;
        // Example with the run-time filter 28: an advanced parameter passes here, while an
        // ordinary one is dropped by the next test, because 28 does not contain the ordinary bit
        // 1.
        if (advanced && !uiImplementation && (filter & kShowAdvanced) == 0) {
            return nullptr;
        }
        if (!advanced && !uiImplementation && (filter & kShowOrdinary) == 0) {
            return nullptr;
        }
        // No filter bit can bring these classes back, so this also applies to user-interface
        // implementation parameters.
        if ((options & (CImplementationOptions::kObsolete | CImplementationOptions::kInformation |
                        CImplementationOptions::kDebug)) != 0) {
            return nullptr;
        }
        // Metadata on the property can mark it as running on the grid, which matters only when the
        // server test below would drop the row. A missing entry means no.
        const kestrel::Value* onGrid = FindMetaData(property, kRunProgramOnGrid);
        const bool runsOnGrid = onGrid != nullptr && onGrid->getBoolean();
        // Comes last because it may ask the server and throws without a connection; parameters
        // dropped earlier never get this far. An unavailable grid option is still shown if its
        // metadata says that it runs on the grid.
        if (IsGridOptionUnavailable(name)) {
            return runsOnGrid ? parameter : nullptr;
        }
        return parameter;
    });
}

// ---- Display text

const char16_t* GetDisplayParamValueKey() { return kDisplayParamValue; }

WideString& JoinDisplayValues(const Texts& values, bool barSeparated, WideString& out) {
    // "a" and "b" become "a ¦ b" in the bar form and "a,b" otherwise.
    kestrel::util::multipleStringsToSingleString(values, barSeparated ? kBarSeparator : kCommaSeparator, out);
    return out;
}

WideString& MakeSingleLineText(WideString& out, const char16_t* text) {
    out = u"";
    if (text == nullptr) {
        return out;
    }
    std::uint32_t length = 0;
    // The limit is tested before the character is read, so a long text is scanned no further than
    // the limit and the rest is cut off.
    while (length < kSingleLineLimit && text[length] != 0) {
        ++length;
    }
    out.assign(text, length);
    char16_t* units = out.getBuffer();
    // Replaces each white-space character by one space and does not merge runs, so "a\r\nb"
    // becomes "a  b" with two spaces and the length stays the same.
    for (std::uint32_t i = 0; i < length; ++i) {
        if (kestrel::isWhiteSpace(units[i])) {
            units[i] = u' ';
        }
    }
    return out;
}

namespace {

const char16_t* const kFormattedTypes[] = {VLT_FormatType, VLT_FilterType};
const char16_t* const kProtocolLinkTypes[] = {VLT_ProtocolLinkType, VLT_WorkProtocolType, VLT_ProtocolFunctionType};
// Types whose first text may hold several paths separated by commas; pathDisplay shortens each one
// separately.
const char16_t* const kPathTypes[] = {VLT_URLType,         VLT_ClientURLType,        VLT_DestinationURLType,
                                      VLT_ClientDestinationURLType, VLT_ClientDirectoryType, VLT_DirectoryType};
// Types that show only their first text, even when more are stored.
const char16_t* const kFirstValueTypes[] = {VLT_DSNType, VLT_PropertyPreviewType, VLT_ProtocolType, VLT_ComponentType};
const char16_t* const kTextTypes[] = {VLT_ExpressionType, VLT_TextExpressionType, VLT_TextType};

// Only a line feed counts; a carriage return alone does not make a text multi-line here.
bool holdsLineFeed(const WideString& text) { return text.find(u"\n") != WideString::npos; }

// A piece that holds the root path (first occurrence, A-Z folded) followed by a backslash shows
// what follows that backslash.
void relativeToRoot(WideString& piece, const char16_t* rootPath) {
    const char16_t* units = piece.c_str();
    const char16_t* found = kestrel::findTextNoCase(units, rootPath);
    if (found == nullptr) {
        return;
    }
    const char16_t* after = found + kestrel::textLength(rootPath);
    // The backslash test keeps a folder that merely starts like the root. With root "C:\Jobs", the
    // piece "c:\jobs\in\a.txt" shows "in\a.txt", while "C:\Jobs2\a.txt" stays whole because "2"
    // follows the match.
    if (*after == u'\\') {
        // after points into piece's own text, so the rest is first copied into a new string and
        // only then replaces piece.
        piece = WideString(after + 1);
    }
}

void pathDisplay(const WideString& first, const char16_t* rootPath, bool barSeparated, WideString& out) {
    Texts pieces;
    // Splits at commas, shortens and joins again. "C:\Jobs\a.txt,C:\Jobs\b.txt" with root
    // "C:\Jobs" shows "a.txt ¦ b.txt" in the bar form.
    kestrel::util::singleStringToMultipleStrings(first.c_str(), kCommaSeparator, pieces, false);
    // Without a root path the pieces keep their full paths.
    if (rootPath != nullptr && rootPath[0] != 0) {
        for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
            relativeToRoot(pieces[i], rootPath);
        }
    }
    JoinDisplayValues(pieces, barSeparated, out);
}

bool isCustomType(const char16_t* type) {
    iPrimaryConnectionFacts& facts = PrimaryConnectionFacts();
    if (facts.GetServerConnectionCount() == 0) {
        // Raises an error where CollectRowFacts simply answers that the type is not custom. Types
        // handled earlier in GetDisplayValue do not come here, but plain ones such as strings do,
        // so showing them needs a connection.
        throw kestrel::InvalidIndexException(0, -1);
    }
    // A server whose custom parameter types are not loaded (yet) has none to match: failing here
    // would leave every row and the Help pane without their value.
    const kestrel::iPropertyCollection* customTypes = facts.GetPrimaryCustomParameterTypes();
    return customTypes != nullptr && customTypes->isDefined(type);
}

// Rules 11a to 11h; false when none of them produces a text.
bool composedDisplay(const kestrel::iProperty& property, const kestrel::iParameter& parameter, const Texts& values,
                     bool barSeparated, const char16_t* rootPath, WideString& out) {
    const char16_t* type = parameter.getType();
    // Needs at least one text; GetDisplayValue has already returned for an empty list.
    const WideString& first = values[0];
    // A path that begins with a quote is not split, since it may contain commas of its own. It
    // goes on to the general rules at the end.
    if (typeIs(type, kPathTypes) && !first.isEmpty() && first.c_str()[0] != u'"') {
        pathDisplay(first, rootPath, barSeparated, out);
        return true;
    }
    if (typeIs(type, kFirstValueTypes) && !first.isEmpty()) {
        out = first;
        return true;
    }
    // A single text without a line feed is shown in full, not cut at the single-line limit.
    // Several texts, or one with line feeds, go on to the general rules.
    if (typeIs(type, kTextTypes) && values.getSize() == 1 && !holdsLineFeed(first)) {
        out = first;
        return true;
    }
    // An empty password is not masked, so the row shows that none is set.
    if (sameText(type, VLT_PasswordType) && !first.isEmpty()) {
        out = kPasswordMask;
        return true;
    }
    // Joins all texts without looking at the multi-valued flag, unlike the general rule below.
    if (sameText(type, VLT_RadarChartAxisType)) {
        JoinDisplayValues(values, barSeparated, out);
        return true;
    }
    if (sameText(type, VLT_StylesheetType) && !first.isEmpty()) {
        WideString name;
        // When no name is found, out stays empty as GetDisplayValue left it. The identifier that
        // GetStylesheetName puts into name is not shown.
        if (GetStylesheetName(first, name)) {
            out = name;
        }
        return true;
    }
    const bool multiValued = (parameter.getFlags() & kMultiValued) != 0;
    // The server list is multi-valued, but with one text it is shown like a single value. With two
    // or more it is joined below.
    if (!multiValued || (sameText(property.getName(), VLT_ParallelProcessingServerList) && values.getSize() <= 1)) {
        // A string keeps its full text here, while other types are cut to the limit and flattened
        // to one line.
        if (sameText(type, VLT_StringType)) {
            out = first;
        } else {
            MakeSingleLineText(out, first.c_str());
        }
        return true;
    }
    JoinDisplayValues(values, barSeparated, out);
    return true;
}

}  // namespace

WideString& GetDisplayValue(WideString& out, const CQNServerConnection* connection, const kestrel::iProperty* property,
                            bool barSeparated) {
    return kestrel::guarded(kUtilClass, u"GetDisplayValue", [&]() -> WideString& {
        // Without a connection the root is empty, so paths are shown unshortened. The local string
        // outlives the inner call, which only borrows its characters.
        const WideString rootPath = connection != nullptr ? connection->GetRootAddress() : WideString(u"");
        return GetDisplayValue(out, rootPath.c_str(), property, barSeparated);
    });
}

WideString& GetDisplayValue(WideString& out, const char16_t* rootPath, const kestrel::iProperty* property,
                            bool barSeparated) {
    return kestrel::guarded(kUtilClass, u"GetDisplayValue", [&]() -> WideString& {
        out = u"";
        if (property == nullptr) {
            return out;
        }
        const kestrel::iParameter* parameter = parameterOf(property);
        const char16_t* type = parameter->getType();
        const Texts values = detail::rawTexts(*property);
        // Past this point there is always a first text, which the code below relies on when it
        // reads values[0]. Groups show nothing because their members have the values.
        if (values.getSize() == 0 || sameText(type, VLT_GroupType)) {
            return out;
        }
        // From here to the custom types each branch returns its own formatter's text directly,
        // without the standardizing step at the end.
        if (sameText(type, VLT_LinkOptionsType)) {
            out = linkoptions::GetDisplayValue(values);
            return out;
        }
        if (sameText(type, VLT_HTMLAttributesType)) {
            out = htmlattributes::GetDisplayValue(values);
            return out;
        }
        if (sameText(type, VLT_RadarChartColorBandType)) {
            out = radarchart::GetDisplayValue(values);
            return out;
        }
        if (typeIs(type, kProtocolLinkTypes)) {
            // The stored value identifies its target by guid, and the callback turns that into a
            // path. Without an explorer it reports failure and leaves the fallback to
            // BuildLinkText.
            out = protocollink::BuildLinkText(values, [](const WideString& guid, WideString& path) {
                iStylesheetExplorer* explorer = GetServices().explorer;
                return explorer != nullptr && explorer->FindItemPathByGuid(guid.c_str(), path);
            });
            return out;
        }
        if (typeIs(type, kFormattedTypes)) {
            CFormatGridDlg::GetDisplayValue(values, out);
            return out;
        }
        if (sameText(type, VLT_PositionType)) {
            // A value another program wrote in a shape the position page cannot show stays
            // readable as its texts, rather than failing every time the row is drawn.
            if (!kestrel::guardedCatch(kUtilClass, u"GetDisplayValue", [&] { CPositionValue::GetDisplayValue(values, out); })) {
                // The failed call may already have written part of a text, so out is cleared
                // before the plain texts are joined.
                out = u"";
                JoinDisplayValues(values, barSeparated, out);
            }
            return out;
        }
        // Only the first text is passed on as the link's value. This test stands before the custom
        // types, so a type that is both is shown as a link.
        if (CParameterUtils::isLinkType(type)) {
            LinkDisplayText::GetLinkDisplayText(property, CParameterUtils::getParamLinkType(type), values[0].c_str(),
                                                out);
            return out;
        }
        if (isCustomType(type)) {
            // A display text stored in the metadata wins, even an empty one. Otherwise the second
            // text is shown if there is one: "42" and "Blue" show "Blue", while "42" alone shows
            // "42".
            if (!FindMetaDataString(property, kDisplayParamValue, out)) {
                out = values.getSize() >= 2 ? values[1] : values[0];
            }
            return out;
        }
        // The result is not needed, because out was cleared at the start and can be standardized
        // either way.
        composedDisplay(*property, *parameter, values, barSeparated, rootPath, out);
        UIText::StandardizeForUI(out);
        return out;
    });
}

}  // namespace ParameterUtil
