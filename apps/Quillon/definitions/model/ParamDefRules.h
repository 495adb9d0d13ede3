// paramdef: the rules of defining one parameter: its mode, types, name checks, Boolean and legal
// values, the outputs of "Output", the script check report and the help topic.
#pragma once

#include <functional>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace paramdef {

using Texts = kestrel::Array<kestrel::WideString>;

// The component's "Output" parameter (A to Z folded) is defined in output mode.
bool IsOutputName(const char16_t* name);

// The twelve built-in type names, in the order the type list is filled.
const Texts& BuiltInTypes();
// "StringType", "DoubleType", "LongType", "GroupType", "PropertyNameType" (A to Z folded).
bool SupportsArray(const char16_t* type);
// Whether the "Legal Values" tab is open for the type: never for a link type; always in output
// mode; for the four text and number types; never for any other built-in type; always for a custom
// type name.
bool HasLegalValues(const char16_t* type, bool outputMode);
// A password that already holds a value keeps its type.
bool IsTypeLocked(const char16_t* type, const kestrel::WideString& rawValueText);
// Legal values are enforced unless the parameter is one of the three server and queue names.
bool EnforcesLegalValues(const char16_t* name);

// The outcome of checking a new name against the collection that holds the parameter.
enum class NameCheck {
    Accepted,
    Empty,             // "You must enter a name for the new parameter"
    VisibleDuplicate,  // "You must enter a unique name"
    HiddenDuplicate,   // the question whether to re-use the hidden definition
    Reserved,          // "Please enter a different name.  This is a reserved parameter name."
};
NameCheck CheckName(const kestrel::iPropertyCollection& collection, const kestrel::iProperty& parameter,
                    const kestrel::WideString& name);
extern const char16_t* const kNameEmpty;
extern const char16_t* const kNameNotUnique;
extern const char16_t* const kNameHiddenDuplicate;
extern const char16_t* const kNameReserved;
// The message of a refused name; null for Accepted.
const char16_t* NameMessage(NameCheck check);
// Re-use of the hidden parameter of that name: it and, for a group, its members become visible and
// not hidden; a member of a group follows the group's hidden flag while the group is visible and
// otherwise leaves the group.
void ReuseHiddenDuplicate(kestrel::iPropertyCollection& collection, const kestrel::WideString& name);

// A type change away from "BoolType" drops the True/False legal values and the value.
void LeaveBoolType(kestrel::iParameter& parameter, kestrel::iProperty& property, const char16_t* newType);
// A Boolean parameter's legal values are "True" and "False"; a null value, an empty text or a text
// other than true, false, 0 or 1 (A to Z folded) becomes "True".
void DefineBoolean(kestrel::iParameter& parameter, kestrel::iProperty& property);

// The legal values typed one a line; an empty text gives none.
Texts SplitLegalValues(const kestrel::WideString& text);
// The editor's text of the legal values: each followed by a line feed.
kestrel::WideString JoinLegalValues(const Texts& values);
// The value keeps only its texts that are legal values (A to Z folded); nothing left, or one empty
// text, takes the first legal value when there is one. Stored as a list of texts.
void KeepValueInLegalValues(kestrel::iParameter& parameter, kestrel::iProperty& property);

// The outputs of the "Output" parameter: its static legal values, or else its value's texts that are
// not empty.
Texts OutputNames(const kestrel::iParameter& output, const kestrel::iProperty& property);
// Adds the name to the outputs unless it is one already; a known name with checkDuplicate answers
// false and changes nothing. Then the output's category (removed when empty) and type are stored.
extern const char16_t* const kOutputExists;
bool SetOutput(kestrel::iParameter& output, kestrel::iComponentInfo& component, const char16_t* name,
               const char16_t* typeTag, const char16_t* category, bool checkDuplicate);
// Removes the output's type and category from the component and its name from the outputs.
void DeleteOutput(kestrel::iParameter& output, kestrel::iComponentInfo& component, const char16_t* name);

// The report of a failed script check: the first three messages in order, each on its line; the
// first of them that names "line <n>" (A to Z folded) with n above 0 names line n - 1 (from 0), and
// the report then adds "Line [<n>]: " and that line's text. faultLine is -1 when none is named.
struct ScriptReport {
    kestrel::WideString text;
    int faultLine = -1;
};
using LineText = std::function<kestrel::WideString(int line)>;
ScriptReport BuildScriptReport(const Texts& messages, const LineText& lineText);

// A library reference "<guid>!<display name>!<parameter>" as the definition page shows it: the
// library component's name (null when it was not found: the reference as stored), "!", the display
// name, "!", and the parameter, or the page's name when the reference names none.
struct ReferenceParts {
    kestrel::WideString guid;
    kestrel::WideString displayName;
    kestrel::WideString parameter;
};
ReferenceParts SplitReference(const kestrel::WideString& reference);
kestrel::WideString ReferenceForDisplay(const kestrel::WideString& reference, const char16_t* componentName,
                                        const kestrel::WideString& pageName);

// The dialog's help topic: the outputs' page in output mode, else the active page's topic, else the
// definition page's.
kestrel::WideString HelpTopic(bool outputMode, const kestrel::WideString& pageTopic);
extern const char16_t* const kParameterPageTopic;

}  // namespace paramdef
