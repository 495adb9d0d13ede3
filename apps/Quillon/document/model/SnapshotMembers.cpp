// CSnapshotMembers: the members of an undo snapshot that are the same now, or the same but for their
// place, found by their bytes.
#include "document/model/SnapshotMembers.h"

#include <unordered_set>

#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr const char16_t* kClass = u"CSnapshotMembers";

// The first byte of a member's span: 1 for a subprotocol.
constexpr unsigned char kPlainMember = 0;

bool isPlain(std::string_view bytes) { return !bytes.empty() && static_cast<unsigned char>(bytes[0]) == kPlainMember; }

std::string_view bytesOf(const kestrel::Array<unsigned char>& written) {
    return written.getSize() == 0 ? std::string_view()
                                  : std::string_view(reinterpret_cast<const char*>(&written[0]), written.getSize());
}

// The binary form of one parameter, as its collection writes it inside the member's form.
void writeProperty(const kestrel::iProperty& property, zqMemoryByteOutputStream& out) {
    static_cast<const kestrel::Object&>(property).serialize(out);
}

// Where the text occurs in the bytes, when it occurs there exactly once.
bool findOnce(std::string_view bytes, std::string_view text, std::size_t& at) {
    at = bytes.find(text);
    return at != std::string_view::npos && bytes.find(text, at + 1) == std::string_view::npos;
}

// The current member's bytes hold the point parameter's form once, and the snapshot's bytes begin
// and end as the current ones do around it: what the snapshot holds in its place is answered.
bool pointInSnapshot(std::string_view now, std::string_view snapshot, const kestrel::iProperty& point,
                     std::string_view& snapshotPoint) {
    zqMemoryByteOutputStream written;
    writeProperty(point, written);
    std::size_t at = 0;
    if (!findOnce(now, bytesOf(written.getBytes()), at)) {
        return false;
    }
    const std::size_t tail = now.size() - at - written.getSize();
    if (snapshot.size() < at + tail || snapshot.substr(0, at) != now.substr(0, at) ||
        snapshot.substr(snapshot.size() - tail) != now.substr(now.size() - tail)) {
        return false;
    }
    snapshotPoint = snapshot.substr(at, snapshot.size() - at - tail);
    return true;
}

// A copy of the parameter reads the bytes whole and writes them again unchanged: the parameter
// itself, read from them, writes them too.
bool readsBack(const kestrel::iProperty& point, std::string_view bytes) {
    bool same = false;
    kestrel::guardedCatch(kClass, u"readsBack", [&] {
        kestrel::Object* cloned = point.clone();
        const kestrel::Ptr<kestrel::iProperty> copy(
            static_cast<kestrel::iProperty*>(cloned->getAs(kestrel::iProperty::Tag())));
        zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        static_cast<kestrel::Object&>(*copy).deserialize(in);
        zqMemoryByteOutputStream again;
        writeProperty(*copy, again);
        same = in.bytesRemaining() == 0 && bytesOf(again.getBytes()) == bytes;
    });
    return same;
}

}  // namespace

void CMemberSpans::NoteLocalIds(const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members) {
    localIds.clear();
    localIds.reserve(members.getSize());
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        localIds.push_back(members[i].get() != nullptr ? members[i]->getLocalID(false) : -1);
    }
}

CSnapshotMembers::CSnapshotMembers(const unsigned char* snapshot, const CMemberSpans& snapshotSpans,
                                   const unsigned char* currentForm, const CMemberSpans& currentSpans,
                                   const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& current)
    : m_snapshot(snapshot),
      m_snapshotSpans(snapshotSpans),
      m_currentForm(currentForm),
      m_currentSpans(currentSpans),
      m_members(current),
      m_takenMembers(current.getSize(), false) {
    if (currentSpans.Count() != current.getSize()) {
        kestrel::throwError(u"The current form does not match the model's members.");
    }
    // A moved member is found by its local id: only by one that a single member of each form holds.
    if (currentSpans.localIds.size() != current.getSize() || snapshotSpans.localIds.size() != snapshotSpans.Count()) {
        return;
    }
    std::unordered_set<int> shared;
    for (std::uint32_t i = 0; i < current.getSize(); ++i) {
        const int id = currentSpans.localIds[i];
        if (id != -1 && !m_currentById.emplace(id, i).second) {
            shared.insert(id);
        }
    }
    std::unordered_set<int> seen;
    for (const int id : snapshotSpans.localIds) {
        if (!seen.insert(id).second) {
            shared.insert(id);
        }
    }
    for (const int id : shared) {
        m_currentById.erase(id);
    }
}

