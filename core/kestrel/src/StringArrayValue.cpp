// kestrel::StringArrayValue: element access, search ignoring case, the forms and the conversions of a text array.
#include "kestrel/StringArrayValue.h"

#include "BitsetTexts.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/CText.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(StringArrayValue, "Veltrane.value.StringArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"StringArrayValue";
// A pooled text array with more elements than this gives its storage back.
constexpr std::uint32_t kPooledElementLimit = 1000;
// A pooled text array frees element buffers larger than this.
constexpr std::uint32_t kPooledTextLimit = 256;

// Equal with only A-Z folded; a null text equals only a null text.
bool equalsFoldingAscii(const WideString& element, const char16_t* text) {
    if (element.isNull() || text == nullptr) {
        return element.isNull() && text == nullptr;
    }
    const char16_t* mine = element.c_str();
    for (std::uint32_t i = 0;; ++i) {
        if (foldAscii(mine[i]) != foldAscii(text[i])) {
            return false;
        }
        if (mine[i] == 0) {
            return true;
        }
    }
}

}  // namespace

StringArrayValue::~StringArrayValue() = default;

StringArrayValue& StringArrayValue::operator=(const StringArrayValue& other) {
    if (this != &other) {
        m_array = other.m_array;
    }
    return *this;
}

StringArrayValue& StringArrayValue::operator=(const Array<WideString>& elements) {
    m_array = elements;
    return *this;
}

void StringArrayValue::add(const char* text) {
    WideString element;
    element = text;
    m_array.add(element);
}

void StringArrayValue::add(const char16_t* text) { m_array.add(WideString(text)); }

// ---- Value

std::uint64_t StringArrayValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        const WideString& element = m_array[i];
        std::uint32_t t = 0;
        for (std::uint32_t k = 0; k < element.getLength(); ++k) {
            t = t * 31 + (element.c_str()[k] & 0xFF);
        }
        h = h * 31 + t;
    }
    return h;
}

Value* StringArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void StringArrayValue::getArray(Array<WideString>& out) const { out = m_array; }

void StringArrayValue::getArray(Array<double>& out) const {
    out.resize(0);
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        util::stringToDoubleArray(m_array[i].c_str(), out, true);
    }
}

void StringArrayValue::getArray(Array<int>& out) const {
    out.resize(0);
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        util::stringToIntegerArray(m_array[i].c_str(), out, true);
    }
}

void StringArrayValue::getArray(Array<bool>& out) const {
    out.resize(0);
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        util::stringToBooleanArray(m_array[i].c_str(), out, true);
    }
}

const ClassTag& StringArrayValue::getItemValueType() const { return StringValue::Tag(); }

void StringArrayValue::assignToSameClass(Value& target) const {
    *static_cast<StringArrayValue*>(target.getAs(Tag())) = *this;
}

int StringArrayValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return compareValues(*static_cast<const StringArrayValue*>(other.getAs(Tag())));
    }
    return compareClassNames(other);
}

// ---- ArrayValue

void StringArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        appendElementsOf(
            value, kClass,
            [this](const Value& v) {
                v.getString(m_scratch);
                return m_scratch;
            },
            [this](const ArrayValue& a, std::uint32_t i) {
                a.getIthString(i, m_scratch);
                return m_scratch;
            },
            [this](const NDimensionalArrayValue& n, const Array<unsigned int>& at) {
                n.getStringAt(m_scratch, at);
                return m_scratch;
            },
            [this](const WideString& element) { m_array.add(element); });
    });
}

void StringArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] {
        value.getString(m_scratch);
        m_array.insertAt(index, m_scratch);
    });
}

double StringArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] { return util::stringToDouble(m_array[index].c_str()); });
}

int StringArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return util::stringToInteger(m_array[index].c_str(), nullptr, true); });
}

bool StringArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return util::stringToBoolean(m_array[index].c_str()); });
}

void StringArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] { text = m_array[index]; });
}

void StringArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holdNewValue<StringValue>(holder, m_array[index]); });
}

void StringArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] {
        const WideString& element = m_array[index];
        if (void* text = target.findAs(StringValue::Tag())) {
            *static_cast<StringValue*>(text) = element;
            return;
        }
        StringValue(element.c_str()).assignTo(target);
    });
}

void StringArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] { value.getString(m_array[index]); });
}

// ---- Search ignoring case

