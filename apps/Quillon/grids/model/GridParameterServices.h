// iGridParameterServices: the parameter utilities that the grid base and its undo records call.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;
class iGridNode;
namespace kestrel {
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// The grid base needs a few of the designer's parameter utilities (display values, validity and
// enabling, the component's reinitialize-for-each-data setting), which live with the parameter
// grids' own helpers. They are reached through this interface so that the base stands on its own;
// the program installs the implementation over those helpers, tests install a scripted one. Until
// one is installed the grids use the plain forms of DefaultGridParameterServices.
class iGridParameterServices {
public:
    virtual ~iGridParameterServices() = default;
    // The text a grid row shows for the property's value (flag 0 for the grids).
    virtual kestrel::WideString GetDisplayValue(CQNServerConnection* connection, const kestrel::iProperty* property,
                                                int flag) = 0;
    // Revalidates or re-enables when needed; false for null.
    virtual bool IsParameterValid(const kestrel::iParameter* parameter) = 0;
    virtual bool IsParameterEnabled(const kestrel::iParameter* parameter) = 0;
    // The component's reinitialize-for-each-data setting, and whether it exists at all.
    virtual bool GetReinitializeForEachData(const kestrel::iPropertyCollection* collection, bool& usesRunToCompletion,
                                            bool& forEachCategory, bool& settingExists) = 0;
    virtual void SetReinitializeForEachData(kestrel::iPropertyCollection* collection, bool value, iGridNode* node) = 0;
};

// The plain forms: the value's text, the parameter's last validity and enabled state, and no
// reinitialize-for-each-data setting (reading finds none, writing changes nothing).
class DefaultGridParameterServices : public iGridParameterServices {
public:
    kestrel::WideString GetDisplayValue(CQNServerConnection* connection, const kestrel::iProperty* property,
                                        int flag) override;
    bool IsParameterValid(const kestrel::iParameter* parameter) override;
    bool IsParameterEnabled(const kestrel::iParameter* parameter) override;
    bool GetReinitializeForEachData(const kestrel::iPropertyCollection* collection, bool& usesRunToCompletion,
                                    bool& forEachCategory, bool& settingExists) override;
    void SetReinitializeForEachData(kestrel::iPropertyCollection* collection, bool value, iGridNode* node) override;
};

// The installed services (the defaults when none is); the installer keeps its object alive and
// installs null before it goes. UI thread only.
iGridParameterServices& GridParameterServices();
void InstallGridParameterServices(iGridParameterServices* services);
