// ParameterUtil: the stateless functions over component parameters that every grid, pane, node and
// definition editor shares: flags, metadata, the row filter and the display text of a value.
//
// The family goes on in ParameterNaming.h (names, copy, replace, delete), ParameterPromotion.h
// (promotion and links), ParameterClipboard.h (the parameter clipboard) and ParameterRunOptions.h
// (run options, validity, file paths, stylesheets).
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

namespace kestrel {
class Value;
struct iParameter;
struct iProperty;
}  // namespace kestrel

// Names and type names compare with only A-Z folded; a null text equals only a null text.
namespace ParameterUtil {

using Texts = kestrel::Array<kestrel::WideString>;

// ---- Bits of the parameter flags
constexpr int kRequired = 1;
constexpr int kVisible = 2;
constexpr int kMultiValued = 4;
constexpr int kHidden = 8;

// ---- Bits of the row filter
constexpr unsigned kShowOrdinary = 1;
constexpr unsigned kShowUIImplementation = 2;
constexpr unsigned kShowHidden = 4;
constexpr unsigned kShowAdvanced = 8;
constexpr unsigned kShowInvisible = 16;

// The most units MakeSingleLineText keeps.
constexpr std::uint32_t kSingleLineLimit = 256;

// ---- Flag accessors: each reads or changes its own bit only. The iProperty forms take the
// parameter with getAs (NotImplementedException when the property is none).
bool IsHidden(const kestrel::iParameter* parameter);
bool IsVisible(const kestrel::iParameter* parameter);
bool IsRequired(const kestrel::iParameter* parameter);
bool IsMultiValued(const kestrel::iParameter* parameter);
bool IsHidden(const kestrel::iProperty* property);
bool IsVisible(const kestrel::iProperty* property);
bool IsRequired(const kestrel::iProperty* property);
bool IsMultiValued(const kestrel::iProperty* property);
void SetHidden(kestrel::iParameter* parameter, bool on);
void SetVisible(kestrel::iParameter* parameter, bool on);
void SetRequired(kestrel::iParameter* parameter, bool on);
// Clearing the bit of a parameter that had it cuts a text list of several elements to its first.
void SetMultiValued(kestrel::iParameter* parameter, bool on);
void SetHidden(kestrel::iProperty* property, bool on);
void SetVisible(kestrel::iProperty* property, bool on);
void SetRequired(kestrel::iProperty* property, bool on);
void SetMultiValued(kestrel::iProperty* property, bool on);

// ---- Tests and name maps
bool IsGroupType(const kestrel::iParameter* parameter);
// "FormatType" or "FilterType".
bool IsFormatOrFilterType(const kestrel::iParameter* parameter);
std::uint32_t GetGroupMemberCount(const kestrel::iParameter* parameter);
// An "ExpressionType" parameter whose metadata "VLT_EvalOnInit" is true.
bool IsEvalOnInit(const kestrel::iParameter* parameter);
// False for the three parallel-processing and queue names whose legal values are only offered.
bool AreLegalValuesEnforced(const char16_t* name);
// "Run On Grid", "Queue Name" or "Grid Options" while the primary server is no grid head;
// InvalidIndexException (0, -1) when the application holds no server connection.
bool IsGridOptionUnavailable(const char16_t* name);
// The display name of a standard property ("Registrant" shows as "Author"), else the name.
kestrel::WideString GetUIParameterName(const char16_t* name);
kestrel::WideString GetParameterNameFromUIName(const char16_t* displayName);

// ---- Metadata. A null property (or a parameter without a property part) does nothing and
// answers null or false.
void DefineMetaData(kestrel::iProperty* property, const char16_t* name, const kestrel::Value& value);
const kestrel::Value* FindMetaData(const kestrel::iProperty* property, const char16_t* name);
bool FindMetaDataString(const kestrel::iProperty* property, const char16_t* name, kestrel::WideString& out);
void RemoveMetaData(kestrel::iProperty* property, const char16_t* name);
void RemoveAllMetaData(kestrel::iProperty* property);
void DefineMetaData(kestrel::iParameter* parameter, const char16_t* name, const kestrel::Value& value);
const kestrel::Value* FindMetaData(const kestrel::iParameter* parameter, const char16_t* name);
bool FindMetaDataString(const kestrel::iParameter* parameter, const char16_t* name, kestrel::WideString& out);
void RemoveMetaData(kestrel::iParameter* parameter, const char16_t* name);
void RemoveAllMetaData(kestrel::iParameter* parameter);

// ---- The row filter: the parameter when its row is shown under the filter bits, else null.
kestrel::iParameter* FilterParameter(kestrel::iProperty* property, unsigned filter);

// ---- Display text
// The connection's root path (none: empty) and then the second form.
kestrel::WideString& GetDisplayValue(kestrel::WideString& out, const CQNServerConnection* connection,
                                     const kestrel::iProperty* property, bool barSeparated);
kestrel::WideString& GetDisplayValue(kestrel::WideString& out, const char16_t* rootPath,
                                     const kestrel::iProperty* property, bool barSeparated);
// At most 256 UTF-16 units of text, each white-space unit made one blank; null gives "".
kestrel::WideString& MakeSingleLineText(kestrel::WideString& out, const char16_t* text);
// " ¦ " between the items in the one-line form, else ",".
kestrel::WideString& JoinDisplayValues(const Texts& values, bool barSeparated, kestrel::WideString& out);
// "DisplayParamValue".
const char16_t* GetDisplayParamValueKey();

}  // namespace ParameterUtil
