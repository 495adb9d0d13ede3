// The text and number arrays, the name-value pair and its array.
#include <cstring>

#include "DataClassSupport.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

using Farwire2::detail::assignRecords;
using Farwire2::detail::checkCount;
using Farwire2::detail::checkIndex;
using Farwire2::detail::copyOf;
using Farwire2::detail::resizeRecords;

namespace {

// Resize of the arrays whose items are held inline: a zeroed block, the first items kept.
template <class Array>
void resizeInline(Array& array, int count) {
    checkCount(count);
    if (count == array.__size && (array.__ptr != nullptr || count == 0)) {
        return;
    }
    using Item = std::remove_pointer_t<decltype(array.__ptr)>;
    auto* block = static_cast<Item*>(SoapUtils::Allocate(array.soap, sizeof(Item) * (count == 0 ? 1 : count)));
    std::memset(static_cast<void*>(block), 0, sizeof(Item) * (count == 0 ? 1 : count));
    if (array.__ptr != nullptr) {
        std::copy_n(array.__ptr, std::min(count, array.__size), block);
    }
    array.__ptr = block;
    array.__size = count;
}

template <class Array>
void assignInline(Array& array, const Array& other) {
    if (&array == &other) {
        return;
    }
    if (other.__ptr == nullptr) {
        array.__ptr = nullptr;
        array.__size = 0;
        return;
    }
    Array fresh;
    fresh.soap = array.soap;
    resizeInline(fresh, other.__size);
    std::copy_n(other.__ptr, other.__size, fresh.__ptr);
    array.__ptr = fresh.__ptr;
    array.__size = fresh.__size;
    fresh.__ptr = nullptr;
}

// The number arrays filled from texts, each text converted by read.
template <class Array, class Read>
void assignFromTexts(Array& array, const StringArray& texts, Read read) {
    if (texts.__ptr == nullptr) {
        array.__ptr = nullptr;
        array.__size = 0;
        return;
    }
    Array fresh;
    fresh.soap = array.soap;
    resizeInline(fresh, texts.__size);
    for (int i = 0; i < texts.__size; ++i) {
        fresh.__ptr[i] = texts.__ptr[i] == nullptr ? 0 : read(texts.__ptr[i]);
    }
    array.__ptr = fresh.__ptr;
    array.__size = fresh.__size;
    fresh.__ptr = nullptr;
}

}  // namespace

// ---- StringArray

StringArray::StringArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

StringArray::StringArray(int count) : StringArray() { Resize(count); }

StringArray::StringArray(const StringArray& other) : StringArray() { *this = other; }

StringArray::~StringArray() = default;

StringArray& StringArray::operator=(const StringArray& other) {
    if (this == &other) {
        return *this;
    }
    if (other.__ptr == nullptr) {
        __ptr = nullptr;
        __size = 0;
        return *this;
    }
    // Every copied text is a text: a null item of the other becomes an empty one.
    StringArray fresh;
    fresh.soap = soap;
    fresh.Resize(other.__size);
    for (int i = 0; i < other.__size; ++i) {
        fresh.__ptr[i] = SoapUtils::CopyString(soap, other.__ptr[i]);
    }
    __ptr = fresh.__ptr;
    __size = fresh.__size;
    return *this;
}

void StringArray::Resize(int count) { resizeInline(*this, count); }

char*& StringArray::operator[](int index) {
    checkIndex(*this, index, false);
    return __ptr[index];
}

char* StringArray::operator[](int index) const {
    checkIndex(*this, index, false);
    return __ptr[index];
}

void StringArray::SetValue(const char* text, int index) { __ptr[index] = SoapUtils::CopyString(soap, text); }

void StringArray::SetValue(const char16_t* text, int index) { SoapUtils::CopyWideString(soap, &__ptr[index], text); }

char* StringArray::GetValue(int index) const { return __ptr[index]; }

// ---- IntArray, DoubleArray, BooleanArray

#define FARWIRE2_INLINE_ARRAY(Array, Item, read)                                              \
    Array::Array() : __ptr(nullptr), __size(0), soap(nullptr) {}                              \
    Array::Array(int count) : Array() { Resize(count); }                                      \
    Array::Array(const Array& other) : Array() { *this = other; }                             \
    Array::~Array() = default;                                                                \
    Array& Array::operator=(const Array& other) {                                             \
        assignInline(*this, other);                                                           \
        return *this;                                                                         \
    }                                                                                         \
    Array& Array::operator=(const StringArray& texts) {                                       \
        assignFromTexts(*this, texts, read);                                                  \
        return *this;                                                                         \
    }                                                                                         \
    void Array::Resize(int count) { resizeInline(*this, count); }                             \
    Item& Array::operator[](int index) {                                                      \
        checkIndex(*this, index, false);                                                      \
        return __ptr[index];                                                                  \
    }                                                                                         \
    Item Array::operator[](int index) const {                                                 \
        checkIndex(*this, index, false);                                                      \
        return __ptr[index];                                                                  \
    }

FARWIRE2_INLINE_ARRAY(IntArray, int,
                      [](const char* text) { return kestrel::util::stringToInteger(text, nullptr, true); })
FARWIRE2_INLINE_ARRAY(DoubleArray, double, [](const char* text) { return kestrel::util::stringToDouble(text); })
FARWIRE2_INLINE_ARRAY(BooleanArray, bool, [](const char* text) { return kestrel::util::stringToBoolean(text); })
#undef FARWIRE2_INLINE_ARRAY

// ---- vlt__NameValuePair

vlt__NameValuePair::vlt__NameValuePair() : name(nullptr), values(nullptr), soap(nullptr) {}

vlt__NameValuePair::vlt__NameValuePair(const vlt__NameValuePair& other) : vlt__NameValuePair() { *this = other; }

vlt__NameValuePair::~vlt__NameValuePair() = default;

// Without a context there is nowhere to copy to: the pair stays as it is. Values the other lacks
// leave this pair's own values in place.
vlt__NameValuePair& vlt__NameValuePair::operator=(const vlt__NameValuePair& other) {
    if (soap == nullptr || this == &other) {
        return *this;
    }
    char* copiedName = SoapUtils::CopyString(soap, other.name);
    StringArray* copiedValues = copyOf(soap, other.values);
    name = copiedName;
    if (copiedValues != nullptr) {
        values = copiedValues;
    }
    return *this;
}

// ---- NameValuePairArray

NameValuePairArray::NameValuePairArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

NameValuePairArray::NameValuePairArray(int count) : NameValuePairArray() { Resize(count); }

NameValuePairArray::NameValuePairArray(const NameValuePairArray& other) : NameValuePairArray() { *this = other; }

NameValuePairArray::~NameValuePairArray() = default;

NameValuePairArray& NameValuePairArray::operator=(const NameValuePairArray& other) {
    if (soap == nullptr) {
        return *this;
    }
    assignRecords(*this, other, [](vlt__NameValuePair& target, const vlt__NameValuePair& source) { target = source; });
    return *this;
}

void NameValuePairArray::Resize(int count) {
    if (soap == nullptr) {
        return;
    }
    resizeRecords(*this, count, [](vlt__NameValuePair& target, const vlt__NameValuePair& source) { target = source; });
}

vlt__NameValuePair& NameValuePairArray::operator[](int index) {
    checkIndex(*this, index, false);
    return __ptr[index];
}

const vlt__NameValuePair& NameValuePairArray::operator[](int index) const {
    checkIndex(*this, index, false);
    return __ptr[index];
}
