// Tests of the binary form of CProtocolInfo: a small protocol byte for byte, a nested subprotocol
// read back whole, the versions refused, cut and damaged forms, nesting beyond the bound, and
// reading with each allocation failing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iComponentInfo;
using kestrel::Ptr;
using kestrel::test::narrow;
using xylem_test::listNames;
using xylem_test::Bytes;

using xylem_test::bytesOf;

Bytes written(const kestrel::Object& object) {
    zqMemoryByteOutputStream out;
    object.serialize(out);
    return bytesOf(out);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Reads the bytes into the protocol: the failure's first message, or "" when every byte was read.
std::string readInto(CProtocolInfo& protocol, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    try {
        protocol.deserialize(in);
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
    EXPECT_EQ(in.bytesRemaining(), 0) << "every byte read";
    return "";
}

using xylem_test::newProtocol;

// Adds a plain member; it takes the next local id.
CComponentInfo* addMember(CProtocolInfo& protocol, const char16_t* name) {
    Ptr<CComponentInfo> member(CComponentInfo::newInstance());
    member->setName(name);
    protocol.addComponent(member.get(), false);
    return member.get();
}

// Outer (version 3): A (0) > Sub (1) ! B (2), where Sub (version 9) holds X (0) > Y (1) and X ! Y.
Ptr<CProtocolInfo> nestedProtocol() {
    Ptr<CProtocolInfo> outer = newProtocol(u"Outer");
    outer->setVersion(3);
    addMember(*outer, u"A");
    Ptr<CProtocolInfo> sub = newProtocol(u"Sub");
    sub->setVersion(9);
    addMember(*sub, u"X");
    addMember(*sub, u"Y");
    sub->connectComponents(0, 1, 1);
    sub->connectComponents(0, 1, 2);
    outer->addComponent(sub.get(), false);
    addMember(*outer, u"B");
    outer->connectComponents(0, 1, 1);
    outer->connectComponents(1, 2, 2);
    return outer;
}

// What a restore replaces: a network of its own, Old > Sub ! Older, with a subprotocol inside.
Ptr<CProtocolInfo> oldProtocol() {
    Ptr<CProtocolInfo> old = newProtocol(u"before");
    old->setVersion(42);
    old->getParameterValues()->define(u"Own", u"value", 0);
    addMember(*old, u"Old");
    Ptr<CProtocolInfo> sub = newProtocol(u"OldSub");
    addMember(*sub, u"Inner");
    old->addComponent(sub.get(), false);
    addMember(*old, u"Older");
    old->connectComponents(0, 1, 1);
    old->connectComponents(1, 2, 2);
    return old;
}

// A protocol holding depth - 1 subprotocols inside one another, the innermost with one member.
Ptr<CProtocolInfo> nestedChain(int depth) {
    Ptr<CProtocolInfo> top = newProtocol(u"Level");
    CProtocolInfo* inner = top.get();
    for (int level = 1; level < depth; ++level) {
        Ptr<CProtocolInfo> next = newProtocol(u"Level");
        inner->addComponent(next.get(), false);
        inner = next.get();
    }
    addMember(*inner, u"Leaf");
    return top;
}

TEST(ProtocolBinaryForm, ASmallProtocolIsWrittenByteForByte) {
    Ptr<CProtocolInfo> protocol = newProtocol(u"P");
    protocol->setVersion(7);
    addMember(*protocol, u"A");
    addMember(*protocol, u"B");
    protocol->connectComponents(0, 1, 1);

    // The collection head of every record here: version 201, property collection version 100,
    // storage version 27390, the properties' class "Veltrane.data.Parameter" by name.
    const Bytes collection = kestrel::test::hexBytes("02 c9 00 01 64 02 fe 6a 00 01 18 56 65 6c 74 72 61 6e 65 2e 64 61 74 61 2e 50 61 "
                                     "72 61 6d 65 74 65 72");
    // A member's record: version 73007, its one-letter name, no class name, no outputs, then its
    // collection with one parameter, "ComponentLocalID", and no metadata.
    auto member = [&](char name, unsigned char id) {
        return concat({kestrel::test::hexBytes("03 2f 1d 01 00 08"), {static_cast<unsigned char>(name)}, kestrel::test::hexBytes("00 00"), collection,
                       kestrel::test::hexBytes("04"),  // one parameter
                       // its record, version 18269: help "Local Component Identifier", type
                       // "LongType", flags and states, its name, an integer value of id
                       kestrel::test::hexBytes("02 5d 47 00 01 1b 4c 6f 63 61 6c 20 43 6f 6d 70 6f 6e 65 6e 74 20 49 64 65 6e 74 69 "
                               "66 69 65 72 24 4c 6f 6e 67 54 79 70 65 00 00 00 00 00 01 01 00 01 00 00 00 fc 00 00 "
                               "00 00 00 00 00 00 00 01 11 43 6f 6d 70 6f 6e 65 6e 74 4c 6f 63 61 6c 49 44 03 a1 00 "
                               "8e e1"),
                       {static_cast<unsigned char>(4 * id)},
                       kestrel::test::hexBytes("00 00 00")});  // the end of the parameter's record, no groups, no metadata
    };
    // Compact integers of small values take one byte, the value times four.
    const Bytes expected = concat({
        kestrel::test::hexBytes("03 3c 44 01 00"),  // version 83004
        // the protocol's own record: version 73007, name "P", no class name, no outputs, an empty
        // collection, no groups, no metadata
        kestrel::test::hexBytes("03 2f 1d 01 00 08 50 00 00"), collection, kestrel::test::hexBytes("00 00 00"),
        kestrel::test::hexBytes("08"),        // two members
        kestrel::test::hexBytes("00"),        // A is a plain component
        member('A', 0),
        kestrel::test::hexBytes("00"),        // so is B
        member('B', 1),
        kestrel::test::hexBytes("04"),        // one pipe
        kestrel::test::hexBytes("00 04 04"),  // from 0 to 1, type 1 (pass)
        kestrel::test::hexBytes("1c"),        // protocol version 7
    });
    EXPECT_EQ(kestrel::test::hexText(written(*protocol)), kestrel::test::hexText(expected));

    Ptr<CProtocolInfo> read = newProtocol(u"before");
    ASSERT_EQ(readInto(*read, expected), "");
    EXPECT_EQ(narrow(read->getName()), "P");
    EXPECT_EQ(read->getVersion(), 7u);
    ASSERT_EQ(read->getComponentTotal(false), 2u);
    EXPECT_EQ(narrow(read->getComponentByLocalID(1)->getName()), "B");
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(read.get()));
    EXPECT_EQ(kestrel::test::hexText(written(*read)), kestrel::test::hexText(expected));

    // Without members and pipes: the head, the own record, two zero counts and the version.
    Ptr<CProtocolInfo> empty = newProtocol(u"P");
    const Bytes emptyForm = written(*empty);
    EXPECT_EQ(kestrel::test::hexText(emptyForm), kestrel::test::hexText(concat({Bytes(expected.begin(), expected.begin() + 51), kestrel::test::hexBytes("00 00 00")})));
    EXPECT_EQ(readInto(*read, emptyForm), "");
    EXPECT_EQ(read->getComponentTotal(false), 0u);
    EXPECT_EQ(read->getConnectionList()->getConnectionCount(), 0u);
}

TEST(ProtocolBinaryForm, ANestedSubprotocolIsReadBackWhole) {
    const Ptr<CProtocolInfo> outer = nestedProtocol();
    const Bytes form = written(*outer);
    // Something already in the target goes: its members, pipes and version.
    Ptr<CProtocolInfo> read = newProtocol(u"before");
    read->setVersion(42);
    addMember(*read, u"Old");
    addMember(*read, u"Older");
    read->connectComponents(0, 1, 1);

    ASSERT_EQ(readInto(*read, form), "");
    EXPECT_EQ(kestrel::test::hexText(written(*read)), kestrel::test::hexText(form));
    EXPECT_EQ(read->getVersion(), 3u);
    EXPECT_EQ(read->getComponentTotal(true), 5u);
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(read.get()));

    auto* sub = static_cast<CProtocolInfo*>(read->getComponentByLocalID(1)->findAs(CProtocolInfo::Tag()));
    ASSERT_NE(sub, nullptr) << "the flagged member is read as a protocol";
    EXPECT_EQ(narrow(sub->getName()), "Sub");
    EXPECT_EQ(sub->getVersion(), 9u);
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(sub));
    // The neighbour lists are rebuilt with the pipes, inside the subprotocol too.
    EXPECT_EQ(listNames(sub->GetConnectedInput()), "A");
    EXPECT_EQ(listNames(sub->GetConnectedFail()), "B");
    const auto* x = static_cast<const CComponentInfo*>(sub->getComponentByLocalID(0)->findAs(CComponentInfo::Tag()));
    EXPECT_EQ(listNames(x->GetConnectedPass()), "Y");
    EXPECT_EQ(listNames(x->GetConnectedFail()), "Y");
    EXPECT_EQ(read->getComponentByLocalID(0)->findAs(kestrel::iProtocolInfo::Tag()), nullptr);

    // The flag bytes: 0 before A, 1 before Sub.
    const Bytes a = written(*outer->getComponentByLocalID(0));
    const std::size_t head = written(*newProtocol(u"Outer")).size() - 3;  // version, own record
    EXPECT_EQ(form[head + 1], 0x00);
    EXPECT_EQ(form[head + 2 + a.size()], 0x01);
}

