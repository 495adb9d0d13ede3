// The stand-in's HTTP endpoints of the designer: the session extension, admin mode, the status page
// and the scheduler's tasks.
#include "DesignerEndpoints.h"

#include <algorithm>
#include <stdexcept>

#include "XmlText.h"

namespace standin {

namespace {

const char* const kDesignerSessionHeader = "X-Kestrel-Session";

bool pathEndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}


User* designerUserOfSession(Scenario& scenario, const std::string& session) {
    for (User& user : scenario.users) {
        if (!session.empty() && user.session == session) {
            return &user;
        }
    }
    return nullptr;
}

HttpAnswer unauthorized() { return HttpAnswer{401, "<html><body>Unauthorized</body></html>", "text/html"}; }

// The session's key after the extension: the next scripted key, which the session takes, or its own.
HttpAnswer extendSession(const HttpRequest& request, Scenario& scenario) {
    DesignerState& designer = scenario.designer;
    ++designer.extensions;
    if (designer.invalidBearerToken) {
        return HttpAnswer{401, "Invalid Bearer token", "text/plain"};
    }
    User* user = designerUserOfSession(scenario, request.header(kDesignerSessionHeader));
    if (user == nullptr) {
        return unauthorized();
    }
    if (!designer.extensionKeys.empty()) {
        const std::size_t index = std::min(designer.extensions, designer.extensionKeys.size()) - 1;
        user->session = designer.extensionKeys[index];
    }
    return HttpAnswer{200, "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"key\">" +
                               xmlEscaped(user->session) + "</vlt:propval></vlt:proplist></vlt:data>"};
}

// A text field of the form, without the line end the form puts after it.
std::string formField(const FormPart& part) {
    const std::size_t size = part.data.size();
    return size >= 2 && part.data.compare(size - 2, 2, "\r\n") == 0 ? part.data.substr(0, size - 2) : part.data;
}

std::vector<std::pair<std::string, std::string>> formFields(const HttpRequest& request) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const FormPart& part : parseMultipart(request)) {
        fields.emplace_back(part.name, formField(part));
    }
    return fields;
}

HttpAnswer setAdminMode(const HttpRequest& request, Scenario& scenario) {
    User* user = designerUserOfSession(scenario, request.header(kDesignerSessionHeader));
    if (user == nullptr) {
        return unauthorized();
    }
    if (scenario.designer.adminModeStatus != 200) {
        return HttpAnswer{scenario.designer.adminModeStatus, "<html><body>Refused</body></html>", "text/html"};
    }
    std::vector<std::pair<std::string, std::string>> fields;
    try {
        fields = formFields(request);
    } catch (const std::runtime_error&) {
        return HttpAnswer{400, "<html><body>Not a form</body></html>", "text/html"};
    }
    for (const auto& [name, value] : fields) {
        if (name == "isActiveAdmin") {
            user->activeAdmin = value == "true";
            return HttpAnswer{200, "", "text/plain"};
        }
    }
    return HttpAnswer{400, "<html><body>No isActiveAdmin</body></html>", "text/html"};
}

HttpAnswer statusPage(const Scenario& scenario) {
    std::string page;
    for (const std::string& line : scenario.designer.statusLines) {
        page += line + "\n";
    }
    return HttpAnswer{200, page, "text/plain"};
}

// A task written again under a name the user's list holds takes that item's place, as the
// scheduler keeps one task per name; a task of a new name joins the list.
void replaceListedTask(DesignerState& designer, const std::string& user,
                       const std::vector<std::pair<std::string, std::string>>& fields) {
    const auto field = [&fields](const std::string& name) {
        for (const auto& [key, value] : fields) {
            if (key == name) {
                return value;
            }
        }
        return std::string();
    };
    const auto listed = designer.schedulerTasks.find(user);
    if (listed == designer.schedulerTasks.end()) {
        return;
    }
    const std::string tag = "<qn:TaskName>" + xmlEscaped(field("$name")) + "</qn:TaskName>";
    std::string written = tag + "<qn:TaskSpec>" + xmlEscaped(field("$protocol")) + "</qn:TaskSpec><qn:TriggerType>" +
                          xmlEscaped(field("$triggertype")) + "</qn:TriggerType><qn:TriggerSpec>" +
                          xmlEscaped(field("$triggerspec")) +
                          "</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType><qn:Disabled>" +
                          xmlEscaped(field("$disabled")) + "</qn:Disabled>";
    if (!field("$properties").empty()) {
        written += "<qn:Properties>" + xmlEscaped(field("$properties")) + "</qn:Properties>";
    }
    for (std::string& item : listed->second) {
        if (item.find(tag) != std::string::npos) {
            item = written;
            return;
        }
    }
    listed->second.push_back(written);
}

