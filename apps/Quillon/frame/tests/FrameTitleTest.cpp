// The main window's title: the working mode in brackets and the document of a window not maximised.
#include <gtest/gtest.h>

#include <string>

#include "FrameTitle.h"

namespace {

std::u16string text(const kestrel::WideString& value) { return value.c_str() == nullptr ? std::u16string() : std::u16string(value.c_str()); }

}  // namespace

TEST(FrameTitle, WorkingModeInBracketsAndTheDocumentOnlyForAWindowNotMaximised) {
    struct Row {
        const char16_t* mode;
        bool child;
        bool maximised;
        const char16_t* document;
        const char16_t* expected;
    };
    const Row rows[] = {
        {u"", false, false, u"", u"Quillon"},                                        // no window
        {u"design", true, true, u"Report", u"Quillon [design]"},                     // maximised: no document part
        {u"design", true, false, u"Report", u"Quillon [design] - Report"},           // design mode, normal window
        {u"", true, false, u"Report", u"Quillon - Report"},                          // no working mode: no brackets
        {u"", true, false, u"", u"Quillon"},                                         // a window without a title
    };
    for (const Row& row : rows) {
        FrameTitle::Parts parts;
        parts.workingModeText = row.mode;
        parts.hasChild = row.child;
        parts.childMaximised = row.maximised;
        parts.documentTitle = row.document;
        EXPECT_EQ(text(FrameTitle::Compose(parts)), row.expected) << std::u16string(row.expected).size();
    }
}
