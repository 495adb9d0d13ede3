// The stand-in's package check pages: the version of an installed package, by the newer and the
// older page.
#pragma once

#include <optional>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"

namespace standin {

// The answer of a package check page; nothing when the request is for neither page. The caller
// holds the state lock.
std::optional<HttpAnswer> answerPackagePage(const HttpRequest& request, const Scenario& scenario);

}  // namespace standin
