// The scaffolding of the running-component interfaces, and the error handler's default.
#include "kestrel/iComponent.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iComponent, CountedObject)
VLT_INTERFACE_STATICS(iComponentErrorHandler, CountedObject)
VLT_INTERFACE_STATICS(iComponentRunner, CountedObject)
VLT_INTERFACE_STATICS(iConnection, CountedObject)
VLT_INTERFACE_STATICS(iComponentNoMoreData, CountedObject)
VLT_INTERFACE_STATICS(iCheckpointBehavior, CountedObject)
VLT_INTERFACE_STATICS(iRunComponent, CountedObject)

ComponentState iComponentErrorHandler::onProcessCatchEx(iContext* context, Exception& error, iDataRecord* record,
                                                        bool*) {
    return onProcessCatch(context, error, record);
}

}  // namespace kestrel
