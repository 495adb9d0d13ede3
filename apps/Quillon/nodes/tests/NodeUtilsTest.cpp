// Tests of the node utilities that need no server: GUIDs named with their database state and local
// ids read out of run-time ids.
#include <gtest/gtest.h>

#include "nodes/tests/NodeTestSupport.h"
#include "nodes/model/NodeUtils.h"
#include "nodes/model/NodeUtilsDesignMode.h"
#include "kestrel/Constants.h"

namespace {

TEST(NodeUtils, GuidWithDatabaseStateName) {
    struct Row {
        bool administrator;
        const char16_t* path;
        const char16_t* expected;
        const char* why;
    } rows[] = {
        {true, u"All\\Published\\Folder\\Name", u"Published/G", "the state after All"},
        {true, u"Published/Folder/Name", u"Published/G", "the first piece, slashes too"},
        {true, u" Staged \\Name", u"Staged/G", "pieces are trimmed"},
        {true, u"Protocols\\Folder\\Name", u"G", "the plain protocols state"},
        {true, u"components\\Name", u"G", "the components state, any case"},
        {true, u"Alice\\Name", u"G", "the user's own state"},
        {true, u"ALICE\\Name", u"G", "the user's own state, A-Z folded"},
        {true, u"Unknown", u"G", "an unknown path"},
        {true, u"All", u"All/G", "All alone is the state"},
        {true, u"", u"G", "no path"},
        {false, u"All\\Published\\Folder\\Name", u"G", "outside administrator mode always the GUID"},
    };
    for (const Row& row : rows) {
        kestrel::WideString result;
        CNodeUtils::GetGUIDWithDBStateName(row.administrator, u"alice", row.path, u"G", result);
        EXPECT_EQ(nodetest::text(result), row.expected) << row.why;
    }
}

TEST(NodeUtils, LocalIdsFromRuntimeIds) {
    struct Row {
        const char16_t* id;
        const char16_t* parent;
        int expected;
        const char* why;
    } rows[] = {
        {u"12:5", u"12", 5, "a member of the parent"},
        {u"12:5", u"13", -1, "another parent's member"},
        {u"7", u"", 7, "a top-level id without parent"},
        {u"7:1", u"", -1, "a nested id without parent"},
        {u"9", u"-1", 9, "the parent -1 takes any id"},
        {u"125:3", u"12", -1, "a parent id that only begins the id is not the parent"},
        {u"12", u"12", -1, "the parent itself"},
        {u"4:12:5", u"4:12", 5, "nested parents"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CNodeUtils::ExtractLocalIDFromRuntimeID(row.id, row.parent), row.expected) << row.why;
    }
}

TEST(NodeUtils, TheDesignModeParameterIsMadeOnFirstWriteAndKeepsThreeElements) {
    using DesignMode = CNodeUtils::DesignMode;
    using namespace nodetest;
    kestrel::Ptr<kestrel::iComponentInfo> protocol = component(u"P");
    EXPECT_FALSE(DesignMode::IsInDesignMode(protocol.get()));
    EXPECT_EQ(DesignMode::GetCacheLimit(protocol.get()), 0);
    EXPECT_FALSE(has(protocol.get(), VLT_DesignMode)) << "reading makes nothing";
    DesignMode::SetCacheLimit(protocol.get(), 100);
    EXPECT_EQ(listOf(protocol.get(), VLT_DesignMode), u"0|0|100");
    DesignMode::SetInDesignMode(protocol.get(), true);
    DesignMode::SetAutoRun(protocol.get(), true);
    EXPECT_EQ(listOf(protocol.get(), VLT_DesignMode), u"1|1|100");
    EXPECT_TRUE(DesignMode::IsInDesignMode(protocol.get()));
    EXPECT_TRUE(DesignMode::IsAutoRun(protocol.get()));
    // A stored form of another length is made three long; an index beyond it is refused quietly.
    setTexts(protocol.get(), VLT_DesignMode, {u"1"});
    EXPECT_EQ(DesignMode::GetCacheLimit(protocol.get()), 0);
    DesignMode::SetDesignModeParam(protocol.get(), 3, 7);
    EXPECT_EQ(listOf(protocol.get(), VLT_DesignMode), u"1");
    DesignMode::SetCacheLimit(protocol.get(), 5);
    EXPECT_EQ(listOf(protocol.get(), VLT_DesignMode), u"1|0|5");
    EXPECT_EQ(DesignMode::GetDesignModeParam(nullptr, 0), 0);
}

}  // namespace
