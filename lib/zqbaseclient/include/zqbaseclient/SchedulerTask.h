// SchedulerTask: one task of the server's scheduler with its cron schedule, and the vocabulary of the
// scheduler (the constants of the namespace scheduler).
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
class DateTimeValue;
struct iPropertyCollection;
}  // namespace kestrel
class zqRegex;

namespace scheduler {

extern const char16_t* const SchedulerRoot;    // "/config/scheduler"
extern const char16_t* const XmlExtension;     // ".xml"
extern const char16_t* const Xml2Extension;    // ".2.xml"
extern const char16_t* const Dot2Extension;    // ".2"
extern const char16_t* const UserFolder;       // "/user/"
extern const char16_t* const FileNameSeparator;  // ":::"
extern const char16_t* const TaskNameProp;     // "TaskName"
extern const char16_t* const TaskTypeProp;     // "TaskType"
extern const char16_t* const TaskSpecProp;     // "TaskSpec"
extern const char16_t* const TriggerTypeProp;  // "TriggerType"
extern const char16_t* const TriggerSpecProp;  // "TriggerSpec"
extern const char16_t* const ParamPrefix;      // "Param:"
extern const char16_t* const TaskOwnerProp;    // "TaskOwner"
extern const char16_t* const TaskPwdProp;      // "PWD"
extern const char16_t* const DisabledProp;     // "Disabled"
extern const char16_t* const CRONValue;        // "Cron"
extern const char16_t* const IntervalValue;    // "Interval"
extern const char16_t* const OnceValue;        // "Once"
extern const char16_t* const FileEventValue;   // "FileEvent"
extern const char16_t* const ExternalEventValue;  // "ExternalEvent"
extern const char16_t* const ProtocolValue;    // "Protocol"
extern const char16_t* const ServiceValue;     // "Service"
extern const char16_t* const JavaClassValue;   // "JavaClass"
extern const char16_t* const AdminGroup;       // "admin"
extern const char16_t* const CoreGroup;        // "core"
extern const char16_t* const PackageGroup;     // "package"
extern const char16_t* const UserGroup;        // "user"
extern const char16_t* const DisabledValueNone;            // "NONE"
extern const char16_t* const DisabledValueUnauthorized;    // "UNAUTHORIZED"
extern const char16_t* const DisabledValueBlockedByAdmin;  // "BLOCKED_BY_ADMIN"
extern const char16_t* const DisabledValueInvalidTrigger;  // "INVALID_TRIGGER"
extern const char16_t* const DisabledValueUserDisabled;    // "USER_DISABLED"
extern const char16_t* const InvalidTaskDefinition;        // "INVALID_DEFINITION"
extern const char16_t* const DisabledValueOther;           // "OTHER"
extern const char16_t* const UnsupportedTaskType;       // "Unsupported Task Type"
extern const char16_t* const UnsupportedTriggerType;    // "Unsupported Trigger Type"
extern const char16_t* const UnsupportedGroup;          // "Unsupported task group"
extern const char16_t* const UnsupportedDisabledValue;  // "Unsupported Disabled value"
extern const char16_t* const InvalidSessionMessage;     // "Invalid session"
extern const char16_t* const Service_ActionTypeParam;    // "_actionType"
extern const char16_t* const Service_UserIdParam;        // "_userid"
extern const char16_t* const Service_TaskNameParam;      // "$name"
extern const char16_t* const Service_ProtocolNameParam;  // "$protocol"
extern const char16_t* const Service_TriggerTypeParam;   // "$triggertype"
extern const char16_t* const Service_TriggerSpecParam;   // "$triggerspec"
extern const char16_t* const Service_PropertiesParam;    // "$properties"
extern const char16_t* const Service_DisabledParam;      // "$disabled"

}  // namespace scheduler

// A value object: copies never share their runtime-property collection. The task password is kept
// only as stored (password text or a text stored unchanged) and never goes into a message.
class SchedulerTask {
public:
    enum TaskType : std::int32_t { TaskProtocol = 0, TaskService = 1, TaskJavaClass = 2 };
    enum TriggerType : std::int32_t {
        TriggerCron = 0,
        TriggerInterval = 1,
        TriggerOnce = 2,
        TriggerFileEvent = 3,
        TriggerExternalEvent = 4,
    };
    enum SchedulerTaskGroup : std::int32_t { GroupAdmin = 0, GroupCore = 1, GroupPackage = 2, GroupUser = 3 };
    enum DisabledReason : std::int32_t {
        DisabledNone = 0,
        DisabledUnauthorized = 1,
        DisabledBlockedByAdmin = 2,
        DisabledInvalidTrigger = 3,
        DisabledUserDisabled = 4,
        DisabledInvalidDefinition = 5,
        DisabledOther = 6,
    };
    enum TaskFrequency : std::int32_t { None = 0, OneTime = 1, Daily = 2, Weekly = 3, Monthly = 4 };

    // Positions of the cron fields among the groups of the cron pattern (0 is the whole match).
    static const int CRON_SECOND_IDX;      // 1
    static const int CRON_MINUTE_IDX;      // 2
    static const int CRON_HOUR_IDX;        // 3
    static const int CRON_DAYOFMONTH_IDX;  // 4
    static const int CRON_MONTH_IDX;       // 5
    static const int CRON_DAYOFWEEK_IDX;   // 6
    static const int CRON_YEAR_IDX;        // 7

    // Empty texts, types and group -1, not disabled, an empty runtime-property collection.
    SchedulerTask();
    SchedulerTask(const SchedulerTask& other);
    SchedulerTask& operator=(const SchedulerTask& other);
    virtual ~SchedulerTask();

    // Types and group -1, not disabled, no runtime property, every text empty. Throws "Cannot
    // dereference a NULL pointer" when the task holds no collection.
    void reset();

