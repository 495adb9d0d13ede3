// Texts between the stand-in's std::string and the generated records' C strings.
#pragma once

#include <string>
#include <vector>

#include "soapH.h"

namespace standin {

inline std::string textOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// The items as a string array allocated in the context.
inline StringArray* strings(soap* soap, const std::vector<std::string>& items) {
    StringArray* array = soap_new_StringArray(soap);
    array->__size = static_cast<int>(items.size());
    array->__ptr = static_cast<char**>(soap_malloc(soap, sizeof(char*) * (items.size() + 1)));
    for (std::size_t i = 0; i < items.size(); ++i) {
        array->__ptr[i] = soap_strdup(soap, items[i].c_str());
    }
    return array;
}

}  // namespace standin
