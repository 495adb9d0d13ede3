// kestrel::BitsetValue, the value that holds a fixed number of bits, 32 to a word.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Value.h"

namespace kestrel {

class BitsetValue : public Value {
    KESTREL_CLASS(BitsetValue, -1)

    // The most bits that text, XML text or another value may size a set to. Larger counts come only
    // from a hostile or corrupt source and would allocate hundreds of megabytes.
    static constexpr std::uint32_t kMaxBits = 10000000;

    // One position of a set, as the non-const operator[] hands it out.
    class reference {
    public:
        reference(BitsetValue& set, std::uint32_t position) : m_set(set), m_position(position) {}
        operator bool() const { return m_set.isOn(m_position); }
        reference& operator=(bool on) {
            m_set.set(m_position, on);
            return *this;
        }
        reference& operator=(const reference& other) { return *this = static_cast<bool>(other); }

    private:
        BitsetValue& m_set;
        std::uint32_t m_position;
    };

    // The conversions from and to a bitset whose other class is built.
    static void registerConverters();

    // 0 bits.
    BitsetValue() = default;
    // n bits, all clear.
    explicit BitsetValue(std::uint32_t bits) { resize(bits); }
    BitsetValue(const BitsetValue& other) : Value(other), m_numBits(other.m_numBits), m_words(other.m_words) {}
    ~BitsetValue() override;
    BitsetValue& operator=(const BitsetValue& other);
    // The 0-based positions set; negative ones are skipped. The set grows to hold the largest (up to
    // kMaxBits, beyond which it throws and changes nothing) and never shrinks; all other positions
    // are cleared.
    BitsetValue& operator=(const Array<int>& positions);

    std::uint32_t getNumBits() const { return m_numBits; }
    // The words: position p is bit p % 32 of word p / 32. Bits past the bit count stay clear.
    const Array<unsigned int>& getArray() const { return m_words; }
    // Positions below the new count keep their values; new positions are clear; 0 empties the set.
    // The storage is kept.
    void resize(std::uint32_t bits);
    // The words as little-endian bytes, 4 per word; null without words.
    const unsigned char* getBuffer() const;
    std::uint32_t getBufferSize() const { return m_words.getSize() * 4; }
    // Resizes to `bits`, then overwrites the byte image from `bytes`; bytes past the image are
    // ignored. The bits past the bit count are cleared afterwards.
    void setFromBuffer(const unsigned char* bytes, std::uint32_t byteCount, std::uint32_t bits);

    // ---- Single positions
    // These check only that the position's word exists: InvalidIndexException (word index, last
    // word index) otherwise.
    bool isOn(std::uint32_t position) const;
    bool operator[](std::uint32_t position) const { return isOn(position); }
    reference operator[](std::uint32_t position) { return reference(*this, position); }
    void set(std::uint32_t position, bool on);
    void setOn(std::uint32_t position) { set(position, true); }
    void setOff(std::uint32_t position) { set(position, false); }
    // A position not below the bit count throws InvalidIndexException (position, bit count - 1).
    void flip(std::uint32_t position);

    // ---- The whole set
    void setAll(bool on);
    BitsetValue& flipAll();
    // Every position takes the value of the one above it; the last becomes clear.
    void shiftLeft();
    // Every position takes the value of the one below it; position 0 becomes clear.
    void shiftRight();
    std::uint32_t getNumBitsOn() const;
    bool isEmpty() const { return getNumBitsOn() == 0; }

    // ---- Iteration: pos is the last position seen (-1 before the first)
    // The next set position after pos; a pos below -1 is first raised to -1. False when none, pos
    // then left as raised.
    bool getNext(int& pos) const;
    // As getNext, pos taken as it is: one below -1 finds nothing.
    bool getNextNoCheck(int& pos) const;
    // The previous set position before pos; a pos above the bit count is first lowered to it.
    bool getPrevious(int& pos) const;

