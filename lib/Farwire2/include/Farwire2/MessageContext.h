#pragma once
// The settings that every SOAP context of the message layer gets: UTF-8 texts and the limits that
// keep a hostile or broken reply from exhausting the client while it is read.
#include <cstddef>
#include <cstdint>

struct soap;

namespace Farwire2 {

// The URI that the prefix "vlt" stands for in every message.
extern const char* const ServiceNamespace;

// Bounds on what one reply may make the reader do. The defaults leave room for the largest replies
// the services send (job results with many pairs, whole files as bytes).
struct MessageLimits {
    unsigned int nesting = 100;            // element depth
    std::size_t items = 250000;            // items of one array
    std::uint64_t bytes = 256u << 20;      // size of one message as received
};

// Prepares an initialised context (soap_init, soap_new or the C++ constructor) for the message
// layer: texts pass as UTF-8 byte strings, and the read limits are set.
void prepareMessageContext(soap* context, const MessageLimits& limits = MessageLimits());

}  // namespace Farwire2
