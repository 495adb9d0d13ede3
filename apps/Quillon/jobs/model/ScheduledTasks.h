// ScheduledTasks: the user's scheduled tasks as rows of the jobs pane and as the schedule dialog
// edits them: a task's row entry with its next run, the enable and disable step, the questions,
// an existing task read into the dialog's choice and the task the dialog's choice sends.
#pragma once

#include <cstdint>
#include <memory>

#include "jobs/model/JobRecord.h"
#include "jobs/model/JobScheduleRules.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqbaseclient/SchedulerTask.h"

namespace kestrel {
class DateTimeValue;
}
class zqRegex;

namespace jobtasks {

// The id a row knows its task by: the task's id, else its name (the scheduler lists its tasks by
// name and deletes them by it).
kestrel::WideString TaskIdOf(const SchedulerTask& task);
// The first task of the id (A-Z folded), or null.
const SchedulerTask* FindScheduledTask(const kestrel::Array<SchedulerTask>& tasks, const char16_t* id);

// What a task's row shows.
struct TaskEntry {
    kestrel::WideString id;
    kestrel::WideString protocolName;  // the protocol path after its last "/"
    std::int32_t frequency = 0;
    std::int32_t disabledReason = 0;
    std::int64_t startTime = -1;  // the next run, seconds since 1970
};
// The entry of a task with a next run; false for one without (frequency 0), which gets no row.
// serverOffset: minutes; pattern: kept by the caller (may be null); now: the clock's when null.
bool SetScheduledTaskInfo(const SchedulerTask& task, int serverOffset, zqRegex* pattern, TaskEntry& entry,
                          const kestrel::DateTimeValue* now = nullptr);
CJobRecord::Details DetailsOf(const TaskEntry& entry);
// A row for the entry: kind "scheduled task", its posts through the hook.
std::shared_ptr<CJobRecord> MakeTaskRow(const TaskEntry& entry, const CJobRecord::PostHook& post);

// Enable Task / Disable Task with the row's and the server's reason.
enum class EnableStep {
    LogOnAgain,  // the server refused the task's credentials: the user logs on again
    Change,      // newReason is sent
    Refresh,     // the row is out of date: the monitor passes at once
};
EnableStep EnableTask(std::int32_t rowReason, std::int32_t taskReason, std::int32_t& newReason);
kestrel::WideString LogOnAgainPrompt();
// "Are you sure you want to delete the scheduled task for '<name after the last "/">'?"
kestrel::WideString DeleteTaskQuestion(const kestrel::WideString& protocolName);
// "Schedule '<protocol>'"
kestrel::WideString EditTitle(const kestrel::WideString& protocolName);

// An existing task as the dialog shows it.
struct LoadedTask {
    jobschedule::Choice choice;  // frequency, days and months; when: the next run in local time
    bool expire = true;
    std::int64_t expiry = 86400;
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;  // the runtime properties without "_expirejob", "_blocking"
};
// Reads the task's schedule (its next run with the server offset) and its expiry; false when the
// task has no next run (nothing was read).
bool SetCronEntry(const SchedulerTask& task, int serverOffset, LoadedTask& loaded,
                  const kestrel::DateTimeValue* now = nullptr);
// The task to send: a copy of base (or a new protocol task) with a cron trigger of the entry, the
// protocol path (every "\" a "/") when it has none, a new id when it has none, the parameters
// merged into its runtime properties, "_blocking" 0 and, with expire, "_expirejob" (without it, no
// "_expirejob").
SchedulerTask BuildTask(const SchedulerTask* base, const kestrel::WideString& cronEntry, const char16_t* protocolPath,
                        std::uint64_t nowSeconds, const kestrel::iPropertyCollection* parameters, bool expire,
                        std::int64_t expirySeconds);

}  // namespace jobtasks
