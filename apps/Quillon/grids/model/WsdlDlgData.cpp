// The newer SOAP connector's dialog values and the component's parameters.
#include "grids/model/WsdlDlgData.h"

#include <utility>

#include "grids/model/ParameterNaming.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace wsdldlg {

namespace {

// Moves the dialog's values and its two parameter groups between the dialog and the component.
// Reading fills the texts and then replaces the dialog's groups by the component's; writing back
// does the reverse for the groups, the action and the endpoint. Both directions touch what exists
// at the source and declare no text parameter themselves. The collections belong to the caller,
// and a component without a parameter side has no groups to exchange.
constexpr char16_t kRequestGroup[] = u"SOAP Request";
constexpr char16_t kSecurityGroup[] = u"WS-Security";

const char16_t* dataUnits(const Text& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Leaves text alone and answers false when the property is missing, so the caller's earlier value
// stays. A property that is there replaces it, and a null value becomes an empty text, never a
// null one.
bool readText(kestrel::iPropertyCollection& component, const char16_t* name, Text& text) {
    const kestrel::iProperty* property = component.find(name);
    if (property == nullptr) {
        return false;
    }
    text = Text(u"");
    property->getValue().getString(text);
    if (text.isNull()) {
        text = Text(u"");
    }
    return true;
}

// Null when the collection has no parameter side; both callers test for it.
kestrel::iParameterCollection* parametersOf(kestrel::iPropertyCollection& collection) {
    return static_cast<kestrel::iParameterCollection*>(collection.findAs(kestrel::iParameterCollection::Tag()));
}

kestrel::iPropertyCollection& collectionProperties(kestrel::iParameterCollection& collection) {
    return *static_cast<kestrel::iPropertyCollection*>(collection.getAs(kestrel::iPropertyCollection::Tag()));
}

}  // namespace

void GetDlgDataFromComponentParameters(kestrel::iPropertyCollection* component, DlgData& data,
                                       kestrel::iParameterCollection& request,
                                       kestrel::iParameterCollection& security, bool readAll, bool overwriteEndpoint) {
    if (component == nullptr) {
        data.loadedWsdl = data.endpoint = data.action = data.methodNamespace = data.port = data.method = Text(u"");
        collectionProperties(request).removeAll();
        return;
    }
    // The flag turns the direction for the WSDL: with it the stored value fills the dialog,
    // without it the dialog's loaded WSDL goes into the component.
    if (readAll) {
        readText(*component, VLT_Soap_WSDL, data.loadedWsdl);
    } else if (kestrel::iProperty* wsdl = component->find(VLT_Soap_WSDL)) {
        wsdl->setValue(dataUnits(data.loadedWsdl));
    }
    // An endpoint already typed stays unless overwriting is asked for; an empty one is filled in
    // either case.
    if (overwriteEndpoint || data.endpoint.isEmpty()) {
        readText(*component, VLT_Soap_Endpoint, data.endpoint);
    }
    readText(*component, VLT_Soap_Action, data.action);
    readText(*component, VLT_Soap_MethodNamespace, data.methodNamespace);
    // Without readAll the port and method chosen in the dialog stay, while the action and
    // namespace above are taken afresh from the component.
    if (readAll) {
        readText(*component, VLT_Soap_Port, data.port);
        readText(*component, VLT_Soap_MethodName, data.method);
    }
    kestrel::iParameterCollection* source = parametersOf(*component);
    for (auto [group, target] : {std::pair{kRequestGroup, &request}, std::pair{kSecurityGroup, &security}}) {
        // A group the component lacks leaves the dialog's own group as it is.
        if (source != nullptr && component->find(group) != nullptr) {
            ParameterUtil::ReplaceParameter(group, source, target, true, true);
        }
    }
}

void WriteBackToComponent(kestrel::iPropertyCollection& component, const DlgData& data,
                          kestrel::iParameterCollection& request, kestrel::iParameterCollection& security) {
    kestrel::iParameterCollection* target = parametersOf(component);
    // Returns before anything is written, so the action and endpoint are not changed without their
    // groups.
    if (target == nullptr) {
        return;
    }
    // A dialog collection without the group leaves the component's group in place instead of
    // removing it.
    if (collectionProperties(request).find(kRequestGroup) != nullptr) {
        ParameterUtil::ReplaceParameter(kRequestGroup, &request, target, false, false);
    }
    if (kestrel::iProperty* action = component.find(VLT_Soap_Action)) {
        action->setValue(dataUnits(data.action));
    }
    if (kestrel::iProperty* endpoint = component.find(VLT_Soap_Endpoint)) {
        endpoint->setValue(dataUnits(data.endpoint));
    }
    if (collectionProperties(security).find(kSecurityGroup) != nullptr) {
        ParameterUtil::ReplaceParameter(kSecurityGroup, &security, target, false, false);
    }
}

bool OkAllowed(const DlgData& data) {
    // The first test matters when both texts are empty: they would compare equal although nothing
    // has been loaded.
    return !data.loadedWsdl.isEmpty() && kestrel::compareNoCase(dataUnits(data.loadedWsdl), dataUnits(data.wsdlField)) == 0;
}

bool IsOlderConnector(const Text& componentName) { return componentName == Text(kOlderConnector); }

}  // namespace wsdldlg
