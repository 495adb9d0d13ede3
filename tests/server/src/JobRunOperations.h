// The statistics of a job whose status is scripted, as the designer's polling reads them.
#pragma once

#include <string>

#include "StandIn/Scenario.h"

namespace standin {

// The next scripted status of the job as a zipped property list ("JobInfoStatus", and
// "JobInfoElapsedTime" at 100 ms a poll); counts as one poll of the job.
std::string statusStatistics(Job& job);
// The job-information document of the job (Job::infoFromResults), zipped.
std::string jobInformation(const Job& job);

}  // namespace standin
