// The main window's title (the working mode in brackets, the name of the window in front)
// and the window tabs' tooltips.
#include <gtest/gtest.h>

#include <string>

#include "core/model/ShellText.h"
#include "frame/model/FrameTitle.h"
#include "frame/model/TabToolTip.h"

namespace {

}  // namespace

TEST(FrameTitle, WorkingModeInBracketsAndTheNameOfTheWindowInFront) {
    struct Row {
        const char16_t* mode;
        bool child;
        bool maximised;
        const char16_t* document;
        const char16_t* text;  // the window's own
        const char16_t* expected;
    };
    const Row rows[] = {
        {u"", false, false, u"", u"", u"Quillon"},                                         // no window
        {u"design", false, false, u"Report", u"Report", u"Quillon [design]"},              // none in front: no name
        {u"design", true, true, u"Report", u"Report*", u"Quillon [design] - [Report*]"},   // maximised: its own text
        {u"", true, true, u"Report", u"", u"Quillon"},                                     // maximised without a text
        {u"design", true, false, u"Report", u"Report*", u"Quillon [design] - Report"},     // design mode, normal window
        {u"", true, false, u"Report", u"Report", u"Quillon - Report"},                     // no working mode: no brackets
        {u"", true, false, u"", u"", u"Quillon"},                                          // a window without a title
    };
    for (const Row& row : rows) {
        FrameTitle::Parts parts;
        parts.workingModeText = row.mode;
        parts.hasChild = row.child;
        parts.childMaximised = row.maximised;
        parts.documentTitle = row.document;
        parts.childText = row.text;
        EXPECT_EQ(unitsOf(FrameTitle::Compose(parts)), row.expected) << std::u16string(row.expected).size();
    }
}

TEST(TabToolTip, TheProtocolsPathOnceItHasOneAndComparisonsNamedAsSuch) {
    const char16_t* unknown = u"Unknown";
    const char16_t* newGuid = u"{7b3502d7-fa57-4eb5-838b-fe6ab0bf0e69}";  // the new protocol's, other case
    const char16_t* ownGuid = u"{11111111-2222-3333-4444-555555555555}";
    struct Row {
        bool protocol, comparison, root, saved;
        const char16_t* path;
        const char16_t* guid;
        const char16_t* expected;
    };
    const Row rows[] = {
        {false, false, true, true, u"P/Q", ownGuid, u"Welcome"},                               // no protocol document: its title
        {true, false, false, true, u"P/Q", ownGuid, u"Welcome"},                               // no root node: the title
        {true, false, true, false, unknown, newGuid, u"Welcome"},                              // a new, unsaved protocol
        {true, false, true, false, u"Protocols/Report", newGuid, u"Welcome"},                  // the new protocol's GUID, A-Z folded
        {true, false, true, false, u"unknown", ownGuid, u"Welcome"},                           // "Unknown" compared A-Z folded
        {true, false, true, false, u"Protocols/Report", ownGuid, u"Protocols/Report"},         // a path and GUID of its own
        {true, false, true, true, unknown, newGuid, u"Unknown"},                               // saved: the path whatever it is
        {true, true, true, false, u"Protocols/Report", ownGuid, u"Protocol Comparison - Protocols/Report"},
        {true, true, false, false, u"", u"", u"Protocol Comparison - Welcome"},                // a comparison without a root
        {true, false, true, true, u"", u"", u"Welcome"},                                       // an empty path is none
    };
    for (const Row& row : rows) {
        TabToolTip::Facts facts;
        facts.title = u"Welcome";
        facts.protocolDocument = row.protocol;
        facts.comparison = row.comparison;
        facts.hasRoot = row.root;
        facts.savedSinceOpened = row.saved;
        facts.path = row.path;
        facts.guid = row.guid;
        EXPECT_EQ(unitsOf(TabToolTip::Compose(facts)), row.expected);
    }
}
