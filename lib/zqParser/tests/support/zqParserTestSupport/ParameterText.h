// What the tests of parameters and their collections read back as text: names, values and member
// lists, a null text shown as "(null)"; and the parameters of a collection by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Value.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace zqParserTest {

inline std::u16string shownText(const char16_t* value) { return value != nullptr ? value : u"(null)"; }

inline std::u16string valueText(const kestrel::Value& value) {
    kestrel::WideString out;
    value.getString(out);
    return shownText(out.c_str());
}

// The texts separated by commas.
inline std::u16string joined(const kestrel::Array<kestrel::WideString>& names) {
    std::u16string out;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        out += (i > 0 ? u"," : u"") + shownText(names[i].c_str());
    }
    return out;
}

inline kestrel::Array<kestrel::WideString> texts(std::initializer_list<const char16_t*> items) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

inline CParameter* parameterOf(const CParameterCollection& collection, const char16_t* name) {
    return static_cast<CParameter*>(collection.get(name)->getAs(CParameter::Tag()));
}

// The names of the collection's parameters in order, separated by commas.
inline std::u16string namesOf(const CParameterCollection& collection) {
    std::u16string out;
    for (std::uint32_t i = 0; i < collection.getSize(); ++i) {
        out += (i > 0 ? u"," : u"") + shownText(collection.get(i)->getName());
    }
    return out;
}

// The group's member list as the group stores it (getMembers shows only the members that the
// collection holds).
inline std::u16string storedMembersOf(const CParameterCollection& collection, const char16_t* group) {
    return joined(parameterOf(collection, group)->getStoredMembers());
}

}  // namespace zqParserTest
