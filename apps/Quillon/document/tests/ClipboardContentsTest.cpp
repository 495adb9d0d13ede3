// The designer's copy-and-paste container: pairs of sources and copies, the excluded objects, the
// first protocol node, the source protocol and what a reset deletes.
#include <gtest/gtest.h>

#include "document/model/ClipboardContents.h"
#include "document/tests/ShortcutFixture.h"

namespace {

using shortcuttest::DocumentsDouble;
using shortcuttest::makeGroup;
using shortcuttest::NodeDouble;
using shortcuttest::ProtocolPtr;

// Diagram objects as the container sees them: addresses it never looks into. The documents double
// deletes them, so that the sanitizer sees every copy freed exactly once.
struct Token {
    int id;
};

class ClipboardDocuments : public DocumentsDouble {
public:
    // The base double runs first, while the token is still alive; only then is it freed through
    // its real type. A copy the container deleted twice would be freed twice here.
    void DeleteObject(CGoObject* object) override {
        DocumentsDouble::DeleteObject(object);
        delete reinterpret_cast<Token*>(object);
    }
};

// Ownership goes to whoever ends up listing the copy. A token the container refuses or has let go
// of must be deleted by the test, and the pointer must be cast back to Token before it is read or
// deleted.
CGoObject* newToken(int id) { return reinterpret_cast<CGoObject*>(new Token{id}); }

class ClipboardContentsTest : public ::testing::Test {
protected:
    ClipboardContentsTest() {
        // The sources point into a member array, not the heap, so none of them may ever reach
        // DeleteObject.
        for (int i = 0; i < 5; ++i) {
            sources[i] = reinterpret_cast<CGoObject*>(&sourceTokens[i]);
        }
    }

