// scriptcheck: the report of a failed script check and the states of an editor dialog's buttons.
#pragma once

#include <functional>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace scriptcheck {

using Messages = kestrel::Array<kestrel::WideString>;

// The report shown for a failed check. The messages are walked from the last one backwards, three
// at most, each followed by a line feed. The first of them that names "line <n>" gives the faulty
// line n - 1 (lines counted from 0); a line 0 or a message without a number names none. When a line
// is named the report adds "Line [<n>]: <its text>", the line counted from 1 as the message counts
// it (one message never numbers a line two ways). faultLine is -1 when none is named.
struct Report {
    kestrel::WideString text;
    int faultLine = -1;
};
using LineText = std::function<kestrel::WideString(int line)>;
Report BuildReport(const Messages& messages, const LineText& lineText);

// The zero-based line named by "line <n>" in the message, or -1.
int FaultLineOf(const kestrel::WideString& message);

// The changed flags of the three parts of a script.
enum ChangedFlag : unsigned { ChangedMain = 0x1, ChangedInitial = 0x10, ChangedFinal = 0x100 };

// OK is refused only for a modified text of a running protocol; Apply needs a modified text of a
// protocol that is not running.
bool OkEnabled(bool modified, bool protocolRunning);
bool ApplyEnabled(bool modified, bool protocolRunning);

// The stored guide state of the expression dialog: 0 closed; any other value open; above 1 the
// script's share of the height in percent.
struct GuideState {
    bool open = false;
    float scriptProportion = 0.65F;
};
GuideState GuideStateOf(int stored, float currentProportion);
int StoredGuideValue(bool open, float scriptProportion);

}  // namespace scriptcheck
