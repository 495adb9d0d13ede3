// kestrel::BitsetValue3D, a bitset whose positions are the cells of a block, x-major, z fastest.
#pragma once

#include <cstdint>

#include "kestrel/BitsetValue.h"

namespace kestrel {

// Cell (x, y, z) is position z + x * (numY * numZ) + y * numZ. Coordinates are not checked against
// the dimensions: only the resulting position is. Instances are not kept for reuse: the class has no
// pool, so each one handed back is destroyed.
class BitsetValue3D : public BitsetValue {
    KESTREL_CLASS(BitsetValue3D, kNoPool)

    // The conversions into a three-dimensional bitset.
    static void registerConverters();

    BitsetValue3D() = default;
    // numX * numY * numZ bits, all clear.
    BitsetValue3D(std::uint32_t numX, std::uint32_t numY, std::uint32_t numZ);
    BitsetValue3D(const BitsetValue3D& other)
        : BitsetValue(other), m_numX(other.m_numX), m_numY(other.m_numY), m_numZ(other.m_numZ),
          m_planeSize(other.m_planeSize) {}
    ~BitsetValue3D() override;
    BitsetValue3D& operator=(const BitsetValue3D& other);

    std::uint32_t getNumX() const { return m_numX; }
    std::uint32_t getNumY() const { return m_numY; }
    std::uint32_t getNumZ() const { return m_numZ; }

    using BitsetValue::flip;
    using BitsetValue::isOn;
    using BitsetValue::resize;
    using BitsetValue::setOff;
    using BitsetValue::setOn;
    bool isOn(std::uint32_t x, std::uint32_t y, std::uint32_t z) const { return isOn(positionOf(x, y, z)); }
    void setOn(std::uint32_t x, std::uint32_t y, std::uint32_t z) { setOn(positionOf(x, y, z)); }
    void setOff(std::uint32_t x, std::uint32_t y, std::uint32_t z) { setOff(positionOf(x, y, z)); }
    void flip(std::uint32_t x, std::uint32_t y, std::uint32_t z) { flip(positionOf(x, y, z)); }
    reference getAt(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return reference(*this, positionOf(x, y, z)); }
    // The bits keep their linear positions; no cell is moved. More than 2^32 - 1 cells throws and
    // changes nothing.
    void resize(std::uint32_t numX, std::uint32_t numY, std::uint32_t numZ);

    // ---- Value
    Value* cloneValue() const override;
    // No bits and no dimensions, as a grid fresh from the pool must be.
    void clear() override;
    void assignToSameClass(Value& target) const override;
    // Against another three-dimensional bitset: by bit count and words, as the plain bitset compares.
    int compare(const Value& other) const override;

private:
    std::uint32_t positionOf(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
        return z + x * m_planeSize + y * m_numZ;
    }

    std::uint32_t m_numX = 0;
    std::uint32_t m_numY = 0;
    std::uint32_t m_numZ = 0;
    std::uint32_t m_planeSize = 0;
};

}  // namespace kestrel
