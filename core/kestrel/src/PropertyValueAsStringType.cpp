// kestrel::util::PropertyValueAsStringType: property values as lists of texts.
#include "kestrel/PropertyValueAsStringType.h"

#include "kestrel/ArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"kestrel::util::PropertyValueAsStringType";

void checkIndex(std::uint32_t index, std::uint32_t count) {
    if (index >= count) {
        throw OutOfRangeException(kClass, 0, static_cast<int>(count) - 1, static_cast<int>(index));
    }
}

}  // namespace

PropertyValueAsStringType::PropertyValueAsStringType(const iProperty* property) {
    guarded(kClass, u"ctor-1", [&] {
        if (property == nullptr) {
            throw Exception(u"Cannot dereference a NULL pointer");
        }
        m_property = property;
        Analyze();
    });
}

PropertyValueAsStringType::PropertyValueAsStringType(const iPropertyCollection* collection, std::uint32_t index) {
    guarded(kClass, u"ctor-2", [&] {
        if (collection == nullptr || collection->getSize() == 0) {
            throw Exception(u"Property List is invalid");
        }
        const std::uint32_t size = collection->getSize();
        if (index >= size) {
            throw OutOfRangeException(u"constructor", 0, static_cast<int>(size) - 1, static_cast<int>(index));
        }
        m_property = collection->get(index);
        Analyze();
    });
}

PropertyValueAsStringType::PropertyValueAsStringType(const PropertyValueAsStringType& other)
    : m_property(other.m_property), m_isArray(other.m_isArray), m_isString(other.m_isString), m_texts(other.m_texts) {}

PropertyValueAsStringType& PropertyValueAsStringType::operator=(const PropertyValueAsStringType& other) {
    m_property = other.m_property;
    m_isArray = other.m_isArray;
    m_isString = other.m_isString;
    m_texts = other.m_texts;
    return *this;
}

PropertyValueAsStringType::~PropertyValueAsStringType() {
    guardedDestructor(kClass, [this] {
        m_texts.deallocate();
        m_property = nullptr;
    });
}

const char16_t* PropertyValueAsStringType::GetPropertyName() const {
    return guarded(kClass, u"GetPropertyName", [&] { return m_property->getName(); });
}

const char* PropertyValueAsStringType::GetPropertyType() const {
    return guarded(kClass, u"GetPropertyType", [&] { return m_property->getValue().getClassTag().getName(); });
}

std::uint32_t PropertyValueAsStringType::GetNumPropertyValues() const {
    return guarded(kClass, u"GetNumPropertyValues",
                   [&] { return m_isString ? m_property->getValue().getSize() : m_texts.getSize(); });
}

const WideString& PropertyValueAsStringType::GetIthValue(std::uint32_t index) const {
    return guarded(kClass, u"GetIthValue", [&]() -> const WideString& {
        if (!m_isString) {
            checkIndex(index, m_texts.getSize());
            return m_texts[index];
        }
        const Value& value = m_property->getValue();
        checkIndex(index, value.getSize());
        if (m_isArray) {
            return static_cast<const StringArrayValue*>(value.getAs(StringArrayValue::Tag()))->getArray()[index];
        }
        return static_cast<const StringValue*>(value.getAs(StringValue::Tag()))->getString();
    });
}

void PropertyValueAsStringType::Analyze() {
    guarded(kClass, u"Analyze", [&] {
        const Value& value = m_property->getValue();
        m_isArray = value.isA(ArrayValue::Tag());
        m_isString = value.isA(m_isArray ? static_cast<const ClassTag&>(StringArrayValue::Tag())
                                         : static_cast<const ClassTag&>(StringValue::Tag()));
        if (m_isString) {
            return;
        }
        m_texts.resize(0);
        if (value.getSize() != 0) {
            value.getArray(m_texts);
        }
    });
}

}  // namespace kestrel::util
