// The properties of a client-side component as the dispatchers read them.
#include "connection/model/ClientComponentProperties.h"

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

namespace {

char16_t foldedUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool MatchesWildcard(const char16_t* name, const char16_t* pattern) {
    if (name == nullptr || pattern == nullptr) {
        return false;
    }
    // The last star seen and the name's position it was tried at: on a mismatch the star takes one
    // more character, and no earlier star ever needs to be tried again.
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    const char16_t* n = name;
    const char16_t* p = pattern;
    while (*n != 0) {
        if (*p == u'*') {
            star = p++;
            resume = n;
        } else if (*p != 0 && (*p == u'?' || foldedUnit(*p) == foldedUnit(*n))) {
            ++p;
            ++n;
        } else if (star != nullptr) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == u'*') {
        ++p;
    }
    return *p == 0;
}

}  // namespace clientcomponent