TEST(ProtocolBinaryForm, TheImplementationFormCutsOnlyTheProtocolsOwnRecord) {
    Ptr<CProtocolInfo> outer = nestedProtocol();
    outer->getParameterValues()->define(u"Own", u"value", 0);
    // The member keeps its user parameter: members are written whole.
    outer->getComponentByLocalID(0)->getParameterValues()->define(u"Mine", u"kept", 0);
    zqMemoryByteOutputStream out;
    outer->serializeImplementation(out);

    Ptr<CProtocolInfo> read = newProtocol(nullptr);
    ASSERT_EQ(readInto(*read, bytesOf(out)), "");
    EXPECT_EQ(read->getParameterValues()->find(u"Own"), nullptr);
    EXPECT_NE(read->getComponentByLocalID(0)->getParameterValues()->find(u"Mine"), nullptr);
    EXPECT_EQ(read->getComponentTotal(true), 5u);
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(read.get()));
}

TEST(ProtocolBinaryForm, OtherVersionsAreRefusedWithNothingChanged) {
    struct Case {
        std::int32_t version;
        const char* message;
    };
    const Case cases[] = {
        {83003, "Version mismatch (83003 , 83004)"},  // just below
        {83005, "Version mismatch (83005 , 83004)"},  // just above
        {73007, "Version mismatch (73007 , 83004)"},  // a component's record where a protocol belongs
        {0, "Version mismatch (0 , 83004)"},
        {-83004, "Version mismatch (-83004 , 83004)"},
    };
    Bytes form = written(*nestedProtocol());
    for (const Case& c : cases) {
        zqMemoryByteOutputStream head;
        head.writeInt(c.version);
        Bytes refused = bytesOf(head);
        refused.insert(refused.end(), form.begin() + 5, form.end());
        Ptr<CProtocolInfo> kept = nestedProtocol();
        kept->setName(u"kept");
        EXPECT_EQ(readInto(*kept, refused), c.message);
        EXPECT_EQ(narrow(kept->getName()), "kept");
        EXPECT_EQ(kept->getComponentTotal(true), 5u);
    }
}

