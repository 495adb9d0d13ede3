// iGridParameterServices: the parameter utilities that the grid base and its undo records call.
#include "grids/model/GridParameterServices.h"

#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace {

iGridParameterServices* g_installedGridServices = nullptr;

}  // namespace

kestrel::WideString DefaultGridParameterServices::GetDisplayValue(CQNServerConnection*,
                                                                  const kestrel::iProperty* property, int) {
    kestrel::WideString text;
    if (property != nullptr) {
        property->getValue().getString(text);
    }
    return text;
}

bool DefaultGridParameterServices::IsParameterValid(const kestrel::iParameter* parameter) {
    return parameter != nullptr && parameter->getValid();
}

bool DefaultGridParameterServices::IsParameterEnabled(const kestrel::iParameter* parameter) {
    return parameter != nullptr && parameter->getEnabled();
}

bool DefaultGridParameterServices::GetReinitializeForEachData(const kestrel::iPropertyCollection*,
                                                              bool& usesRunToCompletion, bool& forEachCategory,
                                                              bool& settingExists) {
    usesRunToCompletion = false;
    forEachCategory = false;
    settingExists = false;
    return false;
}

void DefaultGridParameterServices::SetReinitializeForEachData(kestrel::iPropertyCollection*, bool, iGridNode*) {}

iGridParameterServices& GridParameterServices() {
    static DefaultGridParameterServices defaults;
    return g_installedGridServices != nullptr ? *g_installedGridServices : defaults;
}

void InstallGridParameterServices(iGridParameterServices* services) { g_installedGridServices = services; }

