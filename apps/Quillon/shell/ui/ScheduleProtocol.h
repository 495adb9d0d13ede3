// The explorer's Schedule Protocol on a protocol item: the schedule dialog on the first server
// connection, its run parameters the protocol's own, and OK sends the task to the scheduler.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class QWidget;
struct ComponentDefStruct;
namespace kestrel {
struct iPropertyCollection;
}

namespace scheduleprotocol {

// The protocol's parameters a run may set, by name with their defaults; null when it has none.
kestrel::Ptr<kestrel::iPropertyCollection> RunParametersOf(const kestrel::iPropertyCollection& protocolParameters);

// Nothing for a folder, a component or a protocol used as a component. Errors pass on.
void ScheduleProtocol(const ComponentDefStruct& item, QWidget* parent);

}  // namespace scheduleprotocol
