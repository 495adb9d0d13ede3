// Tests of the members an undo takes from the current model: found by their bytes, plain members only,
// each at most once, and those that differ only in their place.
#include <string>

#include <gtest/gtest.h>

#include "document/model/SnapshotMembers.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqcore/MemoryByteStream.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iComponentInfo;
using kestrel::Ptr;

// A written form with its member spans.
struct Form {
    // The spans are offsets into these bytes: member i runs from starts[i] to starts[i + 1]. Bytes
    // and spans must therefore come from the same write.
    std::vector<unsigned char> bytes;
    CMemberSpans spans;
};

// Writes the protocol while a recorder notes where each member starts. The recorder is tied to the
// stream's buffer and to the form's spans, so it has to exist before the write begins.
Form formOf(const CProtocolInfo& protocol) {
    Form form;
    zqMemoryByteOutputStream out;
    CMemberSpanRecorder marks(out.getBytes(), form.spans);
    protocol.serialize(out, marks);
    // The bytes are copied out because the stream ends with this function.
    form.bytes.assign(&out.getBytes()[0], &out.getBytes()[0] + out.getSize());
    return form;
}

// A (0), B (1) under the name given, the subprotocol Sub (2) and C (3); A's pass pipe goes to B.
Ptr<CProtocolInfo> protocol(const char16_t* nameOfB) {
    Ptr<CProtocolInfo> made(CProtocolInfo::newInstance());
    for (const char16_t* name : {u"A", nameOfB}) {
        Ptr<CComponentInfo> member(CComponentInfo::newInstance());
        member->setName(name);
        made->addComponent(member.get(), false);
    }
    Ptr<CProtocolInfo> sub(CProtocolInfo::newInstance());
    sub->setName(u"Sub");
    made->addComponent(static_cast<iComponentInfo*>(sub.get()), false);
    Ptr<CComponentInfo> last(CComponentInfo::newInstance());
    last->setName(u"C");
    made->addComponent(last.get(), false);
    // The ids are the order of adding, A being 0 and B 1, so both members must be in place before
    // they are connected.
    made->connectComponents(0, 1, 1);
    return made;
}

TEST(SnapshotMembers, OnlyPlainMembersWithTheSameBytesAreTakenEachOnce) {
    const Ptr<CProtocolInfo> current = protocol(u"B");
    const Ptr<CProtocolInfo> earlier = protocol(u"B before");
    const Form now = formOf(*current);
    const Form snapshot = formOf(*earlier);
    // The subprotocol counts as one member whatever it contains: A, B, Sub and C.
    ASSERT_EQ(now.spans.Count(), 4u);
    CSnapshotMembers same(snapshot.bytes.data(), snapshot.spans, now.bytes.data(), now.spans, current->getComponents());
    // The order of the rows matters: the fifth asks for index 0 again and gets null only because
    // the first has already taken it. C is found although the longer name "B before" shifts its
    // bytes in the snapshot, so an equal offset isn't needed.
    const struct {
        const char* what;
        std::uint32_t index;
        iComponentInfo* expected;
    } rows[] = {
        {"the same bytes: the current member", 0, current->getComponentByLocalID(0)},
        {"B changed: read", 1, nullptr},
        {"a subprotocol is always read", 2, nullptr},
        {"the last member", 3, current->getComponentByLocalID(3)},
        {"asked again: taken once only", 0, nullptr},
        {"past the members: read", 4, nullptr},
    };
    for (const auto& row : rows) {
        std::uint32_t length = 0;
        EXPECT_EQ(same.reusableMember(row.index, length), row.expected) << row.what;
        if (row.expected != nullptr) {
            // The length is that of the member in the snapshot, the form being read, and is
            // checked only where a member is given out.
            EXPECT_EQ(length, snapshot.spans.starts[row.index + 1] - snapshot.spans.starts[row.index]) << row.what;
        }
    }
    // A and C; the requests answered with null don't count.
    EXPECT_EQ(same.TakenCount(), 2u);

    // Read back with those members taken, the form is the snapshot's byte for byte.
    CSnapshotMembers again(snapshot.bytes.data(), snapshot.spans, now.bytes.data(), now.spans, current->getComponents());
    Ptr<CProtocolInfo> restored(CProtocolInfo::newInstance());
    zqMemoryByteInputStream in(snapshot.bytes.data(), static_cast<std::uint32_t>(snapshot.bytes.size()));
    // Needs the new `again`, since `same` has already given out A and C. The result mixes these
    // two current members with B and Sub read from the bytes.
    restored->deserializeReusing(in, again);
    EXPECT_EQ(again.TakenCount(), 2u);
    EXPECT_EQ(formOf(*restored).bytes, snapshot.bytes);
}

