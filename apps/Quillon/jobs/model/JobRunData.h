// jobrundata: a job's run as the server describes it (its details) put into a window's run data, so
// that a job opened from the Jobs pane shows the statistics, errors and state of its run.
#pragma once

#include "Farwire2/JobInfo.h"

class CFlowStatusData;

namespace jobrundata {

// The run data reset and given the job's elapsed time, component statistics (ids, flags, port
// counts, process times), errors with their locations and state; a job waiting for client input
// (state 3) also raises the client-request flag. Statistics whose lists do not match are left out.
void FillFromJob(CFlowStatusData& statusData, const Farwire2::JobInfo& info);

}  // namespace jobrundata
