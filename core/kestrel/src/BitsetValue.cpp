// kestrel::BitsetValue: storage, single positions, algebra, iteration, text forms, the Value
// operations and the conversions from and to a bitset.
#include "kestrel/BitsetValue.h"
#include "BitsetTexts.h"

#include <bit>
#include <cstring>

#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteStream.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// Keeps a set of positions as bits in 32-bit words, with position 0 in the lowest bit of the first
// word, and offers set algebra, searching, text forms and conversions on it. Two rules tie the
// methods together: the number of words follows from the bit count, and bits of the last word
// beyond the bit count are clear, because counting, equality and hashing read whole words. Changes
// of size go through resize, and operations that could set surplus bits end with clearSurplusBits.
// Single-position methods count from 0; texts and the integer and double lists from getArray count
// from 1.
KESTREL_DEFINE_CLASS(BitsetValue, "Veltrane.value.BitsetValue", Value)

namespace {

constexpr const char16_t* kClass = u"BitsetValue";
constexpr const char16_t* kBitsetSizesDiffer = u"Bitset sizes differ: %d %d";
// Used by the two yes-or-no tests, isAndEmpty and isSubset; the other size checks use the wording
// above. Both take two ints, which requireSameSize supplies.
constexpr const char16_t* kSetSizesDiffer = u"Set sizes differ: %d %d";
// The format reads a 64-bit argument, so callers must pass a std::int64_t and widen smaller types
// first.
constexpr const char16_t* kTooManyBits = u"Cannot size a bitset to %I64d bits; at most 10,000,000 are allowed";

constexpr std::uint32_t kBitsPerWord = 32;

// Rounds up without adding to bits, which could overflow near the top of the range. Zero is
// handled apart because bits - 1 would wrap. 32 bits need one word, 33 need two.
std::uint32_t wordCount(std::uint32_t bits) { return bits == 0 ? 0 : (bits - 1) / kBitsPerWord + 1; }

// The mask within the position's word: position 37 is bit 5 of word 1, so the mask is 32.
unsigned int bitOf(std::uint32_t position) { return 1u << (position % kBitsPerWord); }

// The number of set bits of each byte value, so that counting reads bytes, never single bits.
struct BitCounts {
    unsigned char counts[256];
    // The array is zeroed first, since the entry for 0 is computed from itself.
    constexpr BitCounts() : counts() {
        for (int b = 0; b < 256; ++b) {
            // The lowest bit plus the count for the remaining bits, whose entry is already filled
            // because b / 2 is smaller than b. For 6 this is 0 plus the count of 3, which gives 2.
            counts[b] = static_cast<unsigned char>((b & 1) + counts[b / 2]);
        }
    }
};
constexpr BitCounts kCounts;

std::uint32_t bitsOnInWord(unsigned int word) {
    // The four bytes are looked up separately and added. The top byte needs no mask, as the
    // unsigned shift by 24 leaves nothing above it.
    return kCounts.counts[word & 0xFF] + kCounts.counts[(word >> 8) & 0xFF] + kCounts.counts[(word >> 16) & 0xFF] +
           kCounts.counts[word >> 24];
}

// The words as one block, for the passes over the whole set: the layout makes them on sets of
// thousands of bits, once or more for each component, and checking each index would cost more
// than the pass itself. Null for a set of no words.
unsigned int* wordsOf(Array<unsigned int>& words) { return words.getSize() == 0 ? nullptr : &words[0]; }
const unsigned int* wordsOf(const Array<unsigned int>& words) { return words.getSize() == 0 ? nullptr : &words[0]; }

}  // namespace

BitsetValue::~BitsetValue() = default;

BitsetValue& BitsetValue::operator=(const BitsetValue& other) {
    if (this != &other) {
        m_numBits = other.m_numBits;
        m_words = other.m_words;
    }
    return *this;
}

// The positions are 0-based here, unlike in setBitsetFromPositions. Negative ones are skipped, and
// the set grows if needed but does not shrink. The list 3, -1, 70 put into an empty set gives 71
// bits in three words.
BitsetValue& BitsetValue::operator=(const Array<int>& positions) {
    // Starts at -1 so that an empty list asks for 0 bits, and is 64 bits wide so that adding one
    // to the largest int cannot overflow.
    std::int64_t largest = -1;
    for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
        if (positions[i] > largest) {
            largest = positions[i];
        }
    }
    // Growing comes before clearing: if the size is refused, the exception leaves the old contents
    // untouched.
    growForPositions(largest + 1);
    setAll(false);
    for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
        if (positions[i] >= 0) {
            setOn(static_cast<std::uint32_t>(positions[i]));
        }
    }
    return *this;
}

