// kestrel::BooleanValue and the conversions from it.
#include "kestrel/BooleanValue.h"

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteStream.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/NumberText.h"
#include "ScalarConversions.h"

namespace kestrel {

// Holds a single boolean and presents it as a number, a string or a one-element array. The getters
// are the base for the rest: the array forms wrap their results, and the converters are mostly
// templates shared with other scalar values. In a stream the value follows the base class data as
// one byte, so serialize and deserialize have to keep the same order.
KESTREL_DEFINE_CLASS(BooleanValue, "Veltrane.value.BooleanValue", Value)

BooleanValue::~BooleanValue() = default;

void BooleanValue::serialize(iByteOutputStream& out) const {
    guarded(u"BooleanValue", u"serialize", [&] {
        Value::serialize(out);
        // Writing an explicit 0 or 1 fixes the stored form at one byte, whatever size or
        // representation bool has on the platform.
        const unsigned char byte = m_value ? 1 : 0;
        out.write(&byte, 1);
    });
}

void BooleanValue::deserialize(iByteInputStream& in) {
    guarded(u"BooleanValue", u"deserialize", [&] {
        Value::deserialize(in);
        unsigned char byte = 0;
        // A result other than 1 means no byte was left. The throw comes before m_value is
        // assigned, so the old boolean survives.
        if (in.readByte(byte) != 1) {
            throw Exception(u"EOF reading bool");
        }
        // Any nonzero byte reads as true, so a stored 2 is accepted and would be written back as
        // 1.
        m_value = byte != 0;
    });
}

std::uint64_t BooleanValue::hash() const { return m_value ? 1 : 0; }

int BooleanValue::getInteger() const { return m_value ? 1 : 0; }

Value* BooleanValue::cloneValue() const { return m_class().takeCopy(*this); }

double BooleanValue::getDouble() const { return m_value ? 1.0 : 0.0; }

void BooleanValue::getString(WideString& out) const {
    guarded(u"BooleanValue", u"getString", [&] { out = m_value ? util::VLT_True : util::VLT_False; });
}

void BooleanValue::getArray(Array<WideString>& out) const {
    // setOneElement yields a reference to the array's single element, which getString fills in
    // place. The numeric and boolean overloads work the same way: true becomes an array holding
    // just 1.0, 1 or true.
    guarded(u"BooleanValue", u"getArray", [&] { getString(setOneElement(out)); });
}

void BooleanValue::getArray(Array<double>& out) const {
    guarded(u"BooleanValue", u"getArray", [&] { setOneElement(out) = getDouble(); });
}

void BooleanValue::getArray(Array<int>& out) const {
    guarded(u"BooleanValue", u"getArray", [&] { setOneElement(out) = getInteger(); });
}

void BooleanValue::getArray(Array<bool>& out) const {
    guarded(u"BooleanValue", u"getArray", [&] { setOneElement(out) = m_value; });
}

const ClassTag& BooleanValue::getArrayValueType() const { return BooleanArrayValue::Tag(); }

void BooleanValue::assignToSameClass(Value& target) const {
    // Only the boolean is copied; nothing else in the target is touched.
    sameClass<BooleanValue>(target).m_value = m_value;
}

int BooleanValue::compare(const Value& other) const {
    // The class test comes first because getBoolean may also work on other classes, and their
    // readings must not count as equal here.
    if (other.getClassTag() != Tag()) {
        return compareClassNames(other);
    }
    const bool theirs = other.getBoolean();
    if (m_value == theirs) {
        return 0;
    }
    // The values differ at this point, so m_value alone decides: false sorts before true.
    return m_value ? 1 : -1;
}

void BooleanValue::clear() { m_value = false; }

// The boolean owns nothing that needs releasing, and m_value is left as it stands.
void BooleanValue::onDeactivate() {}

// ---- Conversions

void BooleanValue::registerConverters() {
    // The scalar templates are instantiated for BooleanValue, while the byte target has a function
    // of its own. As statics, the converters are built on the first call only.
    static const FunctionConverter<BooleanValue, BooleanValue, &scalarToBoolean<BooleanValue>> toBoolean;
    static const FunctionConverter<BooleanValue, ByteValue, &booleanToByte> toByte;
    static const FunctionConverter<BooleanValue, DoubleValue, &scalarToDouble<BooleanValue>> toDouble;
    static const FunctionConverter<BooleanValue, IntegerValue, &scalarToInteger<BooleanValue>> toInteger;
    static const FunctionConverter<BooleanValue, StringValue, &scalarToString<BooleanValue>> toString;
    static const FunctionConverter<BooleanValue, BooleanArrayValue, &scalarToBooleanArray<BooleanValue>> toBooleanArray;
    static const FunctionConverter<BooleanValue, DoubleArrayValue, &scalarToDoubleArray<BooleanValue>> toDoubleArray;
}

// Only the text matters; the type name is ignored.
void BooleanValue::setFromXMLText(const WideString& text, const WideString&) { m_value = StringValue::booleanOf(text.c_str()); }

}  // namespace kestrel
