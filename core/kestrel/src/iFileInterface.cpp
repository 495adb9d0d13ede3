// The scaffolding of the file interface and the bodies of its operations for plain files.
#include "kestrel/iFileInterface.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iFileInterface, "Veltrane.interface.iFileInterface", CountedObject)

bool iFileInterface::AtZipEOF() const { return false; }

bool iFileInterface::HasBOM() { return false; }

bool iFileInterface::IsZipFile() const { return false; }

iFileInterface::Encoding iFileInterface::GetEncoding() { return Encoding_Unknown; }

const char16_t* iFileInterface::GetZippedFileName() const { return nullptr; }

void iFileInterface::AllowAccess() {}

void iFileInterface::SetSyncOnClose(bool) {}

void iFileInterface::SetWriteStringNewLine(NewlineStyle) {}

}  // namespace kestrel
