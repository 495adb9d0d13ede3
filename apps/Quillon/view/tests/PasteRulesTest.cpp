// Tests of paste placement, the missing parent parameter warning and the dump commands.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/model/PasteRules.h"

namespace {

using PR = CPasteRules;

// Checks where pasted objects land, which warning names missing parent parameters and how the dump
// commands are described. Placement works in two stages: the rules first decide whether a group
// cascades or hangs on an anchor, and GroupOffset then gives the distance to add to each object.
// Coordinates use negative y for lower positions. The string results are read through pasteText,
// which turns a null c_str into an empty text because a std::u16string cannot be built from a null
// pointer.
std::u16string pasteText(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

TEST(PasteRules, TwoPastesWithNothingSelectedCascade) {
    // Nothing selected, then the first pasted group (two objects) selected: both cascade.
    EXPECT_TRUE(PR::CascadesGroup(true, 0, false));
    EXPECT_TRUE(PR::CascadesGroup(true, 2, false));
    EXPECT_FALSE(PR::CascadesGroup(true, 1, false)) << "one selected object is an anchor";
    EXPECT_FALSE(PR::CascadesGroup(true, 0, true)) << "the context-menu point wins";
    EXPECT_FALSE(PR::CascadesGroup(false, 0, false));
    PR::Point group{100, -80};
    // The second paste starts from where the first one landed: 100,-80 becomes 275,-230 and then
    // 450,-380. The empty target passed to GroupOffset plays no part in a cascade.
    for (int paste = 0; paste < 2; ++paste) {
        const PR::Point offset = PR::GroupOffset(true, {}, group.x, group.y);
        group = {group.x + offset.x, group.y + offset.y};
    }
    EXPECT_EQ(group.x, 100 + 2 * 175);
    EXPECT_EQ(group.y, -80 - 2 * 150);
}

// The target is 306 right of the anchor at the same height: 400 gives 706. The offset is target
// minus the group's corner, here 646 and 180, and adding it to 60,-300 lands on 706,-120.
TEST(PasteRules, OneSelectedNodeAnchorsTheGroupRightAndTopAligned) {
    const PR::Point target = PR::AnchorTarget(400, -120);
    EXPECT_EQ(target.x, 706);
    EXPECT_EQ(target.y, -120);
    const PR::Point offset = PR::GroupOffset(false, target, 60, -300);
    EXPECT_EQ(60 + offset.x, 706) << "the group's left edge lands on the target";
    EXPECT_EQ(-300 + offset.y, -120) << "its top lands on the anchor's top";
}

TEST(PasteRules, OriginsStayInsideTheMargin) {
    struct Row {
        PR::Point in;
        int x;
        int y;
        const char* why;
    } rows[] = {
        {{10, 20}, 50, -50, "above and left of the origin"},
        {{300, -400}, 300, -400, "inside"},
        {{50, -50}, 50, -50, "the origin itself"},
    };
    // Each coordinate is limited on its own: x is at least 50 and y at most -50, so 10,20 becomes
    // 50,-50. The limit itself passes unchanged.
    for (const Row& row : rows) {
        const PR::Point out = PR::ClampContextPoint(row.in);
        EXPECT_EQ(out.x, row.x) << row.why;
        EXPECT_EQ(out.y, row.y) << row.why;
    }
    EXPECT_EQ(PR::PasteOrigin(0).y, -50) << "an empty layout";
    // The lowest y is used directly as the new top, while x goes back to the left margin of 50.
    EXPECT_EQ(PR::PasteOrigin(-700).y, -700) << "below the lowest node";
    EXPECT_EQ(PR::PasteOrigin(-700).x, 50);
}

TEST(PasteRules, OneComponentIntoPipes) {
    // Two pipes from A's pass port: the copy stands 240 right of A.
    PR::Point at = PR::PipeInsertLocation(true, {100, -200}, {500, -100});
    EXPECT_EQ(at.x, 340);
    EXPECT_EQ(at.y, -200);
    // With false the source's position is ignored and the copy takes the target's.
    at = PR::PipeInsertLocation(false, {100, -200}, {500, -100});
    EXPECT_EQ(at.x, 500) << "pipes from several nodes: at the first to-node";
    // When the pipes end in one node the shift is 60 * 3 / 2 = 90, although a distance of 500
    // would be room enough in the other case.
    EXPECT_EQ(PR::PipeInsertShift(true, 500, 60), 90) << "all into one node: one and a half widths";
    EXPECT_EQ(PR::PipeInsertShift(false, 40, 60), 60) << "too close: one width";
    EXPECT_EQ(PR::PipeInsertShift(false, 59, 60), 60) << "just under one width";
    EXPECT_EQ(PR::PipeInsertShift(false, 60, 60), 0) << "exactly one width is room enough";
    EXPECT_EQ(PR::PipeInsertShift(false, 200, 60), 0) << "room enough: nothing moves";
    // The left edge is set so that the copy's middle falls halfway between 400 and 600: 500 minus
    // half the width of 60 is 470.
    EXPECT_EQ(PR::PipeInsertCentredLeft(400, 600, 60), 400 + 100 - 30);
}

TEST(PasteRules, MissingParentParametersWarningWording) {
    std::vector<kestrel::WideString> names;
    PR::AddMissingName(names, kestrel::WideString(u"a"));
    PR::AddMissingName(names, kestrel::WideString(u"b"));
    // "A" matches the stored "a" and is dropped, so the spelling met first is the one shown in the
    // warning.
    PR::AddMissingName(names, kestrel::WideString(u"A"));
    ASSERT_EQ(names.size(), 2u) << "names are listed once, case folded";
    // Two counts steer the wording separately. The number of components chooses "component
    // contains" or "components contain", and the number of names chooses between one parameter and
    // several.
    EXPECT_EQ(pasteText(PR::MissingParentParametersWarning(1, names)),
              u"Warning: the pasted component contains a link to parent parameters: \"a\", \"b\" that are not defined. "
              u"You will need to add those parameters to the protocol before it can be run.");
    names.pop_back();
    EXPECT_EQ(pasteText(PR::MissingParentParametersWarning(2, names)),
              u"Warning: the pasted components contain a link to the parent parameter \"a\" that is not defined. "
              u"You will need to add that parameter to the protocol before it can be run.");
    // Without missing names there is no warning, whatever the number of components.
    EXPECT_EQ(pasteText(PR::MissingParentParametersWarning(1, {})), u"");
}

TEST(PasteRules, DumpCommandsAndStatusText) {
    ASSERT_EQ(PR::DumpCommands().size(), 9u);
    int id = 33691;
    for (const PR::DumpCommand& command : PR::DumpCommands()) {
        // The nine ids must be consecutive and in table order, from 33691 to 33699. The increment
        // inside the macro is fine because EXPECT_EQ evaluates its arguments once.
        EXPECT_EQ(command.id, id++);
    }
    const PR::DumpCommand* save = PR::FindDumpCommand(33691);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->purpose, 3);
    EXPECT_EQ(save->format, 1);
    // The command's title becomes the part in parentheses, so changing a title also changes the
    // status text.
    EXPECT_EQ(pasteText(PR::DumpStatusText(save->title)), u"Protocol XML written to clipboard ( Save: Standard Format )");
    EXPECT_EQ(PR::FindDumpCommand(33695)->format, 2);
    // The first id past the table gives a null pointer, which callers have to test before reading
    // the purpose or format.
    EXPECT_EQ(PR::FindDumpCommand(33700), nullptr);
}

}  // namespace
