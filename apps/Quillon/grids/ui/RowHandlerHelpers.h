// Small readers shared by the row handlers of the parameter grid: a property's parameter, group
// and collection interfaces and its value texts.
#pragma once

#include <QtCore/QString>

#include "appframe/Text.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace rowhandlerhelpers {

// The change code of a parameter edit, for the design-mode guard around a dialog's writes.
constexpr int kParameterChange = 6;

inline kestrel::WideString wide(const QString& text) { return appframe::toWideString(text); }

// The grid's collection, which a handler cannot work without ("Cannot dereference a NULL pointer").
inline kestrel::iPropertyCollection& required(kestrel::iPropertyCollection* collection) {
    if (collection == nullptr) {
        kestrel::throwNullDereference();
    }
    return *collection;
}

inline kestrel::iParameter* parameterOf(kestrel::iProperty* property) {
    return property == nullptr ? nullptr
                               : static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

inline kestrel::iGroupParameter* groupOf(kestrel::iProperty* property) {
    return property == nullptr
               ? nullptr
               : static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag()));
}

inline kestrel::iParameterCollection* parameterCollectionOf(kestrel::iPropertyCollection* collection) {
    return collection == nullptr ? nullptr
                                 : static_cast<kestrel::iParameterCollection*>(
                                       collection->getAs(kestrel::iParameterCollection::Tag()));
}

// The first value's text (of a list, its first item); empty without one.
inline kestrel::WideString firstText(const kestrel::iProperty* property) {
    kestrel::WideString text(u"");
    if (property != nullptr) {
        property->getValue().findString(text);
    }
    return text.isNull() ? kestrel::WideString(u"") : text;
}

inline kestrel::Array<kestrel::WideString> allTexts(const kestrel::iProperty* property) {
    kestrel::Array<kestrel::WideString> texts;
    if (property != nullptr) {
        property->getValue().getArray(texts);
    }
    return texts;
}

inline kestrel::Array<kestrel::WideString> oneText(const kestrel::WideString& text) {
    kestrel::Array<kestrel::WideString> texts;
    texts.add(text.isNull() ? kestrel::WideString(u"") : text);
    return texts;
}

inline const char16_t* typeOf(const kestrel::iParameter* parameter) {
    return parameter != nullptr && parameter->getType() != nullptr ? parameter->getType() : u"";
}

}  // namespace rowhandlerhelpers
