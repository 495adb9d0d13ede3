// kestrel::BitsetValue3D and the conversion into it.
#include "kestrel/BitsetValue3D.h"

#include "kestrel/NullValue.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

// Keeps a three-dimensional bitset as a flat BitsetValue plus its three dimensions and
// m_planeSize, the product of the last two. Construction and resize pass the dimensions through
// cellCount, which throws before the base class gets a size if the total does not fit in 32 bits.
// Assignment, resize and clear update m_planeSize along with the dimensions, so the stored product
// stays in step with them.
KESTREL_DEFINE_CLASS(BitsetValue3D, "Veltrane.value.Bitset3DValue", BitsetValue)

namespace {

std::uint32_t cellCount(std::uint32_t numX, std::uint32_t numY, std::uint32_t numZ) {
    // The plane must fit in 32 bits by itself, even when numX is 0; dividing the limit by numX
    // then tests the total. With numX 2 the quotient is 2147483647, so a plane of 2147483648
    // throws.
    const std::uint64_t plane = static_cast<std::uint64_t>(numY) * numZ;
    // Checked in two steps so that the product itself cannot wrap.
    if (plane > 0xFFFFFFFFu || (numX != 0 && plane > 0xFFFFFFFFu / numX)) {
        throw Exception(u"Bitset dimensions %I64d x %I64d x %I64d are too large", static_cast<std::int64_t>(numX),
                        static_cast<std::int64_t>(numY), static_cast<std::int64_t>(numZ));
    }
    return static_cast<std::uint32_t>(plane * numX);
}

}  // namespace

BitsetValue3D::BitsetValue3D(std::uint32_t numX, std::uint32_t numY, std::uint32_t numZ)
    : BitsetValue(cellCount(numX, numY, numZ)), m_numX(numX), m_numY(numY), m_numZ(numZ), m_planeSize(numY * numZ) {}

BitsetValue3D::~BitsetValue3D() = default;

BitsetValue3D& BitsetValue3D::operator=(const BitsetValue3D& other) {
    if (this != &other) {
        BitsetValue::operator=(other);
        m_numX = other.m_numX;
        m_numY = other.m_numY;
        m_numZ = other.m_numZ;
        m_planeSize = other.m_planeSize;
    }
    return *this;
}

void BitsetValue3D::resize(std::uint32_t numX, std::uint32_t numY, std::uint32_t numZ) {
    BitsetValue::resize(cellCount(numX, numY, numZ));
    m_numX = numX;
    m_numY = numY;
    m_numZ = numZ;
    // This 32-bit product cannot wrap, because cellCount has already rejected a plane above
    // 0xFFFFFFFF.
    m_planeSize = numY * numZ;
}

Value* BitsetValue3D::cloneValue() const { return allocateCopy(); }

void BitsetValue3D::assignToSameClass(Value& target) const {
    *static_cast<BitsetValue3D*>(target.getAs(Tag())) = *this;
}

int BitsetValue3D::compare(const Value& other) const {
    // The cast below is valid only for the same class, so other classes are ordered by class name
    // instead.
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    return compareBits(*static_cast<const BitsetValue3D*>(other.getAs(Tag())));
}

namespace {

void nullToBitset3D(const NullValue& /*from*/, BitsetValue3D& to) { to.resize(0, 0, 0); }

}  // namespace

void BitsetValue3D::registerConverters() {
    static const FunctionConverter<NullValue, BitsetValue3D, &nullToBitset3D> fromNull;
}

void BitsetValue3D::clear() {
    BitsetValue::clear();
    m_numX = 0;
    m_numY = 0;
    m_numZ = 0;
    m_planeSize = 0;
}

}  // namespace kestrel
