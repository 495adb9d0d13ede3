// The server's web pages that the stand-in serves by path: job, checkpoint and cache pages.
#pragma once

#include <optional>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"

namespace standin {

// A GET of one of the scenario's web pages: its status, type, headers and body. A page named with
// its query ("/veltrane/serverstatus?format=text&availability_gui=1") is met only by that query, as
// written; one named by its path alone by any query. Nothing for any other request. The caller holds
// the state's lock.
// delayMs, when given, gets how long the page is to be held back.
std::optional<HttpAnswer> answerWebPage(const HttpRequest& request, const Scenario& scenario, int* delayMs = nullptr);

}  // namespace standin
