// ValidationReport: the Validation pane's report of validation results.
#include "frame/model/ValidationReport.h"

#include "connection/model/ValidationResults.h"

namespace validationreport {

const char16_t* const kNoResults = u"There are no validation results to display.";
const char16_t* const kCancelled = u"Action was cancelled by user";

namespace {

constexpr const char16_t* kNote =
    u"Note: The validated %ls not open. To save the validation results, please print them or copy them to another "
    u"document.";

Colour verdictColour(std::int32_t status, bool validate) {
    if (status == 1) {
        return Colour::Red;
    }
    if (status == 3) {
        return validate ? Colour::Red : Colour::Orange;
    }
    return Colour::Green;
}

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
    report.note.format(kNote, count == 1 ? u"protocol is" : u"protocols are");
    report.showNote = !results.IsFromOpenProtocol() && !results.IsCancelled();
    const bool validate = results.GetAction() == CValidationResults::ActionValidate;
    for (std::uint32_t i = 0; i < count; ++i) {
        const ValidationRun& run = results.GetValidation(i);
        Table table;
        table.name = run.path;
        for (std::uint32_t j = 0; j < run.GetItemCount(); ++j) {
            table.messages.push_back(messageOf(run.GetItem(j), results.IsFromOpenProtocol()));
        }
        table.verdict = results.GetStatusText(run.status);
        table.verdictColour = verdictColour(run.status, validate);
        report.tables.push_back(std::move(table));
    }
    return report;
}

}  // namespace validationreport
