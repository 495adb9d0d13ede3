// The stand-in's record view page: the page that shows the data record at which a run failed.
#pragma once

#include <optional>

#include "StandIn/HttpMessage.h"

namespace standin {

// "/checkpt/recview.htm" with its query (user, jobid, cacheid, compattr, displayattr) answers a
// small page that shows the values it was given; the request log keeps the query as sent.
std::optional<HttpAnswer> answerRecordView(const HttpRequest& request);

}  // namespace standin
