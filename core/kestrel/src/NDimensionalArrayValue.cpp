// kestrel::NDimensionalArrayValue: dimensions, index tuples and offsets, the list forms, the scalar
// views and the dimension part of the binary form.
#include "kestrel/NDimensionalArrayValue.h"

#include "kestrel/ByteStream.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

// Keeps only the sizes of the dimensions, in m_dimensions; the elements belong to the derived
// classes. Scalar views and list forms build an index tuple in the shared m_scratchIndex and pass
// it to the matching method that takes an array of indexes.
KESTREL_DEFINE_CLASS(NDimensionalArrayValue, "Veltrane.value.NDimensionalArrayValue", Value)

namespace {

constexpr const char16_t* kClass = u"NDimensionalArrayValue";
// Written after the sizes; older readers skip it.
constexpr std::int32_t kDimensionsMarker = 7001;

// Adds to the text without clearing it, so a message can be built up in pieces. {2,3,4} with a
// comma becomes 2,3,4 and an empty list adds nothing.
void appendJoined(WideString& text, const Array<unsigned int>& numbers, const char16_t* separator) {
    for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += numbers[i];
    }
}

}  // namespace

NDimensionalArrayValue::~NDimensionalArrayValue() = default;

// Copies the sizes alone; a derived class has to copy its elements itself to stay in step with
// them.
NDimensionalArrayValue& NDimensionalArrayValue::operator=(const NDimensionalArrayValue& other) {
    m_dimensions = other.m_dimensions;
    return *this;
}

std::uint32_t NDimensionalArrayValue::getNumDimensions() const { return m_dimensions.getSize(); }

// A dimension that does not exist gives npos, not 0, because 0 can be a real size.
std::uint32_t NDimensionalArrayValue::findDimensionSize(std::uint32_t d) const {
    return d < m_dimensions.getSize() ? m_dimensions[d] : npos;
}

void NDimensionalArrayValue::getDimensionString(WideString& text) const {
    // appendJoined only adds, so the old text has to go first. Without dimensions the result stays
    // empty.
    text = u"";
    appendJoined(text, m_dimensions, u",");
}

// ---- Offsets

std::uint32_t NDimensionalArrayValue::offsetWithin(const Array<unsigned int>& sizes,
                                                   const Array<unsigned int>& indexes) {
    // The first index varies fastest. With sizes {2,3}, indexes {1,2} give 1 * 1 + 2 * 2 = 5, the
    // last of the six elements.
    const std::uint32_t count = indexes.getSize();
    // An empty tuple names no element. This is also the outcome for the default index of an array
    // without dimensions.
    if (count == 0) {
        return npos;
    }
    std::uint32_t offset = 0;
    std::uint32_t stride = 1;
    for (std::uint32_t p = 0; p < count; ++p) {
        // Indexes left out at the end count as zero: {1} within {2,3} gives offset 1.
        if (p < sizes.getSize()) {
            // Checking each index before it is used keeps the offset below the product of the
            // sizes. A dimension of size 0 refuses every index.
            if (indexes[p] >= sizes[p]) {
                return npos;
            }
            offset += indexes[p] * stride;
            stride *= sizes[p];
        } else if (indexes[p] != 0) {
            // Extra indexes are accepted only while they are zero: within {2,3}, {1,2,0} still
            // gives 5 but {1,2,1} gives npos.
            return npos;
        }
    }
    return offset;
}

std::uint32_t NDimensionalArrayValue::findArrayOffset(const Array<unsigned int>& indexes) const {
    return offsetWithin(m_dimensions, indexes);
}

// The throwing counterpart of findArrayOffset, for callers that treat a bad index as an error. Its
// result is not npos.
std::uint32_t NDimensionalArrayValue::getArrayOffset(const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = findArrayOffset(indexes);
    if (offset == npos) {
        // The text is joined piece by piece because the number of indexes and sizes varies. Index
        // {2,0} in a {2,3} array is reported with both lists.
        WideString message(u"The requested index (");
        appendJoined(message, indexes, u",");
        message += u") is out of range.  The size of the n-dimensional array is (";
        appendJoined(message, m_dimensions, u",");
        message += u")";
        throw Exception(PlainText(message.c_str()));
    }
    return offset;
}

// Returns a reference to m_scratchIndex, which the next call of this method or of scratchIndex
// overwrites; copy the tuple to keep it longer.
const Array<unsigned int>& NDimensionalArrayValue::getDefaultItemIndex() const {
    m_scratchIndex.resize(m_dimensions.getSize());
    // The tuple may still hold indexes from an earlier call, so each entry is set to zero
    // explicitly.
    for (std::uint32_t i = 0; i < m_scratchIndex.getSize(); ++i) {
        m_scratchIndex[i] = 0;
    }
    return m_scratchIndex;
}

// Refills the shared tuple even though the method is const. The reference is good until the tuple
// is next filled.
const Array<unsigned int>& NDimensionalArrayValue::scratchIndex(std::initializer_list<unsigned int> indexes) const {
    m_scratchIndex.resize(0);
    for (const unsigned int index : indexes) {
        m_scratchIndex.add(index);
    }
    return m_scratchIndex;
}

