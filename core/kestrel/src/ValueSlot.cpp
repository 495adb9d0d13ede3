// The value-slot rules: coercing, setting and appending the value a property owns.
#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

namespace kestrel::util {

namespace {

[[noreturn]] void refuseReadOnly(const char16_t* name) {
    throw PropertyAccessException(u"Read-only property %ls cannot be updated", name);
}

void release(Value* value) {
    if (value != nullptr) {
        value->deleteInstance();
    }
}

// A new empty value of the class.
Value* newValueOf(const ClassTag& tag) {
    Object* object = Class::getClass(tag).newInstance();
    return static_cast<Value*>(object->getAs(Value::Tag()));
}

bool isIntegerKind(const Value& value) {
    return value.isA(IntegerValue::Tag()) || value.isA(IntegerArrayValue::Tag());
}

bool isDoubleKind(const Value& value) {
    return value.isA(DoubleValue::Tag()) || value.isA(DoubleArrayValue::Tag());
}

// A text that cannot join the held numbers as a number of their kind.
bool textBreaksNumbers(const Value& held, const Value& added) {
    if (!added.isA(StringValue::Tag())) {
        return false;
    }
    WideString text;
    added.getString(text);
    if (isIntegerKind(held)) {
        return text.isEmpty() || !canCoerceToInteger(text.c_str(), true);
    }
    if (isDoubleKind(held)) {
        return text.isEmpty() || !canCoerceToDouble(text.c_str(), true);
    }
    return false;
}

// The held numbers become the first elements of a value array, which then takes any value.
void turnIntoValueArray(Value*& slot) {
    ObjPtr<ValueArrayValue> items(ValueArrayValue::newInstance());
    if (const void* part = slot->findAs(IntegerArrayValue::Tag())) {
        const auto& numbers = static_cast<const IntegerArrayValue*>(part)->getArray();
        for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
            items->appendValue(IntegerValue(numbers[i]));
        }
        release(slot);
    } else if (const void* doubles = slot->findAs(DoubleArrayValue::Tag())) {
        const auto& numbers = static_cast<const DoubleArrayValue*>(doubles)->getArray();
        for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
            items->appendValue(DoubleValue(numbers[i]));
        }
        release(slot);
    } else {
        // The value array takes the scalar over.
        items->appendValue(slot);
    }
    slot = items.release();
}

// Copies the value into the held one, whose tag has just been found equal to `tag`, the value's.
// The number and the truth value are final classes, so a value of their tag is of that class and
// is copied as it is: assignToSameClass would ask the held value's tag again, which it does for
// callers that have not compared the tags.
void assignSameClass(const Value& value, Value& held, const ClassTag& tag) {
    if (tag == DoubleValue::Tag()) {
        static_cast<DoubleValue&>(held) = static_cast<const DoubleValue&>(value);
    } else if (tag == BooleanValue::Tag()) {
        static_cast<BooleanValue&>(held) = static_cast<const BooleanValue&>(value);
    } else {
        value.assignToSameClass(held);
    }
}

// Makes the held value able to take the added one.
void makeRoom(Value*& slot, const Value& added) {
    const Value& held = *slot;
    if (held.getClassTag() == NullArrayValue::Tag()) {
        const bool addedIsArray = added.findAs(ArrayValue::Tag()) != nullptr;
        CoerceToType(slot, addedIsArray ? added.getClassTag() : added.getArrayValueType());
    } else if (textBreaksNumbers(held, added)) {
        turnIntoValueArray(slot);
    } else if (isDoubleKind(added) && isIntegerKind(held)) {
        CoerceToType(slot, DoubleArrayValue::Tag());
    }
}

}  // namespace

// CoerceToType, SetValue and AppendToValue are the property's own rules, so a passing error gets
// only the method's name.
void CoerceToType(Value*& slot, const ClassTag& tag) {
    guarded(u"CoerceToType", [&] {
        if (slot != nullptr && slot->getClassTag() == tag) {
            return;
        }
        Value* fresh = newValueOf(tag);
        if (slot != nullptr) {
            OnFailure releaseFresh([&] { release(fresh); });
            slot->assignTo(*fresh);
            release(slot);
        }
        slot = fresh;
    });
}

void SetValue(Value*& slot, const Value& value, bool readOnly, const char16_t* name) {
    guarded(u"SetValue", [&] {
        if (slot != nullptr) {
            if (readOnly) {
                if (value.compare(*slot) == 0) {
                    return;
                }
                refuseReadOnly(name);
            }
            const ClassTag& tag = value.getClassTag();
            if (slot->getClassTag() == tag) {
                assignSameClass(value, *slot, tag);
                return;
            }
        }
        // The copy comes first: the value may live inside the one it replaces, and a copy that
        // fails leaves the slot as it was.
        Value* const fresh = value.cloneValue();
        release(slot);
        slot = fresh;
    });
}

void AppendToValue(Value*& slot, const Value& value, bool readOnly, const char16_t* name) {
    guarded(u"AppendToValue", [&] {
        if (slot == nullptr) {
            SetValue(slot, value, readOnly, name);
            return;
        }
        if (readOnly) {
            refuseReadOnly(name);
        }
        if (slot->getClassTag() == NullValue::Tag()) {
            SetValue(slot, value, false, name);
            return;
        }
        // Appending the held value to itself: a copy is taken before the slot changes.
        Value* copy = &value == slot ? value.cloneValue() : nullptr;
        {
            OnFailure releaseCopy([&] { release(copy); });
            const Value& added = copy != nullptr ? *copy : value;
            makeRoom(slot, added);
            if (slot->findAs(ArrayValue::Tag()) == nullptr) {
                CoerceToType(slot, slot->getArrayValueType());
            }
            static_cast<ArrayValue*>(slot->getAs(ArrayValue::Tag()))->appendValue(added);
        }
        release(copy);
    });
}

}  // namespace kestrel::util
