// The stand-in's record view page.
#include "RecordViewPage.h"

#include "XmlText.h"

namespace standin {

std::optional<HttpAnswer> answerRecordView(const HttpRequest& request) {
    if (request.method != "GET" || request.path != "/checkpt/recview.htm") {
        return std::nullopt;
    }
    std::string page = "<html><head><title>Last Data Record</title></head><body><table>";
    for (const char* name : {"user", "jobid", "cacheid", "compattr", "displayattr"}) {
        page += "<tr><th>" + std::string(name) + "</th><td id=\"" + name + "\">" + xmlEscaped(request.queryValue(name)) +
                "</td></tr>";
    }
    page += "</table></body></html>";
    return HttpAnswer{200, page, "text/html"};
}

}  // namespace standin
