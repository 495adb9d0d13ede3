// The class declarations of the difference-item interfaces.
#include "XylemClient/DiffItemInterfaces.h"

#include "kestrel/Class.h"

namespace kestrel {

// Gives each of the five interfaces its tag string, with CountedObject as the one base listed; the
// concrete item classes list these interfaces in turn in their own KESTREL_DEFINE_CLASS lines.
KESTREL_DEFINE_CLASS(iProtocolDiffItem, "Veltrane.interface.iProtocolDiffItem", CountedObject)
KESTREL_DEFINE_CLASS(iEditableProtocolDiffItem, "Veltrane.interface.iEditableProtocolDiffItem", CountedObject)
KESTREL_DEFINE_CLASS(iComponentDiffItem, "Veltrane.interface.iComponentDiffItem", CountedObject)
KESTREL_DEFINE_CLASS(iEditableComponentDiffItem, "Veltrane.interface.iEditableComponentDiffItem", CountedObject)
KESTREL_DEFINE_CLASS(iParameterDiffItem, "Veltrane.interface.iParameterDiffItem", CountedObject)

}  // namespace kestrel
