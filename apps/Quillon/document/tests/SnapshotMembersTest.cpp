// Tests of the members an undo takes from the current model: found by their bytes, plain members only,
// each at most once.
#include <gtest/gtest.h>

#include "SnapshotMembers.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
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
    std::vector<unsigned char> bytes;
    CMemberSpans spans;
};

Form formOf(const CProtocolInfo& protocol) {
    Form form;
    zqMemoryByteOutputStream out;
    CMemberSpanRecorder marks(out.getBytes(), form.spans);
    protocol.serialize(out, marks);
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
    made->connectComponents(0, 1, 1);
    return made;
}

TEST(SnapshotMembers, OnlyPlainMembersWithTheSameBytesAreTakenEachOnce) {
    const Ptr<CProtocolInfo> current = protocol(u"B");
    const Ptr<CProtocolInfo> earlier = protocol(u"B before");
    const Form now = formOf(*current);
    const Form snapshot = formOf(*earlier);
    ASSERT_EQ(now.spans.Count(), 4u);
    CSnapshotMembers same(snapshot.bytes.data(), snapshot.spans, now.bytes.data(), now.spans, current->getComponents());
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
            EXPECT_EQ(length, snapshot.spans.starts[row.index + 1] - snapshot.spans.starts[row.index]) << row.what;
        }
    }
    EXPECT_EQ(same.TakenCount(), 2u);

    // Read back with those members taken, the form is the snapshot's byte for byte.
    CSnapshotMembers again(snapshot.bytes.data(), snapshot.spans, now.bytes.data(), now.spans, current->getComponents());
    Ptr<CProtocolInfo> restored(CProtocolInfo::newInstance());
    zqMemoryByteInputStream in(snapshot.bytes.data(), static_cast<std::uint32_t>(snapshot.bytes.size()));
    restored->deserializeReusing(in, again);
    EXPECT_EQ(again.TakenCount(), 2u);
    EXPECT_EQ(formOf(*restored).bytes, snapshot.bytes);
}

TEST(SnapshotMembers, ACurrentFormThatIsNotTheModelsIsRefused) {
    const Ptr<CProtocolInfo> current = protocol(u"B");
    const Form now = formOf(*current);
    Form shorter = now;
    shorter.spans.starts.pop_back();
    EXPECT_THROW(CSnapshotMembers(now.bytes.data(), now.spans, shorter.bytes.data(), shorter.spans,
                                  current->getComponents()),
                 kestrel::Exception);
}

}  // namespace
