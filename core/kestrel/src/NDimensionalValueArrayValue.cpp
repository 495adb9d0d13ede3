// kestrel::NDimensionalValueArrayValue: its storage of values or doubles, reshaping, the delimited
// text and the binary form.
#include "kestrel/NDimensionalValueArrayValue.h"

#include <utility>

#include "kestrel/PropertyUtils.h"

#include "DoubleSteps.h"
#include "ValueElementStream.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(NDimensionalValueArrayValue, "Veltrane.value.NDimensionalValueArrayValue", NDimensionalArrayValue)

namespace {

constexpr const char16_t* kClass = u"NDimensionalValueArrayValue";
constexpr std::uint32_t kAbridgedDumpElements = 50;

using detail::doubleText;
using detail::truncateToInt;

// The tuple of a flat offset, the first index fastest.
void tupleOf(std::uint32_t offset, const Array<unsigned int>& sizes, Array<unsigned int>& indexes) {
    indexes.resize(sizes.getSize());
    for (std::uint32_t d = 0; d < sizes.getSize(); ++d) {
        indexes[d] = offset % sizes[d];
        offset /= sizes[d];
    }
}

void releaseAll(Array<Value*>& values) {
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        Value* element = std::exchange(values[i], nullptr);
        if (element != nullptr) {
            element->deleteInstance();
        }
    }
    values.deallocate();
}

}  // namespace

NDimensionalValueArrayValue::NDimensionalValueArrayValue(std::initializer_list<unsigned int> sizes) {
    setDimensionsVar(sizes);
}

NDimensionalValueArrayValue::NDimensionalValueArrayValue(const NDimensionalValueArrayValue& other)
    : NDimensionalArrayValue(other) {
    m_type = other.m_type;
    // A constructor that fails runs no destructor: the copies made so far go back here.
    OnFailure releaseCopies([this] { releaseValues(); });
    copyElementsFrom(other);
}

NDimensionalValueArrayValue::~NDimensionalValueArrayValue() {
    guardedDestructor(kClass, [this] { releaseValues(); });
}

NDimensionalValueArrayValue& NDimensionalValueArrayValue::operator=(const NDimensionalValueArrayValue& other) {
    if (this != &other) {
        clear();
        m_dimensions = other.m_dimensions;
        m_type = other.m_type;
        copyElementsFrom(other);
    }
    return *this;
}

void NDimensionalValueArrayValue::copyElementsFrom(const NDimensionalValueArrayValue& other) {
    m_doubles = other.m_doubles;
    m_values.reserve(other.m_values.getSize());
    for (std::uint32_t i = 0; i < other.m_values.getSize(); ++i) {
        Value* copy = other.m_values[i]->cloneValue();
        ObjPtr<Value> held(copy);
        m_values.add(copy);
        held.release();
    }
}

void NDimensionalValueArrayValue::releaseValues() { releaseAll(m_values); }

void NDimensionalValueArrayValue::SetArrayElementType(ArrayElementType type) {
    guarded(kClass, u"SetArrayElementType", [&] {
        if (type == m_type) {
            return;
        }
        if (type == DoubleType) {
            Array<double> doubles;
            doubles.resize(m_values.getSize());
            for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
                doubles[i] = m_values[i]->getDouble();
            }
            releaseValues();
            m_doubles = doubles;
        } else if (type == ValueType) {
            Array<Value*> values;
            values.reserve(m_doubles.getSize());
            {
                OnFailure releaseMade([&] { releaseAll(values); });
                for (std::uint32_t i = 0; i < m_doubles.getSize(); ++i) {
                    DoubleValue* made = DoubleValue::newInstance();
                    *made = m_doubles[i];
                    values.add(made);
                }
            }
            m_doubles.deallocate();
            m_values = values;
        } else {
            throw Exception(u"Undefined NDimensionalValueArrayValue element type %d", static_cast<int>(type));
        }
        m_type = type;
    });
}

// ---- Value