// The compact integers given, and a raw flag byte in place of each kFlag0 or kFlag1.
constexpr std::int64_t kFlag0 = std::int64_t{1} << 40;
constexpr std::int64_t kFlag1 = kFlag0 | 1;
Bytes ints(std::initializer_list<std::int64_t> values) {
    zqMemoryByteOutputStream out;
    for (const std::int64_t value : values) {
        if (value >= kFlag0) {
            out.writeUnsignedChar(static_cast<unsigned char>(value & 0xFF));
        } else {
            out.writeInt(static_cast<std::int32_t>(value));
        }
    }
    return bytesOf(out);
}

TEST(ProtocolBinaryForm, DamagedFormsAreRefusedCleanly) {
    const Bytes own = [] {
        const Bytes whole = written(*newProtocol(u"P"));
        return Bytes(whole.begin(), whole.end() - 3);  // the version and the own record
    }();
    const Bytes plain = written(*Ptr<CComponentInfo>(CComponentInfo::newInstance()));
    struct Case {
        const char* proves;
        Bytes form;
        std::string message;
    };
    const Case cases[] = {
        {"a negative member count", concat({own, ints({-1})}), "Invalid count -1 read from a stream"},
        {"a member flag missing", concat({own, ints({1})}), "EOF reading bool"},
        {"a member count beyond the bytes", concat({own, ints({0x7fffffff, kFlag0}), plain}), "EOF reading bool"},
        {"a plain record flagged as a protocol", concat({own, ints({1, kFlag1}), plain}),
         "Version mismatch (73007 , 83004)"},
        {"a negative pipe count", concat({own, ints({0, -1})}), "Invalid count -1 read from a stream"},
        {"a pipe cut short", concat({own, ints({0, 1, 0, 1})}), "EOF reading int header"},
        {"the protocol version missing", concat({own, ints({0, 0})}), "EOF reading int header"},
    };
    const Bytes whole = written(*nestedProtocol());
    for (const Case& c : cases) {
        Ptr<CProtocolInfo> protocol = nestedProtocol();
        EXPECT_EQ(readInto(*protocol, c.form), c.message) << c.proves;
        EXPECT_EQ(kestrel::test::hexText(written(*protocol)), kestrel::test::hexText(whole))
            << c.proves << ": the protocol is as it was";
        EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(protocol.get())) << c.proves;
    }
}

