// ValidationReport: the Validation pane's report of validation results.
#include "frame/model/ValidationReport.h"

#include "connection/model/ValidationResults.h"
#include "kestrel/TextEscaping.h"

namespace validationreport {

// Turns validation results into a Report and writes the Report's tables as HTML. Build makes the
// decisions: the wording, the colours and which labels become links. SerializeInfoToTableText then
// writes one table and calls SerializeInfoItemToTableText for each message in it, looking only at
// what the Table and Message hold. Names, labels and message texts stay plain in the Report and
// are encoded only as they are written, so encoding them in Build as well would show entities to
// the reader.
const char16_t* const kNoResults = u"There are no validation results to display.";
const char16_t* const kCancelled = u"Action was cancelled by user";

namespace {

// Build fills the placeholder with noun and verb together, so that they agree: "The validated
// protocol is not open" for one, "protocols are" for several.
constexpr const char16_t* kNote =
    u"Note: The validated %ls not open. To save the validation results, please print them or copy them to another "
    u"document.";

// The same status can change colour with the action: 3 is red for a validate action and orange for
// another one. Status 1 is red either way, and a status not tested here comes out green.
Colour verdictColour(std::int32_t status, bool validate) {
    if (status == 1) {
        return Colour::Red;
    }
    if (status == 3) {
        return validate ? Colour::Red : Colour::Orange;
    }
    return Colour::Green;
}

// Label and link are chosen separately. With the name "Mixer" and the location "12" the label
// reads "Mixer" and the link carries "12"; with no name and the location "-1" the label reads "-1"
// and the link stays empty.
Message messageOf(const ValidationItem& item, bool linksAllowed) {
    Message message;
    switch (item.severity) {
        case 0:
            message.severity = u"Error";
            message.colour = Colour::Red;
            break;
        case 1:
            message.severity = u"Warning";
            message.colour = Colour::Orange;
            break;
        default:
            message.severity = u"Info";
            message.colour = Colour::Black;
            break;
    }
    message.label = item.componentName.isEmpty() ? item.location : item.componentName;
    if (linksAllowed && IsLinkable(item.location)) {
        message.link = item.location;
    }
    message.text = item.message;
    return message;
}

}  // namespace

bool IsLinkable(const kestrel::WideString& componentId) {
    return !componentId.isEmpty() && !(componentId == u"-1") && !componentId.equalsNoCase(u"protocol");
}

Report Build(const CValidationResults& results) {
    Report report;
    if (results.IsCancelled()) {
        report.action = kCancelled;
    } else {
        report.action = u"Action: ";
        report.action += results.GetActionName();
    }
    const std::uint32_t count = results.GetValidationCount();
    // A count of 0 takes the plural. The note is worded even when showNote then keeps it from
    // being shown.
    report.note.format(kNote, count == 1 ? u"protocol is" : u"protocols are");
    report.showNote = !results.IsFromOpenProtocol() && !results.IsCancelled();
    const bool validate = results.GetAction() == CValidationResults::ActionValidate;
    // Runs are listed for a cancelled action too; cancelling changes the action line and the note,
    // not the tables.
    for (std::uint32_t i = 0; i < count; ++i) {
        const ValidationRun& run = results.GetValidation(i);
        Table table;
        table.name = run.path;
        for (std::uint32_t j = 0; j < run.GetItemCount(); ++j) {
            // The links depend on the same question as the note, so a report that shows the note
            // has no links.
            table.messages.push_back(messageOf(run.GetItem(j), results.IsFromOpenProtocol()));
        }
        table.verdict = results.GetStatusText(run.status);
        table.verdictColour = verdictColour(run.status, validate);
        report.tables.push_back(std::move(table));
    }
    return report;
}

namespace {

constexpr const char16_t* kCellStyle = u"<td valign=top style='padding:0in 5.4pt 0in 5.4pt'>";
constexpr const char16_t* kCentred = u"<p align=center style='text-align:center'>";
// Opens the row as well as its first cell. The value cell that follows spans two columns, so the
// name and result rows (1 + 2) are as wide as the three cells of a message row.
constexpr const char16_t* kLabelCell =
    u"<tr><td align=left valign=top style='border-right:none;padding:0in 5.4pt 0in 5.4pt'>";
constexpr const char16_t* kValueCell =
    u"<td colspan=2 align=left valign=top style='border-left:none;padding:0in 5.4pt 0in 5.4pt'>";

// Encodes a copy, because HTMLValueEncode changes its argument in place and the report must keep
// its plain text.
kestrel::WideString asText(const kestrel::WideString& text) {
    kestrel::WideString out(text.isEmpty() ? u"" : text.c_str());
    kestrel::util::HTMLValueEncode(out);
    return out;
}

// Leaves the span open; each caller closes it after its text.
void appendColourSpan(kestrel::WideString& out, Colour colour) {
    out += u"<span style='color:";
    out += ColourName(colour);
    out += u"'>";
}

// The component id as the argument of the page's DoLink in a double-quoted href: a string in
// apostrophes (backslash and apostrophe escaped), its "%" kept from being decoded before the call
// runs, and the attribute's own characters written as entities, so that no id can end the string
// or the attribute.
kestrel::WideString linkArgument(const kestrel::WideString& id) {
    kestrel::WideString out(u"");
    // One pass over the source id, so a character added by an escape is not escaped again: the id
    // A'5% becomes A\'5%25.
    for (const char16_t* at = id.isEmpty() ? u"" : id.c_str(); *at != 0; ++at) {
        switch (*at) {
        case u'\\': out += u"\\\\"; break;
        case u'\'': out += u"\\'"; break;
        case u'%': out += u"%25"; break;
        case u'"': out += u"&quot;"; break;
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        default: out += *at; break;
        }
    }
    return out;
}

}  // namespace

const char16_t* ColourName(Colour colour) {
    switch (colour) {
    case Colour::Red: return u"red";
    case Colour::Orange: return u"orange";
    case Colour::Green: return u"green";
    default: return u"black";
    }
}

// The severity word and the message text share the message's colour, while the component cell
// between them has none of its own.
kestrel::WideString SerializeInfoItemToTableText(const Message& message) {
    kestrel::WideString out(u"<tr>");
    out += kCellStyle;
    out += kCentred;
    appendColourSpan(out, message.colour);
    out += message.severity;
    out += u"</span></p></td>";
    out += kCellStyle;
    out += kCentred;
    if (!message.link.isEmpty()) {
        out += u"<a href=\"javascript:DoLink('";
        out += linkArgument(message.link);
        out += u"')\">";
        out += asText(message.label);
        out += u"</a></p></td>";
    } else {
        out += asText(message.label);
        out += u"</p></td>";
    }
    out += kCellStyle;
    appendColourSpan(out, message.colour);
    // Preformatted, so that line breaks and runs of spaces in the message survive in the page.
    out += u"<pre>";
    out += asText(message.text);
    out += u"</pre></span></td></tr>";
    return out;
}

kestrel::WideString SerializeInfoToTableText(const Table& table) {
    kestrel::WideString out(u"<table id=\"\" border=1 cellspacing=0 cellpadding=0");
    out += u" style='width:100%;border-collapse:collapse;border:none'>";
    out += kLabelCell;
    out += u"<p><b>Name:</b></p></td>";
    out += kValueCell;
    out += u"<p>";
    out += asText(table.name);
    out += u"</p></td></tr>";
    // With no messages the table is just its name row and its result row.
    for (const Message& message : table.messages) {
        out += SerializeInfoItemToTableText(message);
    }
    out += kLabelCell;
    out += u"<p><b>Result:</b></p></td>";
    out += kValueCell;
    out += u"<p>";
    appendColourSpan(out, table.verdictColour);
    out += table.verdict;
    out += u"</span></p>";
    out += u"</td></tr></table>";
    return out;
}

}  // namespace validationreport
