// ThreadTask: a task that a worker reports its progress through and that a progress dialog polls:
// a status, a status text, a cancel by status.
#pragma once

#include "kestrel/BaseString.h"

// Progress as the dialogs read it: 1 waiting, 2 running, 3 finished, 4 failed; any other value
// closes the dialog too. The implementer guards the status with its own lock.
class ThreadTask {
public:
    enum Progress : int { ProgressWaiting = 1, ProgressRunning = 2, ProgressFinished = 3, ProgressFailed = 4 };

    virtual ~ThreadTask() = default;
    virtual void SetProgressStatus(int status) = 0;
    virtual int GetProgressStatus() = 0;
    virtual void SetProgressMsg(const char16_t* message) = 0;
    // Appends the status text to the text given.
    virtual void GetProgressMsg(kestrel::WideString& text) = 0;
    // What a dialog's tick reads.
    virtual int GetUpdatedProgressStatus() { return GetProgressStatus(); }
};
