// The namespace table of the message layer. The runtime declares every row on the envelope, in this
// order, and accepts the SOAP 1.2 envelope and encoding namespaces on input through the patterns of
// the first two rows; the first row makes every request SOAP 1.1. The WS-Security, signature and
// canonicalization rows are declared and used by no operation.
#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace Farwire2 {

const char* const ServiceNamespace = "http://www.veltrane.com/soap";

}  // namespace Farwire2

// soap_init installs the table under this name.
SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", nullptr, nullptr},
    {"ds", "http://www.w3.org/2000/09/xmldsig#", nullptr, nullptr},
    {"c14n", "http://www.w3.org/2001/10/xml-exc-c14n#", nullptr, nullptr},
    {"vlt", Farwire2::ServiceNamespace, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};
