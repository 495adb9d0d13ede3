// paramdef: the rules of the define-parameter pages over the real parameter classes.
#include "definitions/model/ParamDefRules.h"

#include <string>

#include "kestrel/CText.h"
#include "kestrel/ClassTag.h"
#include "kestrel/NullValue.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/VariableTypes.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/Parameter.h"
#include "zqbaseclient/ParameterUtils.h"

namespace paramdef {

// Decides what the define-parameter pages may do with names, types, legal values and outputs, on
// the objects passed in. CheckName sorts a name, NameMessage gives the text for the result, and
// ReuseHiddenDuplicate brings back a definition that was found hidden. On a type change
// LeaveBoolType must run while the parameter still has its old type, because it compares the two.
// An output parameter keeps its output names as its legal values; SetOutput and DeleteOutput
// change that list together with the category and class tag the component holds under the same
// name.
const char16_t* const kNameEmpty = u"You must enter a name for the new parameter";
const char16_t* const kNameNotUnique = u"You must enter a unique name";
const char16_t* const kNameHiddenDuplicate =
    u"A duplicate parameter was found on the component.  To re-use the previous definition press Yes.  To enter a "
    u"new parameter name press No.";
const char16_t* const kNameReserved = u"Please enter a different name.  This is a reserved parameter name.";
const char16_t* const kOutputExists = u"Output already exists";
const char16_t* const kParameterPageTopic = u"user\\ui\\dialogs\\define_parameter_dialog_parameter.htm";

namespace {

// The property key under which SetOutput stores an output's category and DeleteOutput removes it.
const char16_t* const kCategory = u"Category";

// Null counts as empty, so a null type or name matches no entry in the name lists below.
bool sameFolded(const char16_t* a, const char16_t* b) {
    return kestrel::compareNoCase(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

bool anyOf(const char16_t* text, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (sameFolded(text, name)) {
            return true;
        }
    }
    return false;
}

kestrel::iParameter* parameterPart(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// Gives the first match without regard to letter case, or -1. SetOutput, DeleteOutput and
// KeepValueInLegalValues all rely on the negative answer for "not there".
int indexFolded(const Texts& texts, const char16_t* text) {
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (sameFolded(texts[i].c_str(), text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Changes the one bit and keeps the others: with flags 5 and bit 4, off gives 1 and on gives 5.
void setFlag(kestrel::iParameter& parameter, int bit, bool on) {
    const int flags = parameter.getFlags();
    parameter.setFlags(on ? (flags | bit) : (flags & ~bit));
}

// Both flags have to change. CheckName looks only at the visible one, so clearing the hidden flag
// alone would leave the parameter a hidden duplicate.
void showAgain(kestrel::iParameter& parameter) {
    setFlag(parameter, CParameter::FLAG_HIDDEN, false);
    setFlag(parameter, CParameter::FLAG_VISIBLE, true);
}

Texts valueTexts(const kestrel::iProperty& property) {
    Texts texts;
    property.getRawValue().getArray(texts);
    return texts;
}

}  // namespace

bool IsOutputName(const char16_t* name) { return sameFolded(name, u"Output"); }

// The list is built once, on the first call, and callers share it by reference for the rest of the
// run.
const Texts& BuiltInTypes() {
    static const Texts types = [] {
        Texts made;
        for (const char16_t* type :
             {u"BoolType", u"URLType", u"DestinationURLType", u"DirectoryType", u"DoubleType", u"ExpressionType",
              u"GroupType", u"LongType", u"StringType", u"TextType", u"PasswordType", u"PropertyNameType"}) {
            made.add(kestrel::WideString(type));
        }
        return made;
    }();
    return types;
}

bool SupportsArray(const char16_t* type) {
    return anyOf(type, {u"StringType", u"DoubleType", u"LongType", u"GroupType", u"PropertyNameType"});
}

bool HasLegalValues(const char16_t* type, bool outputMode) {
    // The link test comes first, so a link type has no legal values even in output mode.
    if (CParameterUtils::isLinkType(type != nullptr ? type : u"")) {
        return false;
    }
    if (outputMode || anyOf(type, {u"StringType", u"DoubleType", u"LongType", u"PropertyNameType"})) {
        return true;
    }
    // What is left is a type outside the list above: it has legal values only when isVeltraneType
    // does not claim it.
    return !kestrel::util::isVeltraneType(type != nullptr ? type : u"");
}

// Only a password type can be locked, and only once its raw value holds something other than
// blanks, tabs and line breaks. A value of two spaces leaves the type open; " x" locks it.
bool IsTypeLocked(const char16_t* type, const kestrel::WideString& rawValueText) {
    if (!sameFolded(type, u"PasswordType")) {
        return false;
    }
    const char16_t* text = rawValueText.c_str() != nullptr ? rawValueText.c_str() : u"";
    for (; *text != 0; ++text) {
        if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n') {
            return true;
        }
    }
    return false;
}

bool EnforcesLegalValues(const char16_t* name) {
    return !anyOf(name, {u"Parallel Processing Options Server", u"Queue Name",
                         u"Parallel Processing Options Server Run On Grid Queue Name"});
}

// The collection is asked before the reserved names, so a parameter that already bears a reserved
// name can keep it; only a name new to the collection is tested against them.
NameCheck CheckName(const kestrel::iPropertyCollection& collection, const kestrel::iProperty& parameter,
                    const kestrel::WideString& name) {
    if (name.isEmpty()) {
        return NameCheck::Empty;
    }
    if (collection.isDefined(name.c_str())) {
        kestrel::iProperty* other = collection.find(name.c_str());
        // Compared by address: finding the parameter under its own name is no duplicate.
        if (other != nullptr && other != &parameter) {
            const kestrel::iParameter* found = parameterPart(other);
            // The visible flag alone decides. A property that is no parameter counts as hidden
            // too.
            const bool visible = found != nullptr && (found->getFlags() & CParameter::FLAG_VISIBLE) != 0;
            return visible ? NameCheck::VisibleDuplicate : NameCheck::HiddenDuplicate;
        }
        return NameCheck::Accepted;
    }
    constexpr int kReservedOptions =
        CImplementationOptions::kErrorHandling | CImplementationOptions::kInformation | CImplementationOptions::kDebug;
    return CImplementationOptions::HasParameterOption(name.c_str(), kReservedOptions) != 0 ? NameCheck::Reserved
                                                                                            : NameCheck::Accepted;
}

// Accepted gives null, so the caller must test before showing the text. The text for a hidden
// duplicate is a yes or no question, unlike the others.
const char16_t* NameMessage(NameCheck check) {
    switch (check) {
    case NameCheck::Empty:
        return kNameEmpty;
    case NameCheck::VisibleDuplicate:
        return kNameNotUnique;
    case NameCheck::HiddenDuplicate:
        return kNameHiddenDuplicate;
    case NameCheck::Reserved:
        return kNameReserved;
    case NameCheck::Accepted:
        break;
    }
    return nullptr;
}

// Works in three steps: the parameter itself, its members if it is a group, then its place in the
// group it belongs to. Without a parameter of that name nothing changes.
void ReuseHiddenDuplicate(kestrel::iPropertyCollection& collection, const kestrel::WideString& name) {
    kestrel::iProperty* property = collection.find(name.c_str());
    kestrel::iParameter* parameter = parameterPart(property);
    if (parameter == nullptr) {
        return;
    }
    showAgain(*parameter);
    // The property cannot be null here, since parameterPart would have given null for it.
    if (auto* group = static_cast<kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()))) {
        Texts members;
        group->getMembers(members);
        // Goes one level down: a member that is itself a group is shown, but its own members are
        // not visited. Names the collection does not hold as parameters are skipped.
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            if (kestrel::iParameter* member = parameterPart(collection.find(members[i].c_str()))) {
                showAgain(*member);
            }
        }
    }
    Texts groups;
    parameter->getGroups(groups);
    if (groups.getSize() == 0) {
        return;
    }
    // Only the first group is looked at, even when the parameter names several.
    kestrel::iProperty* groupProperty = collection.find(groups[0].c_str());
    kestrel::iParameter* group = parameterPart(groupProperty);
    if (group == nullptr) {
        return;
    }
    // A visible group passes its hidden flag on, so this must follow showAgain, which cleared that
    // flag. With a group both visible and hidden, the parameter ends up the same. A group that is
    // not visible loses the parameter as a member instead, and the parameter then stands on its
    // own.
    if ((group->getFlags() & CParameter::FLAG_VISIBLE) != 0) {
        setFlag(*parameter, CParameter::FLAG_HIDDEN, (group->getFlags() & CParameter::FLAG_HIDDEN) != 0);
    } else if (auto* members =
                   static_cast<kestrel::iGroupParameter*>(groupProperty->findAs(kestrel::iGroupParameter::Tag()))) {
        members->removeMember(name.c_str());
    }
}

void LeaveBoolType(kestrel::iParameter& parameter, kestrel::iProperty& property, const char16_t* newType) {
    // Acts only when the type really changes away from boolean. The True and False of
    // DefineBoolean and the value chosen from them would otherwise stay behind under the new type.
    if (sameFolded(parameter.getType(), u"BoolType") && !sameFolded(newType, u"BoolType")) {
        parameter.clearLegalValues();
        property.setValue(kestrel::NullValue());
    }
}

void DefineBoolean(kestrel::iParameter& parameter, kestrel::iProperty& property) {
    Texts legal;
    legal.add(kestrel::WideString(u"True"));
    legal.add(kestrel::WideString(u"False"));
    parameter.setLegalValues(legal);
    if (property.hasNullValue()) {
        property.setValue(u"True");
        return;
    }
    kestrel::WideString text;
    property.getValue().getString(text);
    // A value that already reads as a boolean is kept as written, so "0" stays "0" and is not
    // turned into "False". Anything else, such as "yes", becomes "True".
    if (text.isEmpty() || !anyOf(text.c_str(), {u"true", u"false", u"0", u"1"})) {
        property.setValue(u"True");
    }
}

Texts SplitLegalValues(const kestrel::WideString& text) {
    Texts values;
    // An empty text gives an empty list, not a list with one empty value.
    if (!text.isEmpty()) {
        kestrel::util::singleStringToMultipleStrings(text.c_str(), u"\n", values, false);
    }
    return values;
}

kestrel::WideString JoinLegalValues(const Texts& values) {
    std::u16string text;
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        text += values[i].c_str() != nullptr ? values[i].c_str() : u"";
        // The line break follows the last value as well: A and B give "A\nB\n". A null value
        // becomes an empty line.
        text += u'\n';
    }
    return kestrel::WideString(text.c_str());
}

void KeepValueInLegalValues(kestrel::iParameter& parameter, kestrel::iProperty& property) {
    Texts value = valueTexts(property);
    const Texts& legal = parameter.getStaticLegalValues();
    // Runs from the end so that a removal does not shift the entries still to be visited. The
    // index is tested before it is lowered, so the unsigned count stops at 0. With legal values A
    // and B, the value "b", "X" loses X and keeps "b" in its own letter case.
    for (std::uint32_t i = value.getSize(); i-- > 0;) {
        if (indexFolded(legal, value[i].c_str()) < 0) {
            value.remove(i);
        }
    }
    // A single empty text counts as no choice, and the first legal value takes its place. Without
    // any legal values every entry was removed above, and an empty array is stored.
    const bool nothingLeft = value.getSize() == 0 || (value.getSize() == 1 && value[0].isEmpty());
    if (nothingLeft && legal.getSize() != 0) {
        value.resize(0);
        value.add(legal[0]);
    }
    property.setValue(kestrel::StringArrayValue(value));
}

Texts OutputNames(const kestrel::iParameter& output, const kestrel::iProperty& property) {
    const Texts& legal = output.getStaticLegalValues();
    // The legal values win whenever there are any; the parameter's own value is used only when
    // that list is empty.
    if (legal.getSize() != 0) {
        return legal;
    }
    // An empty value names no output.
    Texts names;
    const Texts value = valueTexts(property);
    for (std::uint32_t i = 0; i < value.getSize(); ++i) {
        if (!value[i].isEmpty()) {
            names.add(value[i]);
        }
    }
    return names;
}

bool SetOutput(kestrel::iParameter& output, kestrel::iComponentInfo& component, const char16_t* name,
               const char16_t* typeTag, const char16_t* category, bool checkDuplicate) {
    // This is a copy, so an added name takes effect only through setLegalValues.
    Texts names = output.getStaticLegalValues();
    if (indexFolded(names, name) < 0) {
        names.add(kestrel::WideString(name));
        output.setLegalValues(names);
    } else if (checkDuplicate) {
        // Leaves before the component is touched, so a refused name keeps its category and class
        // tag. Without checkDuplicate the same call updates them.
        return false;
    }
    // The old category goes first in every case; a null or empty new one therefore leaves the
    // output without a category.
    component.removeOutputProperty(name, kCategory);
    if (category != nullptr && *category != 0) {
        component.setOutputProperty(name, kCategory, category);
    }
    const std::u16string tag(typeTag != nullptr ? typeTag : u"");
    // Each UTF-16 unit is narrowed to one char by itself, which keeps a tag intact only as long as
    // it is plain ASCII.
    component.setOutputClassTag(name, kestrel::ClassTag::lookup(std::string(tag.begin(), tag.end()).c_str()));
    return true;
}

// The component's entries are removed even when the name is not among the legal values; the list
// is written back only if it changed.
void DeleteOutput(kestrel::iParameter& output, kestrel::iComponentInfo& component, const char16_t* name) {
    component.removeOutputClassTag(name);
    component.removeOutputProperty(name, kCategory);
    Texts names = output.getStaticLegalValues();
    const int at = indexFolded(names, name);
    if (at >= 0) {
        names.remove(static_cast<std::uint32_t>(at));
        output.setLegalValues(names);
    }
}

// Lists the first three messages and quotes the script line of the first one that names a line.
// Further messages are not shown.
ScriptReport BuildScriptReport(const Texts& messages, const LineText& lineText) {
    constexpr std::uint32_t kShown = 3;
    ScriptReport report;
    std::u16string text;
    for (std::uint32_t i = 0; i < kShown && i < messages.getSize(); ++i) {
        const std::u16string message(messages[i].c_str() != nullptr ? messages[i].c_str() : u"");
        text += message + u"\n";
        // Once a line is found, later messages are still added to the text but no longer searched.
        if (report.faultLine >= 0) {
            continue;
        }
        // Only this copy is folded for the search; the report keeps the message as it was written.
        std::u16string folded = message;
        for (char16_t& unit : folded) {
            unit = kestrel::foldAscii(unit);
        }
        const std::size_t at = folded.find(u"line ");
        if (at == std::u16string::npos) {
            continue;
        }
        long number = 0;
        // Starts five units on, behind "line ". Without a digit there the number stays 0 and no
        // line is taken from this message.
        for (std::size_t k = at + 5; k < folded.size() && folded[k] >= u'0' && folded[k] <= u'9'; ++k) {
            number = number * 10 + (folded[k] - u'0');
            if (number > 1000000000L) {
                break;
            }
        }
        // A line 0 names nothing and leaves the next message its chance.
        if (number > 0 && number <= 1000000000L) {
            report.faultLine = static_cast<int>(number - 1);
            // Counted from 1, as the message and the editor's line numbers count.
            const std::string digits = std::to_string(number);
            const kestrel::WideString line = lineText(report.faultLine);
            text += u"\nLine [" + std::u16string(digits.begin(), digits.end()) + u"]: " +
                    std::u16string(line.c_str() != nullptr ? line.c_str() : u"") + u"\n\n";
        }
    }
    report.text = kestrel::WideString(text.c_str());
    return report;
}

ReferenceParts SplitReference(const kestrel::WideString& reference) {
    ReferenceParts parts;
    int index = -1;
    // The parser also gives an index, which is not passed on.
    kestrel::util::parseParameterReference(reference, parts.guid, parts.displayName, parts.parameter, index);
    return parts;
}

kestrel::WideString ReferenceForDisplay(const kestrel::WideString& reference, const char16_t* componentName,
                                        const kestrel::WideString& pageName) {
    // Without a component name there is nothing to put in front, so the reference stays in its
    // stored form.
    if (reference.isEmpty() || componentName == nullptr) {
        return reference;
    }
    const ReferenceParts parts = SplitReference(reference);
    kestrel::WideString text(componentName);
    text += u"!";
    text += parts.displayName;
    text += u"!";
    // The guid is left out, and the page name fills in for a missing parameter. Component Load,
    // display name Read and page Main give "Load!Read!Main".
    text += parts.parameter.isEmpty() ? pageName : parts.parameter;
    return text;
}

kestrel::WideString HelpTopic(bool outputMode, const kestrel::WideString& pageTopic) {
    // Output mode has its own topic, whatever topic the page brings; the parameter page's topic is
    // used only when the page has none.
    if (outputMode) {
        return kestrel::WideString(u"user\\comps\\types\\prop_calcs.htm");
    }
    return pageTopic.isEmpty() ? kestrel::WideString(kParameterPageTopic) : pageTopic;
}

}  // namespace paramdef
