// CParameterUtils: the link type of a component parameter, the chain of groups a parameter sits
// in, renaming a series member with its promotion and revert records, and hidden parameters.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iPropertyCollection;

// How a parameter's value is taken from elsewhere, from its type text. 1 and 8 are the parent
// links: the value names a parameter of the enclosing protocol.
enum ParamLinkType : std::int32_t {
    ParamLinkNone = 0,
    ParamLinkParentParameter = 1,
    ParamLinkGlobalProperty = 2,
    ParamLinkDataProperty = 3,
    ParamLinkAliasParameter = 4,
    ParamLinkComponentParameter = 5,
    ParamLinkTextURL = 6,
    ParamLinkExpression = 7,
    ParamLinkSingleParentParameter = 8,
};
}  // namespace kestrel

// Static operations only. Type texts compare with A-Z folded; the classification never fails.
class CParameterUtils {
public:
    CParameterUtils() = default;
    virtual ~CParameterUtils();

    // A null parameter or text is ParamLinkNone, as is any text that is not a link type's.
    static kestrel::ParamLinkType getParamLinkType(const kestrel::iParameter* parameter);
    static kestrel::ParamLinkType getParamLinkType(const char16_t* type);
    // The type text of the link type; "StringType" for ParamLinkNone and any unknown value.
    static const char16_t* getParamLinkTypeText(kestrel::ParamLinkType type);
    static bool isLinkType(const kestrel::iParameter* parameter);
    static bool isLinkType(const char16_t* type);
    static bool isParentLinkType(const kestrel::iParameter* parameter);
    static bool isParentLinkType(const char16_t* type);
    // A single-parent link that carries the metadata "VLT_InitializeUsing".
    static bool isInitializeUsingParentParameterType(const kestrel::iParameter* parameter);

    // names: the parameter's own groups in their order, then the chain of first groups above the
    // first of them, innermost first. A group missing from the collection fails ("Property '%ls'
    // not found"), and so does a chain that comes back to a group already on it.
    static void getAncestors(const kestrel::iPropertyCollection* collection, const kestrel::iParameter* parameter,
                             kestrel::Array<kestrel::WideString>& names);
    // The parameter's revert record, when it has one, is remade so that reverting restores a
    // parameter named newName; the parameter itself keeps its name, value and fields. Uses a scratch
    // collection made by the tag kestrel::kParameterCollectionClassTag.
    static void renameRevertInfo(kestrel::iParameter* parameter, const char16_t* newName);
    // Renames the member and renumbers its promoted-from top and its revert record to the new
    // name's index. A failed rename changes nothing.
    static void renameSeriesParameter(kestrel::iPropertyCollection* collection, const char16_t* oldName,
                                      const char16_t* newName);
    // Sets the component's parameter to value; a parameter it lacks is declared first, hidden (the
    // visible flag 2 cleared). An existing parameter keeps its flags.
    static void setNevershowParameter(kestrel::iComponentInfo* component, const char16_t* name,
                                      const char16_t* value);
};
