// The failures of the server's services: a SOAP fault or transport error that was not retried away,
// a session the server no longer accepts, and a server marked as not answering.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/Exception.h"

struct soap;

// Everything is in the entries of the exception; each kind throws on as itself (rethrow), so a
// handler that caught it as kestrel::Exception keeps its kind.
class SoapException : public kestrel::Exception {
public:
    // From the context: without a fault "SOAP Error code: %d"; with one, each line of the fault's
    // detail, "SOAP Faultcode: %hs. Error code: %d" and "SOAP Faultstring: %hs" when there is one.
    // Then the text, when given. Without a context only the text.
    SoapException(const char16_t* text, const soap* context);
    SoapException(const SoapException&) = default;
    SoapException& operator=(const SoapException&) = default;
    ~SoapException() override = default;
    [[noreturn]] void rethrow() const override;
};

class SoapInvalidSessionException : public kestrel::Exception {
public:
    // "Invalid session.  Session most likely timed out.", then the text when given.
    explicit SoapInvalidSessionException(const char16_t* text = nullptr);
    SoapInvalidSessionException(const SoapInvalidSessionException&) = default;
    SoapInvalidSessionException& operator=(const SoapInvalidSessionException&) = default;
    ~SoapInvalidSessionException() override = default;
    [[noreturn]] void rethrow() const override;
};

class SoapServerNotConnectedException : public kestrel::Exception {
public:
    // "The server, <name>, is not responding.  ..."; the name is host, colon and port.
    explicit SoapServerNotConnectedException(const char16_t* serverName);
    SoapServerNotConnectedException(const SoapServerNotConnectedException&) = default;
    SoapServerNotConnectedException& operator=(const SoapServerNotConnectedException&) = default;
    ~SoapServerNotConnectedException() override = default;
    [[noreturn]] void rethrow() const override;
};

namespace Farwire2 {

// The lines of the fault detail carried by the context: the raw detail text with its XML entities
// decoded, as UTF-16, split at "\n". Empty without a fault, a detail or its text.
void faultDetailLines(const soap* context, kestrel::Array<kestrel::WideString>& lines);

// The entries of a SoapException that record the SOAP library's view of a failure rather than the
// server's words: "SOAP Faultcode: ...", "SOAP Faultstring: ...", "SOAP Error code: ..." and the
// stub's failure text ("soap_call_vlt__<Operation>() failed"). A null text is none.
extern const char16_t* const kFaultStringPrefix;  // "SOAP Faultstring: "
bool isFaultRecordMessage(const char16_t* text);

}  // namespace Farwire2
