// The newer SOAP connector's set-up values as the dialog holds them, read from and written back to
// the component's parameters, with the request and WS-Security groups in collections of their own.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iParameterCollection;
struct iPropertyCollection;
}  // namespace kestrel

namespace wsdldlg {

using Text = kestrel::WideString;

// The component name of the older SOAP connector, which the dialog upgrades after a question.
inline constexpr char16_t kOlderConnector[] = u"{D54D0AFA-9C1A-43fd-8F40-83F79040F190}";
inline constexpr char16_t kUpgradeQuestion[] =
    u"You are upgrading from the old version of SOAP Connector. Once you save it, you cannot restore to the "
    u"original version. Would you like to save it now?";

struct DlgData {
    Text wsdlField;   // what the WSDL field holds, trimmed
    Text loadedWsdl;  // the source of the last successful load, or the stored "WSDL"
    Text port;
    Text method;
    Text methodNamespace;
    Text endpoint;
    Text action;
};

// From the component's parameters (each when there): with readAll the stored WSDL, port and method
// are taken, without it the loaded WSDL is written into the component's "WSDL". The endpoint is
// taken when overwriteEndpoint is set or none is typed. The component's "SOAP Request" and
// "WS-Security" groups take the places of the dialog's, keeping the values of parameters of the same
// names. Without a component the texts and the request collection are emptied.
void GetDlgDataFromComponentParameters(kestrel::iPropertyCollection* component, DlgData& data,
                                       kestrel::iParameterCollection& request,
                                       kestrel::iParameterCollection& security, bool readAll, bool overwriteEndpoint);

// After OK: the dialog's "SOAP Request" and "WS-Security" groups replace the component's, and its
// "SOAP Action" and "SOAP Endpoint" (when the component has them) take the dialog's texts.
void WriteBackToComponent(kestrel::iPropertyCollection& component, const DlgData& data,
                          kestrel::iParameterCollection& request, kestrel::iParameterCollection& security);

// OK only for a WSDL that has been loaded and still stands in the field (letter case aside).
bool OkAllowed(const DlgData& data);

// The component is the older connector, which OK upgrades only after the user agreed.
bool IsOlderConnector(const Text& componentName);

}  // namespace wsdldlg
