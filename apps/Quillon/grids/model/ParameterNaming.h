// ParameterUtil: the names of indexed, series and group parameters, the check of an array of
// groups, and copying, replacing and deleting a parameter with the members of a group.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iGroupParameter;
struct iParameter;
struct iParameterCollection;
struct iPropertyCollection;
}  // namespace kestrel

namespace ParameterUtil {

// ---- Indexed and series names ("Value 3", "Field 2 Name").
bool ParseSeriesParameterName(const char16_t* name, kestrel::WideString& root, int& index, kestrel::WideString& suffix);
// True for a series name without a suffix; the root is written then.
bool GetIndexedParameterRoot(const char16_t* name, kestrel::WideString& root);
// The index of an indexed name, else -1.
int GetParameterIndex(const kestrel::WideString& name);
void CreateIndexedParameterName(int index, const char16_t* root, kestrel::WideString& name);
void CreateSeriesParameterName(int index, const char16_t* root, const char16_t* suffix, kestrel::WideString& name);
// The first "root i", i from 1, that the collection does not hold; the root is that of an indexed
// name, else the whole name.
void BuildNextParameterName(const char16_t* name, const kestrel::iPropertyCollection* collection,
                            kestrel::WideString& out);
// For a name "root index suffix" (the root A-Z folded, then one blank): the index and the suffix,
// trimmed. False for a name of another root, one that ends with its index, or one whose index is
// followed by neither white space nor a digit; the index is then -1 and the suffix empty.
bool ExtractSeriesParameterName(const char16_t* root, const char16_t* name, int& index, kestrel::WideString& suffix);
// The member's name in a copied group: the next free name for a member of no group, the name with
// the old prefix replaced when it holds it, else the group's (or the new prefix) and the name.
void BuildGroupName(const char16_t* oldPrefix, const char16_t* newPrefix, const char16_t* memberName,
                    const kestrel::iPropertyCollection* source, const kestrel::iPropertyCollection* target,
                    kestrel::WideString& out);
// Renames the parameter, and a group's members before it, by replacing the prefix (A-Z folded) with
// the replacement. Every name is checked first: one that does not hold the prefix exactly once fails
// with "Parameter name \"%ls\" doesn't contain the specified prefix \"%ls\"" and renames nothing.
// False when the name is not defined.
bool RenameParameterUsingPrefix(kestrel::iPropertyCollection* collection, const char16_t* name, const char16_t* prefix,
                                const char16_t* replacement);

// ---- The check of an array of groups: members "root 1" ... "root n" of one root, each member's
// descendants named after it. The first failure writes its message and offender and answers false.
bool CheckSeriesParameterNames(const kestrel::iPropertyCollection* collection, const kestrel::iParameter* parameter,
                               kestrel::WideString& message, kestrel::WideString& offender,
                               kestrel::WideString* commonRoot = nullptr, int* memberCount = nullptr);
// Whether the name and, for a group, every descendant begin with the prefix (A-Z folded).
bool CheckParameterNamesForPrefix(const kestrel::iPropertyCollection* collection, const char16_t* name,
                                  const char16_t* prefix, kestrel::WideString& message, kestrel::WideString& offender);

// ---- Copy, replace, delete.
// Declares the name in the target as a full copy of the source's, a group's members copied first;
// "Parameter %ls does not exist" when the source lacks it.
kestrel::iParameter* CopyParameter(const char16_t* name, kestrel::iParameterCollection* source,
                                   kestrel::iParameterCollection* target);
kestrel::iParameter* CopyParameter(const kestrel::iParameter* parameter, kestrel::iParameterCollection* source,
                                   kestrel::iParameterCollection* target);
// The source's definition takes the place of the target's: same position, same groups (listed last),
// and with keepValues the old values.
void ReplaceParameter(const char16_t* name, kestrel::iParameterCollection* source, kestrel::iParameterCollection* target,
                      bool expandInvalidGroups, bool keepValues);
// Removes the parameter, a group's members first; false when the name is not defined.
bool DeleteParameter(const char16_t* name, kestrel::iPropertyCollection* collection);
bool DeleteParameter(const kestrel::iParameter* parameter, kestrel::iPropertyCollection* collection);
// Appends the group's name, then its members in order, a member group with its own members.
void GetContainedProperties(const kestrel::iGroupParameter* group, const kestrel::iPropertyCollection* collection,
                            kestrel::Array<kestrel::WideString>& names);
// The first group parameter, in collection order, that lists the member; null when none does.
kestrel::iParameter* FindParentGroupParam(const kestrel::iPropertyCollection* collection, const char16_t* memberName);

}  // namespace ParameterUtil
