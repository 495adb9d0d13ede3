// Tests of CConnectionList: adding, finding and removing pipes, the array forms, copies and index
// errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ConnectionList.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/ExceptionKinds.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CConnectionList;
using kestrel::Ptr;

// The defaulted comparison covers all three fields, so comparing two vectors of pipes checks
// count, order and content at once.
struct Pipe {
    int source;
    int destination;
    unsigned type;
    bool operator==(const Pipe&) const = default;
};

// Reads each record twice, through getConnection and through the three single getters, and expects
// both to agree. Every test that compares lists therefore checks the getters too. Taking the
// interface lets it read a clone as well as a CConnectionList.
std::vector<Pipe> pipesOf(const kestrel::iConnectionList& list) {
    std::vector<Pipe> pipes;
    for (std::uint32_t i = 0; i < list.getConnectionCount(); ++i) {
        Pipe pipe{};
        list.getConnection(i, pipe.source, pipe.destination, pipe.type);
        EXPECT_EQ(list.getSource(i), pipe.source);
        EXPECT_EQ(list.getDestination(i), pipe.destination);
        EXPECT_EQ(list.getType(i), pipe.type);
        pipes.push_back(pipe);
    }
    return pipes;
}

// Pipes are added in the order given, so an index in the vector is also the index in the list.
Ptr<CConnectionList> listOf(const std::vector<Pipe>& pipes) {
    Ptr<CConnectionList> list(CConnectionList::newInstance());
    for (Pipe pipe : pipes) {
        list->addConnection(pipe.source, pipe.destination, pipe.type);
    }
    return list;
}

// Keeps the order of the pipes, which matters because replaceConnections is expected to write the
// records in that order.
kestrel::Array<kestrel::ConnectionRecord> recordsOf(const std::vector<Pipe>& pipes) {
    kestrel::Array<kestrel::ConnectionRecord> records;
    for (Pipe pipe : pipes) {
        records.add(kestrel::ConnectionRecord{pipe.source, pipe.destination, pipe.type});
    }
    return records;
}

using xylem_test::firstMessage;

TEST(ConnectionList, FindAndRemoveTakesTheFirstMatchInItsDirection) {
    // Two pipes run from 3 to 5 and differ in type, so the type handed back tells which of them
    // was removed.
    const Ptr<CConnectionList> list = listOf({{3, 5, 1}, {4, 5, 2}, {3, 5, 2}});
    // No pipe here has the type -7, so finding it afterwards shows that a failed search leaves the
    // output argument alone.
    int type = -7;
    EXPECT_FALSE(list->findAndRemoveConnection(5, 3, type)) << "the direction counts";
    EXPECT_EQ(type, -7);

    EXPECT_TRUE(list->findAndRemoveConnection(3, 5, type));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(pipesOf(*list), (std::vector<Pipe>{{4, 5, 2}, {3, 5, 2}}));
    // The list is now {4, 5, 2}, {3, 5, 2}. The search has to pass over the first record, whose
    // source is 4, and reports type 2 from the second.
    EXPECT_TRUE(list->findAndRemoveConnection(3, 5, type));
    EXPECT_EQ(type, 2);
    // The variable still holds 2 from the last removal and must be reset before the next failing
    // search can be judged.
    type = -7;
    EXPECT_FALSE(list->findAndRemoveConnection(3, 5, type));
    EXPECT_EQ(type, -7);
    EXPECT_EQ(pipesOf(*list), (std::vector<Pipe>{{4, 5, 2}}));
}

TEST(ConnectionList, ArrayFormsRoundTrip) {
    const Ptr<CConnectionList> list = listOf({{0, 1, 1}, {1, 2, 2}, {0, 2, 1}});
    kestrel::Array<int> sources;
    kestrel::Array<int> destinations;
    kestrel::Array<unsigned int> types;
    // The three arrays run parallel: entry 1 of each describes the pipe {1, 2, 2}, which the
    // checks below pick out.
    list->getConnections(sources, destinations, types);
    ASSERT_EQ(sources.getSize(), 3u);
    EXPECT_EQ(destinations[1], 2);
    EXPECT_EQ(types[1], 2u);

    // The target starts with a pipe of its own, which must be gone afterwards: setConnections
    // replaces the content and does not append to it.
    const Ptr<CConnectionList> other = listOf({{9, 9, 1}});
    other->setConnections(sources, destinations, types);
    EXPECT_EQ(pipesOf(*other), pipesOf(*list));

    // Removing the middle record closes the gap, so the former record 2 becomes record 1.
    other->removeConnection(1);
    EXPECT_EQ(pipesOf(*other), (std::vector<Pipe>{{0, 1, 1}, {0, 2, 1}}));
    other->clear();
    // The arrays still hold three entries each from the first call, so an empty list has to empty
    // them rather than leave them as they are.
    other->getConnections(sources, destinations, types);
    EXPECT_EQ(sources.getSize() + destinations.getSize() + types.getSize(), 0u);
}

TEST(ConnectionList, ShortArraysLeaveTheListAsItWas) {
    const Ptr<CConnectionList> list = listOf({{7, 8, 1}});
    kestrel::Array<int> sources;
    kestrel::Array<int> destinations;
    kestrel::Array<unsigned int> types;
    sources.add(1);
    sources.add(2);
    destinations.add(2);
    destinations.add(3);
    // There are two sources and two destinations but a single type. The call must throw before it
    // touches the list, which is why the old pipe is expected to survive.
    types.add(1);
    EXPECT_THROW(list->setConnections(sources, destinations, types), kestrel::InvalidIndexException);
    EXPECT_EQ(pipesOf(*list), (std::vector<Pipe>{{7, 8, 1}}));
}

