// The cookie refresh page of the stand-in.
#include "ReauthEndpoint.h"

#include <string>

namespace standin {

namespace {

bool knownSession(const Scenario& scenario, const std::string& session) {
    for (const User& user : scenario.users) {
        if (!session.empty() && user.session == session) {
            return true;
        }
    }
    return false;
}

std::string withSession(std::string cookie, const std::string& session) {
    const std::string marker = "{session}";
    for (std::size_t at = cookie.find(marker); at != std::string::npos; at = cookie.find(marker, at + session.size())) {
        cookie.replace(at, marker.size(), session);
    }
    return cookie;
}

}  // namespace

std::optional<HttpAnswer> answerReauth(const HttpRequest& request, const Scenario& scenario) {
    if (request.method != "GET" || request.path != "/veltrane/recookie") {
        return std::nullopt;
    }
    const std::string session = request.queryValue("$session");
    if (!knownSession(scenario, session)) {
        return HttpAnswer{401, "<html><body>Unauthorized</body></html>", "text/html"};
    }
    HttpAnswer answer{302, "", "text/html"};
    answer.headers.emplace_back("Location", request.queryValue("redir"));
    for (const std::string& cookie : scenario.designer.reauthCookies) {
        answer.headers.emplace_back("Set-Cookie", withSession(cookie, session));
    }
    return answer;
}

}  // namespace standin
