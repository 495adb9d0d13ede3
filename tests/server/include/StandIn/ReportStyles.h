// The report-formatting fixture of the stand-in's database: a stylesheet protocol with the styles
// "Defaults" (Courier), "Corporate" (two formats) and "Banner" (Width 80 Percent), the format
// types offered, the server's position rules (Width and Height only for an element's "Chart Position") and its page that
// explains an element's layout.
#pragma once

#include <string>
#include <vector>

#include "StandIn/Scenario.h"

namespace standin {

// Fills a Scenario with what report formatting needs: one stylesheet protocol, four property lists
// and one web page. addReportStyles is the entry point; it stores the document that
// reportStylesheetXml assembles from reportStyleArgument's pieces, and wraps each option or rule
// list with reportPropertyList. The XML is joined as plain text without escaping, so names, values
// and bodies must already be valid XML content.
constexpr const char* kReportStylesheetPath = "Stylesheets/Report";
constexpr const char* kPositionPagePath = "/reporting/html/positionDialog.html";

inline std::string reportStyleArgument(const std::string& name, const std::vector<std::string>& values) {
    // Only a list of exactly one value is marked as single: {"Defaults"} gives multi="false",
    // while the four values of "Style 1 Format" give "true". An empty text still counts as one
    // value.
    std::string xml = "<vlt:arg name=\"" + name + "\" type=\"StringType\" required=\"false\" multi=\"" +
                      (values.size() == 1 ? "false" : "true") + "\">";
    for (const std::string& value : values) {
        xml += "<vlt:value>" + value + "</vlt:value>";
    }
    return xml + "</vlt:arg>";
}

inline std::string reportStylesheetXml() {
    // A style's number ties its name to its "Format" or "Position" argument. After the leading
    // number the values go in threes, the last one empty where there is no unit: "Style 2 Format"
    // has 7 values, 1 + 2 x 3, for Font Color and Bold.
    const std::string styles =
        reportStyleArgument("Style Group", {""}) + reportStyleArgument("Style 1", {"Defaults"}) +
        reportStyleArgument("Style 1 Format", {"700", "Font", "Courier", ""}) +
        reportStyleArgument("Style 2", {"Corporate"}) +
        reportStyleArgument("Style 2 Format", {"700", "Font Color", "Navy", "", "Bold", "True", ""}) +
        reportStyleArgument("Style 3", {"Banner"}) +
        reportStyleArgument("Style 3 Position", {"600", "Width", "80", "Percent"});
    // This fragment uses the vlt prefix without declaring it, so it is well formed only inside the
    // document below, whose root declares it.
    const std::string member =
        "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Styles\" version=\"2\">" + styles +
        "<vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" visibility=\"nevershow\" "
        "multi=\"false\"><vlt:value>0</vlt:value></vlt:arg></vlt:component>"
        "<vlt:proplist><vlt:propval name=\"ComponentPoint\">100 -100</vlt:propval></vlt:proplist></vlt:data>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\" format=\"8.0.0\">"
           "<vlt:dbitem><vlt:component name=\"Report\" version=\"2\"/>"
           "<vlt:proplist><vlt:propval name=\"ComponentIcon\">ProtocolNode</vlt:propval></vlt:proplist>"
           "<vlt:protocol>" + member + "<vlt:version iVal=\"1\"/></vlt:protocol></vlt:dbitem></vlt:data>";
}

inline std::string reportPropertyList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
           "<vlt:proplist>" + body + "</vlt:proplist></vlt:data>";
}

// The stylesheet at kReportStylesheetPath, the format types every element offers, the position
// rules and the layout page.
inline void addReportStyles(Scenario& s) {
    // Creates the entry or changes the one already there; other versions it holds are kept.
    Component& sheet = s.database.components[kReportStylesheetPath];
    sheet.guid = "{5E000000-0000-0000-0000-000000000149}";
    sheet.protocol = true;
    // The key agrees with the iVal="1" that the document itself states.
    sheet.versions[1] = reportStylesheetXml();
    s.database.dataObjects["FormatOptions"] = reportPropertyList(
        "<vlt:mpropval name=\"Defaults\" type=\"StringType\"><vlt:value>Font</vlt:value><vlt:value>Font Color</vlt:value>"
        "<vlt:value>Bold</vlt:value></vlt:mpropval>");
    // A rule no element meets: every element is offered the defaults.
    s.database.dataObjects["FormatParameters"] = reportPropertyList(
        "<vlt:mpropval name=\"Never\" type=\"StringType\"><vlt:value>^$</vlt:value></vlt:mpropval>");
    // "Defaults" is empty here, and Width and Height stand in a list of their own, "Sized". The
    // rule in "PositionParameters" has to use that same name to refer to it.
    s.database.dataObjects["PositionOptions"] = reportPropertyList(
        "<vlt:mpropval name=\"Defaults\" type=\"StringType\"></vlt:mpropval>"
        "<vlt:mpropval name=\"Sized\" type=\"StringType\"><vlt:value>Width</vlt:value><vlt:value>Height</vlt:value>"
        "</vlt:mpropval>");
    s.database.dataObjects["PositionParameters"] = reportPropertyList(
        "<vlt:mpropval name=\"Sized\" type=\"StringType\"><vlt:value>!Chart Position$</vlt:value></vlt:mpropval>");
    // The values follow WebPage's member order: status, content type, body, headers. The delay is
    // left at its default of 0.
    s.webPages[kPositionPagePath] = {200, "text/html; charset=utf-8",
                                     "<html><body><p>Width, height, margins and paddings of a report element.</p>"
                                     "</body></html>",
                                     {}};
}

}  // namespace standin
