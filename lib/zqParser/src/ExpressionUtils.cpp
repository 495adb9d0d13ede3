// Property-type names of scripts and the value classes they stand for.
#include "zqParser/ExpressionUtils.h"

#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::ClassTag;
using kestrel::WideString;

namespace {

// Finds the value class that a property-type name in a script stands for. A fixed table of short
// names is tried first, then classes already known under the name as written, then the same name
// with the value prefix and finally with "Value" at its end. The lookups register nothing, so an
// unknown name ends as null.
constexpr const char16_t* kClass = u"zqExpressionUtils";
constexpr const char16_t* kValuePrefix = u"Veltrane.value.";
// Must equal the length of kValuePrefix without its terminator: 8 letters, a dot, 5 letters and a
// dot make 15. hasValuePrefix cuts exactly this many characters for its comparison.
constexpr std::uint32_t kValuePrefixLength = 15;

const ClassTag* shortTypeName(const WideString& typeName) {
    struct Name {
        const char16_t* text;
        // A function and not the tag itself, so building the table asks no class for its tag; that
        // happens for the matching entry alone.
        const ClassTag& (*tag)();
    };
    static const Name kNames[] = {
        {u"bitfingerprint", []() -> const ClassTag& { return kestrel::BitFingerprintValue::Tag(); }},
        {u"longfingerprint", []() -> const ClassTag& { return kestrel::IntegerFingerprintValue::Tag(); }},
        {u"stringfingerprint", []() -> const ClassTag& { return kestrel::StringFingerprintValue::Tag(); }},
        {u"doublefingerprint", []() -> const ClassTag& { return kestrel::DoubleFingerprintValue::Tag(); }},
        {u"longarray", []() -> const ClassTag& { return kestrel::IntegerArrayValue::Tag(); }},
        {u"doublearray", []() -> const ClassTag& { return kestrel::DoubleArrayValue::Tag(); }},
        {u"stringarray", []() -> const ClassTag& { return kestrel::StringArrayValue::Tag(); }},
        {u"booleanarray", []() -> const ClassTag& { return kestrel::BooleanArrayValue::Tag(); }},
        {u"bytearray", []() -> const ClassTag& { return kestrel::ByteArrayValue::Tag(); }},
        {u"long", []() -> const ClassTag& { return kestrel::IntegerValue::Tag(); }},
        {u"int", []() -> const ClassTag& { return kestrel::IntegerValue::Tag(); }},
        {u"integer", []() -> const ClassTag& { return kestrel::IntegerValue::Tag(); }},
        {u"double", []() -> const ClassTag& { return kestrel::DoubleValue::Tag(); }},
        {u"boolean", []() -> const ClassTag& { return kestrel::BooleanValue::Tag(); }},
        {u"bool", []() -> const ClassTag& { return kestrel::BooleanValue::Tag(); }},
        {u"string", []() -> const ClassTag& { return kestrel::StringValue::Tag(); }},
    };
    // The whole name is compared without regard to case, so "Long", "int" and "INTEGER" all give
    // the integer class, and the order of the entries does not matter.
    for (const Name& each : kNames) {
        if (typeName.equalsNoCase(each.text)) {
            return &each.tag();
        }
    }
    return nullptr;
}

// The tag of a class already bound to the name; the name is looked up, never registered.
const ClassTag* knownClass(const WideString& name) {
    if (name.isEmpty()) {
        return nullptr;
    }
    kestrel::NarrowString narrow;
    narrow = name.c_str();
    const kestrel::Class* cls = kestrel::Class::findClass(ClassTag::lookup(narrow.c_str()));
    return cls != nullptr ? &cls->getClassTag() : nullptr;
}

bool hasValuePrefix(const WideString& text) {
    // Shorter texts are refused before the cut, so mid is asked for characters that exist.
    if (text.getLength() < kValuePrefixLength) {
        return false;
    }
    WideString start;
    text.mid(0, kValuePrefixLength, start);
    return start.equalsNoCase(kValuePrefix);
}

}  // namespace

// For a name "Foo" outside the table the classes tried are "Foo", "Veltrane.value.Foo" and
// "Veltrane.value.FooValue". Null means that none is known. fullName is an output written only
// once the first two steps have failed; after that it holds the last name tried, found or not.
const ClassTag* zqExpressionUtils::propertyTypeToClassTag(const WideString& typeName, WideString& fullName) {
    return kestrel::guarded(kClass, u"propertyTypeToClassTag", [&]() -> const ClassTag* {
        if (const ClassTag* fixed = shortTypeName(typeName)) {
            return fixed;
        }
        if (const ClassTag* known = knownClass(typeName)) {
            return known;
        }
        if (hasValuePrefix(typeName)) {
            // A name that already has the prefix, in whatever case, is taken as written, so the
            // prefix is not doubled. The lookup just below then repeats the one for the plain
            // name, and the ending "Value" is what can still make a difference.
            fullName = typeName;
        } else {
            fullName = kValuePrefix;
            fullName += typeName;
        }
        if (const ClassTag* prefixed = knownClass(fullName)) {
            return prefixed;
        }
        fullName += u"Value";
        return knownClass(fullName);
    });
}

void zqExpressionUtils::classTagToPropertyType(const ClassTag&, WideString&) {
    kestrel::guarded(kClass, u"classTagToPropertyType",
                     [] { throw kestrel::Exception(u"Function classTagToPropertyType not implemented"); });
}
