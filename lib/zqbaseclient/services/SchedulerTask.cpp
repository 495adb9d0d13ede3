// SchedulerTask: the task record, its texts and property form, and the cron schedule.
#include "zqbaseclient/SchedulerTask.h"

#include <algorithm>
#include <cstdint>

#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqcore/File.h"
#include "zqcore/Regex.h"
#include "zqcore/VltDir.h"

namespace scheduler {

const char16_t* const SchedulerRoot = u"/config/scheduler";
const char16_t* const XmlExtension = u".xml";
const char16_t* const Xml2Extension = u".2.xml";
const char16_t* const Dot2Extension = u".2";
const char16_t* const UserFolder = u"/user/";
const char16_t* const FileNameSeparator = u":::";
const char16_t* const TaskNameProp = u"TaskName";
const char16_t* const TaskTypeProp = u"TaskType";
const char16_t* const TaskSpecProp = u"TaskSpec";
const char16_t* const TriggerTypeProp = u"TriggerType";
const char16_t* const TriggerSpecProp = u"TriggerSpec";
const char16_t* const ParamPrefix = u"Param:";
const char16_t* const TaskOwnerProp = u"TaskOwner";
const char16_t* const TaskPwdProp = u"PWD";
const char16_t* const DisabledProp = u"Disabled";
const char16_t* const CRONValue = u"Cron";
const char16_t* const IntervalValue = u"Interval";
const char16_t* const OnceValue = u"Once";
const char16_t* const FileEventValue = u"FileEvent";
const char16_t* const ExternalEventValue = u"ExternalEvent";
const char16_t* const ProtocolValue = u"Protocol";
const char16_t* const ServiceValue = u"Service";
const char16_t* const JavaClassValue = u"JavaClass";
const char16_t* const AdminGroup = u"admin";
const char16_t* const CoreGroup = u"core";
const char16_t* const PackageGroup = u"package";
const char16_t* const UserGroup = u"user";
const char16_t* const DisabledValueNone = u"NONE";
const char16_t* const DisabledValueUnauthorized = u"UNAUTHORIZED";
const char16_t* const DisabledValueBlockedByAdmin = u"BLOCKED_BY_ADMIN";
const char16_t* const DisabledValueInvalidTrigger = u"INVALID_TRIGGER";
const char16_t* const DisabledValueUserDisabled = u"USER_DISABLED";
const char16_t* const InvalidTaskDefinition = u"INVALID_DEFINITION";
const char16_t* const DisabledValueOther = u"OTHER";
const char16_t* const UnsupportedTaskType = u"Unsupported Task Type";
const char16_t* const UnsupportedTriggerType = u"Unsupported Trigger Type";
const char16_t* const UnsupportedGroup = u"Unsupported task group";
const char16_t* const UnsupportedDisabledValue = u"Unsupported Disabled value";
const char16_t* const InvalidSessionMessage = u"Invalid session";
const char16_t* const Service_ActionTypeParam = u"_actionType";
const char16_t* const Service_UserIdParam = u"_userid";
const char16_t* const Service_TaskNameParam = u"$name";
const char16_t* const Service_ProtocolNameParam = u"$protocol";
const char16_t* const Service_TriggerTypeParam = u"$triggertype";
const char16_t* const Service_TriggerSpecParam = u"$triggerspec";
const char16_t* const Service_PropertiesParam = u"$properties";
const char16_t* const Service_DisabledParam = u"$disabled";

}  // namespace scheduler

const int SchedulerTask::CRON_SECOND_IDX = 1;
const int SchedulerTask::CRON_MINUTE_IDX = 2;
const int SchedulerTask::CRON_HOUR_IDX = 3;
const int SchedulerTask::CRON_DAYOFMONTH_IDX = 4;
const int SchedulerTask::CRON_MONTH_IDX = 5;
const int SchedulerTask::CRON_DAYOFWEEK_IDX = 6;
const int SchedulerTask::CRON_YEAR_IDX = 7;