// Makes room for at least this many bits and leaves a larger set as it is. The limit is checked
// before resize so that an excessive request allocates nothing.
void BitsetValue::growForPositions(std::int64_t bits) {
    if (bits <= static_cast<std::int64_t>(m_numBits)) {
        return;
    }
    if (bits > static_cast<std::int64_t>(kMaxBits)) {
        throw Exception(kTooManyBits, bits);
    }
    resize(static_cast<std::uint32_t>(bits));
}

// Changes the size and keeps the bits below the new one; added positions are clear. Callers that
// want an empty set must also call setAll(false).
void BitsetValue::resize(std::uint32_t bits) {
    guarded(kClass, u"resize", [&] {
        if (bits == m_numBits) {
            return;
        }
        const std::uint32_t oldBits = m_numBits;
        const std::uint32_t oldWords = m_words.getSize();
        const std::uint32_t words = wordCount(bits);
        m_words.resize(words);
        unsigned int* const word = wordsOf(m_words);
        // Added words are zeroed here, so the result does not depend on what the array puts into
        // new items.
        for (std::uint32_t w = oldWords; w < words; ++w) {
            word[w] = 0;
        }
        // Positions cut off inside the last word kept must read clear when the set grows again.
        for (std::uint32_t p = bits; p < oldBits && p < words * kBitsPerWord; ++p) {
            // Going from 40 bits to 20 keeps one word, and the loop clears positions 20 to 31;
            // positions 32 to 39 went away with the second word.
            m_words[p / kBitsPerWord] &= ~bitOf(p);
        }
        m_numBits = bits;
    });
}

// x86-64 and the other targets are little-endian, so the words in memory are the byte image.
const unsigned char* BitsetValue::getBuffer() const {
    // The pointer leads into the word array, so it must not be kept across a change of size.
    return m_words.getSize() == 0 ? nullptr : reinterpret_cast<const unsigned char*>(&m_words[0]);
}

// Takes the size from bits and as many bytes as both sides have. If the source is shorter than the
// set, the remaining bytes keep what resize left there, so callers wanting a full replacement must
// supply enough bytes, as the integer conversions do with 4 bytes for 32 bits.
void BitsetValue::setFromBuffer(const unsigned char* bytes, std::uint32_t byteCount, std::uint32_t bits) {
    resize(bits);
    const std::uint32_t size = byteCount < getBufferSize() ? byteCount : getBufferSize();
    if (bits != 0 && size != 0 && bytes != nullptr) {
        std::memcpy(&m_words[0], bytes, size);
    }
    // The last bytes can carry more bits than asked for: two bytes of 0xFF for 12 bits leave
    // positions 0 to 11 set and drop the other four.
    clearSurplusBits();
}

void BitsetValue::clearSurplusBits() {
    // A bit count divisible by 32 fills its last word, and the mask would come out as 0 and wipe
    // it, so that case is left alone. For 40 bits the mask is 0xFF.
    if (m_numBits % kBitsPerWord != 0 && m_words.getSize() != 0) {
        m_words[m_words.getSize() - 1] &= (1u << (m_numBits % kBitsPerWord)) - 1;
    }
}

void BitsetValue::setAll(bool on) {
    const std::uint32_t words = m_words.getSize();
    unsigned int* const word = wordsOf(m_words);
    for (std::uint32_t w = 0; w < words; ++w) {
        word[w] = on ? ~0u : 0u;
    }
    // Filling with ones also sets the positions past the end; filling with zeros cannot.
    if (on) {
        clearSurplusBits();
    }
}

BitsetValue& BitsetValue::flipAll() {
    guarded(kClass, u"flipAll", [&] {
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            m_words[w] = ~m_words[w];
        }
        // The complement turned the clear surplus bits on, and they would otherwise be counted as
        // members.
        clearSurplusBits();
    });
    return *this;
}

