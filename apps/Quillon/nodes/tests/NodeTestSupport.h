// What the node model tests share: components made in memory with their parameters, and texts.
#pragma once

#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace nodetest {

inline std::u16string text(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

inline kestrel::Ptr<kestrel::iComponentInfo> component(const char16_t* name) {
    // The parameter collections are made by class tag: naming the class keeps its library in.
    (void)CParameterCollection::Tag();
    kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
    made->setName(name);
    return kestrel::Ptr<kestrel::iComponentInfo>(made.get());
}

inline void setText(kestrel::iComponentInfo* c, const char16_t* name, const char16_t* value,
                    const char16_t* type = VLT_StringType) {
    if (c->getParameterValues()->find(name) == nullptr) {
        c->setParameter(name, type, 2, u"", u"");
    }
    c->getParameterValues()->find(name)->setValue(value);
}

inline void setTexts(kestrel::iComponentInfo* c, const char16_t* name, std::vector<std::u16string> items) {
    if (c->getParameterValues()->find(name) == nullptr) {
        c->setParameter(name, VLT_StringType, 2, u"", u"");
    }
    kestrel::StringArrayValue list;
    for (const std::u16string& item : items) {
        list.add(item.c_str());
    }
    c->getParameterValues()->find(name)->setValue(list);
}

inline bool has(const kestrel::iComponentInfo* c, const char16_t* name) {
    return c->getParameterValues()->find(name) != nullptr;
}

inline std::u16string valueOf(const kestrel::iComponentInfo* c, const char16_t* name) {
    const kestrel::iProperty* p = c->getParameterValues()->find(name);
    kestrel::WideString s(u"");
    if (p != nullptr && !p->hasNullValue()) {
        p->getValue().getString(s);
    }
    return text(s);
}

// The elements of a list parameter joined by "|".
inline std::u16string listOf(const kestrel::iComponentInfo* c, const char16_t* name) {
    const kestrel::iProperty* p = c->getParameterValues()->find(name);
    kestrel::Array<kestrel::WideString> items;
    if (p != nullptr && !p->hasNullValue()) {
        p->getValue().getArray(items);
    }
    std::u16string joined;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        joined += (i == 0 ? u"" : u"|");
        joined += text(items[i]);
    }
    return joined;
}

}  // namespace nodetest
