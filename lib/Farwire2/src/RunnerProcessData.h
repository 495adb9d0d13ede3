// The runner client's reading of a server-process document (the answer of GetProcessData) into
// process records.
#pragma once

#include "kestrel/Array.h"
#include "zqcore/SystemInfo.h"

namespace Farwire2::runner {

// Reads the compressed property list and appends one record per id of its "Pid" list, in order;
// nothing for no bytes or no such list. A document that yields no collection throws "Cannot
// dereference a NULL pointer"; one that cannot be read throws the reader's error.
void appendProcessData(const kestrel::Array<unsigned char>& document,
                       kestrel::Array<zqSystemInfo::ProcessData>& records);

}  // namespace Farwire2::runner