std::uint32_t NDimensionalArrayValue::elementCountOf(const Array<unsigned int>& sizes) {
    // No dimensions means no elements; without this test the loop would be skipped and the product
    // would stay 1.
    if (sizes.getSize() == 0) {
        return 0;
    }
    std::uint64_t product = 1;
    for (std::uint32_t i = 0; i < sizes.getSize(); ++i) {
        // Sizes {65536,65536} give 4294967296 here and are refused, where 32-bit arithmetic would
        // wrap to 0.
        product *= sizes[i];
        // Array storage cannot hold npos elements; checking each step keeps the product in 64 bits.
        if (product >= npos) {
            throw Exception(u"The dimensions of the n-dimensional array hold too many elements");
        }
    }
    // Nothing is lost in the cast, because the loop has kept the product below npos.
    return static_cast<std::uint32_t>(product);
}

// Stricter than offsetWithin, since the tuple must have exactly one index for each dimension: {1}
// is refused for sizes {2,3} although it has an offset there.
bool NDimensionalArrayValue::indexesAreValid(const Array<unsigned int>& indexes) const {
    if (indexes.getSize() != m_dimensions.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < indexes.getSize(); ++i) {
        if (indexes[i] >= m_dimensions[i]) {
            return false;
        }
    }
    return true;
}

// ---- Value

int NDimensionalArrayValue::getInteger() const { return getIntegerAt(getDefaultItemIndex()); }

// The scalar views read the element whose indexes are all zero, through the derived class's method
// for that type.
bool NDimensionalArrayValue::getBoolean() const { return getBooleanAt(getDefaultItemIndex()); }

double NDimensionalArrayValue::getDouble() const { return getDoubleAt(getDefaultItemIndex()); }

void NDimensionalArrayValue::getString(WideString& out) const { getStringAt(out, getDefaultItemIndex()); }

// The find forms pass on the result of the matching method for the all-zero index, so a derived
// class that leaves that method out makes them throw.
bool NDimensionalArrayValue::findDouble(double& out) const { return findDoubleAt(out, getDefaultItemIndex()); }

bool NDimensionalArrayValue::findInteger(int& out) const { return findIntegerAt(out, getDefaultItemIndex()); }

bool NDimensionalArrayValue::findBoolean(bool& out) const { return findBooleanAt(out, getDefaultItemIndex()); }

bool NDimensionalArrayValue::findString(WideString& out) const { return findStringAt(out, getDefaultItemIndex()); }

const ClassTag& NDimensionalArrayValue::getItemValueType() const {
    throw Exception(u"getItemValueType() Not implemented for NDimensionalArrayValue of type '%hs'",
                    getClassTag().getName());
}

int NDimensionalArrayValue::compare(const Value&) const { throw Exception(u"Compare not implemented"); }

void NDimensionalArrayValue::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        Value::serialize(out);
        // The count goes first so that the reader knows how many sizes follow: {2,3} is written as
        // 2, 2, 3 and then the marker.
        out.writeInt(static_cast<std::int32_t>(m_dimensions.getSize()));
        for (std::uint32_t i = 0; i < m_dimensions.getSize(); ++i) {
            out.writeInt(static_cast<std::int32_t>(m_dimensions[i]));
        }
        out.writeInt(kDimensionsMarker);
    });
}

void NDimensionalArrayValue::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        Value::deserialize(in);
        std::int32_t count = 0;
        in.readInt(count);
        // Sizes from before the call must go, since the loop below only appends.
        m_dimensions.resize(0);
        // The count comes from the stream, so the reservation goes through allocatableCount
        // instead of trusting the number directly.
        m_dimensions.reserve(in.allocatableCount(count, 1));
        // A negative count runs no steps and leaves the array without dimensions.
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t size = 0;
            in.readInt(size);
            // Undoes the signed cast made in serialize, so sizes above the signed range come back
            // unchanged.
            m_dimensions.add(static_cast<unsigned int>(size));
        }
        std::int32_t marker = 0;
        // Read to move the stream past the marker, so that whatever follows starts at the right
        // place.
        in.readInt(marker);
    });
}

// ---- The operations that a concrete class may leave out

[[noreturn]] void NDimensionalArrayValue::notImplemented(const char16_t* method) const {
    // Because this throws on every path and is marked noreturn, the fallbacks below need no return
    // statement even where they promise a value. The message names the concrete class that lacks
    // the method.
    throw Exception(u"%ls not implemented for NDimensionalArrayValue of type '%hs'", method, getClassTag().getName());
}

// This and the fallbacks that follow run only when a derived class has not overridden them, so a
// gap shows up at the call and not at compile time.
bool NDimensionalArrayValue::findDoubleAt(double&, const Array<unsigned int>&) const { notImplemented(u"findDoubleAt"); }

bool NDimensionalArrayValue::findIntegerAt(int&, const Array<unsigned int>&) const { notImplemented(u"findIntegerAt"); }

