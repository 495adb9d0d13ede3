// InProcMonitor: its class and the accessor that hands out no monitor.
#include "zqbaseclient/InProcMonitor.h"

#include "kestrel/Class.h"

KESTREL_DEFINE_CLASS(InProcMonitor, "Veltrane.InProcMonitor.1", kestrel::CountedObject)

void InProcMonitor::GetMonitor(kestrel::Ptr<InProcMonitor>& monitor) { monitor = nullptr; }