// A damaged form may hold a pipe from a missing member in every 4 bytes: the reading and the check
// list the first few such problems and count the rest in one line, instead of a log entry each.
TEST(ProtocolBinaryForm, ManyPipesFromMissingMembersAreListedUpToABound) {
    const struct {
        int pipes;
        std::size_t listed;
        const char* rest;  // the closing line, or null when every pipe is listed
    } cases[] = {
        {20, 20, nullptr},  // exactly the bound: no closing line
        {21, 20, "1 more warnings of the kinds above were not listed"},
        {1000, 20, "980 more warnings of the kinds above were not listed"},
    };
    const Bytes own = [] {
        const Bytes whole = written(*newProtocol(u"P"));
        return Bytes(whole.begin(), whole.end() - 3);
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipes);
        Bytes form = concat({own, ints({0, c.pipes})});
        for (int i = 0; i < c.pipes; ++i) {
            form = concat({form, ints({100 + i, 0, 1})});
        }
        form = concat({form, ints({0})});
        Ptr<CProtocolInfo> protocol = newProtocol(nullptr);
        kestrel::test::clearErrorLog();
        EXPECT_EQ(readInto(*protocol, form), "");
        EXPECT_EQ(protocol->getConnectionList()->getConnectionCount(), static_cast<std::uint32_t>(c.pipes))
            << "every pipe is kept";
        EXPECT_EQ(xylem_test::warningsWith("was not found in the protocol. SAD!").size(), c.listed);
        EXPECT_EQ(xylem_test::warningsWith("more warnings of the kinds above").size(), c.rest != nullptr ? 1u : 0u);
        if (c.rest != nullptr) {
            EXPECT_EQ(xylem_test::warningsWith(c.rest).size(), 1u);
        }

        // Each pipe gives the check four problems (both ends missing, neither mirrored): still the
        // bound, and one closing line.
        kestrel::test::clearErrorLog();
        EXPECT_FALSE(CProtocolInfo::ConsistencyCheck(protocol.get()));
        EXPECT_EQ(kestrel::test::errorLogLines().size(), 21u);
        EXPECT_EQ(xylem_test::warningsWith(std::to_string(4 * c.pipes - 20) + " more warnings").size(), 1u);
    }
}

TEST(ProtocolBinaryForm, AMemberWithoutIdIsRefusedWhenTheIdsReadLeaveNoneFree) {
    const int highest = std::numeric_limits<int>::max();
    Ptr<CProtocolInfo> protocol = newProtocol(u"P");
    CComponentInfo* a = addMember(*protocol, u"A");
    CComponentInfo* b = addMember(*protocol, u"B");
    a->setLocalID(highest - 1);
    b->setLocalID(-1);
    Ptr<CProtocolInfo> read = newProtocol(nullptr);
    // The id after the highest is still free: B takes it.
    ASSERT_EQ(readInto(*read, written(*protocol)), "");
    EXPECT_EQ(narrow(read->getComponentByLocalID(highest)->getName()), "B");

    a->setLocalID(highest);
    const Bytes before = written(*read);
    EXPECT_EQ(readInto(*read, written(*protocol)), "No local ID is left for component B");
    EXPECT_EQ(kestrel::test::hexText(written(*read)), kestrel::test::hexText(before)) << "the protocol is as it was";
}

