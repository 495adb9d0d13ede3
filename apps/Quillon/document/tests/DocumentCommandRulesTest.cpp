// Tests of the protocol window's command rules: undo and redo enabling and texts, the run command's
// tooltip reasons, the reasons of the other grey commands, and the mail item with its attachment name.
#include "document/model/DocumentCommandRules.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

// Builds the facts of an enabled undo: a named step on a stack that is not empty, everything else
// at its default. Tests then spoil one fact at a time.
doccmd::UndoFacts undoable(const char16_t* step) {
    doccmd::UndoFacts facts;
    facts.stepName = kestrel::WideString(step);
    facts.stackNotEmpty = true;
    return facts;
}

TEST(DocumentCommandRules, UndoIsEnabledOnlyWhereItsStepCanBeUndone) {
    struct Case {
        const char* what;
        // The rows' lambdas capture nothing, so they convert to plain function pointers, each
        // editing a fresh set of facts in place.
        void (*change)(doccmd::UndoFacts&);
        bool enabled;
    };
    // Some rows work in pairs. A subprotocol window alone stays enabled and turns grey only when
    // the step belongs to the other document. In a text field the field's own ability to undo
    // decides: it enables the command over an empty stack, and its absence disables it over a full
    // one. Redo stays grey there even when the field can undo.
    const Case cases[] = {
        {"a step on the stack", [](doccmd::UndoFacts&) {}, true},
        {"the diagram lacks the focus", [](doccmd::UndoFacts& f) { f.viewHasFocus = false; }, false},
        {"a subprotocol window whose step is the top-level window's",
         [](doccmd::UndoFacts& f) { f.subprotocol = true; f.stepOfOtherDocument = true; }, false},
        {"a subprotocol window with its own step", [](doccmd::UndoFacts& f) { f.subprotocol = true; }, true},
        {"the protocol runs", [](doccmd::UndoFacts& f) { f.governingRunning = true; }, false},
        {"a comparison document", [](doccmd::UndoFacts& f) { f.governingIsComparison = true; }, false},
        {"an empty stack", [](doccmd::UndoFacts& f) { f.stackNotEmpty = false; }, false},
        {"a text field that can undo", [](doccmd::UndoFacts& f) { f.editingText = true; f.textCanUndo = true; f.stackNotEmpty = false; }, true},
        {"a text field that cannot undo", [](doccmd::UndoFacts& f) { f.editingText = true; }, false},
        {"redo in a text field", [](doccmd::UndoFacts& f) { f.redo = true; f.editingText = true; f.textCanUndo = true; }, false},
    };
    for (const Case& c : cases) {
        // The facts are rebuilt for each row, so no change carries over into the next.
        doccmd::UndoFacts facts = undoable(u"Move");
        c.change(facts);
        EXPECT_EQ(doccmd::UpdateUndo(facts).enabled, c.enabled) << c.what;
    }
}

TEST(DocumentCommandRules, ALongStepIsElidedAtAWordInTheMenuAndWholeInTheTooltip) {
    const char16_t* step = u"Move 12 components and 3 sticky notes xy";  // 40 characters
    // The length is asserted because the example depends on it: with "Undo " in front the text has
    // 45 characters, more than the menu's 34.
    ASSERT_EQ(std::u16string(step).size(), 40u);
    const doccmd::CommandUpdate update = doccmd::UpdateUndo(undoable(step));
    // The three dots count towards the 34, which leaves 31 for text. "Undo Move 12 components and
    // 3" takes 29; adding " sticky" would make 36, so the cut falls before that word and the
    // result has 32.
    EXPECT_EQ(narrow(update.menuText.c_str()), "Undo Move 12 components and 3...");
    EXPECT_EQ(narrow(update.tooltipTitle.c_str()), "Undo Move 12 components and 3 sticky notes xy");

    doccmd::UndoFacts redo = undoable(u"Delete");
    // The flag swaps the verb, and a short step name is shown whole.
    redo.redo = true;
    EXPECT_EQ(narrow(doccmd::UpdateUndo(redo).menuText.c_str()), "Redo Delete");

    doccmd::UndoFacts unfocused = undoable(step);
    unfocused.viewHasFocus = false;
    const doccmd::CommandUpdate left = doccmd::UpdateUndo(unfocused);
    // Without the focus no menu text is made at all, although the step is still on the stack.
    EXPECT_TRUE(left.menuText.isEmpty());
    EXPECT_FALSE(left.enabled);
}

