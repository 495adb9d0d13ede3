// The transport of every SOAP context of the service wrappers: the HTTP client road (proxy and
// cookie store), the SOAP library's own sockets with TLS, and the refusal of in-process calls.
#pragma once

#include <cstddef>
#include <string>

class CHttp;
struct soap;

namespace Farwire2 {

class CallStop;

// A new context prepared for the message layer, with its road: in-process when inProcess is set
// (every call is refused), the HTTP client when one is given, otherwise the library's sockets. The
// connect, receive and send time-outs come from the settings store once per process. The stop, when
// given, learns the sockets the context opens and closes, and a stopped call opens none.
// Throws "soap_malloc failed" when the context cannot be made.
soap* newTransportContext(bool inProcess, const char* dllName, bool keepAlive, bool compress, CHttp* http,
                          CallStop* stop = nullptr);
// Ends the context's calls and frees it; null is left alone.
void deleteTransportContext(soap* context);

// The process-wide time-outs in seconds, as the contexts get them.
int connectTimeoutSeconds();
int receiveTimeoutSeconds();
// Forgets the time-outs read, so that the next context reads them again (tests only).
void resetTransportTimeouts();
// Whether the context's failure would only fail again if the call were sent again: TLS that
// failed (an untrusted certificate, one for another host, a server that does not speak TLS), a
// TLS handshake or a reply that did not come within its time-out, a host name that does not resolve, a call
// that was stopped.
bool failureIsFinal(const soap* context);
// The start of the detail line of a call that timed out.
inline constexpr const char* kTimedOutNarrowText = "No reply from the server within";
inline constexpr const char16_t* kTimedOutText = u"No reply from the server within";
// The start of the detail line of a call whose TLS handshake timed out.
inline constexpr const char* kHandshakeTimedOutNarrowText = "The server did not complete the TLS handshake within";
// The detail line of a call that was stopped.
inline constexpr const char* kStoppedNarrowText = "The call was stopped before the server answered";
// Names, in the context's fault, a cause of failure that the library leaves unnamed (a time-out, a
// stop, a reply that could not be read).
void nameTransportFailure(soap* context);
// What was wrong with a reply that could not be read as the call's answer: bytes that are no HTTP
// reply, a reply cut short (or a body that is no XML), well-formed XML of another shape than the
// answer, an HTTP status that is no success and carries no SOAP fault; none for a failure of
// another kind (the server's own fault among them).
enum class ReplyFault { none, notHttp, cutOff, unexpected, httpStatus };
ReplyFault replyFaultOf(const soap* context);
// Shortens the context's receive and send time-outs to at most the given seconds.
void limitReceiveTimeout(soap* context, int seconds);

// Forgets the TLS client context of the process, so that the next TLS connection sets one up again
// and reads the default trust paths anew (tests only: a process reads them once).
void forgetTlsClient();

// A message as the traces show it: the texts of passwords, session ids and byte blocks, and the
// values of the "Password" and "DataRecord" parameters (any letter case), are "***", and the Cookie
// and session header lines are left out.
// openSecret carries, from one piece of a message to the next, the element whose text is being
// hidden (empty when none).
void maskTraceText(const char* bytes, std::size_t length, std::string& openSecret, std::string& out);

}  // namespace Farwire2