// A reorder rewrites the records of the nodes that changed places and only those: the rest stay
// where they are, and a span past the end changes nothing.
TEST(ConnectionList, ReplacingASpanRewritesOnlyItsRecords) {
    const std::vector<Pipe> listed{{0, 1, 1}, {0, 4, 2}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}};
    struct Case {
        const char* what;
        std::uint32_t first;
        std::vector<Pipe> span;
        std::vector<Pipe> after;
    };
    // In the middle case first is 1 and the span has three records, so records 1 to 3 are
    // overwritten while 0 and 4 stay. The last case starts at 5, which equals the count; that is
    // allowed as long as the span is empty.
    const Case cases[] = {
        {"the start", 0, {{1, 2, 1}, {0, 1, 1}}, {{1, 2, 1}, {0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}}},
        {"the middle", 1, {{2, 3, 1}, {0, 4, 2}, {1, 2, 1}}, {{0, 1, 1}, {2, 3, 1}, {0, 4, 2}, {1, 2, 1}, {3, 4, 1}}},
        {"the end", 3, {{3, 4, 1}, {2, 3, 1}}, {{0, 1, 1}, {0, 4, 2}, {1, 2, 1}, {3, 4, 1}, {2, 3, 1}}},
        {"nothing", 5, {}, listed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh list, because the replacement alters it in place.
        const Ptr<CConnectionList> list = listOf(listed);
        list->replaceConnections(c.first, recordsOf(c.span));
        EXPECT_EQ(pipesOf(*list), c.after);
    }
    const Ptr<CConnectionList> list = listOf(listed);
    // Two records from index 4 would end at 6, one past the count of 5. Nothing may be written,
    // not even the record that would still fit.
    EXPECT_THROW(list->replaceConnections(4, recordsOf({{3, 4, 1}, {2, 3, 1}})), kestrel::InvalidIndexException);
    // An empty span does not excuse its start: 6 is beyond the count, whereas 5 was accepted
    // above.
    EXPECT_THROW(list->replaceConnections(6, recordsOf({})), kestrel::InvalidIndexException);
    EXPECT_EQ(pipesOf(*list), listed);
}

TEST(ConnectionList, IndexAtTheCountIsRefused) {
    const Ptr<CConnectionList> list = listOf({{1, 2, 1}, {2, 3, 1}});
    // A try block is used because the message is checked too. With two records the legal range
    // ends at 1, so index 2, the count itself, is the smallest one refused. FAIL leaves the test
    // at once if nothing is thrown.
    try {
        list->getType(2);
        FAIL() << "no error";
    } catch (const kestrel::InvalidIndexException& e) {
        EXPECT_EQ(firstMessage(e), u"An invalid index value (2) has been detected; legal values are between 0 and 1");
    }
    int source = 0;
    int destination = 0;
    std::uint32_t type = 0;
    EXPECT_THROW(list->getConnection(5, source, destination, type), kestrel::InvalidIndexException);
    EXPECT_THROW(list->removeConnection(2), kestrel::InvalidIndexException);
    EXPECT_THROW(list->getSource(2), kestrel::InvalidIndexException);
    EXPECT_THROW(list->getDestination(2), kestrel::InvalidIndexException);
    EXPECT_EQ(list->getConnectionCount(), 2u);
}

TEST(ConnectionList, AssignAndCloneCopyEveryRecordInOrder) {
    // The first two records are identical, so a copy that dropped duplicates would be noticed. The
    // target's own pipe must vanish on assignment.
    const Ptr<CConnectionList> source = listOf({{1, 2, 1}, {1, 2, 1}, {2, 0, 2}});
    const Ptr<CConnectionList> target = listOf({{5, 6, 2}});
    target->assign(source.get());
    EXPECT_EQ(pipesOf(*target), pipesOf(*source));

    kestrel::ObjPtr<kestrel::Object> cloned(source->clone());
    // The clone comes back as a plain Object and is asked for its list interface. The pointer
    // obtained belongs to the object held by cloned, so cloned has to stay in scope while it is
    // read.
    const auto* copy = static_cast<const kestrel::iConnectionList*>(cloned->findAs(kestrel::iConnectionList::Tag()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pipesOf(*copy), pipesOf(*source));

    struct Case {
        const kestrel::iConnectionList* from;
        const char16_t* message;
    };
    // Null and self are told apart by their messages. ADD_FAILURE, unlike FAIL, lets the loop go
    // on to the second case.
    for (const Case& c : {Case{nullptr, u"Invalid null connection list."},
                          Case{target.get(), u"Attempt to assign a connection list to itself."}}) {
        try {
            target->assign(c.from);
            ADD_FAILURE() << "no error";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(firstMessage(e), c.message);
        }
    }
    EXPECT_EQ(pipesOf(*target), pipesOf(*source)) << "a refused assignment changes nothing";
}

TEST(ConnectionList, MadeByItsTag) {
    // The object is requested by class tag alone, without naming CConnectionList, and must still
    // offer the list interface.
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kConnectionListClassTag));
    EXPECT_NE(made->findAs(kestrel::iConnectionList::Tag()), nullptr);
}

}  // namespace
