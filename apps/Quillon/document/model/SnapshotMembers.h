// CSnapshotMembers: the members of an undo snapshot that are the same now, found by their bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Xylem/ProtocolInfo.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

// The binary form of a protocol with the place of each member's bytes in it: member i lies in
// [starts[i], starts[i + 1]), its flag byte first; the last start ends the members.
struct CMemberSpans {
    std::vector<std::uint32_t> starts;

    std::uint32_t Count() const { return starts.empty() ? 0 : static_cast<std::uint32_t>(starts.size() - 1); }
};

// Records the member spans of a form while it is written into a memory stream.
class CMemberSpanRecorder : public kestrel::CProtocolInfo::MemberMarks {
public:
    CMemberSpanRecorder(const kestrel::Array<unsigned char>& written, CMemberSpans& spans)
        : m_written(written), m_spans(spans) {}
    void memberStarts(std::uint32_t) override { m_spans.starts.push_back(m_written.getSize()); }

private:
    const kestrel::Array<unsigned char>& m_written;
    CMemberSpans& m_spans;
};

// Reading a snapshot back, a plain component member whose bytes are those of a member of the
// current form is taken from the current model instead of being read: it has the same parameters,
// local id and place, so its node can stay in the diagram. Subprotocol members are always read:
// their nodes own windows and nested diagrams. Each current member is taken at most once.
class CSnapshotMembers : public kestrel::CProtocolInfo::MemberReuse {
public:
    // The bytes must outlive this object; current holds the members of the current form in order.
    CSnapshotMembers(const unsigned char* snapshot, const CMemberSpans& snapshotSpans, const unsigned char* currentForm,
                     const CMemberSpans& currentSpans, const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& current);

    kestrel::iComponentInfo* reusableMember(std::uint32_t index, std::uint32_t& length) override;
    std::uint32_t TakenCount() const { return m_taken; }

private:
    std::string_view spanOf(const unsigned char* form, const CMemberSpans& spans, std::uint32_t index) const;

    const unsigned char* m_snapshot;
    const CMemberSpans& m_snapshotSpans;
    // The plain component members of the current form by their bytes, each with its member.
    std::unordered_multimap<std::string_view, kestrel::iComponentInfo*> m_current;
    std::uint32_t m_taken = 0;
};
