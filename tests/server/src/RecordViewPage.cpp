// The stand-in's record view page.
#include "RecordViewPage.h"

#include "XmlText.h"

namespace standin {

std::optional<HttpAnswer> answerRecordView(const HttpRequest& request) {
    if (request.method != "GET" || request.path != "/checkpt/recview.htm") {
        return std::nullopt;
    }
    // The page functions the designer calls on a loaded page write into the same elements.
    std::string page =
        "<html><head><title>Last Data Record</title><script>"
        "function win_showMessage(kind, text) { var m = document.getElementById('message');"
        " m.className = kind; m.textContent = decodeURIComponent(text); }"
        "function win_setTitle(title) { document.title = decodeURIComponent(title); }"
        "function win_reloadData(query) { document.getElementById('reloaded').textContent = decodeURIComponent(query); }"
        "function win_restoreDisplay(attributes, text, extra) { document.getElementById('restored').textContent ="
        " attributes + '|' + text + (extra === undefined ? '' : '|' + decodeURIComponent(extra)); }"
        // A loaded page tells the designer so: a watch window then asks for its node's data again.
        "window.addEventListener('load', function () {"
        " if (window.qnExternal) { qnExternal.DoLink('FormLoaded'); } });"
        "</script></head><body>";
    // "?&message=<kind>;<text>": one of the designer's state messages instead of data.
    const std::string message = request.queryValue("message");
    const std::size_t split = message.find(';');
    const std::string kind = split == std::string::npos ? std::string() : message.substr(0, split);
    const std::string text = split == std::string::npos ? message : message.substr(split + 1);
    page += "<p id=\"message\" class=\"" + xmlEscaped(kind) + "\">" + xmlEscaped(text) + "</p><table>";
    for (const char* name : {"user", "jobid", "cacheid", "runtimeid", "compattr", "displayattr"}) {
        page += "<tr><th>" + std::string(name) + "</th><td id=\"" + name + "\">" + xmlEscaped(request.queryValue(name)) +
                "</td></tr>";
    }
    page += "</table><p id=\"reloaded\"></p><p id=\"restored\"></p></body></html>";
    return HttpAnswer{200, page, "text/html"};
}

}  // namespace standin
