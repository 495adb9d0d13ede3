// SchedulerTaskReader: a task of the scheduler's folders read from its task file, and from the
// modification file beside it.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqbaseclient/SchedulerTask.h"

namespace kestrel {
struct iPropertyCollection;
}

// A task file is a property list named after its task (percent-encoded; "owner:::name" in the
// folder "user"); the folder that holds it names the task group. A modification file
// "<base name>.2.xml" overrides what it names. A task file that is missing or not well-formed
// gives a task disabled as an invalid definition, named after the file.
class SchedulerTaskReader {
public:
    SchedulerTaskReader() = default;
    SchedulerTaskReader(const SchedulerTaskReader&) = default;
    SchedulerTaskReader& operator=(const SchedulerTaskReader&) = default;
    virtual ~SchedulerTaskReader() = default;

    // The task should be new or reset: fields the file does not name keep their values.
    void readTask(const char16_t* path, SchedulerTask& task, bool withModification);
    // The common start of an owner's task file names: the percent-encoding of owner + ":::".
    static void getUserFileNamePrefix(const char16_t* owner, kestrel::WideString& prefix);

protected:
    void determineTaskGroup(const char16_t* path, SchedulerTask& task);
    void internalReadTask(const char16_t* path, SchedulerTask& task);
    void handleModificationFile(const char16_t* path, SchedulerTask& task);
    // No collection when the file cannot be read as a property list.
    void readXml(const char16_t* path, kestrel::Ptr<kestrel::iPropertyCollection>& collection);
    void buildTasksName(const char16_t* path, SchedulerTask& task);
};
