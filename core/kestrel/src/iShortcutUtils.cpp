// The scaffolding of the shortcut interface.
#include "kestrel/iShortcutUtils.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iShortcutUtils, CountedObject)

}  // namespace kestrel
