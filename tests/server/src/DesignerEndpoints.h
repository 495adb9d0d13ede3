// The stand-in's HTTP endpoints of the designer: the session extension, admin mode, the status page
// and the scheduler's tasks; and the answer of GetValidSessionID2 to an admin-mode request.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "StandIn/HttpMessage.h"
#include "StandIn/Scenario.h"

namespace standin {

// The answer of the endpoint the request is for; nothing when it is for none of them.
std::optional<HttpAnswer> answerDesignerEndpoint(const HttpRequest& request, Scenario& scenario, std::mutex& stateLock);

// GetValidSessionID2 with the request list "SetActiveAdmin" or "UnsetActiveAdmin": sets the user's
// admin mode and adds "AdminMode" to the answer, as the scenario scripts it. The state is locked.
void answerAdminModeRequest(const std::vector<std::string>& requests, User& user, const DesignerState& designer,
                            Pairs& answer);

}  // namespace standin