TEST(DocumentCommandRules, ElisionKeepsWholeWordsAndClosesACutQuotedName) {
    // Worked lengths for the quoted names: the text before the quote takes 20 characters. With
    // "Edit Parameter" in quotes the whole is 36, so the name is cut to its first word, and dots
    // and closing quote bring it to 29. "Source File Name" gives 31 the same way; keeping "File"
    // too would need 36. In the last row there is no space to cut at, so 31 letters and three dots
    // fill the 34 exactly.
    const struct {
        const char16_t* text;
        const char* shown;  // in at most 34 characters
    } cases[] = {
        // 34 characters fit as they are.
        {u"Undo Edit Parameter \"Keep Propert\"", "Undo Edit Parameter \"Keep Propert\""},
        // The grid's step with a name of two words: the name is cut after its first word and its
        // quote closed, never 'Undo Edit Parameter "Edit Paramete'.
        {u"Undo Edit Parameter \"Edit Parameter\"", "Undo Edit Parameter \"Edit...\""},
        {u"Undo Edit Parameter \"Source File Name\"", "Undo Edit Parameter \"Source...\""},
        // A one-word name that does not fit goes whole, with its quotes.
        {u"Undo Edit Parameter \"ConnectionStringTimeout\"", "Undo Edit Parameter..."},
        // One word longer than the room is cut inside it.
        {u"Undo ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "Undo..."},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE..."},
    };
    for (const auto& c : cases) {
        const kestrel::WideString shown = doccmd::ElideAtWord(kestrel::WideString(c.text), doccmd::kUndoMenuLength);
        EXPECT_EQ(narrow(shown.c_str()), c.shown) << narrow(c.text);
        // The limit covers the dots and the closing quote too, so a quote added after the cut must
        // have been allowed for beforehand. This check also catches a table row whose expected
        // text is itself too long.
        EXPECT_LE(shown.getLength(), static_cast<std::uint32_t>(doccmd::kUndoMenuLength));
    }
}

