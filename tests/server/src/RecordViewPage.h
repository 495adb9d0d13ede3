// The stand-in's record view page: the page that shows the data record at which a run failed.
#pragma once

#include <optional>

#include "StandIn/HttpMessage.h"

namespace standin {

// "/checkpt/recview.htm" with its query (user, jobid, cacheid, runtimeid, compattr, displayattr, or
// a message "<kind>;<text>") answers a small page that shows the values it was given, with the page
// functions win_showMessage, win_setTitle and win_reloadData; the request log keeps the query.
std::optional<HttpAnswer> answerRecordView(const HttpRequest& request);

}  // namespace standin
