// Job status predicates, the launch test for fresh job statistics, the run environment of a component
// and the reversible coding of component names as file names.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {

struct iContext;
struct iPropertyCollection;

// The state of a job as the server's runner service reports it: 0 and 1 initial, 2 running, 3 waiting
// for the client, 4 stop requested, 5 stopped, 6 finished, 7 failed, 8 server process halted, 9 failed
// to start, 10 long calculation, 11 debug break, 12 queued, 13 server unreachable.
enum JobStatus : std::int32_t {};

namespace util {

// Each predicate reads the status as unsigned, so values outside 0 to 13 satisfy none of them.
bool isInitializing(JobStatus status);
bool isRunning(JobStatus status);
bool isRunningClientStats(JobStatus status);
bool isPaused(JobStatus status);
bool isDone(JobStatus status);
bool isDoneWithError(JobStatus status);
bool isDoneWithTermination(JobStatus status);
bool isDoneWithProcessExited(JobStatus status);
// The status a job is given when it is shut down.
JobStatus ShutdownStatus(JobStatus status);

// Whether a launch starts with fresh job statistics: the first of the run-from options present
// decides, and a non-empty value there keeps the statistics.
bool ShouldInitJobStats(const iPropertyCollection* launchOptions);

// The run environment; each fills text. Without global data, or when its first node is missing,
// the text is left empty.
void getLocalRunDirectory(const iContext* context, WideString& text);
void getRootDirectory(const iContext* context, WideString& text);
void getUserName(const iContext* context, WideString& text);
void getTenantId(const iContext* context, WideString& text);
void getSessionID(const iContext* context, WideString& text);
void getJobID(const iContext* context, WideString& text);

// name becomes prefix (none counts as empty) followed by name with the characters that file systems
// or the server refuse written as %xx and slashes as backslashes.
void ConvertComponentNameToFileName(WideString& name, const char16_t* prefix);
// Undoes the %xx escapes in place; backslashes stay. A % without two hexadecimal digits throws
// "Illegal character in file name", leaving name rebuilt up to that point.
void ConvertFileNameToComponentName(WideString& name);

}  // namespace util

}  // namespace kestrel
