// The scaffolding of the running-component interfaces, and the error handler's default.
#include "kestrel/iComponent.h"

#include "kestrel/Class.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iComponent, "Veltrane.interface.iComponent", CountedObject)
KESTREL_DEFINE_CLASS(iComponentErrorHandler, "Veltrane.interface.iComponentErrorHandler", CountedObject)
KESTREL_DEFINE_CLASS(iComponentRunner, "Veltrane.interface.iComponentRunner", CountedObject)
KESTREL_DEFINE_CLASS(iConnection, "Veltrane.interface.iConnection", CountedObject)
KESTREL_DEFINE_CLASS(iComponentNoMoreData, "Veltrane.interface.iComponentNoMoreData", CountedObject)
KESTREL_DEFINE_CLASS(iCheckpointBehavior, "Veltrane.interface.iCheckpointBehavior", CountedObject)
KESTREL_DEFINE_CLASS(iRunComponent, "Veltrane.interface.iRunComponent", CountedObject)

ComponentState iComponentErrorHandler::onProcessCatchEx(iContext* context, Exception& error, iDataRecord* record,
                                                        bool*) {
    return onProcessCatch(context, error, record);
}

}  // namespace kestrel
