// The kinds of kestrel::Exception: their first messages and their typed rethrow.
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {
namespace {
// Format.cpp prints a null text argument as "(null)"; mapping null to an empty string makes the
// message end after its colon instead.
const char16_t* orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

NotImplementedException::NotImplementedException(const char16_t* interfaceName)
    : Exception(u"Interface not supported: %ls", orEmpty(interfaceName)) {}

// The format is char16_t, so a narrow name needs %hs; %ls would make the formatter put a mismatch
// marker in place of the name.
NotImplementedException::NotImplementedException(const char* interfaceName)
    : Exception(u"Interface not supported: %hs", orEmpty(interfaceName)) {}

// Throws a copy with this static type. Without an override in each kind, the base version would
// slice the object to Exception and handlers for the kind would no longer match.
void NotImplementedException::rethrow() const { throw *this; }

DataRecordTypeException::DataRecordTypeException()
    : Exception(PlainText(u"The required data type is not found in the current data record.")) {}

// A null name is not replaced here, so it prints as "(null)".
DataRecordTypeException::DataRecordTypeException(const char* typeName)
    : Exception(u"Data type \"%hs\" is not found in the current data record.", typeName) {}

DataRecordTypeException::DataRecordTypeException(const char* typeName1, const char* typeName2)
    : Exception(u"Data types \"%hs\" and \"%hs\" were not found in the current data record.",
                typeName1, typeName2) {}

void DataRecordTypeException::rethrow() const { throw *this; }

// The text goes in as an argument, not as the format, so percent signs inside it are printed
// literally.
Win32Exception::Win32Exception(const char16_t* text) : Exception(u"%ls", text) {}

// The code is shown as its 32-bit pattern: -1 prints as 0xFFFFFFFF.
Win32Exception::Win32Exception(const char16_t* text, int code)
    : Exception(u"%ls: 0x%X", text, static_cast<unsigned int>(code)) {}

void Win32Exception::rethrow() const { throw *this; }

MemoryException::MemoryException(int count, int size)
    : Exception(u"No more memory is available: %d objects of size %d requested", count, size) {}

void MemoryException::rethrow() const { throw *this; }

TimeoutException::TimeoutException()
    : Exception(PlainText(u"Operation has overrun its specified timeout limit.")) {}

void TimeoutException::rethrow() const { throw *this; }

PropertyAccessException::PropertyAccessException()
    : Exception(PlainText(u"Property value access violation.")) {}

void PropertyAccessException::rethrow() const { throw *this; }

// The index comes last in the parameters but before the bounds in the text: (u"row", 0, 9, 12)
// gives row: Index "12" out of range: [0,9].
OutOfRangeException::OutOfRangeException(const char16_t* name, int low, int high, int index)
    : Exception(u"%ls: Index \"%d\" out of range: [%d,%d]", name, index, low, high) {}

void OutOfRangeException::rethrow() const { throw *this; }

void DiffException::rethrow() const { throw *this; }
void DiffErrorException::rethrow() const { throw *this; }
void DiffWarningException::rethrow() const { throw *this; }

// The base starts with an empty stack and SetMessage appends to it, so the chosen text becomes the
// first entry, the one what() returns.
InvalidIndexException::InvalidIndexException(int index, int maxIndex) {
    SetMessage(index, 0, maxIndex);
}

InvalidIndexException::InvalidIndexException(int index, int low, int high) {
    SetMessage(index, low, high);
}

// Containers report (index, count - 1): an empty one has "zero items", a one-element one a single
// legal value.
void InvalidIndexException::SetMessage(int index, int low, int high) {
    // Index 7 in a container of three items arrives as (7, 0, 2) and reports values between 0 and
    // 2.
    if (high > low) {
        appendMessage(u"An invalid index value (%d) has been detected; legal values are between %d and %d",
                      index, low, high);
    } else if (high == low && low >= 0) {
        // Reached with equal bounds that are not negative: (5, 0, 0) names 0 as the only legal
        // value.
        appendMessage(u"An invalid index value (%d) has been detected; only legal value is %d", index,
                      low);
    } else {
        // An empty container passes maxIndex -1, which is below low 0. Other inverted ranges, and
        // equal negative bounds such as (-1, -1), also end here.
        appendMessage(u"An invalid index value (%d) has been detected; there are zero items", index);
    }
}

void InvalidIndexException::rethrow() const { throw *this; }

BadParameterException::BadParameterException(const char16_t* parameterName, const char16_t* value)
    : Exception(u"Parameter \"%ls\" value \"%ls\" is unrecognized; perhaps your system components "
                u"need updating?",
                parameterName, value) {}

void BadParameterException::rethrow() const { throw *this; }

void InvalidParameterValueException::rethrow() const { throw *this; }

// Found through the object's dynamic type, so the name survives a rethrow only because rethrow()
// above keeps that type.
const char16_t* InvalidParameterValueException::GetExceptionName() const {
    return u"Quillon InvalidParameterValue exception";
}

}  // namespace kestrel