// The user's tasks, a task added to them, or one deleted.
HttpAnswer schedulerTasks(const HttpRequest& request, Scenario& scenario, const std::string& user) {
    if (designerUserOfSession(scenario, request.header(kDesignerSessionHeader)) == nullptr) {
        return unauthorized();
    }
    DesignerState& designer = scenario.designer;
    if (request.method == "POST") {
        try {
            designer.addedTasks.push_back(formFields(request));
        } catch (const std::runtime_error&) {
            return HttpAnswer{400, "<html><body>Not a form</body></html>", "text/html"};
        }
        replaceListedTask(designer, user, designer.addedTasks.back());
        return HttpAnswer{200, "", "text/plain"};
    }
    if (request.method == "DELETE") {
        const std::string name = request.queryValue("$name");
        designer.deletedTasks.push_back(name);
        const auto listed = designer.schedulerTasks.find(user);
        if (listed != designer.schedulerTasks.end()) {
            const std::string tag = "<qn:TaskName>" + name + "</qn:TaskName>";
            std::vector<std::string>& items = listed->second;
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [&tag](const std::string& item) { return item.find(tag) != std::string::npos; }),
                        items.end());
        }
        return HttpAnswer{200, "", "text/plain"};
    }
    const auto tasks = designer.schedulerTasks.find(user);
    if (tasks == designer.schedulerTasks.end()) {
        return HttpAnswer{404, "<html><body>No tasks</body></html>", "text/html"};
    }
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qn:tasks xmlns:qn=\"http://www.veltrane.com/xml/qn\">\n";
    for (const std::string& item : tasks->second) {
        list += " <qn:item>" + item + "</qn:item>\n";
    }
    return HttpAnswer{200, list + "</qn:tasks>\n"};
}

}  // namespace

std::optional<HttpAnswer> answerDesignerEndpoint(const HttpRequest& request, Scenario& scenario, std::mutex& stateLock) {
    std::lock_guard<std::mutex> guard(stateLock);
    if (request.method == "GET" && pathEndsWith(request.path, "/security/sessions/current/extend")) {
        return extendSession(request, scenario);
    }
    if (request.method == "POST" && pathEndsWith(request.path, "/platform/sessions/current")) {
        return setAdminMode(request, scenario);
    }
    if (request.method == "GET" &&
        (pathEndsWith(request.path, "/veltrane/serverstatus") || pathEndsWith(request.path, "/auth/serverstatus"))) {
        return statusPage(scenario);
    }
    const std::string scheduler = "/schedulercrud/";
    const std::size_t at = request.path.find(scheduler);
    if (at != std::string::npos && (request.method == "GET" || request.method == "POST" || request.method == "DELETE")) {
        return schedulerTasks(request, scenario, request.path.substr(at + scheduler.size()));
    }
    return std::nullopt;
}

void answerAdminModeRequest(const std::vector<std::string>& requests, User& user, const DesignerState& designer,
                            Pairs& answer) {
    const bool set = std::find(requests.begin(), requests.end(), "SetActiveAdmin") != requests.end();
    const bool unset = std::find(requests.begin(), requests.end(), "UnsetActiveAdmin") != requests.end();
    if (!set && !unset) {
        return;
    }
    user.activeAdmin = set;
    const std::string value = designer.adminModeAnswer ? *designer.adminModeAnswer : set ? "true" : "false";
    if (!value.empty()) {
        answer.push_back({"AdminMode", {value}});
    }
}

}  // namespace standin