// Checks that the word exists, not that the position is below the bit count: a set of 33 bits has
// two words, so positions up to 63 pass. Callers of isOn and set must keep to the bit count
// themselves. The exception reports word indexes, not positions.
std::uint32_t BitsetValue::wordIndex(std::uint32_t position) const {
    const std::uint32_t word = position / kBitsPerWord;
    if (word >= m_words.getSize()) {
        throw InvalidIndexException(static_cast<int>(word), static_cast<int>(m_words.getSize()) - 1);
    }
    return word;
}

bool BitsetValue::isOn(std::uint32_t position) const { return (m_words[wordIndex(position)] & bitOf(position)) != 0; }

void BitsetValue::set(std::uint32_t position, bool on) {
    unsigned int& word = m_words[wordIndex(position)];
    word = on ? (word | bitOf(position)) : (word & ~bitOf(position));
}

void BitsetValue::flip(std::uint32_t position) {
    guarded(kClass, u"flip", [&] {
        // Checked against the bit count, which is stricter than wordIndex, because flipping a
        // surplus bit would break the rule that those are clear.
        if (position >= m_numBits) {
            throw InvalidIndexException(static_cast<int>(position), static_cast<int>(m_numBits) - 1);
        }
        m_words[wordIndex(position)] ^= bitOf(position);
    });
}

// Moves every member one position down: {1, 32} becomes {0, 31}, and a member at 0 is dropped. The
// size stays.
void BitsetValue::shiftLeft() {
    guarded(kClass, u"shiftLeft", [&] {
        const std::uint32_t words = m_words.getSize();
        for (std::uint32_t w = 0; w < words; ++w) {
            // Bit 0 of the next word becomes bit 31 of this one. Going upwards, the next word has
            // not been shifted yet when it is read.
            const unsigned int carry = w + 1 < words ? (m_words[w + 1] & 1u) << 31 : 0u;
            m_words[w] = (m_words[w] >> 1) | carry;
        }
    });
}

// Moves every member one position up, keeping the size. The loop runs from the last word down so
// that the word below still has its old top bit when the carry is taken.
void BitsetValue::shiftRight() {
    guarded(kClass, u"shiftRight", [&] {
        for (std::uint32_t w = m_words.getSize(); w > 0; --w) {
            const unsigned int carry = w >= 2 ? m_words[w - 2] >> 31 : 0u;
            m_words[w - 1] = (m_words[w - 1] << 1) | carry;
        }
        // A member at the last position has moved past the end. With 33 bits, {31, 32} becomes
        // {32, 33} in the words, and 33 is removed here.
        clearSurplusBits();
    });
}

// The layout counts sets of thousands of bits that hold a few members: empty words are passed over.
std::uint32_t BitsetValue::getNumBitsOn() const {
    std::uint32_t count = 0;
    const std::uint32_t words = m_words.getSize();
    const unsigned int* const word = wordsOf(m_words);
    for (std::uint32_t w = 0; w < words; ++w) {
        if (word[w] != 0) {
            count += bitsOnInWord(word[w]);
        }
    }
    return count;
}

// ---- Iteration

bool BitsetValue::getNext(int& pos) const {
    // The position is both input and output: start with -1, pass the found position back in, and
    // stop on false. When nothing follows, the position is not advanced.
    return guarded(kClass, u"getNext", [&] {
        // Anything below -1 would turn into a huge unsigned start and end the search at once, so
        // it is raised to -1.
        if (pos < -1) {
            pos = -1;
        }
        return getNextNoCheck(pos);
    });
}

// Skips whole empty words: the layout asks sets of thousands of bits for their few members.
bool BitsetValue::getNextNoCheck(int& pos) const {
    // For -1 the unsigned addition wraps to 0, which starts the search at the first position.
    const std::uint32_t start = static_cast<std::uint32_t>(pos) + 1;
    // Also protects the word access below: a start under the bit count has its word, and an empty
    // set returns here.
    if (start >= m_numBits) {
        return false;
    }
    std::uint32_t w = start / kBitsPerWord;
    // Hides the positions before the start in its own word. For start 37 this is word 1 with its
    // lowest five bits masked off.
    unsigned int bits = m_words[w] & (~0u << (start % kBitsPerWord));
    while (bits == 0) {
        if (++w >= m_words.getSize()) {
            return false;
        }
        bits = m_words[w];
    }
    // The loop ends with a nonzero word, so the count of trailing zeros is below 32 and names the
    // lowest member.
    const std::uint32_t found = w * kBitsPerWord + static_cast<std::uint32_t>(std::countr_zero(bits));
    if (found >= m_numBits) {
        return false;
    }
    pos = static_cast<int>(found);
    return true;
}

