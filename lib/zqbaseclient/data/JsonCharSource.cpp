// CJsonCharSource: a file interface's characters for the JSON scanner.
#include "JsonCharSource.h"

namespace {

// Serves a file's characters one at a time from a block, with an optional brace before and after
// them. Reads go through fill(), which calls the file only when the block is used up. Peek and Get
// look in one order: front brace, block, trailing brace, then 0.
constexpr char16_t kFront = u'{';
constexpr char16_t kTrailing = u'}';

}  // namespace

CJsonCharSource::CJsonCharSource(kestrel::iFileInterface* file) : m_file(file) {}

bool CJsonCharSource::fill() {
    if (m_next < m_length) {
        return true;
    }
    m_next = 0;
    m_length = 0;
    int length = 0;
    if (m_file->ReadString(m_block, kBlockSize, length) == nullptr || length <= 0) {
        return false;
    }
    m_length = length < kBlockSize ? length : kBlockSize;
    return true;
}

// While a brace waits, the answer is false without touching the file.
bool CJsonCharSource::EndOfStream() { return !m_frontFull && !m_trailingFull && !fill(); }

char16_t CJsonCharSource::Peek() {
    if (m_frontFull) {
        return kFront;
    }
    if (fill()) {
        return m_block[m_next];
    }
    return m_trailingFull ? kTrailing : u'\0';
}

char16_t CJsonCharSource::Get() {
    if (m_frontFull) {
        m_frontFull = false;
        return kFront;
    }
    if (fill()) {
        return m_block[m_next++];
    }
    if (m_trailingFull) {
        m_trailingFull = false;
        return kTrailing;
    }
    return u'\0';
}

std::u16string_view CJsonCharSource::Buffered() {
    if (m_frontFull || !fill()) {
        return {};
    }
    return std::u16string_view(m_block + m_next, static_cast<std::size_t>(m_length - m_next));
}

// The count must not exceed the length of the view Buffered has just returned, since m_next moves
// on unchecked.
void CJsonCharSource::Skip(std::size_t count) { m_next += static_cast<int>(count); }

void CJsonCharSource::ClearSlots() {
    m_frontFull = false;
    m_trailingFull = false;
}

void CJsonCharSource::EncloseInBraces() {
    m_frontFull = true;
    m_trailingFull = true;
}
