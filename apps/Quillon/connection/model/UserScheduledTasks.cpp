// UserScheduledTasks: a user's recurring scheduled tasks brought up to date with a new session.
#include "connection/model/UserScheduledTasks.h"

#include "kestrel/DateTimeValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "zqcore/Regex.h"

namespace UserScheduledTasks {

bool Rewrite(CSchedulerServiceClient& scheduler, int serverTimeZoneDifference) {
    return kestrel::guarded(u"UserScheduledTasks", u"Rewrite", [&] {
        kestrel::Array<SchedulerTask> tasks;
        const bool listed = scheduler.getTasks(tasks);
        zqRegex cronPattern;  // compiled by the first task, kept for the others
        kestrel::Array<kestrel::WideString> fields;
        for (std::uint32_t i = 0; i < tasks.getSize(); ++i) {
            SchedulerTask& task = tasks[i];
            kestrel::DateTimeValue next;
            SchedulerTask::TaskFrequency frequency = SchedulerTask::None;
            task.getNextRunTime(next, frequency, serverTimeZoneDifference, &cronPattern, &fields);
            if (frequency == SchedulerTask::None) {
                continue;
            }
            if (task.getDisabledReason() == SchedulerTask::DisabledUnauthorized) {
                task.setDisabledReason(SchedulerTask::DisabledNone);
            }
            scheduler.addTask(task);
        }
        return listed;
    });
}

}  // namespace UserScheduledTasks