namespace {

using kestrel::WideString;

const char16_t* const kClass = u"SchedulerTask";

const char16_t* const kCronPattern =
    u"([^\\s]+) ([^\\s]+) ([^\\s]+) ([^\\s]+) ([^\\s]+) ([^\\s]+) ([^\\s]+)";

const char16_t* const kTaskTypes[] = {scheduler::ProtocolValue, scheduler::ServiceValue, scheduler::JavaClassValue};
const char16_t* const kTriggerTypes[] = {scheduler::CRONValue, scheduler::IntervalValue, scheduler::OnceValue,
                                         scheduler::FileEventValue, scheduler::ExternalEventValue};
const char16_t* const kGroups[] = {scheduler::AdminGroup, scheduler::CoreGroup, scheduler::PackageGroup,
                                   scheduler::UserGroup};
const char16_t* const kDisabledReasons[] = {
    scheduler::DisabledValueNone,           scheduler::DisabledValueUnauthorized,
    scheduler::DisabledValueBlockedByAdmin, scheduler::DisabledValueInvalidTrigger,
    scheduler::DisabledValueUserDisabled,   scheduler::InvalidTaskDefinition,
    scheduler::DisabledValueOther};

template <std::size_t N>
const char16_t* textOf(const char16_t* const (&table)[N], std::int32_t value, const char16_t* message,
                       bool throwOnError) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        return table[value];
    }
    if (throwOnError) {
        throw kestrel::Exception(u"%ls", message);
    }
    return message;
}

template <std::size_t N>
std::int32_t valueOf(const char16_t* const (&table)[N], const char16_t* text, std::int32_t missing) {
    if (text != nullptr) {
        for (std::size_t i = 0; i < N; ++i) {
            if (kestrel::compareNoCase(text, table[i]) == 0) {
                return static_cast<std::int32_t>(i);
            }
        }
    }
    return missing;
}

// A new collection with no reference yet: the Ptr it is given to holds the only one.
kestrel::iPropertyCollection* newCollection() {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_PropertyCollectionClassTag));
    auto* collection =
        static_cast<kestrel::iPropertyCollection*>(made->getAs(kestrel::iPropertyCollection::Tag()));
    made.release();
    return collection;
}

// A cron field is numeric when, after white space, a sign and a point, a decimal digit follows.
bool isNumeric(const WideString& field) {
    const char16_t* p = field.c_str();
    if (p == nullptr) {
        return false;
    }
    while (kestrel::isWhiteSpace(*p)) {
        ++p;
    }
    if (*p == u'+' || *p == u'-') {
        ++p;
    }
    if (*p == u'.') {
        ++p;
    }
    return *p >= u'0' && *p <= u'9';
}

int numberOf(const WideString& field) { return kestrel::util::stringToInt(field.c_str()); }

bool isText(const WideString& field, const char16_t* text) { return field == WideString(text); }

bool later(const kestrel::DateTimeValue& a, const kestrel::DateTimeValue& b) { return a.getJulian() > b.getJulian(); }

bool anySet(const bool* flags, int count) { return std::any_of(flags, flags + count, [](bool f) { return f; }); }

// Today (of now) at the spec's time of day, less the server offset.
void todayAt(const kestrel::DateTimeValue& now, const kestrel::Array<WideString>& f, int serverOffset,
             kestrel::DateTimeValue& next) {
    next.set(now.getYear(), now.getMonth(), now.getDayOfMonth(), numberOf(f[SchedulerTask::CRON_HOUR_IDX]),
             numberOf(f[SchedulerTask::CRON_MINUTE_IDX]), numberOf(f[SchedulerTask::CRON_SECOND_IDX]), 0);
    next.addMinutes(-static_cast<double>(serverOffset));
}