// The backward counterpart of getNext: start with the bit count, or anything larger, to get the
// last member. It tests one position at a time and does not skip empty words.
bool BitsetValue::getPrevious(int& pos) const {
    return guarded(kClass, u"getPrevious", [&] {
        // Compared as 64-bit signed numbers, since a negative position compared with the unsigned
        // count would look larger than it.
        if (static_cast<std::int64_t>(pos) > static_cast<std::int64_t>(m_numBits)) {
            pos = static_cast<int>(m_numBits);
        }
        for (int p = pos - 1; p >= 0; --p) {
            if (isOn(static_cast<std::uint32_t>(p))) {
                pos = p;
                return true;
            }
        }
        return false;
    });
}

// ---- Set algebra

void BitsetValue::requireSameSize(const BitsetValue& other, const char16_t* message) const {
    // Equal bit counts mean equally many words, so the loops after this check can index both sets
    // by the same counter.
    if (m_numBits != other.m_numBits) {
        throw Exception(message, static_cast<int>(m_numBits), static_cast<int>(other.m_numBits));
    }
}

// Works on a copy, so neither operand changes. Both must have the same size, as for the other two
// binary operators.
BitsetValue BitsetValue::operator&(const BitsetValue& other) const {
    return guarded(kClass, u"operator &", [&] {
        BitsetValue result(*this);
        result.requireSameSize(other, kBitsetSizesDiffer);
        for (std::uint32_t w = 0; w < result.m_words.getSize(); ++w) {
            result.m_words[w] &= other.m_words[w];
        }
        return result;
    });
}

BitsetValue BitsetValue::operator|(const BitsetValue& other) const {
    return guarded(kClass, u"operator |", [&] {
        BitsetValue result(*this);
        result.requireSameSize(other, kBitsetSizesDiffer);
        for (std::uint32_t w = 0; w < result.m_words.getSize(); ++w) {
            result.m_words[w] |= other.m_words[w];
        }
        return result;
    });
}

BitsetValue BitsetValue::operator^(const BitsetValue& other) const {
    return guarded(kClass, u"operator ^", [&] {
        BitsetValue result(*this);
        result.requireSameSize(other, kBitsetSizesDiffer);
        for (std::uint32_t w = 0; w < result.m_words.getSize(); ++w) {
            result.m_words[w] ^= other.m_words[w];
        }
        return result;
    });
}

BitsetValue& BitsetValue::operator&=(const BitsetValue& other) {
    guarded(kClass, u"operator &=", [&] {
        // The check comes before the first write, so a size mismatch throws with this set
        // unchanged. The other in-place operators keep the same order.
        requireSameSize(other, kBitsetSizesDiffer);
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            m_words[w] &= other.m_words[w];
        }
    });
    return *this;
}

BitsetValue& BitsetValue::operator|=(const BitsetValue& other) {
    guarded(kClass, u"operator |=", [&] {
        requireSameSize(other, kBitsetSizesDiffer);
        const std::uint32_t words = m_words.getSize();
        // The pointers are null for sets of no words, in which case the loop does not run.
        unsigned int* const word = wordsOf(m_words);
        const unsigned int* const added = wordsOf(other.m_words);
        for (std::uint32_t w = 0; w < words; ++w) {
            word[w] |= added[w];
        }
    });
    return *this;
}

BitsetValue& BitsetValue::operator^=(const BitsetValue& other) {
    guarded(kClass, u"operator ^=", [&] {
        requireSameSize(other, kBitsetSizesDiffer);
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            m_words[w] ^= other.m_words[w];
        }
    });
    return *this;
}

// Removes the members of the other set: {1, 2, 3} without {2} leaves {1, 3}.
BitsetValue& BitsetValue::andNot(const BitsetValue& other) {
    guarded(kClass, u"andNot", [&] {
        requireSameSize(other, kBitsetSizesDiffer);
        const std::uint32_t words = m_words.getSize();
        unsigned int* const word = wordsOf(m_words);
        const unsigned int* const taken = wordsOf(other.m_words);
        for (std::uint32_t w = 0; w < words; ++w) {
            // The complement has its surplus bits on, but the AND with this set's clear ones keeps
            // them clear, so no trimming follows.
            word[w] &= ~taken[w];
        }
    });
    return *this;
}

