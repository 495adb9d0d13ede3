// kestrel::BitsetValue2D and the conversion into it.
#include "kestrel/BitsetValue2D.h"

#include "kestrel/NullValue.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

// Stores a two-dimensional grid of bits in the flat bitset it derives from, with cell (x, y) at
// bit y + x * m_numY. Construction, assignment and resize change the dimensions together with the
// bits, because the index formula depends on them. cellCount checks the product before the base
// class sees it, and a null value converts to a 0 x 0 grid.
KESTREL_DEFINE_CLASS(BitsetValue2D, "Veltrane.value.Bitset2DValue", BitsetValue)

namespace {

std::uint32_t cellCount(std::uint32_t numX, std::uint32_t numY) {
    // Multiplying in 64 bits keeps the product exact: 65536 x 65536 gives 4294967296 and throws,
    // where 32-bit arithmetic would wrap to 0.
    const std::uint64_t cells = static_cast<std::uint64_t>(numX) * numY;
    if (cells > 0xFFFFFFFFu) {
        throw Exception(u"Bitset dimensions %I64d x %I64d are too large", static_cast<std::int64_t>(numX),
                        static_cast<std::int64_t>(numY));
    }
    return static_cast<std::uint32_t>(cells);
}

}  // namespace

BitsetValue2D::BitsetValue2D(std::uint32_t numX, std::uint32_t numY) : BitsetValue(cellCount(numX, numY)),
                                                                        m_numX(numX), m_numY(numY) {}

BitsetValue2D::~BitsetValue2D() = default;

BitsetValue2D& BitsetValue2D::operator=(const BitsetValue2D& other) {
    if (this != &other) {
        BitsetValue::operator=(other);
        m_numX = other.m_numX;
        m_numY = other.m_numY;
    }
    return *this;
}

void BitsetValue2D::resize(std::uint32_t numX, std::uint32_t numY) {
    const std::uint32_t cells = cellCount(numX, numY);
    // set writes in place, so the old bits are read from a copy. Going from 2 x 3 to 3 x 2, cell
    // (1, 0) moves from bit 3 to bit 2, which held cell (0, 2).
    const BitsetValue old(*this);
    BitsetValue::resize(cells);
    for (std::uint32_t x = 0; x < numX && x < m_numX; ++x) {
        for (std::uint32_t y = 0; y < numY && y < m_numY; ++y) {
            set(y + x * numY, old.isOn(y + x * m_numY));
        }
    }
    // The loop needs the old dimensions for its source index, so the new ones are stored only
    // after it.
    m_numX = numX;
    m_numY = numY;
}

Value* BitsetValue2D::cloneValue() const { return m_class().takeCopy(*this); }

void BitsetValue2D::assignToSameClass(Value& target) const {
    *static_cast<BitsetValue2D*>(target.getAs(Tag())) = *this;
}

int BitsetValue2D::compare(const Value& other) const {
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    return compareBits(*static_cast<const BitsetValue2D*>(other.getAs(Tag())));
}

namespace {

void nullToBitset2D(const NullValue& /*from*/, BitsetValue2D& to) { to.resize(0, 0); }

}  // namespace

void BitsetValue2D::registerConverters() {
    static const FunctionConverter<NullValue, BitsetValue2D, &nullToBitset2D> fromNull;
}

void BitsetValue2D::clear() {
    BitsetValue::clear();
    m_numX = 0;
    m_numY = 0;
}

}  // namespace kestrel
