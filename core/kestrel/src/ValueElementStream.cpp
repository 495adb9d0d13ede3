// The element coding of the value containers and their nesting bound.
#include "ValueElementStream.h"

#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

namespace {

thread_local int t_nesting = 0;

}  // namespace

void writeValueElement(iByteOutputStream& out, const Value& element) {
    out.writeString(element.getClassTag().getName());
    element.serialize(out);
}

Value* readValueElement(iByteInputStream& in) {
    NarrowString name;
    in.readString(name);
    const char* text = name.isNull() ? "" : name.c_str();
    // Only a class bound in this process: a name read from data never loads a library.
    const ClassTag tag = ClassTag::lookup(text);
    Class* cls = tag.isRegistered() ? Class::findClass(tag) : nullptr;
    if (cls == nullptr) {
        throw Exception("Class %hs not registered.", text);
    }
    ObjPtr<Object> made(cls->newInstance());
    auto* element = static_cast<Value*>(made->findAs(Value::Tag()));
    if (element == nullptr) {
        throw Exception("Class %hs is not a value class.", text);
    }
    ObjPtr<Value> held(element);
    made.release();
    element->deserialize(in);
    return held.release();
}

ValueNestingLevel::ValueNestingLevel() {
    if (t_nesting >= kMaxValueNesting) {
        throw Exception(u"Values are nested deeper than %d levels", kMaxValueNesting);
    }
    ++t_nesting;
}

ValueNestingLevel::~ValueNestingLevel() { --t_nesting; }

namespace {

const char16_t* elementText(const Value& element) {
    const auto* text = static_cast<const StringValue*>(element.findAs(StringValue::Tag()));
    if (text == nullptr) {
        return nullptr;
    }
    const char16_t* units = text->getString().c_str();
    return units != nullptr ? units : u"";
}

}  // namespace

void appendElementDoubles(const Array<Value*>& elements, Array<double>& out) {
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        if (const char16_t* units = elementText(*elements[i])) {
            if (util::canCoerceToDouble(units, true)) {
                out.add(util::stringToDouble(units));
            }
        } else {
            out.add(elements[i]->getDouble());
        }
    }
}

void appendElementIntegers(const Array<Value*>& elements, Array<int>& out) {
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        if (const char16_t* units = elementText(*elements[i])) {
            if (util::canCoerceToInteger(units, true)) {
                out.add(util::stringToInteger(units, nullptr, true));
            }
        } else {
            out.add(elements[i]->getInteger());
        }
    }
}

void appendElementBooleans(const Array<Value*>& elements, Array<bool>& out) {
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        if (const char16_t* units = elementText(*elements[i])) {
            if (util::canCoerceToBoolean(units)) {
                out.add(util::stringToBoolean(units));
            }
        } else {
            out.add(elements[i]->getBoolean());
        }
    }
}

}  // namespace kestrel