    // The containers are locals of the test bodies, so their destructors run while this member
    // still exists to receive the deletions.
    ClipboardDocuments documents;
    // Sources are numbered 0 to 4 and copies from 10, so a source returned in place of a copy
    // shows in its id.
    Token sourceTokens[5] = {{0}, {1}, {2}, {3}, {4}};
    CGoObject* sources[5] = {};
};

TEST_F(ClipboardContentsTest, PairsAreKeptOnceAndNullsIgnored) {
    CClipboardContents contents;
    CGoObject* copy = newToken(10);
    contents.AddObject(sources[0], copy);
    CGoObject* second = newToken(11);
    contents.AddObject(sources[0], second);
    // The source already had a pair, so this token was not taken and the container will not delete
    // it.
    delete reinterpret_cast<Token*>(second);
    contents.AddObject(nullptr, copy);
    // A null on either side adds no pair, which is why the count below is 1 and the lookup of this
    // source fails.
    contents.SetAt(sources[1], nullptr);
    EXPECT_EQ(contents.GetCount(true), 1);
    EXPECT_EQ(contents.FindCopy(sources[0]), copy) << "the first copy stays";
    EXPECT_EQ(contents.FindOriginal(copy), sources[0]);
    EXPECT_TRUE(contents.HasOriginal(sources[0]));
    EXPECT_TRUE(contents.HasCopy(copy));
    EXPECT_FALSE(contents.HasCopy(sources[0]));
    EXPECT_EQ(contents.FindCopy(nullptr), nullptr);
    CGoObject* found = nullptr;
    EXPECT_TRUE(contents.Lookup(sources[0], found));
    EXPECT_FALSE(contents.Lookup(sources[1], found));
}

TEST_F(ClipboardContentsTest, ExcludedObjectsCountOnlyWhenAsked) {
    CClipboardContents contents;
    for (int i = 0; i < 5; ++i) {
        contents.AddObject(sources[i], newToken(10 + i));
    }
    contents.AddExcludedObject(sources[1]);
    contents.AddExcludedObject(sources[3]);
    // Five pairs less the two excluded leave 3; exclusion changes the count but removes no pair.
    EXPECT_EQ(contents.GetCount(false), 3);
    EXPECT_EQ(contents.GetCount(true), 5);
    EXPECT_EQ(contents.GetExcludedCount(), 2);
    EXPECT_TRUE(contents.IsExcludedObject(sources[3]));

    // The walks run in the order added; the map walk gives each pair.
    CClipboardContents::Position position = contents.GetHeadPosition();
    int seen = 0;
    // The walk ends when a null object comes back. It also visits the excluded copies: ids 10 to
    // 14, five in all.
    while (CGoObject* object = contents.GetNextObject(position)) {
        EXPECT_EQ(reinterpret_cast<Token*>(object)->id, 10 + seen);
        ++seen;
    }
    EXPECT_EQ(seen, 5);
    // The map walk needs a start position of its own, since the list walk has used up the earlier
    // one.
    position = contents.GetStartPosition();
    CGoObject* source = nullptr;
    CGoObject* copy = nullptr;
    contents.GetNextAssoc(position, source, copy);
    EXPECT_EQ(source, sources[0]);
    EXPECT_EQ(contents.FindCopy(source), copy);
    EXPECT_EQ(reinterpret_cast<Token*>(contents.GetTailObject())->id, 14);
}

TEST_F(ClipboardContentsTest, OnlyASubprotocolNodeAddedFirstIsTheFirstProtocolNode) {
    std::vector<ProtocolPtr> members = makeGroup(1, u"Inside");
    NodeDouble node(members[0]);
    // This entry makes the second source count as a subprotocol node; the first source has none
    // and stays a plain object.
    documents.objectNodes[sources[1]] = &node;
    {
        CClipboardContents contents;
        contents.AddObject(sources[0], newToken(10));
        contents.AddObject(sources[1], newToken(11));
        documents.inActiveRoot = {&node};
        EXPECT_EQ(contents.GetOriginal(), nullptr) << "a subprotocol node added second";
        EXPECT_TRUE(contents.HasPipes()) << "its shortcut GUID is recorded";
    }
    // A new container is needed because only its very first object can become the first node.
    CClipboardContents contents;
    contents.AddObject(sources[1], newToken(11));
    EXPECT_EQ(contents.GetOriginal(), sources[1]);
    documents.inActiveRoot.clear();
    // This call is part of the sequence: asking while the node is outside the active root is what
    // drops the record, so putting the node back below does not revive it.
    EXPECT_EQ(contents.GetOriginal(), nullptr) << "the node left the protocol";
    documents.inActiveRoot = {&node};
    EXPECT_EQ(contents.GetOriginal(), nullptr) << "and it is forgotten for good";
}

TEST_F(ClipboardContentsTest, RemoveAllKeepsExclusionsAndTheFirstNodeAndTheDestructorDeletesTheCopies) {
    std::vector<ProtocolPtr> members = makeGroup(1, u"Inside");
    NodeDouble node(members[0]);
    documents.objectNodes[sources[0]] = &node;
    documents.inActiveRoot = {&node};
    NodeDouble sourceRoot(members[0]);
    CGoObject* copies[2] = {};
    {
        CClipboardContents contents;
        contents.SetSourceProtocol(&sourceRoot);
        copies[0] = newToken(10);
        copies[1] = newToken(11);
        contents.AddObject(sources[0], copies[0]);
        contents.AddObject(sources[1], copies[1]);
        contents.AddExcludedObject(sources[1]);
        // The pairs go but their copies are not deleted, so from here the test must free tokens 10
        // and 11 itself.
        contents.RemoveAll();
        EXPECT_EQ(contents.GetCount(true), 0);
        EXPECT_EQ(contents.GetExcludedCount(), 1);
        EXPECT_EQ(contents.GetOriginal(), sources[0]);
        EXPECT_EQ(contents.GetSourceProtocol(), nullptr) << "every reset forgets the source protocol";
        EXPECT_TRUE(documents.deleted.empty()) << "someone else owns the copies now";
        // Both copies are the test's again; two new ones stay listed for the destructor.
        delete reinterpret_cast<Token*>(copies[0]);
        delete reinterpret_cast<Token*>(copies[1]);
        contents.AddObject(sources[2], newToken(12));
        contents.AddObject(sources[3], newToken(13));
    }
    // The two deletions are tokens 12 and 13. Had RemoveAll left the first two listed, they would
    // be freed a second time here.
    EXPECT_EQ(documents.deleted.size(), 2u) << "the destructor deletes what is listed, tail first";
}

TEST_F(ClipboardContentsTest, SourceProtocolAndFlags) {
    CClipboardContents contents(1);
    EXPECT_TRUE(contents.HasFlag(1));
    contents.SetFlag(4);
    // Clearing one flag must leave the other set.
    contents.ClearFlag(1);
    EXPECT_FALSE(contents.HasFlag(1));
    EXPECT_TRUE(contents.HasFlag(4));
    NodeDouble a(ProtocolPtr{});
    NodeDouble b(ProtocolPtr{});
    EXPECT_TRUE(contents.IsSourceProtocol(&a)) << "none recorded";
    contents.SetSourceProtocol(&a);
    // If null replaced the recorded protocol, the container would be back to "none recorded" and
    // would accept b below as well.
    contents.SetSourceProtocol(nullptr);
    EXPECT_EQ(contents.GetSourceProtocol(), &a) << "a null protocol is ignored";
    EXPECT_TRUE(contents.IsSourceProtocol(&a));
    EXPECT_TRUE(contents.IsSourceProtocol(nullptr));
    EXPECT_FALSE(contents.IsSourceProtocol(&b));
}

}  // namespace
