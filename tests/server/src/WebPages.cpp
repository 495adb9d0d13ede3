// The server's web pages that the stand-in serves by path: job, checkpoint and cache pages.
#include "WebPages.h"

namespace standin {

std::optional<HttpAnswer> answerWebPage(const HttpRequest& request, const Scenario& scenario) {
    if (request.method != "GET") {
        return std::nullopt;
    }
    const auto page = scenario.webPages.find(request.path);
    if (page == scenario.webPages.end()) {
        return std::nullopt;
    }
    return HttpAnswer{page->second.status, page->second.body, page->second.contentType, page->second.headers};
}

}  // namespace standin
