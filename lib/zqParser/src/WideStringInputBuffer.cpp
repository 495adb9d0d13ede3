// WideStringInputBuffer: the character input of the KestrelScript lexers over a UTF-16 text.
#include "WideStringInputBuffer.h"

WideStringInputBuffer::WideStringInputBuffer(const char16_t* text) : m_text(text) {
    if (m_text != nullptr) {
        while (m_text[m_length] != 0) {
            ++m_length;
        }
    }
}

int WideStringInputBuffer::getChar() {
    if (m_head >= m_length) {
        return -1;
    }
    const int c = static_cast<int>(m_text[m_head++]);
    if (m_tail < m_head) {
        m_tail = m_head;
    }
    return c;
}

void WideStringInputBuffer::fill(unsigned int amount) {
    if (m_tail < m_head + amount) {
        m_tail = m_head + amount;
    }
}

// Marks are places in the text.
unsigned int WideStringInputBuffer::mark() {
    ++nMarkers;
    return static_cast<unsigned int>(m_head);
}

void WideStringInputBuffer::rewind(unsigned int mark) {
    m_head = mark;
    if (nMarkers > 0) {
        --nMarkers;
    }
}

// The units looked at and not yet consumed (none when a held mark let consumes run past them).
unsigned int WideStringInputBuffer::entries() const {
    return m_tail > m_head ? static_cast<unsigned int>(m_tail - m_head) : 0;
}

void WideStringInputBuffer::reset() {
    nMarkers = 0;
    m_head = 0;
    m_tail = 0;
}