// A (0) at 100 -100, B (1) under the name and at the point given, and the subprotocol Sub (2); the
// form notes the local ids.
Ptr<CProtocolInfo> placed(const char16_t* nameOfB, const char16_t* pointOfB) {
    Ptr<CProtocolInfo> made(CProtocolInfo::newInstance());
    const struct {
        const char16_t* name;
        const char16_t* point;
    } members[] = {{u"A", u"100 -100"}, {nameOfB, pointOfB}};
    for (const auto& entry : members) {
        Ptr<CComponentInfo> member(CComponentInfo::newInstance());
        member->setName(entry.name);
        // The parameter has to be declared first: the next line looks it up and sets its value
        // without a check.
        member->setParameter(VLT_ComponentPoint, u"StringType", 0, u"", u"");
        member->getParameterValues()->find(VLT_ComponentPoint)->setValue(entry.point);
        made->addComponent(member.get(), false);
    }
    // Placed after B, so that the form goes on behind the member that moves. The test of forms cut
    // short depends on this.
    Ptr<CProtocolInfo> sub(CProtocolInfo::newInstance());
    sub->setName(u"Sub");
    made->addComponent(static_cast<iComponentInfo*>(sub.get()), false);
    made->connectComponents(0, 1, 1);
    return made;
}

// Adds the local ids of the same protocol to the spans. Without them a moved member can't be
// paired with its current one and is read instead.
Form placedForm(const CProtocolInfo& protocol) {
    Form form = formOf(protocol);
    form.spans.NoteLocalIds(protocol.getComponents());
    return form;
}

kestrel::WideString pointOf(const iComponentInfo* member) {
    kestrel::WideString text;
    member->getParameterValues()->find(VLT_ComponentPoint)->getValue().getString(text);
    return text;
}

