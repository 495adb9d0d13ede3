// kestrel::IntegerArrayValue: element access and the forms of an integer array.
#include "kestrel/IntegerArrayValue.h"

#include "kestrel/IntegerValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

KESTREL_DEFINE_POOLED_VALUE(IntegerArrayValue, ArrayValue, "Veltrane.value.IntegerArrayValue")

namespace {

constexpr const char16_t* kClass = u"IntegerArrayValue";

void setDecimal(int element, WideString& text) {
    text = u"";
    text += element;
}

}  // namespace

IntegerArrayValue::~IntegerArrayValue() = default;

IntegerArrayValue& IntegerArrayValue::operator=(const IntegerArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

IntegerArrayValue& IntegerArrayValue::operator=(const Array<int>& elements) {
    m_array = elements;
    return *this;
}

// ---- Value

std::uint64_t IntegerArrayValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        h = h * 31 + static_cast<std::uint64_t>(static_cast<std::int64_t>(m_array[i]));
    }
    return h;
}

Value* IntegerArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void IntegerArrayValue::getArray(Array<WideString>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        setDecimal(m_array[i], out[i]);
    }
}

void IntegerArrayValue::getArray(Array<double>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i];
    }
}

void IntegerArrayValue::getArray(Array<int>& out) const { out = m_array; }

void IntegerArrayValue::getArray(Array<bool>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i] != 0;
    }
}

const ClassTag& IntegerArrayValue::getItemValueType() const { return IntegerValue::Tag(); }

void IntegerArrayValue::assignToSameClass(Value& target) const {
    *static_cast<IntegerArrayValue*>(target.getAs(Tag())) = *this;
}

int IntegerArrayValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const IntegerArrayValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- ArrayValue

void IntegerArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        appendElementsOf(
            value, kClass, [](const Value& v) { return v.getInteger(); },
            [](const ArrayValue& a, std::uint32_t i) { return a.getIthInteger(i); },
            [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) { return n.getIntegerAt(at); },
            [this](int element) { m_array.add(element); });
    });
}

void IntegerArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] { m_array.insertAt(index, value.getInteger()); });
}

double IntegerArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] { return static_cast<double>(m_array[index]); });
}

int IntegerArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return m_array[index]; });
}

bool IntegerArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return m_array[index] != 0; });
}

void IntegerArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] { setDecimal(m_array[index], text); });
}

void IntegerArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holdNewValue<IntegerValue>(holder, m_array[index]); });
}

void IntegerArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] { IntegerValue(m_array[index]).assignTo(target); });
}

void IntegerArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] { m_array[index] = value.getInteger(); });
}

}  // namespace kestrel
