// kestrel::BooleanArrayValue and the conversions from it.
#include "kestrel/BooleanArrayValue.h"

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// Implements an array of booleans over m_array and presents it as strings, doubles, integers or
// booleans. Reads map true to 1, 1.0 or the VLT_True text and false to 0, 0.0 or VLT_False, while
// writes from another value go through that value's getBoolean. Access by index runs inside
// guarded, labelled with the class and method name. The converters to other array types apply the
// same mappings, so a registered conversion and a direct getArray agree on each element.
KESTREL_DEFINE_CLASS(BooleanArrayValue, "Veltrane.value.BooleanArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"BooleanArrayValue";

// The one source of element text here, shared by getArray, getIthString and the string array
// conversion, so the three cannot drift apart.
const char16_t* booleanText(bool element) { return element ? util::VLT_True : util::VLT_False; }

}  // namespace

BooleanArrayValue::BooleanArrayValue(const bool* elements, std::uint32_t count) {
    m_array.assign(elements, count);
}

BooleanArrayValue::~BooleanArrayValue() = default;

BooleanArrayValue& BooleanArrayValue::operator=(const BooleanArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

BooleanArrayValue& BooleanArrayValue::operator=(const Array<bool>& elements) {
    m_array = elements;
    return *this;
}

// ---- Value

std::uint64_t BooleanArrayValue::hash() const {
    // A base-31 polynomial that wraps on unsigned overflow. For true, false, true it runs 1, 31,
    // 962. Leading false elements add nothing, so an empty array and a lone false both hash to 0;
    // equal hashes do not prove equal arrays.
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        h = h * 31 + (m_array[i] ? 1 : 0);
    }
    return h;
}

Value* BooleanArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void BooleanArrayValue::getArray(Array<WideString>& out) const {
    // Sizing first lets the loop write by index. Whatever the caller's array held is replaced, and
    // an empty source leaves it empty.
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = booleanText(m_array[i]);
    }
}

void BooleanArrayValue::getArray(Array<double>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i] ? 1.0 : 0.0;
    }
}

void BooleanArrayValue::getArray(Array<int>& out) const {
    out.resize(m_array.getSize());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        out[i] = m_array[i] ? 1 : 0;
    }
}

void BooleanArrayValue::getArray(Array<bool>& out) const { out = m_array; }

const ClassTag& BooleanArrayValue::getItemValueType() const { return BooleanValue::Tag(); }

void BooleanArrayValue::assignToSameClass(Value& target) const {
    *static_cast<BooleanArrayValue*>(target.getAs(Tag())) = *this;
}

int BooleanArrayValue::compare(const Value& other) const {
    // Elements are compared only within the same class; against another class the order comes from
    // the class names.
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const BooleanArrayValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- ArrayValue

void BooleanArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        // The lambdas give appendElementsOf one reader for each shape of source: a single value,
        // an array read by position and an n-dimensional array read by an index list. The last
        // lambda is the sink that adds each boolean to m_array.
        appendElementsOf(
            value, kClass, [](const Value& v) { return v.getBoolean(); },
            [](const ArrayValue& a, std::uint32_t i) { return a.getIthBoolean(i); },
            [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) { return n.getBooleanAt(at); },
            [this](bool element) { m_array.add(element); });
    });
}

void BooleanArrayValue::appendValueFromXMLText(const WideString& text, const WideString&) {
    // Parses with the same StringValue::booleanOf as BooleanValue::setFromXMLText, so both read a
    // given text alike. The type name is ignored.
    guarded(kClass, u"appendValueFromXMLText", [&] { m_array.add(StringValue::booleanOf(text.c_str())); });
}

void BooleanArrayValue::insertValue(std::uint32_t index, const Value& value) {
    // getBoolean runs before insertAt is entered, so a value that throws on conversion leaves the
    // array unchanged.
    guarded(kClass, u"insertValue", [&] { m_array.insertAt(index, value.getBoolean()); });
}

double BooleanArrayValue::getIthDouble(std::uint32_t index) const {
    // The index must be below the element count; this method makes no test of its own, and the
    // same holds for the other accessors by index.
    return guarded(kClass, u"getIthDouble", [&] { return m_array[index] ? 1.0 : 0.0; });
}

int BooleanArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return m_array[index] ? 1 : 0; });
}

bool BooleanArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return m_array[index]; });
}

void BooleanArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] { text = booleanText(m_array[index]); });
}

void BooleanArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    // This overload puts a new BooleanValue in the holder, while the one below fills a value the
    // caller already has.
    guarded(kClass, u"getIthValue", [&] { holdNewValue<BooleanValue>(holder, m_array[index]); });
}

void BooleanArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    // A temporary BooleanValue carries the element, so assignTo deals with the class of the
    // target.
    guarded(kClass, u"getIthValue", [&] { BooleanValue(m_array[index]).assignTo(target); });
}

void BooleanArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    // The source may be of another class; only its boolean reading is kept.
    guarded(kClass, u"setIthValue", [&] { m_array[index] = value.getBoolean(); });
}

// ---- Conversions

namespace {

// The four scalar conversions call the array's own getters, so converting and calling the getter
// directly give the same result.
void toIntegerValue(const BooleanArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const BooleanArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toBooleanValue(const BooleanArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }
// The text is written straight into the target's own string, without a temporary.
void toStringValue(const BooleanArrayValue& from, StringValue& to) { from.getString(to.getString()); }

void toBooleanArray(const BooleanArrayValue& from, BooleanArrayValue& to) { to = from; }

void toDoubleArray(const BooleanArrayValue& from, DoubleArrayValue& to) {
    // convertEachElement does the walking; the lambda only says how one element maps, here true to
    // 1.0 and false to 0.0.
    convertEachElement(from, to, [](bool element, double& out) { out = element ? 1.0 : 0.0; });
}

void toIntegerArray(const BooleanArrayValue& from, IntegerArrayValue& to) {
    convertEachElement(from, to, [](bool element, int& out) { out = element ? 1 : 0; });
}

void toStringArray(const BooleanArrayValue& from, StringArrayValue& to) {
    convertEachElement(from, to, [](bool element, WideString& out) { out = booleanText(element); });
}

}  // namespace

void BooleanArrayValue::registerConverters() {
    // Function-local statics are constructed on the first call and live until the program ends, so
    // calling this again builds no second set. The function is a template argument, so its
    // signature has to match the two classes named before it.
    static const FunctionConverter<BooleanArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<BooleanArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<BooleanArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<BooleanArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<BooleanArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<BooleanArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<BooleanArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<BooleanArrayValue, StringArrayValue, &toStringArray> stringArray;
}

}  // namespace kestrel
