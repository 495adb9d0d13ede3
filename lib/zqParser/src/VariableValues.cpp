// Value helpers shared by the script variables.
#include "VariableValues.h"

#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::Value;

// Makes the object from its tag and hands it out as a Value in an ObjPtr, or throws when the class
// is not an ArrayValue. zqNewArrayOfZeros builds on it.
kestrel::ObjPtr<Value> zqNewArrayOf(const kestrel::ClassTag& arrayTag) {
    kestrel::Object* object = kestrel::newInstance(arrayTag);
    auto* value = static_cast<Value*>(object->findAs(kestrel::ArrayValue::Tag()));
    if (value == nullptr) {
        // No ObjPtr holds the object yet, so it is deleted by hand before the throw.
        object->deleteInstance();
        throw kestrel::NotImplementedException("kestrel::ArrayValue");
    }
    return kestrel::ObjPtr<Value>(value);
}

kestrel::ObjPtr<Value> zqNewArrayOfZeros(const Value& item, std::uint32_t count) {
    kestrel::ObjPtr<Value> holder = zqNewArrayOf(item.getArrayValueType());
    auto* array = static_cast<kestrel::ArrayValue*>(holder->getAs(kestrel::ArrayValue::Tag()));
    array->resize(count);
    const kestrel::DoubleValue zero(0.0);
    const kestrel::IntegerValue integerZero(0);
    const kestrel::BooleanValue no(false);
    // Stays null for an item that is no number or truth value, such as a text; the loop below then
    // does not run, and the elements stay as resize made them.
    const Value* fill = nullptr;
    if (item.findAs(kestrel::DoubleValue::Tag()) != nullptr) {
        fill = &zero;
    } else if (item.findAs(kestrel::IntegerValue::Tag()) != nullptr) {
        fill = &integerZero;
    } else if (item.findAs(kestrel::BooleanValue::Tag()) != nullptr) {
        fill = &no;
    }
    for (std::uint32_t i = 0; fill != nullptr && i < count; ++i) {
        array->setIthValue(i, *fill);
    }
    return holder;
}

// Scripts' dimension 1 is index 0 in the array, hence the subtraction; npos, the array's answer
// for a missing dimension, becomes -1.
int zqDimensionSize(const kestrel::NDimensionalArrayValue& array, int dimension) {
    const std::uint32_t size = array.findDimensionSize(static_cast<std::uint32_t>(dimension - 1));
    return size == kestrel::NDimensionalArrayValue::npos ? -1 : static_cast<int>(size);
}

// Asks for the one-dimensional class first, so a value answering to both tags counts as 1.
int zqDimensionCount(const Value& value) {
    if (value.findAs(kestrel::ArrayValue::Tag()) != nullptr) {
        return 1;
    }
    if (const auto* grid = static_cast<const kestrel::NDimensionalArrayValue*>(
            value.findAs(kestrel::NDimensionalArrayValue::Tag()))) {
        return static_cast<int>(grid->getNumDimensions());
    }
    return 0;
}