    const kestrel::WideString& getID() const { return m_id; }
    kestrel::WideString& getID() { return m_id; }
    const kestrel::WideString& getName() const { return m_name; }
    kestrel::WideString& getName() { return m_name; }
    // One field, the task spec, behind the four names.
    const kestrel::WideString& getProtocol() const { return m_taskSpec; }
    kestrel::WideString& getProtocol() { return m_taskSpec; }
    const kestrel::WideString& getServiceUrl() const { return m_taskSpec; }
    kestrel::WideString& getServiceUrl() { return m_taskSpec; }
    const kestrel::WideString& getJavaClass() const { return m_taskSpec; }
    kestrel::WideString& getJavaClass() { return m_taskSpec; }
    const kestrel::WideString& getFileSystemObject() const { return m_taskSpec; }
    kestrel::WideString& getFileSystemObject() { return m_taskSpec; }
    const kestrel::WideString& getTriggerSpec() const { return m_triggerSpec; }
    kestrel::WideString& getTriggerSpec() { return m_triggerSpec; }
    const kestrel::WideString& getEventID() const { return m_eventId; }
    kestrel::WideString& getEventID() { return m_eventId; }
    const kestrel::WideString& getOwner() const { return m_owner; }
    kestrel::WideString& getOwner() { return m_owner; }
    const kestrel::WideString& getPassword() const { return m_password; }

    std::int32_t getTaskType() const { return m_taskType; }
    std::int32_t getTriggerType() const { return m_triggerType; }
    std::int32_t getGroup() const { return m_group; }
    std::int32_t getDisabledReason() const { return m_disabledReason; }
    bool isDisabled() const { return m_disabledReason != DisabledNone; }
    kestrel::iPropertyCollection* getRuntimeProperties() const { return m_runtimeProperties.get(); }
    void setTaskType(std::int32_t type) { m_taskType = type; }
    void setTriggerType(std::int32_t type) { m_triggerType = type; }
    void setGroup(std::int32_t group) { m_group = group; }
    void setDisabledReason(std::int32_t reason) { m_disabledReason = reason; }
    // Holds the collection (null allowed) and lets the old one go.
    void setRuntimeProperties(kestrel::iPropertyCollection* properties);

    // With encrypt, stores the password text of the clear text under Authentication::kDefaultKeyText;
    // otherwise stores the text as it is (a password that is already password text).
    void setPassword(const char16_t* text, bool encrypt);

    // Name, task spec, both types set; a trigger spec, which only the task-type value 4 may leave
    // empty.
    bool isValid() const;

    // The texts of the values; a value outside its table gives the table's message, or throws it as
    // a kestrel::Exception with throwOnError.
    static const char16_t* toString(TaskType value, bool throwOnError);
    static const char16_t* toString(TriggerType value, bool throwOnError);
    static const char16_t* toString(SchedulerTaskGroup value, bool throwOnError);
    static const char16_t* toString(DisabledReason value, bool throwOnError);
    // Texts to values, A-Z folded; -1 for a text outside the table (null included), except the
    // disabled reason, which is then 0.
    static std::int32_t toTaskType(const char16_t* text);
    static std::int32_t toTriggerType(const char16_t* text);
    static std::int32_t toTaskGroup(const char16_t* text);
    static std::int32_t toDisabledReason(const char16_t* text);

    // Replaces what the target holds by the task's text properties: "TaskType", "TaskSpec",
    // "TriggerType", "TriggerSpec", "Disabled" (only when disabled), "TaskOwner" and "PWD" (only
    // for the user group), then "Param:<name>" with a copy of each runtime property's value.
    void toPropertyCollection(kestrel::iPropertyCollection* target) const;

    // path receives the installation root followed by "/config/scheduler"; true when that exists.
    static bool buildSchedulerRootPath(kestrel::WideString& path);

    // Appends the list text of the flags (flag i stands for the value i + 1): runs of one value as
    // it, of two as "a,b", of three or more as "a-b"; a "," first when the output holds text.
    static void GetCronField(const bool* flags, int count, kestrel::WideString& output);
    // Sets the flags of the values a list text names ("2,4-6"); values outside 1..count, a 0 and a
    // range that ends before it starts set nothing.
    static void ExtractCronField(const char16_t* text, bool* flags, int count);
    // The cron day of the week of a date-time day of the week: the day below 7, else 0.
    static int ConvertDTVDayOfWeekToCron(int day);

    // The next run of a cron task in local time and the kind of schedule its spec has; false, with
    // frequency None, when there is no next run (and next untouched when the task is not a cron
    // task). serverOffset: the server's zone offset minus the client's, in minutes. regex: kept by
    // the caller so that the pattern is compiled once (may be null); fields receives the matched
    // groups (may be null). now: the current local date and time, the clock's when null.
    bool getNextRunTime(kestrel::DateTimeValue& next, TaskFrequency& frequency, int serverOffset, zqRegex* regex,
                        kestrel::Array<kestrel::WideString>* fields, const kestrel::DateTimeValue* now = nullptr) const;

    // How an array empties a slot it gives up.
    friend void resetSlot(SchedulerTask& slot) { slot = SchedulerTask(); }

private:
    kestrel::WideString m_id;
    kestrel::WideString m_name;
    std::int32_t m_triggerType = -1;
    std::int32_t m_taskType = -1;
    kestrel::WideString m_taskSpec;
    kestrel::WideString m_triggerSpec;
    kestrel::WideString m_eventId;
    kestrel::WideString m_owner;
    kestrel::WideString m_password;
    std::int32_t m_group = -1;
    std::int32_t m_disabledReason = DisabledNone;
    kestrel::Ptr<kestrel::iPropertyCollection> m_runtimeProperties;
};
