// kestrel::ExpatBlocks: how many bytes to hand expat at each step of a document read from a stream.
#pragma once

#include <cstdint>

namespace kestrel {

// Expat keeps a token it has not seen the end of (a comment, a start tag with its attributes, a
// processing instruction) and tokenizes it again from its start at the next step. Fed in blocks of
// one size, a token many blocks long is therefore scanned once per block: time quadratic in its
// length. So a block grows to twice the bytes still unfinished whenever they outgrow half of it:
// a long token is then rescanned a number of times logarithmic in its length, each scan at most as
// long as the token, and the whole read stays linear in the document's size. A document of short
// tokens keeps the first block size, and expat's buffer stays that small.
//
// Use: ask for next() bytes, parse what the source gave, and, after every step that was not the
// document's last, tell stepped() how many bytes went in and expat's current byte index, which
// outside a callback is the start of what it has not finished.
class ExpatBlocks {
public:
    // For a document whose first handedBefore bytes the parser was given before (by earlier calls
    // of a reader that feeds one document in pieces).
    explicit ExpatBlocks(std::int64_t handedBefore = 0) : m_handed(handedBefore) {}

    static constexpr int kFirstBlock = 256 * 1024;
    // Expat's buffer holds the unfinished bytes and the next block in a size that doubles up to the
    // next power of two, which must stay an int.
    static constexpr int kLargestBlock = 1 << 28;

    // The bytes to ask the source for at the next step.
    int next() const { return m_block; }

    // A step handed `count` bytes to the parser, which stands at byte `parsedTo` of the document
    // (negative: it cannot tell, and all it was given is taken as unfinished).
    void stepped(int count, std::int64_t parsedTo) {
        m_handed += count > 0 ? count : 0;
        const std::int64_t unfinished = parsedTo >= 0 && parsedTo <= m_handed ? m_handed - parsedTo : m_handed;
        if (unfinished * 2 > m_block) {
            const std::int64_t wanted = unfinished * 2;
            m_block = wanted >= kLargestBlock ? kLargestBlock : static_cast<int>(wanted);
        }
    }

private:
    std::int64_t m_handed;
    int m_block = kFirstBlock;
};

}  // namespace kestrel
