// ScheduledTasks: the user's scheduled tasks in the jobs pane and the schedule dialog.
#include "jobs/model/ScheduledTasks.h"

#include <ctime>
#include <memory>
#include <string>

#include "kestrel/DateTimeValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace jobtasks {

namespace {

// BuildTask writes both of these properties after it has merged the caller's parameters, and
// SetCronEntry takes both out of the parameters it hands to the dialog. Neither ever reaches the
// dialog as an ordinary parameter.
constexpr const char16_t* kExpireJobProperty = u"_expirejob";
constexpr const char16_t* kBlockingProperty = u"_blocking";

// std::tm counts years from 1900 and months from 0, so March 2024 goes in as tm_year 124 and
// tm_mon 2. The result is seconds since 1970, with the parts read in the machine's own time zone.
std::int64_t LocalSecondsOf(const kestrel::DateTimeValue& local) {
    std::tm parts{};
    parts.tm_year = local.getYear() - 1900;
    parts.tm_mon = local.getMonth() - 1;
    parts.tm_mday = local.getDayOfMonth();
    parts.tm_hour = local.getHour();
    parts.tm_min = local.getMinute();
    parts.tm_sec = local.getSecond();
    // A negative value lets mktime work out whether daylight saving time holds on that date. With
    // 0, a summer run would come out an hour off in zones that observe it.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

// Turns one cron field into count flags. An index outside the fields gives flags that are all
// false, not an error.
std::vector<bool> FieldFlags(const kestrel::Array<kestrel::WideString>& fields, int index, int count) {
    // ExtractCronField fills a plain bool array, which std::vector<bool> cannot offer because it
    // packs its bits. The closing () sets each flag to false first, so a missing field reads as
    // nothing chosen.
    std::unique_ptr<bool[]> flags(new bool[static_cast<std::size_t>(count)]());
    if (index >= 0 && static_cast<std::uint32_t>(index) < fields.getSize()) {
        SchedulerTask::ExtractCronField(fields[static_cast<std::uint32_t>(index)].c_str(), flags.get(), count);
    }
    return std::vector<bool>(flags.get(), flags.get() + count);
}

// Copying char by char is enough to widen the text, because decimal digits have the same codes in
// UTF-16.
std::u16string DecimalText(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Reads the whole number at the start of the text and stops at the first other character: "407"
// runs through 4, 40, 407 and "-12x" gives -12. Null, empty and non-numeric text give 0. A minus
// sign counts only in first place, and leading blanks are not skipped.
std::int64_t WholeNumberOf(const char16_t* text) {
    std::int64_t value = 0;
    bool negative = false;
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c) {
        if (*c == u'-' && c == text) {
            negative = true;
        } else if (*c >= u'0' && *c <= u'9') {
            value = value * 10 + (*c - u'0');
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

// Sets the property, defining it when the collection has none of the name.
void SetTaskProperty(kestrel::iPropertyCollection& properties, const char16_t* name, const kestrel::Value& value) {
    if (kestrel::iProperty* held = properties.find(name)) {
        held->setValue(value);
    } else {
        properties.define(name, value, 0);
    }
}

// Does for plain text what SetTaskProperty does for a Value. Looking the name up first means
// define runs only for a name the collection lacks.
void SetTaskText(kestrel::iPropertyCollection& properties, const char16_t* name, const char16_t* text) {
    if (kestrel::iProperty* held = properties.find(name)) {
        held->setValue(text);
    } else {
        properties.define(name, text, 0);
    }
}

}  // namespace

// SetScheduledTaskInfo stores this id in the entry and FindScheduledTask compares against it, so a
// row finds its task again only while both use the same fallback to the name.
kestrel::WideString TaskIdOf(const SchedulerTask& task) {
    return task.getID().isEmpty() ? task.getName() : task.getID();
}

const SchedulerTask* FindScheduledTask(const kestrel::Array<SchedulerTask>& tasks, const char16_t* id) {
    // Without this check an empty id would match a task whose id and name are both empty.
    if (id == nullptr || id[0] == 0) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < tasks.getSize(); ++i) {
        if (TaskIdOf(tasks[i]).equalsNoCase(id)) {
            // The pointer leads into the caller's array and holds only as long as that array is
            // neither changed nor destroyed.
            return &tasks[i];
        }
    }
    return nullptr;
}

// The entry is written only after a next run was found, so on false it keeps what it held before.
bool SetScheduledTaskInfo(const SchedulerTask& task, int serverOffset, zqRegex* pattern, TaskEntry& entry,
                          const kestrel::DateTimeValue* now) {
    kestrel::DateTimeValue next;
    SchedulerTask::TaskFrequency frequency = SchedulerTask::None;
    task.getNextRunTime(next, frequency, serverOffset, pattern, nullptr, now);
    if (frequency == SchedulerTask::None) {
        return false;
    }
    entry.id = TaskIdOf(task);
    entry.protocolName = CJobRecord::LastNamePart(task.getProtocol());
    entry.frequency = frequency;
    entry.disabledReason = task.getDisabledReason();
    // The next run is taken as local time here, while the row wants seconds since 1970.
    entry.startTime = LocalSecondsOf(next);
    return true;
}

// The id and the start time are not part of the details; MakeTaskRow sets those on the row itself.
CJobRecord::Details DetailsOf(const TaskEntry& entry) {
    CJobRecord::Details details;
    details.protocolName = entry.protocolName;
    details.isScheduledTask = true;
    details.disabledReason = entry.disabledReason;
    details.taskFrequency = entry.frequency;
    return details;
}

std::shared_ptr<CJobRecord> MakeTaskRow(const TaskEntry& entry, const CJobRecord::PostHook& post) {
    auto row = std::make_shared<CJobRecord>();
    row->SetJobId(entry.id.c_str());
    row->SetStartTime(entry.startTime);
    row->SetupColumns(DetailsOf(entry), nullptr, false);
    row->SetPostHook(post);
    return row;
}

// The row may be older than the task, so a change is made only where the two reasons fit together;
// otherwise the row is refreshed. If the row shows an enabled task that is user-disabled by now,
// the answer is Refresh. For Refresh and LogOnAgain, newReason is just the row's own reason.
EnableStep EnableTask(std::int32_t rowReason, std::int32_t taskReason, std::int32_t& newReason) {
    newReason = rowReason;
    // This needs a disabled row. If the row still shows the task as enabled, an unauthorized task
    // falls through to Refresh, and the user sees its real state first.
    if (rowReason != SchedulerTask::DisabledNone && taskReason == SchedulerTask::DisabledUnauthorized) {
        return EnableStep::LogOnAgain;
    }
    if (rowReason == SchedulerTask::DisabledNone && taskReason == SchedulerTask::DisabledNone) {
        newReason = SchedulerTask::DisabledUserDisabled;
        return EnableStep::Change;
    }
    // Only the task's reason has to be the user's own. The row may show another reason for being
    // disabled and the task is still enabled.
    if (rowReason != SchedulerTask::DisabledNone && taskReason == SchedulerTask::DisabledUserDisabled) {
        newReason = SchedulerTask::DisabledNone;
        return EnableStep::Change;
    }
    return EnableStep::Refresh;
}

kestrel::WideString LogOnAgainPrompt() { return kestrel::WideString(u"Please login again to update task credentials."); }

// Cuts the path down to its last name, whereas EditTitle shows the text it is given unchanged.
kestrel::WideString DeleteTaskQuestion(const kestrel::WideString& protocolName) {
    kestrel::WideString question(u"Are you sure you want to delete the scheduled task for '");
    question += CJobRecord::LastNamePart(protocolName);
    question += u"'?";
    return question;
}

kestrel::WideString EditTitle(const kestrel::WideString& protocolName) {
    kestrel::WideString title(u"Schedule '");
    title += protocolName;
    title += u"'";
    return title;
}

// Asks for the cron fields along with the next run, which SetScheduledTaskInfo has no need of. On
// false, loaded is untouched.
bool SetCronEntry(const SchedulerTask& task, int serverOffset, LoadedTask& loaded, const kestrel::DateTimeValue* now) {
    kestrel::DateTimeValue next;
    SchedulerTask::TaskFrequency frequency = SchedulerTask::None;
    kestrel::Array<kestrel::WideString> fields;
    task.getNextRunTime(next, frequency, serverOffset, nullptr, &fields, now);
    if (frequency == SchedulerTask::None) {
        return false;
    }
    jobschedule::Choice& choice = loaded.choice;
    choice.frequency = frequency;
    // The values go in by position, from seconds up to the year, so this order must match the
    // members of when.
    choice.when = {next.getSecond(), next.getMinute(), next.getHour(), next.getDayOfMonth(), next.getMonth(), next.getYear()};
    // Only the lists the frequency uses are filled: 7 weekdays for weekly, 12 months and 31 days
    // for monthly. For other frequencies they stay as the caller passed them.
    if (frequency == SchedulerTask::Weekly) {
        choice.daysOfWeek = FieldFlags(fields, SchedulerTask::CRON_DAYOFWEEK_IDX, 7);
    } else if (frequency == SchedulerTask::Monthly) {
        choice.months = FieldFlags(fields, SchedulerTask::CRON_MONTH_IDX, 12);
        choice.daysOfMonth = FieldFlags(fields, SchedulerTask::CRON_DAYOFMONTH_IDX, 31);
    }
    // A new collection, so that removing names below does not touch the task's own runtime
    // properties.
    loaded.parameters = kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
    std::int64_t expiry = 0;
    if (const kestrel::iPropertyCollection* runtime = task.getRuntimeProperties()) {
        loaded.parameters->assignFrom(runtime, true);
        if (const kestrel::iProperty* expire = loaded.parameters->find(kExpireJobProperty)) {
            kestrel::WideString text;
            expire->getValue().getString(text);
            expiry = WholeNumberOf(text.c_str());
            loaded.parameters->remove(kExpireJobProperty);
        }
        loaded.parameters->remove(kBlockingProperty);
    }
    // An expiry that is missing or 0 means the job does not expire; the dialog then still gets
    // 86400 seconds, one day, as a value to start from. "3600" loads as expire true with 3600.
    loaded.expire = expiry != 0;
    loaded.expiry = expiry == 0 ? 86400 : expiry;
    return true;
}

// Works on a copy, so base stays as it was. The protocol must be settled before the id, which is
// made from it, and the id before the name, which falls back to it.
SchedulerTask BuildTask(const SchedulerTask* base, const kestrel::WideString& cronEntry, const char16_t* protocolPath,
                        std::uint64_t nowSeconds, const kestrel::iPropertyCollection* parameters, bool expire,
                        std::int64_t expirySeconds) {
    SchedulerTask task;
    if (base != nullptr) {
        task = *base;
    } else {
        task.setTaskType(SchedulerTask::TaskProtocol);
        task.setGroup(SchedulerTask::GroupUser);
    }
    // Set for a copied task too: whatever trigger base had, the result runs by the cron entry.
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.getTriggerSpec() = cronEntry;
    if (task.getProtocol().isEmpty()) {
        task.getProtocol() = jobschedule::TaskProtocolPath(protocolPath);
    }
    // A task with a name but no id gets no new id, because TaskIdOf already knows it by that name
    // and a new id would make it look like another task.
    if (task.getID().isEmpty() && task.getName().isEmpty()) {
        task.getID() = jobschedule::NewTaskId(nowSeconds, task.getProtocol().c_str());
    }
    if (task.getName().isEmpty()) {
        // The scheduler knows a task by its name.
        task.getName() = task.getID();
    }
    // The task's own properties go in first and the parameters over them, so a parameter wins over
    // a property of the same name and properties no parameter names are kept.
    kestrel::Ptr<kestrel::iPropertyCollection> runtime(CPropertyCollection::newInstance());
    if (task.getRuntimeProperties() != nullptr) {
        runtime->assignFrom(task.getRuntimeProperties(), true);
    }
    if (parameters != nullptr) {
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            const kestrel::iProperty* parameter = parameters->get(i);
            SetTaskProperty(*runtime, parameter->getName(), parameter->getRawValue());
        }
    }
    // Comes after the merge so that a value among the parameters cannot replace it.
    SetTaskText(*runtime, kBlockingProperty, u"0");
    if (expire) {
        // A negative expiry is raised to 0 before the cast; -1 cast directly would become
        // 18446744073709551615.
        const std::u16string seconds = DecimalText(static_cast<std::uint64_t>(expirySeconds < 0 ? 0 : expirySeconds));
        SetTaskText(*runtime, kExpireJobProperty, seconds.c_str());
    } else {
        // An expiry the user cleared goes; the task must not keep the one it was listed with.
        runtime->remove(kExpireJobProperty);
    }
    task.setRuntimeProperties(runtime.get());
    return task;
}

}  // namespace jobtasks
