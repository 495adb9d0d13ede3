// The statistics of a job whose status is scripted, as the designer's polling reads them.
#pragma once

#include <string>

#include "StandIn/Scenario.h"
#include "soapH.h"

namespace standin {

// The next scripted status of the job as a zipped property list ("JobInfoStatus", and
// "JobInfoElapsedTime" at 100 ms a poll); counts as one poll of the job.
std::string statusStatistics(Job& job);
// The job-information document of the job (Job::infoFromResults), zipped, with the sections that
// sections names ("JobInfo", "JobStatus", "JobResults", "JobStats", "JobErrors", "JobProtocol",
// ...), as a server answers them: the id and the status always, the protocol's name and the start
// with "JobInfo", the results with "JobResults", the protocol with "JobProtocol" and the
// statistics with "JobInfo", "JobStats" or "JobErrors". No sections (null or none): all of them.
std::string jobInformation(const Job& job, const StringArray* sections = nullptr);

}  // namespace standin
