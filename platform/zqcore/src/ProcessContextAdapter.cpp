// ProcessContextAdapter's class declaration.
#include "zqcore/ProcessContextAdapter.h"

// Ties ProcessContextAdapter to its class name string and to kestrel::iFileContext.
KESTREL_DEFINE_CLASS(ProcessContextAdapter, "Veltrane.zqcore.ProcessContextAdapter", kestrel::iFileContext)
