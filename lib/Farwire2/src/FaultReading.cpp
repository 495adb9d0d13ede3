#include "Farwire2/FaultReading.h"

#include <cstring>

#include "soapH.h"

namespace {

// The runtime has already turned the code's prefix into the one of our namespace table.
int codeOfFault(soap* context) {
    const char* code = context->fault == nullptr ? nullptr : *soap_faultcode(context);
    const char* const envelope = "SOAP-ENV:";
    if (code == nullptr || std::strncmp(code, envelope, std::strlen(envelope)) != 0) {
        return SOAP_FAULT;
    }
    const char* local = code + std::strlen(envelope);
    if (std::strcmp(local, "Server") == 0 || std::strcmp(local, "Receiver") == 0) {
        return SOAP_SVR_FAULT;
    }
    if (std::strcmp(local, "Client") == 0 || std::strcmp(local, "Sender") == 0) {
        return SOAP_CLI_FAULT;
    }
    if (std::strcmp(local, "MustUnderstand") == 0) {
        return SOAP_MUSTUNDERSTAND;
    }
    if (std::strcmp(local, "VersionMismatch") == 0) {
        return SOAP_VERSIONMISMATCH;
    }
    return SOAP_FAULT;
}

bool isFaultCode(int code) {
    return code == SOAP_FAULT || code == SOAP_SVR_FAULT || code == SOAP_CLI_FAULT || code == SOAP_MUSTUNDERSTAND ||
           code == SOAP_VERSIONMISMATCH;
}

}  // namespace

int farwire2_recv_fault(soap* context, int check) {
    const int kept = context->error;
    if (check == 0 && kept != SOAP_TAG_MISMATCH) {
        return soap_closesock(context);
    }
    int result = soap_recv_fault(context, check);
    if (isFaultCode(result)) {
        result = context->error = codeOfFault(context);
    } else if (check == 0 && result >= 200 && result < 300) {
        // No fault in the body: the HTTP status says nothing about it; the mismatch stands.
        result = context->error = kept;
    }
    return result;
}