void BitsetValue::orOp(const BitsetValue& other, BitsetValue& result) const {
    guarded(kClass, u"or", [&] {
        requireSameSize(other, kBitsetSizesDiffer);
        result = *this;
        result |= other;
    });
}

// The result is built apart and assigned at the end, so a failure leaves it as it was and a result
// that is one of the operands is read before it is written.
void BitsetValue::andOp(const BitsetValue& other, BitsetValue& result) const {
    BitsetValue made(*this);
    for (std::uint32_t w = 0; w < made.m_words.getSize(); ++w) {
        made.m_words[w] &= other.m_words[w];
    }
    result = made;
}

void BitsetValue::xorOp(const BitsetValue& other, BitsetValue& result) const {
    BitsetValue made(*this);
    for (std::uint32_t w = 0; w < made.m_words.getSize(); ++w) {
        made.m_words[w] ^= other.m_words[w];
    }
    // The sizes are not compared here, so the other set may have bits this one has no positions
    // for. With 10 bits against 20, positions 10 to 19 could come in and are cut off. andOp needs
    // no such step, as AND adds no bits.
    made.clearSurplusBits();
    result = made;
}

// True when the sets share no member, which includes sets of no bits. Stops at the first word with
// a common bit.
bool BitsetValue::isAndEmpty(const BitsetValue& other) const {
    return guarded(kClass, u"isAndEmpty", [&] {
        requireSameSize(other, kSetSizesDiffer);
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            if ((m_words[w] & other.m_words[w]) != 0) {
                return false;
            }
        }
        return true;
    });
}

// True when every member of this set is also in the other. An empty set and an equal one both
// qualify.
bool BitsetValue::isSubset(const BitsetValue& other) const {
    return guarded(kClass, u"isSubset", [&] {
        requireSameSize(other, kSetSizesDiffer);
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            if ((m_words[w] & ~other.m_words[w]) != 0) {
                return false;
            }
        }
        return true;
    });
}

// Sets of different sizes are accepted: a position beyond the shorter one cannot be in both, so
// the words they share decide the count.
std::uint32_t BitsetValue::getAndBitsOn(const BitsetValue& other) const {
    const std::uint32_t mine = m_words.getSize();
    const std::uint32_t theirs = other.m_words.getSize();
    std::uint32_t count = 0;
    for (std::uint32_t w = 0; w < mine && w < theirs; ++w) {
        count += bitsOnInWord(m_words[w] & other.m_words[w]);
    }
    return count;
}

// The size of the union, counted without building it: {1, 2} and {2, 3} give 3.
std::uint32_t BitsetValue::getOrBitsOn(const BitsetValue& other) const {
    return guarded(kClass, u"getOrBitsOn", [&] {
        requireSameSize(other, kBitsetSizesDiffer);
        std::uint32_t count = 0;
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            count += bitsOnInWord(m_words[w] | other.m_words[w]);
        }
        return count;
    });
}

// The number of positions in which the sets differ: {1, 2} and {2, 3} give 2.
std::uint32_t BitsetValue::getXorBitsOn(const BitsetValue& other) const {
    return guarded(kClass, u"getXorBitsOn", [&] {
        requireSameSize(other, kBitsetSizesDiffer);
        std::uint32_t count = 0;
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            count += bitsOnInWord(m_words[w] ^ other.m_words[w]);
        }
        return count;
    });
}

// The size belongs to the comparison: {1} in 10 bits is not equal to {1} in 20.
bool BitsetValue::operator==(const BitsetValue& other) const {
    return guarded(kClass, u"operator ==", [&] {
        if (m_numBits != other.m_numBits || m_words.getSize() != other.m_words.getSize()) {
            return false;
        }
        if (this == &other) {
            return true;
        }
        for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
            if (m_words[w] != other.m_words[w]) {
                return false;
            }
        }
        return true;
    });
}

// Orders sets of one size by their first differing word, read as an unsigned number, so low
// positions weigh first. In 64 bits {40} is less than {5}, since its first word is 0 against 32.
// Sets of different sizes give false both ways, so keep to one size where this orders a
// collection.
bool BitsetValue::operator<(const BitsetValue& other) const {
    if (m_numBits != other.m_numBits || m_words.getSize() != other.m_words.getSize()) {
        return false;
    }
    for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
        if (m_words[w] != other.m_words[w]) {
            return m_words[w] < other.m_words[w];
        }
    }
    return false;
}

