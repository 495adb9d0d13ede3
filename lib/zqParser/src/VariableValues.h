// Value helpers shared by the script variables: arrays made by class tag, and the dimensions that a
// value answers.
#pragma once

#include <cstdint>

#include "kestrel/ClassTag.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"

// A new empty array of the class the tag names.
kestrel::ObjPtr<kestrel::Value> zqNewArrayOf(const kestrel::ClassTag& arrayTag);
// A new array of the class that holds values like item, with count elements; for numbers and truth
// values every element is 0 or false.
kestrel::ObjPtr<kestrel::Value> zqNewArrayOfZeros(const kestrel::Value& item, std::uint32_t count);
// The size of a dimension counted from 1; -1 for a dimension that the array does not have.
int zqDimensionSize(const kestrel::NDimensionalArrayValue& array, int dimension);
// 0 for a single value, 1 for an array, the number of dimensions of an n-dimensional array.
int zqDimensionCount(const kestrel::Value& value);