TEST(ProtocolBinaryForm, SubprotocolsNestOnlySoDeep) {
    const int deepest = CProtocolInfo::kMaxSubprotocolNesting;
    Ptr<CProtocolInfo> read = newProtocol(nullptr);
    EXPECT_EQ(readInto(*read, written(*nestedChain(deepest))), "");
    EXPECT_EQ(read->getComponentTotal(true), static_cast<std::uint32_t>(deepest));
    EXPECT_EQ(readInto(*read, written(*nestedChain(deepest + 1))),
              "Subprotocols are nested deeper than 64 levels");
    // The bound counts open levels only: a second read starts from the top again.
    EXPECT_EQ(readInto(*read, written(*nestedChain(deepest))), "");
}

TEST(ProtocolBinaryForm, EveryCutFormFailsCleanly) {
    const Bytes form = written(*nestedProtocol());
    for (std::size_t size = 0; size < form.size(); ++size) {
        Ptr<CProtocolInfo> protocol = oldProtocol();
        const Bytes before = written(*protocol);
        EXPECT_NE(readInto(*protocol, Bytes(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(size))), "")
            << "cut at " << size << " of " << form.size();
        EXPECT_EQ(kestrel::test::hexText(written(*protocol)), kestrel::test::hexText(before))
            << "cut at " << size << ": the protocol is as it was";
        EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(protocol.get())) << "cut at " << size;
        EXPECT_EQ(readInto(*protocol, form), "") << "cut at " << size;
        EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(protocol.get())) << "cut at " << size;
    }
}

// An undo restores the snapshot of a protocol into the protocol, or into a new one that replaces
// it: whichever allocation fails, the protocol restored into is as it was, and so is the one the
// snapshot was taken of.
TEST(ProtocolBinaryForm, ReadingWithEachAllocationFailing) {
    const Ptr<CProtocolInfo> source = nestedProtocol();
    const Bytes form = written(*source);
    const Bytes before = written(*oldProtocol());
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Ptr<CProtocolInfo> protocol = oldProtocol();
        if (run([&] {
                zqMemoryByteInputStream in(form.data(), static_cast<std::uint32_t>(form.size()));
                protocol->deserialize(in);
            })) {
            EXPECT_EQ(kestrel::test::hexText(written(*protocol)), kestrel::test::hexText(before))
                << "after failing allocation " << run.n() << ": the protocol is as it was";
            EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(protocol.get())) << "after failing allocation " << run.n();
            EXPECT_EQ(kestrel::test::hexText(written(*source)), kestrel::test::hexText(form))
                << "after failing allocation " << run.n();
            EXPECT_EQ(readInto(*protocol, form), "") << "after failing allocation " << run.n();
        }
        EXPECT_EQ(kestrel::test::hexText(written(*protocol)), kestrel::test::hexText(form)) << "after failing allocation " << run.n();
        EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(protocol.get())) << "after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 20u);
}

// A restore gives the protocol lists of its own: a protocol that shared the old ones keeps that
// network whole, and a member that someone still holds is left with no neighbours that are gone.
TEST(ProtocolBinaryForm, ARestoreLeavesSharedListsToTheirOtherHolderAndUnlinksHeldMembers) {
    const Bytes form = written(*nestedProtocol());
    Ptr<CProtocolInfo> restored = oldProtocol();
    Ptr<CProtocolInfo> sharer = newProtocol(u"sharer");
    sharer->shareComponentInfo(restored->getComponentList(), restored->getConnectionList());
    const Bytes shared = written(*sharer);
    ASSERT_EQ(readInto(*restored, form), "");
    EXPECT_EQ(kestrel::test::hexText(written(*restored)), kestrel::test::hexText(form));
    EXPECT_NE(restored->getComponentList(), sharer->getComponentList());
    EXPECT_EQ(kestrel::test::hexText(written(*sharer)), kestrel::test::hexText(shared));
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(sharer.get()));

    Ptr<CProtocolInfo> alone = oldProtocol();
    const Ptr<iComponentInfo> held(alone->getComponentByLocalID(0));
    ASSERT_EQ(readInto(*alone, form), "");
    const auto* old = static_cast<const CComponentInfo*>(held->findAs(CComponentInfo::Tag()));
    EXPECT_EQ(narrow(old->getName()), "Old");
    EXPECT_EQ(listNames(old->GetConnectedPass()), "") << "its pipe to the subprotocol went with it";
}

