// CSchedulerServiceClient: a user's tasks on the server's scheduler service, listed, added and
// deleted over HTTP.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"
#include "zqbaseclient/SchedulerTask.h"

namespace kestrel {
struct iPropertyCollection;
}

// Every request goes to <server root>/schedulercrud/<user> with the session in the session header,
// sent once. The XML of answers is read by the XML reader made by its class tag, while the answer
// arrives. The session never goes into a message or a log.
class CSchedulerServiceClient {
public:
    // A null text counts as empty.
    CSchedulerServiceClient(const char16_t* session, const char16_t* serverRoot, const char16_t* user);
    virtual ~CSchedulerServiceClient();

    // True when the service answered with a task list (maybe empty); false, with no tasks, when the
    // request cannot be made or the user has no list (404).
    bool getTasks(kestrel::Array<SchedulerTask>& tasks);
    // Throws "Task is invalid" for a task that fails isValid, and the HTTP client's error for a
    // refused request.
    void addTask(const SchedulerTask& task);
    // Throws "The scheduler did not delete the task %ls (HTTP status %d)" when the service refuses.
    void deleteTask(const char16_t* taskName);

protected:
    void toTask(const kestrel::iPropertyCollection* item, SchedulerTask& task);

private:
    CSchedulerServiceClient(const CSchedulerServiceClient& other);
    CSchedulerServiceClient& operator=(const CSchedulerServiceClient&) = delete;
    kestrel::WideString requestAddress() const;
    void setSessionHeader(class CHttp& http) const;

    kestrel::WideString m_serverRoot;
    kestrel::WideString m_user;
    kestrel::WideString m_session;
    kestrel::AutoCriticalSection m_lock;
    kestrel::WideString m_text;
    kestrel::Array<unsigned char> m_buffer;
};
