// The pool of the hash tables' key texts.
#include "StringPool.h"

#include <cstring>

#include "kestrel/OnFailure.h"
#include "kestrel/Throw.h"
#include "kestrelCore/AllocBase.h"

zqStringPool::~zqStringPool() { freeBlocks(); }

const char16_t* zqStringPool::Copy(const char16_t* text, std::uint32_t length) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    const std::uint64_t needed = std::uint64_t{length} + 1;
    const std::uint32_t count = m_blocks.getSize();
    if (count == 0 || m_used + needed > m_blocks[count - 1].units) {
        const std::uint64_t units = needed > kBlockUnits ? needed : kBlockUnits;
        if (units > UINT32_MAX / sizeof(char16_t)) {
            kestrel::throwMemoryException(1, INT32_MAX);
        }
        void* memory = kestrel::AllocBase::_alloc(units * sizeof(char16_t));
        if (memory == nullptr) {
            kestrel::throwMemoryException(1, static_cast<int>(units * sizeof(char16_t)));
        }
        Block block;
        block.start = static_cast<char16_t*>(memory);
        block.units = static_cast<std::uint32_t>(units);
        {
            kestrel::OnFailure freeMemory([&] { kestrel::AllocBase::_free(memory); });
            m_blocks.add(block);
        }
        // The block left behind goes as soon as it holds no key.
        if (count > 0 && m_blocks[count - 1].live == 0) {
            kestrel::AllocBase::_free(m_blocks[count - 1].start);
            m_blocks.remove(count - 1);
        }
        m_used = 0;
    }
    Block& block = m_blocks[m_blocks.getSize() - 1];
    char16_t* copy = block.start + m_used;
    std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    m_used += static_cast<std::uint32_t>(needed);
    ++block.live;
    return copy;
}

void zqStringPool::Release(const char16_t* key) {
    if (key == nullptr) {
        return;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    const std::uint32_t index = blockOf(key);
    if (index == kestrel::Array<Block>::npos || m_blocks[index].live == 0) {
        return;
    }
    if (--m_blocks[index].live > 0) {
        return;
    }
    if (index + 1 == m_blocks.getSize()) {
        m_used = 0;  // the block being filled starts again
        return;
    }
    kestrel::AllocBase::_free(m_blocks[index].start);
    m_blocks.remove(index);
}

void zqStringPool::Free() {
    const std::lock_guard<std::mutex> guard(m_lock);
    freeBlocks();
}

std::uint64_t zqStringPool::GetTotalBytes() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < m_blocks.getSize(); ++i) {
        total += std::uint64_t{m_blocks[i].units} * sizeof(char16_t);
    }
    return total;
}

std::uint64_t zqStringPool::GetLiveKeys() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    std::uint64_t live = 0;
    for (std::uint32_t i = 0; i < m_blocks.getSize(); ++i) {
        live += m_blocks[i].live;
    }
    return live;
}

std::uint32_t zqStringPool::blockOf(const char16_t* key) const {
    // Newest first: keys are mostly given back soon after they were added.
    for (std::uint32_t i = m_blocks.getSize(); i-- > 0;) {
        const Block& block = m_blocks[i];
        if (key >= block.start && key < block.start + block.units) {
            return i;
        }
    }
    return kestrel::Array<Block>::npos;
}

void zqStringPool::freeBlocks() {
    for (std::uint32_t i = 0; i < m_blocks.getSize(); ++i) {
        kestrel::AllocBase::_free(m_blocks[i].start);
    }
    m_blocks.deallocate();
    m_used = 0;
}
