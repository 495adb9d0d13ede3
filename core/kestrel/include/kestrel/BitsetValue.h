// kestrel::BitsetValue, the value that holds a fixed number of bits, 32 to a word.
//
// So far the storage, single positions and the Value operations; the set algebra, iteration,
// counting, the text forms and its conversions are still to come.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Value.h"

namespace kestrel {

class BitsetValue : public Value {
    KESTREL_POOLED_VALUE(BitsetValue, -1)

    // 0 bits.
    BitsetValue() = default;
    // n bits, all clear.
    explicit BitsetValue(std::uint32_t bits) { resize(bits); }
    BitsetValue(const BitsetValue& other) : Value(other), m_numBits(other.m_numBits), m_words(other.m_words) {}
    ~BitsetValue() override;
    BitsetValue& operator=(const BitsetValue& other);

    std::uint32_t getNumBits() const { return m_numBits; }
    // The words: position p is bit p % 32 of word p / 32. Bits past the bit count stay clear.
    const Array<unsigned int>& getArray() const { return m_words; }
    // Positions below the new count keep their values; new positions are clear; 0 empties the set.
    // The storage is kept.
    void resize(std::uint32_t bits);
    // Every position set or cleared.
    void setAll(bool on);
    // These check only that the position's word exists: InvalidIndexException (word index, last
    // word index) otherwise.
    bool isOn(std::uint32_t position) const;
    void set(std::uint32_t position, bool on);
    void setOn(std::uint32_t position) { set(position, true); }
    void setOff(std::uint32_t position) { set(position, false); }

    // ---- Value
    // The bit count, the word count and each word as compact integers.
    void serialize(iByteOutputStream& out) const override;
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
    void assignToSameClass(Value& target) const override;
    // Against another bitset: 0 when equal, 1 when only the bits differ, -1 when this one has more
    // bits and 1 when it has fewer. Any other class: by class name.
    int compare(const Value& other) const override;
    // 0 bits, the storage kept.
    void clear() override;
    void onDeactivate() override;

private:
    std::uint32_t wordIndex(std::uint32_t position) const;

    std::uint32_t m_numBits = 0;
    Array<unsigned int> m_words;
};

}  // namespace kestrel
