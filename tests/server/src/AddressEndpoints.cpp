// Files the stand-in serves at addresses of their own, and the downloads made of them.
#include "AddressEndpoints.h"

namespace standin {

std::optional<HttpAnswer> answerAddress(const HttpRequest& request, Scenario& scenario) {
    if (request.method != "GET") {
        return std::nullopt;
    }
    const auto file = scenario.addresses.find(request.path);
    if (file == scenario.addresses.end()) {
        return std::nullopt;
    }
    scenario.fetches.push_back({request.path, request.header("X-Kestrel-Session")});
    return HttpAnswer{200, file->second, "application/octet-stream"};
}

}  // namespace standin
