// ThreadTask: the task a progress dialog drives: a status it polls, a status text, a cancel by status.
#pragma once

#include "kestrel/BaseString.h"

class ThreadTask {
public:
    virtual ~ThreadTask() = default;
    virtual void SetProgressStatus(int status) = 0;
    virtual int GetProgressStatus() = 0;
    virtual void SetProgressMsg(const char16_t* text) = 0;
    // Appends the status text to the text given.
    virtual void GetProgressMsg(kestrel::WideString& text) = 0;
    virtual int GetUpdatedProgressStatus() { return GetProgressStatus(); }
};
