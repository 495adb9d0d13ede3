// kestrel::NullArrayValue and the conversions into and out of it.
#include "kestrel/NullArrayValue.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteStream.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(NullArrayValue, "Veltrane.value.NullArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"NullArrayValue";
// The largest count: one more would be an array whose last index cannot be told from "none".
constexpr std::uint32_t kMaxItems = 0xFFFFFFFE;

}  // namespace

NullArrayValue::~NullArrayValue() = default;

NullArrayValue& NullArrayValue::operator=(const NullArrayValue& other) {
    m_count = other.m_count;
    return *this;
}

NullArrayValue& NullArrayValue::operator=(const Array<NullValue>& items) {
    m_count = items.getSize();
    return *this;
}

void NullArrayValue::checkIndex(std::uint32_t index) const {
    if (index >= m_count) {
        throw InvalidIndexException(static_cast<int>(index), static_cast<int>(m_count) - 1);
    }
}

NullValue& NullArrayValue::operator[](std::uint32_t index) {
    checkIndex(index);
    return m_item;
}

const NullValue& NullArrayValue::operator[](std::uint32_t index) const {
    checkIndex(index);
    return m_item;
}

NullValue& NullArrayValue::addItem() {
    if (m_count >= kMaxItems) {
        throwMemoryException(static_cast<int>(0x7FFFFFFF), static_cast<int>(sizeof(NullValue)));
    }
    ++m_count;
    return m_item;
}

void NullArrayValue::append(const NullValue&) {
    guarded(kClass, u"append", [&] { addItem(); });
}

// ---- Object

void NullArrayValue::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        Value::serialize(out);
        out.writeInt(static_cast<std::int32_t>(m_count));
    });
}

void NullArrayValue::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        Value::deserialize(in);
        std::int32_t count = 0;
        in.readInt(count);
        if (count < 0) {
            throw Exception(u"NullArrayValue: invalid item count %d", count);
        }
        m_count = static_cast<std::uint32_t>(count);
    });
}

std::uint64_t NullArrayValue::hash() const { return 0; }

// ---- Value

std::uint32_t NullArrayValue::getSize() const { return m_count; }

Value* NullArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void NullArrayValue::getArray(Array<WideString>& out) const {
    out.resize(0);
    out.resize(m_count);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        out[i] = u"";
    }
}

void NullArrayValue::getArray(Array<double>& out) const {
    out.resize(m_count);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        out[i] = util::naNumber();
    }
}

void NullArrayValue::getArray(Array<int>& out) const {
    out.resize(m_count);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        out[i] = 0;
    }
}

void NullArrayValue::getArray(Array<bool>& out) const {
    out.resize(m_count);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        out[i] = false;
    }
}

const ClassTag& NullArrayValue::getItemValueType() const { return NullValue::Tag(); }

void NullArrayValue::assignToSameClass(Value& target) const {
    *static_cast<NullArrayValue*>(target.getAs(Tag())) = *this;
}

int NullArrayValue::compare(const Value& other) const {
    if (!(other.getClassTag() == Tag())) {
        // Only the sign of the name comparison counts for a null array.
        const int order = compareClassNames(other);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const std::uint32_t theirs = static_cast<const NullArrayValue*>(other.getAs(Tag()))->m_count;
    return m_count < theirs ? -1 : (m_count > theirs ? 1 : 0);
}

void NullArrayValue::clear() {
    guarded(kClass, u"clear", [&] { m_count = 0; });
}

// ---- ArrayValue

void NullArrayValue::remove(std::uint32_t index) {
    guarded(kClass, u"remove", [&] {
        checkIndex(index);
        --m_count;
    });
}

void NullArrayValue::resize(std::uint32_t count) {
    guarded(kClass, u"resize", [&] { m_count = count; });
}

// Each item is added before the value's element is converted into it, so a conversion that fails
// leaves the item added.
void NullArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        const std::uint32_t size = value.getSize();
        if (size == 0) {
            if (value.isA(NullValue::Tag())) {
                addItem();
            }
            return;
        }
        if (size == 1) {
            value.assignTo(addItem());
            return;
        }
        if (const void* part = value.findAs(ArrayValue::Tag())) {
            const auto& array = *static_cast<const ArrayValue*>(part);
            for (std::uint32_t i = 0; i < size; ++i) {
                array.getIthValue(i, addItem());
            }
            return;
        }
        if (const void* part = value.findAs(NDimensionalArrayValue::Tag())) {
            const auto& cells = *static_cast<const NDimensionalArrayValue*>(part);
            guarded(kClass, u"appendNDimValue", [&] {
                forEachIndexTuple(cells.getDimensions(),
                                  [&](const Array<unsigned int>& at) { cells.getValueAt(addItem(), at); });
            });
            return;
        }
        value.assignTo(addItem());
    });
}