// ---- Text

void BitsetValue::setFromString(const WideString& text) {
    // Reads 1-based integers one after another, then assigns them as 0-based positions. The
    // assignment happens once at the end, so the set grows if needed and its old members go.
    guarded(kClass, u"setFromString", [&] {
        Array<int> positions;
        const char16_t* at = text.c_str();
        while (at != nullptr && *at != 0) {
            const char16_t* end = at;
            const int value = util::stringToInteger(at, &end, true);
            // No progress means no further integer was found. Reading then stops without an error,
            // keeping what came before, and the loop cannot hang.
            if (end == at) {
                break;
            }
            if (value >= 1) {
                positions.add(value - 1);
            }
            at = end;
        }
        *this = positions;
    });
}

// The form that assignment from an integer array takes, whereas getArray adds one to each
// position.
void BitsetValue::getArrayZeroBased(Array<int>& out) const {
    out.resize(0);
    for (int p = -1; getNextNoCheck(p);) {
        out.add(p);
    }
}

// ---- Value

void BitsetValue::serialize(iByteOutputStream& out) const {
    // Writes the bit count, the word count and the words, in the order deserialize reads them. A
    // set of 40 bits writes 40, 2 and two words.
    Value::serialize(out);
    out.writeInt(static_cast<std::int32_t>(m_numBits));
    out.writeInt(static_cast<std::int32_t>(m_words.getSize()));
    for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
        out.writeInt(static_cast<std::int32_t>(m_words[w]));
    }
}

// A word count that does not belong to the bit count is refused before anything is allocated, so
// every later operation may rely on the words covering the bits. Stored surplus bits are cleared,
// since counting and equality read whole words.
void BitsetValue::deserialize(iByteInputStream& in) {
    Value::deserialize(in);
    std::int32_t bits = 0;
    std::int32_t words = 0;
    in.readInt(bits);
    in.readInt(words);
    // Emptied before the check, so a refused pair of counts leaves an empty set and not the old
    // one.
    clear();
    if (bits < 0 || words < 0 || static_cast<std::uint32_t>(words) != wordCount(static_cast<std::uint32_t>(bits))) {
        throw Exception(u"Invalid bitset: %d words for %d bits", words, bits);
    }
    // Every word takes at least one byte of the stream.
    m_words.reserve(in.allocatableCount(words, 1));
    for (std::int32_t w = 0; w < words; ++w) {
        std::int32_t word = 0;
        in.readInt(word);
        m_words.add(static_cast<unsigned int>(word));
    }
    // Set after the words are in, because clearSurplusBits takes its mask from it.
    m_numBits = static_cast<std::uint32_t>(bits);
    clearSurplusBits();
}

// Folds the words with unsigned arithmetic that wraps on overflow. The bit count is left out, so
// {5} gives 32 in 10 bits and in 20; equal sets still hash equally.
std::uint64_t BitsetValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t w = 0; w < m_words.getSize(); ++w) {
        h = h * 31 + m_words[w];
    }
    return h;
}

// The first 32 bits as a signed number, the inverse of integerBitsToBitset. Later words are
// ignored, and a set of no words gives 0.
int BitsetValue::getInteger() const { return m_words.getSize() == 0 ? 0 : static_cast<int>(m_words[0]); }

// Tests the first word, so a set whose only member is 40 gives false. Use getNumBitsOn to ask
// whether there are members at all.
bool BitsetValue::getBoolean() const { return m_words.getSize() != 0 && m_words[0] != 0; }

Value* BitsetValue::cloneValue() const { return m_class().takeCopy(*this); }

// Converts the word as unsigned: with only bit 31 set this is 2147483648, where getInteger is
// negative.
double BitsetValue::getDouble() const { return m_words.getSize() == 0 ? 0.0 : static_cast<double>(m_words[0]); }

void BitsetValue::getString(WideString& out) const {
    // Produces 1-based positions separated by single spaces, so {0, 2} becomes "1 3" and a set
    // without members an empty text.
    guarded(kClass, u"getString", [&] {
        out = u"";
        for (int p = -1; getNextNoCheck(p);) {
            if (!out.isEmpty()) {
                out += u" ";
            }
            out += static_cast<std::uint32_t>(p) + 1;
        }
    });
}

