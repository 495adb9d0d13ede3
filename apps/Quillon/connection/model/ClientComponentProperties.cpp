// The properties of a client-side component as the dispatchers read them.
#include "ClientComponentProperties.h"

#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace clientcomponent {

kestrel::WideString textOf(const kestrel::iPropertyCollection& component, const char16_t* name) {
    kestrel::WideString text;
    if (const kestrel::iProperty* property = component.find(name)) {
        property->getValue().getString(text);
    }
    return kestrel::WideString(text.c_str() != nullptr ? text.c_str() : u"");
}

kestrel::Array<kestrel::WideString> textsOf(const kestrel::iPropertyCollection& component, const char16_t* name) {
    kestrel::Array<kestrel::WideString> texts;
    if (const kestrel::iProperty* property = component.find(name)) {
        property->getValue().getArray(texts);
    }
    return texts;
}

kestrel::Array<int> integersOf(const kestrel::iPropertyCollection& component, const char16_t* name) {
    kestrel::Array<int> numbers;
    if (const kestrel::iProperty* property = component.find(name)) {
        property->getValue().getArray(numbers);
    }
    return numbers;
}

bool booleanOf(const kestrel::iPropertyCollection& component, const char16_t* name) {
    const kestrel::iProperty* property = component.find(name);
    return property != nullptr && property->getValue().getBoolean();
}

}  // namespace clientcomponent