// A member that differs from the current one of its local id only in its point is taken; it gets the
// snapshot's point only once the form is read, and then the form is the snapshot's byte for byte.
TEST(SnapshotMembers, AMemberThatOnlyMovedIsTakenAndGetsTheSnapshotsPointOnceTheFormIsRead) {
    // `moved` is the expected number of moved members, 0 or 1, and the checks below also use it in
    // sums and as a yes or no. The longer point has 12 characters against the 8 of "100 -100", so
    // a moved member may differ in length too.
    const struct {
        const char* what;
        const char16_t* name;
        const char16_t* point;
        bool ids;
        std::uint32_t moved;
    } rows[] = {
        {"moved", u"B", u"300 -100", true, 1},
        {"moved to a longer point", u"B", u"-12345 67890", true, 1},
        {"moved and renamed: read", u"B2", u"300 -100", true, 0},
        {"without the local ids: read", u"B", u"300 -100", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Ptr<CProtocolInfo> current = placed(u"B", u"100 -100");
        const Ptr<CProtocolInfo> earlier = placed(row.name, row.point);
        Form now = placedForm(*current);
        Form snapshot = placedForm(*earlier);
        // Clearing the ids on both sides leaves the bytes as they were, so this row differs from
        // the first in nothing but the pairing.
        if (!row.ids) {
            now.spans.localIds.clear();
            snapshot.spans.localIds.clear();
        }
        // Kept to check identity later: a member that was taken is this very object, one that was
        // read is another.
        iComponentInfo* b = current->getComponentByLocalID(1);
        CSnapshotMembers same(snapshot.bytes.data(), snapshot.spans, now.bytes.data(), now.spans,
                              current->getComponents());
        Ptr<CProtocolInfo> restored(CProtocolInfo::newInstance());
        zqMemoryByteInputStream in(snapshot.bytes.data(), static_cast<std::uint32_t>(snapshot.bytes.size()));
        restored->deserializeReusing(in, same);
        EXPECT_EQ(same.MovedCount(), row.moved);
        EXPECT_EQ(same.TakenCount(), 1 + row.moved) << "A, and B when it only moved";
        EXPECT_EQ(restored->getComponentByLocalID(1) == b, row.moved == 1);
        EXPECT_EQ(std::u16string(pointOf(b).c_str()), u"100 -100") << "not before the form is read whole";
        // Has to follow the complete read. It gives the moved members their snapshot points and
        // returns them; when B was read from the bytes the list is empty.
        const std::vector<const iComponentInfo*> placed = same.PlaceMovedMembers();
        EXPECT_EQ(placed.size(), row.moved);
        EXPECT_TRUE(placed.empty() || placed.front() == b);
        EXPECT_EQ(formOf(*restored).bytes, snapshot.bytes);
        // The bytes cover the point's text; this checks that the location the member reports
        // follows it.
        EXPECT_EQ(restored->getComponentByLocalID(1)->getLocationMetric(),
                  earlier->getComponentByLocalID(1)->getLocationMetric());
    }
}

TEST(SnapshotMembers, AFormCutShortLeavesAMovedMemberWhereItWas) {
    const Ptr<CProtocolInfo> current = placed(u"B", u"100 -100");
    const Ptr<CProtocolInfo> earlier = placed(u"B", u"300 -100");
    const Form now = placedForm(*current);
    const Form snapshot = placedForm(*earlier);
    // starts[2] is where B ends and Sub begins, so each cut leaves A and B whole and breaks the
    // form behind them. The full size is left out because that read would succeed.
    for (std::uint32_t size = snapshot.spans.starts[2]; size < snapshot.bytes.size(); ++size) {
        CSnapshotMembers same(snapshot.bytes.data(), snapshot.spans, now.bytes.data(), now.spans,
                              current->getComponents());
        Ptr<CProtocolInfo> restored(CProtocolInfo::newInstance());
        zqMemoryByteInputStream in(snapshot.bytes.data(), size);
        EXPECT_THROW(restored->deserializeReusing(in, same), kestrel::Exception) << "cut at " << size;
        // B had already been accepted as moved when the read failed, which is why its point must
        // not change during reading.
        EXPECT_EQ(same.MovedCount(), 1u) << "cut at " << size;
    }
    // PlaceMovedMembers was not called after the failed reads, so B keeps its point.
    EXPECT_EQ(std::u16string(pointOf(current->getComponentByLocalID(1)).c_str()), u"100 -100");
    // The whole current model still writes the same bytes after all the failed reads, including
    // the members they had taken.
    EXPECT_EQ(formOf(*current).bytes, now.bytes);
}

TEST(SnapshotMembers, ACurrentFormThatIsNotTheModelsIsRefused) {
    const Ptr<CProtocolInfo> current = protocol(u"B");
    const Form now = formOf(*current);
    Form shorter = now;
    // Drops the offset that ends C, so the spans no longer cover the model's four members.
    shorter.spans.starts.pop_back();
    // The constructor itself throws, so no member can be given out on the basis of spans that
    // don't fit.
    EXPECT_THROW(CSnapshotMembers(now.bytes.data(), now.spans, shorter.bytes.data(), shorter.spans,
                                  current->getComponents()),
                 kestrel::Exception);
}

}  // namespace