std::string_view CSnapshotMembers::spanOf(const unsigned char* form, const CMemberSpans& spans,
                                          std::uint32_t index) const {
    if (index >= spans.Count() || spans.starts[index + 1] < spans.starts[index]) {
        return {};
    }
    return {reinterpret_cast<const char*>(form) + spans.starts[index], spans.starts[index + 1] - spans.starts[index]};
}

void CSnapshotMembers::fillTable() {
    if (m_tableFilled) {
        return;
    }
    m_tableFilled = true;
    m_current.reserve(m_members.getSize());
    for (std::uint32_t i = 0; i < m_members.getSize(); ++i) {
        if (isPlain(spanOf(m_currentForm, m_currentSpans, i)) && m_members[i].get() != nullptr) {
            m_current.emplace(spanOf(m_currentForm, m_currentSpans, i), i);
        }
    }
}

bool CSnapshotMembers::untakenOfId(std::uint32_t index, std::uint32_t& current) const {
    if (m_currentById.empty() || index >= m_snapshotSpans.localIds.size()) {
        return false;
    }
    const auto byId = m_currentById.find(m_snapshotSpans.localIds[index]);
    if (byId == m_currentById.end() || m_takenMembers[byId->second]) {
        return false;
    }
    current = byId->second;
    return true;
}

kestrel::iComponentInfo* CSnapshotMembers::sameMemberOfId(std::uint32_t index, std::string_view bytes) {
    std::uint32_t current = 0;
    if (!untakenOfId(index, current) || m_members[current].get() == nullptr ||
        spanOf(m_currentForm, m_currentSpans, current) != bytes) {
        return nullptr;
    }
    take(current);
    return m_members[current].get();
}

void CSnapshotMembers::take(std::uint32_t current) {
    m_takenMembers[current] = true;
    ++m_taken;
}

kestrel::iComponentInfo* CSnapshotMembers::reusableMember(std::uint32_t index, std::uint32_t& length) {
    const std::string_view bytes = spanOf(m_snapshot, m_snapshotSpans, index);
    if (!isPlain(bytes)) {
        return nullptr;
    }
    // The current member of its local id first, the same or only moved, found without hashing any
    // bytes; the table of every member's bytes only for a member that is neither. (Another member
    // with the very same bytes, taken instead, would give the same form read back.)
    kestrel::iComponentInfo* member = sameMemberOfId(index, bytes);
    if (member == nullptr) {
        member = movedMember(index, bytes);
    }
    if (member == nullptr) {
        fillTable();
        const auto same = m_current.equal_range(bytes);
        for (auto it = same.first; it != same.second && member == nullptr; ++it) {
            if (!m_takenMembers[it->second]) {
                take(it->second);
                member = m_members[it->second].get();
            }
        }
    }
    if (member != nullptr) {
        length = static_cast<std::uint32_t>(bytes.size());
    }
    return member;
}

// The current member of the snapshot member's local id is taken when the two differ only in the
// bytes of the point parameter. The member's own parameter reads the snapshot's bytes only in
// PlaceMovedMembers, as a copy of it did here.
kestrel::iComponentInfo* CSnapshotMembers::movedMember(std::uint32_t index, std::string_view bytes) {
    std::uint32_t current = 0;
    if (!untakenOfId(index, current)) {
        return nullptr;
    }
    kestrel::iComponentInfo* member = m_members[current].get();
    kestrel::iPropertyCollection* parameters = member != nullptr ? member->getParameterValues() : nullptr;
    kestrel::iProperty* point = parameters != nullptr ? parameters->find(VLT_ComponentPoint) : nullptr;
    const std::string_view now = spanOf(m_currentForm, m_currentSpans, current);
    std::string_view snapshotPoint;
    if (point == nullptr || !isPlain(now) || !pointInSnapshot(now, bytes, *point, snapshotPoint) ||
        !readsBack(*point, snapshotPoint)) {
        return nullptr;
    }
    take(current);
    m_moves.push_back(Move{kestrel::Ptr<kestrel::iComponentInfo>(member), kestrel::Ptr<kestrel::iProperty>(point),
                           snapshotPoint});
    return member;
}

std::vector<const kestrel::iComponentInfo*> CSnapshotMembers::PlaceMovedMembers() {
    std::vector<const kestrel::iComponentInfo*> placed;
    for (Move& move : m_moves) {
        zqMemoryByteInputStream in(move.bytes.data(), static_cast<std::uint32_t>(move.bytes.size()));
        static_cast<kestrel::Object&>(*move.point).deserialize(in);
        move.member->reCalcLocationMetric();
        // As a move's new value does, the parameters' checks are made again when next asked.
        if (const kestrel::iParameterCollection* parameters = move.member->getParameterValuesAsParameterCollection()) {
            parameters->revalidateParameters();
        }
        placed.push_back(move.member.get());
    }
    m_moves.clear();
    return placed;
}