TEST(DocumentCommandRules, RunShowsTheFirstReasonThatApplies) {
    struct Case {
        const char* what;
        void (*change)(doccmd::RunFacts&);
        bool enabled;
        const char* text;
    };
    // Several rows set a second, lower-ranking fact to pin the order: comparison wins over
    // running, a recent stop over an empty diagram, empty over running, and running over a missing
    // root parameter. A subprotocol window reports its own root before the top-level one. The stop
    // rule holds for less than 1500 ms: 11499 - 10000 = 1499 is grey, 11500 - 10000 = 1500 is not.
    // Across the wrap of the 32-bit tick, 0xFFFFFF00 to 100 is 256 + 100 = 356 ms, so the
    // difference must be taken unsigned; comparing the two ticks directly would get it wrong.
    const Case cases[] = {
        {"comparison", [](doccmd::RunFacts& f) { f.isComparison = true; f.running = true; }, false,
         "Unable to run protocol: the protocol is for comparison only"},
        {"1499 ms after a stop", [](doccmd::RunFacts& f) { f.stopTick = 10000; f.now = 11499; f.hasNodes = false; }, false,
         "Unable to run protocol: the running process is terminating"},
        {"1500 ms after a stop", [](doccmd::RunFacts& f) { f.stopTick = 10000; f.now = 11500; }, true,
         "Click to run the active protocol."},
        {"a stop just before the tick wraps", [](doccmd::RunFacts& f) { f.stopTick = 0xFFFFFF00u; f.now = 100; }, false,
         "Unable to run protocol: the running process is terminating"},
        {"empty", [](doccmd::RunFacts& f) { f.hasNodes = false; f.running = true; }, false,
         "Unable to run protocol: the protocol is empty"},
        {"an empty subprotocol window", [](doccmd::RunFacts& f) { f.hasNodes = false; f.topLevel = false; }, true,
         "Click to run the active protocol."},
        {"running", [](doccmd::RunFacts& f) { f.running = true; f.rootValid = false; }, false,
         "the protocol is currently running"},
        {"the root lacks a parameter", [](doccmd::RunFacts& f) { f.rootValid = false; }, false,
         "Unable to run protocol: required protocol parameter is not set"},
        {"a subprotocol window whose own root lacks one",
         [](doccmd::RunFacts& f) { f.topLevel = false; f.rootValid = false; f.topRootValid = false; }, false,
         "Unable to run protocol: required subprotocol parameter is not set"},
        {"a subprotocol window whose top-level root lacks one",
         [](doccmd::RunFacts& f) { f.topLevel = false; f.topRootValid = false; }, false,
         "Unable to run protocol: required protocol parameter is not set"},
        {"an unconfigured component",
         [](doccmd::RunFacts& f) { f.hasUnconfiguredComponent = true; f.unconfiguredComponent = kestrel::WideString(u"Read Table"); },
         false, "Unable to run protocol: component Read Table is not configured"},
        {"ready", [](doccmd::RunFacts&) {}, true, "Click to run the active protocol."},
        {"the debug button", [](doccmd::RunFacts& f) { f.commandId = doccmd::ID_DEBUG_BUTTON; f.hasNodes = false; }, false,
         "Unable to debug protocol: the protocol is empty"},
    };
    for (const Case& c : cases) {
        // Default facts describe a protocol that is ready to run, as the row that changes nothing
        // shows; each other row departs from that.
        doccmd::RunFacts facts;
        c.change(facts);
        const doccmd::CommandUpdate update = doccmd::UpdateRun(facts);
        EXPECT_EQ(update.enabled, c.enabled) << c.what;
        // The text is compared for enabled rows as well, so the invitation to click is pinned as
        // firmly as the reasons.
        EXPECT_EQ(narrow(update.tooltipText.c_str()), c.text) << c.what;
    }
}

TEST(DocumentCommandRules, ShiftOverTheToolbarButtonMakesADebugTitle) {
    doccmd::RunFacts facts;
    EXPECT_EQ(narrow(doccmd::UpdateRun(facts).tooltipTitle.c_str()), "Run Protocol");
    facts.shiftDown = true;  // over a menu item Shift changes nothing
    EXPECT_EQ(narrow(doccmd::UpdateRun(facts).tooltipTitle.c_str()), "Run Protocol");
    // Shift is still set from the step before, so now both facts hold. Together they change the
    // title and the text to debugging, though the command id was never touched.
    facts.onControl = true;
    const doccmd::CommandUpdate update = doccmd::UpdateRun(facts);
    EXPECT_EQ(narrow(update.tooltipTitle.c_str()), "Debug Protocol");
    EXPECT_EQ(narrow(update.tooltipText.c_str()), "Click to debug the active protocol.");
}

