// kestrel::ByteValue and the conversions from it.
#include "kestrel/ByteValue.h"

#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteStream.h"
#include "ScalarConversions.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(ByteValue, "Veltrane.value.ByteValue", Value)

ByteValue::~ByteValue() = default;

ByteValue& ByteValue::operator=(const ByteValue& other) {
    m_value = other.m_value;
    return *this;
}

ByteValue& ByteValue::operator=(unsigned char value) {
    m_value = value;
    return *this;
}

ByteValue& ByteValue::operator=(int value) {
    m_value = static_cast<unsigned char>(value & 0xFF);
    return *this;
}

void ByteValue::serialize(iByteOutputStream& out) const {
    guarded(u"ByteValue", u"serialize", [&] {
        Value::serialize(out);
        out.write(&m_value, 1);
    });
}

void ByteValue::deserialize(iByteInputStream& in) {
    guarded(u"ByteValue", u"deserialize", [&] {
        Value::deserialize(in);
        unsigned char byte = 0;
        if (in.read(&byte, 1) < 1) {
            throw Exception(u"EOF reading unsigned char");
        }
        m_value = byte;
    });
}

std::uint64_t ByteValue::hash() const { return m_value; }

int ByteValue::getInteger() const { return m_value; }

bool ByteValue::getBoolean() const { return m_value != 0; }

Value* ByteValue::cloneValue() const { return m_class().takeCopy(*this); }

double ByteValue::getDouble() const { return m_value; }

void ByteValue::getString(WideString& out) const {
    guarded(u"ByteValue", u"getString", [&] {
        out = u"";
        out += static_cast<int>(m_value);
    });
}

void ByteValue::getArray(Array<WideString>& out) const {
    guarded(u"ByteValue", u"getArray", [&] { getString(setOneElement(out)); });
}

void ByteValue::getArray(Array<double>& out) const {
    guarded(u"ByteValue", u"getArray", [&] { setOneElement(out) = getDouble(); });
}

void ByteValue::getArray(Array<int>& out) const {
    guarded(u"ByteValue", u"getArray", [&] { setOneElement(out) = getInteger(); });
}

void ByteValue::getArray(Array<bool>& out) const {
    guarded(u"ByteValue", u"getArray", [&] { setOneElement(out) = getBoolean(); });
}

const ClassTag& ByteValue::getArrayValueType() const { return ByteArrayValue::Tag(); }

void ByteValue::assignToSameClass(Value& target) const {
    static_cast<ByteValue*>(target.getAs(Tag()))->m_value = m_value;
}

int ByteValue::compare(const Value& other) const {
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    const unsigned char theirs = static_cast<const ByteValue*>(other.getAs(Tag()))->m_value;
    if (m_value == theirs) {
        return 0;
    }
    return m_value < theirs ? -1 : 1;
}

void ByteValue::clear() { m_value = 0; }

void ByteValue::onDeactivate() {}

unsigned char ByteValue::getByte() const { return m_value; }

// ---- Conversions

// A byte converts only into arrays (and, with their classes, into the bit, variant and null
// values): there is no conversion to the other scalars or to text.
void ByteValue::registerConverters() {
    static const FunctionConverter<ByteValue, BooleanArrayValue, &scalarToBooleanArray<ByteValue>> toBooleanArray;
    static const FunctionConverter<ByteValue, DoubleArrayValue, &scalarToDoubleArray<ByteValue>> toDoubleArray;
}

}  // namespace kestrel
