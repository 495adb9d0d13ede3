// The job-information record that the runner and locator clients fill from the server's
// job-information documents and the designer reads (CSoapBase::JOBINFO).
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace Farwire2 {

struct JobInfo {
    kestrel::WideString jobID;
    std::int32_t status = -1;
    kestrel::WideString protocolName;
    std::uint64_t elapsedTime = 0;
    std::int64_t startTime = -1;
    std::int64_t endTime = -1;
    // Seconds since 1970; -1 for none.
    std::int64_t expiresTime = -1;
    // Seconds since 1970; 0 for none.
    std::int64_t minimumExpiresTime = 0;
    kestrel::Array<unsigned char> protocolXML;
    kestrel::Array<unsigned char> parametersXML;
    kestrel::Array<kestrel::WideString> errorTexts;
    kestrel::Array<kestrel::WideString> errorIDs;
    kestrel::Array<int> outputPort1Counts;
    kestrel::Array<int> outputPort2Counts;
    kestrel::Array<std::int64_t> onProcessTimes;
    kestrel::Array<int> componentFlags;
    kestrel::Array<kestrel::WideString> componentIDs;
    kestrel::WideString runnerEndpoint;
    kestrel::Ptr<kestrel::iPropertyCollection> results;
    kestrel::Array<kestrel::WideString> sharedUsers;
    kestrel::Array<kestrel::WideString> sharedFiles;
};

// An array of records that shrinks or drops one resets the slot to a fresh record.
inline void resetSlot(JobInfo& slot) { slot = JobInfo(); }

}  // namespace Farwire2
