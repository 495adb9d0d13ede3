// kestrel::BitsetValue2D, a bitset whose positions are the cells of a grid, x-major.
#pragma once

#include <cstdint>

#include "kestrel/BitsetValue.h"

namespace kestrel {

// Cell (x, y) is position y + x * numY. Coordinates are not checked against the dimensions: only
// the resulting position is, as the plain bitset checks it. The dimensions take no part in the
// stored forms, the hash or equality.
class BitsetValue2D : public BitsetValue {
    KESTREL_CLASS(BitsetValue2D, -1)

    // The conversions into a two-dimensional bitset.
    static void registerConverters();

    BitsetValue2D() = default;
    // numX * numY bits, all clear.
    BitsetValue2D(std::uint32_t numX, std::uint32_t numY);
    BitsetValue2D(const BitsetValue2D& other) : BitsetValue(other), m_numX(other.m_numX), m_numY(other.m_numY) {}
    ~BitsetValue2D() override;
    BitsetValue2D& operator=(const BitsetValue2D& other);

    std::uint32_t getNumX() const { return m_numX; }
    std::uint32_t getNumY() const { return m_numY; }

    using BitsetValue::flip;
    using BitsetValue::isOn;
    using BitsetValue::resize;
    using BitsetValue::set;
    using BitsetValue::setOff;
    using BitsetValue::setOn;
    bool isOn(std::uint32_t x, std::uint32_t y) const { return isOn(positionOf(x, y)); }
    void setOn(std::uint32_t x, std::uint32_t y) { setOn(positionOf(x, y)); }
    void setOff(std::uint32_t x, std::uint32_t y) { setOff(positionOf(x, y)); }
    void set(std::uint32_t x, std::uint32_t y, bool on) { set(positionOf(x, y), on); }
    void flip(std::uint32_t x, std::uint32_t y) { flip(positionOf(x, y)); }
    reference getAt(int x, int y) {
        return reference(*this, positionOf(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
    }
    // The cells of the overlap of the old and the new grid keep their coordinates; the other cells
    // are not defined. More than 2^32 - 1 cells throws and changes nothing.
    void resize(std::uint32_t numX, std::uint32_t numY);

    // ---- Value
    Value* cloneValue() const override;
    // No bits and no dimensions, as a grid fresh from the pool must be.
    void clear() override;
    void assignToSameClass(Value& target) const override;
    // Against another two-dimensional bitset: by bit count and words, as the plain bitset compares.
    int compare(const Value& other) const override;

private:
    std::uint32_t positionOf(std::uint32_t x, std::uint32_t y) const { return y + x * m_numY; }

    std::uint32_t m_numX = 0;
    std::uint32_t m_numY = 0;
};

}  // namespace kestrel
