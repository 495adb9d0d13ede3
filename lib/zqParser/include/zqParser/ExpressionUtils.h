// zqExpressionUtils: the property-type names of scripts turned into value classes.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
class ClassTag;
}

class zqExpressionUtils {
public:
    // The value class a type name stands for, or null: a short name ("long", "stringarray", ...),
    // a class tag already known, or a value class name without its "Veltrane.value." prefix or
    // "Value" suffix. For the last kind fullName receives the tag text that was looked up last.
    // Only classes already loaded are found: a type name never loads a library.
    static const kestrel::ClassTag* propertyTypeToClassTag(const kestrel::WideString& typeName,
                                                           kestrel::WideString& fullName);
    // Fails: "Function classTagToPropertyType not implemented".
    static void classTagToPropertyType(const kestrel::ClassTag& tag, kestrel::WideString& typeName);
};
