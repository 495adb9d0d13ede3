// The transport of every SOAP context of the service wrappers: the HTTP client road (proxy and
// cookie store), the SOAP library's own sockets with TLS, and the refusal of in-process calls.
#pragma once

#include <cstddef>
#include <string>

class CHttp;
struct soap;

namespace Farwire2 {

// A new context prepared for the message layer, with its road: in-process when inProcess is set
// (every call is refused), the HTTP client when one is given, otherwise the library's sockets. The
// connect, receive and send time-outs come from the settings store once per process.
// Throws "soap_malloc failed" when the context cannot be made.
soap* newTransportContext(bool inProcess, const char* dllName, bool keepAlive, bool compress, CHttp* http);
// Ends the context's calls and frees it; null is left alone.
void deleteTransportContext(soap* context);

// The process-wide time-outs in seconds, as the contexts get them.
int connectTimeoutSeconds();
int receiveTimeoutSeconds();
// Forgets the time-outs read, so that the next context reads them again (tests only).
void resetTransportTimeouts();
// Forgets the TLS client context of the process, so that the next TLS connection sets one up again
// and reads the default trust paths anew (tests only: a process reads them once).
void forgetTlsClient();

// A message as the traces show it: the texts of passwords, session ids and byte blocks are "***",
// and the Cookie and session header lines are left out.
// openSecret carries, from one piece of a message to the next, the element whose text is being
// hidden (empty when none).
void maskTraceText(const char* bytes, std::size_t length, std::string& openSecret, std::string& out);

}  // namespace Farwire2
