#pragma once
// Where the generated code meets the attributes of encoded arrays in the service's own way rather
// than the runtime's (service/PostGenerate.cmake puts these in).
#include <cstring>

#include "stdsoap2.h"

// The start of an encoded array as the generated writers begin one, in place of the runtime's own:
// in SOAP 1.1 the element carries xsi:type "SOAP-ENC:Array" before its "SOAP-ENC:offset" and
// "SOAP-ENC:arrayType", as the server's own peers write arrays and as a reader that goes by the
// element's type needs it. Other settings are left to the runtime.
int farwire2_array_begin_out(soap* context, const char* tag, int id, const char* type, const char* offset);

// Whether an incoming array's "SOAP-ENC:arrayType" gives its count: a dimension with digits. Empty
// brackets, like no dimension at all, leave the count to the items that follow, which the generated
// readers would otherwise read as a count of 0 and pass over.
bool farwire2_array_has_count(const soap* context);

// How the generated readers move the items of an array read without a count, which the runtime
// gathers in a growing block, into the array's own block: byte for byte, as the runtime moves the
// records that are not classes, rather than through the class's operator=, a deep copy.
//
// While a message is read, a pointer member of an item may still wait for a forward reference: it
// then holds a link of the runtime's chain of the pointers waiting for that id, not an object. A
// deep copy would read that link as an object (and could throw through the runtime, which is not
// written for exceptions); a move keeps it, and the runtime repoints the links it moves, to be
// filled when the referenced element arrives. The data classes own nothing (their memory is the
// context's), so an item and its move hold the same texts and objects; the target, made by the
// reader as an object of the same class, keeps its class in the bytes it takes.
template <class T>
void farwire2_move_block(soap* context, T* target) {
    for (char* item = soap_first_block(context, nullptr); item != nullptr; item = soap_next_block(context, nullptr)) {
        soap_update_pointers(context, reinterpret_cast<const char*>(target), item, sizeof(T));
        std::memcpy(static_cast<void*>(target), item, sizeof(T));
        reinterpret_cast<T*>(item)->~T();
        ++target;
    }
    soap_end_block(context, nullptr);
}