bool NDimensionalArrayValue::findBooleanAt(bool&, const Array<unsigned int>&) const { notImplemented(u"findBooleanAt"); }

bool NDimensionalArrayValue::findStringAt(WideString&, const Array<unsigned int>&) const {
    notImplemented(u"findStringAt");
}

const Value* NDimensionalArrayValue::findValueAt(const Array<unsigned int>&) const { notImplemented(u"findValueAt"); }

void NDimensionalArrayValue::getValueAt(ObjPtr<Value>&, const Array<unsigned int>&) const {
    notImplemented(u"getValueAt");
}

void NDimensionalArrayValue::getValueAt(Value&, const Array<unsigned int>&) const { notImplemented(u"getValueAt"); }

void NDimensionalArrayValue::setValueAt(const Array<unsigned int>&, const Value&) { notImplemented(u"setValueAt"); }

Value* NDimensionalArrayValue::findValueAtFromOffset(std::uint32_t) { notImplemented(u"findValueAtFromOffset"); }

const Value* NDimensionalArrayValue::findValueAtFromOffset(std::uint32_t) const {
    notImplemented(u"findValueAtFromOffset");
}

void NDimensionalArrayValue::getValueAtFromOffset(ObjPtr<Value>&, std::uint32_t) const {
    notImplemented(u"getValueAtFromOffset");
}

void NDimensionalArrayValue::setValueAtFromOffset(std::uint32_t, const Value&) { notImplemented(u"setValueAtFromOffset"); }

// setDimensionsVar ends up here too when a derived class cannot be resized.
void NDimensionalArrayValue::setDimensions(const Array<unsigned int>&) { notImplemented(u"setDimensions"); }

void NDimensionalArrayValue::GetDelimitedStringRepresentation(WideString&) const {
    notImplemented(u"GetDelimitedStringRepresentation");
}

// ---- The list forms

void NDimensionalArrayValue::setDimensionsVar(std::initializer_list<unsigned int> sizes) {
    guarded(kClass, u"setDimensionsVar", [&] {
        // A copy: setDimensions may itself use the scratch tuple.
        Array<unsigned int> copy(scratchIndex(sizes));
        // Resizing is left to the derived class, which has to fit its element storage to the new
        // sizes.
        setDimensions(copy);
    });
}

// The list forms let a caller write {1,2} in place of an array. The indexes sit in the shared
// tuple during the call, so an override must not use a list form or scalar view of the same object
// while it still needs them.
bool NDimensionalArrayValue::findDoubleAtVar(double& out, std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"findDoubleAt", [&] { return findDoubleAt(out, scratchIndex(indexes)); });
}

bool NDimensionalArrayValue::findIntegerAtVar(int& out, std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"findIntegerAtVar", [&] { return findIntegerAt(out, scratchIndex(indexes)); });
}

bool NDimensionalArrayValue::findBooleanAtVar(bool& out, std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"findBooleanAtVar", [&] { return findBooleanAt(out, scratchIndex(indexes)); });
}

bool NDimensionalArrayValue::findStringAtVar(WideString& out, std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"findStringAtVar", [&] { return findStringAt(out, scratchIndex(indexes)); });
}

const Value* NDimensionalArrayValue::findValueAtVar(std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"findValueAtVar", [&] { return findValueAt(scratchIndex(indexes)); });
}

double NDimensionalArrayValue::getDoubleAtVar(std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"getDoubleAt", [&] { return getDoubleAt(scratchIndex(indexes)); });
}

int NDimensionalArrayValue::getIntegerAtVar(std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"getIntegerAtVar", [&] { return getIntegerAt(scratchIndex(indexes)); });
}

bool NDimensionalArrayValue::getBooleanAtVar(std::initializer_list<unsigned int> indexes) const {
    return guarded(kClass, u"getBooleanAtVar", [&] { return getBooleanAt(scratchIndex(indexes)); });
}

void NDimensionalArrayValue::getStringAtVar(WideString& text, std::initializer_list<unsigned int> indexes) const {
    guarded(kClass, u"getStringAtVar", [&] { getStringAt(text, scratchIndex(indexes)); });
}

// The two getValueAtVar overloads differ in the target: this one fills a holder, the other an
// existing Value, and each picks the getValueAt overload to match.
void NDimensionalArrayValue::getValueAtVar(ObjPtr<Value>& holder, std::initializer_list<unsigned int> indexes) const {
    guarded(kClass, u"getValueAtVar", [&] { getValueAt(holder, scratchIndex(indexes)); });
}

void NDimensionalArrayValue::getValueAtVar(Value& target, std::initializer_list<unsigned int> indexes) const {
    guarded(kClass, u"getValueAtVar", [&] { getValueAt(target, scratchIndex(indexes)); });
}

// The value comes first and the indexes last, the reverse of setValueAt.
void NDimensionalArrayValue::setValueAtVar(const Value& value, std::initializer_list<unsigned int> indexes) {
    guarded(kClass, u"setValueAt", [&] { setValueAt(scratchIndex(indexes), value); });
}

}  // namespace kestrel
