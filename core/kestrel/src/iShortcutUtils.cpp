// The scaffolding of the shortcut interface.
#include "kestrel/iShortcutUtils.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iShortcutUtils, "Veltrane.interface.iShortcutUtils", CountedObject)

}  // namespace kestrel
