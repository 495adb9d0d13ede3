// WideStringInputBuffer: the character input of the KestrelScript lexers over a UTF-16 text.
#pragma once

#include <antlr/InputBuffer.hpp>

#include <cstddef>

// Hands the lexer one 16-bit unit at a time; the input ends at the first U+0000 unit, and a null text
// is an empty one. The text belongs to the caller and must outlive the buffer.
//
// The lexer looks at the text in place: the runtime's own buffer copies every unit into a queue
// through getChar and takes it out again, which cost more than the lexing itself. The look-ahead
// keeps the runtime's deferred consumption exactly: a consume beyond the units looked at is dropped,
// as the runtime's queue drops it, unless a mark is held; past the end every look answers -1.
class WideStringInputBuffer final : public antlr::InputBuffer {
public:
    explicit WideStringInputBuffer(const char16_t* text);

    // The next unit as an unsigned value and past it, or -1 at the end of the input (and on every call
    // after).
    int getChar() override;

    // The unit i places ahead (1 is the next), or -1 past the end.
    int LA(unsigned int i) override {
        const std::size_t at = m_head + i - 1;
        if (m_tail < at + 1) {
            m_tail = at + 1;
        }
        return at < m_length ? static_cast<int>(m_text[at]) : -1;
    }
    void consume() override {
        if (m_head < m_tail || nMarkers > 0) {
            ++m_head;
        }
    }
    // The units from the next one on and how many of them there are before the end, for a scanner
    // that looks at a run in place; skip(n) then consumes n of them, as n looks and consumes would.
    const char16_t* ahead() const { return m_text + m_head; }
    std::size_t remaining() const { return m_head < m_length ? m_length - m_head : 0; }
    void skip(std::size_t n) {
        m_head += n;
        if (m_tail < m_head) {
            m_tail = m_head;
        }
    }
    void fill(unsigned int amount) override;
    unsigned int mark() override;
    void rewind(unsigned int mark) override;
    unsigned int entries() const override;
    void reset() override;

private:
    const char16_t* m_text;
    std::size_t m_length = 0;
    // The next unit to hand out, and one past the furthest unit looked at: the runtime's queue.
    std::size_t m_head = 0;
    std::size_t m_tail = 0;
};
