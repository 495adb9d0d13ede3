// The stand-in's own HTTP endpoints over the scenario's state: the login session, the CGI download,
// the CGI upload (noted with its run id), the package check pages and the files at addresses of
// their own.
#pragma once

#include <mutex>
#include <optional>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"

namespace standin {

// The answer of the endpoint the request is for; nothing when it is for none of them.
std::optional<HttpAnswer> answerEndpoint(const HttpRequest& request, Scenario& scenario, std::mutex& stateLock);

}  // namespace standin
