#include "HttpEndpoints.h"

#include <stdexcept>

#include "AddressEndpoints.h"
#include "PackagePages.h"
#include "ReauthEndpoint.h"
#include "RecordViewPage.h"
#include "XmlText.h"

namespace standin {

namespace {

const char* const kSessionHeader = "X-Kestrel-Session";

const User* userOfSession(const Scenario& scenario, const std::string& session) {
    for (const User& user : scenario.users) {
        if (!session.empty() && user.session == session) {
            return &user;
        }
    }
    return nullptr;
}

HttpAnswer refused() { return HttpAnswer{401, "<html><body>Unauthorized</body></html>", "text/html"}; }

// The session of the caller as a property list: the session named in the session header, or else
// the first user's, as a server that knows its client by the integrated log-on answers.
HttpAnswer currentSession(const HttpRequest& request, const Scenario& scenario) {
    const std::string named = request.header(kSessionHeader);
    const User* user = named.empty() ? (scenario.users.empty() ? nullptr : &scenario.users.front())
                                     : userOfSession(scenario, named);
    if (user == nullptr) {
        return refused();
    }
    std::string list = "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>";
    for (const auto& [name, value] : user->properties) {
        list += "<vlt:propval name=\"" + xmlEscaped(name) + "\">" + xmlEscaped(value) + "</vlt:propval>";
    }
    const auto lists = scenario.sessionLists.find(user->name);
    for (const auto& [name, texts] : lists != scenario.sessionLists.end() ? lists->second : Pairs()) {
        list += "<vlt:mpropval name=\"" + xmlEscaped(name) + "\">";
        for (const std::string& text : texts) {
            list += "<vlt:value>" + xmlEscaped(text) + "</vlt:value>";
        }
        list += "</vlt:mpropval>";
    }
    list += "</vlt:proplist></vlt:data>";
    return HttpAnswer{200, list};
}

HttpAnswer download(const HttpRequest& request, const Scenario& scenario) {
    if (userOfSession(scenario, request.queryValue("SID")) == nullptr) {
        return refused();
    }
    const auto file = scenario.files.find(request.queryValue("filename"));
    if (file == scenario.files.end()) {
        return HttpAnswer{404, "<html><body>No such file</body></html>", "text/html"};
    }
    return HttpAnswer{200, file->second, "application/octet-stream"};
}

// A text field of the form, without the line end the form puts after it.
std::string field(const FormPart& part) {
    const std::size_t size = part.data.size();
    return size >= 2 && part.data.compare(size - 2, 2, "\r\n") == 0 ? part.data.substr(0, size - 2) : part.data;
}

HttpAnswer upload(const HttpRequest& request, Scenario& scenario) {
    std::vector<FormPart> parts;
    try {
        parts = parseMultipart(request);
    } catch (const std::runtime_error&) {
        return HttpAnswer{400, "<html><body>Not a form</body></html>", "text/html"};
    }
    std::string name;
    std::string session;
    std::string job;
    std::optional<std::string> content;
    for (const FormPart& part : parts) {
        if (part.name == "FileName") {
            name = field(part);
        } else if (part.name == "SID") {
            session = field(part);
        } else if (part.name == "jobid") {
            job = field(part);
        } else if (part.name == "file") {
            content = field(part);
            if (part.encoding == "deflate") {
                try {
                    content = inflate(*content);
                } catch (const std::runtime_error&) {
                    return HttpAnswer{400, "<html><body>Damaged file data</body></html>", "text/html"};
                }
            }
        }
    }
    // A client that uploads through its file context names the session in the session header
    // instead of the form.
    if (session.empty()) {
        session = request.header(kSessionHeader);
    }
    if (userOfSession(scenario, session) == nullptr) {
        return refused();
    }
    if (name.empty() || !content) {
        return HttpAnswer{400, "<html><body>No file</body></html>", "text/html"};
    }
    scenario.files[name] = *content;
    scenario.uploads.push_back({name, job, *content});
    return HttpAnswer{200, "ok", "text/plain"};
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::optional<HttpAnswer> answerEndpoint(const HttpRequest& request, Scenario& scenario, std::mutex& stateLock) {
    std::lock_guard<std::mutex> guard(stateLock);
    if (request.method == "GET" && endsWith(request.path, "/security/sessions/current")) {
        return currentSession(request, scenario);
    }
    if (std::optional<HttpAnswer> address = answerAddress(request, scenario)) {
        return address;
    }
    if (std::optional<HttpAnswer> cookies = answerReauth(request, scenario)) {
        return cookies;
    }
    if (request.method == "GET" && !request.queryValue("filename").empty()) {
        return download(request, scenario);
    }
    if (request.method == "POST" && request.header("Content-Type").rfind("multipart/form-data", 0) == 0) {
        return upload(request, scenario);
    }
    if (std::optional<HttpAnswer> page = answerPackagePage(request, scenario)) {
        return page;
    }
    if (std::optional<HttpAnswer> page = answerRecordView(request)) {
        return page;
    }
    return std::nullopt;
}

}  // namespace standin
