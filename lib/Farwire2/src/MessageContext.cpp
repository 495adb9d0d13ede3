#include "Farwire2/MessageContext.h"

#include "soapH.h"

namespace Farwire2 {

void prepareMessageContext(soap* context, const MessageLimits& limits) {
    // UTF-8 texts pass through unchanged; the wrappers convert them to and from UTF-16.
    soap_set_mode(context, SOAP_C_UTFSTRING);
    context->maxlevel = limits.nesting;
    context->maxoccurs = limits.items;
    context->recv_maxlength = limits.bytes;
}

}  // namespace Farwire2
