// The error log's line for a fault, written from inside a signal handler.
#pragma once

namespace kestrel {

// For a signal handler, which may neither allocate nor wait for a lock that the interrupted code
// may hold: appends the line that an error of this one message writes, with async-signal-safe
// calls only. The log is the one the settings name, else the default one, found through the
// environment alone; the time in the line's head is UTC, since the local time needs the time-zone
// data. The log is not rotated and its lock is tried once. Never fails.
void LogErrorFromSignal(const char* message) noexcept;

}  // namespace kestrel