    // ---- Set algebra between sets of equal bit count
    // A different bit count throws "Bitset sizes differ: %d %d" (this count, the other's).
    BitsetValue operator&(const BitsetValue& other) const;
    BitsetValue operator|(const BitsetValue& other) const;
    BitsetValue operator^(const BitsetValue& other) const;
    BitsetValue& operator&=(const BitsetValue& other);
    BitsetValue& operator|=(const BitsetValue& other);
    BitsetValue& operator^=(const BitsetValue& other);
    // Clears every position set in other.
    BitsetValue& andNot(const BitsetValue& other);
    // result becomes this or other, with this set's bit count.
    void orOp(const BitsetValue& other, BitsetValue& result) const;
    // result becomes this and / xor other over this set's words, with this set's bit count; an other
    // with fewer words throws InvalidIndexException (word index, other's last word index).
    void andOp(const BitsetValue& other, BitsetValue& result) const;
    void xorOp(const BitsetValue& other, BitsetValue& result) const;
    // A different bit count throws "Set sizes differ: %d %d".
    bool isAndEmpty(const BitsetValue& other) const;
    bool isSubset(const BitsetValue& other) const;
    // Counted over the words both sets have.
    std::uint32_t getAndBitsOn(const BitsetValue& other) const;
    // A different bit count throws "Bitset sizes differ: %d %d".
    std::uint32_t getOrBitsOn(const BitsetValue& other) const;
    std::uint32_t getXorBitsOn(const BitsetValue& other) const;

    // Equal bit counts and equal words.
    bool operator==(const BitsetValue& other) const;
    bool operator!=(const BitsetValue& other) const { return !(*this == other); }
    // Sets of different bit counts are never less; of one count, by the first differing word.
    bool operator<(const BitsetValue& other) const;

    // ---- Text
    // Reads 1-based positions separated by white space up to the first other character; values
    // below 1 are skipped. The set grows to the largest (a position past kMaxBits throws and
    // changes nothing), never shrinks, and holds exactly the positions read.
    void setFromString(const WideString& text);
    // The 0-based positions of the set bits, ascending.
    void getArrayZeroBased(Array<int>& out) const;

    // ---- Value
    // The bit count, the word count and each word as compact integers.
    void serialize(iByteOutputStream& out) const override;
    // A word count that does not fit the bit count throws and leaves the set empty.
    void deserialize(iByteInputStream& in) override;
    // h = h * 31 + word over the words, from 0.
    std::uint64_t hash() const override;
    // Word 0 as a signed integer; 0 without words.
    int getInteger() const override;
    // Word 0 not 0; false without words.
    bool getBoolean() const override;
    Value* cloneValue() const override;
    // Word 0 as an unsigned number; 0.0 without words.
    double getDouble() const override;
    // The 1-based positions of the set bits, ascending, separated by one space.
    void getString(WideString& out) const override;
    // One element: the position text.
    void getArray(Array<WideString>& out) const override;
    // The 1-based positions of the set bits, ascending.
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    // One element per position, true where set.
    void getArray(Array<bool>& out) const override;
    // BitsetArrayValue's tag.
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another bitset: 0 when equal, 1 when only the bits differ, -1 when this one has more
    // bits and 1 when it has fewer. Any other class: by class name.
    int compare(const Value& other) const override;
    // The bit count, then (unless 0) one space and the position text; no type name.
    bool getXMLText(WideString& text, WideString& typeName) const override;
    // Clears the set; "count positions" resizes to count (a negative count keeps the size) and reads
    // the positions; text without a space is positions only. A count past kMaxBits throws.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // 0 bits, the storage kept.
    void clear() override;
    void onDeactivate() override;

protected:
    // Compares bit counts and words as compare does for two sets of one class.
    int compareBits(const BitsetValue& other) const;

private:
    std::uint32_t wordIndex(std::uint32_t position) const;
    void clearSurplusBits();
    void requireSameSize(const BitsetValue& other, const char16_t* message) const;
    // Sizes to at least `bits` when that is more than now, refusing more than kMaxBits.
    void growForPositions(std::int64_t bits);

    std::uint32_t m_numBits = 0;
    Array<unsigned int> m_words;
};

// An array slot given up by a shrink becomes an empty set, keeping its storage.
inline void resetSlot(BitsetValue& slot) { slot.clear(); }

// The integers as 1-based positions, the set grown to the largest unless already larger; a largest
// past BitsetValue::kMaxBits throws `tooLarge` before the set is touched.
void setBitsetFromPositions(const Array<int>& positions, BitsetValue& to, const char16_t* tooLarge);

}  // namespace kestrel
