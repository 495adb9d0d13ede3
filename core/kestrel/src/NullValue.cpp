// kestrel::NullValue and the conversions into it.
#include "kestrel/NullValue.h"

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// Implements a value that holds nothing and the conversions to and from it. Reads with an empty
// form answer with it: text and arrays come back empty, and a double comes back as
// util::naNumber(). Integer and boolean have no such form, so their getters throw through
// InvalidRequest and their find methods return false. Converters into this class write nothing,
// while those out of it leave an empty text or array in the target.
KESTREL_DEFINE_CLASS(NullValue, "Veltrane.value.NullValue", Value)

NullValue::~NullValue() = default;

void NullValue::serialize(iByteOutputStream& out) const { Value::serialize(out); }

void NullValue::deserialize(iByteInputStream& in) { Value::deserialize(in); }

// Agrees with compare, which treats two null values as equal: equal values must share a hash.
std::uint64_t NullValue::hash() const { return 0; }

std::uint32_t NullValue::getSize() const { return 0; }

std::uint32_t NullValue::getNumDimensions() const { return 0; }

// InvalidRequest throws on its only path, so no return statement follows the call.
int NullValue::getInteger() const { InvalidRequest(); }

bool NullValue::getBoolean() const { InvalidRequest(); }

Value* NullValue::cloneValue() const { return m_class().takeCopy(*this); }

double NullValue::getDouble() const { return util::naNumber(); }

void NullValue::getString(WideString& out) const { out = u""; }

// Resizing to 0 drops whatever the caller's array held before the call.
void NullValue::getArray(Array<WideString>& out) const { out.resize(0); }

void NullValue::getArray(Array<double>& out) const { out.resize(0); }

void NullValue::getArray(Array<int>& out) const { out.resize(0); }

void NullValue::getArray(Array<bool>& out) const { out.resize(0); }

const ClassTag& NullValue::getArrayValueType() const { return NullArrayValue::Tag(); }

void NullValue::assignToSameClass(Value&) const {}

// Succeeds where findInteger and findBoolean fail, because a double has a number to stand for the
// missing value. Those two return false and leave the caller's variable as it was.
bool NullValue::findDouble(double& out) const {
    out = util::naNumber();
    return true;
}

bool NullValue::findInteger(int&) const { return false; }

bool NullValue::findBoolean(bool&) const { return false; }

bool NullValue::findString(WideString& out) const {
    out = u"";
    return true;
}

// Null values have no content to differ in, so a matching class tag is enough for 0. Against
// another class the order comes from the class names.
int NullValue::compare(const Value& other) const {
    return other.getClassTag() == Tag() ? 0 : compareClassNames(other);
}

// Both outputs are cleared although the result is false, so a caller's earlier text does not
// survive the call.
bool NullValue::getXMLText(WideString& text, WideString& typeName) const {
    text = u"";
    typeName = u"";
    return false;
}

void NullValue::clear() {}

void NullValue::onDeactivate() {}

void NullValue::InvalidRequest() const {
    throw Exception(u"Invalid request: a NullValue type cannot hold a value");
}

// ---- Conversions

namespace {

// A null value holds nothing, so a conversion into it has nothing to write.
template <class From>
void intoNull(const From&, NullValue&) {}

void nullToString(const NullValue&, StringValue& to) { to = u""; }

// A null value is no element: the array is left empty.
template <class To>
void nullToEmptyArray(const NullValue&, To& to) {
    to.resize(0);
}

}  // namespace

// Function-local statics are constructed on the first call only, so calling this again creates no
// second set of converters.
void NullValue::registerConverters() {
    static const FunctionConverter<NullValue, NullValue, &intoNull<NullValue>> nullToNull;
    static const FunctionConverter<BooleanValue, NullValue, &intoNull<BooleanValue>> booleanToNull;
    static const FunctionConverter<ByteValue, NullValue, &intoNull<ByteValue>> byteToNull;
    static const FunctionConverter<DoubleValue, NullValue, &intoNull<DoubleValue>> doubleToNull;
    static const FunctionConverter<IntegerValue, NullValue, &intoNull<IntegerValue>> integerToNull;
    static const FunctionConverter<StringValue, NullValue, &intoNull<StringValue>> stringToNull;
    static const FunctionConverter<DoubleArrayValue, NullValue, &intoNull<DoubleArrayValue>> doubleArrayToNull;
    static const FunctionConverter<NullValue, StringValue, &nullToString> toString;
    static const FunctionConverter<NullValue, BooleanArrayValue, &nullToEmptyArray<BooleanArrayValue>> toBooleanArray;
    static const FunctionConverter<NullValue, ByteArrayValue, &nullToEmptyArray<ByteArrayValue>> toByteArray;
    static const FunctionConverter<NullValue, DoubleArrayValue, &nullToEmptyArray<DoubleArrayValue>> toDoubleArray;
}

}  // namespace kestrel
