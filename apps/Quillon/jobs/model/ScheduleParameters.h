// scheduleparams: a scheduled task's run parameters as the rows of the schedule dialog's parameter
// grid, and the rows' values back into the parameters.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace scheduleparams {

using Texts = kestrel::Array<kestrel::WideString>;

// Name, value, name, value, ... in the collection's order; a value of several texts is one text,
// its texts one a line. The task's own "_expirejob" and "_blocking" are no rows. Empty for null.
Texts ToPairs(const kestrel::iPropertyCollection* parameters);
// The rows back: a row whose text differs from the parameter's joined text sets the parameter (one
// text, or a list of its lines when it has several); an unchanged row leaves the parameter as it
// was, its type and list included; a row of no parameter defines one.
void FromPairs(const Texts& pairs, kestrel::iPropertyCollection& parameters);

}  // namespace scheduleparams