// The days of the month and the months of the spec, searched at most four years ahead. A list that
// flags no value at all (a "*", a "0", text that is not a list) has no date to reach: None.
bool nextMonthly(const kestrel::DateTimeValue& now, const kestrel::Array<WideString>& f, kestrel::DateTimeValue& next) {
    bool months[12];
    bool days[31];
    SchedulerTask::ExtractCronField(f[SchedulerTask::CRON_MONTH_IDX].c_str(), months, 12);
    SchedulerTask::ExtractCronField(f[SchedulerTask::CRON_DAYOFMONTH_IDX].c_str(), days, 31);
    if (!anySet(months, 12) || !anySet(days, 31)) {
        return false;
    }
    auto flagged = [&] { return days[next.getDayOfMonth() - 1] && months[next.getMonth() - 1]; };
    for (;;) {
        if (flagged() && !later(now, next)) {
            break;
        }
        if (next.getJulian() - now.getJulian() >= 1460) {
            break;
        }
        while (later(now, next)) {
            next.addDays(1);
        }
        while (!months[next.getMonth() - 1]) {
            next.setDayOfMonth(1);
            next.addMonths(1);
        }
        while (!days[next.getDayOfMonth() - 1]) {
            next.addDays(1);
            if (next.getDayOfMonth() == 1) {
                break;
            }
        }
    }
    return flagged() && !later(now, next);
}

SchedulerTask::TaskFrequency computeNext(const kestrel::DateTimeValue& now, const kestrel::Array<WideString>& f,
                                         int serverOffset, kestrel::DateTimeValue& next) {
    const bool timeNumeric = isNumeric(f[SchedulerTask::CRON_SECOND_IDX]) &&
                             isNumeric(f[SchedulerTask::CRON_MINUTE_IDX]) && isNumeric(f[SchedulerTask::CRON_HOUR_IDX]);
    const WideString& day = f[SchedulerTask::CRON_DAYOFMONTH_IDX];
    const WideString& month = f[SchedulerTask::CRON_MONTH_IDX];
    const WideString& weekDay = f[SchedulerTask::CRON_DAYOFWEEK_IDX];
    const WideString& year = f[SchedulerTask::CRON_YEAR_IDX];
    if (isText(day, u"*") && isText(month, u"*") && isText(weekDay, u"?") && isText(year, u"*") && timeNumeric) {
        todayAt(now, f, serverOffset, next);
        for (int i = 0; i < 2 && later(now, next); ++i) {
            next.addDays(1);
        }
        return SchedulerTask::Daily;
    }
    if (isText(day, u"?") && isText(month, u"*") && isText(year, u"*") && timeNumeric) {
        todayAt(now, f, serverOffset, next);
        bool weekDays[7];
        SchedulerTask::ExtractCronField(weekDay.c_str(), weekDays, 7);
        if (!(weekDays[next.getDayOfWeek() - 1] && !later(now, next))) {
            for (int i = 0; i < 7; ++i) {
                next.addDays(1);
                if (weekDays[next.getDayOfWeek() - 1]) {
                    break;
                }
            }
        }
        return SchedulerTask::Weekly;
    }
    if (isText(year, u"*") && isText(weekDay, u"?") && timeNumeric) {
        todayAt(now, f, serverOffset, next);
        return nextMonthly(now, f, next) ? SchedulerTask::Monthly : SchedulerTask::None;
    }
    if (timeNumeric && isNumeric(day) && isNumeric(month) && isNumeric(year)) {
        next.set(numberOf(year), numberOf(month), numberOf(day), numberOf(f[SchedulerTask::CRON_HOUR_IDX]),
                 numberOf(f[SchedulerTask::CRON_MINUTE_IDX]), numberOf(f[SchedulerTask::CRON_SECOND_IDX]), 0);
        next.addMinutes(-static_cast<double>(serverOffset));
        return later(now, next) ? SchedulerTask::None : SchedulerTask::OneTime;
    }
    return SchedulerTask::None;
}

}  // namespace

SchedulerTask::SchedulerTask() { m_runtimeProperties = newCollection(); }

SchedulerTask::SchedulerTask(const SchedulerTask& other)
    : m_id(other.m_id),
      m_name(other.m_name),
      m_triggerType(other.m_triggerType),
      m_taskType(other.m_taskType),
      m_taskSpec(other.m_taskSpec),
      m_triggerSpec(other.m_triggerSpec),
      m_eventId(other.m_eventId),
      m_owner(other.m_owner),
      m_password(other.m_password),
      m_group(other.m_group),
      m_disabledReason(other.m_disabledReason) {
    if (other.m_runtimeProperties.get() != nullptr) {
        m_runtimeProperties = newCollection();
        m_runtimeProperties->assignFrom(other.m_runtimeProperties.get(), true);
    }
}

