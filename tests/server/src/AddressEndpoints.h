// Files the stand-in serves at addresses of their own, as a job's run folder hands them out.
#pragma once

#include <optional>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"

namespace standin {

// A GET of one of the scenario's addresses: its content, the download noted with the session
// header it carried. Nothing for any other request. The caller holds the state's lock.
std::optional<HttpAnswer> answerAddress(const HttpRequest& request, Scenario& scenario);

}  // namespace standin