// Where the members' bytes lie, and members taken from another protocol instead of being read: an
// undo keeps the members that did not change. A cut form leaves the members taken as they were.
TEST(ProtocolBinaryForm, MembersTakenFromAnotherProtocolAreHeldAsTheyAreAndACutFormLeavesThemAlone) {
    struct Starts : CProtocolInfo::MemberMarks {
        explicit Starts(const zqMemoryByteOutputStream& stream) : out(stream) {}
        void memberStarts(std::uint32_t) override { at.push_back(out.getSize()); }
        const zqMemoryByteOutputStream& out;
        std::vector<std::uint32_t> at;
    };
    const Ptr<CProtocolInfo> source = nestedProtocol();
    zqMemoryByteOutputStream out;
    Starts starts(out);
    source->serialize(out, starts);
    const Bytes form = bytesOf(out);
    ASSERT_EQ(kestrel::test::hexText(form), kestrel::test::hexText(written(*source))) << "the marks change no byte";
    ASSERT_EQ(starts.at.size(), 4u) << "three members and their end";
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Bytes member = written(*source->getComponentList()->getComponentByIndex(i));
        EXPECT_EQ(starts.at[i + 1] - starts.at[i], member.size() + 1) << "member " << i << ": its flag and its form";
    }

    // Takes the plain members A and B of another copy; Sub is read.
    struct Take : CProtocolInfo::MemberReuse {
        iComponentInfo* reusableMember(std::uint32_t index, std::uint32_t& length) override {
            if (index == 1) {
                return nullptr;
            }
            length = at[index + 1] - at[index];
            return from->getComponentList()->getComponentByIndex(index);
        }
        Ptr<CProtocolInfo> from;
        std::vector<std::uint32_t> at;
    };
    Take take;
    take.from = nestedProtocol();
    take.at = starts.at;
    auto* a = static_cast<CComponentInfo*>(take.from->getComponentByLocalID(0)->findAs(CComponentInfo::Tag()));
    for (std::size_t size = 0; size < form.size(); ++size) {
        Ptr<CProtocolInfo> target = oldProtocol();
        zqMemoryByteInputStream in(form.data(), static_cast<std::uint32_t>(size));
        EXPECT_THROW(target->deserializeReusing(in, take), kestrel::Exception) << "cut at " << size;
        EXPECT_EQ(listNames(a->GetConnectedPass()), "Sub") << "cut at " << size << ": A keeps its neighbours";
    }

    Ptr<CProtocolInfo> target = oldProtocol();
    zqMemoryByteInputStream in(form.data(), static_cast<std::uint32_t>(form.size()));
    target->deserializeReusing(in, take);
    EXPECT_EQ(in.bytesRemaining(), 0);
    EXPECT_EQ(kestrel::test::hexText(written(*target)), kestrel::test::hexText(form));
    EXPECT_EQ(target->getComponentByLocalID(0), static_cast<iComponentInfo*>(a)) << "A is the member taken";
    EXPECT_NE(target->getComponentByLocalID(1), take.from->getComponentByLocalID(1)) << "Sub is read";
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(target.get()));
    // The protocol they came from gives them up, and their neighbours with them.
    take.from->clearComponents();
    EXPECT_EQ(listNames(a->GetConnectedPass()), "");
    target->reconnectMembers();
    EXPECT_EQ(listNames(a->GetConnectedPass()), "Sub");
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(target.get()));
    EXPECT_EQ(kestrel::test::hexText(written(*target)), kestrel::test::hexText(form));
}

TEST(ProtocolBinaryForm, TheNoteForOlderReadersIsAnExportedComponent) {
    const std::string note = narrow(CProtocolInfo::GetPre8_0StickyNoteXML());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end = 0; (end = note.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(note.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(note.back(), '\n');
    EXPECT_EQ(lines[0], "<!-- Exported protocol -->");
    EXPECT_EQ(lines[1], "<vlt:component name=\"8.0 Protocol Warning\" version=\"2\">");
    EXPECT_EQ(lines[6],
              "<vlt:arg name=\"Protocol Sticky Notes\" type=\"StringType\" required=\"false\" "
              "visibility=\"nevershow\" multi=\"false\">");
    EXPECT_EQ(lines[13], "</vlt:component>");
}

}  // namespace
