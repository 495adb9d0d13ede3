// CSnapshotMembers: the members of an undo snapshot that are the same now, or the same but for their
// place, found by their bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Xylem/ProtocolInfo.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

// The binary form of a protocol with the place of each member's bytes in it: member i lies in
// [starts[i], starts[i + 1]), its flag byte first; the last start ends the members. localIds holds
// each member's local id as it was written, when noted (NoteLocalIds).
struct CMemberSpans {
    std::vector<std::uint32_t> starts;
    std::vector<int> localIds;

    std::uint32_t Count() const { return starts.empty() ? 0 : static_cast<std::uint32_t>(starts.size() - 1); }
    // The members just written, in the order written.
    void NoteLocalIds(const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members);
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
// local id and place, so its node can stay in the diagram. So is a member whose bytes differ from
// those of the current member of its local id only within the point parameter (it was moved, as an
// automatic layout moves every node): once the whole form is read, PlaceMovedMembers gives it the
// snapshot's point parameter, after which its bytes are the snapshot's. Subprotocol members are
// always read: their nodes own windows and nested diagrams. Each current member is taken at most
// once.
class CSnapshotMembers : public kestrel::CProtocolInfo::MemberReuse {
public:
    // The bytes must outlive this object; current holds the members of the current form in order.
    // Without the local ids of both forms no moved member is taken.
    CSnapshotMembers(const unsigned char* snapshot, const CMemberSpans& snapshotSpans, const unsigned char* currentForm,
                     const CMemberSpans& currentSpans, const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& current);

    kestrel::iComponentInfo* reusableMember(std::uint32_t index, std::uint32_t& length) override;
    // The moved members taken get the snapshot's point parameter; only once the form is read whole,
    // so that a form that fails leaves them as they were. Answers those members.
    std::vector<const kestrel::iComponentInfo*> PlaceMovedMembers();
    std::uint32_t TakenCount() const { return m_taken; }
    std::uint32_t MovedCount() const { return static_cast<std::uint32_t>(m_moves.size()); }

private:
    // A moved member taken: its point parameter and the snapshot's bytes of that parameter.
    struct Move {
        kestrel::Ptr<kestrel::iComponentInfo> member;
        kestrel::Ptr<kestrel::iProperty> point;
        std::string_view bytes;
    };

    std::string_view spanOf(const unsigned char* form, const CMemberSpans& spans, std::uint32_t index) const;
    void take(std::uint32_t current);
    // The table of the current members by their bytes, made when first needed.
    void fillTable();
    // The current member of the snapshot member's local id, when it is not taken yet.
    bool untakenOfId(std::uint32_t index, std::uint32_t& current) const;
    // That member, taken, when its bytes are the snapshot member's.
    kestrel::iComponentInfo* sameMemberOfId(std::uint32_t index, std::string_view bytes);
    // The current member of the snapshot member's local id, when the two differ only within its
    // point parameter; the move is noted.
    kestrel::iComponentInfo* movedMember(std::uint32_t index, std::string_view bytes);

    const unsigned char* m_snapshot;
    const CMemberSpans& m_snapshotSpans;
    const unsigned char* m_currentForm;
    const CMemberSpans& m_currentSpans;
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& m_members;
    // The plain component members of the current form by their bytes, each with its index; those
    // taken are marked in m_takenMembers. Filled only for a member that its local id does not find.
    std::unordered_multimap<std::string_view, std::uint32_t> m_current;
    bool m_tableFilled = false;
    // The plain current members by local id, for ids that one member of each form holds.
    std::unordered_map<int, std::uint32_t> m_currentById;
    std::vector<bool> m_takenMembers;
    std::vector<Move> m_moves;
    std::uint32_t m_taken = 0;
};
