// CWsdlJobLoad: one WSDL load of the newer SOAP connector through the server's loading job,
// shared between the set-up dialog and the worker that launches and follows the job.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

#include "grids/model/WsdlJobRules.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

// The worker polls the job every 500 ms until it ends or the worker is asked to stop; a stopped
// job is stopped and released on the server, and so is every job that did not succeed, also when
// the dialog has given the load up meanwhile. A successful job is left for the dialog, whose
// definitions lie in its folder. Notices go out while the record is attached, under its lock.
class CWsdlJobLoad {
public:
    using Text = kestrel::WideString;
    enum State { Starting = 1, Running = 2, Loaded = 3, Failed = 4, Cancelled = 5 };
    using Notify = std::function<void(const CWsdlJobLoad&)>;

    static constexpr int PollMs = 500;

    explicit CWsdlJobLoad(Notify notify);

    int GetState() const;
    Text GetMessage() const;
    Text GetStatusText() const;
    // The job of the load while it runs; emptied once a failed job is released.
    Text GetRunningJob() const;
    wsdljob::PortMap GetPorts() const;
    Text GetService() const;

    void Detach();

    // The worker's body; the connection is held for the whole run.
    void Run(CQNServerConnection* connection, const Text& source, int timeout, std::stop_token stop);

private:
    void setState(int state);
    void finish(CQNServerConnection* connection, bool succeeded, bool stopped, const Text& message);

    mutable std::recursive_mutex m_lock;
    Notify m_notify;
    bool m_detached = false;
    int m_state = 0;
    Text m_message;
    Text m_status;
    Text m_runningJob;
    wsdljob::PortMap m_ports;
    Text m_service;
};
