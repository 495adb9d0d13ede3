#pragma once
// Texts and blocks of the message layer placed in a SOAP context: every hand-written member of the
// data classes allocates through these, so that a failed allocation is one kestrel::Exception
// "soap_malloc failed" everywhere.
#include <cstddef>

struct soap;

namespace SoapUtils {

// The text of every failed allocation in the message layer.
extern const char* const kAllocationFailed;  // "soap_malloc failed"

// size bytes in the context, freed when it is cleaned; on the plain heap without a context (never
// freed by the data classes). Throws "soap_malloc failed".
void* Allocate(soap* context, std::size_t size);

// Stores in *slot the UTF-8 form of a UTF-16 text, allocated as Allocate does; a null text gives an
// empty one. What the slot held before is not released.
void CopyWideString(soap* context, char** slot, const char16_t* text);

// A copy of a UTF-8 text allocated as Allocate does; a null text gives an empty one.
char* CopyString(soap* context, const char* text);

// The same, but a null text stays null.
char* CopyStringIfAny(soap* context, const char* text);

}  // namespace SoapUtils
