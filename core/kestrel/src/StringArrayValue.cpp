// kestrel::StringArrayValue: element access and the forms of a text array.
#include "kestrel/StringArrayValue.h"

#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

KESTREL_DEFINE_POOLED_VALUE(StringArrayValue, ArrayValue, "Veltrane.value.StringArrayValue")

namespace {

constexpr const char16_t* kClass = u"StringArrayValue";
// A pooled text array with more elements than this gives its storage back.
constexpr std::uint32_t kPooledStorageLimit = 1000;
// A pooled text array frees element buffers larger than this.
constexpr std::uint32_t kPooledTextLimit = 256;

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

// ---- PooledObject

void StringArrayValue::onDeactivate() {
    if (m_array.getSize() > kPooledStorageLimit) {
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

}  // namespace kestrel
