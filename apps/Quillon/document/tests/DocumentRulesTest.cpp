// Tests of CWyvNetDocRules: reading order, titles, opening texts, run ids, node paths, link order.
#include "document/model/DocumentRules.h"

#include <string>

#include <gtest/gtest.h>

#include "core/model/ShellText.h"
namespace {

// Checks the document's ordering, title and path rules as static functions of CWyvNetDocRules,
// without a window, a server or an opened document. Plain values go in and the answer comes back
// as a return value, a small struct or a changed argument, so the tests share no state and need no
// order. The larger groups are tables with a row per rule. For the reading order, x and y of the
// first node come before x and y of the second: (500, -10) precedes (0, -200) although it lies
// further right.
TEST(DocumentRules, ReadingOrderTakesTheHigherNodeFirstThenTheLeftOne) {
    EXPECT_TRUE(CWyvNetDocRules::ReadsBefore(500, -10, 0, -200)) << "larger y reads first";
    EXPECT_FALSE(CWyvNetDocRules::ReadsBefore(0, -200, 500, -10));
    EXPECT_TRUE(CWyvNetDocRules::ReadsBefore(10, -50, 300, -50)) << "equal y: left to right";
    EXPECT_FALSE(CWyvNetDocRules::ReadsBefore(300, -50, 10, -50));
    EXPECT_FALSE(CWyvNetDocRules::ReadsBefore(10, -50, 10, -50)) << "the same place reads before nothing";
}

// The answer tells whether the id can serve as a key: 0 and 7 can, -5 cannot. The key is written
// in the refused cases too, so a caller has to look at the answer and not at the key alone.
TEST(DocumentRules, NodeMapKeysRepairOnlyNodesWithoutAProperId) {
    int key = 99;
    EXPECT_TRUE(CWyvNetDocRules::NodeMapKey(true, 7, key));
    EXPECT_EQ(key, 7);
    EXPECT_TRUE(CWyvNetDocRules::NodeMapKey(true, 0, key));
    EXPECT_FALSE(CWyvNetDocRules::NodeMapKey(false, 3, key));
    EXPECT_EQ(key, -1) << "no component: -1";
    EXPECT_FALSE(CWyvNetDocRules::NodeMapKey(true, -5, key));
    EXPECT_EQ(key, -5) << "a negative id is kept as it is";
}

// Recognition is a prefix test without case, so the number may be missing, while a text one letter
// short fails and null is answered with false.
TEST(DocumentRules, NewProtocolTitlesAreNumberedWithoutABlank) {
    EXPECT_EQ(unitsOf(CWyvNetDocRules::NewProtocolTitle(1)), u"New Protocol1");
    EXPECT_EQ(unitsOf(CWyvNetDocRules::NewProtocolTitle(12)), u"New Protocol12");
    EXPECT_TRUE(CWyvNetDocRules::IsNewProtocolTitle(u"new protocol7"));
    EXPECT_TRUE(CWyvNetDocRules::IsNewProtocolTitle(u"NEW PROTOCOL"));
    EXPECT_FALSE(CWyvNetDocRules::IsNewProtocolTitle(u"New Protoco"));
    EXPECT_FALSE(CWyvNetDocRules::IsNewProtocolTitle(nullptr));
}

// The local file counts as the source only while the plain title is its path without the ending.
// Otherwise a plain title with a folder in it becomes the tooltip, followed by the version when
// one is known.
TEST(DocumentRules, TabsOfWindowsOfOneNameTellTheirSourcesApart) {
    struct Case {
        const char16_t* plain;
        const char16_t* shown;
        const char16_t* localFile;
        bool subprotocol;
        int version;
        std::u16string text;
        std::u16string toolTip;
        const char* why;
    } cases[] = {
        {u"/home/u/Open Orders v2", u"Open Orders v2", u"/home/u/Open Orders v2.qnxml", false, -3, u"Open Orders v2.qnxml",
         u"/home/u/Open Orders v2.qnxml", "a local file: its name, its whole path in the tooltip"},
        {u"/home/u/Open Orders v2", u"Open Orders v2*", u"/home/u/Open Orders v2.qnxml", false, -3,
         u"Open Orders v2.qnxml*", u"/home/u/Open Orders v2.qnxml", "the modified mark stays"},
        {u"Protocols\\Sales\\Open Orders v2", u"Open Orders v2", u"", false, 3, u"Open Orders v2",
         u"Protocols\\Sales\\Open Orders v2, version 3", "the database: its path and version"},
        {u"Protocols\\Open Orders v2", u"Open Orders v2", u"", false, -3, u"Open Orders v2", u"Protocols\\Open Orders v2",
         "no version known: the path alone"},
        {u"Protocols\\Other", u"Other", u"/home/u/Open Orders v2.qnxml", false, 2, u"Other", u"Protocols\\Other, version 2",
         "saved into the database since: the file is no longer its source"},
        {u"New Protocol1", u"New Protocol1", u"", false, -3, u"New Protocol1", u"", "a new protocol: no tooltip"},
        {u"Sub", u"Open Orders v2\\Sub", u"", true, 3, u"Open Orders v2\\Sub", u"", "a subprotocol window reads as its title"},
    };
    for (const Case& c : cases) {
        const CWyvNetDocRules::TabLabel label = CWyvNetDocRules::WindowTabLabel(c.plain, c.shown, c.localFile, c.subprotocol, c.version);
        EXPECT_EQ(unitsOf(label.text), c.text) << c.why;
        EXPECT_EQ(unitsOf(label.toolTip), c.toolTip) << c.why;
    }
    // Both sides have the same name here, so the text alone cannot tell them apart; the tooltip
    // gives the two full paths on separate lines, in the order passed.
    const CWyvNetDocRules::TabLabel compared =
        CWyvNetDocRules::ComparisonTabLabel(u"Protocols\\Open Orders v2", u"/home/u/Open Orders v2");
    EXPECT_EQ(unitsOf(compared.text), u"Open Orders v2 \u2194 Open Orders v2");
    EXPECT_EQ(unitsOf(compared.toolTip), u"Protocols\\Open Orders v2\n/home/u/Open Orders v2");
}

// The shown title is the last part of the plain one, with the parent's title before it and at most
// one mark at the very end. With a parent, only the parent's mark decides: P* and S give P\S*
// whatever the modified argument says. A slash separates parts just as a backslash does.
TEST(DocumentRules, ShownTitles) {
    struct Case {
        const char16_t* plain;
        bool hasParent;
        const char16_t* parent;
        bool modified;
        std::u16string shown;
        const char* why;
    } cases[] = {
        {u"Protocols\\Sales\\Demo", false, nullptr, false, u"Demo", "the part after the last delimiter"},
        {u"Demo", false, nullptr, true, u"Demo*", "a modified top-level window gets its mark"},
        {u"Demo*", false, nullptr, true, u"Demo*", "never two marks"},
        {u"S", true, u"P*", false, u"P\\S*", "the parent's mark moves to the end"},
        {u"S", true, u"P*", true, u"P\\S*", "a subprotocol never adds its own mark"},
        {u"S", true, u"P", true, u"P\\S", "an unmodified parent: no mark"},
        {u"S", true, u"", false, u"\\S", "an empty parent title still prefixes"},
        {u"a/b/N", true, u"Q\\R*", false, u"Q\\R\\N*", "a nested parent title"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unitsOf(CWyvNetDocRules::ShownTitle(c.plain, c.hasParent, c.parent, c.modified)), c.shown) << c.why;
    }
    // A 120-character title (a long parent's and the child's) is cut at its first delimiter.
    const std::u16string parent = std::u16string(108, u'p') + u"\\Mid";
    EXPECT_EQ(unitsOf(CWyvNetDocRules::ShownTitle(u"Child", true, parent.c_str(), false)), u"...\\Mid\\Child");
    // Exactly 90 characters are shown whole; one more is cut.
    const std::u16string parent84 = std::u16string(80, u'p') + u"\\Mid";
    // 80 + 4 units of parent and 6 of \Child make 90. The assertion below guards that sum, because
    // the next two checks test the limit from either side.
    const std::u16string shown90 = parent84 + u"\\Child";
    ASSERT_EQ(shown90.size(), 90u);
    EXPECT_EQ(unitsOf(CWyvNetDocRules::ShownTitle(u"Child", true, parent84.c_str(), false)), shown90);
    // The added q makes 91 units: what stands before the first delimiter gives way to three dots,
    // and the delimiter itself stays.
    EXPECT_EQ(unitsOf(CWyvNetDocRules::ShownTitle(u"Child", true, (u"q" + parent84).c_str(), false)), u"...\\Mid\\Child");
    // Without a delimiter nothing is cut.
    const std::u16string plain120(120, u'x');
    EXPECT_EQ(unitsOf(CWyvNetDocRules::ShownTitle(plain120.c_str(), false, nullptr, false)), plain120);
}

// A CR LF pair becomes a single blank. A GUID in braces is replaced only when a path is given;
// with an empty path it stays, so the title does not become empty.
TEST(DocumentRules, PlainTitlesJoinLinesAndReplaceGuidsByThePath) {
    EXPECT_EQ(unitsOf(CWyvNetDocRules::PlainTitle(u"two\r\nlines", u"")), u"two lines");
    EXPECT_EQ(unitsOf(CWyvNetDocRules::PlainTitle(u"{0A-B}", u"Protocols\\Demo")), u"Protocols\\Demo");
    EXPECT_EQ(unitsOf(CWyvNetDocRules::PlainTitle(u"{0A-B}", u"")), u"{0A-B}");
}

// The name is taken without its mark. A title with no delimiter is refused and the output left
// alone, which the last check sees by the S that remains from the first call.
TEST(DocumentRules, RetitleTakesTheNameAfterTheLastDelimiter) {
    kestrel::WideString title(u"kept");
    EXPECT_TRUE(CWyvNetDocRules::RetitleText(u"P\\S*", title));
    EXPECT_EQ(unitsOf(title), u"S");
    EXPECT_FALSE(CWyvNetDocRules::RetitleText(u"Alone", title));
    EXPECT_EQ(unitsOf(title), u"S");
}

// What follows the folder decides the kind. An address has to be recognised before the XML ending,
// or http:\\host\d.qnxml under the folder would pass for a local file. A database path is answered
// without the folder, a local file with it: Demo.xml becomes /home/u/work/Demo.xml. Outside the
// folder, a missing ending does not make a database path.
TEST(DocumentRules, OpeningTexts) {
    using Kind = CWyvNetDocRules::OpenKind;
    struct Case {
        const char16_t* folder;
        const char16_t* given;
        Kind kind;
        std::u16string text;
        const char* why;
    } cases[] = {
        {u"/home/u/work", u"/home/u/work/http:\\\\host\\d.qnxml", Kind::Url, u"http://host/d.qnxml",
         "an address under the folder, separators made web ones"},
        {u"/home/u/work/", u"/home/u/work/https:\\host\\x\\d.xml", Kind::Url, u"https://host/x/d.xml",
         "https and one backslash after the scheme"},
        {u"/home/u/work", u"http:\\\\host\\d.qnxml", Kind::Url, u"http://host/d.qnxml",
         "a relative text is first taken under the folder"},
        {u"/home/u/work", u"Protocols\\Demo", Kind::DatabasePath, u"Protocols\\Demo",
         "no XML ending under the folder: the server's path"},
        {u"/home/u/work", u"/HOME/u/WORK/Protocols\\Demo", Kind::DatabasePath, u"Protocols\\Demo",
         "the folder compared without case of A-Z"},
        {u"/home/u/work", u"/home/u/work/Demo.qnxml", Kind::LocalFile, u"/home/u/work/Demo.qnxml",
         "an XML ending under the folder: a local file"},
        {u"/home/u/work", u"Demo.xml", Kind::LocalFile, u"/home/u/work/Demo.xml", "relative with an XML ending"},
        {u"/home/u/work", u"/tmp/Other", Kind::LocalFile, u"/tmp/Other", "outside the folder: a local file"},
    };
    for (const Case& c : cases) {
        const CWyvNetDocRules::OpenText got = CWyvNetDocRules::ClassifyOpenText(c.folder, c.given);
        EXPECT_EQ(got.kind, c.kind) << c.why;
        EXPECT_EQ(unitsOf(got.text), c.text) << c.why;
    }
}

// The parent is the part before the last colon. With nothing before it, as in 4 or :5, the parent
// is top; an empty id is refused and stays empty.
TEST(DocumentRules, ParentRunIds) {
    struct Case {
        const char16_t* runId;
        bool answer;
        std::u16string parent;
    } cases[] = {
        {u"4:17:2", true, u"4:17"},
        {u"4", true, u"top"},
        {u":5", true, u"top"},
        {u"", false, u""},
    };
    for (const Case& c : cases) {
        // The call overwrites its argument with the parent's id, so the row's text is copied
        // first.
        kestrel::WideString runId(c.runId);
        EXPECT_EQ(CWyvNetDocRules::GetParentRunID(runId), c.answer) << std::string(c.parent.begin(), c.parent.end());
        EXPECT_EQ(unitsOf(runId), c.parent);
    }
}

// Blanks around the numbers are accepted and a negative id is kept. An empty path is refused and
// also empties the array, so ids of an earlier path do not linger.
TEST(DocumentRules, NodePathsSplitIntoIds) {
    kestrel::Array<int> ids;
    ASSERT_TRUE(CWyvNetDocRules::SplitNodePath(u"4: 17 :-2", ids));
    // Asserted rather than expected, because the indexing below must not run on a shorter array.
    ASSERT_EQ(ids.getSize(), 3u);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], 17);
    EXPECT_EQ(ids[2], -2);
    EXPECT_FALSE(CWyvNetDocRules::SplitNodePath(u"", ids));
    EXPECT_EQ(ids.getSize(), 0u);
}

// A LinkPlace is given as position, group and link number. The group is compared first, so {0, 1,
// 2} ends last despite its position 0; within group 0, position 2 goes before 5, and the link
// numbers come out as 1, 0, 2.
TEST(DocumentRules, LinksOrderByGroupThenPosition) {
    kestrel::Array<CWyvNetDocRules::LinkPlace> links;
    links.add({5, 0, 0});  // to B, which reads after A
    links.add({2, 0, 1});  // to A
    links.add({0, 1, 2});  // a later group goes last whatever its position
    CWyvNetDocRules::OrderLinks(links);
    EXPECT_EQ(links[0].link, 1);
    EXPECT_EQ(links[1].link, 0);
    EXPECT_EQ(links[2].link, 2);
}

}  // namespace