void BitsetValue::getArray(Array<WideString>& out) const {
    out.resize(1);
    getString(out[0]);
}

void BitsetValue::getArray(Array<double>& out) const {
    out.resize(0);
    for (int p = -1; getNextNoCheck(p);) {
        out.add(static_cast<double>(p) + 1.0);
    }
}

void BitsetValue::getArray(Array<int>& out) const {
    out.resize(0);
    for (int p = -1; getNextNoCheck(p);) {
        out.add(p + 1);
    }
}

// Covers every position up to the bit count, so this form keeps the size that the position lists
// lose.
void BitsetValue::getArray(Array<bool>& out) const {
    out.resize(m_numBits);
    for (std::uint32_t p = 0; p < m_numBits; ++p) {
        out[p] = isOn(p);
    }
}

const ClassTag& BitsetValue::getArrayValueType() const { return BitsetArrayValue::Tag(); }

void BitsetValue::assignToSameClass(Value& target) const { *static_cast<BitsetValue*>(target.getAs(Tag())) = *this; }

// The set with more bits comes first (-1). At equal size the result is 0 or 1, which tells
// equality and gives no order.
int BitsetValue::compareBits(const BitsetValue& other) const {
    if (m_numBits != other.m_numBits) {
        return m_numBits > other.m_numBits ? -1 : 1;
    }
    return *this == other ? 0 : 1;
}

int BitsetValue::compare(const Value& other) const {
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    return compareBits(*static_cast<const BitsetValue*>(other.getAs(Tag())));
}

// Puts the bit count ahead of the positions, since clear bits after the last member would
// otherwise be lost: {0, 2} in 10 bits is "10 1 3".
bool BitsetValue::getXMLText(WideString& text, WideString& typeName) const {
    text = u"";
    text += m_numBits;
    if (m_numBits != 0) {
        WideString positions;
        getString(positions);
        // Added even when no position follows, because setFromXMLText takes the text before a
        // space as the size. A set of 10 clear bits is "10 " and not "10", which would read as
        // position 10.
        text += u" ";
        text += positions;
    }
    typeName = u"";
    return true;
}

void BitsetValue::setFromXMLText(const WideString& text, const WideString& /*typeName*/) {
    setAll(false);
    const std::uint32_t space = text.find(u" ");
    // Without a space the text is a plain position list. The "0" written for a set of no bits
    // comes here and names no position.
    if (space == WideString::npos) {
        setFromString(text);
        return;
    }
    WideString count;
    count.assign(text.c_str(), space);
    const int bits = util::stringToInteger(count.c_str(), nullptr, false);
    if (bits > static_cast<int>(kMaxBits)) {
        throw Exception(kTooManyBits, static_cast<std::int64_t>(bits));
    }
    if (bits >= 0) {
        // May shrink as well as grow. The positions read next can still extend the set: "4 9" is
        // sized to 4 bits first and ends with 9.
        resize(static_cast<std::uint32_t>(bits));
    }
    setFromString(WideString(text.c_str() + space + 1));
}

void BitsetValue::clear() {
    m_numBits = 0;
    m_words.resize(0);
}

void BitsetValue::onDeactivate() { clear(); }

// ---- Sizing from a list of integers

void setBitsetFromPositions(const Array<int>& positions, BitsetValue& to, const char16_t* tooLarge) {
    // The integers are 1-based, and 0 and below name no bit. The list 3, 40 put into an empty
    // target gives 40 bits with 2 and 39 set, while a target of 100 bits keeps its size.
    int largest = 0;
    for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
        if (positions[i] > largest) {
            largest = positions[i];
        }
    }
    if (to.getNumBits() <= static_cast<std::uint32_t>(largest)) {
        // Tested before the target is touched, so on failure it keeps its size and bits. The
        // caller supplies the message, which names its own target class.
        if (static_cast<std::uint32_t>(largest) > BitsetValue::kMaxBits) {
            throw Exception(PlainText(tooLarge));
        }
        to.resize(static_cast<std::uint32_t>(largest));
    }
    // Clearing follows the resize, which keeps old members, so that the listed positions are the
    // only ones set.
    to.setAll(false);
    for (std::uint32_t i = 0; i < positions.getSize(); ++i) {
        if (positions[i] > 0) {
            to.setOn(static_cast<std::uint32_t>(positions[i] - 1));
        }
    }
}

