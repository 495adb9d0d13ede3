// jobrundata: a job's details into a window's run data.
#include "jobs/model/JobRunData.h"

#include <string>

#include "jobs/model/FlowStatusData.h"
#include "kestrelCore/CatchProtocol.h"

namespace jobrundata {

namespace {

// Copies the server's description of a job into a window's run data, which is reset first. The
// component lists run in parallel, so a port count or flag list whose length differs from the ids
// leaves out all statistics. Process times are looser: a missing one is passed as "-1". The state
// and the client-request flag are set last, after the statistics and errors.
void fillJobStatistics(CFlowStatusData& statusData, const Farwire2::JobInfo& info) {
    const std::uint32_t count = info.componentIDs.getSize();
    if (count == 0 || info.componentFlags.getSize() != count || info.outputPort1Counts.getSize() != count ||
        info.outputPort2Counts.getSize() != count) {
        return;
    }
    CFlowStatusData::Texts times;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int64_t time = i < info.onProcessTimes.getSize() ? info.onProcessTimes[i] : -1;
        const std::string digits = std::to_string(time);
        times.add(kestrel::WideString(std::u16string(digits.begin(), digits.end()).c_str()));
    }
    statusData.InternalSetRunData(info.outputPort1Counts, info.outputPort2Counts, info.componentFlags,
                                  info.componentIDs, times);
}

}  // namespace

void FillFromJob(CFlowStatusData& statusData, const Farwire2::JobInfo& info) {
    kestrel::guarded(u"jobrundata", u"FillFromJob", [&] {
        statusData.ClearRunData();
        statusData.SetElapsedTime(info.elapsedTime);
        fillJobStatistics(statusData, info);
        if (info.errorTexts.getSize() > 0) {
            CFlowStatusData::Texts locations = info.errorIDs;
            // Pads a copy, as info is const, so that each error text has a location: three texts
            // with one id get two empty locations.
            while (locations.getSize() < info.errorTexts.getSize()) {
                locations.add(kestrel::WideString(u""));
            }
            statusData.SetErrors(info.errorTexts, locations);
        }
        statusData.SetStatus(info.status);
        statusData.SetClientRequest(info.status == 3);
    });
}

}  // namespace jobrundata
