// ParameterUtilGridServices: the grid base's parameter services answered by the parameter functions.
#pragma once

#include "grids/model/GridParameterServices.h"

// What the program installs with InstallGridParameterServices once the designer's services of the
// parameter functions (ParameterUtilServices) are in place: the display text, validity and enabled
// state (the runner in the client utilities pool) and the reinitialise-for-each-data setting.
class ParameterUtilGridServices : public iGridParameterServices {
public:
    // A flag other than 0 asks for the one-line form of lists.
    kestrel::WideString GetDisplayValue(CQNServerConnection* connection, const kestrel::iProperty* property,
                                        int flag) override;
    bool IsParameterValid(const kestrel::iParameter* parameter) override;
    bool IsParameterEnabled(const kestrel::iParameter* parameter) override;
    bool GetReinitializeForEachData(const kestrel::iPropertyCollection* collection, bool& usesRunToCompletion,
                                    bool& forEachCategory, bool& settingExists) override;
    void SetReinitializeForEachData(kestrel::iPropertyCollection* collection, bool value, iGridNode* node) override;
};
