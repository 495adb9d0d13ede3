// WideStringInputBuffer: the character input of the KestrelScript lexers over a UTF-16 text.
#pragma once

#include <antlr/InputBuffer.hpp>

// Hands the lexer one 16-bit unit at a time; the input ends at the first U+0000 unit, and a null text
// is an empty one. The text belongs to the caller and must outlive the buffer.
class WideStringInputBuffer final : public antlr::InputBuffer {
public:
    explicit WideStringInputBuffer(const char16_t* text) : m_cursor(text) {}

    // The next unit as an unsigned value, or -1 at the end of the input (and on every call after).
    int getChar() override;

private:
    const char16_t* m_cursor;
};
