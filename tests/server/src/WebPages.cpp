// The server's web pages that the stand-in serves by path: job, checkpoint and cache pages, and the
// status and configuration pages that differ only by their query.
#include "WebPages.h"

namespace standin {

std::optional<HttpAnswer> answerWebPage(const HttpRequest& request, const Scenario& scenario, int* delayMs) {
    if (request.method != "GET") {
        return std::nullopt;
    }
    auto page = scenario.webPages.end();
    if (!request.query.empty()) {
        page = scenario.webPages.find(request.path + "?" + request.query);
    }
    if (page == scenario.webPages.end()) {
        page = scenario.webPages.find(request.path);
    }
    if (page == scenario.webPages.end()) {
        return std::nullopt;
    }
    if (delayMs != nullptr) {
        *delayMs = page->second.delayMs;
    }
    return HttpAnswer{page->second.status, page->second.body, page->second.contentType, page->second.headers};
}

}  // namespace standin
