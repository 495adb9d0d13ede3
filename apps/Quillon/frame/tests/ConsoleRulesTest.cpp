// The Debug Messages pane's rules: entries as lines or breaks, sources that stay CSS identifiers,
// the filter of the selected components, and the local copy's path that stays in its folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/model/ConsoleRules.h"
#include "zqbaseclient/ConsoleReader.h"

namespace {

std::u16string consoleText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

TEST(ConsoleRules, AnEntryBecomesALineOfItsSourceOrTheBreakText) {
    struct Case {
        const char* why;
        const char16_t* component;
        const char16_t* severity;  // null: none
        const char16_t* message;   // null: none
        ConsoleRules::EntryKind kind;
        const char16_t* source;
        const char16_t* lineText;
        const char16_t* breakText;
    };
    using K = ConsoleRules::EntryKind;
    const Case cases[] = {
        {"a severity makes it red", u"12:3", u"Error", u"x < y & z", K::Shown, u"12-3red", u"x &lt; y &amp; z<br>", u""},
        {"no severity: black", u"12:3", nullptr, u"plain", K::Shown, u"12-3black", u"plain<br>", u""},
        {"no message: nothing", u"12:3", u"Error", nullptr, K::Skipped, u"", u"", u""},
        {"a break gives its text, no line", u"12:3", u"bReAk", u"<stopped>", K::Break, u"", u"", u"&lt;stopped>"},
        {"a closing brace or a quote cannot leave the selector", u"1}*{x", nullptr, u"m", K::Shown,
         u"1_007D_002A_007Bxblack", u"m<br>", u""},
        {"a quote and a blank too", u"a\" b", u"W", u"m", K::Shown, u"a_0022_0020bred", u"m<br>", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CConsoleEntry entry;
        entry.SetValue(u"ComponentID", c.component);
        if (c.severity != nullptr) {
            entry.SetValue(u"Severity", c.severity);
        }
        if (c.message != nullptr) {
            entry.SetValue(u"Message", c.message);
        }
        ConsoleRules::Line line;
        kestrel::WideString breakText(u"");
        EXPECT_EQ(ConsoleRules::ReadEntry(entry, line, breakText), c.kind);
        EXPECT_EQ(consoleText(line.source), c.source);
        EXPECT_EQ(consoleText(line.text), c.lineText);
        EXPECT_EQ(consoleText(breakText), c.breakText);
    }
}

TEST(ConsoleRules, AFilterTakesItsComponentsSourcesButNotALongerId) {
    struct Case {
        const char* why;
        std::vector<const char16_t*> selected;
        const char16_t* source;
        bool visible;
    };
    const Case cases[] = {
        {"nothing selected shows all", {}, u"12-34black", true},
        {"the component's red lines", {u"12:3"}, u"12-3red", true},
        {"and its black ones", {u"12:3"}, u"12-3black", true},
        {"a longer id is another component", {u"12:3"}, u"12-34black", false},
        {"any selected component will do", {u"7:1", u"12:34"}, u"12-34black", true},
        {"a component inside the selected one", {u"12"}, u"12-3red", true},
        {"a shorter source is not taken", {u"12:3"}, u"12-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<kestrel::WideString> filters;
        for (const char16_t* id : c.selected) {
            filters.push_back(ConsoleRules::FilterOf(id));
        }
        EXPECT_EQ(ConsoleRules::IsVisible(filters, kestrel::WideString(c.source)), c.visible);
    }
}

TEST(ConsoleRules, SelectorsAndRulesOfTheSources) {
    EXPECT_EQ(consoleText(ConsoleRules::SelectorText(u"12-3red")), u"C12-3red");
    EXPECT_EQ(consoleText(ConsoleRules::SelectorText(u"EmptySelection")), u"EmptySelection");
    EXPECT_EQ(consoleText(ConsoleRules::SelectorText(nullptr)), u"C");
    EXPECT_EQ(consoleText(ConsoleRules::RuleDefinition(u"red")),
              u"color: red; font-family: Segoe UI,Tahoma,Microsoft Sans Serif,Arial; font-size: 9pt; display: block; "
              u"white-space: pre;");
}

TEST(ConsoleRules, ACopyThatEndsInsideAnEntryIsNotReadYet) {
    struct Case {
        const char* tail;
        bool whole;
    };
    const Case cases[] = {
        {"Message\tx\r\n</Entry>\r\n", true},
        {"Message\tx\r\n</ENTRY>  \n\n", true},  // any case, blanks after it
        {"Message\tx\r\n</Ent", false},           // cut in the closing line
        {"<Entry>\r\nMessage\tha", false},          // cut in a value
        {"", false},                                 // nothing yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(ConsoleRules::EndsWithWholeEntry(c.tail), c.whole);
    }
}

TEST(ConsoleRules, TheLocalCopyStaysInsideTheUsersFolder) {
    struct Case {
        const char* why;
        const char16_t* server;
        const char16_t* job;
        const char16_t* path;
    };
    const Case cases[] = {
        {"the usual names", u"127.0.0.1:8080", u"{A-1}", u"/t/127.0.0.1:8080/{A-1}/VeltraneConsoleFile.console"},
        {"a job id that climbs", u"s", u"../x", u"/t/s/.._x/VeltraneConsoleFile.console"},
        {"a job id that is the parent", u"s", u"..", u"/t/s/_../VeltraneConsoleFile.console"},
        {"an empty job id", u"s", u"", u"/t/s/_/VeltraneConsoleFile.console"},
        {"a server name with slashes", u"/etc\\x", u"j", u"/t/_etc_x/j/VeltraneConsoleFile.console"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(consoleText(ConsoleRules::LocalFilePath(u"/t", c.server, c.job)), c.path);
    }
}

}  // namespace