void NullArrayValue::insertValue(std::uint32_t, const Value& value) {
    guarded(kClass, u"insertValue", [&] { value.assignTo(addItem()); });
}

double NullArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] {
        checkIndex(index);
        return m_item.getDouble();
    });
}

int NullArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] {
        checkIndex(index);
        return m_item.getInteger();
    });
}

bool NullArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] {
        checkIndex(index);
        return m_item.getBoolean();
    });
}

void NullArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] {
        text = u"";
        checkIndex(index);
    });
}

void NullArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] {
        checkIndex(index);
        holder = m_item.cloneValue();
    });
}

void NullArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] {
        checkIndex(index);
        m_item.assignTo(target);
    });
}

void NullArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] {
        checkIndex(index);
        value.assignTo(m_item);
    });
}

// ---- Conversions

namespace {

void nullArrayToNullArray(const NullArrayValue& from, NullArrayValue& to) { to = from; }

// A null array of items reads as its first null, which has nothing to give; an empty one has no
// first item.
void nullArrayToNull(const NullArrayValue& from, NullValue&) {
    if (from.getSize() == 0) {
        throw InvalidIndexException(0, -1);
    }
}

template <class To, class Element>
void fillWith(const NullArrayValue& from, To& to, const Element& element) {
    to.resize(from.getSize());
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        to[i] = element;
    }
}

void toBooleanArray(const NullArrayValue& from, BooleanArrayValue& to) { fillWith(from, to, false); }
void toIntegerArray(const NullArrayValue& from, IntegerArrayValue& to) { fillWith(from, to, 0); }
void toDoubleArray(const NullArrayValue& from, DoubleArrayValue& to) { fillWith(from, to, util::naNumber()); }
void toStringArray(const NullArrayValue& from, StringArrayValue& to) { fillWith(from, to, WideString(u"")); }

// As many bits as items, all cleared.
void toBitset(const NullArrayValue& from, BitsetValue& to) {
    to.resize(from.getSize());
    to.setAll(false);
}

// The first item's reads: the empty text, the NA number; integers and booleans fail as the null
// value's do. An empty array fails with the zero-length message.
void toStringValue(const NullArrayValue& from, StringValue& to) { from.getString(to.getString()); }
void toDoubleValue(const NullArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toIntegerValue(const NullArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toBooleanValue(const NullArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }

// A null value is one null item.
void nullToNullArray(const NullValue&, NullArrayValue& to) { to.resize(1); }

}  // namespace

void NullArrayValue::registerConverters() {
    static const FunctionConverter<NullArrayValue, NullArrayValue, &nullArrayToNullArray> toSelf;
    static const FunctionConverter<NullArrayValue, NullValue, &nullArrayToNull> nullValue;
    static const FunctionConverter<NullArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<NullArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<NullArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<NullArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<NullArrayValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<NullArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<NullArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<NullArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<NullArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<NullValue, NullArrayValue, &nullToNullArray> fromNull;
}

}  // namespace kestrel