void NDimensionalValueArrayValue::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        if (m_type != ValueType && m_type != DoubleType) {
            throw Exception(u"Undefined NDimensionalValueArrayValue element type %d", static_cast<int>(m_type));
        }
        NDimensionalArrayValue::serialize(out);
        out.writeInt(m_type);
        out.writeInt(static_cast<std::int32_t>(getSize()));
        if (m_type == DoubleType) {
            for (std::uint32_t i = 0; i < m_doubles.getSize(); ++i) {
                out.writeDouble(m_doubles[i]);
            }
            return;
        }
        for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
            writeValueElement(out, *m_values[i]);
        }
    });
}

void NDimensionalValueArrayValue::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        clear();
        // A half-read array would disagree with its dimensions.
        OnFailure clearHalfRead([this] { clear(); });
        const ValueNestingLevel level;
        NDimensionalArrayValue::deserialize(in);
        std::int32_t type = 0;
        in.readInt(type);
        if (type != ValueType && type != DoubleType) {
            throw Exception(u"Undefined NDimensionalValueArrayValue element type %d", type);
        }
        std::int32_t count = 0;
        in.readInt(count);
        // Checked before anything is allocated: the count must be the dimensions' product.
        const std::uint32_t expected = elementCountOf(m_dimensions);
        if (count < 0 || static_cast<std::uint32_t>(count) != expected) {
            WideString sizes;
            getDimensionString(sizes);
            throw Exception(u"The element count %d does not match the dimensions (%ls) of the n-dimensional array",
                            count, sizes.c_str() == nullptr ? u"" : sizes.c_str());
        }
        m_type = static_cast<ArrayElementType>(type);
        if (m_type == DoubleType) {
            m_doubles.reserve(in.allocatableCount(count, 1));
            for (std::int32_t i = 0; i < count; ++i) {
                double d = 0.0;
                in.readDouble(d);
                m_doubles.add(d);
            }
            return;
        }
        m_values.reserve(in.allocatableCount(count, 1));
        for (std::int32_t i = 0; i < count; ++i) {
            Value* element = readValueElement(in);
            ObjPtr<Value> held(element);
            m_values.add(element);
            held.release();
        }
    });
}

std::uint32_t NDimensionalValueArrayValue::getSize() const {
    return m_type == DoubleType ? m_doubles.getSize() : m_values.getSize();
}

Value* NDimensionalValueArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void NDimensionalValueArrayValue::getArray(Array<WideString>& out) const {
    out.resize(getSize());
    for (std::uint32_t i = 0; i < out.getSize(); ++i) {
        elementText(i, out[i]);
    }
}

void NDimensionalValueArrayValue::getArray(Array<double>& out) const {
    if (m_type == DoubleType) {
        out = m_doubles;
        return;
    }
    out.resize(0);
    appendElementDoubles(m_values, out);
}

void NDimensionalValueArrayValue::getArray(Array<int>& out) const {
    out.resize(0);
    if (m_type == DoubleType) {
        for (std::uint32_t i = 0; i < m_doubles.getSize(); ++i) {
            out.add(truncateToInt(m_doubles[i]));
        }
        return;
    }
    appendElementIntegers(m_values, out);
}

void NDimensionalValueArrayValue::getArray(Array<bool>& out) const {
    out.resize(0);
    if (m_type == DoubleType) {
        for (std::uint32_t i = 0; i < m_doubles.getSize(); ++i) {
            out.add(m_doubles[i] != 0.0);
        }
        return;
    }
    appendElementBooleans(m_values, out);
}

const ClassTag& NDimensionalValueArrayValue::getItemValueType() const {
    return m_type == DoubleType ? static_cast<const ClassTag&>(DoubleValue::Tag()) : Value::Tag();
}

void NDimensionalValueArrayValue::assignToSameClass(Value& target) const {
    *static_cast<NDimensionalValueArrayValue*>(target.getAs(Tag())) = *this;
}

