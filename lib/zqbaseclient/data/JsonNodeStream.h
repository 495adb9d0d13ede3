// JsonNodeStream: the next JSON object of a character source read straight into a data node, with
// no element tree made first; inside the library only.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "zqbaseclient/JsonParser.h"

namespace zqb::json {

// Gives what parsing the object into elements (cajun::json::Reader::Read) and converting them
// (CJsonConverter) give: the same node appended to nodes, the same failure, and the source left at
// the same place. A scan error anywhere in the object comes first, then the first parse error, then
// the first failure of the conversion; the conversion's failure is kept until the rest of the
// object has been read for the errors of its text. On any failure nodes stays as it was. The JSON
// errors are the parser's own exceptions, for the caller to turn into the system's.
void readObjectIntoNodes(cajun::json::CharSource& source, kestrel::Array<kestrel::Ptr<kestrel::iNode>>& nodes);

}  // namespace zqb::json
