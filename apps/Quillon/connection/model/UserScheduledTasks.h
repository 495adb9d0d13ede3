// UserScheduledTasks: a user's recurring scheduled tasks brought up to date with a new session.
#pragma once

class CSchedulerServiceClient;

namespace UserScheduledTasks {

// Lists the user's tasks and writes every recurring one back (a task with a next run whose schedule
// recurs), so that it runs under the session's credentials; a task that was disabled because its
// credentials were refused is enabled again, any other disabled reason kept. A task without a
// recurring schedule is not written. serverTimeZoneDifference: the server's zone offset minus the
// client's, in minutes. Answers whether the scheduler listed tasks. A refused write passes on.
bool Rewrite(CSchedulerServiceClient& scheduler, int serverTimeZoneDifference);

}  // namespace UserScheduledTasks