int NDimensionalValueArrayValue::compare(const Value& other) const {
    if (!(other.getClassTag() == Tag())) {
        return compareClassNames(other);
    }
    const auto& theirs = *static_cast<const NDimensionalValueArrayValue*>(other.getAs(Tag()));
    const std::uint32_t k = m_dimensions.getSize();
    if (k != theirs.m_dimensions.getSize()) {
        return k > theirs.m_dimensions.getSize() ? 1 : -1;
    }
    for (std::uint32_t d = 0; d < k; ++d) {
        if (m_dimensions[d] != theirs.m_dimensions[d]) {
            return m_dimensions[d] > theirs.m_dimensions[d] ? 1 : -1;
        }
    }
    if (m_type == DoubleType) {
        for (std::uint32_t i = 0; i < m_doubles.getSize(); ++i) {
            const double mine = m_doubles[i];
            const double other_ = theirs.m_doubles[i];
            if (mine > other_) {
                return 1;
            }
            if (mine < other_) {
                return -1;
            }
        }
        return 0;
    }
    for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
        const int result = m_values[i]->compare(*theirs.m_values[i]);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

bool NDimensionalValueArrayValue::dump(WideString& out, int flags) const {
    out = u"";
    if ((flags & 1) != 0) {
        out.append(getClassTag().getName(), WideString::npos);
        out += u":";
    }
    const std::uint32_t count = getSize();
    if ((flags & 2) == 0 || count <= kAbridgedDumpElements) {
        AppendDelimitedStringRepresentation(out, 0);
        return true;
    }
    AppendDelimitedStringRepresentation(out, kAbridgedDumpElements);
    out += u"... ";
    out += count;
    out += u" items, ";
    out += m_dimensions.getSize();
    out += u" dimensions (";
    for (std::uint32_t d = 0; d < m_dimensions.getSize(); ++d) {
        if (d > 0) {
            out += u" x ";
        }
        out += m_dimensions[d];
    }
    out += u")";
    return true;
}

void NDimensionalValueArrayValue::clear() {
    guarded(kClass, u"clear", [&] {
        releaseValues();
        m_doubles.deallocate();
        m_dimensions.deallocate();
    });
}

// ---- Elements

std::uint32_t NDimensionalValueArrayValue::checkedOffset(std::uint32_t offset) const {
    const std::uint32_t count = getSize();
    if (offset >= count) {
        throw InvalidIndexException(static_cast<int>(offset), static_cast<int>(count) - 1);
    }
    return offset;
}

void NDimensionalValueArrayValue::elementText(std::uint32_t offset, WideString& text) const {
    if (m_type == DoubleType) {
        doubleText(m_doubles[offset], text);
    } else {
        m_values[offset]->getString(text);
    }
}

void NDimensionalValueArrayValue::setElement(std::uint32_t offset, const Value& value) {
    if (m_type == DoubleType) {
        m_doubles[offset] = value.getDouble();
        return;
    }
    Value*& element = m_values[offset];
    if (element == &value) {
        return;
    }
    if (element->getClassTag() == value.getClassTag()) {
        value.assignTo(*element);
        return;
    }
    Value* copy = value.cloneValue();
    std::exchange(element, copy)->deleteInstance();
}

bool NDimensionalValueArrayValue::findDoubleAt(double& out, const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = findArrayOffset(indexes);
    if (offset == npos || offset >= getSize()) {
        return false;
    }
    if (m_type == DoubleType) {
        out = m_doubles[offset];
        return true;
    }
    return m_values[offset]->findDouble(out);
}

bool NDimensionalValueArrayValue::findIntegerAt(int& out, const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = findArrayOffset(indexes);
    if (offset == npos || offset >= getSize()) {
        return false;
    }
    if (m_type == DoubleType) {
        out = truncateToInt(m_doubles[offset]);
        return true;
    }
    return m_values[offset]->findInteger(out);
}

bool NDimensionalValueArrayValue::findBooleanAt(bool& out, const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = findArrayOffset(indexes);
    if (offset == npos || offset >= getSize()) {
        return false;
    }
    if (m_type == DoubleType) {
        out = m_doubles[offset] != 0.0;
        return true;
    }
    return m_values[offset]->findBoolean(out);
}

bool NDimensionalValueArrayValue::findStringAt(WideString& out, const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = findArrayOffset(indexes);
    if (offset == npos || offset >= getSize()) {
        return false;
    }
    if (m_type == DoubleType) {
        doubleText(m_doubles[offset], out);
        return true;
    }
    return m_values[offset]->findString(out);
}

const Value* NDimensionalValueArrayValue::findValueAt(const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = findArrayOffset(indexes);
    if (offset == npos || offset >= getSize()) {
        return nullptr;
    }
    if (m_type == DoubleType) {
        throw Exception(u"NDimensionalValueArrayValue::findValueAt() not implemented for ArrayElementType == DoubleType");
    }
    return m_values[offset];
}

double NDimensionalValueArrayValue::getDoubleAt(const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = getArrayOffset(indexes);
    return m_type == DoubleType ? m_doubles[offset] : m_values[offset]->getDouble();
}

int NDimensionalValueArrayValue::getIntegerAt(const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = getArrayOffset(indexes);
    return m_type == DoubleType ? truncateToInt(m_doubles[offset]) : m_values[offset]->getInteger();
}

bool NDimensionalValueArrayValue::getBooleanAt(const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = getArrayOffset(indexes);
    return m_type == DoubleType ? m_doubles[offset] != 0.0 : m_values[offset]->getBoolean();
}

void NDimensionalValueArrayValue::getStringAt(WideString& text, const Array<unsigned int>& indexes) const {
    elementText(getArrayOffset(indexes), text);
}

void NDimensionalValueArrayValue::getValueAt(ObjPtr<Value>& holder, const Array<unsigned int>& indexes) const {
    getValueAtFromOffset(holder, getArrayOffset(indexes));
}

void NDimensionalValueArrayValue::getValueAt(Value& target, const Array<unsigned int>& indexes) const {
    const std::uint32_t offset = getArrayOffset(indexes);
    if (m_type == DoubleType) {
        DoubleValue(m_doubles[offset]).assignTo(target);
    } else {
        m_values[offset]->assignTo(target);
    }
}

void NDimensionalValueArrayValue::setValueAt(const Array<unsigned int>& indexes, const Value& value) {
    guarded(kClass, u"setValueAt", [&] { setElement(getArrayOffset(indexes), value); });
}

// The first index of the tuple that lies outside its dimension, with that dimension's last index; a
// tuple of the wrong length reports its length against the number of dimensions.
void NDimensionalValueArrayValue::throwTupleOutOfRange(const Array<unsigned int>& tuple) const {
    const Array<unsigned int>& sizes = getDimensions();
    if (tuple.getSize() == sizes.getSize()) {
        for (std::uint32_t d = 0; d < tuple.getSize(); ++d) {
            if (tuple[d] >= sizes[d]) {
                throw InvalidIndexException(static_cast<int>(tuple[d]), static_cast<int>(sizes[d]) - 1);
            }
        }
    }
    throw InvalidIndexException(static_cast<int>(tuple.getSize()), static_cast<int>(sizes.getSize()) - 1);
}

void NDimensionalValueArrayValue::appendToValueAt(const Value& value,
                                                  std::initializer_list<unsigned int> indexes) {
    guarded(kClass, u"appendToValueAt", [&] {
        if (m_type == DoubleType) {
            throw Exception(
                u"NDimensionalValueArrayValue::appendToValueAt() function not implemented for DoubleType");
        }
        Array<unsigned int> tuple;
        for (unsigned int index : indexes) {
            tuple.add(index);
        }
        const std::uint32_t offset = findArrayOffset(tuple);
        if (offset == npos) {
            throwTupleOutOfRange(tuple);
        }
        util::AppendToValue(m_values[offset], value, false, u"");
    });
}

Value* NDimensionalValueArrayValue::findValueAtFromOffset(std::uint32_t offset) {
    const auto* self = this;
    return const_cast<Value*>(self->findValueAtFromOffset(offset));
}

const Value* NDimensionalValueArrayValue::findValueAtFromOffset(std::uint32_t offset) const {
    checkedOffset(offset);
    if (m_type == DoubleType) {
        throw Exception(u"NDimensionalValueArrayValue::findValueAtFromOffset not implemented for DoubleType");
    }
    return m_values[offset];
}

void NDimensionalValueArrayValue::getValueAtFromOffset(ObjPtr<Value>& holder, std::uint32_t offset) const {
    checkedOffset(offset);
    if (m_type == DoubleType) {
        DoubleValue* made = DoubleValue::newInstance();
        ObjPtr<Value> fresh(made);
        *made = m_doubles[offset];
        holder = fresh.release();
        return;
    }
    holder = m_values[offset]->cloneValue();
}

void NDimensionalValueArrayValue::setValueAtFromOffset(std::uint32_t offset, const Value& value) {
    guarded(kClass, u"setValueAtFromOffset", [&] { setElement(checkedOffset(offset), value); });
}

double NDimensionalValueArrayValue::getDoubleAtFromOffset(std::uint32_t offset) const {
    checkedOffset(offset);
    return m_type == DoubleType ? m_doubles[offset] : m_values[offset]->getDouble();
}

// ---- Reshaping

void NDimensionalValueArrayValue::setDimensions(const Array<unsigned int>& sizes) {
    guarded(kClass, u"setDimensions", [&] {
        if (sizes.getSize() == 0) {
            clear();
            return;
        }
        // Checked before anything changes: the product must fit the storage.
        const std::uint32_t count = elementCountOf(sizes);
        const std::uint32_t k = sizes.getSize();
        bool relayout = k > m_dimensions.getSize();
        for (std::uint32_t d = 0; !relayout && d + 1 < k; ++d) {
            relayout = sizes[d] != m_dimensions[d];
        }
        if (!relayout) {
            if (m_type == DoubleType) {
                m_doubles.resize(count);
            } else {
                const std::uint32_t size = m_values.getSize();
                for (std::uint32_t i = count; i < size; ++i) {
                    std::exchange(m_values[i], nullptr)->deleteInstance();
                }
                m_values.resize(count < size ? count : size);
                m_values.reserve(count);
                while (m_values.getSize() < count) {
                    m_values.add(NullValue::newInstance());
                }
            }
            m_dimensions = sizes;
            return;
        }
        // Each element moves to its own tuple in the new dimensions; the rest are new.
        const Array<unsigned int> oldSizes(m_dimensions);
        Array<unsigned int> indexes;
        if (m_type == DoubleType) {
            Array<double> doubles;
            doubles.resize(count);
            for (std::uint32_t f = 0; f < count; ++f) {
                tupleOf(f, sizes, indexes);
                const std::uint32_t old = offsetWithin(oldSizes, indexes);
                doubles[f] = old < m_doubles.getSize() ? m_doubles[old] : 0.0;
            }
            m_doubles = std::move(doubles);
        } else {
            Array<Value*> values;
            values.reserve(count);
            {
                // Elements already moved go back to their old places before the new ones go.
                OnFailure moveBack([&] {
                    for (std::uint32_t f = 0; f < values.getSize(); ++f) {
                        tupleOf(f, sizes, indexes);
                        const std::uint32_t old = offsetWithin(oldSizes, indexes);
                        if (old < m_values.getSize() && m_values[old] == nullptr) {
                            m_values[old] = std::exchange(values[f], nullptr);
                        }
                    }
                    releaseAll(values);
                });
                for (std::uint32_t f = 0; f < count; ++f) {
                    tupleOf(f, sizes, indexes);
                    const std::uint32_t old = offsetWithin(oldSizes, indexes);
                    if (old < m_values.getSize() && m_values[old] != nullptr) {
                        values.add(m_values[old]);
                        m_values[old] = nullptr;
                    } else {
                        values.add(NullValue::newInstance());
                    }
                }
            }
            // Moved, not copied: a copy could fail once the old elements are gone, and lose the new.
            releaseValues();
            m_values = std::move(values);
        }
        m_dimensions = sizes;
    });
}

// ---- The delimited text

bool NDimensionalValueArrayValue::appendDelimited(WideString& text, std::uint32_t level, Array<unsigned int>& indexes,
                                                  std::uint32_t limit, std::uint32_t& written) const {
    if (limit != 0 && level > 0 && written >= limit) {
        return false;
    }
    text += u"[";
    const std::uint32_t size = m_dimensions[level];
    const bool last = level + 1 == m_dimensions.getSize();
    for (std::uint32_t i = 0; i < size; ++i) {
        indexes[level] = i;
        if (!last) {
            if (!appendDelimited(text, level + 1, indexes, limit, written)) {
                return false;
            }
            continue;
        }
        if (limit != 0 && written >= limit) {
            return false;
        }
        if (i > 0) {
            text += u";";
        }
        const std::uint32_t offset = findArrayOffset(indexes);
        if (offset == npos || offset >= getSize()) {
            throw Exception(u"Recursion failure creating delimited string for NDimensionalValueArrayValue, could not find string");
        }
        elementText(offset, m_scratchText);
        text += m_scratchText;
        ++written;
    }
    text += u"]";
    return true;
}

bool NDimensionalValueArrayValue::AppendDelimitedStringRepresentation(WideString& text, std::uint32_t limit) const {
    if (m_dimensions.getSize() == 0) {
        text += u"[]";
        return true;
    }
    Array<unsigned int> indexes;
    indexes.resize(m_dimensions.getSize());
    std::uint32_t written = 0;
    return appendDelimited(text, 0, indexes, limit, written);
}

void NDimensionalValueArrayValue::GetDelimitedStringRepresentation(WideString& text) const {
    text = u"";
    AppendDelimitedStringRepresentation(text, 0);
}

const char* NDimensionalValueArrayValue::getHomogeneousItemTag() const {
    if (m_type == DoubleType) {
        return DoubleValue::Tag().getName();
    }
    if (m_values.getSize() == 0) {
        return nullptr;
    }
    const ClassTag& first = m_values[0]->getClassTag();
    for (std::uint32_t i = 1; i < m_values.getSize(); ++i) {
        if (!(m_values[i]->getClassTag() == first)) {
            return nullptr;
        }
    }
    return first.getName();
}

void NDimensionalValueArrayValue::getFirstElementClassTag(WideString& text) const {
    text = u"";
    if (getSize() == 0) {
        return;
    }
    const char* name = m_type == DoubleType ? DoubleValue::Tag().getName() : m_values[0]->getClassTag().getName();
    text.append(name, WideString::npos);
}

void NDimensionalValueArrayValue::onActivate() {
    clear();
    m_type = ValueType;
}

void NDimensionalValueArrayValue::onDeactivate() { clear(); }

// ---- Conversions

namespace {

// A null value holds nothing: the target stays as it is.
void toNull(const NDimensionalValueArrayValue&, NullValue&) {}

// One dimension of size 1 holding the null value.
void fromNull(const NullValue& from, NDimensionalValueArrayValue& to) {
    to.setDimensionsVar({1});
    to.setValueAtVar(from, {0});
}

}  // namespace

void NDimensionalValueArrayValue::registerConverters() {
    static const FunctionConverter<NDimensionalValueArrayValue, NullValue, &toNull> nullValue;
    static const FunctionConverter<NullValue, NDimensionalValueArrayValue, &fromNull> fromNullValue;
}

}  // namespace kestrel
