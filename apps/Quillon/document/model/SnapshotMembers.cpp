// CSnapshotMembers: the members of an undo snapshot that are the same now, found by their bytes.
#include "SnapshotMembers.h"

#include "kestrel/Throw.h"

namespace {

// The first byte of a member's span: 1 for a subprotocol.
constexpr unsigned char kPlainMember = 0;

}  // namespace

CSnapshotMembers::CSnapshotMembers(const unsigned char* snapshot, const CMemberSpans& snapshotSpans,
                                   const unsigned char* currentForm, const CMemberSpans& currentSpans,
                                   const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& current)
    : m_snapshot(snapshot), m_snapshotSpans(snapshotSpans) {
    if (currentSpans.Count() != current.getSize()) {
        kestrel::throwError(u"The current form does not match the model's members.");
    }
    m_current.reserve(current.getSize());
    for (std::uint32_t i = 0; i < current.getSize(); ++i) {
        const std::string_view bytes = spanOf(currentForm, currentSpans, i);
        if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kPlainMember && current[i].get() != nullptr) {
            m_current.emplace(bytes, current[i].get());
        }
    }
}

std::string_view CSnapshotMembers::spanOf(const unsigned char* form, const CMemberSpans& spans,
                                          std::uint32_t index) const {
    if (index >= spans.Count() || spans.starts[index + 1] < spans.starts[index]) {
        return {};
    }
    return {reinterpret_cast<const char*>(form) + spans.starts[index], spans.starts[index + 1] - spans.starts[index]};
}

kestrel::iComponentInfo* CSnapshotMembers::reusableMember(std::uint32_t index, std::uint32_t& length) {
    const std::string_view bytes = spanOf(m_snapshot, m_snapshotSpans, index);
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != kPlainMember) {
        return nullptr;
    }
    const auto found = m_current.find(bytes);
    if (found == m_current.end()) {
        return nullptr;
    }
    kestrel::iComponentInfo* member = found->second;
    m_current.erase(found);
    length = static_cast<std::uint32_t>(bytes.size());
    ++m_taken;
    return member;
}