std::uint32_t StringArrayValue::findNoCase(const char16_t* text, std::uint32_t after) const {
    const std::uint32_t size = m_array.getSize();
    for (std::uint32_t i = after == npos ? 0 : after + 1; i < size; ++i) {
        if (equalsFoldingAscii(m_array[i], text)) {
            return i;
        }
    }
    return npos;
}

std::uint32_t StringArrayValue::getNoCase(const char16_t* text, std::uint32_t after) const {
    return guarded(kClass, u"getNoCase", [&] {
        const std::uint32_t index = findNoCase(text, after);
        if (index == npos) {
            throw Exception(u"StringArrayValue::getNoCase, array value was not found");
        }
        return index;
    });
}

// ---- PooledObject

void StringArrayValue::onDeactivate() {
    if (m_array.getSize() > kPooledElementLimit) {
        clear();
        return;
    }
    // Every slot up to the capacity, the unused ones included, so that no long text stays pinned.
    m_array.resize(m_array.getCapacity());
    for (std::uint32_t i = 0; i < m_array.getSize(); ++i) {
        if (m_array[i].getCapacity() > kPooledTextLimit) {
            m_array[i] = WideString();
        }
    }
    m_array.resize(0);
}

// ---- Conversions

namespace {

void toBooleanArray(const StringArrayValue& from, BooleanArrayValue& to) { from.getArray(to.getArray()); }
void toDoubleArray(const StringArrayValue& from, DoubleArrayValue& to) { from.getArray(to.getArray()); }
void toIntegerArray(const StringArrayValue& from, IntegerArrayValue& to) { from.getArray(to.getArray()); }
void toStringArray(const StringArrayValue& from, StringArrayValue& to) { to = from; }

// The first element; an empty array fails with the zero-length message of its reader.
void toStringValue(const StringArrayValue& from, StringValue& to) { from.getString(to.getString()); }
void toIntegerValue(const StringArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const StringArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toBooleanValue(const StringArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }

// Every element is a list of 1-based bit numbers; the set is the union of them all, grown as far as
// the largest. Numbers of 0 and below name no bit. A text that is no list, or a bit past a million,
// stops the conversion with the bits set so far kept.
void toBitset(const StringArrayValue& from, BitsetValue& to) {
    to.resize(0);
    Array<int> numbers;
    const Array<WideString>& texts = from.getArray();
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (!util::stringToIntegerArray(texts[i].c_str(), numbers, false)) {
            throw Exception(u"Cannot coerce string \"%ls\" to a bitset", texts[i].c_str());
        }
        for (std::uint32_t k = 0; k < numbers.getSize(); ++k) {
            const int number = numbers[k];
            if (number <= 0) {
                continue;
            }
            const int bit = number - 1;
            if (bit > detail::kMaxTextBit) {
                throw Exception(u"Bit larger than 1000000, cannot coerce to bit in bitset");
            }
            if (to.getNumBits() <= static_cast<std::uint32_t>(bit)) {
                to.resize(static_cast<std::uint32_t>(number));
            }
            to.setOn(static_cast<std::uint32_t>(bit));
        }
    }
}

// A null holds no content to give or take: the null stays a null, the array becomes empty.
void toNull(const StringArrayValue&, NullValue&) {}
void nullToStringArray(const NullValue&, StringArrayValue& to) { to.resize(0); }

// A scalar's text, or a text itself, becomes the only element.
template <class From>
void oneElement(const From& from, StringArrayValue& to) {
    to.resize(1);
    from.getString(to[0]);
}

}  // namespace

void StringArrayValue::registerConverters() {
    static const FunctionConverter<StringArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<StringArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<StringArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<StringArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<StringArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<StringArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<StringArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<StringArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<StringArrayValue, BitsetValue, &toBitset> bitset;
    static const FunctionConverter<StringArrayValue, NullValue, &toNull> nullValue;
    static const FunctionConverter<NullValue, StringArrayValue, &nullToStringArray> fromNull;
    static const FunctionConverter<BooleanValue, StringArrayValue, &oneElement<BooleanValue>> fromBoolean;
    static const FunctionConverter<ByteValue, StringArrayValue, &oneElement<ByteValue>> fromByte;
    static const FunctionConverter<DoubleValue, StringArrayValue, &oneElement<DoubleValue>> fromDouble;
    static const FunctionConverter<IntegerValue, StringArrayValue, &oneElement<IntegerValue>> fromInteger;
    static const FunctionConverter<StringValue, StringArrayValue, &oneElement<StringValue>> fromText;
}

}  // namespace kestrel
