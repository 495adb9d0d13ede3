// kestrel::util::PropertyValueAsStringType: the value of one property seen as a list of texts.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

struct iProperty;
struct iPropertyCollection;

namespace util {

// Texts of a string value or a string array are read from the value at each call; any other value
// is converted once, at construction, and later changes of it are not seen.
class PropertyValueAsStringType {
public:
    // property must be given.
    explicit PropertyValueAsStringType(const iProperty* property);
    // The property at index of the collection.
    PropertyValueAsStringType(const iPropertyCollection* collection, std::uint32_t index);
    PropertyValueAsStringType(const PropertyValueAsStringType& other);
    PropertyValueAsStringType& operator=(const PropertyValueAsStringType& other);
    virtual ~PropertyValueAsStringType();

    const char16_t* GetPropertyName() const;
    // The name of the class tag of the property's value.
    const char* GetPropertyType() const;
    bool IsArrayProperty() const { return m_isArray; }
    std::uint32_t GetNumPropertyValues() const;
    const WideString& GetIthValue(std::uint32_t index) const;

private:
    PropertyValueAsStringType() = default;
    void Analyze();

    const iProperty* m_property = nullptr;
    bool m_isArray = false;
    bool m_isString = false;
    Array<WideString> m_texts;
};

}  // namespace util
}  // namespace kestrel
