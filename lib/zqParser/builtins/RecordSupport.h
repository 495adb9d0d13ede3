// What the built-ins that replace a data record's data share: pointing the script's local property
// list at the record's new data, so that no variable keeps a property of the old data.
#pragma once

#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"

namespace kestrel {
class ExpressionContext;
struct iDataRecord;
}  // namespace kestrel

// The local property list becomes the record's property list, and every variable of the script
// is told to look its property up again, in order.
void zqRecordDataReplaced(kestrel::ExpressionContext& context, kestrel::iDataRecord& record,
                          const zqRefCount<zqVariableArray>& variables);