SchedulerTask& SchedulerTask::operator=(const SchedulerTask& other) {
    return kestrel::guarded(kClass, u"operator =", [&]() -> SchedulerTask& {
        if (this == &other) {
            return *this;
        }
        // The collection is copied first, so that a failure leaves this task as it was.
        kestrel::Ptr<kestrel::iPropertyCollection> properties;
        if (other.m_runtimeProperties.get() != nullptr) {
            properties = m_runtimeProperties.get() != nullptr ? m_runtimeProperties.get() : newCollection();
            properties->assignFrom(other.m_runtimeProperties.get(), true);
        }
        m_id = other.m_id;
        m_name = other.m_name;
        m_triggerType = other.m_triggerType;
        m_taskType = other.m_taskType;
        m_taskSpec = other.m_taskSpec;
        m_triggerSpec = other.m_triggerSpec;
        m_eventId = other.m_eventId;
        m_owner = other.m_owner;
        m_password = other.m_password;
        m_group = other.m_group;
        m_disabledReason = other.m_disabledReason;
        m_runtimeProperties = std::move(properties);
        return *this;
    });
}

SchedulerTask::~SchedulerTask() = default;

void SchedulerTask::reset() {
    m_taskType = -1;
    m_triggerType = -1;
    m_group = -1;
    m_disabledReason = DisabledNone;
    m_runtimeProperties->removeAll();
    for (WideString* text : {&m_id, &m_name, &m_taskSpec, &m_triggerSpec, &m_eventId, &m_owner, &m_password}) {
        *text = u"";
    }
}

void SchedulerTask::setRuntimeProperties(kestrel::iPropertyCollection* properties) { m_runtimeProperties = properties; }

void SchedulerTask::setPassword(const char16_t* text, bool encrypt) {
    kestrel::guarded(kClass, u"setPassword", [&] {
        if (encrypt) {
            CAuthUtils::EncryptPassword(text, m_password, Authentication::kDefaultKeyText);
        } else {
            m_password = text;
        }
    });
}

bool SchedulerTask::isValid() const {
    return !m_name.isEmpty() && !m_taskSpec.isEmpty() && m_triggerType != -1 && m_taskType != -1 &&
           (!m_triggerSpec.isEmpty() || m_taskType == 4);
}

const char16_t* SchedulerTask::toString(TaskType value, bool throwOnError) {
    return textOf(kTaskTypes, value, scheduler::UnsupportedTaskType, throwOnError);
}

const char16_t* SchedulerTask::toString(TriggerType value, bool throwOnError) {
    return textOf(kTriggerTypes, value, scheduler::UnsupportedTriggerType, throwOnError);
}

const char16_t* SchedulerTask::toString(SchedulerTaskGroup value, bool throwOnError) {
    return textOf(kGroups, value, scheduler::UnsupportedGroup, throwOnError);
}

const char16_t* SchedulerTask::toString(DisabledReason value, bool throwOnError) {
    return textOf(kDisabledReasons, value, scheduler::UnsupportedDisabledValue, throwOnError);
}

std::int32_t SchedulerTask::toTaskType(const char16_t* text) { return valueOf(kTaskTypes, text, -1); }
std::int32_t SchedulerTask::toTriggerType(const char16_t* text) { return valueOf(kTriggerTypes, text, -1); }
std::int32_t SchedulerTask::toTaskGroup(const char16_t* text) { return valueOf(kGroups, text, -1); }
std::int32_t SchedulerTask::toDisabledReason(const char16_t* text) { return valueOf(kDisabledReasons, text, 0); }

