// Reads one HTTP request from a channel, every wait bounded by the read time limit and every
// part by its size cap.
#pragma once

#include <optional>

#include "Channel.h"
#include "StandIn/HttpMessage.h"
#include "StandIn/StandIn.h"

namespace standin {

// The request, or nothing when the connection ended, stalled or sent more than the caps allow.
// raw receives the bytes of the request as they came (header and body), for the SOAP dispatcher.
std::optional<HttpRequest> readRequest(Channel& channel, const Limits& limits, bool keepBody, std::string& raw);

}  // namespace standin
