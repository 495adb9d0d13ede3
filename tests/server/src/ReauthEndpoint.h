// The cookie refresh page: a session's cookies set again with a redirect, as a browser is handed them.
#pragma once

#include <optional>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"

namespace standin {

// A GET of "/veltrane/recookie": a redirect to "redir" with the scenario's session cookies for a
// known "$session", 401 for any other. Nothing for any other request. The caller holds the state's
// lock.
std::optional<HttpAnswer> answerReauth(const HttpRequest& request, const Scenario& scenario);

}  // namespace standin