void SchedulerTask::toPropertyCollection(kestrel::iPropertyCollection* target) const {
    kestrel::guarded(kClass, u"toPropertyCollection", [&] {
        if (target == nullptr) {
            kestrel::throwNullDereference();
        }
        target->removeAll();
        target->define(scheduler::TaskTypeProp, toString(static_cast<TaskType>(m_taskType), false), 0);
        target->define(scheduler::TaskSpecProp, m_taskSpec.c_str(), 0);
        target->define(scheduler::TriggerTypeProp, toString(static_cast<TriggerType>(m_triggerType), false), 0);
        target->define(scheduler::TriggerSpecProp, m_triggerSpec.c_str(), 0);
        if (m_disabledReason != DisabledNone) {
            target->define(scheduler::DisabledProp, toString(static_cast<DisabledReason>(m_disabledReason), false), 0);
        }
        if (m_group == GroupUser) {
            target->define(scheduler::TaskOwnerProp, m_owner.c_str(), 0);
            target->define(scheduler::TaskPwdProp, m_password.c_str(), 0);
        }
        if (m_runtimeProperties.get() == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < m_runtimeProperties->getSize(); ++i) {
            const kestrel::iProperty* property = m_runtimeProperties->get(i);
            WideString name(scheduler::ParamPrefix);
            name += property->getName();
            target->define(name.c_str(), property->getValue(), 0);
        }
    });
}

bool SchedulerTask::buildSchedulerRootPath(WideString& path) {
    return kestrel::guarded(kClass, u"buildSchedulerRootPath", [&] {
        zqVltDir::GetDirectory(0, path);
        path += scheduler::SchedulerRoot;
        return zqFile::DoesPathExist(path.c_str());
    });
}

void SchedulerTask::GetCronField(const bool* flags, int count, WideString& output) {
    kestrel::guarded(kClass, u"GetCronField", [&] {
        for (int i = 0; i < count;) {
            if (!flags[i]) {
                ++i;
                continue;
            }
            int last = i;
            while (last + 1 < count && flags[last + 1]) {
                ++last;
            }
            if (!output.isEmpty()) {
                output += u",";
            }
            WideString run;
            if (last == i) {
                run.format(u"%d", i + 1);
            } else if (last == i + 1) {
                run.format(u"%d,%d", i + 1, last + 1);
            } else {
                run.format(u"%d-%d", i + 1, last + 1);
            }
            output += run;
            i = last + 1;
        }
    });
}

void SchedulerTask::ExtractCronField(const char16_t* text, bool* flags, int count) {
    kestrel::guarded(kClass, u"ExtractCronField", [&] {
        kestrel::Array<WideString> items;
        kestrel::util::singleStringToMultipleStrings(text, u",", items, true);
        std::fill(flags, flags + count, false);
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            const WideString& item = items[i];
            const std::uint32_t dash = item.find(u"-");
            std::int64_t start = kestrel::util::stringToUInt(item.c_str());
            std::int64_t end = start;
            if (dash != WideString::npos) {
                end = kestrel::util::stringToUInt(item.c_str() + dash + 1);
            }
            // Values count from 1; 0 and values beyond the flags name nothing.
            for (std::int64_t v = std::max<std::int64_t>(start, 1); v <= std::min<std::int64_t>(end, count); ++v) {
                flags[v - 1] = true;
            }
        }
    });
}

int SchedulerTask::ConvertDTVDayOfWeekToCron(int day) { return day < 7 ? day : 0; }

bool SchedulerTask::getNextRunTime(kestrel::DateTimeValue& next, TaskFrequency& frequency, int serverOffset,
                                   zqRegex* regex, kestrel::Array<WideString>* fields,
                                   const kestrel::DateTimeValue* now) const {
    return kestrel::guarded(kClass, u"getNextRunTime", [&] {
        frequency = None;
        if (m_triggerType != TriggerCron) {
            return false;
        }
        zqRegex local;
        zqRegex& pattern = regex != nullptr ? *regex : local;
        if (!pattern.HasExpression()) {
            pattern.SetExpression(kCronPattern, 0);
        }
        kestrel::Array<WideString> matched;
        const zqRegex::Match match = pattern.Search(m_triggerSpec.c_str());
        if (match.Found()) {
            match.GetMatchingStrings(matched);
        }
        if (fields != nullptr) {
            *fields = matched;
        }
        // The wall clock of now, relabelled UTC: the arithmetic below never meets daylight saving.
        kestrel::DateTimeValue clock;
        if (now != nullptr) {
            clock = *now;
        } else {
            clock.setToLocalDateTime();
        }
        clock.setTimeZone(WideString(u"UTC"), false);
        next.clear();
        if (matched.getSize() >= 8) {
            frequency = computeNext(clock, matched, serverOffset, next);
        }
        next.setToLocalTimeZone(false);
        return frequency != None;
    });
}