TEST(DocumentCommandRules, AGreyValidateSaysWhyAndTheTooltipShowsIt) {
    struct Case {
        const char* what;
        void (*change)(doccmd::ValidateFacts&);
        bool enabled;
        const char* tooltip;
    };
    // The order of reasons is pinned by rows with several faults: no server, then no rules, then
    // an empty diagram, which here outranks comparison. The errors and mail commands differ, as
    // they name comparison first.
    const Case cases[] = {
        {"ready", [](doccmd::ValidateFacts&) {}, true, "Validate Protocol"},
        {"no server, before the rest", [](doccmd::ValidateFacts& f) { f.connected = false; f.ruleEnabled = false; f.running = true; },
         false, "Validate Protocol\nNo server is connected"},
        {"no rule, before an empty diagram", [](doccmd::ValidateFacts& f) { f.ruleEnabled = false; f.hasNodes = false; },
         false, "Validate Protocol\nThe server has no validation rules"},
        {"empty", [](doccmd::ValidateFacts& f) { f.hasNodes = false; f.isComparison = true; }, false,
         "Validate Protocol\nThe protocol is empty"},
        {"running", [](doccmd::ValidateFacts& f) { f.running = true; }, false,
         "Validate Protocol\nThe protocol is currently running"},
        {"comparison", [](doccmd::ValidateFacts& f) { f.isComparison = true; }, false,
         "Validate Protocol\nThe protocol is for comparison only"},
    };
    for (const Case& c : cases) {
        doccmd::ValidateFacts facts;
        c.change(facts);
        const doccmd::CommandUpdate update = doccmd::UpdateValidate(facts);
        EXPECT_EQ(update.enabled, c.enabled) << c.what;
        // The joined tooltip is the title alone when the command is enabled, and the title, a line
        // break and the reason when it is grey.
        EXPECT_EQ(narrow(doccmd::CommandTooltip(update).c_str()), c.tooltip) << c.what;
        // This includes the enabled row, whose prompt exists but does not appear in the tooltip.
        EXPECT_FALSE(update.tooltipText.isEmpty()) << c.what << ": the status bar has a prompt in every state";
    }
    doccmd::RunFacts run;
    run.rootValid = false;
    // The same joining serves the run command: its title stays on the first line and its full
    // reason follows on the second.
    EXPECT_EQ(narrow(doccmd::CommandTooltip(doccmd::UpdateRun(run)).c_str()),
              "Run Protocol\nUnable to run protocol: required protocol parameter is not set");
}

// Each grey command's status-bar prompt names the first rule that keeps it grey, and its tooltip
// gives that reason below its title; an enabled one shows its title alone and its own prompt.
TEST(DocumentCommandRules, StopErrorsAndMailSayWhyTheyAreGrey) {
    // Starts from a finished run that had errors, the state in which the command is enabled, so a
    // row names only what it changes. The update is returned by value, as the facts end with the
    // call.
    auto errors = [](void (*change)(doccmd::ErrorsFacts&)) {
        doccmd::ErrorsFacts facts;
        facts.hasRun = true;
        facts.hasErrors = true;
        change(facts);
        return doccmd::UpdateShowErrors(facts);
    };
    // Mail needs no preparation: its default facts already enable the command, as the row "mail"
    // shows.
    auto mail = [](void (*change)(doccmd::MailFacts&)) {
        doccmd::MailFacts facts;
        change(facts);
        return doccmd::UpdateMail(facts);
    };
    // The title of the grey errors command, up to and including the line break before the reason.
    // It is a std::string so that the rows can append their reason with +.
    const std::string errorsGrey =
        "Enabled when there are errors in the active protocol. \n\nWhen enabled, click to switch between Show and Hide "
        "errors in the protocol.\n";
    const struct {
        const char* what;
        doccmd::CommandUpdate update;
        bool enabled;
        // Owns its text, because the errors rows build it from a temporary sum that is gone once
        // the table is initialized; a plain pointer would be left dangling. The prompts are
        // literals and need no copy.
        std::string tooltip;
        const char* prompt;
    } cases[] = {
        {"stop while running", doccmd::UpdateStop(true), true, "Stop Protocol", "Stop the running protocol"},
        {"stop, not running", doccmd::UpdateStop(false), false, "Stop Protocol\nThe protocol is not running",
         "The protocol is not running"},
        {"errors of a finished run, hidden", errors([](doccmd::ErrorsFacts&) {}), true,
         "Current: Hide \n\nClick to show the errors in the active protocol.", "Show or hide the errors of the last run"},
        {"errors shown", errors([](doccmd::ErrorsFacts& f) { f.errorsShown = true; }), true,
         "Current: Show \n\nClick to hide the errors in the active protocol.", "Show or hide the errors of the last run"},
        {"errors of a comparison, before the rest",
         errors([](doccmd::ErrorsFacts& f) { f.isComparison = true; f.running = true; f.hasRun = false; }), false,
         errorsGrey + "The protocol is for comparison only", "The protocol is for comparison only"},
        {"errors while running", errors([](doccmd::ErrorsFacts& f) { f.running = true; }), false,
         errorsGrey + "The protocol is currently running", "The protocol is currently running"},
        {"errors before any run", errors([](doccmd::ErrorsFacts& f) { f.hasRun = false; f.hasErrors = false; }), false,
         errorsGrey + "The protocol has not run yet", "The protocol has not run yet"},
        {"a run without errors", errors([](doccmd::ErrorsFacts& f) { f.hasErrors = false; }), false,
         errorsGrey + "The last run had no errors", "The last run had no errors"},
        {"mail", mail([](doccmd::MailFacts&) {}), true, "Mail Protocol", "Mail Protocol"},
        {"mail of a comparison, before the rest",
         mail([](doccmd::MailFacts& f) { f.isComparison = true; f.mailAvailable = false; }), false,
         "Mail Protocol\nThe protocol is for comparison only", "The protocol is for comparison only"},
        {"mail without xdg-email", mail([](doccmd::MailFacts& f) { f.mailAvailable = false; f.hasObjects = false; }), false,
         "Mail Protocol\nNo mail program: xdg-email (from xdg-utils) is not installed",
         "No mail program: xdg-email (from xdg-utils) is not installed"},
        {"mail of an empty diagram", mail([](doccmd::MailFacts& f) { f.hasObjects = false; f.topLevel = false; }), false,
         "Mail Protocol\nThe protocol is empty", "The protocol is empty"},
        {"mail from a subprotocol window", mail([](doccmd::MailFacts& f) { f.topLevel = false; }), false,
         "Mail Protocol\nA subprotocol is mailed with its protocol: mail it from the protocol's window",
         "A subprotocol is mailed with its protocol: mail it from the protocol's window"},
    };
    for (const auto& c : cases) {
        // Grey commands must be marked as touched too, not just enabled ones.
        EXPECT_TRUE(c.update.touched) << c.what;
        EXPECT_EQ(c.update.enabled, c.enabled) << c.what;
        EXPECT_EQ(narrow(doccmd::CommandTooltip(c.update).c_str()), c.tooltip) << c.what;
        // A grey command's prompt is the same reason that ends its tooltip; an enabled one has a
        // prompt of its own, as for stop: "Stop the running protocol" against the title "Stop
        // Protocol".
        EXPECT_EQ(narrow(c.update.tooltipText.c_str()), c.prompt) << c.what;
    }
}

