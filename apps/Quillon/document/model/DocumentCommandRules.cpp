// The enabling rules and texts of a protocol window's own commands.
#include "document/model/DocumentCommandRules.h"

#include <algorithm>
#include <string>

#include "core/model/ToggleTooltipTable.h"

namespace doccmd {

namespace {
// A stop needs this long before the next run may be offered.
constexpr std::uint32_t kStopGuardMs = 1500;

// On a toolbar button, holding Shift turns the run command into debug; over a menu item onControl
// is false, so Shift changes nothing there. ID_DEBUG_BUTTON counts as debug with or without Shift.
bool isDebugItem(const RunFacts& facts) {
    return facts.commandId == ID_DEBUG_BUTTON || (facts.onControl && facts.shiftDown);
}

// The reason a run cannot start, after "Unable to run protocol: "; empty when it can. whole is set when
// the reason stands alone.
kestrel::WideString runRefusal(const RunFacts& facts, bool& whole) {
    // Cleared before the first return, so the caller's value doesn't leak through and just the
    // running case below sets it.
    whole = false;
    if (facts.isComparison) {
        return kestrel::WideString(u"the protocol is for comparison only");
    }
    // The tick is unsigned: the difference stays right across a wrap of the count.
    if (facts.stopTick != 0 && facts.now - facts.stopTick < kStopGuardMs) {
        // Worked across a wrap: a stop at 4294966296 and now at 100 differ by 1100, which is under
        // 1500, so the run is still refused; at now 500 the difference is 1500 and this check
        // passes. A stopTick of 0 means no stop and skips the check.
        return kestrel::WideString(u"the running process is terminating");
    }
    // Emptiness blocks a top-level window alone; an empty subprotocol goes on to the checks below.
    if (facts.topLevel && !facts.hasNodes) {
        return kestrel::WideString(u"the protocol is empty");
    }
    // Asked after the stop guard, so a run that is both stopping and still marked as running is
    // reported as terminating.
    if (facts.running) {
        whole = true;
        return kestrel::WideString(u"the protocol is currently running");
    }
    // This is the root of the window's own document; the text names a subprotocol parameter when
    // the window shows one.
    if (!facts.rootValid) {
        return kestrel::WideString(facts.topLevel ? u"required protocol parameter is not set"
                                                  : u"required subprotocol parameter is not set");
    }
    // A subprotocol needs two valid roots: its own, checked above, and the top-level document's
    // here. A top-level window doesn't read topRootValid.
    if (!facts.topLevel && !facts.topRootValid) {
        return kestrel::WideString(u"required protocol parameter is not set");
    }
    // The flag decides, not the name: a component with an empty display name still blocks the run.
    if (facts.hasUnconfiguredComponent) {
        kestrel::WideString text(u"component ");
        text += facts.unconfiguredComponent;
        text += u" is not configured";
        return text;
    }
    // UpdateRun takes an empty text as permission to run, so a refusal added here must return some
    // text.
    return kestrel::WideString();
}

// An odd number of quotes means that the last one is still open, as in 'Edit "Source'.
bool opensAQuote(const std::u16string& text) { return std::count(text.begin(), text.end(), u'"') % 2 == 1; }
}  // namespace

kestrel::WideString ElideAtWord(const kestrel::WideString& whole, std::int32_t limit) {
    // Building a std::u16string from a null pointer is undefined, so a null text is read as empty.
    const std::u16string text(whole.c_str() != nullptr ? whole.c_str() : u"");
    // At least four characters, so that the cut inside a word keeps one character before its
    // "..."; for a limit below 4 the result may therefore exceed the limit.
    const auto room = static_cast<std::size_t>(std::max(limit, 4));
    if (text.size() <= room) {
        return whole;
    }
    // The longest run of whole words that fits with the ellipsis, and the closing quote of a quoted
    // name that it cuts into.
    for (std::size_t blank = text.rfind(u' ', room); blank != std::u16string::npos && blank > 0;
         blank = text.rfind(u' ', blank - 1)) {
        // With room 34, 'Undo Edit Parameter "Source Plate Name"' (39 characters) is first cut at
        // the blank at 33: 33 kept plus 4 for the tail is 37, too long. The blank at 27 gives 27 +
        // 4 = 31, so the result is 'Undo Edit Parameter "Source..."'.
        std::u16string kept = text.substr(0, blank);
        // With several blanks in a row the cut leaves some at the end; they go, so that the
        // ellipsis follows the word directly.
        while (!kept.empty() && kept.back() == u' ') {
            kept.pop_back();
        }
        // Chosen anew for each cut, since a shorter text may no longer hold the opening quote; the
        // tail's length, 3 or 4, counts against the room.
        const std::u16string tail = opensAQuote(kept) ? u"...\"" : u"...";
        if (!kept.empty() && kept.size() + tail.size() <= room) {
            return kestrel::WideString((kept + tail).c_str());
        }
    }
    // One word longer than the room: cut inside it.
    return kestrel::WideString((text.substr(0, room - 3) + u"...").c_str());
}

const char16_t* const kMailNote =
    u"To view the attached protocol, open Quillon and drag the attachment either into the Explorer or into the "
    u"workspace.";

CommandUpdate UpdateUndo(const UndoFacts& facts) {
    CommandUpdate update;
    update.touched = true;
    // Without focus the item is greyed (touched true, enabled false) and its texts stay empty,
    // which leaves the menu text as it is.
    if (!facts.viewHasFocus) {
        return update;
    }
    kestrel::WideString text(facts.redo ? u"Redo " : u"Undo ");
    text += facts.stepName;
    update.tooltipTitle = text;
    update.menuText = ElideAtWord(text, kUndoMenuLength);
    // A subprotocol window can't undo a step that another document recorded. This and the next
    // rule come before the text editing one, so they grey the item even while text is being
    // edited.
    if (facts.subprotocol && facts.stepOfOtherDocument) {
        update.enabled = false;
    } else if (facts.governingRunning || facts.governingIsComparison) {
        update.enabled = false;
    } else if (facts.editingText) {
        // While text is edited the item follows the text's own undo, redo is grey, and the state
        // of the history stack isn't read.
        update.enabled = !facts.redo && facts.textCanUndo;
    } else {
        update.enabled = facts.stackNotEmpty;
    }
    return update;
}

CommandUpdate UpdateRun(const RunFacts& facts) {
    // Debug changes the wording alone; both variants pass through the same refusal rules.
    const bool debug = isDebugItem(facts);
    CommandUpdate update;
    update.touched = true;
    update.tooltipTitle = kestrel::WideString(debug ? u"Debug Protocol" : u"Run Protocol");
    bool whole = false;
    const kestrel::WideString reason = runRefusal(facts, whole);
    if (reason.isEmpty()) {
        update.enabled = true;
        update.tooltipText = kestrel::WideString(debug ? u"Click to debug the active protocol."
                                                       : u"Click to run the active protocol.");
        return update;
    }
    // An empty protocol reads "Unable to run protocol: the protocol is empty", while a running one
    // shows just "the protocol is currently running".
    if (!whole) {
        update.tooltipText = kestrel::WideString(debug ? u"Unable to debug protocol: " : u"Unable to run protocol: ");
    }
    update.tooltipText += reason;
    return update;
}

// The first failing condition gives the reason, so their order decides the text: an empty document
// that is also a comparison is reported as empty.
CommandUpdate UpdateValidate(const ValidateFacts& facts) {
    const char16_t* reason = nullptr;
    if (!facts.connected) {
        reason = u"No server is connected";
    } else if (!facts.ruleEnabled) {
        reason = u"The server has no validation rules";
    } else if (!facts.hasNodes) {
        reason = u"The protocol is empty";
    } else if (facts.running) {
        reason = u"The protocol is currently running";
    } else if (facts.isComparison) {
        reason = u"The protocol is for comparison only";
    }
    return Decide(u"Validate Protocol", u"Click to validate the active protocol.", reason);
}

CommandUpdate Decide(const char16_t* title, const char16_t* prompt, const char16_t* reason) {
    CommandUpdate update;
    update.touched = true;
    // Null is the test, not emptiness: an empty reason string would still grey the command.
    update.enabled = reason == nullptr;
    update.tooltipTitle = kestrel::WideString(title);
    update.tooltipText = kestrel::WideString(reason != nullptr ? reason : prompt);
    return update;
}

CommandUpdate UpdateStop(bool running) {
    return Decide(u"Stop Protocol", u"Stop the running protocol", running ? nullptr : u"The protocol is not running");
}

CommandUpdate UpdateShowErrors(const ErrorsFacts& facts) {
    const char16_t* reason = nullptr;
    // A comparison and a current run are asked before the statistics, so the errors of an earlier
    // run can't be toggled while a new one is going.
    if (facts.isComparison) {
        reason = u"The protocol is for comparison only";
    } else if (facts.running) {
        reason = u"The protocol is currently running";
    } else if (!facts.hasRun) {
        reason = u"The protocol has not run yet";
    } else if (!facts.hasErrors) {
        reason = u"The last run had no errors";
    }
    // The table is asked with the same condition from which Decide sets enabled, so the title and
    // the state of the button agree.
    const char16_t* title = CToggleTooltipTable::GetInstance().GetTooltip(CToggleTooltipTable::ProtocolErrors,
                                                                          reason == nullptr, facts.errorsShown);
    return Decide(title, u"Show or hide the errors of the last run", reason);
}

CommandUpdate UpdateMail(const MailFacts& facts) {
    const char16_t* reason = nullptr;
    if (facts.isComparison) {
        reason = u"The protocol is for comparison only";
    } else if (!facts.mailAvailable) {
        reason = u"No mail program: xdg-email (from xdg-utils) is not installed";
    } else if (!facts.hasObjects) {
        reason = u"The protocol is empty";
    } else if (!facts.topLevel) {
        // Asked last, so that an empty subprotocol is reported as empty first.
        reason = u"A subprotocol is mailed with its protocol: mail it from the protocol's window";
    }
    return Decide(u"Mail Protocol", u"Mail Protocol", reason);
}

kestrel::WideString CommandTooltip(const CommandUpdate& update) {
    kestrel::WideString text(update.tooltipTitle);
    // For an enabled command tooltipText holds the prompt, which is left out here; its tooltip is
    // the title alone.
    if (!update.enabled && !update.tooltipText.isEmpty()) {
        if (!text.isEmpty()) {
            text += u"\n";
        }
        text += update.tooltipText;
    }
    return text;
}

bool MailEnabled(bool mailAvailable, bool isComparison, bool hasObjects, bool topLevel) {
    // The braces fill MailFacts in the order of its fields. All four are bool, so reordering the
    // struct would swap their meanings without a compile error.
    return UpdateMail(MailFacts{mailAvailable, isComparison, hasObjects, topLevel}).enabled;
}

kestrel::WideString MailAttachmentName(const char16_t* nodeName) {
    kestrel::WideString name(nodeName != nullptr ? nodeName : u"");
    name += u".qnxml";
    for (const char16_t* unit = name.c_str(); *unit != 0; ++unit) {
        // One character above 255 replaces the whole name, ending included: "é" (233) passes, "Ł"
        // (321) gives "Protocol.xml".
        if (*unit > 255) {
            return kestrel::WideString(u"Protocol.xml");
        }
    }
    return name;
}

bool ValidationAllowsMail(std::int32_t result) {
    return result == 0 || result == 3;
}

}  // namespace doccmd
