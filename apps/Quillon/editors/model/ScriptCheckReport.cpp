// scriptcheck: the failed check's report, the dialog's button states and the stored guide state.
#include "editors/model/ScriptCheckReport.h"

#include <cmath>
#include <string>

#include "core/model/ShellText.h"

namespace scriptcheck {

namespace {

const std::u16string kLineWord = u"line ";
constexpr unsigned kShownMessages = 3;

bool namesLine(const kestrel::WideString& message) { return unitsOf(message).find(kLineWord) != std::u16string::npos; }

}  // namespace

int FaultLineOf(const kestrel::WideString& message) {
    const std::u16string text = unitsOf(message);
    const std::size_t at = text.find(kLineWord);
    if (at == std::u16string::npos) {
        return -1;
    }
    long number = 0;
    for (std::size_t i = at + kLineWord.size(); i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = number * 10 + (text[i] - u'0');
        if (number > 1000000000L) {
            return -1;
        }
    }
    return number > 0 ? static_cast<int>(number - 1) : -1;
}

Report BuildReport(const Messages& messages, const LineText& lineText) {
    Report report;
    std::u16string text;
    bool lineLooked = false;
    const std::uint32_t size = messages.getSize();
    for (std::uint32_t shown = 0; shown < kShownMessages && shown < size; ++shown) {
        const kestrel::WideString& message = messages[size - 1 - shown];
        text += unitsOf(message);
        text += u"\n";
        if (!lineLooked && namesLine(message)) {
            lineLooked = true;
            report.faultLine = FaultLineOf(message);
        }
    }
    if (report.faultLine != -1) {
        // Counted from 1, as the checker's message and the editor's line numbers count.
        const std::string digits = std::to_string(report.faultLine + 1);
        text += u"\nLine [" + std::u16string(digits.begin(), digits.end()) + u"]: ";
        text += unitsOf(lineText(report.faultLine));
        text += u"\n\n";
    }
    report.text = kestrel::WideString(text.c_str());
    return report;
}

bool OkEnabled(bool modified, bool protocolRunning) { return !(modified && protocolRunning); }

bool ApplyEnabled(bool modified, bool protocolRunning) { return modified && !protocolRunning; }

GuideState GuideStateOf(int stored, float currentProportion) {
    GuideState state;
    state.open = stored != 0;
    state.scriptProportion = stored > 1 ? static_cast<float>(stored) / 100.0F : currentProportion;
    return state;
}

int StoredGuideValue(bool open, float scriptProportion) {
    // Rounded: a share read back from 65 is 0.6499..., which truncation would store as 64, and every
    // reopening would shrink the script a little more.
    return open ? static_cast<int>(std::lround(scriptProportion * 100.0F)) : 0;
}

}  // namespace scriptcheck
