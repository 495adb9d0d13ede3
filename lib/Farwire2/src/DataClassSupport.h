#pragma once
// What the hand-written members of the data classes share: creating objects in a context, deep
// copies of texts and nested objects, the bounds test of item access and the refusals.
//
// Every assignment builds what it will hold first and only then stores it, so that a failure (an
// allocation, a refusal further down) leaves the target as it was; what was already created stays
// in the context and is freed with it. Old blocks and texts are left to the context too.
#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "Farwire2/SoapUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "soapH.h"

namespace Farwire2::detail {

inline constexpr const char* kOutOfBounds = "Array index out of bounds";
inline constexpr const char* kOnlyUninitialised =
    "Assignment operator is only valid for an uninitialized object of this type";
inline constexpr const char* kNoContext = "Objects of the message layer can only be created in a SOAP context";

[[noreturn]] inline void refuse(const char* text) { throw kestrel::Exception(kestrel::PlainText(text)); }

// One creator per class, chosen by overload, so that create<T> serves every class.
#define FARWIRE2_CREATOR(T) \
    inline T* createIn(soap* context, T*, int count) { return soap_new_##T(context, count); }
FARWIRE2_CREATOR(xsd__base64Binary)
FARWIRE2_CREATOR(StringArray)
FARWIRE2_CREATOR(IntArray)
FARWIRE2_CREATOR(vlt__NameValuePair)
FARWIRE2_CREATOR(NameValuePairArray)
FARWIRE2_CREATOR(vlt__Job)
FARWIRE2_CREATOR(vlt__FileData)
FARWIRE2_CREATOR(vlt__ServerConfigDetail)
FARWIRE2_CREATOR(vlt__JobErrors)
FARWIRE2_CREATOR(vlt__JobData)
FARWIRE2_CREATOR(vlt__JobInfo)
FARWIRE2_CREATOR(vlt__ParameterInfo)
FARWIRE2_CREATOR(vlt__ParameterInfo2)
FARWIRE2_CREATOR(ParameterInfoArray)
FARWIRE2_CREATOR(vlt__ValidateParametersInfo)
FARWIRE2_CREATOR(vlt__AdminJobDescriptor)
#undef FARWIRE2_CREATOR

// count -1: one object; 0 or more: a block of that many. The objects get the context and their
// constructor's values. A failure to create throws "soap_malloc failed" and leaves the context's
// error code as it was.
template <class T>
T* create(soap* context, int count = -1) {
    if (context == nullptr) {
        refuse(kNoContext);
    }
    const int kept = context->error;
    T* made = createIn(context, static_cast<T*>(nullptr), count);
    if (made == nullptr) {
        context->error = kept;
        refuse(SoapUtils::kAllocationFailed);
    }
    return made;
}

// A new object in the context assigned from other, or null when there is no other.
template <class T>
T* copyOf(soap* context, const T* other) {
    if (other == nullptr) {
        return nullptr;
    }
    T* made = create<T>(context);
    *made = *other;
    return made;
}

// The bounds test of item access; report also writes the line to the standard error stream.
template <class Array>
void checkIndex(const Array& array, int index, bool report) {
    if (array.__ptr == nullptr || index < 0 || index >= array.__size) {
        if (report) {
            std::fputs("Array index out of bounds\n", stderr);
        }
        refuse(kOutOfBounds);
    }
}

inline void checkCount(int count) {
    if (count < 0) {
        refuse(kOutOfBounds);
    }
}

// A block of count records in the array's context whose first items are copied from the array's
// old ones with copy(target, source); the array then takes it.
template <class Array, class Copy>
void resizeRecords(Array& array, int count, Copy copy) {
    checkCount(count);
    if (count == array.__size && array.__ptr != nullptr) {
        return;
    }
    using Item = std::remove_pointer_t<decltype(array.__ptr)>;
    Item* block = create<Item>(array.soap, count);
    if (array.__ptr != nullptr) {
        for (int i = 0; i < std::min(count, array.__size); ++i) {
            copy(block[i], array.__ptr[i]);
        }
    }
    array.__ptr = block;
    array.__size = count;
}

// The assignment of a record array: a fresh block of the other's count whose items receive the
// other's through copy; an other without a block empties this array.
template <class Array, class Copy>
void assignRecords(Array& array, const Array& other, Copy copy) {
    if (&array == &other) {
        return;
    }
    if (other.__ptr == nullptr) {
        array.__ptr = nullptr;
        array.__size = 0;
        return;
    }
    using Item = std::remove_pointer_t<decltype(array.__ptr)>;
    Item* block = create<Item>(array.soap, other.__size);
    for (int i = 0; i < other.__size; ++i) {
        copy(block[i], other.__ptr[i]);
    }
    array.__ptr = block;
    array.__size = other.__size;
}

}  // namespace Farwire2::detail
