// ParameterUtilGridServices: the grid base's services over the parameter functions.
#include "grids/model/ParameterUtilGridServices.h"

#include "grids/model/ParameterRunOptions.h"
#include "grids/model/ParameterUtil.h"

kestrel::WideString ParameterUtilGridServices::GetDisplayValue(CQNServerConnection* connection,
                                                               const kestrel::iProperty* property, int flag) {
    kestrel::WideString text;
    ParameterUtil::GetDisplayValue(text, connection, property, flag != 0);
    return text;
}

bool ParameterUtilGridServices::IsParameterValid(const kestrel::iParameter* parameter) {
    return ParameterUtil::IsParameterValid(parameter, nullptr);
}

bool ParameterUtilGridServices::IsParameterEnabled(const kestrel::iParameter* parameter) {
    return ParameterUtil::IsParameterEnabled(parameter, nullptr);
}

bool ParameterUtilGridServices::GetReinitializeForEachData(const kestrel::iPropertyCollection* collection,
                                                           bool& usesRunToCompletion, bool& forEachCategory,
                                                           bool& settingExists) {
    return ParameterUtil::GetReinitializeForEachData(collection, usesRunToCompletion, forEachCategory, settingExists);
}

void ParameterUtilGridServices::SetReinitializeForEachData(kestrel::iPropertyCollection* collection, bool value,
                                                           iGridNode* node) {
    ParameterUtil::SetReinitializeForEachData(collection, value, node);
}