TEST(DocumentCommandRules, MailNeedsAMailProgramAndATopLevelProtocolWithObjects) {
    // The arguments are, in order: mail program present, comparison, diagram has objects,
    // top-level window. Four bare bools can be swapped without a compile error, so each line below
    // flips exactly one of them from this enabled case.
    EXPECT_TRUE(doccmd::MailEnabled(true, false, true, true));
    EXPECT_FALSE(doccmd::MailEnabled(false, false, true, true));  // no mail program
    EXPECT_FALSE(doccmd::MailEnabled(true, true, true, true));    // comparison
    EXPECT_FALSE(doccmd::MailEnabled(true, false, false, true));  // empty diagram
    EXPECT_FALSE(doccmd::MailEnabled(true, false, true, false));  // subprotocol window
}

TEST(DocumentCommandRules, TheAttachmentIsNamedAfterTheNode) {
    EXPECT_EQ(narrow(doccmd::MailAttachmentName(u"Cluster Data").c_str()), "Cluster Data.qnxml");
    // Both sides go through narrow, so the check holds however it renders the accented letter.
    // U+00E9 may stay in the name.
    EXPECT_EQ(narrow(doccmd::MailAttachmentName(u"Caf\u00e9").c_str()), narrow(u"Caf\u00e9.qnxml"));
    // U+0100 may not: one such letter replaces the whole name, not just that character, and the
    // extension becomes .xml instead of .qnxml.
    EXPECT_EQ(narrow(doccmd::MailAttachmentName(u"Data \u0100").c_str()), "Protocol.xml");
    EXPECT_TRUE(doccmd::ValidationAllowsMail(0));
    // 3 allows mail as 0 does, while 1 and 2 refuse it, so the result cannot be tested as zero
    // against the rest or by a threshold.
    EXPECT_TRUE(doccmd::ValidationAllowsMail(3));
    EXPECT_FALSE(doccmd::ValidationAllowsMail(1));
    EXPECT_FALSE(doccmd::ValidationAllowsMail(2));
}

}  // namespace