// ---- Conversions

namespace {

void toBitset(const BitsetValue& from, BitsetValue& to) { to = from; }

void toBitsetArray(const BitsetValue& from, BitsetArrayValue& to) {
    to.resize(1);
    to[0] = from;
}

void toBooleanArray(const BitsetValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }
void toBooleanValue(const BitsetValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toDoubleArray(const BitsetValue& from, DoubleArrayValue& to) { from.getArray(to.getArray()); }
void toDoubleValue(const BitsetValue& from, DoubleValue& to) { to = from.getDouble(); }
void toIntegerArray(const BitsetValue& from, IntegerArrayValue& to) { from.getArray(to.getArray()); }
void toIntegerValue(const BitsetValue& from, IntegerValue& to) { to = from.getInteger(); }

void toStringArray(const BitsetValue& from, StringArrayValue& to) {
    to.resize(1);
    from.getString(to[0]);
}

void toStringValue(const BitsetValue& from, StringValue& to) { from.getString(to.getString()); }

// A null target stays null.
void toNullValue(const BitsetValue& /*from*/, NullValue& /*to*/) {}

// 64 bits, all clear.
void nullToBitset(const NullValue& /*from*/, BitsetValue& to) {
    to.resize(64);
    // Needed because resize keeps the members a reused target already had.
    to.setAll(false);
}

// One bit holding the truth value.
void booleanToBitset(const BooleanValue& from, BitsetValue& to) {
    to.resize(1);
    to.set(0, from.getBoolean());
}

// 32 bits holding the integer's two's-complement bits.
template <class From>
void integerBitsToBitset(const From& from, BitsetValue& to) {
    const std::uint32_t word = static_cast<std::uint32_t>(from.getInteger());
    // The bytes are split off lowest first to match the byte image of the words: 5 sets positions
    // 0 and 2, and -1 sets all 32.
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    to.setFromBuffer(bytes, 4, 32);
}

// The integers are 1-based positions.
void integerArrayToBitset(const IntegerArrayValue& from, BitsetValue& to) {
    setBitsetFromPositions(from.getArray(), to, detail::kTooLargeForBitset);
}

// The text's integers are read as an integer list would be.
void stringToBitset(const StringValue& from, BitsetValue& to) {
    Array<int> positions;
    // The result of the reading is not looked at, so text after the last readable integer is
    // ignored and not reported.
    util::stringToIntegerArray(from.getString().c_str(), positions, false);
    setBitsetFromPositions(positions, to, detail::kTooLargeForBitset);
}

}  // namespace

void BitsetValue::registerConverters() {
    // Statics built on the first call and kept until the program ends; repeated calls add nothing.
    // An integer and an integer array go to different functions: 5 alone is a bit pattern, a list
    // holding 5 names position 5.
    static const FunctionConverter<BitsetValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<BitsetValue, BitsetArrayValue, &toBitsetArray> bitsetArray;
    static const FunctionConverter<BitsetValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<BitsetValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<BitsetValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<BitsetValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<BitsetValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<BitsetValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<BitsetValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<BitsetValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<BitsetValue, NullValue, &toNullValue> nullValue;
    static const FunctionConverter<NullValue, BitsetValue, &nullToBitset> fromNull;
    static const FunctionConverter<BooleanValue, BitsetValue, &booleanToBitset> fromBoolean;
    static const FunctionConverter<ByteValue, BitsetValue, &integerBitsToBitset<ByteValue>> fromByte;
    static const FunctionConverter<DateTimeValue, BitsetValue, &integerBitsToBitset<DateTimeValue>> fromDateTime;
    static const FunctionConverter<DoubleValue, BitsetValue, &integerBitsToBitset<DoubleValue>> fromDouble;
    static const FunctionConverter<IntegerValue, BitsetValue, &integerBitsToBitset<IntegerValue>> fromInteger;
    static const FunctionConverter<IntegerArrayValue, BitsetValue, &integerArrayToBitset> fromIntegerArray;
    static const FunctionConverter<StringValue, BitsetValue, &stringToBitset> fromString;
}

}  // namespace kestrel
